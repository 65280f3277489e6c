// Reading what the engine reports through its callbacks: principal-variation texts, displayed
// scores, node counts. Shared by the programs that host the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vardle::host {

// One onPV report: a full line ("e2e4 e7e5 "), or the first move that failed high ("e2e4!") or
// low ("e2e4?").
struct PVReport {
    std::vector<std::string> moves;
    int score = 0; // as displayed: mate scores 2000 nearer to zero
    int kind = 0;  // 0 full line, 1 fail high, -1 fail low
};

PVReport parsePV(const char* text, int score);

// A displayed score as a mate distance in moves: positive when the side to move mates, negative
// when it is mated, 0 when the score is no mate score.
int mateInMoves(int displayedScore);

// "+0.25", "-1.50", "mate 3", "mated 2": the score as a person reads it.
std::string scoreText(int displayedScore);

// What a search has reported so far; the best move is the first move of the last full line.
struct SearchProgress {
    int depth = 0;
    int selectiveDepth = 0;
    int64_t nodes = 0;
    // Positions the host's tablebases answered in this search (counted by the host).
    int64_t tbHits = 0;
    std::string currentMove;
    int currentMoveNumber = 0;
    int moveCount = 0;
    PVReport lastFullLine;
    bool hasFullLine = false;
    // In a search of several lines, the line (from 0) now searched. The pass of line k over the
    // root moves starts at move number k + 1, so a number not above the previous one starts a
    // new pass and names its line.
    int line = 0;

    void onCurrentMove(const char* move, int number, int count) {
        if (number <= currentMoveNumber) line = number - 1;
        currentMove = move ? move : "";
        currentMoveNumber = number;
        moveCount = count;
    }
    // The best move comes from the best line only: the lines after it report later.
    void onPV(const PVReport& pv) {
        if (pv.kind == 0 && !pv.moves.empty() && line == 0) {
            lastFullLine = pv;
            hasFullLine = true;
        }
    }
    // "0000" when no full line was reported (no legal move).
    std::string bestMove() const { return hasFullLine ? lastFullLine.moves.front() : "0000"; }
    std::string ponderMove() const {
        return hasFullLine && lastFullLine.moves.size() > 1 ? lastFullLine.moves[1] : "";
    }
};

} // namespace vardle::host
