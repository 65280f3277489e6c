// The UCI protocol of vardle-uci for a Web Worker. Command parsing, options, the time plan and
// the info lines are the adapter's own, and so are its habits: a greeting, quiet unless "debug
// on", several lines on the clock searched as analysis that the host stops, and the strength
// levels, whose move is picked among the lines of a search stopped at the level's node budget. What
// differs is that the search runs on the worker's only thread, so "go" returns when the search has
// ended. The worker script in front of this one stops a running search, for which it needs to hear,
// while the search runs, the answer a stop would give and the time at which it must stop it.
#pragma once

#include "chess_position.h"
#include "engine_reports.h"
#include "opening_book.h"
#include "strength.h"
#include "time_plan.h"
#include "uci_options.h"
#include "vardle.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vardle::web {

struct UciOutput {
    // One line for the page, without the newline.
    void (*line)(const std::string& text) = nullptr;
    // The "bestmove ..." a stop at this moment would give, each time it changes; first sent
    // once the best line has been reported in full.
    void (*answer)(const std::string& text) = nullptr;
    // A search starts (with the host's stop time in milliseconds after its start, -1 for
    // none), or a "go" has been dealt with (also one that needed no search).
    void (*searching)(bool running, int64_t stopAfterMs) = nullptr;
};

class CUciWorkerSession {
  public:
    // Greets, as vardle-uci does at start.
    explicit CUciWorkerSession(UciOutput output);
    ~CUciWorkerSession();
    CUciWorkerSession(const CUciWorkerSession&) = delete;
    CUciWorkerSession& operator=(const CUciWorkerSession&) = delete;

    void handle(const std::string& line);

  private:
    using Clock = std::chrono::steady_clock;

    void uci();
    void setOption(const std::vector<std::string>& words);
    void position(const std::vector<std::string>& words);
    void go(const std::vector<std::string>& words);
    void stop();
    // As vardle-uci: a game position the open book knows is answered from it.
    bool playFromBook(const uci::TimePlan& plan);
    void buildEngine();
    // The first move of the best line's last full line and the move after it (below full
    // strength, of the line the level picks), checked against the rules; the first legal move
    // when the engine offered nothing usable.
    std::string answerText();
    int64_t elapsedMs() const;

    static void VARDLE_CALL nodesCallback(int64_t nodes);
    static void VARDLE_CALL depthCallback(int depth, int selectiveDepth);
    static void VARDLE_CALL currentMoveCallback(const char* move, int number, int count);
    static void VARDLE_CALL pvCallback(const char* text, int score);
    static void VARDLE_CALL messageCallback(const char* message);
    static void VARDLE_CALL reservedCallback();
    static int VARDLE_CALL tablebaseCallback(const int*, const int*, const int*, int, int, int*);

    UciOutput out;
    HostCallbacks callbacks{};
    // After "debug on" the engine's messages go out as "info string" (there is no log here).
    bool debug = false;
    uci::COptionTable options;
    uci::COpeningBook book;

    // The game: where it started (empty for the start position) and the moves since.
    std::string startFEN;
    std::vector<std::string> moves;
    host::ChessPosition current;
    int64_t gameClockMs = 0;

    // The search in progress, or the last one.
    host::SearchProgress progress;
    host::ChessPosition searched;
    std::vector<std::string> legalMoves;
    Clock::time_point searchStart;
    Clock::time_point lastNodesInfo;
    int64_t nodeLimit = 0;
    // Limited: the answer is picked among the lines recorded.
    uci::StrengthSetting strength;
    uci::CLineRecord lines;
    std::mt19937 random{std::random_device{}()};
    bool stopRequested = false;
    std::string lastAnswer;
    // Infinite analysis that ended by itself keeps its answer until "stop".
    std::string heldAnswer;
    bool holding = false;
};

} // namespace vardle::web
