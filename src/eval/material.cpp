// Material: phase, material indexes, imbalances, drawn material and the endgame type. The
// record depends on nothing but the numbers of men of each kind and colour.
#include "eval/evaluator.h"

#include "board/global_tables.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vardle {

namespace {

using PawnTable = std::array<int16_t, 9>;

// Indexed by the number of pawns the rule names, 0..8.
// clang-format off
//                                                     0    1    2    3    4    5    6    7    8
constexpr PawnTable RookMinorVsRook         = {100,  70,  50,  30, -30,-100,-200,-300,-400};
constexpr PawnTable TwoRooksMinorVsTwoRooks = {300, 250, 200,  70,   0,-100,-200,-300,-400};
constexpr PawnTable QueenMinorVsQueen       = {250, 200, 150,  75,   0,-100,-200,-300,-400};
constexpr PawnTable RookVsMinor             = { 50,  20, -50,-125,-225,-325,-425,-525,-625};
constexpr PawnTable TwoBishopsVsBishop      = {120,  80,  40, -60,-120,-190,-270,-350,-450};
constexpr PawnTable TwoBishopsVsKnight      = {350, 280, 240, 170,  70, -30,-130,-230,-330};
constexpr PawnTable BishopKnightVsBishop    = { 40,   0, -30, -80,-150,-250,-350,-450,-550};
constexpr PawnTable BishopKnightVsKnight    = {120,  70,  40, -30,-110,-210,-310,-410,-510};
constexpr PawnTable TwoKnightsVsBishop      = {  0,   0, -40,-110,-210,-310,-410,-510,-610};
constexpr PawnTable TwoKnightsVsKnight      = {  0,  20,   0, -50,-120,-200,-300,-400,-500};
constexpr PawnTable TwoKnightsVsPawns       = {  0, 100, 100,  70, -30,-130,-230,-330,-430};
constexpr PawnTable RookAndMinorUp          = {-80, -70, -60, -40, -20, -20, -20, -20, -20};
constexpr PawnTable ExchangeNoPawns         = { 90,  50, -10, -80,-170,-260,-350,-440,-530};
// clang-format on

// Men of each kind per colour.
struct Counts {
    int q[2], r[2], b[2], n[2], p[2];
    int minors(Colour c) const { return b[c] + n[c]; }
    // Neither minor pieces nor pawns.
    bool bare(Colour c) const { return minors(c) == 0 && p[c] == 0; }
    // At least one bishop and no knight.
    bool bishopsOnly(Colour c) const { return b[c] >= 1 && n[c] == 0; }
    bool oneBishopOnly(Colour c) const { return b[c] == 1 && n[c] == 0; }
};

// The pawn-count table entry; counts above eight (not reachable in a game) take the last.
int at(const PawnTable& table, int pawns) {
    return table[std::clamp(pawns, 0, 8)];
}

// Equal queens and rooks, Us with more minor pieces: the value that Us's side gains, in Us's
// terms (the caller negates it for black). Returns true when the rule replaces the score,
// false when the value is to be added.
template <Colour Us> bool minorImbalance(const Counts& c, int& value) {
    constexpr Colour Them = Us ^ 1;
    const int pawnsThem = c.p[Them];
    const bool noHeavy = c.q[White] + c.q[Black] + c.r[White] + c.r[Black] == 0;
    if (c.q[Us] == 0 && c.p[Us] == 0 && c.minors(Us) == 1 && (c.r[Us] == 1 || c.r[Us] == 2)) {
        value =
            c.r[Us] == 1 ? at(RookMinorVsRook, pawnsThem) : at(TwoRooksMinorVsTwoRooks, pawnsThem);
        return true;
    }
    if (c.r[Us] == 0 && c.q[Us] == 1 && c.p[Us] == 0 && c.minors(Us) == 1) {
        value = at(QueenMinorVsQueen, pawnsThem);
        return true;
    }
    if (noHeavy && c.p[Us] == 0 && c.minors(Us) == 2 && c.minors(Them) == 1) {
        const bool againstBishop = c.b[Them] == 1;
        if (c.b[Us] == 2)
            value = at(againstBishop ? TwoBishopsVsBishop : TwoBishopsVsKnight, pawnsThem);
        else if (c.b[Us] == 1)
            value = at(againstBishop ? BishopKnightVsBishop : BishopKnightVsKnight, pawnsThem);
        else
            value = at(againstBishop ? TwoKnightsVsBishop : TwoKnightsVsKnight, pawnsThem);
        return true;
    }
    if (noHeavy && c.p[Us] == 0 && c.minors(Us) == 1) {
        value = -10 * pawnsThem;
        return true;
    }
    if (noHeavy && c.p[Us] == 0 && c.minors(Them) == 0 && c.b[Us] == 0 && c.n[Us] == 2) {
        value = at(TwoKnightsVsPawns, pawnsThem);
        return true;
    }
    value = 80;
    return false;
}

// Imbalance corrections: the first group that fits the differences in queens, rooks and
// minor pieces.
int imbalance(const Counts& c, int s) {
    const int dQ = c.q[White] - c.q[Black];
    const int dR = c.r[White] - c.r[Black];
    const int dm = c.minors(White) - c.minors(Black);
    const bool noQueen = c.q[White] + c.q[Black] == 0;

    if (dm == 0) return s;

    if (dQ != 0) {
        if (dR == 0 && std::abs(dQ) == 1) {
            if (dm > 2 && dQ == -1) return s + 120;
            if (dm < -2 && dQ == 1) return s - 120;
            if (dm == 1 && dQ == -1) return s - 150;
            if (dm == -1 && dQ == 1) return s + 150;
        } else {
            if (dQ == 1 && dR == -1 && dm == -1) return s + 90;
            if (dQ == -1 && dR == 1 && dm == 1) return s - 90;
        }
        return s;
    }

    if (std::abs(dR) == 1) {
        // Two minor pieces for a rook.
        if (dm >= 2 && dR == -1) return s + 110 + (c.n[White] == c.n[Black] ? 50 : 0);
        if (dm <= -2 && dR == 1) return s - 110 - (c.n[White] == c.n[Black] ? 50 : 0);
        // Rook against a minor piece.
        if (noQueen && c.r[White] == 1 && c.r[Black] == 0 && c.minors(White) == 0 &&
            c.minors(Black) == 1 && c.p[White] == 0)
            return at(RookVsMinor, c.p[Black]);
        if (noQueen && c.r[Black] == 1 && c.r[White] == 0 && c.minors(Black) == 0 &&
            c.minors(White) == 1 && c.p[Black] == 0)
            return -at(RookVsMinor, c.p[White]);
        // A rook and a minor piece up.
        if (dR == 1 && dm == 1) return s + at(RookAndMinorUp, c.p[White]);
        if (dR == -1 && dm == -1) return s - at(RookAndMinorUp, c.p[Black]);
        // The exchange without pawns for the side that has the rook.
        if (noQueen && dR == 1 && dm == -1 && c.p[White] == 0)
            return at(ExchangeNoPawns, c.p[Black]);
        if (noQueen && dR == -1 && dm == 1 && c.p[Black] == 0)
            return -at(ExchangeNoPawns, c.p[White]);
        return s;
    }

    if (std::abs(dR) == 2) {
        if (dm > 2) return s + 120;
        if (dm < -2) return s - 120;
        return s;
    }

    if (dR == 0) {
        int value = 0;
        bool replaces = dm > 0 ? minorImbalance<White>(c, value) : minorImbalance<Black>(c, value);
        if (dm < 0) value = -value;
        return replaces ? value : s + value;
    }
    return s;
}

int commonCorrections(const Counts& c, int s) {
    const int dQ = c.q[White] - c.q[Black];
    const int dR = c.r[White] - c.r[Black];
    const int mw = c.minors(White);
    const int mb = c.minors(Black);
    const int dm = mw - mb;

    // A queen for two rooks.
    if (dQ == 1 && dR == -2) s += mw > mb ? 150 : 70;
    if (dQ == -1 && dR == 2) s -= mw < mb ? 150 : 70;

    // A queen for a rook, or a rook more, with equal minor pieces.
    if (c.q[White] == 1 && c.q[Black] == 0 && dR == -1 && dm == 0) s += 140;
    if (c.q[Black] == 1 && c.q[White] == 0 && dR == 1 && dm == 0) s -= 140;
    if (dQ == 0 && dR != 0 && dm == 0) s += dR > 0 ? 120 : -120;

    // A queen for a rook and two minor pieces when the other side has few pawns.
    if (dQ == 1 && dR == -1 && dm == -2 && c.p[Black] < 2) s += c.p[Black] == 1 ? 100 : 150;
    if (dQ == -1 && dR == 1 && dm == 2 && c.p[White] < 2) s -= c.p[White] == 1 ? 100 : 150;
    return s;
}

// Neither side can mate with what is left.
bool drawnByMaterial(const Counts& c) {
    if (c.p[White] + c.p[Black] + c.q[White] + c.q[Black] + c.r[White] + c.r[Black] != 0)
        return false;
    auto lone = [&](Colour s) {
        return (c.b[s] == 0 && c.n[s] <= 2) || (c.b[s] == 1 && c.n[s] == 0);
    };
    if (c.minors(White) == 0 && c.minors(Black) == 0) return true;
    if (c.minors(Black) == 0 && lone(White)) return true;
    if (c.minors(White) == 0 && lone(Black)) return true;
    return c.oneBishopOnly(White) && c.oneBishopOnly(Black);
}

// The rows of the endgame table that come in white and black pairs, Us the side the row
// names first.
template <Colour Us> bool bishopAndPawnsAgainstBishop(const Counts& c) {
    constexpr Colour Them = Us ^ 1;
    return c.oneBishopOnly(Us) && (c.p[Us] == 1 || c.p[Us] == 2) && c.b[Them] == 1 &&
           c.p[Them] == 0;
}
template <Colour Us> bool bishopsAgainstPawns(const Counts& c) {
    constexpr Colour Them = Us ^ 1;
    return c.bishopsOnly(Us) && c.p[Us] == 0 && c.minors(Them) == 0 && c.p[Them] != 0;
}
template <Colour Us> bool bishopAgainstKnight(const Counts& c) {
    constexpr Colour Them = Us ^ 1;
    return c.oneBishopOnly(Us) && c.n[Them] == 1 && c.b[Them] == 0 && c.p[White] + c.p[Black] == 0;
}
template <Colour Us> bool twoMinorsAgainstMinorAndPawns(const Counts& c) {
    constexpr Colour Them = Us ^ 1;
    return c.minors(Us) == 2 && c.p[Us] == 0 && c.minors(Them) == 1 && c.p[Them] != 0;
}
template <Colour Us> bool bishopsWithoutPawns(const Counts& c) {
    constexpr Colour Them = Us ^ 1;
    return c.bishopsOnly(Us) && c.p[Us] == 0 && !c.bare(Them);
}
template <Colour Us> bool bareAgainstKnightAndPawn(const Counts& c) {
    constexpr Colour Them = Us ^ 1;
    return c.bare(Us) && c.n[Them] == 1 && c.b[Them] == 0 && c.p[Them] == 1;
}

EndgameType endgameType(const Counts& c) {
    if (c.q[White] + c.q[Black] + c.r[White] + c.r[Black] != 0) return OrdinaryEnding;
    const bool noMinors = c.minors(White) + c.minors(Black) == 0;
    if (noMinors && c.p[White] != 0 && c.p[Black] == 0) return WhitePawnsOnly;
    if (noMinors && c.p[Black] != 0 && c.p[White] == 0) return BlackPawnsOnly;
    if (noMinors && c.p[White] != 0 && c.p[Black] != 0) return BothSidesPawnsOnly;
    if (c.oneBishopOnly(White) && c.bare(Black)) return WhiteBishopVsBareKing;
    if (c.oneBishopOnly(White) && c.minors(Black) == 0 && c.p[Black] != 0)
        return WhiteBishopVsPawns;
    if (bishopAndPawnsAgainstBishop<White>(c)) return WhiteBishopPawnsVsBishop;
    if (c.oneBishopOnly(Black) && c.bare(White)) return BlackBishopVsBareKing;
    if (c.oneBishopOnly(Black) && c.minors(White) == 0 && c.p[White] != 0)
        return BlackBishopVsPawns;
    if (bishopAndPawnsAgainstBishop<Black>(c)) return BlackBishopPawnsVsBishop;
    if (bishopsAgainstPawns<White>(c)) return WhiteBishopsVsPawns;
    if (bishopsAgainstPawns<Black>(c)) return BlackBishopsVsPawns;
    if (bishopAgainstKnight<White>(c)) return BishopVsKnight;
    if (bishopAgainstKnight<Black>(c)) return KnightVsBishop;
    if (c.n[White] + c.n[Black] + c.p[White] + c.p[Black] == 0 && c.b[White] + c.b[Black] != 0)
        return BishopsOnlyNoPawns;
    if (twoMinorsAgainstMinorAndPawns<White>(c)) return WhiteTwoMinorsVsMinorPawns;
    if (twoMinorsAgainstMinorAndPawns<Black>(c)) return BlackTwoMinorsVsMinorPawns;
    if (bishopsWithoutPawns<White>(c)) return WhiteBishopsNoPawns;
    if (bishopsWithoutPawns<Black>(c)) return BlackBishopsNoPawns;
    if (bareAgainstKnightAndPawn<White>(c)) return BlackKnightPawnVsKing;
    if (bareAgainstKnightAndPawn<Black>(c)) return WhiteKnightPawnVsKing;
    return OrdinaryEnding;
}

} // namespace

