// The key Polyglot opening books file a position under.
#pragma once

#include "chess_position.h"

#include <cstdint>

namespace vardle::host {

// The men, the castling rights, the side to move and, only when a pawn of the side to move
// stands beside the pawn that has just made a double step, the en passant file. Whether that
// capture would leave the king in check does not matter.
uint64_t polyglotKey(const ChessPosition& position);

} // namespace vardle::host
