// The engine made ready for one "go": the game as the GUI gave it and the time control the go
// asks for. vardle-uci and the web worker's session set the engine up the same way.
#pragma once

#include "time_plan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vardle::uci {

// The game from its start (an empty FEN for the start position) with the moves since; our
// moves in it so far (`movesUsed`) and the milliseconds they took; then the control of `plan`.
void prepareEngine(const std::string& startFEN, const std::vector<std::string>& moves,
                   int movesUsed, int64_t clockMs, const TimePlan& plan);

} // namespace vardle::uci