void CEvaluator::computeMaterial(MaterialRecord* out) const {
    Counts c{};
    for (Colour side : {White, Black}) {
        c.q[side] = bitCount(board->pieces(pieceOf(side, Queen)));
        c.r[side] = bitCount(board->pieces(pieceOf(side, Rook)));
        c.b[side] = bitCount(board->pieces(pieceOf(side, Bishop)));
        c.n[side] = bitCount(board->pieces(pieceOf(side, Knight)));
        c.p[side] = board->pPly->pawns.nPawns[side];
    }

    const int queens = c.q[White] + c.q[Black];
    const int rooks = c.r[White] + c.r[Black];
    const int bishops = c.b[White] + c.b[Black];
    const int knights = c.n[White] + c.n[Black];
    const int m = 960 * queens + 520 * rooks + 340 * bishops + 325 * knights;
    out->phase = uint8_t(m < 1871 ? 1 : std::min(16, (m - 1570) / 300));

    auto materialIndex = [&](Colour side) {
        return uint8_t(std::min(31, 9 * c.q[side] + 3 * c.minors(side) + 5 * c.r[side]));
    };
    out->whiteMaterialIndex = materialIndex(White);
    out->blackMaterialIndex = materialIndex(Black);

    int s = 1040 * (c.q[White] - c.q[Black]) + 570 * (c.r[White] - c.r[Black]) +
            340 * (c.b[White] - c.b[Black]) + 323 * (c.n[White] - c.n[Black]) +
            100 * (c.p[White] - c.p[Black]);
    s = imbalance(c, s);
    s = commonCorrections(c, s);

    // Trade down when ahead: pawns count for the side with more material.
    const int16_t ahead = int16_t(s);
    if (ahead > 150)
        s = ahead + 5 * (c.p[White] - 4);
    else if (ahead < -150)
        s = ahead + 5 * (4 - c.p[Black]);
    out->score = int16_t(s);

    out->flags = 0;
    if (drawnByMaterial(c)) out->flags |= DrawByMaterial;
    if (c.q[White] + c.r[White] + c.minors(White) < 4 ||
        c.q[Black] + c.r[Black] + c.minors(Black) < 4)
        out->flags |= FewPieces;
    out->endgameType = endgameType(c);
}

} // namespace vardle
