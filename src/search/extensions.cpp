// The extension of a node for the move that led to it: checks graded by how forced the reply
// is, a queen closing in on the king, pins, pawn pushes, promotions under way, exchanges and
// retreats. The first rule that applies decides; nothing is summed.
#include "search/extensions.h"

#include "search/search_state.h"

namespace vardle {

namespace {

// By phase, from the full board (0) to the ending (3).
constexpr std::array<int16_t, 4> PawnPushExtension = {96, 96, 112, 128};
constexpr std::array<int16_t, 4> RecaptureExtension = {128, 160, 160, 192};
// By the type of the retreating piece: king, bishop, knight, rook, pawn, queen.
constexpr std::array<int16_t, 6> RetreatExtension = {56, 64, 32, 64, 64, 32};

constexpr int QueenAtKingExtension = 56;
constexpr int PinExtension = 80;
constexpr int PinOfMoreValuableExtension = 128;
constexpr int PawnEndingExtension = 256;
constexpr int FreePromotionExtension = 80;
constexpr int PromotionThreatExtension = 96;
constexpr int EvenExchangeOnOneSquareExtension = 64;
constexpr int EvenExchangeExtension = 48;
constexpr int BalancedExchangeExtension = 96;

int phaseOf(const BoardState& state) {
    const int total = state.material[White] + state.material[Black];
    return total >= 6400 ? 0 : total >= 4400 ? 1 : total >= 2400 ? 2 : 3;
}

// "We" are the side to move at the node, "they" the side that has just moved. last is their
// move that led here, prev our move before it; a null move counts as no move at all.
class CExtensionRules {
  public:
    explicit CExtensionRules(const CVBoard& b)
        : board(b), p(b.ply), us(b.side), them(b.opponent), ours(b.attacks[b.side]),
          theirs(b.attacks[b.opponent]), pawns(b.pPly->pawns),
          last(p >= 1 ? b.pFirstPly[p - 1].moveMade : NullMove),
          prev(p >= 2 ? b.pFirstPly[p - 2].moveMade : NullMove), hasLast(!(last == NullMove)),
          hasPrev(!(prev == NullMove)), phase(phaseOf(*b.pState)) {}

    int compute() const {
        if (int e = pawnEnding()) return e;
        if (board.inCheck()) return checkEvasion();
        if (int e = queenAtKing()) return e;
        if (int e = pinBySlider()) return e;
        if (int e = pawnPush()) return e;
        if (int e = promotionThreat()) return e;
        if (hasLast && last.isCapture()) return p > 1 && hasPrev ? exchange() : 0;
        return retreat();
    }

  private:
    // Their attack table in the state n plies back.
    const uint16_t* tableBack(int n, Colour c) const {
        return board.pFirstState[p - n].attacks + c * 8;
    }
    int exchangeOn(Square s) const { return board.squareExchangeValue(s); }

    int pawnEnding() const;
    int checkEvasion() const;
    int queenAtKing() const;
    int pinBySlider() const;
    int pawnPush() const;
    int promotionThreat() const;
    int exchange() const;
    int retreat() const;

