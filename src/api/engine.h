// CEngine: the one engine object behind the exports. It is the host board of the game, owns
// the search board, the evaluator, the search hash and the log, keeps the host's callbacks and
// the time-control state, and remembers the game's position keys for repetition detection.
#pragma once

#include "api/log_file.h"
#include "board/types.h"
#include "board/vboard.h"
#include "game/host_board.h"
#include "search/line_completer.h"
#include "search/search_host.h"
#include "time/time_control.h"
#include "time/time_limits.h"
#include "vardle.h"

#include <cstdarg>
#include <cstdint>
#include <memory>

namespace vardle {

class CEvaluator;
class CSearchHash;
class CSearchState;

constexpr const char* EngineVersion = "Quellbar 1.0";
constexpr const char* EngineAuthor = "Orlan Tessick + Ruwen Plaat";

class CEngine final : public CHostBoard,
                      public CTimeControl,
                      private CTimeControlHost,
                      public CSearchHost {
  public:
    // The game's keys and, on top of them during a search, the keys of the line searched.
    static constexpr int KeyHistoryLength = KeyHistorySize;
    // The game keeps at most this many, so the deepest line always fits on top. When a long
    // run of reversible moves reaches the bound, the oldest key is dropped: the fifty-move
    // counter (which follows the key count) then stays beyond 100, where the game is drawn.
    static constexpr int MaxGameKeys = KeyHistoryLength - MaxPlyRecords;
    static constexpr int PVTextSize = 400;
    // Moves shown of a full principal variation at most (the length of a PV table row).
    static constexpr int MaxPVMoves = 62;

    CEngine();
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // The work of VardleInit once the engine exists: log, callbacks, hash tables. Returns the
    // kilobytes of hash tables allocated.
    int initialise(int hashKB, const HostCallbacks* hostCallbacks, const char* logDir,
                   int maxTablebasePieces, int logEnable, int threads);

    // Position calls. A position the search board cannot hold is refused: the previous
    // position and key history stay, and the log and the host are told.
    void setPosition(const char* fen);
    void setStartPosition();
    void enterGameMove(const char* text);

    // The time-control calls.
    void setTime(int moves, int seconds) { CTimeControl::setTime(moves, seconds, *this); }
    void setBlitz(int seconds, int secondsPerMove) {
        CTimeControl::setBlitz(seconds, secondsPerMove, *this);
    }
    void setDepth(int depth) { CTimeControl::setDepth(depth, *this); }
    void setInfinite() { CTimeControl::setInfinite(*this); }
    void setUsed(int moves, int seconds) { CTimeControl::setUsed(moves, seconds, *this); }

    // VardleClearHashtable.
    void clearHashtable() override;

    // Divides nHashMB among the tables (halving it while the memory is not there), sets
    // bHashEmpty, logs the split and returns the kilobytes allocated.
    uint32_t setupHashtables();

    // Reports to the host.
    static void moveToText(Move m, char* out); // out: at least 6 chars
    void reportNodes(uint32_t nodes) override;
    void reportDepth(int depth, int selectiveDepth) override;
    void reportCurrentMove(Move m, int number, int count) override;
    // kind 0: full line (until the first empty or null move), continued from the search hash
    // up to the depth last reported; 1 failed high; -1 failed low. The host is told, then the
    // time limits hear of it.
    void newPV(const Move* pv, int16_t score, int kind) override {
        newPV(pv, score, kind, MaxPVMoves);
    }
    void newPV(const Move* pv, int16_t score, int kind, int maxMoves);
    // One line to onMessage, and to the log with a newline.
    void message(const char* text);
    void messageFormatted(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // The log: texts carry their own newlines; nothing happens while logging is off.
    void writeLog(const char* text) override {
        logFile.write(text);
    }
    void logFormatted(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    const CLogFile& log() const {
        return logFile;
    }

    // VardleAnalyse: searches the position on the caller's thread until a stop test, the
    // iteration limit, a proven mate or the host ends it.
    void analyse(int ponder, int lines);

    // The search's stop tests and time decisions, answered by the time limits.
    bool stopAfterIteration() override {
        return limits.stopAfterIteration();
    }
    bool stopAfterFirstRootMove() override {
        return limits.stopAfterFirstRootMove();
    }
    bool stopAfterAnyRootMove() override {
        return limits.stopAfterAnyRootMove();
    }
    bool stopDuringSearch() override {
        return limits.stopDuringSearch();
    }
    void adjustTimeLimits(int percent, int trend) override {
        limits.adjustTimeLimits(percent, trend);
    }
    void decreaseTimeLimits(int percent, int unused) override {
        limits.decreaseTimeLimits(percent, unused);
    }

    // The host's tablebase callback; a host without one finds nothing.
    int probeHostTablebase(const int* pieceCounts, const int* whiteSquares, const int* blackSquares,
                           int sideToMove, int epSquare, int* result) override;

    // Deadlines, the iteration limit and bHashEmpty; the stop flags are the CSearchHost's.
    CTimeLimits limits{*this, *this, *this};

    std::unique_ptr<CVBoard> board;
    std::unique_ptr<CEvaluator> evaluator;
    std::unique_ptr<CSearchHash> searchHash;
    std::unique_ptr<CSearchState> searchState;
    // Continues the full lines reported to the host; nothing the search reads.
    std::unique_ptr<CLineCompleter> lineCompleter;

    uint32_t nHashMB = 1;
    // The largest budget this machine is given (hashBudgetCapMB of its memory, read once).
    uint32_t nHashCapMB;
    HostCallbacks callbacks = {};

  private:
    void sendMessage(const char* text) override;
    bool loadSearchBoard();
    void appendKey();

    CLogFile logFile;
    // The iteration of the search as last reported: how long a completed line may grow.
    int16_t nReportedDepth = 0;
    char pvText[PVTextSize] = {};
    char moveText[8] = {};
    char messageText[CLogFile::LineSize] = {};
};

} // namespace vardle
