#include "game/host_board.h"

#include "board/position_rules.h"

#include <cstring>

namespace vardle {

CHostBoard::CHostBoard() {
    readFEN(StartFEN);
}

void CHostBoard::readFEN(const char* text) {
    // The search board's reader walks the fields the same way; the side letter is only
    // changed by 'w' or 'b', so an unreadable one keeps the side as it was. Its verdict on
    // whether the search board can take the position is the engine's business, not ours.
    ParsedFEN parsed;
    parsed.side = sideToMove;
    if (text) {
        parseFEN(text, parsed);
    } else {
        for (int s = 0; s < 128; ++s) parsed.squares[s] = onBoard(s) ? Empty : Border;
    }
    std::memcpy(squares, parsed.squares, sizeof squares);
    sideToMove = parsed.side;
    otherSide = Colour(1 - sideToMove);
    castleRights = parsed.castleRights;
    epSquare = parsed.epSquare;
}

} // namespace vardle
