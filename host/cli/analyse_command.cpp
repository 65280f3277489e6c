// vardle analyse [--fen FEN] [--moves M...] [--depth N | --seconds S | --infinite] [--lines K]
//                [--tb PATH]
#include "commands.h"

#include "engine_reports.h"
#include "engine_session.h"
#include "gaviota_tables.h"
#include "vardle.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace vardle::host;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point searchStart;

double elapsedSeconds() {
    return std::chrono::duration<double>(Clock::now() - searchStart).count();
}

void printPV(const PVReport& pv, const SearchProgress& progress) {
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

void printMessage(const char* text) {
    std::printf("info: %s\n", text);
    std::fflush(stdout);
}

constexpr int TablebaseCacheMB = 32;

constexpr const char* Usage =
    "usage: vardle analyse [--fen FEN] [--moves M...] [--depth N | --seconds S | --infinite] "
    "[--lines K] [--tb PATH]";

int bad(const char* message) {
    return badArguments("analyse", Usage, message);
}

bool readNumber(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < low || value > high) return false;
    out = int(value);
    return true;
}

// Seconds may have a fraction ("0.5"); above zero and at most a day.
bool readSeconds(const char* text, double& out) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (*text == '\0' || *end != '\0' || !(value > 0 && value <= 86400)) return false;
    out = value;
    return true;
}

} // namespace

int analyseCommand(int argc, char** argv) {
    const char* fen = nullptr;
    std::vector<const char*> moves;
    int depth = 0;
    double seconds = 10;
    bool infinite = false;
    int lines = 1;
    int limits = 0;
    std::string tablebasePath = defaultGaviotaPath();
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--fen" && hasValue) {
            fen = argv[++i];
        } else if (arg == "--moves") {
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                moves.push_back(argv[++i]);
        } else if (arg == "--depth" && hasValue) {
            if (!readNumber(argv[++i], 1, VARDLE_MAX_ITERATIONS, depth))
                return bad(("--depth takes 1 to " + std::to_string(VARDLE_MAX_ITERATIONS)).c_str());
            ++limits;
        } else if (arg == "--seconds" && hasValue) {
            if (!readSeconds(argv[++i], seconds))
                return bad("--seconds takes a number above 0, at most 86400");
            ++limits;
        } else if (arg == "--infinite") {
            infinite = true;
            ++limits;
        } else if (arg == "--tb" && hasValue) {
            tablebasePath = argv[++i];
        } else if (arg == "--lines" && hasValue) {
            if (!readNumber(argv[++i], 1, 64, lines)) return bad("--lines takes 1 to 64");
        } else {
            return bad(("unknown or incomplete option " + arg).c_str());
        }
    }
    if (limits > 1) return bad("give at most one of --depth, --seconds, --infinite");

    // Gaviota tables: Debian's unless --tb names others ("" for none).
    const int tablebaseMen = loadGaviotaTables(tablebasePath, TablebaseCacheMB);
    if (tablebaseMen > 0)
        std::printf("info: Gaviota tablebases: up to %d men from %s\n", tablebaseMen,
                    tablebasePath.c_str());
    HostCallbacks callbacks = progressCallbacks({printPV, printMessage});
    VardleInit(64 * 1024, &callbacks, "", tablebaseMen, 0, 1);
    if (fen)
        VardleSetPosition(fen);
    else
        VardleSetStartPosition();
    for (const char* m : moves) VardleEnterMove(m);

    // With a depth the engine ends the search; otherwise the host does, after the time asked
    // for, or for --infinite when a line (or the end) arrives on the standard input.
    searchStart = Clock::now();
    if (depth > 0) {
        VardleSetDepth(depth);
        VardleAnalyse(0, lines);
    } else if (infinite) {
        std::printf("info: analysing until a line (or the end) of standard input\n");
        std::fflush(stdout);
        // The reader may outlive the search (a mate ends it first), so it is detached and its
        // flag is static. The stop is repeated until the search is over: one that came before
        // the search cleared its flags would be lost.
        static std::atomic<bool> searching{true};
        std::thread([] {
            std::string line;
            std::getline(std::cin, line);
            while (searching) {
                VardleStopAnalyse();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }).detach();
        VardleSetInfinite();
        VardleAnalyse(0, lines);
        searching = false;
    } else {
        analyseFor(seconds, lines);
    }

    // The engine reports its count once more as a search ends: the figures of the whole search.
    const double searched = elapsedSeconds();
    const int64_t nodes = currentProgress().nodes;
    std::printf("nodes %lld  nps %lld  time %.2fs\n", (long long)nodes,
                (long long)(searched > 0 ? double(nodes) / searched : 0), searched);
    std::printf("bestmove %s\n", currentProgress().bestMove().c_str());
    std::fflush(stdout);
    VardleQuit();
    unloadGaviotaTables();
    return 0;
}
