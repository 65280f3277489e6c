#include "search_runner.h"

#include "engine_setup.h"
#include "gaviota_tables.h"
#include "info_lines.h"
#include "uci_output.h"

#include <algorithm>

namespace vardle::uci {

namespace {

CSearchRunner* activeRunner = nullptr;

// Reports that would flood a GUI at fast controls wait until the search has run this long.
constexpr int64_t QuietMs = 1000;
// A ponderhit that finds the engine past its limits ends the search at its next look at the
// clock, which comes every few thousand nodes: a few milliseconds in a release build, far
// more in an instrumented one. An isready right after it waits that long for the bestmove:
// the time the engine took for this many nodes, three times over, within these bounds.
constexpr int64_t ClockLookNodes = 5000;
constexpr int64_t PonderHitSettleMinMs = 100;
constexpr int64_t PonderHitSettleMaxMs = 1000;

} // namespace

CSearchRunner::CSearchRunner()
    : guard([this] {
          std::lock_guard<std::mutex> lock(mutex);
          requestEngineStopLocked();
      }) {
    activeRunner = this;
}

CSearchRunner::~CSearchRunner() {
    stop();
    waitForEngine();
    activeRunner = nullptr;
}

HostCallbacks CSearchRunner::callbacks() {
    return HostCallbacks{reservedCallback, nodesCallback,   depthCallback,    currentMoveCallback,
                         pvCallback,       messageCallback, tablebaseCallback};
}

void CSearchRunner::start(const SearchRequest& wanted) {
    waitForEngine();
    request = wanted;
    legalMoves = request.position.legalMoves();
    progress = host::SearchProgress{};
    nodesSoFar.store(0, std::memory_order_relaxed);
    lines.clear();
    searchStart = Clock::now();
    lastNodesInfo = searchStart;
    startedSeen = answerSeen = stopSeen = false;
    // The guard's thread takes the runner's lock to stop the search, so it starts outside it.
    if (!legalMoves.empty()) guard.begin();

    std::lock_guard<std::mutex> lock(mutex);
    owed = true;
    holding = request.plan.waitForStop;
    pondering = request.ponder;
    started = answerReady = stopPending = ponderOffPending = stopAsked = false;
    ponderHitAt = Clock::time_point{};
    pendingAnswer.clear();
    clockRunning = !request.ponder;
    clockStart = searchStart;
    clockMs = 0;

    if (legalMoves.empty()) {
        ended = true;
        pendingAnswer = "bestmove 0000";
        if (!holding) sendAnswerLocked();
        return;
    }
    ended = false;
    if (!request.ponder && request.plan.stopAfterMs >= 0)
        guard.arm(searchStart + std::chrono::milliseconds(request.plan.stopAfterMs));
    running = true;
    worker = std::thread(
        [this, ponder = request.ponder ? 1 : 0, lines = request.lines] { run(ponder, lines); });
}

void CSearchRunner::run(int ponder, int lines) {
    VardleAnalyse(ponder, lines);
    guard.end();
    finish();
}

void CSearchRunner::finish() {
    // The engine's last node report came as its search ended: the GUI sees the whole search.
    sendLine(finalInfo(progress, elapsedMs()));
    std::string answer = answerText();
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    running = false;
    pendingAnswer = answer;
    if (!holding) sendAnswerLocked();
    endedChanged.notify_all();
}

void CSearchRunner::stop() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!owed) return;
    holding = false;
    pondering = false;
    if (ended) {
        sendAnswerLocked();
        return;
    }
    stopAsked = true;
    requestEngineStopLocked();
}

void CSearchRunner::ponderHit() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!owed || !pondering) return;
    pondering = false;
    clockRunning = true;
    clockStart = Clock::now();
    ponderHitAt = clockStart;
    const int64_t searchedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(clockStart - searchStart).count();
    const int64_t nodes = nodesSoFar.load(std::memory_order_relaxed);
    const int64_t lookMs = nodes > 0 ? 3 * ClockLookNodes * searchedMs / nodes : 0;
    ponderHitSettle =
        std::chrono::milliseconds(std::clamp(lookMs, PonderHitSettleMinMs, PonderHitSettleMaxMs));
    if (!request.untilStop) holding = false;
    if (ended) {
        if (!holding) sendAnswerLocked();
        return;
    }
    if (request.plan.stopAfterMs >= 0)
        guard.arm(clockStart + std::chrono::milliseconds(request.plan.stopAfterMs));
    if (started)
        VardlePonderingOff();
    else
        ponderOffPending = true;
}

void CSearchRunner::waitForEngine() {
    if (worker.joinable()) worker.join();
}

void CSearchRunner::settleStoppedSearch() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!owed || ended) return;
    if (stopAsked) {
        lock.unlock();
        waitForEngine();
        return;
    }
    if (ponderHitAt != Clock::time_point{})
        endedChanged.wait_until(lock, ponderHitAt + ponderHitSettle, [this] { return ended; });
}

bool CSearchRunner::answerOwed() {
    std::lock_guard<std::mutex> lock(mutex);
    return owed;
}

