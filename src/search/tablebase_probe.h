// The host's endgame tablebases: the position in the host's piece-list form, and the host's
// answer turned into a score. When the tree search may ask is CSearchState::probeTablebase.
#pragma once

#include "board/vboard.h"
#include "search/search_host.h"

#include <cstdint>

namespace vardle {

// The piece-list form: ten counts (white pawns, knights, bishops, rooks, queens, then black)
// and per side 24 squares, [0] the king and the pieces of host type t from [4 * t].
constexpr int TablebaseCounts = 10;
constexpr int TablebaseSquares = 24;
constexpr int TablebaseMenPerType = 4;

// Host answers beyond this many moves are not believed: the score would leave the mate range.
constexpr int MaxTablebaseMate = 960;

// Asks the host about the board's position. True when the host knows it; score is then from
// the side to move's point of view, relative to this position: 31999 - 2n when it mates in n
// moves, -32000 + 2n when it is mated in n, and for a draw 0, or 1 towards the side that is
// more than 70 ahead in material.
bool queryTablebase(const CVBoard& board, CSearchHost& host, int16_t& score);

} // namespace vardle
