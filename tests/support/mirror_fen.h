// The colour-mirrored twin of a FEN, for tests that check both colours alike.
#pragma once

#include <sstream>
#include <string>

namespace vardle::testing {

// The same position with the colours exchanged: ranks reversed, letters' case swapped, the
// other side to move, castling rights and en passant square mirrored.
inline std::string mirrorFEN(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling = "-", ep = "-", rest;
    in >> placement >> side >> castling >> ep;
    std::getline(in, rest);

    auto swapCase = [](char c) {
        if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
        return c;
    };
    std::string mirrored;
    size_t end = placement.size();
    while (true) {
        size_t slash = placement.rfind('/', end - 1);
        size_t begin = slash == std::string::npos ? 0 : slash + 1;
        for (size_t i = begin; i < end; ++i) mirrored += swapCase(placement[i]);
        if (slash == std::string::npos) break;
        mirrored += '/';
        end = slash;
    }

    std::string rights;
    for (char c : std::string("kqKQ"))
        if (castling.find(c) != std::string::npos) rights += swapCase(c);
    if (ep.size() == 2) ep[1] = ep[1] == '3' ? '6' : '3';
    return mirrored + (side == "w" ? " b " : " w ") + (rights.empty() ? std::string("-") : rights) +
           " " + ep + rest;
}

} // namespace vardle::testing
