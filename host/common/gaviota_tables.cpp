#include "gaviota_tables.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>

#if defined(VARDLE_WITH_GAVIOTA)
#include <gtb-probe.h>
#endif

namespace vardle::host {

namespace {

constexpr const char* DebianTablePath = "/usr/share/gaviotatb/gtb4";

int loadedMen = 0;

} // namespace

std::string defaultGaviotaPath() {
    std::error_code error;
    return std::filesystem::is_directory(DebianTablePath, error) ? DebianTablePath : "";
}

#if defined(VARDLE_WITH_GAVIOTA)

namespace {

// The engine's lists: ten counts, white then black; 24 squares a side, the king at 0 and the
// pieces of type t (pawn 1 .. queen 5) from 4t.
constexpr int PieceTypes = 5;
constexpr int MenPerType = 4;

// The cache's share (in 128ths) for win-draw-loss entries; the probes here ask for distances.
constexpr int WdlCacheShare = 32;
constexpr int MaxCacheMB = 4096;

const char** tablePaths = nullptr;

// The library reads one compression scheme at a time, and knows a table's scheme by its file
// name: "kqk.gtb" uncompressed (0), "kqk.gtb.cp1" to "kqk.gtb.cp4" the four schemes. The scheme
// chosen is the one whose tables on the paths cover the most men, then the most endings; on a
// tie the library's default, 4. Endings found only in another scheme are left out.
int chooseScheme(const std::string& paths) {
    constexpr int Schemes = 5;
    std::array<std::set<std::string>, Schemes> endings;
    std::istringstream list(paths);
    for (std::string directory; std::getline(list, directory, ';');) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            const size_t at = name.find(".gtb");
            if (at == std::string::npos || at == 0) continue;
            const std::string suffix = name.substr(at + 4);
            int scheme = -1;
            if (suffix.empty()) scheme = 0;
            if (suffix.size() == 4 && suffix.compare(0, 3, ".cp") == 0 && suffix[3] >= '1' &&
                suffix[3] <= '4')
                scheme = suffix[3] - '0';
            if (scheme >= 0) endings[size_t(scheme)].insert(name.substr(0, at));
        }
    }
    auto rank = [&](int scheme) {
        size_t men = 0;
        for (const std::string& ending : endings[size_t(scheme)])
            men = std::max(men, ending.size());
        return std::make_tuple(men, endings[size_t(scheme)].size(), scheme == tb_CP4);
    };
    int best = tb_CP4;
    for (int scheme = 0; scheme < Schemes; ++scheme)
        if (rank(scheme) > rank(best)) best = scheme;
    return best;
}

// One side as the library takes it: squares and pieces up to a terminator. The engine's type
// numbers and square numbering are the library's (its king is 6).
bool readSide(const int* counts, const int* squares, unsigned* outSquares,
              unsigned char* outPieces) {
    auto onBoard = [](int s) { return s >= 0 && s < 64; };
    int n = 0;
    if (!onBoard(squares[0])) return false;
    outSquares[n] = unsigned(squares[0]);
    outPieces[n++] = tb_KING;
    for (int type = 1; type <= PieceTypes; ++type) {
        const int count = counts[type - 1];
        if (count < 0 || count > MenPerType) return false;
        for (int i = 0; i < count; ++i) {
            const int s = squares[MenPerType * type + i];
            if (!onBoard(s)) return false;
            outSquares[n] = unsigned(s);
            outPieces[n++] = (unsigned char)type;
        }
    }
    outSquares[n] = tb_NOSQUARE;
    outPieces[n] = tb_NOPIECE;
    return true;
}

} // namespace

bool gaviotaBuiltIn() {
    return true;
}

int loadGaviotaTables(const std::string& paths, int cacheMB) {
    unloadGaviotaTables();
    if (paths.empty()) return 0;
    tablePaths = tbpaths_add(tbpaths_init(), paths.c_str());
    tb_init(0, chooseScheme(paths), tablePaths);
    const int mb = cacheMB < 1 ? 1 : cacheMB > MaxCacheMB ? MaxCacheMB : cacheMB;
    tbcache_init(size_t(mb) << 20, WdlCacheShare);
    // Bits 0, 2 and 4: at least one table of 3, 4 and 5 men.
    const unsigned found = tb_availability();
    loadedMen = found & 16 ? 5 : found & 4 ? 4 : found & 1 ? 3 : 0;
    if (loadedMen == 0) unloadGaviotaTables();
    return loadedMen;
}

void unloadGaviotaTables() {
    loadedMen = 0;
    if (!tablePaths) return;
    tbcache_done();
    tb_done();
    tablePaths = tbpaths_done(tablePaths);
}

int VARDLE_CALL probeGaviota(const int* pieceCounts, const int* whiteSquares,
                             const int* blackSquares, int sideToMove, int epSquare, int* result) {
    if (loadedMen == 0 || !pieceCounts || !whiteSquares || !blackSquares || !result) return 0;
    if (sideToMove != 0 && sideToMove != 1) return 0;
    if (epSquare < 0 || epSquare >= 64) return 0;
    // A king and four men of each of five types, and the terminator.
    constexpr int ListSize = 1 + PieceTypes * MenPerType + 1;
    unsigned squares[2][ListSize];
    unsigned char pieces[2][ListSize];
    if (!readSide(pieceCounts, whiteSquares, squares[0], pieces[0]) ||
        !readSide(pieceCounts + PieceTypes, blackSquares, squares[1], pieces[1]))
        return 0;

    unsigned info = tb_UNKNOWN;
    unsigned plies = 0;
    const unsigned stm = sideToMove == 0 ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE;
    // a1 is never an en-passant square: 0 means none.
    const unsigned ep = epSquare == 0 ? unsigned(tb_NOSQUARE) : unsigned(epSquare);
    if (!tb_probe_hard(stm, ep, tb_NOCASTLE, squares[0], squares[1], pieces[0], pieces[1], &info,
                       &plies))
        return 0;
    if (info == tb_DRAW) {
        *result = 0;
        return 1;
    }
    if (info != tb_WMATE && info != tb_BMATE) return 0;
    // The side that mates moves last: a mate in n moves lies 2n - 1 plies ahead for the side to
    // move, 2n plies for the side that is mated.
    const int moves = int((plies + 1) / 2);
    if (moves == 0) return 0;
    const bool sideToMoveWins = (info == tb_WMATE) == (sideToMove == 0);
    *result = sideToMoveWins ? moves : -moves;
    return 1;
}

#else

bool gaviotaBuiltIn() {
    return false;
}

int loadGaviotaTables(const std::string&, int) {
    return 0;
}

void unloadGaviotaTables() {}

int VARDLE_CALL probeGaviota(const int*, const int*, const int*, int, int, int*) {
    return 0;
}

#endif

int gaviotaMen() {
    return loadedMen;
}

} // namespace vardle::host
