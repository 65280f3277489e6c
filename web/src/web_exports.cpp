// What the WebAssembly module offers beyond the nineteen engine exports: the bench positions,
// so that the JavaScript bench searches exactly those of vardle bench, the hosts' reading of
// mate scores, and the UCI session of the worker. Its output reaches JavaScript through
// Module.onUci(channel, text).
#include "bench_positions.h"
#include "engine_reports.h"
#include "uci_worker_session.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

namespace {

// Channels: 0 a UCI line, 1 the answer a stop would give now, 2 a search started (the text is
// the host's stop time in milliseconds, -1 for none) or ended (empty text).
EM_JS(void, postToWorker, (int channel, const char* text),
      { Module["onUci"](channel, UTF8ToString(text)); });

void sendLine(const std::string& text) {
    postToWorker(0, text.c_str());
}
void sendAnswer(const std::string& text) {
    postToWorker(1, text.c_str());
}
void sendSearching(bool running, int64_t stopAfterMs) {
    postToWorker(2, running ? std::to_string(stopAfterMs).c_str() : "");
}

std::unique_ptr<vardle::web::CUciWorkerSession> session;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int VardleWebBenchPositionCount() {
    return int(vardle::host::BenchPositions.size());
}

EMSCRIPTEN_KEEPALIVE const char* VardleWebBenchPosition(int index) {
    if (index < 0 || index >= VardleWebBenchPositionCount()) return nullptr;
    return vardle::host::BenchPositions[size_t(index)];
}

// A displayed score as a mate distance in moves (0 for no mate), as the host programs read it.
EMSCRIPTEN_KEEPALIVE int VardleWebMateInMoves(int displayedScore) {
    return vardle::host::mateInMoves(displayedScore);
}

// Starts the UCI session, which builds the engine with its callbacks and greets, so a module
// that runs the UCI session serves no other host. The engine worker calls it once it has loaded.
EMSCRIPTEN_KEEPALIVE void VardleWebUciStart() {
    if (!session)
        session = std::make_unique<vardle::web::CUciWorkerSession>(
            vardle::web::UciOutput{sendLine, sendAnswer, sendSearching});
}

// One UCI command line, to the session (started first if need be).
EMSCRIPTEN_KEEPALIVE void VardleWebUci(const char* line) {
    VardleWebUciStart();
    session->handle(line ? line : "");
}

} // extern "C"
