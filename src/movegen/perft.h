// Counting the leaves of the legal move tree through the real generator, make and unmake.
#pragma once

#include "board/vboard.h"

#include <cstdint>
#include <string>

namespace vardle {

// A move is kept when, after it is made, the mover's king cannot be taken.
uint64_t perft(CVBoard& board, int depth);

// The same count, with the board's consistency checked after every make and unmake; stops at
// the first fault and describes it in failure.
uint64_t perftChecked(CVBoard& board, int depth, std::string& failure);

} // namespace vardle
