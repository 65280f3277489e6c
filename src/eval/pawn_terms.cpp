// Weak and passed pawns valued against the pieces, on every evaluation: how a weak pawn is
// attacked and defended, and what stands in a passed pawn's way.
#include "eval/evaluator.h"
#include "eval/material_scale.h"
#include "eval/side_geometry.h"

#include <algorithm>
#include <array>
#include <bit>

namespace vardle {

namespace {

// By attackers minus defenders: 0 or fewer, 1, 2, 3, 4, 5 or more.
constexpr std::array<int16_t, 6> WeakPawnPenalty = {5, 10, 18, 25, 31, 34};

int weakPawnPenalty(int attackersMinusDefenders) {
    return WeakPawnPenalty[std::clamp(attackersMinusDefenders, 0, int(WeakPawnPenalty.size()) - 1)];
}

// By the kind of enemy piece standing right in front of a passed pawn.
// clang-format off
//                                                K  B  N  R  P  Q
constexpr std::array<int16_t, 6> PassedBlocker = {0, 7, 8, 5, 0, 3};
// clang-format on

// The weak pawns of Us, in white's terms: by how they are attacked and defended, and more when
// the square in front is a hole guarded by an enemy pawn on a file the enemy's rooks and
// queens can use.
template <Colour Us>
int weakPawns(const CVBoard& board, Bitboard weak, Bitboard holes, const uint8_t* fileFlags) {
    constexpr Colour Them = Us ^ 1;
    const uint16_t* ours = board.attacks[Us];
    const uint16_t* theirs = board.attacks[Them];
    const uint16_t heavy =
        board.pieceMask[pieceOf(Them, Rook)] | board.pieceMask[pieceOf(Them, Queen)];
    auto enemyPawnOn = [&](int t) { return onBoard(t) && board.squares[t] == pieceOf(Them, Pawn); };

    int sum = 0;
    for (; weak; weak &= weak - 1) {
        const Square s = squareOfBit(std::countr_zero(weak));
        int penalty = weakPawnPenalty(bitCount(theirs[s]) - bitCount(ours[s]));
        const int front = s + Forward<Us>;
        if ((fileFlags[fileOf(s)] & noPawnOnFile(Them)) && onBoard(front) &&
            (holes & SquareBit[front]) &&
            (enemyPawnOn(s + step<Us>(-1, 2)) || enemyPawnOn(s + step<Us>(1, 2)))) {
            penalty += 7;
            if (heavy) {
                penalty += 2 * bitCount(heavy);
                if (theirs[s] & heavy)
                    penalty += board.squares[front] == pieceOf(Them, Rook) ? 15 : 7;
            }
        }
        sum -= penalty;
    }
    return forWhite<Us>(sum);
}

// The passed pawns of Us, in white's terms: the king-distance base of the king-pawn record,
// and per pawn its rank (or a penalty when it is en prise), less for a blocker, more for a
// winning promotion or a path it controls; the whole scaled up the less material the defender
// has left.
template <Colour Us>
int passedPawns(const CVBoard& board, Bitboard passed, int base, int defenderMaterialIndex) {
    if (!passed) return base;
    constexpr Colour Them = Us ^ 1;
    const uint16_t* ours = board.attacks[Us];
    const uint16_t* theirs = board.attacks[Them];

    int sum = 0;
    for (; passed; passed &= passed - 1) {
        const Square s = squareOfBit(std::countr_zero(passed));
        const int rank = relativeRank<Us>(s);
        // A pawn the enemy does not attack cannot be lost to an exchange.
        const bool enPrise = theirs[s] && board.squareExchangeValue(s) != 0;
        int value = enPrise ? -25 : 3 * rank;
        const int front = s + Forward<Us>;
        const PieceCode ahead = onBoard(front) ? board.squares[front] : Border;
        if (holdsColour(ahead, Them)) {
            value -= PassedBlocker[typeOf(ahead)];
        } else if (rank == 6 && ahead == Empty) {
            const Move push{s, pieceOf(Us, Queen), Square(front), FlagPromotion | Empty};
            const int gain = board.exchangeValue(push);
            if (gain > 0) value += gain / 4;
        } else {
            // Each square ahead that the pawn's side controls at least as well, up to the first
            // piece: one of its own still counts, an enemy's does not.
            for (int t = front; onBoard(t); t += Forward<Us>) {
                if (holdsColour(board.squares[t], Them)) break;
                if (holdsColour(board.squares[t], Us)) {
                    value += 3;
                    break;
                }
                if (bitCount(ours[t]) < bitCount(theirs[t])) break;
                value += 3;
            }
        }
        sum += value;
    }
    return (base + forWhite<Us>(sum)) * materialScale(defenderMaterialIndex) / 10;
}

} // namespace

int16_t CEvaluator::evalWeakPawns() {
    return int16_t(weakPawns<White>(*board, pawns.weakWhite, pawns.whiteHoles, kingPawn.fileFlags) +
                   weakPawns<Black>(*board, pawns.weakBlack, pawns.blackHoles, kingPawn.fileFlags));
}

int16_t CEvaluator::evalPassedPawns() {
    return int16_t(passedPawns<White>(*board, pawns.passedWhite, kingPawn.passedBaseWhite,
                                      mat.blackMaterialIndex) +
                   passedPawns<Black>(*board, pawns.passedBlack, kingPawn.passedBaseBlack,
                                      mat.whiteMaterialIndex));
}

} // namespace vardle
