// vardle perft DEPTH [--fen FEN] [--divide]
// vardle perft --epd FILE [--max-nodes N]
#include "commands.h"

#include "board/global_tables.h"
#include "board/text.h"
#include "board/vboard.h"
#include "movegen/perft.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace vardle;

namespace {

// Bounds DEPTH on the command line and the depths run from a suite. The error text in perftCommand
// spells the 20 out, so the two change together.
constexpr int MaxPerftDepth = 20;

int bad(const char* message) {
    return badArguments("perft",
                        "usage: vardle perft DEPTH [--fen FEN] [--divide]\n"
                        "       vardle perft --epd FILE [--max-nodes N]",
                        message);
}

// Timing goes to stderr, which keeps its varying figures out of stdout. A clock that shows no
// elapsed time gives 0 rather than a division by zero.
void reportSpeed(std::chrono::steady_clock::time_point start, uint64_t leaves) {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "Time: %.3f s, %.0f leaves/second\n", seconds,
                 seconds > 0 ? double(leaves) / seconds : 0.0);
}

// Every count of the suite up to the budget (counts above it are skipped), one result line per
// record, then how many records passed. Status 1 when a count differs or a record is unusable.
int perftSuite(const char* file, uint64_t maxNodes) {
    std::ifstream in(file);
    // Checked before the tables are set up, so this exit has nothing to free.
    if (!in) return bad("cannot read the suite file");
    initGlobalTables();
    auto board = std::make_unique<CVBoard>();
    auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    int records = 0;
    int passed = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts blank and comment lines too, so the reported number matches the line in the file.
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
        // Counted before parsing: an unusable record raises records but not passed, and so makes
        // the status 1.
        ++records;
        PerftRecord record;
        if (!parsePerftRecord(line, record)) {
            std::printf("line %d: not a perft record\n", lineNumber);
            continue;
        }
        if (!board->loadFEN(record.fen.c_str())) {
            std::printf("line %d: not a playable position: %s\n", lineNumber, record.fen.c_str());
            continue;
        }
        std::string checked;
        // Keeps the first mismatch only and doubles as the failure flag. 96 bytes suffice: with
        // two 20-digit counts and a two-digit depth the text is 61 characters.
        char fault[96] = "";
        for (const auto& [depth, expected] : record.counts) {
            // With --max-nodes 1000000 the start position runs D4 (197281) and skips D5 (4865609).
            // The test uses the expected count, so no search is needed to decide.
            if (expected > maxNodes || depth > MaxPerftDepth) continue;
            uint64_t leaves = perft(*board, depth);
            total += leaves;
            checked += " D";
            checked += std::to_string(depth);
            // Later depths are still searched after a mismatch and add to the total.
            if (leaves != expected && !fault[0])
                std::snprintf(fault, sizeof fault, "D%d gives %llu, expected %llu", depth,
                              (unsigned long long)leaves, (unsigned long long)expected);
        }
        if (!fault[0]) {
            ++passed;
            std::printf("line %d: ok%s\n", lineNumber,
                        checked.empty() ? " (nothing within the budget)" : checked.c_str());
        } else {
            std::printf("line %d: %s: %s\n", lineNumber, fault, record.fen.c_str());
        }
    }
    reportSpeed(start, total);
    std::printf("passed %d/%d\n", passed, records);
    std::printf("Nodes searched: %llu\n", (unsigned long long)total);
    freeGlobalTables();
    // A suite with no records compares 0 with 0, hence status 0.
    return passed == records ? 0 : 1;
}

} // namespace

int perftCommand(int argc, char** argv) {
    if (argc >= 1 && std::strcmp(argv[0], "--epd") == 0) {
        if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--max-nodes") == 0))
            return bad("--epd takes a FILE and optionally --max-nodes N");
        // No count exceeds this, so without --max-nodes only the depth limit skips any.
        uint64_t maxNodes = UINT64_MAX;
        if (argc == 4) {
            char* end = nullptr;
            unsigned long long value = std::strtoull(argv[3], &end, 10);
            // strtoull accepts a minus sign and wraps, turning -1 into the largest value, so a
            // leading minus is refused by hand.
            if (*argv[3] == '\0' || *argv[3] == '-' || *end != '\0' || value == 0)
                return bad("--max-nodes takes a whole number above 0");
            maxNodes = value;
        }
        return perftSuite(argv[1], maxNodes);
    }
    if (argc < 1) return bad("missing DEPTH");
    char* end = nullptr;
    long depth = std::strtol(argv[0], &end, 10);
    if (*argv[0] == '\0' || *end != '\0' || depth < 0 || depth > MaxPerftDepth)
        return bad("DEPTH must be a whole number from 0 to 20");
    const char* fen = nullptr;
    bool divide = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc)
            fen = argv[++i];
        else if (std::strcmp(argv[i], "--divide") == 0)
            divide = true;
        else
            return bad("unknown or incomplete option");
    }

    initGlobalTables();
    auto board = std::make_unique<CVBoard>();
    if (fen && !board->loadFEN(fen)) return bad("the FEN does not give a playable position");

    auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    // Depth 0 has no root move to list and takes the plain path.
    if (divide && depth > 0) {
        board->prepareMoves(false);
        for (Move m = board->nextMove(); !(m == NoMove); m = board->nextMove()) {
            board->makeMove(m);
            // The generated moves may leave the mover's king capturable; those are made, left
            // uncounted here and still unmade below. At depth 3 each legal root move gets a
            // depth-2 count, and these add up to the total.
            if (!board->canCaptureKing()) {
                uint64_t leaves = perft(*board, int(depth) - 1);
                std::printf("%s: %llu\n", coordinateText(m).c_str(), (unsigned long long)leaves);
                total += leaves;
            }
            board->unmakeMove();
        }
    } else {
        total = perft(*board, int(depth));
    }
    reportSpeed(start, total);
    std::printf("Nodes searched: %llu\n", (unsigned long long)total);
    freeGlobalTables();
    return 0;
}