    const CVBoard& board;
    const int p;
    const Colour us;
    const Colour them;
    const uint16_t* ours;
    const uint16_t* theirs;
    const PawnSummary& pawns;
    const Move last;
    const Move prev;
    const bool hasLast;
    const bool hasPrev;
    const int phase;
};

// A capture of a piece that leaves kings and pawns alone, with the pawns close in number.
int CExtensionRules::pawnEnding() const {
    if (!hasLast || !last.isCapture() || typeOf(last.captured()) == Pawn) return 0;
    const BoardState& s = *board.pState;
    const int men = s.nPieces[White] + s.nPieces[Black];
    const int nPawns = pawns.nPawns[White] + pawns.nPawns[Black];
    const int difference = pawns.nPawns[White] - pawns.nPawns[Black];
    if (men - nPawns == 2 && difference < 3 && difference > -3) return PawnEndingExtension;
    return 0;
}

int CExtensionRules::checkEvasion() const {
    const PlyRecord& r = *board.pPly;
    const Square king = board.kingSquare[us];
    const CheckShape shape{r.nEvasions,
                           r.nGoodEvasions,
                           r.nNeutralEvasions,
                           r.nSafeKingSquares,
                           bitCount(theirs[king]) >= 2,
                           hasLast && exchangeOn(last.to) == 0};
    return CheckEvasionExtension[checkClass(shape)];
}

// Their queen and another piece close in on a square in front of our king that only the king
// defends, and more of them bear on it than two plies ago. Only the first such square counts.
int CExtensionRules::queenAtKing() const {
    if (p <= 2 || !board.pieceMask[pieceOf(them, Queen)]) return 0;
    const Square k = board.kingSquare[us];
    const int up = us == White ? 1 : -1;
    const uint16_t kingBit = CVBoard::recordBit(board.recordIndex(board.kingRecord[us]));
    const uint16_t queens = board.pieceMask[pieceOf(them, Queen)];
    const uint16_t* before = tableBack(2, them);
    for (int d : {up, up - 16, up + 16}) {
        const int s = k + d;
        if (!onBoard(s)) continue;
        const uint16_t attackers = theirs[s];
        if (ours[s] != kingBit || !(attackers & queens) || bitCount(attackers) < 2 ||
            attackers <= before[s])
            continue;
        if (bitCount(attackers) >= 3) return QueenAtKingExtension;
        const int first = lowestBit(attackers);
        const int second = highestBit(attackers);
        const bool safe = exchangeOn(board.records[them * 16 + first].square) >= 0 &&
                          exchangeOn(board.records[them * 16 + second].square) >= 0;
        return safe ? QueenAtKingExtension : 0;
    }
    return 0;
}

// Their slider, safe on its square, pins a piece of ours to our king that it can win.
int CExtensionRules::pinBySlider() const {
    if (!hasLast || !isSlider(last.piece)) return 0;
    const Square k = board.kingSquare[us];
    const int d = pieceLineStep(last.piece, last.to - k);
    if (d == 0 || exchangeOn(last.to) != 0) return 0;
    int s = last.to + d;
    while (onBoard(s) && board.squares[s] == Empty) s += d;
    if (!onBoard(s) || !holdsColour(board.squares[s], us) || s == k) return 0;
    int t = s + d;
    while (onBoard(t) && board.squares[t] == Empty) t += d;
    if (t != k || exchangeOn(Square(s)) >= 0) return 0;
    return PieceValue[board.squares[s]] <= PieceValue[last.piece] ? PinExtension
                                                                  : PinOfMoreValuableExtension;
}

// A pawn of theirs reaching its seventh rank, or their safe front passer entering our half.
int CExtensionRules::pawnPush() const {
    if (!hasLast || typeOf(last.piece) != Pawn) return 0;
    const int rank = rankOf(last.to);
    if (rank == 1 || rank == 6) return PawnPushExtension[phase];
    const int f = fileOf(last.to);
    const bool inOurHalf = them == White ? rank >= 4 : rank <= 3;
    if ((pawns.passedFiles[them] >> f & 1) && pawns.front[them][f] == last.to && inOurHalf &&
        exchangeOn(last.to) == 0)
        return PawnPushExtension[phase];
    return 0;
}

// A pawn of theirs on its seventh rank whose promotion square we lose our hold on.
int CExtensionRules::promotionThreat() const {
    const uint8_t files = pawns.advancedFiles[them];
    if (!files || p < 1) return 0;
    const int seventh = them == White ? 6 : 1;
    const int up = them == White ? 1 : -1;
    const uint16_t* oursBefore = tableBack(1, us);
    for (int f = 0; f < 8; ++f) {
        if (!(files >> f & 1)) continue;
        const Square from = makeSquare(f, seventh);
        const Square s = Square(from + up);
        if (ours[s] == 0 && !holdsColour(board.squares[s], us)) return FreePromotionExtension;
        if (!hasLast) continue;
        const bool lastSafe = exchangeOn(last.to) == 0;
        if (bitCount(ours[s]) < bitCount(oursBefore[s]) && (last.isCapture() || lastSafe))
            return PromotionThreatExtension;
        if (board.squares[s] == Empty && p > 1 &&
            bitCount(theirs[s]) > bitCount(tableBack(2, them)[s])) {
            const Move promotion{from, pieceOf(them, Queen), s, uint8_t(FlagPromotion | Empty)};
            if (board.exchangeValue(promotion) >= 0 && lastSafe) return PromotionThreatExtension;
        }
    }
    return 0;
}

// last is a capture and prev one too (p > 1).
int CExtensionRules::exchange() const {
    const int lastValue = PieceValue[last.captured()];
    const int prevValue = PieceValue[prev.captured()];
    if (!prev.isCapture()) return 0;
    if (last.to == prev.to && ours[last.to] == 0 && theirs[last.to] == 0 && lastValue == prevValue)
        return RecaptureExtension[phase];
    if (lastValue == prevValue) {
        if (last.to == prev.to) return EvenExchangeOnOneSquareExtension;
        return lastValue >= 340 ? EvenExchangeExtension : 0;
    }
    if (p > 3 && board.pState->balance == board.pFirstState[p - 4].balance && last.to != prev.to &&
        exchangeOn(last.to) == 0 && exchangeOn(prev.to) == 0)
        return BalancedExchangeExtension;
    return 0;
}

// Their piece stepped away from a square we attack to one we do not, while our own last mover
// is safe: they avoided a loss, look at it more closely.
int CExtensionRules::retreat() const {
    if (!hasLast || !hasPrev || p <= 1) return 0;
    if (last.isCapture() || last.isCastling() || last.isEnPassant()) return 0;
    if (typeOf(last.piece) == Pawn || ours[last.to] != 0) return 0;
    const uint16_t attackers = ours[last.from];
    if (attackers <= tableBack(2, us)[last.from]) return 0;
    if (theirs[prev.to] != 0 && ours[prev.to] == 0) return 0;
    int cheapest = PieceValue[King];
    for (PieceCode type : {Pawn, Knight, Bishop, Rook, Queen}) {
        if (attackers & board.pieceMask[pieceOf(us, type)]) {
            cheapest = PieceValue[type];
            break;
        }
    }
    if (cheapest < PieceValue[last.piece]) return RetreatExtension[typeOf(last.piece)];
    return 0;
}

} // namespace

int CSearchState::computeExtension() const {
    return CExtensionRules(*board).compute();
}

} // namespace vardle
