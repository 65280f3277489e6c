// The Gaviota tablebases as the tests use them: the result of a position given by its men.
// The tables are opened once per test program; tests skip themselves where they are missing.
#pragma once

#include "support/fen_builder.h"

#include <gtb-probe.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vardle::testing {

enum class TablebaseResult { Draw, WhiteWins, BlackWins, Unknown };

class GaviotaEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        paths = tbpaths_add(tbpaths_init(), VARDLE_GAVIOTA_TABLES);
        tb_init(0, tb_CP4, paths);
        tbcache_init(size_t(4) << 20, 96);
        // Bit 1: the 3-men tables are complete.
        bComplete = (tb_availability() & 2) != 0;
    }
    void TearDown() override {
        tbcache_done();
        tb_done();
        paths = tbpaths_done(paths);
    }

    static inline bool bComplete = false;

  private:
    const char** paths = nullptr;
};

inline ::testing::Environment* const gaviotaEnvironment =
    ::testing::AddGlobalTestEnvironment(new GaviotaEnvironment);

#define SKIP_WITHOUT_TABLEBASES()                                                                  \
    if (!GaviotaEnvironment::bComplete)                                                            \
    GTEST_SKIP() << "the 3-men Gaviota tables are not installed in " VARDLE_GAVIOTA_TABLES

inline TablebaseResult probeTablebase(const std::vector<Man>& men, Colour sideToMove) {
    unsigned squares[2][17];
    unsigned char pieces[2][17];
    int n[2] = {0, 0};
    for (const Man& man : men) {
        const Colour c = man.letter >= 'a' ? Black : White;
        // Gaviota numbers the pieces pawn 1, knight 2, bishop 3, rook 4, queen 5, king 6.
        const auto piece =
            (unsigned char)(std::string_view("pnbrqk").find(char(man.letter | 0x20)) + 1);
        squares[c][n[c]] = unsigned(rankOf(man.square) * 8 + fileOf(man.square));
        pieces[c][n[c]++] = piece;
    }
    for (Colour c : {White, Black}) {
        squares[c][n[c]] = tb_NOSQUARE;
        pieces[c][n[c]] = tb_NOPIECE;
    }
    unsigned info = tb_UNKNOWN;
    const int ok = tb_probe_WDL_hard(sideToMove == White ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE,
                                     tb_NOSQUARE, tb_NOCASTLE, squares[White], squares[Black],
                                     pieces[White], pieces[Black], &info);
    if (!ok) return TablebaseResult::Unknown;
    switch (info) {
    case tb_DRAW:
        return TablebaseResult::Draw;
    case tb_WMATE:
        return TablebaseResult::WhiteWins;
    case tb_BMATE:
        return TablebaseResult::BlackWins;
    default:
        return TablebaseResult::Unknown;
    }
}

} // namespace vardle::testing