int64_t CSearchRunner::takeClockMs() {
    std::lock_guard<std::mutex> lock(mutex);
    int64_t ms = request.plan.onClock ? clockMs : 0;
    clockMs = 0;
    return ms;
}

// A request that reaches the engine before VardleAnalyse has cleared its flags would be lost,
// so until the search shows life through a callback the request waits here. A stop waits
// further, for the first full line (the first iteration takes a moment): without it there
// would be no move to play.
void CSearchRunner::requestEngineStopLocked() {
    if (ended) return;
    if (answerReady)
        VardleStopAnalyse();
    else
        stopPending = true;
}

void CSearchRunner::markStarted() {
    if (startedSeen) return;
    startedSeen = true;
    std::lock_guard<std::mutex> lock(mutex);
    started = true;
    if (ponderOffPending) VardlePonderingOff();
}

void CSearchRunner::markAnswerReady() {
    if (answerSeen) return;
    answerSeen = true;
    std::lock_guard<std::mutex> lock(mutex);
    answerReady = true;
    if (stopPending) VardleStopAnalyse();
}

void CSearchRunner::sendAnswerLocked() {
    if (!owed) return;
    if (clockRunning)
        clockMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clockStart)
                      .count();
    sendLine(pendingAnswer);
    pendingAnswer.clear();
    owed = false;
}

// The first move of the best line's last full principal variation, and the move after it.
// The engine's answer is checked against the rules; should it offer nothing usable (a stop
// before the first line was complete), the first legal move stands in.
std::string CSearchRunner::answerText() {
    std::string best = uciMove(progress.bestMove());
    std::string ponder = uciMove(progress.ponderMove());
    pickAnswer(request.position, lines, request.strength, random, best, ponder);
    if (std::find(legalMoves.begin(), legalMoves.end(), best) == legalMoves.end()) {
        sendLine("info string no complete line reported; playing the first legal move");
        return "bestmove " + legalMoves.front();
    }
    return bestmoveLine(request.position, best, ponder);
}

int64_t CSearchRunner::elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - searchStart)
        .count();
}

void CSearchRunner::onNodes(int64_t nodes) {
    markStarted();
    progress.nodes = nodes;
    nodesSoFar.store(nodes, std::memory_order_relaxed);
    if (request.plan.nodeLimit > 0 && nodes >= request.plan.nodeLimit && !stopSeen) {
        stopSeen = true;
        std::lock_guard<std::mutex> lock(mutex);
        requestEngineStopLocked();
    }
    const Clock::time_point now = Clock::now();
    if (now - lastNodesInfo >= std::chrono::milliseconds(QuietMs)) {
        lastNodesInfo = now;
        sendLine(nodesInfo(progress, elapsedMs()));
    }
}

void CSearchRunner::onDepth(int depth, int selectiveDepth) {
    markStarted();
    const bool newIteration = depth != progress.depth;
    progress.depth = depth;
    progress.selectiveDepth = selectiveDepth;
    if (newIteration) sendLine(depthInfo(progress));
}

void CSearchRunner::onCurrentMove(const char* move, int number, int count) {
    markStarted();
    progress.onCurrentMove(move, number, count);
    if (elapsedMs() >= QuietMs) sendLine(currentMoveInfo(progress));
}

void CSearchRunner::onPV(const char* text, int score) {
    markStarted();
    host::PVReport pv = host::parsePV(text, score);
    progress.onPV(pv);
    lines.record(progress.line, pv);
    if (progress.hasFullLine) markAnswerReady();
    sendLine(pvInfo(progress, pv, elapsedMs()));
}

void VARDLE_CALL CSearchRunner::nodesCallback(int64_t nodes) {
    if (activeRunner) activeRunner->onNodes(nodes);
}
void VARDLE_CALL CSearchRunner::depthCallback(int depth, int selectiveDepth) {
    if (activeRunner) activeRunner->onDepth(depth, selectiveDepth);
}
void VARDLE_CALL CSearchRunner::currentMoveCallback(const char* move, int number, int count) {
    if (activeRunner) activeRunner->onCurrentMove(move, number, count);
}
void VARDLE_CALL CSearchRunner::pvCallback(const char* text, int score) {
    if (activeRunner) activeRunner->onPV(text, score);
}
// The engine's messages are time decisions and table housekeeping: diagnostics.
void VARDLE_CALL CSearchRunner::messageCallback(const char* message) {
    if (activeRunner && activeRunner->diagnostics)
        sendLine(std::string("info string ") + (message ? message : ""));
}
int VARDLE_CALL CSearchRunner::tablebaseCallback(const int* pieceCounts, const int* whiteSquares,
                                                 const int* blackSquares, int sideToMove,
                                                 int epSquare, int* result) {
    const int found =
        host::probeGaviota(pieceCounts, whiteSquares, blackSquares, sideToMove, epSquare, result);
    if (found && activeRunner) ++activeRunner->progress.tbHits;
    return found;
}
void VARDLE_CALL CSearchRunner::reservedCallback() {}
} // namespace vardle::uci
