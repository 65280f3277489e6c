// A real Polyglot book made by Debian's polyglot (make-book) from games vardle-uci plays
// against itself: every position of the games is found with the move played, and the keys of
// positions with castling rights and en passant squares agree with the tool's.
#include "api/temp_dir.h"
#include "chess_position.h"
#include "polyglot_book.h"
#include "polyglot_key.h"
#include "polyglot_random.h"
#include "uci/uci_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vardle::host {
namespace {

using uci::test::UciProcess;
using uci::test::wordAfter;

// Each game opens with these moves, then the engine plays both sides.
struct Opening {
    const char* name;
    std::vector<std::string> moves;
};
const Opening Openings[] = {
    // c6 is named, but no white pawn can take there.
    {"french", {"e2e4", "e7e6", "d2d4", "d7d5", "e4e5", "c7c5"}},
    // d6 and c3 can be taken, and are.
    {"white takes en passant", {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6"}},
    {"black takes en passant", {"e2e3", "d7d5", "a2a3", "d5d4", "c2c4", "d4c3"}},
    // The book writes castling as the king taking its rook.
    {"short castling", {"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1g1", "e8g8"}},
    {"long castling",
     {"d2d4", "d7d5", "c1f4", "c8f5", "b1c3", "b8c6", "d1d2", "d8d7", "e1c1", "e8c8"}},
};
constexpr size_t EnginePlies = 30;

ChessPosition after(const std::vector<std::string>& moves, size_t plies) {
    ChessPosition position;
    for (size_t i = 0; i < plies; ++i) EXPECT_TRUE(position.play(moves[i])) << moves[i];
    return position;
}

// The games, as coordinate moves.
std::vector<std::vector<std::string>> playGames() {
    std::vector<std::vector<std::string>> games;
    UciProcess engine;
    for (const Opening& opening : Openings) {
        engine.send("ucinewgame");
        std::vector<std::string> moves = opening.moves;
        ChessPosition position = after(moves, moves.size());
        while (moves.size() < opening.moves.size() + EnginePlies &&
               !position.legalMoves().empty()) {
            std::string line = "position startpos moves";
            for (const std::string& move : moves) line += " " + move;
            engine.send(line);
            engine.send("go depth 3");
            const std::vector<std::string> lines = engine.readUntil("bestmove");
            const std::string move = lines.empty() ? "" : wordAfter(lines.back(), "bestmove");
            if (!position.play(move)) {
                ADD_FAILURE() << opening.name << ": the engine played '" << move << "'";
                break;
            }
            moves.push_back(move);
        }
        games.push_back(moves);
    }
    return games;
}

// The games in PGN, the moves in standard algebraic notation. They are cut off, so their result
// is unknown ('*'), which the tool counts as a draw: every move gets a weight.
void writePGN(const std::string& path, const std::vector<std::vector<std::string>>& games) {
    std::ofstream out(path);
    for (size_t g = 0; g < games.size(); ++g) {
        out << "[Event \"Vardle self-play\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \""
            << g + 1 << "\"]\n[White \"vardle-uci\"]\n[Black \"vardle-uci\"]\n[Result \"*\"]\n\n";
        ChessPosition position;
        for (size_t i = 0; i < games[g].size(); ++i) {
            if (i % 2 == 0) out << i / 2 + 1 << ". ";
            out << position.toSAN(games[g][i]) << (i % 8 == 7 ? "\n" : " ");
            position.play(games[g][i]);
        }
        out << "*\n\n";
    }
}

bool holds(const std::vector<BookMove>& moves, const std::string& move) {
    return std::any_of(moves.begin(), moves.end(),
                       [&](const BookMove& m) { return m.move == move && m.weight > 0; });
}

TEST(PolyglotMadeBook, FindsEveryPositionOfTheGamesWithTheMovePlayed) {
    if (!std::filesystem::exists(VARDLE_POLYGLOT)) GTEST_SKIP() << "polyglot is missing";
    const std::vector<std::vector<std::string>> games = playGames();
    ASSERT_EQ(games.size(), std::size(Openings));
    testing::TempDir dir;
    writePGN(dir.file("games.pgn"), games);
    // Every move from one game on (the default asks for three).
    const std::string command = std::string(VARDLE_POLYGLOT) + " make-book -pgn " +
                                dir.file("games.pgn") + " -bin " + dir.file("book.bin") +
                                " -min-game 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    CPolyglotBook book;
    ASSERT_EQ(book.open(dir.file("book.bin")), "");

    size_t positions = 0;
    for (size_t g = 0; g < games.size(); ++g) {
        ChessPosition position;
        for (const std::string& move : games[g]) {
            int skipped = -1;
            const std::vector<BookMove> moves = book.moves(position, &skipped);
            EXPECT_TRUE(holds(moves, move))
                << Openings[g].name << ": " << position.fen() << " lacks " << move;
            EXPECT_EQ(skipped, 0) << position.fen();
            ASSERT_TRUE(position.play(move));
            ++positions;
        }
    }
    EXPECT_GE(positions, std::size(Openings) * EnginePlies);

    // Keys one number away from ours find nothing: the tool counts castling rights, and an en
    // passant file only where a pawn can take.
    const uint64_t whiteShort = PolyglotRandom[PolyglotCastlingOffset];
    const uint64_t whiteLong = PolyglotRandom[PolyglotCastlingOffset + 1];
    const uint64_t blackShort = PolyglotRandom[PolyglotCastlingOffset + 2];
    const uint64_t fileC = PolyglotRandom[PolyglotEnPassantOffset + 2];
    const uint64_t fileD = PolyglotRandom[PolyglotEnPassantOffset + 3];
    const struct {
        const char* what;
        size_t game;
        size_t plies;
        const char* next;
        uint64_t wrongNumber;
    } cases[] = {
        {"all four castling rights", 0, 0, "e2e4", whiteShort},
        {"c6 named, no pawn to take", 0, 6, nullptr, fileC},
        {"d6 can be taken", 1, 4, "e5d6", fileD},
        {"c3 can be taken", 2, 5, "d4c3", fileC},
        {"black's rights after white castled", 3, 7, nullptr, blackShort},
        {"white's rights before long castling", 4, 8, "e1c1", whiteLong},
        {"black's before long castling", 4, 9, "e8c8", blackShort},
    };
    for (const auto& c : cases) {
        const ChessPosition position = after(games[c.game], c.plies);
        const uint64_t key = polyglotKey(position);
        EXPECT_FALSE(book.entries(key).empty()) << c.what;
        EXPECT_TRUE(book.entries(key ^ c.wrongNumber).empty()) << c.what;
        if (c.next) {
            EXPECT_TRUE(holds(book.moves(position), c.next)) << c.what;
        }
    }
}

} // namespace
} // namespace vardle::host
