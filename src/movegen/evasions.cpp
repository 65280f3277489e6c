// Replies to check: the whole list at once, each move tested against pins and king safety,
// sorted, with the counters the search reads to decide extensions and pruning.
#include "board/vboard.h"
#include "movegen/move_order.h"

namespace vardle {

namespace {

// Replies scoring above this are good and those from minus this to this are neutral; both ends of
// the band are neutral, so exactly 10 is not good.
constexpr int16_t GoodEvasionScore = 10;

} // namespace

// How exposed the king would be on t: enemy sliders and knights bearing on the squares around
// it that its own side does not cover. Between -6 and 1, always within the neutral band.
template <Colour Us> int16_t CVBoard::kingStepSafety(Square t) const {
    constexpr Colour Them = Us ^ 1;
    const uint16_t* ours = attacks[Us];
    const uint16_t* theirs = attacks[Them];
    const PieceCode ownKing = pieceOf(Us, King);
    auto countLines = [&](const auto& steps, uint16_t sliders) {
        int count = 0;
        if (sliders == 0) return count; // no line of theirs to walk
        for (int d : steps) {
            // The king's present square counts as empty because he will have left it for t, so
            // lines run on through it. A line ends at any other piece, whose own square is not
            // counted.
            for (int s = t + d; onBoard(s) && (squares[s] == Empty || squares[s] == ownKing);
                 s += d)
                if (!ours[s]) count += bitCount(uint16_t(theirs[s] & sliders));
        }
        return count;
    };
    const uint16_t queens = pieceMask[pieceOf(Them, Queen)];
    int count = countLines(DiagonalSteps, uint16_t(pieceMask[pieceOf(Them, Bishop)] | queens)) +
                countLines(OrthogonalSteps, uint16_t(pieceMask[pieceOf(Them, Rook)] | queens));
    if (const uint16_t knights = pieceMask[pieceOf(Them, Knight)]) {
        for (int d : KnightSteps)
            if (onBoard(t + d)) count += bitCount(uint16_t(theirs[t + d] & knights));
    }
    // No hits give 1 and three hits give -2; the remainder holds the range however many hits there
    // are.
    return int16_t(1 - count % 8);
}

// Moves are appended from the record's current moveCount, which is not cleared here, and the sort
// and counters cover the list from index 0. It must therefore be 0 on entry for the counters to
// describe evasions alone.
template <Colour Us> void CVBoard::generateEvasions() {
    constexpr Colour Them = Us ^ 1;
    constexpr int Forward = Us == White ? 1 : -1;
    constexpr int PromotionRank = Us == White ? 6 : 1;
    constexpr int LastRank = Us == White ? 7 : 0;
    constexpr int DoubleStepRank = Us == White ? 3 : 4;
    constexpr PieceCode OurPawn = pieceOf(Us, Pawn);
    PlyRecord& r = *pPly;
    const Square k = kingSquare[Us];
    const uint16_t kingBit = recordBit(recordIndex(kingRecord[Us]));
    const uint16_t checkers = attacks[Them][k];
    const bool capturesOnly = r.bCapturesOnly;

    auto kingMoves = [&] {
        r.nSafeKingSquares = 0;
        for (int d : KingSteps) {
            int t = k + d;
            if (!onBoard(t) || attacks[Them][t] || holdsColour(squares[t], Us)) continue;
            // The king blocked the checking ray itself, so the table does not mark t.
            if (sliderBehind(Us, k, -d)) continue;
            // Counted before the captures-only test, so the number is the same whether or not
            // quiet king steps are listed.
            ++r.nSafeKingSquares;
            if (squares[t] != Empty) {
                appendScored(
                    Move{k, pieceOf(Us, King), Square(t), uint8_t(FlagCapture | squares[t])});
            } else if (!capturesOnly && r.moveCount < MaxMoves) {
                // Written directly with its own score, hence the MaxMoves test above. That score
                // only orders the step among the neutral replies, since it is reset to 0 after the
                // sort.
                r.moves[r.moveCount] = Move{k, pieceOf(Us, King), Square(t), Empty};
                r.scores[r.moveCount] = kingStepSafety<Us>(Square(t));
                ++r.moveCount;
            }
        }
    };

    if (bitCount(checkers) == 1) {
        const PieceRecord& checker = records[Them * 16 + lowestBit(checkers)];
        const Square c = checker.square;
        const uint8_t captureFlags = FlagCapture | checker.piece;

        // Captures of the checker by anything but the king, unless pinned off the line.
        uint16_t capturers = attacks[Us][c] & uint16_t(~kingBit);
        while (capturers) {
            int i = lowestBit(capturers);
            capturers &= RecordBitClear[i];
            const PieceRecord& a = records[Us * 16 + i];
            int d = lineBetween(a.square, k); // from the capturer toward the king
            if (d != 0 && d != -lineBetween(a.square, c) && sliderBehind(Us, a.square, -d)) {
                // The capturer is pinned only if the first piece toward the king is the king
                // himself; another piece in between still shields him. The walk needs no edge test
                // because the king lies on this line.
                int s = a.square + d;
                while (squares[s] == Empty) s += d;
                if (s == k) continue;
            }
            if (a.piece == OurPawn && rankOf(a.square) == PromotionRank)
                appendPromotions<Us>(a.square, c, FlagCapture | FlagPromotion | checker.piece);
            else
                appendScored(Move{a.square, a.piece, c, captureFlags});
        }

        kingMoves();

        // Interpositions on the checking line, nearest to the king first.
        if (isSlider(checker.piece)) {
            int d = lineBetween(k, c);
            // A checker next to the king leaves no square between, so the loop does not run.
            for (int q = k + d; q != c; q += d) {
                int behind = q - Forward;
                bool pawnBehind = onBoard(behind) && squares[behind] == OurPawn &&
                                  !isPinned(Us, Square(behind), k);
                if (capturesOnly) {
                    if (rankOf(Square(q)) == LastRank && pawnBehind)
                        appendPromotions<Us>(Square(behind), Square(q), FlagPromotion | Empty);
                    continue;
                }
                // Pawns are left out because their attacks are diagonal and cannot reach an empty
                // square; their pushes are handled below.
                uint16_t blockers =
                    attacks[Us][q] & uint16_t(~kingBit) & uint16_t(~pieceMask[OurPawn]);
                while (blockers) {
                    int i = lowestBit(blockers);
                    blockers &= RecordBitClear[i];
                    const PieceRecord& b = records[Us * 16 + i];
                    if (!isPinned(Us, b.square, k))
                        appendScored(Move{b.square, b.piece, Square(q), Empty});
                }
                if (pawnBehind) {
                    if (rankOf(Square(q)) == LastRank)
                        appendPromotions<Us>(Square(behind), Square(q), FlagPromotion | Empty);
                    else
                        appendScored(Move{Square(behind), OurPawn, Square(q), Empty});
                } else if (rankOf(Square(q)) == DoubleStepRank && squares[behind] == Empty) {
                    // On the double-step rank both squares behind q are on the board, so neither
                    // needs an edge test.
                    int start = q - 2 * Forward;
                    if (squares[start] == OurPawn && !isPinned(Us, Square(start), k))
                        appendScored(Move{Square(start), OurPawn, Square(q), Empty});
                }
            }
        }

        appendEnPassant<Us>();
    } else {
        // One capture or block cannot answer two checkers, so only king moves are tried.
        kingMoves();
    }

    // The scans below stop at the first score outside their band, so they need descending order.
    // Scores 40, 12, 10, -3, -25 give two good and two neutral replies; 10 and -3 become 0 and -25
    // stays.
    sortByScore(r.moves, r.scores, r.moveCount);
    r.captureCount = r.moveCount;
    r.batchEnd = r.moveCount;
    r.nEvasions = r.moveCount;
    int i = 0;
    while (i < r.moveCount && r.scores[i] > GoodEvasionScore) ++i;
    r.nGoodEvasions = int16_t(i);
    int neutral = 0;
    for (; i < r.moveCount && r.scores[i] >= -GoodEvasionScore; ++i, ++neutral) r.scores[i] = 0;
    r.nNeutralEvasions = int16_t(neutral);
}

template void CVBoard::generateEvasions<White>();
template void CVBoard::generateEvasions<Black>();

} // namespace vardle
