// The tablebase provider of the host programs against the real 3-men tables: mate distances in
// moves for the side to move, draws, and "not found" for what the tables do not hold.
#include "gaviota.h"
#include "support/board_helpers.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vardle::testing {
namespace {

// "Kb6 Qh7 ka8": the men, upper case white.
std::vector<Man> menOf(const std::string& text) {
    std::vector<Man> men;
    std::istringstream words(text);
    for (std::string word; words >> word;) men.push_back({word[0], sq(word.c_str() + 1)});
    return men;
}

constexpr int NotFound = 9999;

int answer(const std::string& men, Colour side) {
    int result = 0;
    return askProvider(menOf(men), side, result) ? result : NotFound;
}

// The short distances are checked by hand; the others are the tables' own, and agree between
// a position and its colour-mirrored twin.
TEST(GaviotaTables, MateDistancesAndDrawsForTheSideToMove) {
    SKIP_WITHOUT_TABLEBASES();
    struct Case {
        const char* men;
        Colour side;
        int result; // mate in n moves: n when the side to move mates, -n when it is mated
    };
    const Case cases[] = {
        // King and queen: mate at once, mated at the next move, stalemate, the queen lost.
        {"Kb6 Qh7 ka8", White, 1},
        {"Kb6 Qh7 ka8", Black, -1},
        {"Kb6 Qc7 ka8", Black, 0},
        {"Kh1 Qb7 ka8", Black, 0},
        {"kb3 qh2 Ka1", Black, 1},
        {"Ke1 Qd1 ke8", White, 8},
        {"Ke1 Qd1 ke8", Black, -8},
        // King and rook.
        {"Kb6 Rh1 ka8", White, 1},
        {"Ke1 Rb7 ka8", Black, 0},
        {"Kd4 Rh1 ke6", White, 11},
        {"Kd4 Rh1 ke6", Black, -11},
        {"kc5 ra8 Kg2", White, -11},
        // King and pawn: a win with either side to move, for either colour; the rook pawn's
        // draw.
        {"Ke6 Pe5 ke8", White, 11},
        {"Ke6 Pe5 ke8", Black, -12},
        {"ke3 pe4 Ke1", Black, 11},
        {"ke3 pe4 Ke1", White, -12},
        {"Kc6 Pd5 kd8", Black, -11},
        {"Ke1 Pa2 ka8", White, 0},
        {"Ke1 Pa2 ka8", Black, 0},
        // Not found: checkmated already (the engine scores that itself), and four men when only
        // the 3-men tables are loaded.
        {"Kb6 Qb7 ka8", Black, NotFound},
        {"Kb6 Qh7 ka8 rh1", White, NotFound},
        {"Ke1 Pe2 Pd2 ke8", Black, NotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer(c.men, c.side), c.result)
            << c.men << (c.side == White ? " white" : " black") << " to move";
}

// Counting plies as moves: the longest mates with king and queen and with king and rook
// against the king are ten and sixteen moves.
TEST(GaviotaTables, LongestMatesOfTheBasicEndings) {
    SKIP_WITHOUT_TABLEBASES();
    for (auto [piece, longest] : {std::pair{'Q', 10}, std::pair{'R', 16}}) {
        int most = 0;
        for (int k = 0; k < 64; ++k)
            for (int p = 0; p < 64; ++p)
                for (int e = 0; e < 64; ++e) {
                    if (k == p || k == e || p == e) continue;
                    int result = 0;
                    const std::vector<Man> men = {{'K', makeSquare(k % 8, k / 8)},
                                                  {piece, makeSquare(p % 8, p / 8)},
                                                  {'k', makeSquare(e % 8, e / 8)}};
                    if (askProvider(men, White, result)) most = std::max(most, result);
                }
        EXPECT_EQ(most, longest) << piece;
    }
}

TEST(GaviotaTables, MalformedQuestionsAreNotFound) {
    SKIP_WITHOUT_TABLEBASES();
    int counts[10] = {};
    int white[24] = {4};
    int black[24] = {60};
    int result = 0;
    counts[4] = 1;
    white[20] = 3; // Qd1
    ASSERT_TRUE(host::probeGaviota(counts, white, black, 0, 0, &result));
    white[20] = 64;
    EXPECT_FALSE(host::probeGaviota(counts, white, black, 0, 0, &result));
    white[20] = 3;
    counts[4] = 5;
    EXPECT_FALSE(host::probeGaviota(counts, white, black, 0, 0, &result));
    counts[4] = 1;
    EXPECT_FALSE(host::probeGaviota(counts, white, black, 2, 0, &result));
    EXPECT_FALSE(host::probeGaviota(counts, white, black, 0, 64, &result));
    EXPECT_FALSE(host::probeGaviota(counts, white, black, 0, 0, nullptr));
}

// A path list as the library takes it; what the loaded tables cover is what the engine hears.
TEST(GaviotaTables, LoadingReportsTheMenTheTablesCover) {
    SKIP_WITHOUT_TABLEBASES();
    const std::string tables = VARDLE_GAVIOTA_TABLES;
    EXPECT_EQ(host::loadGaviotaTables("", TablebaseCacheMB), 0);
    EXPECT_EQ(host::loadGaviotaTables("/nonexistent/gaviota", TablebaseCacheMB), 0);
    EXPECT_EQ(host::gaviotaMen(), 0);
    EXPECT_EQ(answer("Kb6 Qh7 ka8", White), NotFound);
    EXPECT_EQ(host::loadGaviotaTables("/nonexistent/gaviota;" + tables, TablebaseCacheMB), 3);
    EXPECT_EQ(host::gaviotaMen(), 3);
    EXPECT_EQ(answer("Kb6 Qh7 ka8", White), 1);
}

// Debian ships the same tables in the four compression schemes, one directory each; a directory
// may hold several. The scheme loaded is the one that covers the most endings.
TEST(GaviotaTables, EveryCompressionSchemeLoadsAndMixedDirectoriesToo) {
    SKIP_WITHOUT_TABLEBASES();
    namespace fs = std::filesystem;
    const fs::path debian = fs::path(VARDLE_GAVIOTA_TABLES).parent_path();
    const fs::path mixed = fs::temp_directory_path() / ("vardle_gtb_" + std::to_string(getpid()));
    fs::remove_all(mixed);
    fs::create_directories(mixed);
    for (const char* table : {"gtb1/kqk.gtb.cp1", "gtb4/krk.gtb.cp4", "gtb4/kpk.gtb.cp4"})
        fs::create_symlink(debian / table, mixed / fs::path(table).filename());
    struct Case {
        std::string path;
        const char* found;   // men of an ending the loaded tables hold, white to move
        const char* missing; // and of one they do not; null for none
    } cases[] = {
        {(debian / "gtb1").string(), "Kb6 Qh7 kb8", nullptr},
        {(debian / "gtb2").string(), "Kb6 Qh7 kb8", nullptr},
        {(debian / "gtb3").string(), "Kb6 Qh7 kb8", nullptr},
        {(debian / "gtb4").string(), "Kb6 Qh7 kb8", nullptr},
        {(debian / "gtb2").string() + ";" + (debian / "gtb3").string(), "Kb6 Rh7 kb8", nullptr},
        // Two tables in scheme 4 win over the one in scheme 1.
        {mixed.string(), "Kb6 Rh7 kb8", "Kb6 Qh7 kb8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::loadGaviotaTables(c.path, TablebaseCacheMB), 3) << c.path;
        EXPECT_NE(answer(c.found, White), NotFound) << c.path << ": " << c.found;
        if (c.missing) {
            EXPECT_EQ(answer(c.missing, White), NotFound) << c.path << ": " << c.missing;
        }
    }
    // The other tests ask the default tables.
    host::loadGaviotaTables(VARDLE_GAVIOTA_TABLES, TablebaseCacheMB);
    fs::remove_all(mixed);
}

} // namespace
} // namespace vardle::testing
