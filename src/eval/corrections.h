// The corrections the evaluation applies to the summed score, as plain functions of numbers.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vardle {

// A side that cannot win gets at most -drawFloor (white) or +drawFloor (black); when neither
// side can win the score is 0.
int16_t applyCannotWin(int16_t score, bool whiteCannotWin, bool blackCannotWin, int16_t drawFloor);

// Opposite-coloured bishops pull the score toward a draw when the balance (white minus black
// in piece values) is at most 400; menWhite and menBlack count the men other than pawns, kings
// included. The product is truncated toward zero.
int16_t scaleForOppositeBishops(int16_t score, int balance, int menWhite, int menBlack);

// Past 80 half-moves without a capture or pawn move the score fades toward 0, and is 0 from
// 100 on. Beyond 100 half-moves (quiescence can get there after quiet evasions) the factor
// stays 0 rather than turning the score's sign.
inline int16_t scaleForFiftyMoves(int16_t score, int halfMoves) {
    if (halfMoves <= 80) return score;
    return int16_t(std::max(0, 100 - halfMoves) * int(score) / 20);
}

} // namespace vardle
