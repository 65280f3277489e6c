// Arithmetic of the king-and-pawn evaluation that stands on its own.
#pragma once

#include <cstdint>

namespace vardle {

// The pawn ending's running score (king placement, unstoppable and passed pawns) scaled by 8/5.
// Worked out wide and held to the 16-bit range: several unstoppable passers must never wrap a
// won ending into a lost one.
int16_t scalePawnEnding(int sum);

// By the number of attacks on a king's zone; 14 and more count as 14.
int kingDanger(uint32_t attacks);
// By the number of free squares around a king; 3 and more cost nothing.
int kingFreedom(int freeSquares);

} // namespace vardle
