/*
 * Collects what the engine's callbacks report in one record shared by the whole file and passes
 * lines and messages on to the host's hooks. analyseFor clears the record and runs a search while
 * a second thread waits to stop it at the deadline.
 */
#include "engine_session.h"

#include "gaviota_tables.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vardle::host {

namespace {

SearchProgress progress;
ProgressHooks hooks;

void VARDLE_CALL onReserved() {}
void VARDLE_CALL onNodes(int64_t nodes) {
    progress.nodes = nodes;
}
void VARDLE_CALL onDepth(int depth, int selectiveDepth) {
    progress.depth = depth;
    progress.selectiveDepth = selectiveDepth;
}
void VARDLE_CALL onCurrentMove(const char* move, int number, int count) {
    progress.currentMove = move ? move : "";
    progress.currentMoveNumber = number;
    progress.moveCount = count;
}
void VARDLE_CALL onPV(const char* text, int score) {
    PVReport pv = parsePV(text, score);
    // The record is updated first, so the hook sees it with this line taken in.
    progress.onPV(pv);
    if (hooks.onNewPV) hooks.onNewPV(pv, progress);
}
void VARDLE_CALL onMessage(const char* text) {
    if (hooks.onMessage) hooks.onMessage(text ? text : "");
}

} // namespace

SearchProgress& currentProgress() {
    return progress;
}

HostCallbacks progressCallbacks(ProgressHooks wanted) {
    // Replaces the hooks of an earlier call, since there is only one set.
    hooks = wanted;
    return HostCallbacks{onReserved, onNodes,   onDepth,     onCurrentMove,
                         onPV,       onMessage, probeGaviota};
}

void analyseFor(double seconds, int lines) {
    progress = SearchProgress{};
    VardleSetInfinite();
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread stopper([&] {
        std::unique_lock<std::mutex> lock(mutex);
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
        if (finished.wait_until(lock, deadline, [&] { return done; })) return;
        // The request is repeated every 20 ms until the search has returned. Waiting releases the
        // mutex, without which done could not be set.
        do VardleStopAnalyse();
        while (!finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; }));
    });
    VardleAnalyse(0, lines);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    // The thread uses this function's locals by reference, so it must end before they do.
    stopper.join();
}

} // namespace vardle::host
