/*
 * Checks the redundant data a CVBoard keeps by deriving it again from the squares and comparing.
 * The index map, records and piece lists come first, because the attack tables rebuilt afterwards
 * take each piece's bit from the index map. Keys, castling rights, pawn summary, check flag and
 * stack depths follow. The first mismatch ends the check and is returned as text, an empty string
 * meaning that none was found; failCheck prints such a text and ends the process.
 */
#include "board/consistency.h"

#include "board/keys.h"
#include "board/position_rules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vardle {

namespace {

// The squares a piece attacks, computed by scanning the board.
template <size_t N>
void addAttacks(uint16_t* table, const uint8_t* squares, int s, uint16_t bit,
                const std::array<int, N>& steps, bool slides) {
    for (int d : steps) {
        for (int t = s + d; onBoard(t); t += d) {
            table[t] |= bit;
            // The bit is set before this test, so the first occupied square counts as attacked
            // whatever its colour: a rook with a piece three squares away marks the two squares
            // between and the piece's own.
            if (!slides || squares[t] != Empty) break;
        }
    }
}

// Goes field by field, so padding bytes cannot cause a false mismatch.
bool samePawnSummary(const PawnSummary& a, const PawnSummary& b) {
    for (Colour c : {White, Black}) {
        if (a.pawns[c] != b.pawns[c] || a.nPawns[c] != b.nPawns[c] || a.files[c] != b.files[c] ||
            a.clearRearFiles[c] != b.clearRearFiles[c] || a.passedFiles[c] != b.passedFiles[c] ||
            a.advancedFiles[c] != b.advancedFiles[c] ||
            std::memcmp(a.front[c], b.front[c], 8) != 0 ||
            std::memcmp(a.rear[c], b.rear[c], 8) != 0)
            return false;
    }
    return true;
}

} // namespace

