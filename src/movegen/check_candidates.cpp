// The ply record's list of check candidates: filled by the mate finder or with the checks of one
// piece, taken from the end.
#include "board/vboard.h"

#include <utility>

namespace vardle {

void CVBoard::pushCandidate(Move m) {
    PlyRecord& r = *pPly;
    if (r.nCandidates >= MaxCandidates) return;
    for (int i = 0; i < r.nCandidates; ++i)
        if (r.candidates[i] == m) return;
    r.candidates[r.nCandidates++] = m;
}

bool CVBoard::popCandidate(Move& out) {
    if (pPly->nCandidates <= 0) return false;
    out = pPly->candidates[--pPly->nCandidates];
    return true;
}

// Moves arriving on a, then moves arriving on b, go to the front of the list, so that they are
// handed out last.
void CVBoard::orderCandidates(Square a, Square b) {
    PlyRecord& r = *pPly;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 1; i < r.nCandidates; ++i) {
            const Move earlier = r.candidates[i - 1];
            const Move later = r.candidates[i];
            if (earlier.to != a && earlier.to != later.to && (later.to == a || later.to == b)) {
                std::swap(r.candidates[i - 1], r.candidates[i]);
                swapped = true;
            }
        }
    }
}

// The checks of the bishop, rook, queen or knight on s: walking out from the enemy king, every
// square the piece attacks is a checking square. With filter set, checks that lose material by
// exchange are dropped.
void CVBoard::generatePieceChecks(Square s, bool filter) {
    pPly->nCandidates = 0;
    bCheckFilter = filter;
    const PieceCode p = squares[s];
    const PieceCode type = typeOf(p);
    if (type != Bishop && type != Rook && type != Queen && type != Knight) return;
    const Colour us = colourOf(p);
    const Square k = kingSquare[us ^ 1];
    const uint16_t bit = recordBit(indexMap[s]);
    const uint16_t* ours = attacks[us];

    auto offer = [&](int t) {
        const PieceCode target = squares[t];
        Move m{s, p, Square(t), target == Empty ? Empty : uint8_t(FlagCapture | target)};
        if (!bCheckFilter || exchangeValue(m) >= 0) pushCandidate(m);
    };
    auto walk = [&](const auto& steps) {
        for (int d : steps) {
            for (int t = k + d; onBoard(t) && !holdsColour(squares[t], us); t += d) {
                if (ours[t] & bit) offer(t);
                if (squares[t] != Empty) break;
            }
        }
    };

    switch (type) {
    case Knight:
        for (int d : KnightSteps) {
            const int t = k + d;
            if (onBoard(t) && !holdsColour(squares[t], us) && (ours[t] & bit)) offer(t);
        }
        break;
    case Bishop:
        walk(DiagonalSteps);
        break;
    case Rook:
        walk(OrthogonalSteps);
        break;
    default:
        walk(QueenSteps);
        break;
    }
}

} // namespace vardle
