// A debug check that recomputes every incremental structure of CVBoard from the squares and
// compares it with what make and unmake maintained.
#pragma once

#include "board/vboard.h"

#include <string>

namespace vardle {

// Empty when the board is consistent, otherwise the first difference found.
std::string checkConsistency(const CVBoard& board);

// The checked build (cmake -DVARDLE_CHECKED=ON) runs checkConsistency after every make and
// unmake, null moves included, and compares the evaluation's cached records with fresh ones on
// a sample of calls. A fault ends the program at once, where it happened.
#ifdef VARDLE_CHECKED
inline constexpr bool CheckedBuild = true;
#else
inline constexpr bool CheckedBuild = false;
#endif

// Writes "checked build: <where>: <why>" to the standard error stream and aborts.
[[noreturn]] void failCheck(const char* where, const std::string& why);

} // namespace vardle
