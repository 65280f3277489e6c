// The phased move generator: winning captures, the killer, the other captures, then quiet moves
// with the first few picked by history.
#include "board/text.h"
#include "board/vboard.h"
#include "movegen/move_order.h"

#include <iostream>

namespace vardle {

namespace {

// Feeds the search moves one at a time and generates each group only once the earlier one is used
// up, so a caller that stops early never pays for the quiet moves. prepareMoves must run first: it
// resets the cursor in the current ply record and, in check, has the evasions generated at once.
// All moves share one array there; those between nextIndex and batchEnd are free to hand out, and
// getNextMove drains them, then advances the phase to release or generate more. Captures are
// ranked by exchangeValue, quiet moves by history keys, and a killer is tried on the board with
// isLegal.
enum MGPhase : int32_t {
    PhaseStart = 0,
    PhaseKiller = 1,
    PhaseAfterKiller = 2,
    PhaseRemainingCaptures = 3,
    PhaseQuietGeneration = 4,
    PhaseQuietSelection = 5,
    PhaseQuietRest = 6,
    PhaseDone = 7,
};

// Reported for a killer returned from PhaseKiller; one found among the winning captures keeps its
// exchange value.
constexpr int16_t KillerScore = 30000;
// Each pick scans all the quiet moves left, so with 30 of them five picks cost 29+28+27+26+25 =
// 135 comparisons. The rest go out in generation order.
constexpr int16_t QuietPicks = 5;

// Quiet-move direction orders per colour; each black order is the white one mirrored top to
// bottom.
struct QuietOrder {
    // Knight and king entries are single steps; bishop, rook and queen entries are repeated until
    // the line is blocked.
    std::array<int, 8> knight;
    std::array<int, 4> bishop;
    std::array<int, 4> rook;
    std::array<int, 8> queen;
    std::array<int, 8> king;
};
// A step is 16 times the file change plus the rank change. White's first knight step, -31, goes
// two files down and one rank up; black's -33 goes two files down and one rank down. The order
// matters, because quiet moves with equal history keep it.
constexpr std::array<QuietOrder, 2> QuietOrders = {{
    {{-31, +33, -33, +31, -14, +18, -18, +14},
     {+17, -15, +15, -17},
     {+1, +16, -16, -1},
     {+17, -15, +1, +15, -17, -1, +16, -16},
     {+16, -16, -17, -1, +15, +17, +1, -15}},
    {{-33, +31, -31, +33, -18, +14, -14, +18},
     {+15, -17, +17, -15},
     {-1, +16, -16, +1},
     {+15, -17, -1, +17, -15, +1, +16, -16},
     {+16, -16, -15, +1, +17, +15, -1, -17}},
}};

} // namespace

// Must be called before the move is made, since exchangeValue reads the board as it stands. When
// the list is full the move is silently dropped.
void CVBoard::appendScored(Move m) {
    PlyRecord& r = *pPly;
    if (r.moveCount >= MaxMoves) return;
    r.moves[r.moveCount] = m;
    r.scores[r.moveCount] = exchangeValue(m);
    ++r.moveCount;
}

// Fills keys, not scores, so code that reorders quiet moves has to move the key along with the
// move.
void CVBoard::appendQuiet(Move m) {
    PlyRecord& r = *pPly;
    if (r.moveCount >= MaxMoves) return;
    r.moves[r.moveCount] = m;
    r.keys[r.moveCount] = historyValue(m.to, colourOf(m.piece), m.from);
    ++r.moveCount;
}

// Queen; rook and bishop unless only captures are wanted; knight.
template <Colour Us> void CVBoard::appendPromotions(Square from, Square to, uint8_t flags) {
    // The move names the new piece, although a pawn still stands on its from square; isLegal
    // relies on this.
    appendScored(Move{from, pieceOf(Us, Queen), to, flags});
    // A queen attacks everything a rook or bishop would, but not what a knight does, so the knight
    // stays in the captures-only list.
    if (!pPly->bCapturesOnly) {
        appendScored(Move{from, pieceOf(Us, Rook), to, flags});
        appendScored(Move{from, pieceOf(Us, Bishop), to, flags});
    }
    appendScored(Move{from, pieceOf(Us, Knight), to, flags});
}

// Zero can stand for no en passant square because square 0 is a corner, which no double step
// passes over. The victim is not on the target square, so the flags have to name it.
template <Colour Us> void CVBoard::appendEnPassant() {
    Square e = pState->epSquare;
    if (!e) return;
    constexpr PieceCode OurPawn = pieceOf(Us, Pawn);
    constexpr uint8_t flags = FlagCapture | FlagEnPassant | pieceOf(Us ^ 1, Pawn);
    // The capturing pawns stand diagonally behind the square.
    constexpr std::array<int, 2> from =
        Us == White ? std::array<int, 2>{-17, +15} : std::array<int, 2>{-15, +17};
    // For White with target e6 = 69, the steps give 52 (d5) and 84 (f5). On an edge file one of
    // them falls off the board.
    for (int d : from) {
        int s = e + d;
        if (onBoard(s) && squares[s] == OurPawn) appendScored(Move{Square(s), OurPawn, e, flags});
    }
}

// Reads attackers from the attack table, where bit i stands for record i of the side, instead of
// walking lines. Neither this nor generateQuiets tests whether a move exposes its own king.
template <Colour Us> void CVBoard::generateCaptures() {
    constexpr Colour Them = Us ^ 1;
    constexpr int PromotionRank = Us == White ? 6 : 1;
    constexpr int Forward = Us == White ? 1 : -1;
    const uint16_t* ours = attacks[Us];
    // Most valuable victim first, least valuable attacker first; the king is never a victim.
    for (const PieceRecord* victim = kingRecord[Them]->prev; victim; victim = victim->prev) {
        Square to = victim->square;
        uint8_t flags = FlagCapture | victim->piece;
        uint16_t attackers = ours[to];
        while (attackers) {
            int i = lowestBit(attackers);
            attackers &= RecordBitClear[i];
            const PieceRecord& a = records[Us * 16 + i];
            if (typeOf(a.piece) == Pawn && rankOf(a.square) == PromotionRank)
                appendPromotions<Us>(a.square, to, FlagCapture | FlagPromotion | victim->piece);
            else
                appendScored(Move{a.square, a.piece, to, flags});
        }
    }
    // Straight promotions are generated with the captures, so a captures-only search sees them
    // too. generateQuiets skips pawns on this rank, which keeps them from appearing twice.
    if (pPly->pawns.advancedFiles[Us]) {
        for (int f = 0; f < 8; ++f) {
            Square from = makeSquare(f, PromotionRank);
            if (squares[from] == pieceOf(Us, Pawn) && squares[from + Forward] == Empty)
                appendPromotions<Us>(from, Square(from + Forward), FlagPromotion | Empty);
        }
    }
    appendEnPassant<Us>();
}

// Must run before quiet moves are appended, as captureCount marks where the captures end. With
// sorted scores 240, 100, 0, -200 it sets batchEnd to 2 and captureCount to 4: the even and losing
// captures wait until the killer has been tried.
void CVBoard::orderCaptures() {
    PlyRecord& r = *pPly;
    r.captureCount = r.moveCount;
    sortByScore(r.moves, r.scores, r.moveCount);
    while (r.batchEnd < r.moveCount && r.scores[r.batchEnd] > 0) ++r.batchEnd;
}

// Appends behind the captures already in the list, starting with the king's record and following
// prev.
template <Colour Us> void CVBoard::generateQuiets() {
    const QuietOrder& order = QuietOrders[Us];
    auto slide = [&](const PieceRecord* r, const auto& steps) {
        for (int d : steps)
            for (int t = r->square + d; onBoard(t) && squares[t] == Empty; t += d)
                appendQuiet(Move{r->square, r->piece, Square(t), Empty});
    };
    auto step = [&](const PieceRecord* r, const auto& steps) {
        for (int d : steps) {
            int t = r->square + d;
            if (onBoard(t) && squares[t] == Empty)
                appendQuiet(Move{r->square, r->piece, Square(t), Empty});
        }
    };
    constexpr int Forward = Us == White ? 1 : -1;
    constexpr int StartRank = Us == White ? 1 : 6;
    constexpr int PromotionRank = Us == White ? 6 : 1;
    for (const PieceRecord* r = kingRecord[Us]; r; r = r->prev) {
        switch (typeOf(r->piece)) {
        case King:
            step(r, order.king);
            break;
        case Queen:
            slide(r, order.queen);
            break;
        case Rook:
            slide(r, order.rook);
            break;
        case Bishop:
            slide(r, order.bishop);
            break;
        case Knight:
            step(r, order.knight);
            break;
        case Pawn: {
            Square s = r->square;
            // A pawn never stands on the last rank, so the square ahead is on the board.
            if (rankOf(s) == PromotionRank || squares[s + Forward] != Empty) break;
            appendQuiet(Move{s, r->piece, Square(s + Forward), Empty});
            // Reached only when the nearer square is empty, so a double step cannot jump over a
            // piece.
            if (rankOf(s) == StartRank && squares[s + 2 * Forward] == Empty)
                appendQuiet(Move{s, r->piece, Square(s + 2 * Forward), Empty});
            break;
        }
        default:
            break;
        }
    }
    CastleRights rights = pState->castleRights;
    if (!rights) return;
    constexpr Colour Them = Us ^ 1;
    const uint16_t* theirs = attacks[Them];
    constexpr Move Short = Us == White ? WhiteCastleShort : BlackCastleShort;
    constexpr Move Long = Us == White ? WhiteCastleLong : BlackCastleLong;
    // While a castling right stands the king is on its home square, so the offsets below are
    // fixed: from e1 = 64, 80 is f1 and 96 is g1.
    Square k = kingSquare[Us];
    // Being in check needs no test here, because getNextMove ends before the quiet phases when the
    // side is in check.
    if ((rights & shortCastleRight(Us)) && squares[k + 16] == Empty && squares[k + 32] == Empty &&
        !theirs[k + 16] && !theirs[k + 32])
        appendQuiet(Short);
    // The square three files away is crossed only by the rook: it must be empty but may be
    // attacked.
    if ((rights & longCastleRight(Us)) && squares[k - 16] == Empty && squares[k - 32] == Empty &&
        squares[k - 48] == Empty && !theirs[k - 16] && !theirs[k - 32])
        appendQuiet(Long);
}

// Needs bInCheck to be up to date. It clears excludedMove, so a caller that wants a move left out
// sets it afterwards; the killer is left alone.
void CVBoard::prepareMoves(bool capturesOnly) {
    PlyRecord& r = *pPly;
    r.bCapturesOnly = capturesOnly;
    r.phase = PhaseStart;
    r.nextIndex = 0;
    r.batchEnd = 0;
    r.moveCount = 0;
    r.excludedMove = NoMove;
    if (r.bInCheck) {
        if (side == White)
            generateEvasions<White>();
        else
            generateEvasions<Black>();
    }
}

// Each turn of the loop first drains the open batch, then lets the switch change the phase.
Move CVBoard::getNextMove(int16_t& score) {
    PlyRecord& r = *pPly;
    for (;;) {
        while (r.nextIndex < r.batchEnd) {
            int i = r.nextIndex++;
            Move m = r.moves[i];
            if (m == r.excludedMove) continue;
            if (m == r.killer) {
                // A killer that is also an even or losing capture comes up again here after
                // PhaseKiller returned it.
                if (r.phase >= PhaseAfterKiller) continue;
                r.killer = NoMove; // handed out here, so not again after the captures
            }
            score = r.scores[i];
            return m;
        }
        switch (r.phase) {
        case PhaseStart:
            // The evasions were handed out by the loop above, so nothing is left.
            if (r.bInCheck) {
                r.phase = PhaseDone;
                return NoMove;
            }
            if (side == White)
                generateCaptures<White>();
            else
                generateCaptures<Black>();
            orderCaptures();
            r.phase = PhaseKiller;
            break;
        case PhaseKiller:
            // A killer was stored for another position at this ply, so it has to fit the present
            // board before it is returned.
            if (!r.bCapturesOnly && onBoard(r.killer.from) && !(r.killer == r.excludedMove) &&
                isLegal(r.killer)) {
                // Set before returning, so the next call resumes after the killer.
                r.phase = PhaseAfterKiller;
                score = KillerScore;
                return r.killer;
            }
            r.phase = PhaseRemainingCaptures;
            // Opens the batch to the captures scoring zero or less.
            r.batchEnd = r.captureCount;
            break;
        case PhaseAfterKiller:
            r.phase = PhaseRemainingCaptures;
            r.batchEnd = r.captureCount;
            break;
        case PhaseRemainingCaptures:
            r.phase = PhaseQuietGeneration;
            break;
        case PhaseQuietGeneration:
            if (r.bCapturesOnly) {
                r.phase = PhaseDone;
                return NoMove;
            }
            r.phase = PhaseQuietSelection;
            r.picksLeft = QuietPicks;
            if (side == White)
                generateQuiets<White>();
            else
                generateQuiets<Black>();
            break;
        case PhaseQuietSelection: {
            // Once the picks are spent or the list runs out, everything left becomes one batch in
            // its present order.
            if (r.picksLeft == 0 || r.nextIndex >= r.moveCount) {
                r.phase = PhaseQuietRest;
                r.batchEnd = r.moveCount;
                break;
            }
            // Counted down even when the pick turns out to be the excluded move or the killer.
            --r.picksLeft;
            int best = r.nextIndex;
            // The comparison is strict, so the earliest of equal keys wins: keys 5, 9, 9 pick the
            // second move.
            for (int i = r.nextIndex + 1; i < r.moveCount; ++i)
                if (r.keys[i] > r.keys[best]) best = i;
            std::swap(r.moves[best], r.moves[r.nextIndex]);
            std::swap(r.keys[best], r.keys[r.nextIndex]);
            Move m = r.moves[r.nextIndex++];
            if (m == r.excludedMove || m == r.killer) break; // the killer has had its turn
            // The score is left as the previous move set it: the reduced scout exempts a
            // flagged move (castling) while that value is positive.
            return m;
        }
        case PhaseQuietRest:
            r.phase = PhaseDone;
            return NoMove;
        // PhaseDone has no case, so a caller must stop at the first NoMove; another call ends up
        // here.
        default:
            std::cerr << "CVBoard::getNextMove: bad MGPhase " << r.phase << "\n";
            return NoMove;
        }
    }
}

// Advances the same cursor as getNextMove, so calls to the two can be mixed.
Move CVBoard::nextMove() {
    int16_t score;
    return getNextMove(score);
}

// Checks a move generated for another position against this one. It trusts the geometry of knight,
// pawn and king moves and tests only what the board can have changed; a king left in check is not
// detected.
bool CVBoard::isLegal(Move m) const {
    Square f = m.from;
    Square t = m.to;
    PieceCode p = m.piece;
    if (!onBoard(f) || !onBoard(t)) return false;
    // A move of the wrong side would corrupt the board; only a key collision can offer one.
    if (p > 13 || colourOf(p) != side) return false;
    // Comes before the comparison below, which would fail because the target square is empty while
    // the move names a captured pawn.
    if (m.isEnPassant()) return t == pState->epSquare && squares[f] == p;
    // One comparison covers both kinds of move: a quiet one needs an empty target, a capture the
    // very piece it names.
    if (squares[t] != m.captured()) return false;
    // Has to precede the test of the from square, which would reject a promotion for finding a
    // pawn there.
    if (m.isPromotion()) {
        PieceCode type = typeOf(p);
        return squares[f] == pieceOf(side, Pawn) && type != Pawn && type != King && type < Border;
    }
    if (squares[f] != p) return false;
    switch (typeOf(p)) {
    case Knight:
        return true;
    case Bishop:
    case Rook:
    case Queen: {
        int d = lineBetween(t, f);
        if (d == 0) return false;
        // Starts one step past the target, so a piece being captured does not count as a blocker.
        for (int s = t + d; s != f; s += d)
            if (squares[s] != Empty) return false;
        return true;
    }
    case Pawn: {
        int forward = side == White ? 1 : -1;
        // Only a double step has a square in between; the target of other pawn moves was settled
        // above.
        if (t - f == 2 * forward) return squares[f + forward] == Empty;
        return true;
    }
    case King: {
        // Castling depends on rights, empty squares and attacks, so it is tested in full,
        // including bInCheck, which generateQuiets leaves out.
        if (!m.isCastling()) return true;
        const uint16_t* theirs = attacks[side ^ 1];
        CastleRights rights = pState->castleRights;
        bool checked = pPly->bInCheck;
        if (p == King) {
            if (t == G1)
                return squares[F1] == Empty && squares[G1] == Empty && (rights & WhiteKingSide) &&
                       !checked && !theirs[F1] && !theirs[G1];
            if (t == C1)
                return squares[B1] == Empty && squares[C1] == Empty && squares[D1] == Empty &&
                       (rights & WhiteQueenSide) && !checked && !theirs[C1] && !theirs[D1];
            std::cerr << "VBoard: isLegal: illegal castlemove by WK";
        } else {
            if (t == G8)
                return squares[F8] == Empty && squares[G8] == Empty && (rights & BlackKingSide) &&
                       !checked && !theirs[F8] && !theirs[G8];
            if (t == C8)
                return squares[B8] == Empty && squares[C8] == Empty && squares[D8] == Empty &&
                       (rights & BlackQueenSide) && !checked && !theirs[C8] && !theirs[D8];
            std::cerr << "VBoard: isLegal: illegal castlemove by BK";
        }
        // Reached only by a castling move whose target is neither castling square of that king.
        writeMove(std::cerr, m);
        std::cerr << "\n";
        return false;
    }
    default:
        return false;
    }
}

// The evasion generator shares these.
template void CVBoard::appendPromotions<White>(Square, Square, uint8_t);
// The template bodies are in this source file, so other source files can link to them only through
// these instantiations.
template void CVBoard::appendPromotions<Black>(Square, Square, uint8_t);
template void CVBoard::appendEnPassant<White>();
template void CVBoard::appendEnPassant<Black>();

} // namespace vardle
