/*
 * Makes the engine play below full strength. strengthForElo turns a rating into a node budget, a
 * score error and a number of lines, and weakenPlan puts the budget into the search plan. While
 * the search runs, CLineRecord keeps the latest full line under each line number. Afterwards
 * pickAnswer has chooseMove add random error to those scores and take the highest, replacing the
 * engine's move and ponder move together.
 */
#include "strength.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace vardle::uci {

namespace {

// The levels the calibration matches settled on; between two of them the node budget grows
// geometrically and the error shrinks in proportion. The last row only shapes the approach to
// full strength, which itself plays without a budget.
struct Anchor {
    int elo;
    int64_t nodes;
    // The standard deviation, in centipawns, of the random error chooseMove adds to a score.
    int errorCp;
};
// The rows must rise in Elo, from MinElo to MaxElo, for the search in strengthForElo to find its
// interval and stop.
constexpr std::array<Anchor, 4> Anchors = {{
    {MinElo, 17000, 58},
    {1700, 45000, 27},
    {1850, 100000, 12},
    {MaxElo, 1000000, 0},
}};

// Enough lines that a random error has moves to choose between, few enough that the budget
// still goes mostly into depth.
constexpr int WeakLines = 4;

// A displayed mate score as a number that orders with the others: nearer mates count more.
constexpr int MateValue = 30000;

// Mate in 3 becomes 29997 and being mated in 2 becomes -29998, so a later loss ranks above an
// earlier one.
int rankedScore(int displayedScore) {
    const int mate = host::mateInMoves(displayedScore);
    if (mate > 0) return MateValue - mate;
    if (mate < 0) return -MateValue - mate;
    return displayedScore;
}

// The 64 squares of a FEN's board field, index rank * 8 + file, '.' for empty.
std::array<char, 64> squaresOf(const host::ChessPosition& position) {
    std::array<char, 64> squares;
    squares.fill('.');
    const std::string fen = position.fen();
    // A FEN lists the eighth rank first, so the rank counts down from 7.
    int rank = 7, file = 0;
    for (char c : fen.substr(0, fen.find(' '))) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else if (rank >= 0 && file < 8) {
            squares[size_t(rank * 8 + file++)] = c;
        }
    }
    return squares;
}

