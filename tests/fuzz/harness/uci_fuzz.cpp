// The adapter under a hostile GUI: the fuzz input, read as lines, goes to the adapter's own
// session exactly as standard input would, with the engine library linked in and the searches
// on their worker threads; the lines it answers are caught instead of printed. Once the input
// is done and the last search has been stopped (which sends what is still owed):
//   - every line sent is one line of text;
//   - every "go" got exactly one "bestmove", legal in the position of that go (or 0000 where it
//     has no move), with a ponder move legal after it, and found by the engine (not the first
//     legal move the adapter stands in with); every "isready" got one "readyok";
//   - the plan of every "go" keeps the engine's clock within the GUI's;
//   - nothing was written outside the log directory.
// One session serves every input, as one adapter process serves a GUI for hours; each input
// starts with the options at their defaults, a new game and the start position. Two option
// values are changed on the way in: a Log Directory is pointed into the sandbox (the GUI's text
// could name any place, and this harness must not write there), and a Hash above 16 MB is
// lowered to 16 (large tables only cost time here; the budget's extremes have tests of their
// own).
#include "chess_position.h"
#include "fuzz_support.h"
#include "time_plan.h"
#include "uci_command.h"
#include "uci_output.h"
#include "uci_session.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace {

using vardle::fuzz::fail;
using vardle::host::ChessPosition;
namespace uci = vardle::uci;

std::mutex sentMutex;
std::vector<std::string> sent;

void catchLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(sentMutex);
    sent.push_back(line);
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The game as the session keeps it: the same rules for what a position command changes.
struct Game {
    ChessPosition position;

    void set(const std::vector<std::string>& words) {
        const uci::PositionCommand command = uci::parsePosition(words);
        if (!command.valid) return;
        ChessPosition start;
        if (!command.startpos && !start.setFEN(command.fen)) return;
        const std::string placement = start.fen().substr(0, start.fen().find(' '));
        if (std::count_if(placement.begin(), placement.end(), ::isupper) > 16 ||
            std::count_if(placement.begin(), placement.end(), ::islower) > 16)
            return;
        position = start;
        for (const std::string& move : command.moves)
            if (!position.play(move)) break;
    }
};

void checkPlan(const std::vector<std::string>& words) {
    const uci::GoCommand go = uci::parseGo(words);
    for (bool white : {true, false}) {
        for (int overhead : {0, 50, 5000}) {
            const uci::TimePlan plan = uci::planSearch(go, white, overhead);
            const int64_t clock = white ? go.wtime : go.btime;
            if (plan.stopAfterMs < -1 || plan.stopAfterMs == 0)
                fail("planSearch", "stop point " + std::to_string(plan.stopAfterMs));
            if (plan.onClock && clock >= 0 && go.movetime < 0 &&
                plan.stopAfterMs > std::max<int64_t>(clock - overhead, 1))
                fail("planSearch", "stops past the clock less the overhead");
            if (plan.seconds < 0 || plan.incrementSeconds < 0 || plan.moves < 0 || plan.depth < 0 ||
                plan.depth > 60)
                fail("planSearch", "a value the engine cannot take");
            if (plan.control == uci::TimePlan::Control::MovesToGo && plan.moves < 1)
                fail("planSearch", "no moves to the control");
        }
    }
}

constexpr int MaxFuzzHashMB = 16;

// A Log Directory inside the sandbox, whatever the GUI asked for, and a Hash of 16 MB at most.
std::string sandboxed(const std::string& line, unsigned choice) {
    std::vector<std::string> words = uci::splitWords(line);
    if (!uci::findCommand(words) || words.front() != "setoption") return line;
    const uci::SetOptionCommand option = uci::parseSetOption(words);
    const std::string name = lowerCase(option.name);
    int64_t mb = 0;
    if (name == "hash" && uci::readInteger(option.value, mb) && mb > MaxFuzzHashMB)
        return "setoption name Hash value " + std::to_string(MaxFuzzHashMB);
    if (name != "log directory") return line;
    std::string place = vardle::fuzz::logPrefix(int(choice % 5));
    if (!place.empty() && place.back() == '/') place.pop_back();
    return "setoption name Log Directory value " + (place.empty() ? "<empty>" : place);
}

