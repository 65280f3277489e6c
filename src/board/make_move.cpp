// Making and unmaking moves on CVBoard, with every derived structure kept up to date.
#include "board/consistency.h"
#include "board/text.h"
#include "board/vboard.h"

#include <cstring>
#include <string>

namespace vardle {

namespace {

// For pieces with a fixed set of target squares. Each table entry is a mask of attacking records,
// and bit is this piece's place in it.
template <size_t N>
void toggleSteps(uint16_t* table, Square s, uint16_t bit, const std::array<int, N>& steps) {
#pragma GCC unroll 8
    for (int d : steps)
        if (onBoard(s + d)) table[s + d] ^= bit;
}

// Switches a slider's rays up to and including the first occupied square. With a rook on a1 and a
// piece on a3, the upward ray changes a2 and a3 but not a4. A second call undoes the first only if
// the occupancy along the rays is the same.
template <size_t N>
void toggleRays(uint16_t* table, const uint8_t* squares, Square s, uint16_t bit,
                const std::array<int, N>& steps) {
#pragma GCC unroll 8
    for (int d : steps) {
        for (int t = s + d; onBoard(t); t += d) {
            table[t] ^= bit;
            if (squares[t] != Empty) break;
        }
    }
}

// The checked build verifies the whole board after every make and unmake.
void checkBoard(const CVBoard& board, const char* where, Move m) {
    if constexpr (CheckedBuild) {
        const std::string fault = checkConsistency(board);
        if (!fault.empty())
            failCheck(where, (m == NullMove ? "null move" : coordinateText(m)) + ": " + fault);
    }
}

} // namespace

// XOR switches the piece's attacks on or off; with a change of occupancy the rays of other
// sliders through s are extended or cut as well. Rays are walked while the board still shows
// the state in which they were computed.
void CVBoard::toggleAttacks(Square s, bool occupancyUnchanged) {
    // The piece must stand on s in squares and indexMap during the call, so a departure is
    // switched before the piece moves and an arrival after it.
    int index = indexMap[s];
    PieceCode p = squares[s];
    uint16_t bit = recordBit(index);
    uint16_t* table = attacks[colourOf(p)];
    switch (p) {
    case King:
    case King | BlackBit:
        toggleSteps(table, s, bit, KingSteps);
        break;
    case Knight:
    case Knight | BlackBit:
        toggleSteps(table, s, bit, KnightSteps);
        break;
    case Bishop:
    case Bishop | BlackBit:
        toggleRays(table, squares, s, bit, DiagonalSteps);
        break;
    case Rook:
    case Rook | BlackBit:
        toggleRays(table, squares, s, bit, OrthogonalSteps);
        break;
    case Queen:
    case Queen | BlackBit:
        toggleRays(table, squares, s, bit, QueenSteps);
        break;
    case Pawn:
        toggleSteps(table, s, bit, WhitePawnCaptureSteps);
        break;
    case Pawn | BlackBit:
        toggleSteps(table, s, bit, BlackPawnCaptureSteps);
        break;
    default:
        break;
    }
    if (occupancyUnchanged) return;
    // Sliders that reach s attack s itself either way, so the walk starts one step beyond it. With
    // a rook on a1 and another piece on a6, a piece leaving a4 switches a5 and a6 on for the rook;
    // one arriving on a4 switches them off.
    for (Colour c : {White, Black}) {
        uint16_t* own = attacks[c];
        uint16_t sliders = own[s] & (pieceMask[pieceOf(c, Bishop)] | pieceMask[pieceOf(c, Rook)] |
                                     pieceMask[pieceOf(c, Queen)]);
        while (sliders) {
            int i = lowestBit(sliders);
            sliders &= RecordBitClear[i];
            const PieceRecord& slider = records[c * 16 + i];
            int d = lineBetween(slider.square, s); // from the slider toward s
            uint16_t sliderBit = RecordBit[i];
            for (int t = s + d; onBoard(t); t += d) {
                own[t] ^= sliderBit;
                if (squares[t] != Empty) break;
            }
        }
    }
}

// The record keeps its own next and prev, which lets relinkPiece put it back. next is followed
// without a test, so the record must not be the last of its list, the place held by the king.
void CVBoard::unlinkPiece(int index, Colour colour) {
    PieceRecord* r = &records[index];
    r->next->prev = r->prev;
    if (r->prev)
        r->prev->next = r->next;
    else
        listHead[colour] = r->next;
}

// Puts a record back between the neighbours it still points to. After a capture this works only if
// later changes to the list were undone first, which the reverse order of unmaking gives.
void CVBoard::relinkPiece(PieceRecord* r, Colour colour) {
    r->next->prev = r;
    if (r->prev)
        r->prev->next = r;
    else
        listHead[colour] = r;
}

void CVBoard::insertBefore(PieceRecord* r, PieceRecord* before, Colour colour) {
    r->next = before;
    r->prev = before->prev;
    relinkPiece(r, colour);
}

void CVBoard::insertAfter(PieceRecord* r, PieceRecord* after, Colour colour) {
    r->prev = after;
    r->next = after ? after->next : listHead[colour];
    relinkPiece(r, colour);
}

// Leaves attacks, keys, piece masks and kingSquare to the caller. Whatever stood on to is
// overwritten, so a victim must have been taken off its lists before.
void CVBoard::movePieceOnBoard(Square from, Square to) {
    uint8_t index = indexMap[from];
    squares[to] = squares[from];
    squares[from] = Empty;
    indexMap[to] = index;
    indexMap[from] = NoRecord;
    records[index].square = to;
}

// Takes the piece on s off the lists, masks, material and keys of the victim; the square itself
// is left to the caller.
void CVBoard::removeCapturedPiece(Square s, Colour victim, bool rayChange) {
    // The victim's record keeps its square, piece code and links, because unmakeMove restores the
    // piece from them.
    PieceCode c = squares[s];
    int index = indexMap[s];
    (pPly - 1)->capturedRecord = uint8_t(index);
    pState->fiftyMoves = 0;
    // An ordinary capture passes rayChange false: the capturer will fill the square, so other rays
    // still end there. En passant empties the square and passes true.
    toggleAttacks(s, !rayChange);
    pieceMask[c] ^= recordBit(index);
    pState->material[victim] = int16_t(pState->material[victim] - PieceValue[c]);
    --pState->nPieces[victim];
    HashKey z = pieceKey(c, s);
    pState->fullKey ^= z;
    if (typeOf(c) == Pawn) {
        pState->pawnKey ^= z;
        pState->pawnKingKey ^= z;
    }
    // n no longer counts the victim, so the term for n + 1 leaves and the term for n enters:
    // taking one of two rooks swaps 2 for 1.
    int n = bitCount(pieceMask[c]);
    pState->materialKey ^= materialTerm(n + 1, c) ^ materialTerm(n, c);
    unlinkPiece(index, victim);
}

HashKey CVBoard::keyAfter(Move m) const {
    // Works on the board before m, so side is still the mover. It folds in the old en passant
    // square, the pieces that move or vanish and the side bit, with the castling rights as they
    // stand before m.
    HashKey key = pState->fullKey;
    if (pState->epSquare) key ^= enPassantKey(pState->epSquare);
    if (m.isCastling()) {
        const PieceCode rook = PieceCode((m.piece & BlackBit) | Rook);
        const bool kingSide = m.from < m.to;
        key ^= pieceKey(rook, Square(kingSide ? m.to + 16 : m.to - 32)) ^
               pieceKey(rook, Square(kingSide ? m.from + 16 : m.from - 16));
    } else if (m.isEnPassant()) {
        const PieceCode victim = PieceCode(m.piece ^ BlackBit); // the other side's pawn
        key ^= pieceKey(victim, Square(colourOf(m.piece) == White ? m.to - 1 : m.to + 1));
    } else if (m.isCapture()) {
        key ^= pieceKey(m.captured(), m.to);
    }
    if (!(m == NullMove)) {
        // m.piece is the piece that stands on m.to afterwards, so a promotion takes a pawn off
        // m.from.
        const PieceCode moved = m.isPromotion() ? PieceCode((m.piece & BlackBit) | Pawn) : m.piece;
        key ^= pieceKey(moved, m.from) ^ pieceKey(m.piece, m.to);
    }
    // The side to move after m is the opponent.
    return side == White ? key | SideToMoveBit : key & ~SideToMoveBit;
}

// Copies the state one ply up and changes the copy, leaving the old one for unmakeMove. The
// colours flip at the start: from here on, helpers included, side is the enemy of the mover and
// opponent is the mover.
void CVBoard::makeMove(Move m) {
    ++nNodes;
    ++ply;
    side ^= 1;
    opponent ^= 1;
    std::memcpy(pState + 1, pState, sizeof(BoardState));
    pPly->moveMade = m;
    ++pPly;
    ++pState;
    // Must follow the step of pState, so that the attack changes below go to the new ply and
    // unmakeMove finds the old tables untouched.
    pointAttackTables();

    if (pState->epSquare) {
        HashKey z = enPassantKey(pState->epSquare);
        pState->epSquare = 0;
        pState->fullKey ^= z;
        pState->pawnKey ^= z;
        pState->pawnKingKey ^= z;
    }
    ++pState->fiftyMoves;

    if (!(m == NullMove)) {
        if (CastleRights old = pState->castleRights) {
            // Both ends count: a rook capturing from h1 to h8 costs White the king side through
            // m.from and Black the king side through m.to.
            CastleRights now = old & CastleMask[m.from] & CastleMask[m.to];
            if (now != old) {
                pState->castleRights = now;
                HashKey z = castleKey(old) ^ castleKey(now);
                pState->fullKey ^= z;
                pState->pawnKingKey ^= z;
            }
        }
        if (m.isEnPassant()) {
            makeEnPassant(m);
        } else if (m.isCastling()) {
            makeCastling(m);
        } else {
            // The victim goes first, so its rays are switched off over the occupancy they were
            // laid with. Its code stays in squares until the capturer lands, which makes rays
            // opened by the departure stop at m.to.
            if (m.isCapture()) removeCapturedPiece(m.to, side, false);
            if (m.isPromotion()) {
                makePromotion(m);
            } else {
                Colour mover = opponent;
                toggleAttacks(m.from, false);
                movePieceOnBoard(m.from, m.to);
                HashKey delta = pieceKey(m.piece, m.from) ^ pieceKey(m.piece, m.to);
                if (typeOf(m.piece) == Pawn) {
                    int forward = mover == White ? 1 : -1;
                    // A double step leaves an en passant square only when an enemy pawn attacks
                    // it. After e2 to e4, e3 is set if a black pawn stands on d4 or f4; otherwise
                    // the key matches the same position reached without a double step.
                    if (m.to == m.from + 2 * forward) {
                        Square e = Square(m.from + forward);
                        if (pieceMask[pieceOf(side, Pawn)] & attacks[side][e]) {
                            pState->epSquare = e;
                            delta ^= enPassantKey(e);
                        }
                    }
                    pState->pawnKey ^= delta;
                    pState->pawnKingKey ^= delta;
                    pState->fiftyMoves = 0;
                } else if (typeOf(m.piece) == King) {
                    pState->pawnKingKey ^= delta;
                    kingSquare[mover] = m.to;
                }
                pState->fullKey ^= delta;
                // The pawns' summary is looked up below; its entry is asked for before the
                // attacks of the arrival square are laid down.
                if (typeOf(m.piece) == Pawn || (m.isCapture() && typeOf(m.captured()) == Pawn))
                    pPawnCache->prefetch(pState->pawnKey);
                // On a capture m.to was occupied before and still is, so the rays of other sliders
                // need no change.
                toggleAttacks(m.to, m.isCapture());
            }
        }
        pState->balance = int16_t(pState->material[White] - pState->material[Black]);
    }

    // The summary depends on the pawns alone: a move that leaves them as they were keeps the
    // previous one. Otherwise the cache is asked with the key that still carries the side bit of
    // the position before the move, consistently for every probe and store made here.
    bool pawnsChanged =
        !(m == NullMove) && (typeOf(m.piece) == Pawn || m.isPromotion() || m.isEnPassant() ||
                             (m.isCapture() && typeOf(m.captured()) == Pawn));
    if (!pawnsChanged) {
        pPly->pawns = (pPly - 1)->pawns;
    } else if (const PawnSummary* cached = pPawnCache->probe(pState->pawnKey)) {
        pPly->pawns = *cached;
    } else {
        computePawnSummary(pPly->pawns);
        pPawnCache->store(pState->pawnKey, pPly->pawns);
    }

    pPly->bInCheck = attacks[opponent][kingSquare[side]] != 0;
    // The XORs above can disturb this bit, so it is forced to its value, not flipped.
    if (side == White) {
        pState->fullKey &= ~SideToMoveBit;
        pState->pawnKey &= ~SideToMoveBit;
        pState->pawnKingKey &= ~SideToMoveBit;
    } else {
        pState->fullKey |= SideToMoveBit;
        pState->pawnKey |= SideToMoveBit;
        pState->pawnKingKey |= SideToMoveBit;
    }
    checkBoard(*this, "makeMove", m);
}

// The pawn's record and attack bit live on as the promoted piece, so nPieces stays the same.
// squares must show the new code before the last toggleAttacks, which picks the attack pattern
// from it.
void CVBoard::makePromotion(Move m) {
    Colour mover = opponent;
    PieceCode promoted = m.piece;
    PieceCode pawn = PieceCode((promoted & BlackBit) | Pawn);
    pState->fiftyMoves = 0;
    int index = indexMap[m.from];
    PieceRecord* r = &records[index];
    toggleAttacks(m.from, false);
    movePieceOnBoard(m.from, m.to);
    squares[m.to] = promoted;
    (pPly - 1)->savedPrevious = r->prev;
    r->piece = promoted;

    // Keep the list sorted by value: the piece moves up to just before the first record worth
    // at least as much (the king at the latest).
    PieceRecord* target = r->next;
    while (PieceValue[target->piece] < PieceValue[promoted]) target = target->next;
    if (target != r->next) {
        unlinkPiece(index, mover);
        insertBefore(r, target, mover);
    }

    HashKey z = pieceKey(pawn, m.from);
    pState->fullKey ^= z ^ pieceKey(promoted, m.to);
    pState->pawnKey ^= z;
    pState->pawnKingKey ^= z;

    pieceMask[pawn] ^= recordBit(index);
    pieceMask[promoted] ^= recordBit(index);
    pState->material[mover] = int16_t(pState->material[mover] + PieceValue[promoted] - 100);
    // Both counts are taken after the masks changed: a second queen gives nPromoted 2, so the term
    // for 1 leaves and the term for 2 enters.
    int nPawns = bitCount(pieceMask[pawn]);
    int nPromoted = bitCount(pieceMask[promoted]);
    pState->materialKey ^= materialTerm(nPawns + 1, pawn) ^ materialTerm(nPawns, pawn) ^
                           materialTerm(nPromoted - 1, promoted) ^
                           materialTerm(nPromoted, promoted);
    toggleAttacks(m.to, m.isCapture());
}

void CVBoard::makeEnPassant(Move m) {
    PieceCode pawn = m.piece;
    Square victimSquare = Square(colourOf(pawn) == White ? m.to - 1 : m.to + 1);
    removeCapturedPiece(victimSquare, side, true);
    // The square must be empty before the capturer's departure is switched. With a rook on h5, the
    // capturer on c5 and the victim on b5, the rook's ray then runs on to a5; a victim still shown
    // would stop it at b5.
    squares[victimSquare] = Empty;
    indexMap[victimSquare] = NoRecord;

    toggleAttacks(m.from, false);
    movePieceOnBoard(m.from, m.to);
    HashKey delta = pieceKey(pawn, m.from) ^ pieceKey(pawn, m.to);
    pState->fullKey ^= delta;
    pState->pawnKey ^= delta;
    pState->pawnKingKey ^= delta;
    toggleAttacks(m.to, false);
}

void CVBoard::makeCastling(Move m) {
    Colour mover = opponent;
    PieceCode rook = PieceCode((m.piece & BlackBit) | Rook);
    bool kingSide = m.from < m.to;
    // The rook's squares follow from the king's. King 64 to 96 (e1 to g1) gives rook 112 to 80 (h1
    // to f1); king 64 to 32 (e1 to c1) gives rook 0 to 48 (a1 to d1).
    Square rookFrom = Square(kingSide ? m.to + 16 : m.to - 32);
    Square rookTo = Square(kingSide ? m.from + 16 : m.from - 16);
    pState->fiftyMoves = 0;
    toggleAttacks(rookFrom, false);
    toggleAttacks(m.from, false);
    movePieceOnBoard(m.from, m.to);
    movePieceOnBoard(rookFrom, rookTo);
    kingSquare[mover] = m.to;
    HashKey kingDelta = pieceKey(m.piece, m.from) ^ pieceKey(m.piece, m.to);
    HashKey rookDelta = pieceKey(rook, rookFrom) ^ pieceKey(rook, rookTo);
    pState->pawnKingKey ^= kingDelta;
    pState->fullKey ^= kingDelta ^ rookDelta;
    // King before rook matters. With a queen on d1, the king leaving e1 opened f1, g1 and h1 to
    // her. The king on g1 now switches h1 off, then the rook on f1 switches g1 off. In the other
    // order g1 would go first, the queen would not be found there, and h1 would stay on.
    toggleAttacks(m.to, false);
    toggleAttacks(rookTo, false);
}

// Stepping the pointers back recovers what is kept by ply, such as keys, material and rights, and
// no attack is toggled. The squares, indexMap, records, lists, piece masks and king square are
// shared by all plies and are undone by hand.
void CVBoard::unmakeMove() {
    --pState;
    --pPly;
    --ply;
    side ^= 1;
    opponent ^= 1;
    pointAttackTables();
    Move m = pPly->moveMade;
    if (m == NullMove) {
        checkBoard(*this, "unmakeMove", m);
        return;
    }

    uint8_t index = indexMap[m.to];
    PieceRecord* r = &records[index];
    squares[m.from] = m.piece;
    indexMap[m.from] = index;
    r->square = m.from;
    squares[m.to] = m.captured();
    indexMap[m.to] = NoRecord;
    if (typeOf(m.piece) == King) kingSquare[side] = m.from;

    if (m.isEnPassant()) {
        PieceRecord* victim = &records[pPly->capturedRecord];
        // The victim did not stand on m.to; its record still holds the square to put it back on.
        squares[m.to] = Empty;
        squares[victim->square] = victim->piece;
        indexMap[victim->square] = pPly->capturedRecord;
        pieceMask[victim->piece] ^= recordBit(pPly->capturedRecord);
        relinkPiece(victim, opponent);
    } else if (m.isCastling()) {
        bool kingSide = m.from < m.to;
        Square rookFrom = Square(kingSide ? m.to + 16 : m.to - 32);
        Square rookTo = Square(kingSide ? m.from + 16 : m.from - 16);
        movePieceOnBoard(rookTo, rookFrom);
    } else {
        if (m.isCapture()) {
            PieceRecord* victim = &records[pPly->capturedRecord];
            indexMap[m.to] = pPly->capturedRecord;
            pieceMask[m.captured()] ^= recordBit(pPly->capturedRecord);
            relinkPiece(victim, opponent);
        }
        if (m.isPromotion()) {
            PieceCode pawn = PieceCode((m.piece & BlackBit) | Pawn);
            squares[m.from] = pawn;
            pieceMask[pawn] ^= recordBit(index);
            pieceMask[m.piece] ^= recordBit(index);
            r->piece = pawn;
            // An unchanged prev means the promotion did not move the record. savedPrevious is null
            // when the pawn headed the list, and insertAfter then makes it the head again.
            if (r->prev != pPly->savedPrevious) {
                unlinkPiece(index, side);
                insertAfter(r, pPly->savedPrevious, side);
            }
        }
    }
    checkBoard(*this, "unmakeMove", m);
}

} // namespace vardle
