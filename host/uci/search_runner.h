// One search at a time on a worker thread: VardleAnalyse runs there and its callbacks become
// info lines, while the input thread stays free to stop it or to turn a ponder search into a
// normal one. The runner owes the GUI one "bestmove" per go and holds it back, for infinite
// and ponder searches, until "stop" or "ponderhit".
#pragma once

#include "chess_position.h"
#include "engine_reports.h"
#include "strength.h"
#include "time_guard.h"
#include "time_plan.h"
#include "vardle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vardle::uci {

struct SearchRequest {
    TimePlan plan;
    bool ponder = false;
    // Infinite analysis (also a bare go): the bestmove waits for "stop" even after ponderhit.
    bool untilStop = false;
    int lines = 1;
    host::ChessPosition position; // what the answer is checked against
    StrengthSetting strength;     // limited: the answer is picked among the lines
};

class CSearchRunner {
  public:
    using Clock = std::chrono::steady_clock;

    CSearchRunner();
    ~CSearchRunner();
    CSearchRunner(const CSearchRunner&) = delete;
    CSearchRunner& operator=(const CSearchRunner&) = delete;

    // The table for VardleInit. One runner per process: the callbacks reach it through a
    // pointer of their own. Tablebase questions go to the loaded Gaviota tables.
    HostCallbacks callbacks();

    // The engine must hold the position and the time control already, and be idle. A position
    // without a legal move is answered "bestmove 0000" without asking the engine.
    void start(const SearchRequest& request);
    void stop();
    void ponderHit();
    // Waits for VardleAnalyse to return; it does not stop it.
    void waitForEngine();
    // Before a readyok: a search that "stop" ended (or that a ponderhit is ending) first sends
    // its bestmove, so that the GUI does not take it for the answer to its next go. A search
    // that runs on is not waited for.
    void settleStoppedSearch();
    // Whether the engine's messages go out as "info string" (debug on, or the log switched on).
    void setDiagnostics(bool on) { diagnostics = on; }
    bool engineRunning() const { return running.load(); }
    // A bestmove is still owed for the last go.
    bool answerOwed();
    // Milliseconds our clock ran in the last search that was played on the clock, once; 0 after.
    int64_t takeClockMs();

  private:
    void run(int ponder, int lines);
    void finish();
    void markStarted();
    void markAnswerReady();
    void requestEngineStopLocked();
    void sendAnswerLocked();
    std::string answerText();

    // Callbacks, on the search thread.
    void onNodes(int64_t nodes);
    void onDepth(int depth, int selectiveDepth);
    void onCurrentMove(const char* move, int number, int count);
    void onPV(const char* text, int score);
    static void VARDLE_CALL nodesCallback(int64_t nodes);
    static void VARDLE_CALL depthCallback(int depth, int selectiveDepth);
    static void VARDLE_CALL currentMoveCallback(const char* move, int number, int count);
    static void VARDLE_CALL pvCallback(const char* text, int score);
    static void VARDLE_CALL messageCallback(const char* message);
    static void VARDLE_CALL reservedCallback();
    // The loaded Gaviota tables' answer, counted.
    static int VARDLE_CALL tablebaseCallback(const int* pieceCounts, const int* whiteSquares,
                                             const int* blackSquares, int sideToMove, int epSquare,
                                             int* result);

    int64_t elapsedMs() const;

    // Touched by the search thread only while the search runs, by the input thread otherwise.
    SearchRequest request;
    std::vector<std::string> legalMoves;
    host::SearchProgress progress;
    CLineRecord lines;
    std::mt19937 random{std::random_device{}()};
    Clock::time_point searchStart;
    Clock::time_point lastNodesInfo;
    // The search thread's copies of `started` and `answerReady`, and its node-limit stop.
    bool startedSeen = false;
    bool answerSeen = false;
    bool stopSeen = false;

    // Shared between the threads under `mutex`.
    std::mutex mutex;
    bool owed = false;        // a bestmove is due for the last go
    bool holding = false;     // the bestmove waits for stop / ponderhit
    bool pondering = false;   // ponder search before ponderhit
    bool ended = false;       // VardleAnalyse has returned (or was never called)
    bool started = false;     // the engine has cleared its stop flags and searches
    bool answerReady = false; // the best line has been reported once
    bool stopPending = false;
    bool ponderOffPending = false;
    bool stopAsked = false; // the GUI's stop came while the engine searched
    Clock::time_point ponderHitAt;
    std::chrono::milliseconds ponderHitSettle{0}; // how long an isready waits after it
    // The engine's last node count, read by the input thread to judge the engine's speed.
    std::atomic<int64_t> nodesSoFar{0};
    std::condition_variable endedChanged;
    std::string pendingAnswer;
    bool clockRunning = false;
    Clock::time_point clockStart;
    int64_t clockMs = 0;

    std::atomic<bool> running{false};
    std::atomic<bool> diagnostics{false};
    std::thread worker;
    CTimeGuard guard;
};

} // namespace vardle::uci
