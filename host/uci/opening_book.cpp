/*
 * Answers positions from a Polyglot book. choose collects the book's moves for a position, lets
 * pickBookMove select one by weight and words the info line; open replaces or closes the book that
 * choose reads.
 */
#include "opening_book.h"

namespace vardle::uci {

int pickBookMove(const std::vector<host::BookMove>& moves, bool heaviest, uint64_t number) {
    uint64_t total = 0;
    int best = -1;
    for (size_t i = 0; i < moves.size(); ++i) {
        total += uint64_t(moves[i].weight);
        // The strict comparison keeps the first of equally heavy moves, and moves of weight 0
        // never become best.
        if (moves[i].weight > 0 && (best < 0 || moves[i].weight > moves[best].weight))
            best = int(i);
    }
    if (total == 0 || heaviest) return best;
    // A move of weight w owns w of the `total` slots (the total is far too small beside 2^64
    // for the remainder to favour anyone).
    uint64_t slot = number % total;
    // With weights 3, 0, 1 and number 7, slot is 7 % 4 = 3. The first move leaves 0, the second
    // owns no slot, and the third is picked.
    for (size_t i = 0; i < moves.size(); ++i) {
        if (slot < uint64_t(moves[i].weight)) return int(i);
        slot -= uint64_t(moves[i].weight);
    }
    return best;
}

COpeningBook::COpeningBook() : random(std::random_device{}()) {}

std::string COpeningBook::open(const std::string& path, const std::string& shownPath) {
    if (path.empty()) {
        book.close();
        return "info string no opening book";
    }
    const std::string problem = book.open(path);
    if (!problem.empty()) return "info string opening book refused: " + shownPath + ": " + problem;
    return "info string opening book " + shownPath + ": " + std::to_string(book.entryCount()) +
           " entries";
}

std::optional<COpeningBook::Choice> COpeningBook::choose(const host::ChessPosition& position,
                                                         bool heaviest) {
    if (!book.isOpen()) return std::nullopt;
    const std::vector<host::BookMove> moves = book.moves(position);
    const int pick = pickBookMove(moves, heaviest, random());
    // Covers both an empty move list and one whose weights are all 0.
    if (pick < 0) return std::nullopt;
    uint64_t total = 0;
    for (const host::BookMove& move : moves) total += uint64_t(move.weight);
    const host::BookMove& chosen = moves[size_t(pick)];
    return Choice{chosen.move, "info string book move " + chosen.move + " (weight " +
                                   std::to_string(chosen.weight) + " of " + std::to_string(total) +
                                   ")"};
}

} // namespace vardle::uci
