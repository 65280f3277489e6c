// A whole game of vardle-uci against itself at ten seconds plus a tenth per move, kept by the
// test as a GUI keeps it: every answer must be legal, and no side may run out of time.
#include "uci_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

namespace vardle::uci::test {
namespace {

constexpr int64_t StartMs = 10000;
constexpr int64_t IncrementMs = 100;
// Enough for the clocks to run low and the increment to carry the game; both sides' clocks
// together stay below a minute.
constexpr int MaxPlies = 200;
// The ordinary start: knowing pawn structure and king safety, the engine plays the game out
// rather than repeating moves, so the clocks run low.
const char* const StartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The checked build verifies the board after every move made, which costs many times a node's
// work: the game is still played and every answer checked, but keeping the clock is left to
// the ordinary builds (a side out of time plays on with the increment).
#ifdef VARDLE_CHECKED
constexpr bool KeepsTheClock = false;
#else
constexpr bool KeepsTheClock = true;
#endif

std::vector<std::string> fenFields(const host::ChessPosition& position) {
    std::istringstream in(position.fen());
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

TEST(UciGame, AGameAtTenSecondsPlusATenthStaysLegalAndOnTheClock) {
    UciProcess players[2];
    for (UciProcess& player : players) {
        player.send("uci");
        player.readUntil("uciok");
        player.send("ucinewgame");
        player.sync();
    }

    host::ChessPosition position;
    ASSERT_TRUE(position.setFEN(StartFEN));
    std::string moves;
    int64_t clock[2] = {StartMs, StartMs};
    int64_t slowestMs = 0;
    int slowestPly = 0;
    std::map<std::string, int> seen; // positions by placement, side, castling and en passant
    std::string ending = "move limit";
    int ply = 0;
    for (; ply < MaxPlies; ++ply) {
        const std::vector<std::string> fields = fenFields(position);
        if (position.legalMoves().empty()) {
            ending = position.inCheck() ? "mate" : "stalemate";
            break;
        }
        if (std::stoi(fields[4]) >= 100) {
            ending = "fifty moves";
            break;
        }
        if (++seen[fields[0] + fields[1] + fields[2] + fields[3]] >= 3) {
            ending = "threefold repetition";
            break;
        }

        const int side = position.whiteToMove() ? 0 : 1;
        UciProcess& player = players[side];
        player.send(std::string("position fen ") + StartFEN +
                    (moves.empty() ? "" : " moves" + moves));
        const Clock::time_point sent = Clock::now();
        player.send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                    " winc " + std::to_string(IncrementMs) + " binc " +
                    std::to_string(IncrementMs));
        const std::vector<std::string> lines = player.readUntil("bestmove", 30s);
        const std::string answer = lines.back();
        // The engine's time decisions are diagnostics, kept from a GUI that did not ask.
        for (const std::string& line : lines)
            ASSERT_FALSE(startsWith(line, "info string")) << "ply " << ply << ": " << line;
        const int64_t usedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();

        if (KeepsTheClock) {
            ASSERT_LT(usedMs, clock[side]) << (side ? "black" : "white") << " lost on time at ply "
                                           << ply << " with " << clock[side] << " ms left";
        }
        clock[side] = std::max(clock[side] + IncrementMs - usedMs, IncrementMs);
        if (usedMs > slowestMs) {
            slowestMs = usedMs;
            slowestPly = ply;
        }
        const std::string move = wordAfter(answer, "bestmove");
        ASSERT_TRUE(isLegal(position, move))
            << "ply " << ply << ": " << answer << " in " << position.fen();
        position.play(move);
        moves += " " + move;
    }
    std::cout << "game: " << ply << " plies, ended by " << ending << "; clocks left white "
              << clock[0] << " ms, black " << clock[1] << " ms; slowest move " << slowestMs
              << " ms at ply " << slowestPly << "\n";
    RecordProperty("plies", ply);
    RecordProperty("white_ms_left", int(clock[0]));
    RecordProperty("black_ms_left", int(clock[1]));
    RecordProperty("slowest_move_ms", int(slowestMs));
}

} // namespace
} // namespace vardle::uci::test
