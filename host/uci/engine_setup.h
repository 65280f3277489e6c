// What a UCI session does between the GUI's commands and the engine, the same in vardle-uci and
// in the web worker's session: its greeting, reading the game the GUI sets up, answering from the
// opening book, and making the engine ready for one "go".
#pragma once

#include "chess_position.h"
#include "opening_book.h"
#include "strength.h"
#include "time_plan.h"
#include "uci_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vardle::uci {

// The line an engine greets with at start, before it is asked anything: its name and author.
// Some GUIs wait for it before they send "uci".
std::string greetingLine();

// Input echoed in a message, made printable and short.
std::string echo(const std::string& text);

// Reads "position startpos|fen ... [moves ...]" into the game: where it started (an empty FEN
// for the start position), the moves since (lower case) and the position they lead to.
// Returns the "info string" lines that tell the GUI what was wrong, none when all was well. A
// FEN that is no legal position, or more men than the engine's board holds, leaves the game as
// it was; the moves from an illegal one on are dropped.
std::vector<std::string> readPosition(const std::vector<std::string>& words, std::string& startFEN,
                                      std::vector<std::string>& moves,
                                      host::ChessPosition& current);

// The book's move for a game position, when the options use the book. Analysis (infinite,
// ponder, a bare go) is always searched.
std::optional<COpeningBook::Choice> bookMove(COpeningBook& book, const UciOptions& options,
                                             const TimePlan& plan,
                                             const host::ChessPosition& position);

// How one "go" is searched: its plan and the lines the engine searches. Below full strength a
// move played for a game is analysis of the level's lines that the host stops at the level's
// node budget, on the clock of a search of one line; `strength` is then the level the answer
// is picked at, and stays unlimited for a search at full strength.
struct GoSearch {
    TimePlan plan;
    int lines = 1;
    StrengthSetting strength;
};
GoSearch planGo(const GoCommand& command, const UciOptions& options, bool whiteToMove);

// The game from its start with the moves since; our moves in it so far (`movesUsed`) and the
// milliseconds they took; then the control of `plan`.
void prepareEngine(const std::string& startFEN, const std::vector<std::string>& moves,
                   int movesUsed, int64_t clockMs, const TimePlan& plan);

// "bestmove BEST", with " ponder PONDER" when that is a legal reply to BEST in the position;
// BEST must be legal there.
std::string bestmoveLine(const host::ChessPosition& position, const std::string& best,
                         const std::string& ponder);

} // namespace vardle::uci
