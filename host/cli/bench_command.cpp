// vardle bench [DEPTH]: a fixed set of positions searched to a fixed depth. The node count is
// the bench signature: the same on every run, changed only by changes to search or evaluation.
#include "commands.h"

#include "bench_positions.h"
#include "vardle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs the engine over the positions below, one after another, and adds up the nodes and the
// search time. The engine returns nothing from a search here: it reports its node count through
// the onNodes callback, which leaves it in lastNodes for benchCommand to read once VardleAnalyse
// returns. The other callbacks do nothing, but they fill their places in HostCallbacks. VardleInit
// comes before the loop and VardleQuit after it, and the totals are printed last.
constexpr int DefaultBenchDepth = 9;

void VARDLE_CALL onReserved() {}
// Shared between the callback and the loop in benchCommand. Each report overwrites the one before,
// so after a search it holds the last count reported, not a sum of the reports.
int64_t lastNodes = 0;
void VARDLE_CALL onNodes(int64_t nodes) {
    lastNodes = nodes;
}
void VARDLE_CALL onDepth(int, int) {}
void VARDLE_CALL onCurrentMove(const char*, int, int) {}
void VARDLE_CALL onPV(const char*, int) {}
void VARDLE_CALL onMessage(const char*) {}
// VardleInit is given 0 for tablebases, so this has no position to answer for; it returns 0 and
// leaves the result untouched.
int VARDLE_CALL onTablebaseProbe(const int*, const int*, const int*, int, int, int*) {
    return 0;
}

} // namespace

int benchCommand(int argc, char** argv) {
    int depth = DefaultBenchDepth;
    if (argc > 1) {
        std::fprintf(stderr, "usage: vardle bench [DEPTH]\n");
        return 2;
    }
    if (argc == 1) {
        char* end = nullptr;
        long value = std::strtol(argv[0], &end, 10);
        if (*argv[0] == '\0' || *end != '\0' || value < 1 || value > 60) {
            std::fprintf(stderr, "vardle bench: DEPTH must be a whole number from 1 to 60\n");
            return 2;
        }
        depth = int(value);
    }

    HostCallbacks callbacks{onReserved, onNodes,   onDepth,         onCurrentMove,
                            onPV,       onMessage, onTablebaseProbe};
    VardleInit(16 * 1024, &callbacks, "", 0, 0, 1);
    int64_t total = 0;
    double seconds = 0; // searching only: clearing the tables between positions is not counted
    int index = 0;
    for (const char* fen : vardle::host::BenchPositions) {
        VardleClearHashtable();
        VardleSetPosition(fen);
        VardleSetDepth(depth);
        lastNodes = 0;
        auto start = std::chrono::steady_clock::now();
        VardleAnalyse(0, 1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "position %2d: %lld nodes\n", ++index, (long long)lastNodes);
        total += lastNodes;
    }
    VardleQuit();
    std::printf("Total time (ms): %lld\n", (long long)(seconds * 1000));
    std::printf("Nodes searched: %lld\n", (long long)total);
    std::printf("Nodes/second: %lld\n", (long long)(seconds > 0 ? double(total) / seconds : 0));
    return 0;
}
