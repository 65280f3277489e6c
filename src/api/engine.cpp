// Construction and destruction of the engine, the position calls with the key history, and
// clearing the hash tables.
#include "api/engine.h"

#include "api/hash_budget.h"
#include "api/machine_memory.h"
#include "eval/evaluator.h"
#include "search/search_hash.h"
#include "search/search_state.h"

#include <algorithm>
#include <cstring>

namespace vardle {

namespace {

// The memory is measured at the first call only; engines built later in the same process reuse the
// result.
uint32_t machineHashCapMB() {
    static const uint32_t cap = hashBudgetCapMB(physicalMemoryBytes());
    return cap;
}

} // namespace

// The evaluator is given the raw board pointer, so the board has to be constructed before it.
CEngine::CEngine()
    : board(std::make_unique<CVBoard>()), evaluator(std::make_unique<CEvaluator>(board.get())),
      searchHash(std::make_unique<CSearchHash>()), searchState(std::make_unique<CSearchState>()),
      lineCompleter(std::make_unique<CLineCompleter>()), nHashCapMB(machineHashCapMB()) {
    // The search board starts where the host board does, so a search before any position call
    // still has a position and a key.
    loadSearchBoard();
    appendKey();
}

// Released in reverse order of construction, so the evaluator is gone before the board it points
// to.
CEngine::~CEngine() {
    lineCompleter.reset();
    searchState.reset();
    searchHash.reset();
    evaluator.reset();
    board.reset();
    logFile.close();
}

// The log is opened first so that the lines below, the hash split included, can reach it.
int CEngine::initialise(int hashKB, const HostCallbacks* hostCallbacks, const char* logDir,
                        int maxTablebasePieces, int logEnable, int threads) {
    if (logEnable && logFile.open(logDir))
        logFormatted("Welcome to %s by Orlan Tessick and Ruwen Plaat\n", EngineVersion);
    logFormatted("%d threads possible\n", threads);
    // The host's table need not outlive the call. Without one, no report is sent.
    if (hostCallbacks) callbacks = *hostCallbacks;
    // Rounds down to whole megabytes: 65536 gives 64 and 1535 gives 1. Testing for small values
    // first also keeps a negative budget from wrapping to a huge unsigned number.
    const uint32_t requestedMB = hashKB < 1024 ? 1 : uint32_t(hashKB / 1024);
    nHashMB = std::min(requestedMB, nHashCapMB);
    if (nHashMB < requestedMB)
        logFormatted("Hash budget of %u MB is more than this machine can hold, capped at %u MB\n",
                     requestedMB, nHashMB);
    const uint32_t kilobytes = setupHashtables();
    nMaxTablebasePieces = maxTablebasePieces;
    return int(kilobytes);
}

bool CEngine::loadSearchBoard() {
    return board->loadPosition(squares, sideToMove, castleRights, epSquare);
}

// Reads the key from the search board, so loadSearchBoard must have succeeded first. When the
// history is full the keys move down one place, and the count ends at MaxGameKeys again.
void CEngine::appendKey() {
    if (nKeys >= MaxGameKeys) {
        std::memmove(keyHistory, keyHistory + 1, sizeof(HashKey) * (MaxGameKeys - 1));
        nKeys = MaxGameKeys - 1;
    }
    keyHistory[nKeys++] = board->pState->fullKey;
}

void CEngine::setPosition(const char* fen) {
    // Copies only the host board part of the engine; the cast below restores just that part and
    // leaves the time control and the tables alone.
    const CHostBoard previous = *this;
    readFEN(fen);
    if (!loadSearchBoard()) {
        static_cast<CHostBoard&>(*this) = previous;
        messageFormatted("Position refused (not representable), previous position kept: %s",
                         fen ? fen : "");
        return;
    }
    // Earlier positions cannot count as repetitions of the new game, so its history holds this one
    // key.
    nKeys = 0;
    appendKey();
}

void CEngine::setStartPosition() {
    setPosition(StartFEN);
}

void CEngine::enterGameMove(const char* text) {
    const CHostBoard previous = *this;
    const MoveEntry entry = enterMove(text);
    if (entry == MoveEntry::Refused) {
        messageFormatted("Move refused (unreadable), previous position kept: %s", text ? text : "");
        return;
    }
    if (!loadSearchBoard()) {
        static_cast<CHostBoard&>(*this) = previous;
        messageFormatted("Move refused (position not representable), previous position kept: %s",
                         text);
        return;
    }
    // Emptied before appendKey, so the position after the move is itself kept for later
    // repetitions.
    if (entry == MoveEntry::Irreversible) nKeys = 0;
    appendKey();
    // loadSearchBoard passes no move counter, so it is set after each load.
    board->pState->fiftyMoves = uint16_t(nKeys);
}

void CEngine::clearHashtable() {
    searchHash->clear();
    board->clearCaches(); // history, pawn cache and killers
    searchState->clear();
    evaluator->clearTables();
    // Stays set until a search has finished with nMovesLeft other than 1.
    limits.bHashEmpty = 1;
    resetTimeControlHistory();
    writeLog("Hashtables cleared\n");
    sendMessage("Hashtables cleared");
}

// bestMove and score are dropped at the end; the host learns the results only through its
// callbacks.
void CEngine::analyse(int ponder, int lines) {
    Move bestMove = BlankMove;
    int16_t score = 0;
    searchState->nLines = bInfinite ? int16_t(lines) : int16_t(1);
    limits.ComputeTimeLimits();
    bPondering = ponder != 0;
    limits.nIterations = 0;
    limits.nMaxIterations = nMaxDepth;
    // Clears a stop left over from before, which would otherwise end this search at once.
    limits.setMustStop(0, NONE);
    evaluator->board = board.get();
    // Otherwise lines could be continued to the depth of the previous search.
    nReportedDepth = 0;
    // The game's keys go along so that a continued line can end where a position repeats.
    lineCompleter->setRoot(squares, sideToMove, castleRights, epSquare, keyHistory, nKeys);
    searchState->think(this, board.get(), evaluator.get(), searchHash.get(), bestMove, score);
    if (nMovesLeft != 1 && limits.bHashEmpty) limits.bHashEmpty = 0;
}

} // namespace vardle
