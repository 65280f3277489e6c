/*
 * Counts the leaves of the legal move tree and reads leaf counts from suite lines. Both counts
 * walk the tree depth first on one shared board: moves are drawn one at a time, and each make is
 * paired with an unmake before the next draw. The plain count takes a shortcut on the last ply;
 * the checked one makes its moves there too and passes the first fault up through a shared string.
 */
#include "movegen/perft.h"

#include "board/consistency.h"
#include "board/text.h"

#include <cctype>
#include <sstream>

namespace vardle {

namespace {

// Whether the mover's king is safe after m, found by making it.
bool keepsKingSafe(CVBoard& board, Move m) {
    board.makeMove(m);
    bool safe = !board.canCaptureKing();
    board.unmakeMove();
    return safe;
}

// The last ply is counted without making its moves: out of check, the pin and king-square
// tests decide every move but en passant, which can uncover the king along the rank through
// both pawns at once; in check the replies are few and each is made.
uint64_t countLegalMoves(CVBoard& board) {
    board.prepareMoves(false);
    uint64_t count = 0;
    const bool checked = board.inCheck();
    for (Move m = board.nextMove(); !(m == NoMove); m = board.nextMove()) {
        if (checked || m.isEnPassant())
            count += keepsKingSafe(board, m);
        else
            count += board.isMoveLegal(m);
    }
    return count;
}

} // namespace

uint64_t perft(CVBoard& board, int depth) {
    if (depth == 0) return 1;
    if (depth == 1) return countLegalMoves(board);
    board.prepareMoves(false);
    uint64_t leaves = 0;
    // The recursion prepares moves of its own between two draws, so this loop relies on unmakeMove
    // bringing the board back to this node's list.
    for (Move m = board.nextMove(); !(m == NoMove); m = board.nextMove()) {
        board.makeMove(m);
        if (!board.canCaptureKing()) leaves += perft(board, depth - 1);
        board.unmakeMove();
    }
    return leaves;
}

uint64_t perftChecked(CVBoard& board, int depth, std::string& failure) {
    if (depth == 0 || !failure.empty()) return depth == 0;
    board.prepareMoves(false);
    uint64_t leaves = 0;
    for (Move m = board.nextMove(); !(m == NoMove) && failure.empty(); m = board.nextMove()) {
        board.makeMove(m);
        std::string fault = checkConsistency(board);
        if (fault.empty() && !board.canCaptureKing())
            leaves += perftChecked(board, depth - 1, failure);
        board.unmakeMove();
        if (fault.empty()) fault = checkConsistency(board);
        // The failing call deepest in the tree writes first, and its callers keep that text while
        // they unmake their own moves. The text names just the move at the fault, not the line
        // leading to it.
        if (!fault.empty() && failure.empty()) {
            std::ostringstream where;
            writeMove(where, m);
            failure = "after " + where.str() + ": " + fault;
        }
    }
    return leaves;
}

namespace {

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool allDigits(const std::string& text) {
    // Nineteen nines still fit in an unsigned 64-bit value, so std::stoull cannot overflow on a
    // text that passes.
    if (text.empty() || text.size() > 19) return false; // within 64 bits
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

bool parsePerftRecord(const std::string& line, PerftRecord& out) {
    out = PerftRecord{};
    size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) return false;
    out.fen = trimmed(line.substr(0, semicolon));
    while (semicolon != std::string::npos) {
        size_t next = line.find(';', semicolon + 1);
        // For the last entry next is npos, and substr cuts the oversized length at the end of the
        // line.
        std::string entry = trimmed(line.substr(semicolon + 1, next - semicolon - 1));
        semicolon = next;
        if (entry.empty() && next == std::string::npos) break; // a closing semicolon
        size_t space = entry.find(' ');
        if (entry.size() < 2 || entry[0] != 'D' || space == std::string::npos) return false;
        // For "D5 4865609" the space is at 2, giving depth "5" and count "4865609". "D 5" gives an
        // empty depth, which allDigits refuses.
        std::string depth = entry.substr(1, space - 1);
        std::string count = trimmed(entry.substr(space + 1));
        if (!allDigits(depth) || depth.size() > 2 || !allDigits(count)) return false;
        out.counts.emplace_back(std::stoi(depth), std::stoull(count));
    }
    return !out.fen.empty() && !out.counts.empty();
}

} // namespace vardle
