// Updates of the board's history table: a cutoff's reward and the ageing between searches.
#pragma once

#include "board/vboard.h"

namespace vardle {

void recordHistory(CVBoard& board, Move move, int plies);
void ageHistory(CVBoard& board);

} // namespace vardle
