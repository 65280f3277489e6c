// vardle: the engine at a terminal.
#include "commands.h"
#include "project_version.h"

#include <cstdio>
#include <cstring>

namespace {

// Goes to stderr and returns 2, the status badArguments() gives too, so main can return the result
// directly.
int usage() {
    std::fprintf(stderr,
                 "usage: vardle perft DEPTH [--fen FEN] [--divide]\n"
                 "       vardle perft --epd FILE [--max-nodes N]\n"
                 "       vardle eval [--fen FEN]\n"
                 "       vardle analyse [--fen FEN] [--moves M...] [--depth N | --seconds S | "
                 "--infinite] [--lines K] [--tb PATH]\n"
                 "       vardle bench [DEPTH]\n"
                 "       vardle epd FILE [--seconds S]\n"
                 "       vardle book FILE [--fen FEN]\n"
                 "       vardle --version\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Guards argv[1], which the comparisons below read.
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("vardle %s\n", VARDLE_PROJECT_VERSION);
        return 0;
    }
    // Each command is given the arguments after its own name, so its argv[0] is its first
    // argument, not a program name. For "vardle bench 9" argc is 3, and benchCommand gets argc 1
    // with argv[0] "9".
    if (std::strcmp(argv[1], "perft") == 0) return perftCommand(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "eval") == 0) return evalCommand(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "analyse") == 0) return analyseCommand(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "bench") == 0) return benchCommand(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "epd") == 0) return epdCommand(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "book") == 0) return bookCommand(argc - 2, argv + 2);
    // The unknown name is printed first, then the usage text; the status is 2.
    std::fprintf(stderr, "vardle: unknown command '%s'\n", argv[1]);
    return usage();
}
