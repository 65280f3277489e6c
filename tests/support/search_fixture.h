// A search with its own small host: it records the reports and stops after a fixed number of
// iteration passes, as infinite analysis with an iteration limit would.
#pragma once

#include "eval/evaluator.h"
#include "search/search_hash.h"
#include "search/search_state.h"
#include "support/board_fixture.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace vardle::testing {

// One tablebase question as the host receives it.
struct TablebaseRequest {
    std::array<int, 10> counts;
    std::array<int, 24> whiteSquares;
    std::array<int, 24> blackSquares;
    int sideToMove;
    int epSquare;
    int resultOnEntry;
};

struct ReportedPV {
    Move moves[PVSize];
    int length;
    int score;
    int kind;
    Move front() const { return moves[0]; }
    std::vector<Move> line() const { return {moves, moves + length}; }
};

class CRecordingHost : public CSearchHost {
  public:
    int maxPasses = 60;
    int passes = 0;
    int depthReports = 0;
    int currentMoveReports = 0;
    int nodeReports = 0;
    uint32_t lastNodes = 0;
    std::vector<ReportedPV> pvs;
    std::vector<std::pair<int, int>> adjustments; // of the time limits: percent, trend

    void reportDepth(int, int) override { ++depthReports; }
    void reportCurrentMove(Move, int, int) override { ++currentMoveReports; }
    void reportNodes(uint32_t nodes) override {
        ++nodeReports;
        lastNodes = nodes;
    }
    void newPV(const Move* line, int16_t score, int kind) override {
        ReportedPV pv{{}, 0, score, kind};
        while (pv.length < PVSize && !line[pv.length].isEmpty() && !(line[pv.length] == NullMove))
            pv.moves[pv.length] = line[pv.length], ++pv.length;
        pvs.push_back(pv);
    }
    bool stopAfterIteration() override { return mustStop() || ++passes >= maxPasses; }
    bool stopAfterFirstRootMove() override { return mustStop(); }
    bool stopAfterAnyRootMove() override { return mustStop(); }
    bool stopDuringSearch() override { return mustStop(); }
    void adjustTimeLimits(int percent, int trend) override {
        adjustments.push_back({percent, trend});
    }
    void decreaseTimeLimits(int, int) override {}

    // Tablebases: every question is counted and the last one kept; the answer is fixed.
    bool tablebaseFinds = false;
    int tablebaseResult = 0;
    int tablebaseQuestions = 0;
    TablebaseRequest lastTablebaseRequest{};
    int probeHostTablebase(const int* counts, const int* whiteSquares, const int* blackSquares,
                           int sideToMove, int epSquare, int* result) override {
        ++tablebaseQuestions;
        TablebaseRequest& r = lastTablebaseRequest;
        std::copy(counts, counts + r.counts.size(), r.counts.begin());
        std::copy(whiteSquares, whiteSquares + r.whiteSquares.size(), r.whiteSquares.begin());
        std::copy(blackSquares, blackSquares + r.blackSquares.size(), r.blackSquares.begin());
        r.sideToMove = sideToMove;
        r.epSquare = epSquare;
        r.resultOnEntry = *result;
        if (tablebaseFinds) *result = tablebaseResult;
        return tablebaseFinds ? 1 : 0;
    }

    // The last full principal variation: the engine's choice.
    const ReportedPV* lastExact() const {
        for (auto it = pvs.rbegin(); it != pvs.rend(); ++it)
            if (it->kind == 0) return &*it;
        return nullptr;
    }
};

struct SearchFixture {
    std::unique_ptr<CVBoard> board = std::make_unique<CVBoard>();
    std::unique_ptr<CEvaluator> evaluator = std::make_unique<CEvaluator>(board.get());
    std::unique_ptr<CSearchHash> hash = std::make_unique<CSearchHash>();
    std::unique_ptr<CSearchState> state = std::make_unique<CSearchState>();
    CRecordingHost host;
    Move bestMove = BlankMove;
    int16_t score = 0;

    SearchFixture() {
        evaluator->resizeTables(1 << 12, 1 << 10);
        hash->resize(1 << 16);
    }

    // Loads the position and records its key as the game's only key.
    void setPosition(const char* fen) {
        EXPECT_TRUE(board->loadFEN(fen)) << fen;
        host.nKeys = 1;
        host.keyHistory[0] = board->pState->fullKey;
    }

    void searchPasses(int passes) {
        host.maxPasses = passes;
        host.passes = 0;
        host.pvs.clear();
        host.pvs.reserve(4096); // reporting allocates nothing during the search
        state->think(&host, board.get(), evaluator.get(), hash.get(), bestMove, score);
    }
};

} // namespace vardle::testing
