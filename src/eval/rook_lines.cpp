// Pins and skewers by rooks along ranks and files: a rook behind a piece that stands in front
// of the enemy queen, king or an undefended rook.
#include "eval/evaluator.h"
#include "eval/material_scale.h"

namespace vardle {

namespace {

// Value of a pin by its pattern:
//   bits 0-1  target: 0 an undefended rook, 1 the queen, 2 the king, 3 queen or king with the
//             other of the two right behind it;
//   bits 2-3  piece in between: 4 a pawn, 8 a knight or bishop, 12 the queen, 0 anything else;
//   bit 4     the piece in between is en prise;
//   bit 5     the pinning rook is attacked by an enemy rook or is itself en prise;
//   bit 6     the rook's side is to move.
// clang-format off
constexpr std::array<int16_t, 128> PinTable = {
    5, 10, 10, 20,  3,  6,  6, 10,  15,  30,  30,  50,  40,  80, 100, 120, //   0
    5, 10, 10, 20, 10, 15, 15, 20,  40,  75,  75, 100,  80, 160, 200, 250, //  16
    0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   0,   0,   0, //  32
    0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   0,   0,   0, //  48
    5, 10, 10, 20,  3,  6,  6, 10,  15,  30,  30,  50,  40,  80, 100, 120, //  64
    5, 10, 10, 20, 20, 40, 50, 70, 100, 160, 160, 180, 120, 240, 280, 500, //  80
    5, 10, 10, 20,  2,  4,  4,  7,   5,  20,  20,  40,  70, 120, 150, 200, //  96
    5, 10, 10, 20, 25, 45, 55, 75,  80, 120, 120, 140, 100, 220, 260, 480, // 112
};
// clang-format on

constexpr int PinTargetRook = 0, PinTargetQueen = 1, PinTargetKing = 2, PinTargetBoth = 3;
constexpr int PinnedPawn = 4, PinnedMinor = 8, PinnedQueen = 12;
constexpr int PinnedEnPrise = 16, PinnerThreatened = 32, PinnerToMove = 64;

// The pin of the enemy piece on pinned (or the discovered attack of our own knight or bishop
// there) by our rook, aimed at target; direction leads from the rook toward the target.
template <Colour Us>
int evalRookPin(const CEvaluator& e, Square rook, Square pinned, Square target, int direction) {
    constexpr Colour Them = Us ^ 1;
    constexpr PieceCode TheirKing = pieceOf(Them, King);
    constexpr PieceCode TheirQueen = pieceOf(Them, Queen);
    const CVBoard& b = *e.board;

    int pattern = PinTargetRook;
    if (b.squares[target] != pieceOf(Them, Rook)) {
        pattern = b.squares[target] == TheirQueen ? PinTargetQueen : PinTargetKing;
        int t = target + direction;
        while (onBoard(t) && b.squares[t] == Empty) t += direction;
        if (onBoard(t) && (b.squares[t] == TheirKing || b.squares[t] == TheirQueen))
            pattern = PinTargetBoth;
    }
    const PieceCode between = b.squares[pinned];
    if (between == pieceOf(Them, Knight) || between == pieceOf(Them, Bishop))
        pattern += PinnedMinor;
    else if (between == pieceOf(Them, Pawn))
        pattern += PinnedPawn;
    else if (between == TheirQueen)
        pattern += PinnedQueen;
    if (b.squareExchangeValue(pinned) < 0) pattern += PinnedEnPrise;
    // A rook no enemy piece attacks is not en prise.
    const uint16_t rookAttackers = b.attacks[Them][rook];
    if ((rookAttackers & b.pieces(pieceOf(Them, Rook))) ||
        (rookAttackers && b.squareExchangeValue(rook) < 0))
        pattern += PinnerThreatened;
    if (b.side == Us) pattern += PinnerToMove;

    return materialScale(e.mat.materialIndex(Them)) * PinTable[pattern] / 10;
}

// The enemy queen, the enemy king, or an enemy rook no enemy piece defends.
template <Colour Us> bool isPinTarget(const CVBoard& b, Square s) {
    constexpr Colour Them = Us ^ 1;
    const PieceCode p = b.squares[s];
    return p == pieceOf(Them, Queen) || p == pieceOf(Them, King) ||
           (p == pieceOf(Them, Rook) && b.attacks[Them][s] == 0);
}

// Past empty squares behind the piece in between, the target.
template <Colour Us> int pinBehind(const CEvaluator& e, Square rook, Square pinned, int d) {
    const CVBoard& b = *e.board;
    int t = pinned + d;
    while (onBoard(t) && b.squares[t] == Empty) t += d;
    if (!onBoard(t) || !isPinTarget<Us>(b, Square(t))) return 0;
    return evalRookPin<Us>(e, rook, pinned, Square(t), d);
}

// From our rook along d, past empty squares and our queens, to the piece in between: an enemy
// piece other than a rook, or our own knight or bishop.
template <Colour Us> int pinAlong(const CEvaluator& e, Square rook, int d) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& b = *e.board;
    int t = rook + d;
    while (onBoard(t) && (b.squares[t] == Empty || b.squares[t] == pieceOf(Us, Queen))) t += d;
    if (!onBoard(t)) return 0;
    const PieceCode between = b.squares[t];
    const bool enemyNotRook = holdsColour(between, Them) && typeOf(between) != Rook;
    if (!enemyNotRook && between != pieceOf(Us, Knight) && between != pieceOf(Us, Bishop)) return 0;
    return pinBehind<Us>(e, rook, Square(t), d);
}

// Every pin by our rooks along the ranks and files where they meet the enemy king or an enemy
// rook.
template <Colour Us> int rookLines(const CEvaluator& e) {
    const uint8_t ranks = Us == White ? e.whiteRookRanks & (e.blackKingRank | e.blackRookRanks)
                                      : e.blackRookRanks & (e.whiteKingRank | e.whiteRookRanks);
    const uint8_t files = Us == White ? e.whiteRookFiles & (e.blackKingFile | e.blackRookFiles)
                                      : e.blackRookFiles & (e.whiteKingFile | e.whiteRookFiles);
    if (!(ranks | files)) return 0;

    int value = 0;
    for (int i = 0; i < e.nRooks[Us]; ++i) {
        const Square rook = e.rookSquares[Us][i];
        if (ranks >> rankOf(rook) & 1)
            value += pinAlong<Us>(e, rook, +16) + pinAlong<Us>(e, rook, -16);
        if (files >> fileOf(rook) & 1)
            value += pinAlong<Us>(e, rook, +1) + pinAlong<Us>(e, rook, -1);
    }
    return value;
}

} // namespace

int16_t CEvaluator::evalRookLines() {
    whiteKingRank = uint8_t(1 << rankOf(board->kingSquare[White]));
    blackKingRank = uint8_t(1 << rankOf(board->kingSquare[Black]));
    whiteKingFile = uint8_t(1 << fileOf(board->kingSquare[White]));
    blackKingFile = uint8_t(1 << fileOf(board->kingSquare[Black]));
    return int16_t(rookLines<White>(*this) - rookLines<Black>(*this));
}

} // namespace vardle
