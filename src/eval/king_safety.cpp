// The king's safety in the middlegame (cover in front of it, attacks around it, its pawn
// shelter once castling is gone) and its freedom to move in late endgames, on every evaluation.
#include "eval/evaluator.h"
#include "eval/king_pawn.h"
#include "eval/side_geometry.h"

#include <algorithm>
#include <array>

namespace vardle {

namespace {

// By the number of attacks on the king's zone, 0 to 13, then 14 and more.
constexpr std::array<int16_t, 15> KingDanger = {0,   12,  30,  55,  80,  120, 170, 230,
                                                300, 380, 460, 540, 620, 700, 750};
// By the number of free squares around the king: 0, 1, 2, then 3 and more.
constexpr std::array<int16_t, 4> KingFreedom = {80, 40, 20, 0};

// The squares around each square of the board, for walks without bounds checks.
struct KingZone {
    uint8_t count = 0;
    std::array<Square, 8> squares{};
};
constexpr std::array<KingZone, 128> KingZones = [] {
    std::array<KingZone, 128> zones{};
    for (int s = 0; s < 128; ++s)
        if (onBoard(s))
            for (int d : KingSteps)
                if (onBoard(s + d)) zones[s].squares[zones[s].count++] = Square(s + d);
    return zones;
}();

// Squares in front of the king of Us that neither a pawn nor a bishop of its own covers.
template <Colour Us> int uncoveredFrontSquares(const CVBoard& board) {
    constexpr PieceCode OwnPawn = pieceOf(Us, Pawn), OwnBishop = pieceOf(Us, Bishop);
    const uint16_t bishops = board.pieceMask[OwnBishop];
    int n = 0;
    for (int df : {-1, 0, 1}) {
        const int q = board.kingSquare[Us] + step<Us>(df, 1);
        if (onBoard(q) && board.squares[q] != OwnPawn && board.squares[q] != OwnBishop &&
            !(board.attacks[Us][q] & bishops))
            ++n;
    }
    return n;
}

// The enemy's grip on the squares around the king of Us: on each square where the enemy has
// at least one attacker and at least as many as Us has defenders, the surplus plus one.
template <Colour Us> uint32_t kingZoneAttacks(const CVBoard& board) {
    const uint16_t* ours = board.attacks[Us];
    const uint16_t* theirs = board.attacks[Us ^ 1];
    const KingZone& zone = KingZones[board.kingSquare[Us]];
    uint32_t n = 0;
    for (int i = 0; i < zone.count; ++i) {
        const Square q = zone.squares[i];
        if (!theirs[q]) continue;
        const int attackers = bitCount(theirs[q]), defenders = bitCount(ours[q]);
        if (attackers >= defenders) n += uint32_t(attackers - defenders + 1);
    }
    return n;
}

// A king that can no longer castle counts its shelter the more, the more it is attacked.
int shelterWeight(int shelter, uint32_t attacks) {
    if (attacks == 0) return shelter / 3;
    if (attacks <= 3) return shelter / 2;
    return shelter;
}

// Squares around the king of Us it could step to: empty and not attacked.
template <Colour Us> int freeKingSquares(const CVBoard& board) {
    const uint16_t* theirs = board.attacks[Us ^ 1];
    const KingZone& zone = KingZones[board.kingSquare[Us]];
    int n = 0;
    for (int i = 0; i < zone.count; ++i) {
        const Square q = zone.squares[i];
        if (board.squares[q] == Empty && !theirs[q]) ++n;
    }
    return n;
}

} // namespace

int kingDanger(uint32_t attacks) {
    return KingDanger[std::min<uint32_t>(attacks, KingDanger.size() - 1)];
}

int kingFreedom(int freeSquares) {
    return KingFreedom[std::clamp<int>(freeSquares, 0, KingFreedom.size() - 1)];
}

int16_t CEvaluator::evalKingSafety() {
    const CVBoard& b = *board;
    int s = -3 * uncoveredFrontSquares<White>(b) + 3 * uncoveredFrontSquares<Black>(b);
    // The rooks and queens bearing on each king's files were counted by their own terms.
    const uint32_t attacksOnWhite = kingZoneAttacks<White>(b) + nKingAttackBlack;
    const uint32_t attacksOnBlack = kingZoneAttacks<Black>(b) + nKingAttackWhite;
    const CastleRights rights = b.pState->castleRights;
    if (!(rights & castleRightsOf(White)))
        s += shelterWeight(kingPawn.shelterWhite, attacksOnWhite);
    if (!(rights & castleRightsOf(Black)))
        s += shelterWeight(kingPawn.shelterBlack, attacksOnBlack);
    return int16_t(int16_t(mat.phase * s) / 16 - kingDanger(attacksOnWhite) +
                   kingDanger(attacksOnBlack));
}

int16_t CEvaluator::evalKingFreedom() {
    return int16_t(kingFreedom(freeKingSquares<Black>(*board)) -
                   kingFreedom(freeKingSquares<White>(*board)));
}

} // namespace vardle
