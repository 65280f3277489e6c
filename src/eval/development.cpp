// The opening: getting the king to safety and the minor pieces out, and control of the centre.
#include "eval/evaluator.h"
#include "eval/side_geometry.h"

#include <algorithm>
#include <array>

namespace vardle {

namespace {

// Divisor of the centre's weight by phase 1..5: the fewer pieces, the less the centre counts.
constexpr std::array<int, 5> CentreScale = {20, 18, 16, 14, 12};

// Control of c3..f6 counts 4 a square, and 4 more on d4, e4, d5 and e5 (bit file * 8 + rank).
constexpr Bitboard Centre = 0x00003C3C3C3C0000;
constexpr Bitboard InnerCentre = 0x0000001818000000;

// Squares of c3..f6 in a set: they all lie in bits 16..47.
int centreCount(Bitboard squares) {
    return bitCount(uint16_t(squares >> 16)) + bitCount(uint16_t(squares >> 32));
}

template <Colour Us> int development(const CEvaluator& e) {
    constexpr PieceCode OwnRook = pieceOf(Us, Rook);
    constexpr PieceCode OwnPawn = pieceOf(Us, Pawn);
    const CVBoard& b = *e.board;
    const int p = e.mat.phase;
    auto on = [&](int file, int rank) { return b.squares[relativeSquare<Us>(file, rank)]; };
    auto home = [&](int file) { return relativeSquare<Us>(file, 0); };

    int value = 0;
    const CastleRights rights = b.pState->castleRights;
    const Square king = b.kingSquare[Us];
    if (!(rights & castleRightsOf(Us))) {
        const int file = fileOf(king);
        value += file <= FileC || file >= FileG ? p : -p;
        // A king that stepped aside instead of castling shuts its rook in.
        if ((king == home(FileF) && (on(FileG, 0) == OwnRook || on(FileH, 0) == OwnRook)) ||
            (king == home(FileG) && on(FileH, 0) == OwnRook) ||
            (king == home(FileB) && on(FileA, 0) == OwnRook) ||
            (king == home(FileC) && (on(FileA, 0) == OwnRook || on(FileB, 0) == OwnRook)))
            value -= 25;
    } else if (!(rights & shortCastleRight(Us))) {
        value -= p / 2;
    } else if (!(rights & longCastleRight(Us))) {
        value -= p / 4;
    }

    const PieceCode knight = pieceOf(Us, Knight);
    const PieceCode bishop = pieceOf(Us, Bishop);
    const int n = (on(FileB, 0) == knight) + (on(FileG, 0) == knight);
    const int m = (on(FileC, 0) == bishop) + (on(FileF, 0) == bishop);
    value -= p * n / 2;
    value -= p * m / 3;
    // The queen out early while the minor pieces still sleep.
    if (on(FileD, 0) != pieceOf(Us, Queen)) value -= (n + m) * p / 2;

    // A centre pawn at home behind a piece that blocks it.
    if (on(FileD, 1) == OwnPawn && on(FileD, 2) != Empty) value -= 2 * p;
    if (on(FileE, 1) == OwnPawn && on(FileE, 2) != Empty) value -= 2 * p;
    return value;
}

} // namespace

int16_t CEvaluator::evalDevelopment() {
    return int16_t(development<White>(*this) - development<Black>(*this));
}

int16_t CEvaluator::evalCentreControl() {
    const CVBoard& b = *board;
    const uint16_t* white = b.attacks[White];
    const uint16_t* black = b.attacks[Black];
    int centre = 0, inner = 0;
    for (int file = FileC; file <= FileF; ++file) {
        for (int rank = 2; rank <= 5; ++rank) {
            const Square q = makeSquare(file, rank);
            const int control = bitCount(white[q]) - bitCount(black[q]);
            centre += control;
            if (InnerCentre >> (file * 8 + rank) & 1) inner += control;
        }
    }
    // A pawn among the attackers counts once more.
    const Bitboard whitePawns = b.pPly->pawns.pawns[White];
    const Bitboard blackPawns = b.pPly->pawns.pawns[Black];
    const Bitboard whitePawnAttacks = whitePawns << 9 | whitePawns >> 7;
    const Bitboard blackPawnAttacks = blackPawns << 7 | blackPawns >> 9;
    centre += centreCount(whitePawnAttacks & Centre) - centreCount(blackPawnAttacks & Centre);
    inner +=
        centreCount(whitePawnAttacks & InnerCentre) - centreCount(blackPawnAttacks & InnerCentre);

    const int sum = 4 * centre + 4 * inner;
    if (mat.phase >= 6) return int16_t(sum);
    return int16_t(int16_t(sum * 10) / CentreScale[std::clamp(int(mat.phase), 1, 5) - 1]);
}

} // namespace vardle
