// Applying the game's moves, given as coordinate text, to the host board.
#include "game/host_board.h"

#include "board/text.h"

namespace vardle {

namespace {

constexpr PieceCode WhitePawn = Pawn, BlackPawn = Pawn | BlackBit;

bool isFileLetter(char c) {
    return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H');
}
bool isRankDigit(char c) {
    return c >= '1' && c <= '8';
}
bool isPromotionLetter(char c) {
    switch (c) {
    case 'q':
    case 'r':
    case 'b':
    case 'n':
    case 'Q':
    case 'R':
    case 'B':
    case 'N':
        return true;
    default:
        return false;
    }
}
bool isBlank(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isPawn(PieceCode p) {
    return p == WhitePawn || p == BlackPawn;
}

} // namespace

MoveEntry CHostBoard::enterMove(const char* text) {
    if (!text) return MoveEntry::Refused;
    // Each test stops at the first character that does not fit, so nothing past the
    // terminating zero is read.
    if (text[0] == 'n' && text[1] == 'u' && text[2] == 'l' && text[3] == 'l' && isBlank(text[4])) {
        epSquare = 0;
        sideToMove = Colour(1 - sideToMove);
        otherSide = Colour(1 - sideToMove);
        return MoveEntry::Reversible;
    }
    if (!isFileLetter(text[0]) || !isRankDigit(text[1]) || !isFileLetter(text[2]) ||
        !isRankDigit(text[3]))
        return MoveEntry::Refused;

    const Square from = squareFromText(text);
    const Square to = squareFromText(text + 2);
    bool bReversible = true;

    // Only q, r, b and n promote; any other trailing character (a newline, a space) is not
    // part of the move. The destination rank, not the letter's case, gives the colour.
    PieceCode piece;
    if (isPromotionLetter(text[4])) {
        piece = pieceFromLetter(text[4]);
        if (text[3] == '1' && piece <= Queen) piece = PieceCode(piece + BlackBit);
        if (text[3] == '8' && (piece & BlackBit)) piece = PieceCode(piece - BlackBit);
        bReversible = false;
    } else {
        piece = squares[from];
        if (isPawn(piece) || squares[to] != Empty) bReversible = false;
    }

    // A pawn that moves diagonally onto an empty square takes the pawn beside it.
    if (isPawn(piece) && squares[to] == Empty && fileOf(from) != fileOf(to)) {
        bReversible = false;
        const int victim = piece == WhitePawn ? to - 1 : to + 1;
        if (victim >= 0 && onBoard(victim)) squares[victim] = Empty;
    }

    squares[from] = Empty;
    squares[to] = piece;

    // Castling is the king's move of two files from its starting square; the rook jumps over.
    if (typeOf(piece) == King && (from == E1 || from == E8)) {
        if (to - from == 32) {
            squares[from + 16] = squares[to + 16];
            squares[to + 16] = Empty;
            bReversible = false;
        } else if (to - from == -32) {
            squares[from - 16] = squares[to - 32];
            squares[to - 32] = Empty;
            bReversible = false;
        }
    }

    // A double step opens en passant only when an enemy pawn stands beside the pawn.
    const bool bWhiteMoved = sideToMove == White;
    const PieceCode enemyPawn = bWhiteMoved ? BlackPawn : WhitePawn;
    epSquare = 0;
    if (isPawn(piece) && (to - from == 2 || to - from == -2)) {
        const int left = to - 16, right = to + 16;
        if ((left >= 0 && onBoard(left) && squares[left] == enemyPawn) ||
            (onBoard(right) && squares[right] == enemyPawn))
            epSquare = Square(bWhiteMoved ? to - 1 : to + 1);
    }

    if (from == E1) castleRights &= ~WhiteCastling;
    if (from == E8) castleRights &= ~BlackCastling;
    if (from == H1 || to == H1) castleRights &= ~WhiteKingSide;
    if (from == A1 || to == A1) castleRights &= ~WhiteQueenSide;
    if (from == H8 || to == H8) castleRights &= ~BlackKingSide;
    if (from == A8 || to == A8) castleRights &= ~BlackQueenSide;

    sideToMove = Colour(1 - sideToMove);
    otherSide = Colour(1 - sideToMove);
    return bReversible ? MoveEntry::Reversible : MoveEntry::Irreversible;
}

} // namespace vardle
