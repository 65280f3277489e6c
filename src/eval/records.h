// The records the evaluation caches: material by piece counts, pawn structure by the pawns,
// king and pawns by the pawns and the two kings.
#pragma once

#include "board/types.h"

#include <cstdint>

namespace vardle {

// MaterialRecord::flags
constexpr uint8_t DrawByMaterial = 1;
constexpr uint8_t FewPieces = 2;

// The special endings the material record recognises; the rules for each are applied by the
// evaluation after the ordinary terms. "Bishops only" allows any number of bishops and no knight.
enum EndgameType : uint8_t {
    OrdinaryEnding = 0,
    WhiteBishopVsBareKing = 1,       // white one bishop (pawns or not); black nothing
    WhiteBishopVsPawns = 2,          // white one bishop; black pawns, no minor
    BlackBishopVsBareKing = 3,       // mirror of 1
    BlackBishopVsPawns = 4,          // mirror of 2
    WhitePawnsOnly = 5,              // kings and pawns; only white has pawns
    BlackPawnsOnly = 6,              // kings and pawns; only black has pawns
    BothSidesPawnsOnly = 7,          // kings and pawns on both sides
    WhiteBishopsVsPawns = 8,         // white bishops, no pawn; black pawns, no minor
    BlackBishopsVsPawns = 9,         // mirror of 8
    BishopVsKnight = 10,             // white bishop, black knight, nothing else
    KnightVsBishop = 11,             // white knight, black bishop, nothing else
    BishopsOnlyNoPawns = 12,         // no knight, no pawn, at least one bishop
    WhiteTwoMinorsVsMinorPawns = 13, // white two minors, no pawn; black one minor and pawns
    BlackTwoMinorsVsMinorPawns = 14, // mirror of 13
    WhiteBishopPawnsVsBishop = 15,   // white bishop and 1-2 pawns; black one bishop, no pawn
    BlackBishopPawnsVsBishop = 16,   // mirror of 15
    WhiteBishopsNoPawns = 17,        // white bishops only, no pawn; black pawns or minors
    BlackBishopsNoPawns = 18,        // black bishops only, no pawn; white pawns or minors
    BlackKnightPawnVsKing = 19,      // white nothing; black one knight and exactly one pawn
    WhiteKnightPawnVsKing = 20,      // black nothing; white one knight and exactly one pawn
};

// Only kings and pawns are left.
constexpr bool isPawnEnding(EndgameType type) {
    return type == WhitePawnsOnly || type == BlackPawnsOnly || type == BothSidesPawnsOnly;
}

struct MaterialRecord {
    int16_t score; // white minus black, imbalance corrections included
    uint8_t flags;
    EndgameType endgameType;
    uint8_t phase; // 1 (bare endgame) .. 16 (full board)
    uint8_t whiteMaterialIndex;
    uint8_t blackMaterialIndex;

    bool operator==(const MaterialRecord&) const = default;

    int materialIndex(Colour c) const {
        return c == White ? whiteMaterialIndex : blackMaterialIndex;
    }
};

struct PawnRecord {
    Bitboard passedWhite;
    Bitboard passedBlack;
    Bitboard weakWhite;
    Bitboard weakBlack;
    Bitboard whiteHoles; // ranks 2-4 no white pawn guards any more
    Bitboard blackHoles; // ranks 7-5 no black pawn guards any more
    uint8_t whiteOnLight;
    uint8_t whiteOnDark;
    uint8_t blackOnLight;
    uint8_t blackOnDark;
    int16_t score;

    bool operator==(const PawnRecord&) const = default;

    Bitboard passed(Colour c) const { return c == White ? passedWhite : passedBlack; }
    // The holes of a colour's pawn structure, the outposts of the other colour's pieces.
    Bitboard holes(Colour c) const { return c == White ? whiteHoles : blackHoles; }
    // The pawns of colour c on light or on dark squares.
    int pawnsOn(Colour c, bool light) const {
        return c == White ? (light ? whiteOnLight : whiteOnDark)
                          : (light ? blackOnLight : blackOnDark);
    }
};

// pawnEndingScore holds this value for a drawn pawn ending.
constexpr int16_t DrawnPawnEnding = 22222;

// The bit of KingPawnRecord::fileFlags set when the file holds no pawn of colour c.
constexpr uint8_t noPawnOnFile(Colour c) {
    return c == White ? 1 : 2;
}

struct KingPawnRecord {
    int16_t scoreMiddlegame;
    int16_t scoreEndgame;
    int16_t shelterWhite;
    int16_t shelterBlack;
    uint8_t fileFlags[8]; // by file: noPawnOnFile(White) | noPawnOnFile(Black)
    int16_t passedBaseWhite;
    int16_t passedBaseBlack;
    int16_t pawnEndingScore;

    bool operator==(const KingPawnRecord&) const = default;
};

} // namespace vardle
