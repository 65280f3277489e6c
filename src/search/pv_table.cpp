/*
 * Keeps the best line of each ply while the search unwinds: a node first empties its own row, and
 * after a child returns, update puts the move in front of the child's row. Row 0 thus ends up with
 * the whole line.
 */
#include "search/pv_table.h"

#include <algorithm>

namespace vardle {

CPVTable::CPVTable() {
    for (auto& r : moves) std::fill(std::begin(r), std::end(r), BlankMove);
    std::fill(std::begin(savedLine), std::end(savedLine), BlankMove);
    clear();
}

void CPVTable::clear() {
    for (auto& r : moves) std::fill(std::begin(r), std::end(r), NoMove);
}

void CPVTable::update(int p, Move move) {
    // Row p + 1 is read below, so p may be at most 60.
    if (move.isEmpty() || p < 0 || p >= PVSize - 1) return;
    moves[p][p] = move;
    int j = p + 1;
    // Never copied past column 60, so the terminator lands at column 61 at the latest.
    for (; j <= 60 && !moves[p + 1][j].isEmpty(); ++j) moves[p][j] = moves[p + 1][j];
    moves[p][j] = NoMove;
}

void CPVTable::saveLine() {
    std::copy(std::begin(moves[0]), std::end(moves[0]), savedLine);
}

void CPVTable::restoreLine() {
    std::copy(std::begin(savedLine), std::end(savedLine), moves[0]);
    // Without this, an update at ply 0 could append the replaced line's tail.
    std::fill(std::begin(moves[1]), std::end(moves[1]), NoMove);
}

} // namespace vardle
