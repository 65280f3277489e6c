// The encodings every part of the engine shares: squares, pieces, sides, moves, keys, bit sets.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace vardle {

// file << 4 | rank; on the board exactly when (s & 0x88) == 0.
using Square = uint8_t;
// Bit 3 is the black bit, the low three bits the type; odd codes are the sliders.
using PieceCode = uint8_t;
// 0 white, 1 black.
using Colour = uint8_t;
// Bits 1, 2, 4, 8: white king side, white queen side, black king side, black queen side.
using CastleRights = uint8_t;
// 64 bits; bit 32 (bit 0 of the high word) is the side to move.
using HashKey = uint64_t;
// Bit file * 8 + rank: a1 is bit 0, a8 bit 7, h8 bit 63.
using Bitboard = uint64_t;

constexpr Colour White = 0;
constexpr Colour Black = 1;

// The castling rights of one colour.
constexpr CastleRights shortCastleRight(Colour c) {
    return c == White ? 1 : 4;
}
constexpr CastleRights longCastleRight(Colour c) {
    return c == White ? 2 : 8;
}
constexpr CastleRights castleRightsOf(Colour c) {
    return shortCastleRight(c) | longCastleRight(c);
}

constexpr PieceCode King = 0;
constexpr PieceCode Bishop = 1;
constexpr PieceCode Knight = 2;
constexpr PieceCode Rook = 3;
constexpr PieceCode Pawn = 4;
constexpr PieceCode Queen = 5;
constexpr PieceCode Border = 6;
constexpr PieceCode Empty = 7;
constexpr PieceCode BlackBit = 8;
constexpr PieceCode InvalidPiece = 14;

constexpr bool onBoard(int s) {
    return (s & 0x88) == 0;
}
constexpr int fileOf(Square s) {
    return s >> 4;
}
constexpr int rankOf(Square s) {
    return s & 15;
}
constexpr Square makeSquare(int file, int rank) {
    return Square(file << 4 | rank);
}
// The square of a Bitboard's bit.
constexpr Square squareOfBit(int bit) {
    return makeSquare(bit >> 3, bit & 7);
}
constexpr int FileA = 0, FileB = 1, FileC = 2, FileD = 3, FileE = 4, FileF = 5, FileG = 6,
              FileH = 7;
// a1 is dark.
constexpr bool isDarkSquare(Square s) {
    return ((fileOf(s) + rankOf(s)) & 1) == 0;
}
// King steps between two squares.
constexpr int kingDistance(Square a, Square b) {
    const int files = fileOf(a) - fileOf(b), ranks = rankOf(a) - rankOf(b);
    const int df = files < 0 ? -files : files, dr = ranks < 0 ? -ranks : ranks;
    return df > dr ? df : dr;
}
constexpr Colour colourOf(PieceCode p) {
    return Colour(p >> 3);
}
constexpr PieceCode typeOf(PieceCode p) {
    return p & 7;
}
constexpr bool isSlider(PieceCode p) {
    return (p & 1) != 0;
}
constexpr PieceCode pieceOf(Colour c, PieceCode type) {
    return PieceCode(c << 3 | type);
}
// A square that holds a piece of colour c (not empty, not border).
constexpr bool holdsColour(PieceCode p, Colour c) {
    return (p & 7) < 6 && (p >> 3) == c;
}

constexpr std::array<int16_t, 16> PieceValue = {20000, 340, 340, 595, 100, 1051, 0, 0,
                                                20000, 340, 340, 595, 100, 1051, 0, 0};

constexpr const char* PieceLetters = "KBNRPQ# kbnrpq%";

// Move flags: bits 7..4, the low nibble holds the code on the target square before the move.
constexpr uint8_t FlagCapture = 0x80;
constexpr uint8_t FlagEnPassant = 0x40;
constexpr uint8_t FlagCastling = 0x20;
constexpr uint8_t FlagPromotion = 0x10;

// Four bytes compared and copied as one 32-bit word (byte 0 lowest).
struct Move {
    Square from;
    PieceCode piece; // for a promotion, the piece promoted to
    Square to;
    uint8_t flags;

    constexpr uint32_t word() const {
        return uint32_t(from) | uint32_t(piece) << 8 | uint32_t(to) << 16 | uint32_t(flags) << 24;
    }
    constexpr bool operator==(const Move& other) const { return word() == other.word(); }
    constexpr bool isEmpty() const { return !onBoard(from); }
    constexpr PieceCode captured() const { return flags & 15; }
    constexpr bool isCapture() const { return flags & FlagCapture; }
    constexpr bool isEnPassant() const { return flags & FlagEnPassant; }
    constexpr bool isCastling() const { return flags & FlagCastling; }
    constexpr bool isPromotion() const { return flags & FlagPromotion; }
};
static_assert(sizeof(Move) == 4);

constexpr Move NullMove{0x00, 0x00, 0x00, 0x00};
constexpr Move NoMove{0x88, 0x06, 0x88, 0x06};
constexpr Move BlankMove{0x78, 0x0E, 0x78, 0x0E};
constexpr Move WhiteCastleShort{0x40, 0x00, 0x60, 0x27};
constexpr Move WhiteCastleLong{0x40, 0x00, 0x20, 0x27};
constexpr Move BlackCastleShort{0x47, 0x08, 0x67, 0x27};
constexpr Move BlackCastleLong{0x47, 0x08, 0x27, 0x27};

constexpr uint32_t keyLow(HashKey k) {
    return uint32_t(k);
}
constexpr uint32_t keyHigh(HashKey k) {
    return uint32_t(k >> 32);
}
constexpr HashKey SideToMoveBit = HashKey(1) << 32;

} // namespace vardle
