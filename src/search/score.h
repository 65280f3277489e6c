// The search's score and depth scales.
#pragma once

#include <cstdint>

namespace vardle {

// Scores are from the side to move's point of view, in hundredths of a pawn. With p the ply:
// 32001 - p the king can be taken (the move that led here was illegal), 31999 - p mate with the
// next move, p - 32000 checkmated here.
constexpr int ScoreWidestLow = -32000;
constexpr int ScoreWidestHigh = 31999;
constexpr int ScoreKingCapture = 32001;
constexpr int ScoreMate = 32000;
constexpr int ScoreMateInOne = 31999;
// Beyond these a score is a mate score; stored mate bounds use them exactly.
constexpr int MateBound = 30000;

// Depth points; a child is searched with the parent's depth minus one ply plus extensions.
constexpr int OnePly = 128;
constexpr int HalfPly = OnePly / 2;

// Node marks kept in the search hash above the bound bits.
constexpr uint8_t MarkMateThreat = 0x08;
constexpr uint8_t MarkMateThreatSeen = 0x10;
constexpr uint8_t MarkThreatExtended = 0x20;
constexpr uint8_t MarkCandidateCutoff = 0x40;

// The deepest ply a node may make moves from: the board holds 61 ply records.
constexpr int MaxSearchPly = 58;

} // namespace vardle
