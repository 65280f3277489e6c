// The Gaviota tablebases as the tests use them, through the host programs' provider: the answer
// for a position given by its men. The tables are loaded once per test program; tests skip
// themselves where they are missing.
#pragma once

#include "gaviota_tables.h"
#include "support/fen_builder.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vardle::testing {

enum class TablebaseResult { Draw, WhiteWins, BlackWins, Unknown };

constexpr int TablebaseCacheMB = 4;

class GaviotaEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        bComplete = host::loadGaviotaTables(VARDLE_GAVIOTA_TABLES, TablebaseCacheMB) >= 3;
    }
    void TearDown() override { host::unloadGaviotaTables(); }

    static inline bool bComplete = false;
};

inline ::testing::Environment* const gaviotaEnvironment =
    ::testing::AddGlobalTestEnvironment(new GaviotaEnvironment);

#define SKIP_WITHOUT_TABLEBASES()                                                                  \
    if (!GaviotaEnvironment::bComplete)                                                            \
    GTEST_SKIP() << "the 3-men Gaviota tables are not installed in " VARDLE_GAVIOTA_TABLES

// Asks the provider as the engine does; nonzero when found, with result as the provider gives it.
inline int askProvider(const std::vector<Man>& men, Colour sideToMove, int& result,
                       int epSquare = 0) {
    int counts[10] = {};
    int squares[2][24] = {};
    for (const Man& man : men) {
        const Colour c = man.letter >= 'a' ? Black : White;
        // King 0, pawn 1, knight 2, bishop 3, rook 4, queen 5.
        const int type = int(std::string_view("kpnbrq").find(char(man.letter | 0x20)));
        const int square = rankOf(man.square) * 8 + fileOf(man.square);
        if (type == 0)
            squares[c][0] = square;
        else
            squares[c][4 * type + counts[5 * c + type - 1]++] = square;
    }
    result = 0;
    return host::probeGaviota(counts, squares[White], squares[Black], sideToMove, epSquare,
                              &result);
}

inline TablebaseResult probeTablebase(const std::vector<Man>& men, Colour sideToMove) {
    int result = 0;
    if (!askProvider(men, sideToMove, result)) return TablebaseResult::Unknown;
    if (result == 0) return TablebaseResult::Draw;
    return (result > 0) == (sideToMove == White) ? TablebaseResult::WhiteWins
                                                 : TablebaseResult::BlackWins;
}

} // namespace vardle::testing
