/*
 * Decides which placements the board code accepts and turns FEN text into a position that meets
 * those rules. parseFEN fills the squares first, because the castling rights and en passant square
 * it reads are then cut down to what the placement allows. The placement itself is judged last, so
 * the output may hold data even when the result is false.
 */
#include "board/position_rules.h"

#include "board/text.h"

#include <cstring>

namespace vardle {

bool isRepresentable(const uint8_t* squares) {
    int kings[2] = {0, 0};
    int men[2] = {0, 0};
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s)) continue;
        PieceCode p = squares[s];
        if (p == Empty) continue;
        if (p > 13 || typeOf(p) >= Border) return false;
        Colour c = colourOf(p);
        ++men[c];
        if (typeOf(p) == King) ++kings[c];
        if (typeOf(p) == Pawn && (rankOf(Square(s)) == 0 || rankOf(Square(s)) == 7)) return false;
    }
    // Sixteen men a side is the most that a 16-bit record mask can number.
    return kings[White] == 1 && kings[Black] == 1 && men[White] <= 16 && men[Black] <= 16;
}

CastleRights possibleCastleRights(const uint8_t* squares) {
    constexpr PieceCode WK = King, WR = Rook, BK = King | BlackBit, BR = Rook | BlackBit;
    CastleRights rights = 0;
    if (squares[E1] == WK && squares[H1] == WR) rights |= WhiteKingSide;
    if (squares[E1] == WK && squares[A1] == WR) rights |= WhiteQueenSide;
    if (squares[E8] == BK && squares[H8] == BR) rights |= BlackKingSide;
    if (squares[E8] == BK && squares[A8] == BR) rights |= BlackQueenSide;
    return rights;
}

bool enPassantPossible(const uint8_t* squares, Colour sideToMove, Square e) {
    if (!onBoard(e) || squares[e] != Empty) return false;
    int forward = sideToMove == White ? 1 : -1;
    if (rankOf(e) != (sideToMove == White ? 5 : 2)) return false;
    // With White to move and e on d6, the victim is on d5 and the capturer must stand on c5 or e5.
    Square victim = Square(e - forward);
    if (squares[victim] != pieceOf(sideToMove ^ 1, Pawn)) return false;
    for (int beside : {-16, +16}) {
        int s = victim + beside;
        if (onBoard(s) && squares[s] == pieceOf(sideToMove, Pawn)) return true;
    }
    return false;
}

bool parseFEN(const char* text, ParsedFEN& out) {
    if (!text) return false;
    for (int s = 0; s < 128; ++s) out.squares[s] = onBoard(s) ? Empty : Border;
    const char* p = text;

    for (int rank = 7; rank >= 0 && *p; --rank) {
        int file = 0;
        while (file < 8 && *p) {
            char c = *p++;
            if (c >= '1' && c <= '8') {
                // A digit may carry file past 8; the loop then ends, so nothing is written beyond
                // the h-file.
                file += c - '0';
            } else if (c == '/') {
                break; // the rank ends early
            } else {
                out.squares[makeSquare(file, rank)] = pieceFromLetter(c);
                ++file;
            }
        }
        if (file >= 8 && *p) ++p; // the character that ends the rank
    }

    while (*p == ' ') ++p;
    if (*p == 'w' || *p == 'W') out.side = White;
    if (*p == 'b' || *p == 'B') out.side = Black;
    // Skips the side letter and the character after it, testing for the terminating zero before
    // each step.
    if (*p) ++p;
    if (*p) ++p;

    CastleRights requested = 0;
    for (; *p && *p != ' '; ++p) {
        if (*p == 'K') requested |= WhiteKingSide;
        if (*p == 'Q') requested |= WhiteQueenSide;
        if (*p == 'k') requested |= BlackKingSide;
        if (*p == 'q') requested |= BlackQueenSide;
    }
    out.castleRights = requested & possibleCastleRights(out.squares);

    out.epSquare = 0;
    if (*p) ++p;
    if (*p && *p != '-' && p[1]) {
        Square e = squareFromText(p);
        // Dropped when no pawn stands ready to take, as makeMove does, so that a position read and
        // the same one played get equal keys.
        if (enPassantPossible(out.squares, out.side, e)) out.epSquare = e;
    }
    return isRepresentable(out.squares);
}

} // namespace vardle
