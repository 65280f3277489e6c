// Playing below full strength on request (UCI_LimitStrength with UCI_Elo, or Skill Level). The
// engine's search is untouched: the adapter gives it a node budget, asks for several lines and
// picks one of them with a random error that grows as the level falls. Above the safe level
// the pick never passes over a mate in one and never leaves the queen to be taken.
#pragma once

#include "chess_position.h"
#include "engine_reports.h"
#include "time_plan.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vardle::uci {

// The levels offered, on the scale of Stockfish 15.1's UCI_Elo (matches at 10 s + 0.1 s). The
// top one is the engine's full strength: no weakening at all.
constexpr int MinElo = 1400;
constexpr int MaxElo = 1975;
constexpr int MaxSkill = 20;
// Above this level the pick keeps a mate in one and keeps the queen.
constexpr int SafeElo = 1800;

struct StrengthSetting {
    bool limited = false; // false: full strength, the fields below unused
    int elo = MaxElo;
    int64_t nodes = 0; // the budget of one move
    int lines = 1;     // the lines the pick chooses from
    int errorCp = 0;   // the spread of the random error, in hundredths of a pawn
};

// An Elo of MaxElo or above plays at full strength; below MinElo counts as MinElo.
StrengthSetting strengthForElo(int elo);
// Skill Level 0 to 20 spread evenly over MinElo to MaxElo.
int skillToElo(int skill);

// A search played for a move (on the clock, pondering included, for a time or for a node count)
// becomes analysis of several lines that the host stops at the node budget; analysis itself
// (infinite, a bare go, a fixed depth) keeps full strength. False, the plan unchanged, when
// nothing is weakened.
bool weakenPlan(TimePlan& plan, const StrengthSetting& setting);

// A line's first move and its score as displayed (mate scores shown 2000 nearer to zero).
struct Candidate {
    std::string move;
    int score = 0;
};

// The last full line reported for each line number of a several-line search.
class CLineRecord {
  public:
    void clear() { lines.clear(); }
    void record(int line, const host::PVReport& pv);
    // In line order, each first move once (a move that rose to an earlier line this iteration
    // still stands in its old line from the iteration before).
    std::vector<Candidate> candidates() const;
    // The line that starts with `move`, empty when none does.
    const std::vector<std::string>& lineOf(const std::string& move) const;

  private:
    std::vector<host::PVReport> lines;
};

// The mating move when the side to move mates in one, empty otherwise.
std::string mateInOne(const host::ChessPosition& position);
// After `move` the opponent can take our queen and come out ahead: with a lesser piece, or
// with its queen where we cannot take back. A move that takes the opponent's queen trades.
bool hangsQueen(const host::ChessPosition& position, const std::string& move);

// The move to play from the candidates (best first), their scores disturbed by a random error
// of the setting's spread. The best candidate always stays in the choice; above SafeElo a
// mate in one is played and no other candidate that hangs the queen is chosen. Empty when
// there is no legal candidate.
std::string chooseMove(const host::ChessPosition& position, const std::vector<Candidate>& lines,
                       const StrengthSetting& setting, std::mt19937& random);

// Below full strength the engine's best move (`best`, with `ponder` after it) gives way to the
// one chooseMove picks among the recorded lines, and `ponder` to the move after it in its line.
void pickAnswer(const host::ChessPosition& position, const CLineRecord& lines,
                const StrengthSetting& setting, std::mt19937& random, std::string& best,
                std::string& ponder);

} // namespace vardle::uci
