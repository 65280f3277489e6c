// Counting the leaves of the legal move tree through the real generator, make and unmake.
#pragma once

#include "board/vboard.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vardle {

// A move is kept when, after it, the mover's king cannot be taken. Above the last ply every
// move is made; on the last ply the board's pin and king-square tests decide where they can.
uint64_t perft(CVBoard& board, int depth);

// The same count, with the board's consistency checked after every make and unmake; stops at
// the first fault and describes it in failure.
uint64_t perftChecked(CVBoard& board, int depth, std::string& failure);

// One line of a perft suite, in the form most engines share: a FEN (four or six fields), then
// the leaf counts by depth, each as ";D<depth> <count>".
struct PerftRecord {
    std::string fen;
    std::vector<std::pair<int, uint64_t>> counts; // depth and leaves, in the order written
};

// False when the line has no count, or a count that is not of that form.
bool parsePerftRecord(const std::string& line, PerftRecord& out);

} // namespace vardle
