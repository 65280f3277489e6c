// Special endgame knowledge, chosen by the endgame type of the material record: which side
// cannot win, the small score a side that cannot win still concedes (drawFloor), or a draw
// outright. Each pair of types is written once, Us being the side whose material the type
// names first.
#include "eval/evaluator.h"
#include "eval/side_geometry.h"

#include "board/global_tables.h"

#include <algorithm>
#include <cstdlib>

namespace vardle {

namespace {

template <Colour Us> Square promotionSquare(int file) {
    return relativeSquare<Us>(file, 7);
}

uint8_t& cannotWin(CEvaluator& e, Colour c) {
    return c == White ? e.whiteCannotWin : e.blackCannotWin;
}

int pieceCount(const CVBoard& board, PieceCode p) {
    return bitCount(board.pieces(p));
}

// Off the board: what firstSquare gives for a piece that is not there.
constexpr Square NoSquare = 0x88;

// The square of the first piece of code p in its colour's records, NoSquare when there is
// none: every type that asks for a piece has one today, but a type that ever lacks it must
// not read past the records.
Square firstSquare(const CVBoard& board, PieceCode p) {
    const uint16_t mask = board.pieces(p);
    if (mask == 0) return NoSquare;
    const int base = colourOf(p) == Black ? 16 : 0;
    return board.records[base + lowestBit(mask)].square;
}

// Bishops on both colours of squares: the only bishops that can force mate.
bool bishopsOnBothColours(const CVBoard& board, Colour c) {
    bool light = false, dark = false;
    forEachPiece(board, pieceOf(c, Bishop),
                 [&](Square s) { (isDarkSquare(s) ? dark : light) = true; });
    return light && dark;
}

// A piece of code p attacks s; never off the board, where the attack tables hold nothing
// (or another colour's entries).
bool attacks(const CVBoard& board, PieceCode p, int s) {
    return onBoard(s) && (board.attackTable(colourOf(p))[s] & board.pieces(p)) != 0;
}

template <Colour Us> bool isPassed(const CEvaluator& e, Square s) {
    return (e.pawns.passed(Us) & SquareBit[s]) != 0;
}

// Us: one bishop and no knight, with or without pawns; Them: no minor piece. Rook pawns with a
// bishop that does not cover the promotion square are drawn when the other king gets to the
// corner in time.
template <Colour Us> void wrongBishopRookPawns(CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& board = *e.board;
    const PawnSummary& pawns = board.pPly->pawns;
    if (pawns.nPawns[Them] == 0) cannotWin(e, Them) = 1;

    int file;
    if (pawns.files[Us] == 0x01)
        file = 0;
    else if (pawns.files[Us] == 0x80)
        file = 7;
    else
        return; // pawns on files b-g, on both rook files, or none
    const Square promotion = promotionSquare<Us>(file);
    const Square bishop = firstSquare(board, pieceOf(Us, Bishop));
    if (isDarkSquare(bishop) == isDarkSquare(promotion)) return;

    int x = 1;
    if (!isPassed<Us>(e, pawns.front[Us][file])) {
        // The rear enemy pawn of the file (the board's marker square when there is none) holds
        // the pawn up for a while.
        const Square t = pawns.rear[Them][file];
        if (isDarkSquare(t) == isDarkSquare(bishop))
            x = 5 - relativeRank<Us>(t);
        else
            x = kingDistance(board.kingSquare[Us], t) - relativeRank<Us>(t) + 5;
    }
    if (board.side == Them) ++x;
    x = std::max(x, 1);
    if (kingDistance(board.kingSquare[Them], promotion) <= x) cannotWin(e, Us) = 1;
}

// Kings and pawns, only Us with pawns: rook pawns with the enemy king at the corner are drawn.
template <Colour Us> void pawnsAgainstKing(CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& board = *e.board;
    const uint8_t files = board.pPly->pawns.files[Us];
    cannotWin(e, Them) = 1;
    if (files != 0x01 && files != 0x80) return;
    const Square promotion = promotionSquare<Us>(files == 0x01 ? 0 : 7);
    if (kingDistance(board.kingSquare[Them], promotion) <= 1) cannotWin(e, Us) = 1;
}

// Us: bishops only and no pawn; Them: pawns and no minor piece. Bishops of one colour cannot
// mate; the pawns still count a little for Them.
template <Colour Us> void bishopsAgainstPawns(CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& board = *e.board;
    if (bishopsOnBothColours(board, Us)) return;
    cannotWin(e, Us) = 1;
    e.drawFloor = int16_t(10 * board.pPly->pawns.nPawns[Them]);
}

// Us: one bishop and one or two pawns; Them: one bishop and no pawn.
template <Colour Us> void bishopPawnsAgainstBishop(CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& board = *e.board;
    const PawnSummary& pawns = board.pPly->pawns;
    const Square ourBishop = firstSquare(board, pieceOf(Us, Bishop));
    const PieceCode theirBishop = pieceOf(Them, Bishop);
    cannotWin(e, Them) = 1;

    // A rook pawn with the enemy king at its corner, the a-file tried first.
    for (int file : {0, 7}) {
        const Square corner = promotionSquare<Us>(file);
        if (!(pawns.files[Us] & (1 << file)) || kingDistance(board.kingSquare[Them], corner) > 1)
            continue;
        if (isDarkSquare(ourBishop) == isDarkSquare(corner)) return;
        // Pawns all on the rook file, one or doubled, do no better than a single one.
        if (pawns.files[Us] == (1 << file)) {
            cannotWin(e, Us) = 1;
            return;
        }
        if (isDarkSquare(firstSquare(board, theirBishop)) != isDarkSquare(corner)) return;
        // The other pawn: on the first file from a to h, the corner's file left out (there is
        // one, since not every pawn is on the corner's file).
        int other = 0;
        while (other == file || !(pawns.files[Us] & (1 << other))) ++other;
        const Square q = promotionSquare<Us>(other);
        const Square beforeQ = Square(q - Forward<Us>);
        const bool stopsOnQ =
            isDarkSquare(q) == isDarkSquare(corner) && attacks(board, theirBishop, q);
        const bool stopsBeforeQ =
            relativeRank<Us>(pawns.front[Us][other]) < 6 && attacks(board, theirBishop, beforeQ);
        if (stopsOnQ || stopsBeforeQ) cannotWin(e, Us) = 1;
        return;
    }

    // A single pawn the other bishop can take or blockade.
    if (pawns.nPawns[Us] != 1) return;
    if (isDarkSquare(ourBishop) == isDarkSquare(firstSquare(board, theirBishop))) return;
    const Square pawn = firstSquare(board, pieceOf(Us, Pawn));
    if ((attacks(board, theirBishop, pawn) && board.side == Them) ||
        attacks(board, theirBishop, pawn + Forward<Us>) ||
        attacks(board, theirBishop, pawn + 2 * Forward<Us>))
        cannotWin(e, Us) = 1;
}

// Us: bishops only and no pawn; Them: pawns or minor pieces. The floor counts Them's men and
// the pawn terms; the two colours count those terms differently (by size for white, with their
// sign for black), so this pair is not the mirror image of itself.
template <Colour Us> void bishopsWithoutPawns(CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& board = *e.board;
    if (bishopsOnBothColours(board, Us)) return;
    cannotWin(e, Us) = 1;
    const int16_t s = int16_t(e.pawns.score + e.kingPawn.scoreEndgame + e.kingPawn.passedBaseWhite +
                              e.kingPawn.passedBaseBlack);
    const int men = 340 * pieceCount(board, pieceOf(Them, Bishop)) +
                    323 * pieceCount(board, pieceOf(Them, Knight)) +
                    100 * board.pPly->pawns.nPawns[Them] -
                    150 * pieceCount(board, pieceOf(Us, Bishop));
    e.drawFloor = int16_t(men + (Us == White ? std::abs(s) : s));
}

// Us: one knight and one pawn; Them: the bare king. With Us's king stuck in the corner in front
// of its rook pawn and Them's king shuttling on the c- or f-file beside it, the position is held
// when the colours of the knight's square and of Them's king differ exactly when Them is to
// move.
template <Colour Us> void knightPawnAgainstKing(CEvaluator& e) {
    constexpr Colour Them = Us ^ 1;
    const CVBoard& board = *e.board;
    cannotWin(e, Them) = 1;
    const Square ourKing = board.kingSquare[Us];
    const Square theirKing = board.kingSquare[Them];
    const Square pawn = firstSquare(board, pieceOf(Us, Pawn));
    for (int file : {0, 7}) {
        const Square corner = promotionSquare<Us>(file);
        if (ourKing != corner || pawn != corner - Forward<Us>) continue;
        const int guardFile = file == 0 ? 2 : 5;
        if (theirKing != makeSquare(guardFile, rankOf(corner)) &&
            theirKing != makeSquare(guardFile, rankOf(pawn)))
            return;
        const Square knight = firstSquare(board, pieceOf(Us, Knight));
        if ((isDarkSquare(knight) != isDarkSquare(theirKing)) == (board.side == Them))
            cannotWin(e, Us) = 1;
        return;
    }
}

} // namespace

bool CEvaluator::applyEndgameRules() {
    switch (mat.endgameType) {
    case WhiteBishopVsBareKing:
    case WhiteBishopVsPawns:
        wrongBishopRookPawns<White>(*this);
        break;
    case BlackBishopVsBareKing:
    case BlackBishopVsPawns:
        wrongBishopRookPawns<Black>(*this);
        break;
    case WhitePawnsOnly:
        pawnsAgainstKing<White>(*this);
        break;
    case BlackPawnsOnly:
        pawnsAgainstKing<Black>(*this);
        break;
    case WhiteBishopsVsPawns:
        bishopsAgainstPawns<White>(*this);
        break;
    case BlackBishopsVsPawns:
        bishopsAgainstPawns<Black>(*this);
        break;
    case BishopVsKnight: // a lone minor each and no pawns: neither side can win
    case KnightVsBishop:
        return true;
    case BishopsOnlyNoPawns:
        for (Colour c : {White, Black})
            if (!bishopsOnBothColours(*board, c)) cannotWin(*this, c) = 1;
        break;
    case WhiteBishopPawnsVsBishop:
        bishopPawnsAgainstBishop<White>(*this);
        break;
    case BlackBishopPawnsVsBishop:
        bishopPawnsAgainstBishop<Black>(*this);
        break;
    case WhiteBishopsNoPawns:
        bishopsWithoutPawns<White>(*this);
        break;
    case BlackBishopsNoPawns:
        bishopsWithoutPawns<Black>(*this);
        break;
    case BlackKnightPawnVsKing:
        knightPawnAgainstKing<Black>(*this);
        break;
    case WhiteKnightPawnVsKing:
        knightPawnAgainstKing<White>(*this);
        break;
    case OrdinaryEnding:
    case BothSidesPawnsOnly:
    case WhiteTwoMinorsVsMinorPawns:
    case BlackTwoMinorsVsMinorPawns:
        break;
    }
    return false;
}

} // namespace vardle
