// vardle-uci: the engine library behind the UCI protocol on standard input and output.
#include "uci_session.h"

#include <iostream>
#include <string>

int main() {
    std::ios::sync_with_stdio(false);
    vardle::uci::CUciSession session;
    for (std::string line; std::getline(std::cin, line);)
        if (!session.handle(line)) break;
    return 0;
}
