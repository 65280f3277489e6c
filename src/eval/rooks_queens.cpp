// Rooks and queens: rook squares, open files, rooks shut in, the seventh rank, rooks behind
// passed pawns, and how strongly rooks and queens bear on the enemy king along the files.
#include "eval/evaluator.h"
#include "eval/material_scale.h"
#include "eval/side_geometry.h"

namespace vardle {

namespace {

// As white sees the board; black reads it with the ranks reversed.
// clang-format off
constexpr std::array<std::array<int8_t, 8>, 8> RookTable = {{
    //  a  b  c  d  e  f  g    h
    {   0, 0, 2, 4, 4, 2, 0,   0}, // rank 1
    {   0, 0, 2, 4, 4, 2, 0,   0}, // rank 2
    {   0, 0, 2, 4, 4, 2, 0,   0}, // rank 3
    {   0, 0, 2, 4, 4, 2, 0,   0}, // rank 4
    { -10, 0, 2, 4, 4, 2, 0, -10}, // rank 5
    { -10, 0, 2, 4, 4, 2, 0, -10}, // rank 6
    { -10, 0, 2, 4, 4, 2, 0, -10}, // rank 7
    {   0, 0, 2, 4, 4, 2, 0,   0}, // rank 8
}};
// clang-format on

// The bits of the king's file and the files beside it.
unsigned kingFileAndBeside(Square king) {
    return 7u << fileOf(king) >> 1;
}

template <Colour Us> int ownMaterialScale(const CEvaluator& e) {
    return materialScale(e.mat.materialIndex(Us));
}

// No pawn of either colour stands ahead of the piece on s on its file, so the piece can bear
// on the enemy king's rank. A file without pawns of a colour never blocks.
template <Colour Us> bool fileClearAhead(const PawnSummary& pawns, Square s) {
    constexpr Colour Them = Us ^ 1;
    const int file = fileOf(s);
    const int rank = relativeRank<Us>(s);
    if ((pawns.files[Us] >> file & 1) && relativeRank<Us>(pawns.front[Us][file]) > rank)
        return false;
    if ((pawns.files[Them] >> file & 1) && relativeRank<Us>(pawns.rear[Them][file]) > rank)
        return false;
    return true;
}

// Walks ahead along the file from s toward q, the square of the file on the enemy king's
// rank: each own queen or rook passed adds 1 and reaching q adds reach; an enemy piece or the
// edge of the board stops the walk.
template <Colour Us> uint32_t walkToKingRank(const CVBoard& b, Square s, Square q, uint32_t reach) {
    constexpr Colour Them = Us ^ 1;
    uint32_t count = 0;
    for (int t = s + Forward<Us>; onBoard(t); t += Forward<Us>) {
        if (t == q) return count + reach;
        const PieceCode p = b.squares[t];
        if (holdsColour(p, Them)) break;
        if (p == pieceOf(Us, Queen) || p == pieceOf(Us, Rook)) ++count;
    }
    return count;
}

// Pressure of a rook on s, at most one file from the enemy king, on the king's rank. remaining
// holds the rook and the rooks not yet visited.
template <Colour Us> uint32_t rookPressure(const CVBoard& b, Square s, uint16_t remaining) {
    constexpr Colour Them = Us ^ 1;
    if (!fileClearAhead<Us>(b.pPly->pawns, s)) return 0;
    const Square q = makeSquare(fileOf(s), rankOf(b.kingSquare[Them]));
    const uint16_t ours = b.attacks[Us][q];
    if (ours & remaining) return bitCount(ours) > bitCount(b.attacks[Them][q]) ? 1 : 0;
    return walkToKingRank<Us>(b, s, q, 1);
}

// Shut in behind its own pawns in the corner: a rook on the a- or h-file with an own pawn
// on that file.
template <Colour Us> int shutInCorner(const CVBoard& b, Square s) {
    constexpr PieceCode OwnPawn = pieceOf(Us, Pawn);
    const int file = fileOf(s);
    const Square beside = Square(file == FileH ? s - 16 : s + 16);
    if (b.squares[beside] != OwnPawn) return 0;
    // The pawn beside the rook puts it on ranks 2..7, so the square ahead is on the board.
    if (b.squares[s + Forward<Us>] == OwnPawn) return -50;
    if (relativeRank<Us>(s) < relativeRank<Us>(b.pPly->pawns.front[Us][file])) return -25;
    return 0;
}

// Rooks belong behind passed pawns, the own ones and the enemy's. A file without a pawn of a
// colour has its marker on a corner square, which is never passed.
template <Colour Us> int behindPassers(const CEvaluator& e, Square s, uint16_t remaining) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& b = *e.board;
    const PawnSummary& pawns = b.pPly->pawns;
    const uint16_t* ours = b.attacks[Us];
    const Bitboard ownPassed = e.pawns.passed(Us);
    const Bitboard theirPassed = e.pawns.passed(Them);
    const int file = fileOf(s);
    const int rank = relativeRank<Us>(s);
    int value = 0;
    const Square ownFront = pawns.front[Us][file];
    if ((ownPassed & SquareBit[ownFront]) && relativeRank<Us>(ownFront) > rank &&
        (ours[ownFront] & remaining))
        value += 2 * ownMaterialScale<Us>(e);
    const Square theirFront = pawns.front[Them][file];
    if ((theirPassed & SquareBit[theirFront]) && relativeRank<Us>(theirFront) < rank &&
        (ours[theirFront] & remaining))
        value += 3 * ownMaterialScale<Us>(e);
    return value;
}

template <Colour Us> int rooks(CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& b = *e.board;
    const uint16_t* ours = b.attacks[Us];
    const PieceRecord* records = b.records + Us * 16;
    const Square theirKing = b.kingSquare[Them];
    // Rooks behind passed pawns count in the endgame only.
    const bool passers = e.mat.phase < 6 && (e.pawns.passedWhite | e.pawns.passedBlack);
    const unsigned kingFiles = kingFileAndBeside(theirKing);
    Square* squares = e.rookSquares[Us];

    // Kept here and stored once: a store through a byte may alias anything the loop reads.
    uint8_t rookRanks = 0, rookFiles = 0, n = 0;
    uint32_t pressure = 0;
    int value = 0;
    int previous = -1;
    // The rook being valued and those not yet visited.
    for (uint16_t remaining = b.pieces(pieceOf(Us, Rook)); remaining;
         remaining &= uint16_t(remaining - 1)) {
        const Square s = records[lowestBit(remaining)].square;
        squares[n++] = s;
        const int file = fileOf(s);
        const int rank = relativeRank<Us>(s);
        rookRanks |= uint8_t(1 << rankOf(s));
        rookFiles |= uint8_t(1 << file);
        value += RookTable[rank][file];

        if (previous >= 0 && (ours[previous] & remaining)) value += 10;

        const uint8_t flags = e.kingPawn.fileFlags[file];
        if (flags & noPawnOnFile(Us))
            value += flags & noPawnOnFile(Them) ? 20 : 8;
        else if (file == FileA || file == FileH) [[unlikely]]
            value += shutInCorner<Us>(b, s);

        if (kingFiles >> file & 1) pressure += rookPressure<Us>(b, s, remaining);

        if (rank == 6) [[unlikely]]
            value += relativeRank<Us>(theirKing) >= 6 ? 3 * ownMaterialScale<Us>(e) : 10;

        if (passers) value += behindPassers<Us>(e, s, remaining);
        previous = s;
    }
    e.nRooks[Us] = n;
    (Us == White ? e.whiteRookRanks : e.blackRookRanks) = rookRanks;
    (Us == White ? e.whiteRookFiles : e.blackRookFiles) = rookFiles;
    (Us == White ? e.nKingAttackWhite : e.nKingAttackBlack) += pressure;
    return value;
}

// Pressure of the queens on the enemy king's rank along their files.
template <Colour Us> uint32_t queenPressure(const CVBoard& b) {
    constexpr Colour Them = Us ^ 1;
    const PieceRecord* records = b.records + Us * 16;
    const Square theirKing = b.kingSquare[Them];
    const unsigned kingFiles = kingFileAndBeside(theirKing);
    uint32_t pressure = 0;
    // The queen being looked at and those not yet visited.
    for (uint16_t remaining = b.pieces(pieceOf(Us, Queen)); remaining;
         remaining &= uint16_t(remaining - 1)) {
        const Square s = records[lowestBit(remaining)].square;
        const int file = fileOf(s);
        if (!(kingFiles >> file & 1) || !fileClearAhead<Us>(b.pPly->pawns, s)) continue;
        const Square q = makeSquare(file, rankOf(theirKing));
        const uint16_t ours = b.attacks[Us][q];
        if ((ours & remaining) && bitCount(ours) > bitCount(b.attacks[Them][q]))
            pressure += 2;
        else
            pressure += walkToKingRank<Us>(b, s, q, 2);
    }
    return pressure;
}

} // namespace

int16_t CEvaluator::evalRooks() {
    return int16_t(rooks<White>(*this) - rooks<Black>(*this));
}

// Queens only add to the pressure on the king's files; they score nothing here.
int16_t CEvaluator::evalQueens() {
    nKingAttackWhite += queenPressure<White>(*board);
    nKingAttackBlack += queenPressure<Black>(*board);
    return 0;
}

} // namespace vardle
