// Reading the GUI's command lines: words, and the arguments of position, go and setoption.
// Nothing here trusts the input: malformed numbers and unknown words are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vardle::uci {

std::vector<std::string> splitWords(const std::string& line);

// Drops the words before the first command word, which the protocol says to skip; false, and
// the words unchanged, when the line holds no command.
bool findCommand(std::vector<std::string>& words);

// "position startpos|fen <fields> [moves m1 m2 ...]".
struct PositionCommand {
    bool valid = false; // neither startpos nor fen: nothing to set up
    bool startpos = false;
    std::string fen;
    std::vector<std::string> moves;
};
PositionCommand parsePosition(const std::vector<std::string>& words);

// Times beyond this (some thirty-five years) are read as this, so that the time plan's
// arithmetic on them stays within 64 bits.
constexpr int64_t MaxTimeMs = int64_t(1) << 40;

// "go" and its arguments; times in milliseconds, -1 when not given.
struct GoCommand {
    int64_t wtime = -1, btime = -1;
    int64_t winc = 0, binc = 0;
    int movestogo = 0;
    int depth = 0;
    int64_t movetime = -1;
    int64_t nodes = 0;
    int mate = 0;
    bool infinite = false;
    bool ponder = false;
    std::vector<std::string> searchmoves;
};
GoCommand parseGo(const std::vector<std::string>& words);

// "setoption name <words> [value <words>]"; the name and value keep single spaces between
// their words.
struct SetOptionCommand {
    std::string name;
    std::string value;
};
SetOptionCommand parseSetOption(const std::vector<std::string>& words);

// "debug [on|off]": whether the diagnostics are to go out. "debug" alone, like "debug on",
// switches them on.
bool parseDebug(const std::vector<std::string>& words);

// Whole decimal number within the bounds of int64_t; false for anything else.
bool readInteger(const std::string& text, int64_t& out);

} // namespace vardle::uci