// "e4" of a coordinate move's text at `offset` (0 the from-square, 2 the to-square).
size_t squareIndex(const std::string& move, size_t offset) {
    // For "e4" this is (4 - 1) * 8 + 4 = 28, the same indexing squaresOf uses.
    return size_t((move[offset + 1] - '1') * 8 + (move[offset] - 'a'));
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

StrengthSetting strengthForElo(int elo) {
    StrengthSetting setting;
    if (elo >= MaxElo) return setting;
    elo = std::max(elo, MinElo);
    // Ends in time because elo is below MaxElo here, the last row's rating; i + 1 therefore stays
    // a valid row.
    size_t i = 0;
    while (Anchors[i + 1].elo <= elo) ++i;
    const Anchor& low = Anchors[i];
    const Anchor& high = Anchors[i + 1];
    const double t = double(elo - low.elo) / double(high.elo - low.elo);
    setting.limited = true;
    setting.elo = elo;
    // Elo 1775 lies halfway between 1700 and 1850: the nodes are 45000 * (100000 / 45000)^0.5,
    // about 67082, and the error is 19.5, rounded to 20. The cast keeps the ratio from being an
    // integer division.
    setting.nodes = std::llround(double(low.nodes) * std::pow(double(high.nodes) / low.nodes, t));
    setting.errorCp = int(std::lround(low.errorCp + (high.errorCp - low.errorCp) * t));
    // Just below MaxElo the error rounds to 0. More lines would then only cost depth, so one is
    // searched.
    setting.lines = setting.errorCp > 0 ? WeakLines : 1;
    return setting;
}

int skillToElo(int skill) {
    skill = std::clamp(skill, 0, MaxSkill);
    // Multiplies before dividing, so the integer division loses less than one Elo point. MaxSkill
    // gives exactly MaxElo, which strengthForElo leaves unlimited.
    return MinElo + (MaxElo - MinElo) * skill / MaxSkill;
}

bool weakenPlan(TimePlan& plan, const StrengthSetting& setting) {
    if (!setting.limited || plan.control == TimePlan::Control::Depth) return false;
    // Analysis that is off the clock and waits for stop keeps full strength; a waiting plan that
    // is on the clock is still weakened.
    if (!plan.onClock && plan.waitForStop) return false;
    // Only analysis searches several lines; the host's clock guard and node stop end it.
    plan.control = TimePlan::Control::Infinite;
    // A node limit already in the plan can only tighten the level's budget, never raise it.
    plan.nodeLimit = plan.nodeLimit > 0 ? std::min(plan.nodeLimit, setting.nodes) : setting.nodes;
    return true;
}

void CLineRecord::record(int line, const host::PVReport& pv) {
    // Bound reports and empty lines are dropped, so the last full line under that number stays.
    if (pv.kind != 0 || pv.moves.empty() || line < 0) return;
    // A gap left by the resize holds an entry without moves, which candidates and lineOf skip.
    if (size_t(line) >= lines.size()) lines.resize(size_t(line) + 1);
    lines[size_t(line)] = pv;
    for (std::string& move : lines[size_t(line)].moves) move = lowerCase(move);
}

std::vector<Candidate> CLineRecord::candidates() const {
    std::vector<Candidate> out;
    for (const host::PVReport& pv : lines) {
        if (pv.moves.empty()) continue;
        const std::string& move = pv.moves.front();
        // Two line numbers can hold the same first move; the lower one wins. The order of the
        // lines is kept, and chooseMove relies on it.
        if (std::none_of(out.begin(), out.end(),
                         [&](const Candidate& c) { return c.move == move; }))
            out.push_back({move, pv.score});
    }
    return out;
}

const std::vector<std::string>& CLineRecord::lineOf(const std::string& move) const {
    // Static, so that the reference returned for an unknown move stays valid.
    static const std::vector<std::string> none;
    for (const host::PVReport& pv : lines)
        if (!pv.moves.empty() && pv.moves.front() == move) return pv.moves;
    return none;
}

std::string mateInOne(const host::ChessPosition& position) {
    for (const std::string& move : position.legalMoves()) {
        host::ChessPosition after = position;
        after.play(move);
        if (after.inCheck() && after.legalMoves().empty()) return move;
    }
    return "";
}

// True when the opponent can take a queen of ours at once, unless it is queen for queen. Any other
// capturer counts, even if we could recapture.
bool hangsQueen(const host::ChessPosition& position, const std::string& move) {
    host::ChessPosition after = position;
    if (move.size() < 4 || !after.play(move)) return false;
    const bool white = position.whiteToMove();
    const char ourQueen = white ? 'Q' : 'q';
    const char theirQueen = white ? 'q' : 'Q';
    // The move itself took a queen, so losing ours in return is a trade.
    if (squaresOf(position)[squareIndex(move, 2)] == theirQueen) return false;

    const std::array<char, 64> squares = squaresOf(after);
    for (const std::string& reply : after.legalMoves()) {
        if (squares[squareIndex(reply, 2)] != ourQueen) continue;
        if (squares[squareIndex(reply, 0)] != theirQueen) return true;
        host::ChessPosition taken = after;
        taken.play(reply);
        const std::vector<std::string> answers = taken.legalMoves();
        const bool takesBack = std::any_of(answers.begin(), answers.end(), [&](const auto& a) {
            // Compares the to-squares: an answer landing where the reply landed recaptures the
            // queen.
            return a.compare(2, 2, reply, 2, 2) == 0;
        });
        if (!takesBack) return true;
    }
    return false;
}

std::string chooseMove(const host::ChessPosition& position, const std::vector<Candidate>& lines,
                       const StrengthSetting& setting, std::mt19937& random) {
    const bool careful = setting.elo > SafeElo;
    if (careful) {
        const std::string mate = mateInOne(position);
        if (!mate.empty()) return mate;
    }
    const std::vector<std::string> legal = position.legalMoves();
    // The distribution needs a deviation above 0, hence the floor of 1; with an error of 0 it is
    // never drawn from.
    std::normal_distribution<double> error(0.0, std::max(setting.errorCp, 1));
    std::string chosen;
    double chosenValue = 0;
    for (const Candidate& candidate : lines) {
        if (std::find(legal.begin(), legal.end(), candidate.move) == legal.end()) continue;
        const bool best = chosen.empty();
        // The first legal candidate is exempt from the queen test, so there is a move to return
        // whenever one of the lines is legal.
        if (!best && careful && hangsQueen(position, candidate.move)) continue;
        double value = rankedScore(candidate.score);
        if (setting.errorCp > 0) value += error(random);
        if (best || value > chosenValue) {
            chosen = candidate.move;
            chosenValue = value;
        }
    }
    return chosen;
}

void pickAnswer(const host::ChessPosition& position, const CLineRecord& lines,
                const StrengthSetting& setting, std::mt19937& random, std::string& best,
                std::string& ponder) {
    if (!setting.limited) return;
    const std::string chosen = chooseMove(position, lines.candidates(), setting, random);
    // When the engine's own move wins, its ponder move still fits and is kept.
    if (chosen.empty() || chosen == best) return;
    const std::vector<std::string>& line = lines.lineOf(chosen);
    best = chosen;
    // The old ponder move answered a different move, so it is replaced from the chosen line or
    // cleared.
    ponder = line.size() > 1 ? line[1] : "";
}

} // namespace vardle::uci
