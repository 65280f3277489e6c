// vardle book FILE [--fen FEN]: the moves a Polyglot opening book holds for a position, the
// heaviest first, one "move weight" line each.
#include "commands.h"

#include "chess_position.h"
#include "polyglot_book.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace vardle::host;

namespace {

constexpr const char* Usage = "usage: vardle book FILE [--fen FEN]";

int bad(const std::string& message) {
    return badArguments("book", Usage, message);
}

} // namespace

int bookCommand(int argc, char** argv) {
    const char* path = nullptr;
    const char* fen = nullptr;
    for (int i = 0; i < argc; ++i) {
        // The first word without a leading dash is the book; a second one, a lone --fen at the end
        // or any other dash word is an error.
        if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc)
            fen = argv[++i];
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else
            return bad("unknown or incomplete option");
    }
    if (!path) return bad("no book file given");

    ChessPosition position;
    if (fen && !position.setFEN(fen)) return bad(std::string("not a legal position: ") + fen);
    CPolyglotBook book;
    // open() reports failure as text, so an empty string means the book is ready.
    const std::string problem = book.open(path);
    if (!problem.empty()) return bad(std::string(path) + ": " + problem);

    int skipped = 0;
    std::vector<BookMove> moves = book.moves(position, &skipped);
    // Stable, so moves of equal weight keep the order in which book.moves() gave them.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const BookMove& a, const BookMove& b) { return a.weight > b.weight; });
    for (const BookMove& move : moves) std::printf("%s %d\n", move.move.c_str(), move.weight);
    if (skipped > 0)
        std::fprintf(stderr, "vardle book: %d entries of this position are not legal moves here\n",
                     skipped);
    // Notices go to stderr and the status stays 0, so stdout holds move lines only. When entries
    // were skipped the position was found, and this notice would be false.
    if (moves.empty() && skipped == 0)
        std::fprintf(stderr, "vardle book: the position is not in the book\n");
    return 0;
}
