// The global tables and the evaluation's KPK table are built once per test program, as the
// engine does at start-up.
#pragma once

#include "board/global_tables.h"
#include "board/vboard.h"
#include "eval/kpk.h"

#include <gtest/gtest.h>

#include <memory>

namespace vardle::testing {

class GlobalTablesEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        initGlobalTables();
        buildKpkTable();
    }
};

inline const ::testing::Environment* const globalTables =
    ::testing::AddGlobalTestEnvironment(new GlobalTablesEnvironment);

// A board loaded from FEN; fails the test when the position is refused.
inline std::unique_ptr<CVBoard> boardFromFEN(const char* fen) {
    auto board = std::make_unique<CVBoard>();
    EXPECT_TRUE(board->loadFEN(fen)) << fen;
    return board;
}

} // namespace vardle::testing
