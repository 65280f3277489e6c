// vardle-uci: the engine library behind the UCI protocol on standard input and output.
#include "engine_setup.h"
#include "project_version.h"
#include "uci_output.h"
#include "uci_session.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

// Speaks UCI over standard input and output: one session handles the input line by line until it
// asks to end or the input runs out, and both exit with 0. Arguments never start a session;
// anything but a lone --version prints the usage and exits with 2.
int main(int argc, char** argv) {
    if (argc > 1) {
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            std::printf("vardle-uci %s\n", VARDLE_PROJECT_VERSION);
            return 0;
        }
        std::fprintf(stderr, "usage: vardle-uci [--version]\n"
                             "       (without arguments it speaks UCI on standard input and "
                             "output)\n");
        return 2;
    }
    std::ios::sync_with_stdio(false);
    vardle::uci::CUciSession session;
    vardle::uci::sendLine(vardle::uci::greetingLine());
    for (std::string line; std::getline(std::cin, line);)
        if (!session.handle(line)) break;
    return 0;
}
