// The positions of the bench: openings, middlegames with tactics, and endgames of every kind.
// Every program that reports the bench signature searches exactly these.
#pragma once

#include <array>

namespace vardle::host {

extern const std::array<const char*, 36> BenchPositions;

} // namespace vardle::host
