// Attack, pin and check questions the search and the generators ask of the board.
#include "board/vboard.h"

namespace vardle {

namespace {

bool isEnemySlider(PieceCode p, Colour c) {
    return holdsColour(p, c ^ 1) && isSlider(p);
}

} // namespace

// A pin needs an enemy slider as the first piece beyond from and nothing between the king and
// from. With the king on e1, the piece on e2 and a rook on e8 the answer is true; a bishop on e8
// fails the pieceLineStep test, since it does not move along files.
bool CVBoard::isPinned(Colour c, Square from, Square kingSq) const {
    int d = lineBetween(kingSq, from); // from the king toward the piece
    if (d == 0 || !onBoard(from + d)) return false;
    int s = from + d;
    while (squares[s] == Empty) {
        s += d;
        if (!onBoard(s)) return false;
    }
    PieceCode p = squares[s];
    if (!isEnemySlider(p, c) || pieceLineStep(p, s - from) == 0) return false;
    int t = kingSq + d;
    while (onBoard(t) && squares[t] == Empty) t += d;
    return t == from;
}

// Unlike isPinned it involves no king: it asks whether the first piece from s along d is a slider
// hostile to c that moves along that line.
bool CVBoard::sliderBehind(Colour c, Square s, int d) const {
    int t = s + d;
    if (!onBoard(t)) return false;
    while (squares[t] == Empty) {
        t += d;
        if (!onBoard(t)) return false;
    }
    PieceCode p = squares[t];
    return isEnemySlider(p, c) && pieceLineStep(p, t - s) != 0;
}

// Both check tests look at the king of the side not to move: asked before the move is made that
// is the mover's opponent, asked after it the mover's own king.
bool CVBoard::givesDirectCheck(Move m) const {
    Square k = kingSquare[opponent];
    int step = pieceLineStep(m.piece, m.to - k);
    if (step == 0) return false;
    // For a king, knight or pawn the table entry is the whole answer, as no square in between can
    // block it.
    if (!isSlider(m.piece)) return true;
    int s = m.to + step;
    while (onBoard(s) && squares[s] == Empty) s += step;
    return s == k;
}

bool CVBoard::givesDiscoveredCheck(Move m) const {
    Square k = kingSquare[opponent];
    int d = lineBetween(k, m.from);
    if (d == 0) return false;
    int along = lineBetween(m.from, m.to);
    // A piece that stays on the line through the king goes on blocking it, so nothing is
    // uncovered.
    if (along == d || along == -d) return false;
    int s = k + d;
    while (onBoard(s) && squares[s] == Empty) s += d;
    if (s != m.from) return false;
    s = m.from + d;
    while (onBoard(s) && squares[s] == Empty) s += d;
    if (!onBoard(s)) return false;
    PieceCode p = squares[s];
    return holdsColour(p, colourOf(m.piece)) && isSlider(p) && pieceLineStep(p, s - m.from) != 0;
}

// Tests pins and king steps only; whether m answers an existing check is not asked. A king step
// gives d1 == 0, because no line leads from a square to itself, and so reaches the attack test.
bool CVBoard::isMoveLegal(Move m) const {
    Square k = kingSquare[side];
    int d1 = lineBetween(m.from, k);
    if (d1 != 0) {
        int d2 = lineBetween(m.to, k);
        if (d2 == d1 || d2 == -d1) return true;
        return !isPinned(side, m.from, k);
    }
    if (m.from == k) return attacks[opponent][m.to] == 0;
    return true;
}

bool CVBoard::pieceHasMove(const PieceRecord* record) const {
    PieceCode p = record->piece;
    Colour c = colourOf(p);
    Square s = record->square;
    Square k = kingSquare[c];
    auto free = [&](int t) { return onBoard(t) && !holdsColour(squares[t], c); };
    switch (typeOf(p)) {
    case King:
        for (int d : KingSteps)
            if (free(s + d) && attacks[c ^ 1][s + d] == 0) return true;
        return false;
    case Knight:
        // A knight's step never follows a line, so a pinned knight has no move.
        if (isPinned(c, s, k)) return false;
        for (int d : KnightSteps)
            if (free(s + d)) return true;
        return false;
    case Bishop:
    case Rook:
    case Queen: {
        int toKing = lineBetween(s, k);
        bool pinned = isPinned(c, s, k);
        auto anyStep = [&](const auto& steps) {
            // One free neighbouring square settles the question for a slider; when it is pinned,
            // only the two directions along the king's line count.
            for (int d : steps)
                if (free(s + d) && (d == toKing || d == -toKing || !pinned)) return true;
            return false;
        };
        if (typeOf(p) == Bishop) return anyStep(DiagonalSteps);
        if (typeOf(p) == Rook) return anyStep(OrthogonalSteps);
        return anyStep(QueenSteps);
    }
    case Pawn: {
        int forward = c == White ? 1 : -1;
        int toKing = lineBetween(s, k);
        auto movesAlong = [&](int d) { return toKing == d || toKing == -d || !isPinned(c, s, k); };
        // No pawn stands on the last rank, so s + forward is on the board. A push along the king's
        // file is allowed even to a pinned pawn.
        if (squares[s + forward] == Empty && movesAlong(1)) return true;
        const auto& captureSteps = c == White ? WhitePawnCaptureSteps : BlackPawnCaptureSteps;
        for (int d : captureSteps) {
            int t = s + d;
            if (!onBoard(t)) continue;
            bool target = holdsColour(squares[t], c ^ 1) || t == pState->epSquare;
            if (target && movesAlong(d)) return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool CVBoard::isStalemate() const {
    if (inCheck()) return false;
    // The list ends with the king, so the walk goes by prev from the king down to the head, whose
    // prev is null.
    for (const PieceRecord* r = kingRecord[side]; r; r = r->prev)
        if (pieceHasMove(r)) return false;
    return true;
}

bool CVBoard::hasLowMobility(Colour c) const {
    if (uint8_t(pState->nPieces[c] - pPly->pawns.nPawns[c]) > 3) return false;
    Square k = kingSquare[c];
    int kingSquares = 0;
    for (int d : KingSteps) {
        int t = k + d;
        if (onBoard(t) && !holdsColour(squares[t], c) && attacks[c ^ 1][t] == 0)
            if (++kingSquares > 3) return false;
    }
    // The king counts as one movable piece if it has a square to go to. Without a queen the limit
    // is 2, so such a king and two other movable pieces give n = 3 and the answer false.
    int limit = pieceMask[pieceOf(c, Queen)] ? 1 : 2;
    int n = kingSquares ? 1 : 0;
    for (const PieceRecord* r = kingRecord[c]->prev; r && n <= limit; r = r->prev) {
        if (typeOf(r->piece) == King) continue;
        if (pieceHasMove(r)) ++n;
    }
    return n <= limit;
}

} // namespace vardle
