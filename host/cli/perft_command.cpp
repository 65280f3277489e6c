// vardle perft DEPTH [--fen FEN] [--divide]
#include "commands.h"

#include "board/global_tables.h"
#include "board/text.h"
#include "board/vboard.h"
#include "movegen/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace vardle;

namespace {

constexpr int MaxPerftDepth = 20;

int bad(const char* message) {
    std::fprintf(stderr, "vardle perft: %s\nusage: vardle perft DEPTH [--fen FEN] [--divide]\n",
                 message);
    return 2;
}

} // namespace

int perftCommand(int argc, char** argv) {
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
    if (divide && depth > 0) {
        board->prepareMoves(false);
        for (Move m = board->nextMove(); !(m == NoMove); m = board->nextMove()) {
            board->makeMove(m);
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
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "Time: %.3f s, %.0f leaves/second\n", seconds,
                 seconds > 0 ? double(total) / seconds : 0.0);
    std::printf("Nodes searched: %llu\n", (unsigned long long)total);
    freeGlobalTables();
    return 0;
}
