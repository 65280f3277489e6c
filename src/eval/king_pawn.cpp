// King and pawns: the record of everything that depends on the pawns and the two kings alone
// (king placement, shelters, passed pawns valued with the kings' distances, pawn storms and
// the score of a pure pawn ending), computed when the king-pawn cache misses.
#include "eval/king_pawn.h"
#include "eval/evaluator.h"
#include "eval/kpk.h"
#include "eval/side_geometry.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace vardle {

namespace {

using KingTable = std::array<std::array<int8_t, 8>, 8>; // by rank, then file

// For the white king; the black king reads the rank mirrored.
// clang-format off
constexpr KingTable KingMiddlegame = {{
//    a    b    c    d    e    f    g    h
    {  2,   6,   6, -12,   0, -12,   6,   2}, // 1
    { -6,  -6,  -9,  -9,  -9,  -9,  -6,  -6}, // 2
    {-12, -12, -12, -12, -12, -12, -12, -12}, // 3
    {-18, -18, -18, -18, -18, -18, -18, -18}, // 4
    {-27, -27, -27, -27, -27, -27, -27, -27}, // 5
    {-27, -27, -27, -27, -27, -27, -27, -27}, // 6
    {-27, -27, -27, -27, -27, -27, -27, -27}, // 7
    {-27, -27, -27, -27, -27, -27, -27, -27}, // 8
}};

// Endgame tables, symmetric top to bottom and read alike for both kings; the table of a king
// is chosen by where the enemy's pawns stand.
constexpr KingTable KingEndgameCentre = {{
//    a    b    c    d    e    f    g    h
    {-40, -20, -20, -20, -20, -20, -20, -40}, // 1
    {-20, -20,   0,   0,   0,   0, -20, -20}, // 2
    {-20, -10,  15,  15,  15,  15, -10, -20}, // 3
    {-20, -10,  15,  20,  20,  15, -10, -20}, // 4
    {-20, -10,  15,  20,  20,  15, -10, -20}, // 5
    {-20, -10,  15,  15,  15,  15, -10, -20}, // 6
    {-20, -20,   0,   0,   0,   0, -20, -20}, // 7
    {-40, -20, -20, -20, -20, -20, -20, -40}, // 8
}};
constexpr KingTable KingEndgameQueenside = {{
//    a    b    c    d    e    f    g    h
    {-20, -20, -20, -20, -20, -40, -60, -80}, // 1
    {-10,   0,   0,   0, -10, -20, -40, -60}, // 2
    {  0,  20,  20,  20, -10, -20, -40, -60}, // 3
    {  0,  20,  20,  20, -10, -20, -40, -60}, // 4
    {  0,  20,  20,  20, -10, -20, -40, -60}, // 5
    {  0,  20,  20,  20, -10, -20, -40, -60}, // 6
    {-10,   0,   0,   0, -10, -20, -40, -60}, // 7
    {-20, -20, -20, -20, -20, -40, -60, -80}, // 8
}};
constexpr KingTable KingEndgameKingside = {{
//    a    b    c    d    e    f    g    h
    {-80, -60, -40, -20, -20, -20, -20, -20}, // 1
    {-60, -40, -20, -10,   0,   0,   0, -10}, // 2
    {-60, -40, -20, -10,  20,  20,  20,   0}, // 3
    {-60, -40, -20, -10,  20,  20,  20,   0}, // 4
    {-60, -40, -20, -10,  20,  20,  20,   0}, // 5
    {-60, -40, -20, -10,  20,  20,  20,   0}, // 6
    {-60, -40, -20, -10,   0,   0,   0, -10}, // 7
    {-80, -60, -40, -20, -20, -20, -20, -20}, // 8
}};

// By rank seen from the pawn's side, 1 to 8.
//                                                         1    2    3    4    5    6    7    8
constexpr std::array<int16_t, 8> PassedRankValue      = {  0,   3,   5,  15,  30,  57,  85,   0};
constexpr std::array<int16_t, 8> ConnectedPassedBonus = {  0,   2,   4,   7,  15,  25,  40,   0};
constexpr std::array<int16_t, 8> UnstoppableBonus     = {  0, 300, 320, 340, 360, 380, 400,   0};
// clang-format on

constexpr uint8_t QueenSideFiles = 0x0F; // a-d
constexpr uint8_t KingSideFiles = 0xF0;  // e-h

int tableValue(const KingTable& table, int rank, Square s) {
    return table[rank][fileOf(s)];
}

// The endgame table of a king whose enemy has pawns on these files: a wing table when they
// are all on one wing, the centre table when on both or none.
const KingTable& endgameKingTable(uint8_t enemyPawnFiles) {
    if (enemyPawnFiles && !(enemyPawnFiles & KingSideFiles)) return KingEndgameQueenside;
    if (enemyPawnFiles && !(enemyPawnFiles & QueenSideFiles)) return KingEndgameKingside;
    return KingEndgameCentre;
}

// Whether the pawn runs home by itself, its king standing still, against every defence of the
// other king: the king-and-pawn table, built at start-up, answers it.
template <Colour Us> bool runsHome(Colour sideToMove, Square enemyKing, Square pawn, Square king) {
    return Us == White ? probeKpkWhite(sideToMove, enemyKing, pawn, king)
                       : probeKpkBlack(sideToMove, enemyKing, pawn, king);
}

// What one side contributes, in its own terms (positive is good for it).
struct SideKingPawn {
    int middlegame = 0; // king placement, castling-side pawns, pawn storm
    int pawnEnding = 0; // unstoppable pawns, pawns guarding passers, the wing rule
    int passedBase = 0; // passed pawns with the kings' distances
    int shelter = 0;    // 0 or negative
    Square leftmostPasser = 0;
    Square rightmostPasser = 0;
    bool hasPasser = false;
};

template <Colour Us>
SideKingPawn kingAndPawns(const CVBoard& board, Bitboard passed, CastleRights rights) {
    constexpr Colour Them = Us ^ 1;
    constexpr PieceCode OwnPawn = pieceOf(Us, Pawn);
    const PawnSummary& summary = board.pPly->pawns;
    const uint8_t* squares = board.squares;
    const Square king = board.kingSquare[Us];
    const Square enemyKing = board.kingSquare[Them];
    const uint8_t files = summary.files[Us];
    auto ownPawnOn = [&](int t) { return onBoard(t) && squares[t] == OwnPawn; };
    auto ownPasserOn = [&](int t) { return ownPawnOn(t) && (passed & SquareBit[t]); };
    SideKingPawn side;

    side.middlegame = tableValue(KingMiddlegame, relativeRank<Us>(king), king);

    // A king on the other wing from all of its pawns.
    const bool kingAway = (files && !(files & KingSideFiles) && fileOf(king) >= 4) ||
                          (files && !(files & QueenSideFiles) && fileOf(king) <= 3);

    for (const PieceRecord* r = board.listHead[Us]; r && typeOf(r->piece) == Pawn; r = r->next) {
        const Square p = r->square;
        const int rank = relativeRank<Us>(p);
        const int front = p + Forward<Us>;
        if (passed & SquareBit[p]) {
            if (runsHome<Us>(board.side, enemyKing, p, king))
                side.pawnEnding += UnstoppableBonus[rank];
            if (!side.hasPasser || fileOf(p) < fileOf(side.leftmostPasser)) side.leftmostPasser = p;
            if (!side.hasPasser || fileOf(p) > fileOf(side.rightmostPasser))
                side.rightmostPasser = p;
            side.hasPasser = true;

            int value = PassedRankValue[rank];
            if (ownPawnOn(p + step<Us>(-1, -1)) || ownPawnOn(p + step<Us>(1, -1)))
                side.pawnEnding += 5 * rank;
            // A passed neighbour on the right; the first pawn found decides.
            if (fileOf(p) < 7) {
                if (ownPawnOn(p + step<Us>(1, -1))) {
                    if (ownPasserOn(p + step<Us>(1, -1))) value += ConnectedPassedBonus[rank];
                } else if (ownPawnOn(p + step<Us>(1, 0))) {
                    if (ownPasserOn(p + step<Us>(1, 0))) value += ConnectedPassedBonus[rank];
                } else if (ownPasserOn(p + step<Us>(1, 1))) {
                    value += ConnectedPassedBonus[std::min(rank + 1, 7)];
                }
            }
            // The king alongside or ahead of a far-advanced passer.
            const int kingRank = relativeRank<Us>(king);
            const bool kingBeside = std::abs(fileOf(king) - fileOf(p)) <= 1;
            if (rank == 5 && kingRank >= 5 && kingBeside) value += 25;
            if (rank == 6 && kingRank >= 6 && kingBeside) value += 50;
            side.passedBase += value - kingDistance(king, p) + 2 * kingDistance(enemyKing, front);
        }
        if (kingAway)
            side.pawnEnding += -22 * kingDistance(king, p) + 6 * kingDistance(enemyKing, front);
    }

    // The three squares in front of the king: a pawn there is best, one a rank further up
    // still helps, a file without any pawn of Us is worst.
    for (int df : {-1, 0, 1}) {
        const int q = king + step<Us>(df, 1);
        if (!onBoard(q)) {
            side.shelter -= 12;
        } else if (squares[q] != OwnPawn) {
            const int beyond = q + Forward<Us>;
            if (onBoard(beyond) && squares[beyond] != OwnPawn)
                side.shelter -= (files & (1 << fileOf(Square(q)))) ? 30 : 55;
            else
                side.shelter -= 10;
        }
    }
    if (fileOf(king) == 3 || fileOf(king) == 4) side.shelter -= 20;

    // While the king may still castle, the pawns it would castle behind should stay at home.
    if (rights & shortCastleRight(Us))
        for (int f : {FileF, FileG, FileH})
            if (squares[relativeSquare<Us>(f, 1)] != OwnPawn) side.middlegame -= 6;
    if (rights & longCastleRight(Us))
        for (int f : {FileA, FileB})
            if (squares[relativeSquare<Us>(f, 1)] != OwnPawn) side.middlegame -= 6;

    // Kings far apart: each pawn on the enemy king's wing costs the more, the further back it
    // stands.
    if (std::abs(fileOf(king) - fileOf(enemyKing)) > 3) {
        const int first = fileOf(king) <= 3 ? 5 : 0;
        for (int f = first; f < first + 3; ++f)
            if (files & (1 << f))
                side.middlegame += 2 * relativeRank<Us>(summary.front[Us][f]) - 12;
    }
    return side;
}

int16_t saturate16(int value) {
    constexpr int Limit = std::numeric_limits<int16_t>::max();
    return int16_t(std::clamp(value, -Limit, Limit));
}

// A passed pawn on the a- to c-file (f- to h-file) with the enemy's passers at least two
// files further in; one on the c-file (f-file) counts only when the enemy has no a-pawn
// (h-pawn) to stop it.
bool hasOutsidePasser(const SideKingPawn& us, const SideKingPawn& them, uint8_t enemyPawnFiles) {
    if (!us.hasPasser) return false;
    const int left = fileOf(us.leftmostPasser), right = fileOf(us.rightmostPasser);
    const int enemyLeft = them.hasPasser ? fileOf(them.leftmostPasser) : 7;
    const int enemyRight = them.hasPasser ? fileOf(them.rightmostPasser) : 0;
    const bool outsideLeft =
        left <= 2 && left <= enemyLeft - 2 && (left != 2 || !(enemyPawnFiles & 0x01));
    const bool outsideRight =
        right >= 5 && right >= enemyRight + 2 && (right != 5 || !(enemyPawnFiles & 0x80));
    return outsideLeft || outsideRight;
}

// For a side with an outside passer: its outermost passers on either wing, by their rank.
template <Colour Us> int outsidePasserBonus(const SideKingPawn& us) {
    int bonus = 0;
    if (fileOf(us.leftmostPasser) <= 2) bonus += 6 * relativeRank<Us>(us.leftmostPasser);
    if (fileOf(us.rightmostPasser) >= 5) bonus += 6 * relativeRank<Us>(us.rightmostPasser);
    return bonus;
}

// Pawns of Us all on one rook file, and the enemy king next to its promotion square.
template <Colour Us> bool rookPawnDraw(const CVBoard& board) {
    const uint8_t files = board.pPly->pawns.files[Us];
    const Square enemyKing = board.kingSquare[Us ^ 1];
    return (files == 0x01 && kingDistance(enemyKing, relativeSquare<Us>(FileA, 7)) <= 1) ||
           (files == 0x80 && kingDistance(enemyKing, relativeSquare<Us>(FileH, 7)) <= 1);
}

} // namespace

