// vardle analyse [--fen FEN] [--moves M...] [--depth N | --seconds S | --infinite] [--lines K]
#include "commands.h"

#include "engine_reports.h"
#include "vardle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vardle::host;

namespace {

using Clock = std::chrono::steady_clock;

// The callbacks are plain C functions, so the report state lives here.
SearchProgress progress;
Clock::time_point searchStart;

double elapsedSeconds() {
    return std::chrono::duration<double>(Clock::now() - searchStart).count();
}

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
    progress.onPV(pv);
    double seconds = elapsedSeconds();
    long long nps = seconds > 0 ? (long long)(double(progress.nodes) / seconds) : 0;
    std::string line;
    for (const std::string& m : pv.moves) line += " " + m;
    const char* mark = pv.kind == 1 ? " (fails high)" : pv.kind == -1 ? " (fails low)" : "";
    std::printf("depth %2d/%-2d  score %-8s nodes %10lld  nps %9lld  time %7.2fs  pv%s%s\n",
                progress.depth, progress.selectiveDepth, scoreText(pv.score).c_str(),
                (long long)progress.nodes, nps, seconds, line.c_str(), mark);
    std::fflush(stdout);
}
void VARDLE_CALL onMessage(const char* text) {
    std::printf("info: %s\n", text ? text : "");
    std::fflush(stdout);
}
int VARDLE_CALL onTablebaseProbe(const int*, const int*, const int*, int, int, int*) {
    return 0;
}

constexpr const char* Usage =
    "usage: vardle analyse [--fen FEN] [--moves M...] [--depth N | --seconds S | --infinite] "
    "[--lines K]";

int bad(const char* message) {
    std::fprintf(stderr, "vardle analyse: %s\n%s\n", message, Usage);
    return 2;
}

bool readNumber(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < low || value > high) return false;
    out = int(value);
    return true;
}

} // namespace

int analyseCommand(int argc, char** argv) {
    const char* fen = nullptr;
    std::vector<const char*> moves;
    int depth = 0;
    int seconds = 10;
    bool infinite = false;
    int lines = 1;
    int limits = 0;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--fen" && hasValue) {
            fen = argv[++i];
        } else if (arg == "--moves") {
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                moves.push_back(argv[++i]);
        } else if (arg == "--depth" && hasValue) {
            if (!readNumber(argv[++i], 1, 60, depth)) return bad("--depth takes 1 to 60");
            ++limits;
        } else if (arg == "--seconds" && hasValue) {
            if (!readNumber(argv[++i], 1, 86400, seconds)) return bad("--seconds takes 1 to 86400");
            ++limits;
        } else if (arg == "--infinite") {
            infinite = true;
            ++limits;
        } else if (arg == "--lines" && hasValue) {
            if (!readNumber(argv[++i], 1, 64, lines)) return bad("--lines takes 1 to 64");
        } else {
            return bad(("unknown or incomplete option " + arg).c_str());
        }
    }
    if (limits > 1) return bad("give at most one of --depth, --seconds, --infinite");

    HostCallbacks callbacks{onReserved, onNodes,   onDepth,         onCurrentMove,
                            onPV,       onMessage, onTablebaseProbe};
    VardleInit(64 * 1024, &callbacks, "", 0, 0, 1);
    if (fen)
        VardleSetPosition(fen);
    else
        VardleSetStartPosition();
    for (const char* m : moves) VardleEnterMove(m);

    // Analysis runs as infinite analysis; the host ends it after the time asked for, or when a
    // line arrives on the standard input for --infinite.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread stopper;
    if (depth > 0) {
        VardleSetDepth(depth);
    } else {
        VardleSetInfinite();
        if (infinite) {
            std::printf("info: analysing until a line (or the end) of standard input\n");
            std::thread([] {
                std::string line;
                std::getline(std::cin, line);
                VardleStopAnalyse();
            }).detach();
        } else {
            stopper = std::thread([&] {
                std::unique_lock<std::mutex> lock(mutex);
                if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; }))
                    VardleStopAnalyse();
            });
        }
    }

    searchStart = Clock::now();
    VardleAnalyse(0, lines);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    if (stopper.joinable()) stopper.join();

    std::printf("bestmove %s\n", progress.bestMove().c_str());
    std::fflush(stdout);
    VardleQuit();
    return 0;
}
