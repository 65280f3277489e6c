// Attack tests that read the squares alone. The mate finder lifts pieces and sets them down
// again while it looks for mates; the attack tables do not follow such edits, the squares do.
#pragma once

#include "board/global_tables.h"
#include "board/types.h"

#include <array>
#include <cstdint>

namespace vardle {

// Which attackers a scan counts.
enum class ScanReach {
    Everything,     // knights, sliders, pawns and the king
    WithoutKing,    // knights, sliders and pawns
    KnightsSliders, // the pieces that can step onto an empty square other than by a pawn move
};

template <size_t N>
bool jumpReaches(const uint8_t* squares, int s, const std::array<int, N>& steps, PieceCode p) {
    for (int d : steps)
        if (onBoard(s + d) && squares[s + d] == p) return true;
    return false;
}

// Whether the first piece along one of the rays from s is a or b.
template <size_t N>
bool rayReaches(const uint8_t* squares, int s, const std::array<int, N>& steps, PieceCode a,
                PieceCode b) {
    for (int d : steps) {
        int t = s + d;
        while (onBoard(t) && squares[t] == Empty) t += d;
        if (onBoard(t) && (squares[t] == a || squares[t] == b)) return true;
    }
    return false;
}

// Whether colour By attacks s on the current squares. A white pawn attacks s from s - 17 and
// s + 15, a black one from s - 15 and s + 17.
template <Colour By>
bool attackedByScan(const uint8_t* squares, int s, ScanReach reach = ScanReach::Everything) {
    constexpr PieceCode queen = pieceOf(By, Queen);
    if (jumpReaches(squares, s, KnightSteps, pieceOf(By, Knight))) return true;
    if (rayReaches(squares, s, DiagonalSteps, pieceOf(By, Bishop), queen)) return true;
    if (rayReaches(squares, s, OrthogonalSteps, pieceOf(By, Rook), queen)) return true;
    if (reach == ScanReach::KnightsSliders) return false;
    constexpr std::array<int, 2> PawnOrigins =
        By == White ? std::array<int, 2>{-17, +15} : std::array<int, 2>{-15, +17};
    if (jumpReaches(squares, s, PawnOrigins, pieceOf(By, Pawn))) return true;
    return reach == ScanReach::Everything && jumpReaches(squares, s, KingSteps, pieceOf(By, King));
}

} // namespace vardle