int16_t scalePawnEnding(int sum) {
    return saturate16(sum * 8 / 5);
}

void CEvaluator::computeKingPawn(KingPawnRecord* out) {
    const CVBoard& b = *board;
    const PawnSummary& summary = b.pPly->pawns;
    const CastleRights rights = b.pState->castleRights;
    const SideKingPawn white = kingAndPawns<White>(b, pawns.passedWhite, rights);
    const SideKingPawn black = kingAndPawns<Black>(b, pawns.passedBlack, rights);

    for (int f = 0; f < 8; ++f) {
        const uint8_t bit = uint8_t(1 << f);
        out->fileFlags[f] = uint8_t(((summary.files[White] & bit) ? 0 : noPawnOnFile(White)) |
                                    ((summary.files[Black] & bit) ? 0 : noPawnOnFile(Black)));
    }
    const Square whiteKing = b.kingSquare[White], blackKing = b.kingSquare[Black];
    const int endgameWhite =
        tableValue(endgameKingTable(summary.files[Black]), rankOf(whiteKing), whiteKing);
    const int endgameBlack =
        tableValue(endgameKingTable(summary.files[White]), rankOf(blackKing), blackKing);

    out->scoreMiddlegame = int16_t(white.middlegame - black.middlegame);
    out->scoreEndgame = int16_t(endgameWhite - endgameBlack);
    out->shelterWhite = int16_t(white.shelter);
    out->shelterBlack = int16_t(-black.shelter);
    out->passedBaseWhite = int16_t(white.passedBase);
    out->passedBaseBlack = int16_t(-black.passedBase);

    // The pawn ending.
    int ending = endgameWhite - endgameBlack + white.pawnEnding - black.pawnEnding;
    ending = scalePawnEnding(ending + out->passedBaseWhite + out->passedBaseBlack);
    const bool whiteOutside = hasOutsidePasser(white, black, summary.files[Black]);
    const bool blackOutside = hasOutsidePasser(black, white, summary.files[White]);
    if (whiteOutside && !blackOutside) ending += outsidePasserBonus<White>(white);
    if (blackOutside && !whiteOutside) ending -= outsidePasserBonus<Black>(black);
    if ((ending > 0 && rookPawnDraw<White>(b)) || (ending < 0 && rookPawnDraw<Black>(b)))
        out->pawnEndingScore = DrawnPawnEnding;
    else
        out->pawnEndingScore = saturate16(ending);
}

} // namespace vardle
