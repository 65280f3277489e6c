// Static exchange evaluation from the attack tables, without making moves.
#include "board/vboard.h"

#include <algorithm>

namespace vardle {

namespace {

// Least valuable first; within a type the lowest record index.
constexpr std::array<PieceCode, 6> RecaptureOrder = {Pawn, Knight, Bishop, Rook, Queen, King};
constexpr std::array<int16_t, 6> RecaptureValue = {100, 340, 340, 595, 1051, 20000};
constexpr int MaxGains = 34;

} // namespace

int16_t CVBoard::exchangeValue(Move m) const {
    const Square t = m.to;
    uint16_t attackers[2] = {attacks[White][t], attacks[Black][t]};
    Colour lastSide = colourOf(m.piece);
    int onSquare = PieceValue[m.piece];
    int gain = PieceValue[m.captured()];
    if (m.isPromotion()) gain += PieceValue[m.piece] - 100;
    Square last = m.from;

    int16_t gains[MaxGains];
    int n = 0;
    while (n < MaxGains - 1) {
        gains[n++] = int16_t(gain);
        int v = onSquare;

        // A slider behind the last capturer joins the exchange.
        int d = lineStep(LineBishop, last - t);
        bool diagonal = d != 0;
        if (!diagonal) d = lineStep(LineRook, last - t);
        if (d != 0) {
            int s = last - d;
            while (onBoard(s) && squares[s] == Empty) s -= d;
            if (onBoard(s)) {
                PieceCode p = squares[s];
                PieceCode type = typeOf(p);
                if (type == Queen || type == (diagonal ? Bishop : Rook))
                    attackers[colourOf(p)] |= recordBit(indexMap[s]);
            }
        }

        Colour replier = lastSide ^ 1;
        if (attackers[replier] == 0) break;
        if (indexMap[last] != NoRecord) attackers[lastSide] &= uint16_t(~recordBit(indexMap[last]));
        int choice = -1;
        int index = 0;
        for (int i = 0; i < 6; ++i) {
            uint16_t candidates =
                attackers[replier] & pieceMask[pieceOf(replier, RecaptureOrder[i])];
            if (candidates) {
                choice = i;
                index = lowestBit(candidates);
                break;
            }
        }
        if (choice < 0) break;
        if (RecaptureOrder[choice] == King && attackers[lastSide] != 0) break;
        last = records[replier * 16 + index].square;
        onSquare = RecaptureValue[choice];
        int promotionRank = replier == White ? 6 : 1;
        if (RecaptureOrder[choice] == Pawn && rankOf(last) == promotionRank) {
            onSquare = 1051;
            v += 951;
        }
        lastSide = replier;
        gain = v;
        if (attackers[White] == 0 && attackers[Black] == 0) break;
    }
    gains[n] = 0;
    for (int j = n - 1; j >= 2; --j) gains[j - 1] = int16_t(std::max(0, gains[j - 1] - gains[j]));
    return int16_t(gains[0] - gains[1]);
}

int16_t CVBoard::squareExchangeValue(Square s) const {
    // Nobody can take what the other side does not attack. The exchange below would find the
    // same: the piece stands on its own square, so nothing lies behind it.
    if (attacks[colourOf(squares[s]) ^ 1][s] == 0) return 0;
    return exchangeValue(Move{s, squares[s], s, Empty});
}

} // namespace vardle
