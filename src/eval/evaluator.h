// CEvaluator: the static evaluation of the search board, from white's point of view, with the
// four caches it keeps (final scores, pawn structure, king and pawns, material).
#pragma once

#include "board/types.h"
#include "board/vboard.h"
#include "eval/eval_table.h"
#include "eval/records.h"

#include <cstdint>

namespace vardle {

// Bytes per entry of each cache, as the hash budget counts them.
constexpr uint32_t EvalEntryBytes = 12;
constexpr uint32_t PawnEntryBytes = 64;
constexpr uint32_t KingPawnEntryBytes = 32;
constexpr uint32_t MaterialEntryBytes = 16;

using CEvalHashTable = CEvalTable<int16_t>;
using CPawnHashTable = CEvalTable<PawnRecord>;
using CKingPawnHashTable = CEvalTable<KingPawnRecord>;
using CMaterialHashTable = CEvalTable<MaterialRecord>;

static_assert(sizeof(CEvalHashTable::Entry) == EvalEntryBytes);
static_assert(sizeof(CPawnHashTable::Entry) == PawnEntryBytes);
static_assert(sizeof(CKingPawnHashTable::Entry) == KingPawnEntryBytes);
static_assert(sizeof(CMaterialHashTable::Entry) == MaterialEntryBytes);

// The score of each term of the last evaluation that went through the terms (not answered
// from the evaluation table), for people inspecting the evaluation.
struct EvalBreakdown {
    int16_t material;
    int16_t pawnStructure;
    int16_t kingPawn;
    int16_t pawnEnding;
    int16_t passedPawns;
    int16_t weakPawns;
    int16_t knights;
    int16_t bishops;
    int16_t rooks;
    int16_t queens;
    int16_t kingSafety; // already doubled, or the king's freedom in late endgames
    int16_t development;
    int16_t centreControl;
    int16_t rookLines;
    int16_t sum;        // before the cannot-win rule and the bishop scaling
    int16_t unscaled;   // what the evaluation table keeps
    int16_t final;      // after the fifty-move rule
    uint8_t bFromTable; // answered from the evaluation table
    uint8_t bEarlyDraw; // drawn material, stalemate or a drawn special ending
};

class CEvaluator {
  public:
    explicit CEvaluator(CVBoard* board);
    CEvaluator(const CEvaluator&) = delete;
    CEvaluator& operator=(const CEvaluator&) = delete;

    // Discards the caches and allocates them anew: evalEntries for the final scores,
    // recordEntries for each of the pawn, king-pawn and material caches. Counts are powers of
    // two; an allocation that fails is retried with half the entries, down to none.
    void resizeTables(uint32_t evalEntries, uint32_t recordEntries);
    // Empties every cache without reallocating.
    void clearTables();

    // The score of the board's position from white's point of view, also written to *out.
    // alpha and beta are the caller's window in white's terms; every call evaluates fully.
    int16_t evaluate(int16_t alpha, int16_t beta, int16_t* out);
    // Starts fetching the final-score entry of the position of the given key ahead of evaluate.
    void prefetch(HashKey key) const { evalTable.prefetch(key); }

    // Fills a material record from the piece counts of the board.
    void computeMaterial(MaterialRecord* out) const;

    // The board evaluated; the search points it at its own board before evaluating.
    CVBoard* board;

    // Working state of the current call.
    MaterialRecord mat{};
    PawnRecord pawns{};
    KingPawnRecord kingPawn{};
    uint8_t bOppositeBishops = 0;
    uint32_t nKingAttackWhite = 0;
    uint32_t nKingAttackBlack = 0;
    Square whiteKingSquare = 0;
    Square blackKingSquare = 0;
    uint8_t whiteCannotWin = 0;
    uint8_t blackCannotWin = 0;
    int16_t drawFloor = 0;
    // Ranks holding white rooks, black rooks, the white king, the black king; then files.
    uint8_t whiteRookRanks = 0;
    uint8_t blackRookRanks = 0;
    uint8_t whiteKingRank = 0;
    uint8_t blackKingRank = 0;
    uint8_t whiteRookFiles = 0;
    uint8_t blackRookFiles = 0;
    uint8_t whiteKingFile = 0;
    uint8_t blackKingFile = 0;
    // Each side's rooks in record order, as evalRooks visits them; evalRookLines starts from
    // these instead of walking the records again.
    Square rookSquares[2][16] = {};
    uint8_t nRooks[2] = {};
    // The caches are probed only while set; stores are made regardless.
    uint8_t bUseHash = 1;

    EvalBreakdown breakdown{};

    CEvalHashTable evalTable;
    CPawnHashTable pawnTable;
    CKingPawnHashTable kingPawnTable;
    CMaterialHashTable materialTable;

    // Terms of the evaluation, white minus black.
    void computePawnStructure(PawnRecord* out);
    void computeKingPawn(KingPawnRecord* out);
    int16_t evalWeakPawns();
    int16_t evalPassedPawns();
    int16_t evalKingSafety();
    int16_t evalKingFreedom();
    int16_t evalKnights();
    int16_t evalBishops();
    int16_t evalDevelopment();
    int16_t evalCentreControl();
    int16_t evalRooks();
    int16_t evalQueens();
    int16_t evalRookLines();
    // The special endgame rules of the material record's endgame type: they may set the
    // cannot-win flags and drawFloor; true when the position is a draw outright.
    bool applyEndgameRules();

    // The checked build compares the records of every eighth call that reaches them with a
    // fresh computation: a cache must never answer for another position.
    void checkCachedRecords();
    uint32_t nRecordCalls = 0;
};

} // namespace vardle
