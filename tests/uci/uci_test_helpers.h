// What the UCI tests check in the adapter's replies.
#pragma once

#include "chess_position.h"
#include "uci_process.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace vardle::uci::test {

inline host::ChessPosition positionAfter(const std::string& fen,
                                         const std::vector<std::string>& moves) {
    host::ChessPosition position;
    if (!fen.empty()) {
        EXPECT_TRUE(position.setFEN(fen)) << fen;
    }
    for (const std::string& move : moves) EXPECT_TRUE(position.play(move)) << move;
    return position;
}

inline bool isLegal(const host::ChessPosition& position, const std::string& move) {
    std::vector<std::string> legal = position.legalMoves();
    return std::find(legal.begin(), legal.end(), move) != legal.end();
}

inline bool anyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return startsWith(line, prefix); });
}

// The moves after "pv" in an info line.
inline std::vector<std::string> pvMoves(const std::string& line) {
    std::vector<std::string> moves;
    size_t at = line.find(" pv ");
    if (at == std::string::npos) return moves;
    std::istringstream words(line.substr(at + 4));
    for (std::string move; words >> move;) moves.push_back(move);
    return moves;
}

// Sends the go and returns the bestmove line; the test fails when none comes.
inline std::string searchFor(UciProcess& engine, const std::string& go) {
    engine.send(go);
    std::vector<std::string> lines = engine.readUntil("bestmove");
    return lines.empty() ? "" : lines.back();
}

} // namespace vardle::uci::test
