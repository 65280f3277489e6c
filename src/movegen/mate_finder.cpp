// The mate-in-one finder: it looks for a mating move without making moves, by setting pieces
// down on the squares and testing with scans, and on the way records checks that also attack
// something worth winning as candidates for the search.
#include "board/vboard.h"
#include "movegen/scan_attacks.h"

namespace vardle {

namespace {

template <Colour Us> class CMateFinder {
  public:
    explicit CMateFinder(CVBoard& b)
        : board(b), sq(b.squares), ours(b.attacks[Us]), theirs(b.attacks[Them]), mask(b.pieceMask),
          ourKing(b.kingSquare[Us]), theirKing(b.kingSquare[Them]),
          theirKingBit(CVBoard::recordBit(b.recordIndex(b.kingRecord[Them]))) {}

    bool run();

  private:
    static constexpr Colour Them = Us ^ 1;
    static constexpr int Up = Us == White ? 1 : -1; // our pawns' step
    static constexpr int LastRank = Us == White ? 7 : 0;
    static constexpr int SeventhRank = Us == White ? 6 : 1;
    static constexpr int OurStartRank = Us == White ? 1 : 6;
    static constexpr int OurDoubleStepRank = Us == White ? 3 : 4;   // where our double step lands
    static constexpr int TheirDoubleStepRank = Us == White ? 4 : 3; // where theirs lands
    static constexpr std::array<int, 2> OurCaptureSteps =
        Us == White ? WhitePawnCaptureSteps : BlackPawnCaptureSteps;
    static constexpr PieceCode OurKing = pieceOf(Us, King);
    static constexpr PieceCode OurBishop = pieceOf(Us, Bishop);
    static constexpr PieceCode OurKnight = pieceOf(Us, Knight);
    static constexpr PieceCode OurRook = pieceOf(Us, Rook);
    static constexpr PieceCode OurPawn = pieceOf(Us, Pawn);
    static constexpr PieceCode OurQueen = pieceOf(Us, Queen);
    static constexpr PieceCode TheirKing = pieceOf(Them, King);
    static constexpr PieceCode TheirPawn = pieceOf(Them, Pawn);

    // A piece lifted from one square and set down on another, on the squares only.
    struct Edit {
        Square from;
        Square to;
        PieceCode moved;
        PieceCode captured;
    };
    Edit place(Square from, Square to, PieceCode piece) {
        Edit e{from, to, sq[from], sq[to]};
        sq[from] = Empty;
        sq[to] = piece;
        return e;
    }
    void undo(const Edit& e) {
        sq[e.to] = e.captured;
        sq[e.from] = e.moved;
    }
    // The move as make expects it, read from the squares before they are edited: the flags say
    // what stands on the target and whether a pawn promotes.
    Move moveTo(Square from, PieceCode piece, Square to) const {
        uint8_t flags = sq[to] == Empty ? Empty : uint8_t(FlagCapture | sq[to]);
        if (piece != sq[from]) flags |= FlagPromotion;
        return Move{from, piece, to, flags};
    }
    bool found(Move m) {
        board.mateMove = m;
        return true;
    }
    bool attackedByThemExceptKing(int s) const { return (theirs[s] & ~theirKingBit) != 0; }

    template <size_t N> bool lineChecks(const std::array<int, N>& steps, PieceCode slider);
    template <size_t N>
    bool slidingCheck(Square from, Square s, const std::array<int, N>& steps, PieceCode slider);
    bool walkGoesOn(int s, int d) const;
    bool knightChecks();
    bool pawnChecks();
    bool pawnCheck(Square from, Square to, bool candidate);
    bool promotions();
    bool promotion(Square from, Square to);
    bool discoveredMate(Square b, Square q, int d);
    template <size_t N> bool slideFrom(Square b, Square q, int d, const std::array<int, N>& steps);
    bool pawnDiscovers(Square b, Square q, int d, Square to);
    bool discoveredMove(Square b, Square q, int d, PieceCode piece, Square to);

    bool kingHasNoEscape(Square k, bool liftKing);
    bool canInterpose(int s) const;
    bool interposable(int from, int to, int d) const;
    bool xrayInterpose(Square from, Square s, Square k) const;
    static bool strictlyBetween(int t, int s, int k) {
        int e = lineBetween(s, k);
        return lineBetween(s, t) == e && lineBetween(t, k) == e;
    }

    template <size_t N>
    bool lineForks(Square to, PieceCode mover, const std::array<int, N>& steps,
                   PieceCode slider) const;
    bool knightForks(Square to, Square from) const;
    bool pawnForks(Square to) const;
    bool discoveredForks(Square from, Square to, PieceCode mover, PieceCode captured) const;
    bool worthAttacking(int s) const {
        PieceCode p = sq[s];
        if (!holdsColour(p, Them)) return false;
        PieceCode type = typeOf(p);
        return type == King || type == Queen || type == Rook || theirs[s] == 0;
    }

    CVBoard& board;
    uint8_t* sq;
    const uint16_t* ours;
    const uint16_t* theirs;
    const uint16_t* mask;
    const Square ourKing;
    const Square theirKing;
    const uint16_t theirKingBit;
};

template <Colour Us> bool CMateFinder<Us>::run() {
    board.pPly->nCandidates = 0;
    if (theirs[ourKing]) return false;
    if (ours[theirKing]) {
        board.mateMove = NoMove;
        return true;
    }
    if ((mask[OurBishop] | mask[OurQueen]) && lineChecks(DiagonalSteps, OurBishop)) return true;
    if ((mask[OurRook] | mask[OurQueen]) && lineChecks(OrthogonalSteps, OurRook)) return true;
    if (mask[OurKnight] && knightChecks()) return true;
    if (pawnChecks()) return true;
    return board.pPly->pawns.advancedFiles[Us] && promotions();
}

// Walks out from their king along each line: every square reached is a checking square for our
// sliders of that line; our own piece on the line may discover a check instead.
template <Colour Us>
template <size_t N>
bool CMateFinder<Us>::lineChecks(const std::array<int, N>& steps, PieceCode slider) {
    const uint16_t checkers = mask[slider] | mask[OurQueen];
    for (int d : steps) {
        for (int s = theirKing + d; onBoard(s); s += d) {
            if (holdsColour(sq[s], Us)) {
                int q = s + d;
                while (onBoard(q) && sq[q] == Empty) q += d;
                if (onBoard(q) && (sq[q] == slider || sq[q] == OurQueen) &&
                    discoveredMate(Square(s), Square(q), d))
                    return true;
                break;
            }
            if (!attackedByThemExceptKing(s)) {
                uint16_t movers = ours[s] & checkers;
                while (movers) {
                    int i = lowestBit(movers);
                    movers &= RecordBitClear[i];
                    if (slidingCheck(board.records[Us * 16 + i].square, Square(s), steps, slider))
                        return true;
                }
            }
            if (!walkGoesOn(s, d)) break;
        }
    }
    return false;
}

template <Colour Us>
template <size_t N>
bool CMateFinder<Us>::slidingCheck(Square from, Square s, const std::array<int, N>& steps,
                                   PieceCode slider) {
    const PieceCode piece = sq[from];
    const Move m = moveTo(from, piece, s);
    const Edit e = place(from, s, piece);
    bool mate = false;
    bool fork = false;
    // A slider of theirs that the piece screened would take it; a pinned piece may not move.
    if (!board.sliderBehind(Us, s, lineBetween(s, from)) && !attackedByScan<Them>(sq, ourKing)) {
        mate = kingHasNoEscape(theirKing, true) && !xrayInterpose(from, s, theirKing);
        fork = !mate && !m.isCapture() && lineForks(s, piece, steps, slider);
    }
    undo(e);
    if (mate) return found(m);
    if (fork) board.pushCandidate(m);
    return false;
}

// Farther checking squares are tried only while every square nearer the king is safe from an
// interposition: empty, covered by no piece of theirs but king and pawns, and out of reach of a
// pawn push. A pawn cannot be pushed onto the line when the walk runs toward their pawns' start.
template <Colour Us> bool CMateFinder<Us>::walkGoesOn(int s, int d) const {
    if (sq[s] != Empty) return false;
    if (theirs[s] & ~(theirKingBit | mask[TheirPawn])) return false;
    if (d == Up) return true;
    const int ahead = s + Up;
    if (!onBoard(ahead)) return true;
    if (sq[ahead] == TheirPawn) return false;
    return !(rankOf(Square(s)) == TheirDoubleStepRank && sq[ahead] == Empty &&
             sq[ahead + Up] == TheirPawn);
}

// A knight check mates when nothing of theirs covers the square and the king cannot step away.
template <Colour Us> bool CMateFinder<Us>::knightChecks() {
    for (int d : KnightSteps) {
        const int s = theirKing + d;
        if (!onBoard(s) || holdsColour(sq[s], Us) || theirs[s]) continue;
        uint16_t knights = ours[s] & mask[OurKnight];
        while (knights) {
            int i = lowestBit(knights);
            knights &= RecordBitClear[i];
            const Square from = board.records[Us * 16 + i].square;
            const Move m = moveTo(from, OurKnight, Square(s));
            const Edit e = place(from, Square(s), OurKnight);
            const bool mate =
                !attackedByScan<Them>(sq, ourKing) && kingHasNoEscape(theirKing, false);
            const bool fork = !mate && !m.isCapture() && knightForks(Square(s), from);
            undo(e);
            if (mate) return found(m);
            if (fork) board.pushCandidate(m);
        }
    }
    return false;
}

// The two squares from which a pawn of ours attacks their king: reached by a push, a double
// step or a capture.
template <Colour Us> bool CMateFinder<Us>::pawnChecks() {
    for (int s : {theirKing - 16 - Up, theirKing + 16 - Up}) {
        if (!onBoard(s) || attackedByThemExceptKing(s)) continue;
        const int behind = s - Up;
        if (sq[s] == Empty && onBoard(behind)) {
            if (sq[behind] == OurPawn) {
                // Unless something of ours covers the square the king simply takes the pawn.
                int t = behind - Up;
                while (onBoard(t) && sq[t] == Empty) t -= Up;
                bool backed = onBoard(t) && (sq[t] == OurRook || sq[t] == OurQueen);
                if ((ours[s] || backed) && pawnCheck(Square(behind), Square(s), true)) return true;
            } else if (rankOf(Square(s)) == OurDoubleStepRank && sq[behind] == Empty &&
                       sq[behind - Up] == OurPawn && ours[s]) {
                // Not when a pawn of theirs beside it could take it en passant.
                bool enPassant = (onBoard(s - 16) && sq[s - 16] == TheirPawn) ||
                                 (onBoard(s + 16) && sq[s + 16] == TheirPawn);
                if (!enPassant && pawnCheck(Square(behind - Up), Square(s), true)) return true;
            }
        }
        if (holdsColour(sq[s], Them) && ours[s]) {
            for (int from : {s + 16 - Up, s - 16 - Up})
                if (onBoard(from) && sq[from] == OurPawn &&
                    pawnCheck(Square(from), Square(s), false))
                    return true;
        }
    }
    return false;
}

template <Colour Us> bool CMateFinder<Us>::pawnCheck(Square from, Square to, bool candidate) {
    const Move m = moveTo(from, OurPawn, to);
    const Edit e = place(from, to, OurPawn);
    const bool mate = !attackedByScan<Them>(sq, ourKing) &&
                      !attackedByScan<Them>(sq, to, ScanReach::WithoutKing) &&
                      kingHasNoEscape(theirKing, false);
    const bool fork = candidate && !mate && pawnForks(to);
    undo(e);
    if (mate) return found(m);
    if (fork) board.pushCandidate(m);
    return false;
}

// Promotions of our pawns on the seventh rank, to a queen checking along a line or to a knight.
template <Colour Us> bool CMateFinder<Us>::promotions() {
    const uint8_t files = board.pPly->pawns.advancedFiles[Us];
    for (int f = 0; f < 8; ++f) {
        if (!(files >> f & 1)) continue;
        const Square from = makeSquare(f, SeventhRank);
        if (sq[from] != OurPawn) continue;
        sq[from] = Empty;
        bool mate = false;
        if (!attackedByScan<Them>(sq, ourKing)) {
            // The pawn is lifted, so a piece of theirs behind it on the file counts.
            const int ahead = from + Up;
            if (sq[ahead] == Empty && !attackedByScan<Them>(sq, ahead, ScanReach::WithoutKing))
                mate = promotion(from, Square(ahead));
            for (int d : OurCaptureSteps) {
                const int t = from + d;
                if (mate || !onBoard(t) || !holdsColour(sq[t], Them)) continue;
                if (!attackedByScan<Them>(sq, t, ScanReach::WithoutKing))
                    mate = promotion(from, Square(t));
            }
        }
        sq[from] = OurPawn;
        if (mate) return true;
    }
    return false;
}

// The pawn is already lifted from from.
template <Colour Us> bool CMateFinder<Us>::promotion(Square from, Square to) {
    const PieceCode captured = sq[to];
    const uint8_t flags =
        FlagPromotion | (captured == Empty ? Empty : uint8_t(FlagCapture | captured));
    PieceCode piece = OurQueen;
    sq[to] = OurQueen;
    const int d = lineBetween(to, theirKing);
    int t = to + d;
    while (d != 0 && sq[t] == Empty) t += d;
    bool mate = d != 0 && t == theirKing && kingHasNoEscape(theirKing, true) &&
                !interposable(to + d, theirKing, d);
    if (!mate) {
        // A knight mates only by its own check: a check it merely uncovers could be blocked.
        piece = OurKnight;
        sq[to] = OurKnight;
        mate = lineStep(LineKnight, to - theirKing) != 0 && kingHasNoEscape(theirKing, false);
    }
    sq[to] = captured;
    return mate && found(Move{from, piece, to, flags});
}

// Our piece on b screens our slider on q from their king along d. Every move of it that leaves
// the line uncovers the check.
template <Colour Us> bool CMateFinder<Us>::discoveredMate(Square b, Square q, int d) {
    switch (typeOf(sq[b])) {
    case King:
        for (int e : KingSteps) {
            const int t = b + e;
            if (onBoard(t) && !holdsColour(sq[t], Us) &&
                discoveredMove(b, q, d, OurKing, Square(t)))
                return true;
        }
        return false;
    case Knight:
        for (int e : KnightSteps) {
            const int t = b + e;
            if (onBoard(t) && !holdsColour(sq[t], Us) &&
                discoveredMove(b, q, d, OurKnight, Square(t)))
                return true;
        }
        return false;
    case Bishop:
        return slideFrom(b, q, d, DiagonalSteps);
    case Rook:
        return slideFrom(b, q, d, OrthogonalSteps);
    case Queen:
        return slideFrom(b, q, d, QueenSteps);
    case Pawn: {
        const int ahead = b + Up;
        if (onBoard(ahead) && sq[ahead] == Empty) {
            if (pawnDiscovers(b, q, d, Square(ahead))) return true;
            if (rankOf(b) == OurStartRank && sq[ahead + Up] == Empty &&
                discoveredMove(b, q, d, OurPawn, Square(ahead + Up)))
                return true;
        }
        for (int e : OurCaptureSteps) {
            const int t = b + e;
            if (onBoard(t) && holdsColour(sq[t], Them) && pawnDiscovers(b, q, d, Square(t)))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

template <Colour Us>
template <size_t N>
bool CMateFinder<Us>::slideFrom(Square b, Square q, int d, const std::array<int, N>& steps) {
    const PieceCode piece = sq[b];
    for (int e : steps) {
        for (int t = b + e; onBoard(t) && !holdsColour(sq[t], Us); t += e) {
            if (discoveredMove(b, q, d, piece, Square(t))) return true;
            if (sq[t] != Empty) break;
        }
    }
    return false;
}

// A pawn reaching the last rank is tried as a queen and then as a knight.
template <Colour Us> bool CMateFinder<Us>::pawnDiscovers(Square b, Square q, int d, Square to) {
    if (rankOf(to) != LastRank) return discoveredMove(b, q, d, OurPawn, to);
    return discoveredMove(b, q, d, OurQueen, to) || discoveredMove(b, q, d, OurKnight, to);
}

template <Colour Us>
bool CMateFinder<Us>::discoveredMove(Square b, Square q, int d, PieceCode piece, Square to) {
    // A step along the line keeps the slider screened.
    if (lineBetween(to, theirKing) == lineBetween(b, theirKing)) return false;
    const PieceCode mover = sq[b];
    const Move m = moveTo(b, piece, to);
    const Edit e = place(b, to, piece);
    const Square king = mover == OurKing ? to : ourKing;
    const bool mate = !attackedByScan<Them>(sq, king) && !interposable(b, q, d) &&
                      !attackedByThemExceptKing(q) && kingHasNoEscape(theirKing, true);
    // A queen's discovered checks are not kept, nor promotions (nothing is left to fork with).
    const bool fork =
        !mate && mover != OurQueen && piece == mover && discoveredForks(b, to, mover, e.captured);
    undo(e);
    if (mate) return found(m);
    if (fork) board.pushCandidate(m);
    return false;
}

// Their king on k is attacked and every square it could step to is covered. With liftKing the
// king's square counts as empty, so a square behind the king on a checking line is covered too.
template <Colour Us> bool CMateFinder<Us>::kingHasNoEscape(Square k, bool liftKing) {
    if (!attackedByScan<Us>(sq, k)) return false;
    const PieceCode king = sq[k];
    if (liftKing) sq[k] = Empty;
    bool trapped = true;
    for (int e : KingSteps) {
        const int t = k + e;
        if (!onBoard(t) || holdsColour(sq[t], Them)) continue;
        if (!attackedByScan<Us>(sq, t)) {
            trapped = false;
            break;
        }
    }
    sq[k] = king;
    return trapped;
}

// Whether they can put a piece on the empty square s: a pawn push, a double step, or a knight or
// slider (pinned or not) reaching it.
template <Colour Us> bool CMateFinder<Us>::canInterpose(int s) const {
    const int behind = s + Up; // their pawns come toward us
    if (onBoard(behind)) {
        if (sq[behind] == TheirPawn) return true;
        if (rankOf(Square(s)) == TheirDoubleStepRank && sq[behind] == Empty &&
            sq[behind + Up] == TheirPawn)
            return true;
    }
    return attackedByScan<Them>(sq, s, ScanReach::KnightsSliders);
}

// Any square from from up to, not including, to along d.
template <Colour Us> bool CMateFinder<Us>::interposable(int from, int to, int d) const {
    for (int s = from; s != to; s += d)
        if (canInterpose(s)) return true;
    return false;
}

// After our checker left from for s, a piece of theirs that was screened by it may now reach a
// square between s and their king k: a slider through from, or a pawn's double step over it.
template <Colour Us> bool CMateFinder<Us>::xrayInterpose(Square from, Square s, Square k) const {
    uint16_t sliders = theirs[from] & (mask[pieceOf(Them, Bishop)] | mask[pieceOf(Them, Rook)] |
                                       mask[pieceOf(Them, Queen)]);
    while (sliders) {
        int i = lowestBit(sliders);
        sliders &= RecordBitClear[i];
        const int e = lineBetween(board.records[Them * 16 + i].square, from);
        for (int t = from + e; onBoard(t) && sq[t] == Empty; t += e)
            if (strictlyBetween(t, s, k)) return true;
    }
    return rankOf(from) == TheirDoubleStepRank + Up && sq[from + Up] == TheirPawn &&
           sq[from - Up] == Empty && strictlyBetween(from - Up, s, k);
}

// A quiet check by a slider that also attacks a piece of theirs worth winning: the first piece
// along one of the lines of the check's kind from to.
template <Colour Us>
template <size_t N>
bool CMateFinder<Us>::lineForks(Square to, PieceCode mover, const std::array<int, N>& steps,
                                PieceCode slider) const {
    // Next to their king only when a second piece of ours covers the square.
    if (theirs[to] && bitCount(ours[to]) < 2) return false;
    for (int d : steps) {
        int t = to + d;
        while (onBoard(t) && sq[t] == Empty) t += d;
        if (!onBoard(t) || !holdsColour(sq[t], Them)) continue;
        const PieceCode type = typeOf(sq[t]);
        if (type == King) continue;
        const bool heavy = slider == OurBishop
                               ? (mover == OurBishop && (type == Queen || type == Rook))
                               : (mover == OurRook && type == Queen);
        if (heavy || theirs[t] == 0) return true;
    }
    return false;
}

template <Colour Us> bool CMateFinder<Us>::knightForks(Square to, Square from) const {
    for (int d : KnightSteps) {
        const int t = to + d;
        if (!onBoard(t) || t == from || !holdsColour(sq[t], Them)) continue;
        const PieceCode type = typeOf(sq[t]);
        if (type != King && (type == Queen || type == Rook || theirs[t] == 0)) return true;
    }
    return false;
}

// Of the two squares the checking pawn attacks, the one without the king holds a piece.
template <Colour Us> bool CMateFinder<Us>::pawnForks(Square to) const {
    const int a = to - 16 + Up;
    const int b = to + 16 + Up;
    if (!onBoard(a) || !onBoard(b)) return false;
    const PieceCode other = sq[a] == TheirKing ? sq[b] : sq[a];
    return holdsColour(other, Them) && typeOf(other) != Pawn && typeOf(other) != King;
}

// Evaluated with the blocker on to: what the uncovering piece attacks from there.
template <Colour Us>
bool CMateFinder<Us>::discoveredForks(Square from, Square to, PieceCode mover,
                                      PieceCode captured) const {
    switch (typeOf(mover)) {
    case Pawn:
        for (int e : OurCaptureSteps)
            if (onBoard(to + e) && holdsColour(sq[to + e], Them)) return true;
        return false;
    case Knight:
        for (int e : KnightSteps)
            if (onBoard(to + e) && to + e != from && worthAttacking(to + e)) return true;
        return false;
    case Bishop:
    case Rook: {
        const auto& steps = typeOf(mover) == Bishop ? DiagonalSteps : OrthogonalSteps;
        for (int e : steps) {
            int t = to + e;
            while (onBoard(t) && sq[t] == Empty) t += e;
            if (onBoard(t) && worthAttacking(t)) return true;
        }
        return false;
    }
    case King:
        if (captured != Empty || theirs[to]) return false;
        for (int e : KingSteps) {
            const int t = to + e;
            if (onBoard(t) && t != from && holdsColour(sq[t], Them) && theirs[t] == 0) return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

bool CVBoard::mateInOne(Colour c) {
    if (c == White) return CMateFinder<White>(*this).run();
    return CMateFinder<Black>(*this).run();
}

} // namespace vardle
