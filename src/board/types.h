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
// Bits 1, 2, 4, 8: white king side, white queen side, black king side, black queen side (named
// below).
using CastleRights = uint8_t;
// 64 bits; bit 32 (bit 0 of the high word) is the side to move.
using HashKey = uint64_t;
// Bit file * 8 + rank: a1 is bit 0, a8 bit 7, h8 bit 63.
using Bitboard = uint64_t;

constexpr Colour White = 0;
constexpr Colour Black = 1;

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

// The squares by name, rank by rank from white's side.
// clang-format off
enum SquareName : Square {
    A1 = 0x00, B1 = 0x10, C1 = 0x20, D1 = 0x30, E1 = 0x40, F1 = 0x50, G1 = 0x60, H1 = 0x70,
    A2 = 0x01, B2 = 0x11, C2 = 0x21, D2 = 0x31, E2 = 0x41, F2 = 0x51, G2 = 0x61, H2 = 0x71,
    A3 = 0x02, B3 = 0x12, C3 = 0x22, D3 = 0x32, E3 = 0x42, F3 = 0x52, G3 = 0x62, H3 = 0x72,
    A4 = 0x03, B4 = 0x13, C4 = 0x23, D4 = 0x33, E4 = 0x43, F4 = 0x53, G4 = 0x63, H4 = 0x73,
    A5 = 0x04, B5 = 0x14, C5 = 0x24, D5 = 0x34, E5 = 0x44, F5 = 0x54, G5 = 0x64, H5 = 0x74,
    A6 = 0x05, B6 = 0x15, C6 = 0x25, D6 = 0x35, E6 = 0x45, F6 = 0x55, G6 = 0x65, H6 = 0x75,
    A7 = 0x06, B7 = 0x16, C7 = 0x26, D7 = 0x36, E7 = 0x46, F7 = 0x56, G7 = 0x66, H7 = 0x76,
    A8 = 0x07, B8 = 0x17, C8 = 0x27, D8 = 0x37, E8 = 0x47, F8 = 0x57, G8 = 0x67, H8 = 0x77,
};
// clang-format on

// CastleRights bits.
constexpr CastleRights WhiteKingSide = 1;
constexpr CastleRights WhiteQueenSide = 2;
constexpr CastleRights BlackKingSide = 4;
constexpr CastleRights BlackQueenSide = 8;
constexpr CastleRights WhiteCastling = WhiteKingSide | WhiteQueenSide;
constexpr CastleRights BlackCastling = BlackKingSide | BlackQueenSide;
constexpr CastleRights AllCastling = WhiteCastling | BlackCastling;
// The castling rights of one colour.
constexpr CastleRights shortCastleRight(Colour c) {
    return c == White ? WhiteKingSide : BlackKingSide;
}
constexpr CastleRights longCastleRight(Colour c) {
    return c == White ? WhiteQueenSide : BlackQueenSide;
}
constexpr CastleRights castleRightsOf(Colour c) {
    return c == White ? WhiteCastling : BlackCastling;
}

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
constexpr Move WhiteCastleShort{E1, King, G1, FlagCastling | Empty};
constexpr Move WhiteCastleLong{E1, King, C1, FlagCastling | Empty};
constexpr Move BlackCastleShort{E8, King | BlackBit, G8, FlagCastling | Empty};
constexpr Move BlackCastleLong{E8, King | BlackBit, C8, FlagCastling | Empty};

constexpr uint32_t keyLow(HashKey k) {
    return uint32_t(k);
}
constexpr uint32_t keyHigh(HashKey k) {
    return uint32_t(k >> 32);
}
constexpr HashKey SideToMoveBit = HashKey(1) << 32;

} // namespace vardle
