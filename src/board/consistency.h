// A debug check that recomputes every incremental structure of CVBoard from the squares and
// compares it with what make and unmake maintained.
#pragma once

#include "board/vboard.h"

#include <string>

namespace vardle {

// Empty when the board is consistent, otherwise the first difference found.
std::string checkConsistency(const CVBoard& board);

} // namespace vardle