// Text is built only for a fault: the checked build runs this after every make and unmake.
std::string checkConsistency(const CVBoard& b) {
    const BoardState& st = *b.pState;

    // Index map against the records.
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s)) continue;
        // The range test below must stay first, as it keeps a corrupt index from reading past the
        // 32 records. Records 0 to 15 are White's and 16 to 31 Black's, so index / 16 is the
        // colour.
        uint8_t index = b.indexMap[s];
        if (b.squares[s] == Empty) {
            if (index != NoRecord)
                return "index map holds " + std::to_string(index) + " on empty square " +
                       std::to_string(s);
        } else if (index >= 32 || b.records[index].piece != b.squares[s] ||
                   b.records[index].square != s || index / 16 != colourOf(b.squares[s])) {
            return "index map or record wrong on square " + std::to_string(s);
        }
    }

    // Lists: every piece exactly once, ascending value, king last, links both ways.
    uint16_t masks[14] = {};
    int material[2] = {0, 0};
    int counts[2] = {0, 0};
    for (Colour c : {White, Black}) {
        const PieceRecord* prev = nullptr;
        for (const PieceRecord* r = b.listHead[c]; r; prev = r, r = r->next) {
            int index = b.recordIndex(r);
            // This also ends the walk when a next link leads back into the list, because the
            // record reached again already names a different predecessor.
            if (r->prev != prev) return "list back link broken";
            if (index / 16 != c || b.squares[r->square] != r->piece ||
                b.indexMap[r->square] != index)
                return "list holds a record that is not on the board";
            // Equal values may follow each other in any order; only a drop in value is a fault.
            if (prev && PieceValue[prev->piece] > PieceValue[r->piece])
                return "list not sorted by value";
            // The bit number is the record's place within its own side: record 19 is Black's
            // record 3 and uses RecordBit[3].
            masks[r->piece] |= RecordBit[index & 15];
            material[c] += PieceValue[r->piece];
            if (++counts[c] > 16) return "list too long";
        }
        // After the loop prev is the last record of the list.
        if (prev != b.kingRecord[c] || typeOf(prev->piece) != King)
            return "king is not last in its list";
        if (b.kingSquare[c] != prev->square) return "king square wrong";
    }
    int onBoardCount = 0;
    for (int s = 0; s < 0x78; ++s)
        if (onBoard(s) && b.squares[s] != Empty) ++onBoardCount;
    // The walk proved that each listed record stands on a square of its own, so equal totals leave
    // no piece on the board unlisted.
    if (onBoardCount != counts[0] + counts[1])
        return "a piece on the board is missing from its list";
    if (std::memcmp(masks, b.pieceMask, sizeof masks) != 0) return "piece masks wrong";
    for (Colour c : {White, Black}) {
        if (st.nPieces[c] != counts[c]) return "piece count wrong";
        // The sum over the list includes the king, while the kept figure leaves 20000 out.
        if (st.material[c] != material[c] - 20000) return "material wrong";
    }
    if (st.balance != st.material[White] - st.material[Black]) return "balance wrong";

    // Attack tables.
    uint16_t attacks[128] = {};
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s) || b.squares[s] == Empty) continue;
        PieceCode p = b.squares[s];
        // Both colours share one table of 128 entries: White's attacks on square s are at s,
        // Black's at s + 8, which falls in the off-board half of the same row. For square 52 these
        // are entries 52 and 60.
        uint16_t* table = attacks + 8 * colourOf(p);
        uint16_t bit = RecordBit[b.indexMap[s] & 15];
        switch (typeOf(p)) {
        case King:
            addAttacks(table, b.squares, s, bit, KingSteps, false);
            break;
        case Knight:
            addAttacks(table, b.squares, s, bit, KnightSteps, false);
            break;
        case Bishop:
            addAttacks(table, b.squares, s, bit, DiagonalSteps, true);
            break;
        case Rook:
            addAttacks(table, b.squares, s, bit, OrthogonalSteps, true);
            break;
        case Queen:
            addAttacks(table, b.squares, s, bit, QueenSteps, true);
            break;
        case Pawn:
            // Only the capture steps count, whether or not there is anything to capture; pawn
            // advances attack nothing.
            addAttacks(table, b.squares, s, bit,
                       p == Pawn ? WhitePawnCaptureSteps : BlackPawnCaptureSteps, false);
            break;
        }
    }
    for (int s = 0; s < 128; ++s)
        if (attacks[s] != st.attacks[s])
            return "attack table wrong at entry " + std::to_string(s) + ": " +
                   std::to_string(attacks[s]) + " expected, " + std::to_string(st.attacks[s]) +
                   " kept";
    // The pointers must lead into the current state's table, so they have to move whenever pState
    // does.
    if (b.attacks[White] != st.attacks || b.attacks[Black] != st.attacks + 8)
        return "attack table pointers stale";

    // Keys, rights, en passant.
    PositionKeys keys = computePositionKeys(b.squares, b.side, st.castleRights, st.epSquare);
    if (keys.fullKey != st.fullKey) return "full key wrong";
    if (keys.pawnKey != st.pawnKey) return "pawn key wrong";
    if (keys.pawnKingKey != st.pawnKingKey) return "pawn-and-king key wrong";
    if (keys.materialKey != st.materialKey) return "material key wrong";
    // The keys above were computed from the kept rights, so they cannot expose a wrong one. Kept
    // rights must be a subset of what the men's places allow; having fewer is legal, since a king
    // or rook may have moved and returned.
    if ((st.castleRights & ~possibleCastleRights(b.squares)) != 0)
        return "castling right without its men";
    // Zero stands for no en passant square.
    if (st.epSquare && !onBoard(st.epSquare)) return "en passant square off the board";
    if (b.opponent != (b.side ^ 1)) return "opponent is not the other side";

    // Pawn summary and check flag.
    PawnSummary summary;
    b.computePawnSummary(summary);
    if (!samePawnSummary(summary, b.pPly->pawns)) return "pawn summary wrong";
    // Uses the table rebuilt above: the side to move is in check when the opponent's half has any
    // bit on its king's square.
    bool checked = attacks[8 * b.opponent + b.kingSquare[b.side]] != 0;
    if (checked != b.inCheck()) return "in-check flag wrong";
    // Both stacks must stand exactly ply entries above their first one, so a make or unmake that
    // moves only one of them is caught here.
    if (b.pState - b.pFirstState != b.ply || b.pPly - b.pFirstPly != b.ply)
        return "ply stacks out of step";
    return {};
}

// Does not return. The text is flushed first because abort need not write out buffered output.
void failCheck(const char* where, const std::string& why) {
    std::fprintf(stderr, "checked build: %s: %s\n", where, why.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace vardle
