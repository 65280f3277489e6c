// A board with an evaluator attached.
#pragma once

#include "eval/evaluator.h"
#include "support/board_fixture.h"
#include "support/mirror_fen.h"

#include <memory>
#include <string>

namespace vardle::testing {

struct EvalSetup {
    std::unique_ptr<CVBoard> board;
    std::unique_ptr<CEvaluator> evaluator;

    explicit EvalSetup(const char* fen) : board(boardFromFEN(fen)) {
        evaluator = std::make_unique<CEvaluator>(board.get());
        evaluator->resizeTables(1024, 256);
    }

    int16_t evaluate() {
        int16_t out = 12345;
        int16_t result = evaluator->evaluate(-32000, 32000, &out);
        EXPECT_EQ(result, out);
        return result;
    }

    MaterialRecord material() const {
        MaterialRecord record{};
        evaluator->computeMaterial(&record);
        return record;
    }
};

} // namespace vardle::testing
