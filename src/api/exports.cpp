// The nineteen exports. Each forwards to the one engine object and catches everything: no
// exception crosses into the host, and a call made while no engine exists does nothing.
#include "api/engine.h"
#include "board/global_tables.h"
#include "eval/kpk.h"
#include "vardle.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

using vardle::CEngine;

namespace {

// Written only by VardleInit and VardleQuit; read by every export, including the two that may
// arrive from another thread while a search runs.
std::atomic<CEngine*> theEngine{nullptr};

CEngine* engine() {
    return theEngine.load(std::memory_order_acquire);
}

void destroyEngine() {
    CEngine* old = theEngine.exchange(nullptr, std::memory_order_acq_rel);
    // The lookup tables stay for the next engine.
    delete old;
}

template <class Action> void withEngine(Action action) {
    try {
        if (CEngine* e = engine()) action(*e);
    } catch (...) {
    }
}

constexpr const char* const ParamList[] = {
    "option name King Safety type spin min 50 max 150 default 100",
    "",
};

} // namespace

extern "C" {

VARDLE_API int VARDLE_CALL VardleInit(int hashKB, const HostCallbacks* callbacks,
                                      const char* logDir, int maxTablebasePieces, int logEnable,
                                      int threads) {
    try {
        // A second call replaces the first engine as VardleQuit would have.
        destroyEngine();
        // The lookup tables follow from fixed seeds and the rules alone, so an engine started
        // again keeps the ones already built; the evaluation's own table (KPK) is built apart,
        // as the board layer knows nothing of it.
        static std::once_flag tablesBuilt;
        std::call_once(tablesBuilt, [] {
            vardle::initGlobalTables();
            vardle::buildKpkTable();
        });
        auto fresh = std::make_unique<CEngine>();
        const int kilobytes =
            fresh->initialise(hashKB, callbacks, logDir, maxTablebasePieces, logEnable, threads);
        theEngine.store(fresh.release(), std::memory_order_release);
        return kilobytes;
    } catch (...) {
        return 0;
    }
}

VARDLE_API void VARDLE_CALL VardleQuit(void) {
    try {
        destroyEngine();
    } catch (...) {
    }
}

VARDLE_API void VARDLE_CALL VardleSetPosition(const char* fen) {
    withEngine([&](CEngine& e) { e.setPosition(fen); });
}

VARDLE_API void VARDLE_CALL VardleSetStartPosition(void) {
    withEngine([](CEngine& e) { e.setStartPosition(); });
}

VARDLE_API void VARDLE_CALL VardleEnterMove(const char* move) {
    withEngine([&](CEngine& e) { e.enterGameMove(move); });
}

VARDLE_API void VARDLE_CALL VardleSetTime(int moves, int seconds) {
    withEngine([&](CEngine& e) { e.setTime(moves, seconds); });
}

VARDLE_API void VARDLE_CALL VardleSetInfinite(void) {
    withEngine([](CEngine& e) { e.setInfinite(); });
}

VARDLE_API void VARDLE_CALL VardleSetDepth(int depth) {
    withEngine([&](CEngine& e) { e.setDepth(depth); });
}

VARDLE_API void VARDLE_CALL VardleSetBlitz(int seconds, int secondsPerMove) {
    withEngine([&](CEngine& e) { e.setBlitz(seconds, secondsPerMove); });
}

VARDLE_API void VARDLE_CALL VardleSetUsed(int moves, int seconds) {
    withEngine([&](CEngine& e) { e.setUsed(moves, seconds); });
}

VARDLE_API void VARDLE_CALL VardleAnalyse(int ponder, int lines) {
    withEngine([&](CEngine& e) { e.analyse(ponder, lines); });
}

// The two calls that may arrive from another thread, or from a callback, while a search runs.
VARDLE_API void VARDLE_CALL VardleStopAnalyse(void) {
    withEngine([](CEngine& e) { e.limits.setMustStop(1, vardle::STOP_ANALYZE); });
}

VARDLE_API void VARDLE_CALL VardlePonderingOff(void) {
    withEngine([](CEngine& e) { e.limits.ponderingOff(); });
}

VARDLE_API void VARDLE_CALL VardleNextBest(void) {}

VARDLE_API void VARDLE_CALL VardleClearHashtable(void) {
    withEngine([](CEngine& e) { e.clearHashtable(); });
}

VARDLE_API const char* VARDLE_CALL VardleGetVersion(void) {
    // Filled once, so that concurrent callers only ever read it.
    static const std::array<char, 32> version = [] {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%s", vardle::EngineVersion);
        return text;
    }();
    return version.data();
}

VARDLE_API const char* VARDLE_CALL VardleGetAuthor(void) {
    return vardle::EngineAuthor;
}

VARDLE_API void VARDLE_CALL VardleSetParam(const char* name, const char* value) {
    withEngine([&](CEngine& e) {
        e.logFormatted("SetParam(Name=%s, Value=%s)\n", name ? name : "", value ? value : "");
    });
}

VARDLE_API const char* const* VARDLE_CALL VardleGetParamList(void) {
    return ParamList;
}

} // extern "C"
