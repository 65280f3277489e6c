// The adapter's opening book: with OwnBook on and a BookFile set, a game position the book
// knows is answered from it at once, without asking the engine.
#pragma once

#include "chess_position.h"
#include "polyglot_book.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vardle::uci {

class COpeningBook {
  public:
    COpeningBook();

    // Opens the book (an empty path closes it) and returns the info line that says how it went,
    // naming the file `shownPath` (the path made fit to print).
    std::string open(const std::string& path, const std::string& shownPath);

    // The book's move for the position and the short info line that announces it; nothing when
    // no book is open or it holds no move of any weight for the position. `heaviest` takes the
    // heaviest entry, otherwise the choice is at random in proportion to the weights.
    struct Choice {
        std::string move;
        std::string info;
    };
    std::optional<Choice> choose(const host::ChessPosition& position, bool heaviest);

  private:
    host::CPolyglotBook book;
    std::mt19937_64 random;
};

// The entry a draw of `number` (uniform over the 64-bit integers) picks, each with a chance in
// proportion to its weight, or the first of the heaviest; -1 when the weights add up to 0.
int pickBookMove(const std::vector<host::BookMove>& moves, bool heaviest, uint64_t number);

} // namespace vardle::uci
