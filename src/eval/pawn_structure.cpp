// Pawn structure: the record of the pawns alone (square values, doubled, isolated, weak and
// passed pawns, holes, square colours), computed when the pawn cache misses.
#include "eval/evaluator.h"
#include "eval/side_geometry.h"

#include <algorithm>
#include <array>
#include <bit>

namespace vardle {

namespace {

// For white by rank and file; a black pawn reads the rank mirrored.
// clang-format off
constexpr std::array<std::array<int8_t, 8>, 8> PawnTable = {{
//    a   b   c   d   e   f   g   h
    { 0,  0,  0,  0,  0,  0,  0,  0}, // 1
    { 0,  0,  0,  0,  0,  0,  0,  0}, // 2
    { 3,  3,  4,  6,  6,  4,  3,  3}, // 3
    { 5,  5,  7,  9,  9,  7,  5,  5}, // 4
    { 7,  7, 10, 12, 12, 10,  7,  7}, // 5
    {10, 10, 13, 16, 16, 13, 10, 10}, // 6
    {13, 13, 16, 20, 20, 16, 13, 13}, // 7
    { 0,  0,  0,  0,  0,  0,  0,  0}, // 8
}};
//                                                a   b   c   d   e   f   g   h
constexpr std::array<int16_t, 8> DoubledPenalty  = {6,  9, 10, 13, 13, 10,  9,  6};
constexpr std::array<int16_t, 8> IsolatedPenalty = {8, 10, 14, 19, 19, 14, 10,  8};
// clang-format on

// The pawns around one pawn of Us, named by files to the right and ranks forward as Us sees
// them. An off-board square holds no pawn.
template <Colour Us> class PawnSurroundings {
  public:
    PawnSurroundings(const uint8_t* squares, Square s) : squares(squares), s(s) {}
    bool own(int files, int ranks) const { return holds(files, ranks, pieceOf(Us, Pawn)); }
    bool enemy(int files, int ranks) const { return holds(files, ranks, pieceOf(Us ^ 1, Pawn)); }
    bool anyPawn(int files, int ranks) const { return own(files, ranks) || enemy(files, ranks); }

  private:
    bool holds(int files, int ranks, PieceCode pawn) const {
        const int t = s + step<Us>(files, ranks);
        return onBoard(t) && squares[t] == pawn;
    }
    const uint8_t* squares;
    Square s;
};

// A pawn is weak unless a pawn of its own defends it or can come up to defend it, or it can
// step up beside one, without an enemy pawn in the way.
template <Colour Us> bool isWeak(const uint8_t* squares, Square s) {
    const PawnSurroundings<Us> at(squares, s);
    auto P = [&](int files, int ranks) { return at.own(files, ranks); };
    auto p = [&](int files, int ranks) { return at.enemy(files, ranks); };
    const int rank = relativeRank<Us>(s);

    // Defended, or with a neighbour on the same rank.
    if (P(-1, -1) || P(1, -1) || P(-1, 0) || P(1, 0)) return false;
    // A pawn on the left two ranks back can advance to defend: the square it goes to is free
    // of enemy pawns and not held by one, or we hold it too.
    if (P(-1, -2) && !p(-1, -1) && (!p(-2, 0) || P(-2, -2) || P(0, -2))) return false;
    // From the fifth rank, a pawn on the left still on its second rank: its double step.
    if (rank == 4 && P(-1, -3) && !p(-1, -1) && !p(-1, -2)) {
        if (!p(-2, -1) && !p(0, -1)) {
            if (!p(-2, 0) || P(-2, -2) || P(0, -2)) return false;
        } else if (P(-2, -3) || P(0, -3)) {
            return false;
        }
    }
    // The same on the right.
    if (P(1, -2) && !p(1, -1) && (!p(2, 0) || P(2, -2) || P(0, -2))) return false;
    if (rank == 4 && P(1, -3) && !p(1, -1) && !p(1, -2)) {
        if (p(2, -1) || p(0, -1)) {
            if (P(2, -3) || P(0, -3)) return false;
        } else if (!p(2, 0) || P(2, -2) || P(0, -2)) {
            return false;
        }
    }
    // It can step up beside a pawn one rank ahead.
    if (!at.anyPawn(0, 1) && (P(-1, 1) || P(1, 1)) && !p(-1, 2) && !p(1, 2)) return false;
    // From its second rank, a double step brings it beside a pawn two ranks ahead.
    if (rank == 1 && !at.anyPawn(0, 1) && !at.anyPawn(0, 2) && (P(-1, 2) || P(1, 2)) && !p(-1, 2) &&
        !p(1, 2) && !p(-1, 3) && !p(1, 3))
        return false;
    return true;
}

struct SideStructure {
    int score = 0; // for Us
    Bitboard passed = 0;
    Bitboard weak = 0;
    Bitboard holes = 0;
    uint8_t onLight = 0;
    uint8_t onDark = 0;
};

template <Colour Us> SideStructure pawnStructure(const CVBoard& board) {
    const PawnSummary& summary = board.pPly->pawns;
    const uint8_t files = summary.files[Us];
    SideStructure side;
    for (Bitboard rest = summary.pawns[Us]; rest; rest &= rest - 1) {
        const Square s = squareOfBit(std::countr_zero(rest));
        const int f = fileOf(s);
        side.score += PawnTable[relativeRank<Us>(s)][f];
        if (isDarkSquare(s))
            ++side.onDark;
        else
            ++side.onLight;
        // Each pawn of a doubled file pays.
        if (summary.front[Us][f] != summary.rear[Us][f]) side.score -= DoubledPenalty[f];
        const uint8_t neighbours = uint8_t((f > 0 ? 1 << (f - 1) : 0) | (f < 7 ? 1 << (f + 1) : 0));
        if (!(files & neighbours)) side.score -= IsolatedPenalty[f];
        if (isWeak<Us>(board.squares, s)) side.weak |= SquareBit[s];
        // Passed: the front pawn of its file, with no enemy pawn ahead on its own file or the
        // files beside (the board's summary knows these files).
        if (s == summary.front[Us][f] && (summary.passedFiles[Us] & (1 << f)))
            side.passed |= SquareBit[s];
    }

    // Squares of ranks 2 to 4 (seen from Us) that no pawn of Us can guard any more: the second
    // rank wherever no pawn of Us stands; the third and fourth where no pawn of Us stands and
    // none on a neighbouring file is still low enough to cover them.
    for (int f = 0; f < 8; ++f) {
        int lowestNeighbour = 7; // relative rank of the least advanced neighbouring pawn
        for (int g : {f - 1, f + 1})
            if (g >= 0 && g < 8 && (files & (1 << g)))
                lowestNeighbour = std::min(lowestNeighbour, relativeRank<Us>(summary.rear[Us][g]));
        for (int rank = 1; rank <= 3; ++rank) {
            const Square s = relativeSquare<Us>(f, rank);
            if (board.squares[s] != pieceOf(Us, Pawn) && lowestNeighbour >= rank)
                side.holes |= SquareBit[s];
        }
    }
    return side;
}

} // namespace

void CEvaluator::computePawnStructure(PawnRecord* out) {
    const SideStructure white = pawnStructure<White>(*board);
    const SideStructure black = pawnStructure<Black>(*board);
    out->passedWhite = white.passed;
    out->passedBlack = black.passed;
    out->weakWhite = white.weak;
    out->weakBlack = black.weak;
    out->whiteHoles = white.holes;
    out->blackHoles = black.holes;
    out->whiteOnLight = white.onLight;
    out->whiteOnDark = white.onDark;
    out->blackOnLight = black.onLight;
    out->blackOnDark = black.onDark;
    out->score = int16_t(white.score - black.score);
}

} // namespace vardle
