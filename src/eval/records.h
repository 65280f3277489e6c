// The records the evaluation caches: material by piece counts, pawn structure by the pawns,
// king and pawns by the pawns and the two kings.
#pragma once

#include "board/types.h"

#include <cstdint>

namespace vardle {

// MaterialRecord::flags
constexpr uint8_t DrawByMaterial = 1;
constexpr uint8_t FewPieces = 2;

struct MaterialRecord {
    int16_t score; // white minus black, imbalance corrections included
    uint8_t flags;
    uint8_t endgameType; // 0..20
    uint8_t phase;       // 1 (bare endgame) .. 16 (full board)
    uint8_t whiteMaterialIndex;
    uint8_t blackMaterialIndex;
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
};

// pawnEndingScore holds this value for a drawn pawn ending.
constexpr int16_t DrawnPawnEnding = 22222;

struct KingPawnRecord {
    int16_t scoreMiddlegame;
    int16_t scoreEndgame;
    int16_t shelterWhite;
    int16_t shelterBlack;
    uint8_t fileFlags[8]; // bit 0: no white pawn on the file, bit 1: no black pawn
    int16_t passedBaseWhite;
    int16_t passedBaseBlack;
    int16_t pawnEndingScore;
};

} // namespace vardle
