#include "search/history.h"

#include <algorithm>
#include <array>
#include <bit>

namespace vardle {

namespace {

// Reward by remaining depth in plies.
constexpr std::array<uint32_t, 62> HistoryIncrement = [] {
    std::array<uint32_t, 62> table{1, 3, 7, 15, 31, 63, 128, 256, 512, 1024, 2048, 4096};
    for (int i = 12; i < 62; ++i) table[i] = 8192;
    return table;
}();

uint32_t& counter(CVBoard& board, int to, Colour colour, int from) {
    return board.historyTable[to * 128 + colour * 8 + from];
}

} // namespace

void recordHistory(CVBoard& board, Move move, int plies) {
    // Depths past the table come only from long chains of extensions; they earn the most.
    int index = plies < 0 ? 0 : plies > 61 ? 61 : plies;
    counter(board, move.to, colourOf(move.piece), move.from) += HistoryIncrement[index];
}

// The largest counter of each colour shrinks to about its square root, the others by the same
// factor.
void ageHistory(CVBoard& board) {
    for (Colour c : {White, Black}) {
        uint32_t largest = 0;
        for (int to = 0; to < 0x78; ++to)
            for (int from = 0; from < 0x78; ++from)
                if (onBoard(to) && onBoard(from))
                    largest = std::max(largest, counter(board, to, c, from));
        if (largest == 0) continue;
        int shift = std::bit_width(largest) / 2;
        for (int to = 0; to < 0x78; ++to)
            for (int from = 0; from < 0x78; ++from)
                if (onBoard(to) && onBoard(from)) counter(board, to, c, from) >>= shift;
    }
}

} // namespace vardle
