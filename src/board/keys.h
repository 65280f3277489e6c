// Position keys computed from the squares alone.
#pragma once

#include "board/types.h"

namespace vardle {

struct PositionKeys {
    HashKey fullKey;
    HashKey pawnKey;
    HashKey pawnKingKey;
    uint32_t materialKey;
};

// squares: a 0x88 board in PieceCode form. The side to move is forced into bit 0 of the high
// word of the three keys.
PositionKeys computePositionKeys(const uint8_t* squares, Colour side, CastleRights rights,
                                 Square epSquare);

} // namespace vardle