// What every input starts from: the options at their defaults (a small hash), a new game.
constexpr const char* const Reset[] = {
    "setoption name Hash value 1",
    "setoption name MultiPV value 1",
    "setoption name Ponder value false",
    "setoption name Move Overhead value 50",
    "setoption name Log value false",
    "setoption name Log Directory value <empty>",
    "setoption name OwnBook value false",
    "setoption name BookBestMove value false",
    "setoption name BookFile value <empty>",
    "ucinewgame",
    "position startpos",
};

bool isMove(const std::string& text) {
    return (text.size() == 4 || text.size() == 5) && text[0] >= 'a' && text[0] <= 'h' &&
           text[1] >= '1' && text[1] <= '8' && text[2] >= 'a' && text[2] <= 'h' && text[3] >= '1' &&
           text[3] <= '8';
}

void checkAnswer(const std::string& line, const ChessPosition& position) {
    const std::vector<std::string> w = vardle::fuzz::words(line);
    const bool shapeOk =
        (w.size() == 2 || (w.size() == 4 && w[2] == "ponder")) && (isMove(w[1]) || w[1] == "0000");
    if (!shapeOk) fail("bestmove", "malformed: " + line);
    const std::vector<std::string> legal = position.legalMoves();
    if (w[1] == "0000") {
        if (!legal.empty()) fail("bestmove", "0000 with legal moves in " + position.fen());
        return;
    }
    ChessPosition after = position;
    if (!after.play(w[1])) fail("bestmove", line + " is not legal in " + position.fen());
    if (w.size() == 4 && !after.play(w[3]))
        fail("bestmove", line + ": the ponder move is not legal, from " + position.fen());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vardle::fuzz::enterSandbox();
    uci::setLineSink(catchLine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (!current.empty()) lines.push_back(current);
    if (lines.size() > 200) return -1; // long sessions add time, not new paths

    static uci::CUciSession session;
    for (const char* line : Reset) session.handle(line);
    {
        std::lock_guard<std::mutex> lock(sentMutex);
        sent.clear();
    }
    Game game;
    std::vector<ChessPosition> searched; // the position of every go, in order
    int readyQuestions = 0;
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string line = sandboxed(lines[i], unsigned(i));
            std::vector<std::string> words = uci::splitWords(line);
            const bool command = uci::findCommand(words);
            if (command && words.front() == "quit") break;
            if (command && words.front() == "position") game.set(words);
            if (command && words.front() == "go") {
                checkPlan(words);
                searched.push_back(game.position);
            }
            if (command && words.front() == "isready") ++readyQuestions;
            vardle::fuzz::trace(line.substr(0, 100));
            if (!session.handle(line)) break;
        }
        vardle::fuzz::trace("(end of input)");
    }
    session.finishSearch(); // and what is still owed is answered
    vardle::fuzz::trace("(search finished)");

    std::lock_guard<std::mutex> lock(sentMutex);
    size_t answers = 0;
    int readyAnswers = 0;
    for (const std::string& line : sent) {
        if (line.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
            fail("output", "a line with a line break or NUL inside");
        if (line == "readyok") ++readyAnswers;
        // The engine always reports a full line before it stops, so the adapter standing in
        // with a move of its own means that the two held different positions.
        if (line.rfind("info string no complete line reported", 0) == 0)
            fail("bestmove", "the engine's answer was not a legal move of the position");
        if (line.rfind("bestmove", 0) != 0) continue;
        if (answers >= searched.size()) fail("bestmove", "more answers than searches");
        checkAnswer(line, searched[answers++]);
    }
    if (answers != searched.size())
        fail("bestmove", std::to_string(searched.size()) + " searches, " + std::to_string(answers) +
                             " answers");
    if (readyAnswers != readyQuestions) fail("isready", "not every isready was answered once");
    vardle::fuzz::checkSandbox();
    return 0;
}
