// The evaluation driver: caches, material, the terms in order and the final corrections.
#include "board/consistency.h"
#include "eval/corrections.h"
#include "eval/evaluator.h"

namespace vardle {

namespace {

// The material key is 32 bits; the material cache takes it in both halves of its key.
HashKey materialProbeKey(uint32_t materialKey) {
    return HashKey(materialKey) << 32 | materialKey;
}

constexpr uint32_t CheckedSample = 8;

} // namespace

void CEvaluator::checkCachedRecords() {
    if (++nRecordCalls % CheckedSample != 0) return;
    MaterialRecord freshMaterial{};
    computeMaterial(&freshMaterial);
    if (!(freshMaterial == mat)) failCheck("evaluate", "material record differs from a fresh one");
    PawnRecord freshPawns{};
    computePawnStructure(&freshPawns);
    if (!(freshPawns == pawns)) failCheck("evaluate", "pawn record differs from a fresh one");
    // Computed after the pawn record is known to be right: the king-pawn record reads it.
    KingPawnRecord freshKingPawn{};
    computeKingPawn(&freshKingPawn);
    if (!(freshKingPawn == kingPawn))
        failCheck("evaluate", "king-pawn record differs from a fresh one");
}

int16_t CEvaluator::evaluate(int16_t, int16_t, int16_t* out) {
    const BoardState& state = *board->pState;

    bOppositeBishops = 0;
    nKingAttackWhite = nKingAttackBlack = 0;
    whiteRookRanks = blackRookRanks = whiteKingRank = blackKingRank = 0;
    whiteRookFiles = blackRookFiles = whiteKingFile = blackKingFile = 0;
    whiteCannotWin = blackCannotWin = 0;
    drawFloor = 0;
    whiteKingSquare = board->kingSquare[White];
    blackKingSquare = board->kingSquare[Black];
    breakdown = EvalBreakdown{};

    int16_t score = 0;
    if (bUseHash) {
        // A miss in the evaluation table reads all three record tables; asked for now, their
        // waits for memory overlap with the wait for the evaluation entry and with each other.
        materialTable.prefetch(materialProbeKey(state.materialKey));
        pawnTable.prefetch(state.pawnKey);
        kingPawnTable.prefetch(state.pawnKingKey);
    }
    if (bUseHash && evalTable.probe(state.fullKey, score)) {
        breakdown.bFromTable = 1;
    } else {
        if (!(bUseHash && materialTable.probe(materialProbeKey(state.materialKey), mat))) {
            computeMaterial(&mat);
            materialTable.store(materialProbeKey(state.materialKey), mat);
        }
        breakdown.material = mat.score;

        // Positions that are draws outright; the table remembers them as such.
        const bool drawn =
            (mat.flags & DrawByMaterial) || ((mat.flags & FewPieces) && board->isStalemate());
        if (drawn) {
            evalTable.store(state.fullKey, 0);
            breakdown.bEarlyDraw = 1;
            *out = 0;
            return 0;
        }

        if (!(bUseHash && pawnTable.probe(state.pawnKey, pawns))) {
            computePawnStructure(&pawns);
            pawnTable.store(state.pawnKey, pawns);
        }
        int acc = pawns.score;

        if (!(bUseHash && kingPawnTable.probe(state.pawnKingKey, kingPawn))) {
            computeKingPawn(&kingPawn);
            kingPawnTable.store(state.pawnKingKey, kingPawn);
        }
        if constexpr (CheckedBuild) checkCachedRecords();

        const int16_t kingPlacement =
            mat.phase >= 6 ? kingPawn.scoreMiddlegame : kingPawn.scoreEndgame;
        acc += kingPlacement;
        breakdown.pawnStructure = pawns.score;
        breakdown.kingPawn = kingPlacement;

        if (mat.endgameType != OrdinaryEnding && applyEndgameRules()) {
            evalTable.store(state.fullKey, 0);
            breakdown.bEarlyDraw = 1;
            *out = 0;
            return 0;
        }

        // Every sum is taken modulo 2^16.
        if (isPawnEnding(mat.endgameType)) {
            if (kingPawn.pawnEndingScore == DrawnPawnEnding) {
                score = 0;
            } else {
                breakdown.pawnEnding = kingPawn.pawnEndingScore;
                breakdown.weakPawns = evalWeakPawns();
                score = int16_t(mat.score + kingPawn.pawnEndingScore + breakdown.weakPawns + acc);
            }
        } else {
            breakdown.passedPawns = evalPassedPawns();
            breakdown.weakPawns = evalWeakPawns();
            breakdown.knights = evalKnights();
            breakdown.bishops = evalBishops();
            // Rooks and queens fill the pressure counters that king safety reads.
            breakdown.rooks = evalRooks();
            breakdown.queens = evalQueens();
            if (mat.phase >= 4)
                breakdown.kingSafety = int16_t(2 * evalKingSafety());
            else if (mat.whiteMaterialIndex > 8 || mat.blackMaterialIndex > 8)
                breakdown.kingSafety = evalKingFreedom();
            if (mat.phase >= 6) breakdown.development = evalDevelopment();
            breakdown.centreControl = evalCentreControl();
            breakdown.rookLines = evalRookLines();
            score = int16_t(mat.score + acc + breakdown.passedPawns + breakdown.weakPawns +
                            breakdown.knights + breakdown.bishops + breakdown.rooks +
                            breakdown.queens + breakdown.kingSafety + breakdown.development +
                            breakdown.centreControl + breakdown.rookLines);
        }
        breakdown.sum = score;

        score = applyCannotWin(score, whiteCannotWin, blackCannotWin, drawFloor);
        if (bOppositeBishops && mat.phase < 6) {
            const PawnSummary& pawnSummary = board->pPly->pawns;
            score = scaleForOppositeBishops(score, state.balance,
                                            state.nPieces[White] - pawnSummary.nPawns[White],
                                            state.nPieces[Black] - pawnSummary.nPawns[Black]);
        }
        evalTable.store(state.fullKey, score);
    }
    breakdown.unscaled = score;

    // Applied after the table so that its entries stay valid as the counter moves.
    score = scaleForFiftyMoves(score, state.fiftyMoves);
    breakdown.final = score;
    *out = score;
    return score;
}

} // namespace vardle
