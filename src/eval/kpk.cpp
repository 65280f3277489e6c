// The king-and-pawn-against-king table.
//
// Squares are rank' * 16 + file, so a square is off the board exactly when (s & 0x88) is set
// and the pawn moves toward rank' 0 in steps of -16. One word per pawn square, defending-king
// square and side to move; one bit per square of the pawn's king, which the symmetry of the
// board lets us keep on files a-d. The pawn's king never moves: a set bit means the pawn runs
// to promotion alone, shielded only by where its king already stands.
#include "eval/kpk.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace vardle {

namespace {

constexpr int KpkWords = 6144;
std::array<uint32_t, KpkWords> KpkTable;

constexpr int AttackerToMove = 1;
constexpr int DefenderToMove = 0;

constexpr int Ahead = -16; // one step toward promotion
constexpr int StartRank = 6;
constexpr std::array<int, 8> KingSteps = {-17, -15, -16, -1, +1, +15, +17, +16};

constexpr int tableRank(int s) {
    return s >> 4;
}
constexpr int tableFile(int s) {
    return s & 15;
}
constexpr bool offBoard(int s) {
    return (s & 0x88) != 0;
}
// Also true for one square: a king may not step onto the other king either.
constexpr bool kingsTouch(int a, int b) {
    return std::abs(tableRank(a) - tableRank(b)) <= 1 && std::abs(tableFile(a) - tableFile(b)) <= 1;
}
constexpr bool pawnAttacks(int p, int s) {
    return s == p + Ahead - 1 || s == p + Ahead + 1;
}

constexpr int wordIndex(int side, int kA, int p) {
    return (tableRank(p) - 1) * 1024 + tableFile(p) * 128 + tableRank(kA) * 16 + tableFile(kA) * 2 +
           side;
}
// kB on files a-d.
constexpr uint32_t kingBit(int kB) {
    return uint32_t(1) << (tableRank(kB) * 4 + tableFile(kB));
}

// The recursion of the build. Pawn squares below firstOpen are complete in the table; the
// recursion only ever reaches pawn squares nearer promotion than the one being filled, so a
// defender's answer there is read, not recomputed.
struct KpkBuilder {
    int firstOpen = 0;

    // The pawn's side to move, the defending king having just arrived on kA.
    bool attackerMoves(int kA, int p, int kB) const {
        if (offBoard(kA)) return true;       // the defender cannot go there
        if (kingsTouch(kA, kB)) return true; // nor next to the other king
        if (pawnAttacks(p, kA)) return true; // nor into the pawn's attack
        if (kA == p) return false;           // it has taken the pawn
        if (tableRank(p) == 0) return true;  // promoted and not taken
        const int next = p + Ahead;
        if (kA == next || kB == next) return false; // blocked
        // A king behind the pawn never catches it unless the pawn's own king stands in its way.
        const bool kingInFront = tableFile(kB) == tableFile(p) && tableRank(kB) < tableRank(p);
        if (tableRank(kA) > tableRank(p) && !kingInFront) return true;
        if (tableRank(p) != StartRank) return defenderMoves(kA, next, kB);
        // From the start rank only the double step is tried.
        const int twoAhead = next + Ahead;
        return kA != twoAhead && kB != twoAhead && defenderMoves(kA, twoAhead, kB);
    }

    // The defender to move: the pawn wins when it wins after every king step, and after the
    // king staying where it is (which only ever removes wins). A king with no legal step that is
    // not in check is stalemated: a draw, never a win for the pawn. Once the pawn has promoted
    // the new queen decides, and only its capture saves the defender.
    bool defenderMoves(int kA, int p, int kB) const {
        if (tableRank(p) >= 1 && p < firstOpen)
            return (KpkTable[wordIndex(DefenderToMove, kA, p)] & kingBit(kB)) != 0;
        bool anyLegalStep = false;
        for (int d : KingSteps) {
            const int to = kA + d;
            if (!attackerMoves(to, p, kB)) return false;
            if (!offBoard(to) && !kingsTouch(to, kB) && !pawnAttacks(p, to)) anyLegalStep = true;
        }
        if (!anyLegalStep && tableRank(p) != 0 && !pawnAttacks(p, kA)) return false;
        return attackerMoves(kA, p, kB);
    }
};

} // namespace

void buildKpkTable() {
    KpkTable.fill(0);
    KpkBuilder builder;
    for (int rank = 1; rank <= StartRank; ++rank) {
        for (int file = 0; file < 8; ++file) {
            const int p = rank * 16 + file;
            builder.firstOpen = p;
            for (int kA = 0; kA < 0x78; ++kA) {
                if (offBoard(kA)) continue;
                for (int kB = 0; kB < 0x74; ++kB) {
                    if (tableFile(kB) >= 4) continue;
                    if (builder.attackerMoves(kA, p, kB))
                        KpkTable[wordIndex(AttackerToMove, kA, p)] |= kingBit(kB);
                    if (builder.defenderMoves(kA, p, kB))
                        KpkTable[wordIndex(DefenderToMove, kA, p)] |= kingBit(kB);
                }
            }
        }
    }
}

bool probeKpk(int side, int kA, int p, int kB) {
    // Only squares a pawn can stand on have words.
    if (tableRank(p) < 1 || tableRank(p) > StartRank) return false;
    if (tableFile(kB) >= 4) {
        kA ^= 7;
        p ^= 7;
        kB ^= 7;
    }
    return (KpkTable[wordIndex(side, kA, p)] & kingBit(kB)) != 0;
}

namespace {

// Board square to the table's square, for a pawn of colour c.
template <Colour C> int kpkSquare(Square s) {
    const int rank = rankOf(s);
    return (C == White ? 7 - rank : rank) * 16 + fileOf(s);
}

} // namespace

bool probeKpkWhite(Colour sideToMove, Square blackKing, Square whitePawn, Square whiteKing) {
    return probeKpk(sideToMove == White ? AttackerToMove : DefenderToMove,
                    kpkSquare<White>(blackKing), kpkSquare<White>(whitePawn),
                    kpkSquare<White>(whiteKing));
}

bool probeKpkBlack(Colour sideToMove, Square whiteKing, Square blackPawn, Square blackKing) {
    return probeKpk(sideToMove == Black ? AttackerToMove : DefenderToMove,
                    kpkSquare<Black>(whiteKing), kpkSquare<Black>(blackPawn),
                    kpkSquare<Black>(blackKing));
}

} // namespace vardle
