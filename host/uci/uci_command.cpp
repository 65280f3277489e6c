/*
 * Turns one line of GUI text into plain structs and keeps no settings between lines. splitWords
 * cuts the line, findCommand brings the command word to the front, and the parse functions then
 * read from index 1, taking words[0] to be the command. Arguments that cannot be read leave their
 * field at its default instead of raising an error. Only a position carries a flag, valid, to say
 * that nothing usable came.
 */
#include "uci_command.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace vardle::uci {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // The stream skips any run of white space, so tabs, doubled spaces and a trailing carriage
    // return leave no empty or dirty words.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

bool findCommand(std::vector<std::string>& words) {
    static const char* const commands[] = {"uci",      "isready", "ucinewgame", "setoption",
                                           "position", "go",      "stop",       "ponderhit",
                                           "quit",     "debug",   "register"};
    auto known = [](const std::string& w) {
        return std::any_of(std::begin(commands), std::end(commands),
                           [&](const char* c) { return w == c; });
    };
    // The match is exact, case included: "xyz go depth 5" is cut down to "go depth 5", while "GO"
    // is not found.
    auto first = std::find_if(words.begin(), words.end(), known);
    if (first == words.end()) return false;
    words.erase(words.begin(), first);
    return true;
}

bool parseDebug(const std::vector<std::string>& words) {
    return words.size() < 2 || words[1] != "off";
}

bool readInteger(const std::string& text, int64_t& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus sign but no plus sign, so the plus is stepped over by hand.
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, out);
    // The whole word must be used up, so "12ab" fails, yet 12 has then already been written to
    // out: callers must test the result before using the number.
    return error == std::errc() && end == last && first != last;
}

PositionCommand parsePosition(const std::vector<std::string>& words) {
    PositionCommand position;
    // With an empty word list this starts past the end, which is why i is capped at the size
    // before it becomes an iterator below.
    size_t i = 1;
    if (i < words.size() && words[i] == "startpos") {
        position.startpos = true;
        position.valid = true;
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        ++i;
        std::string fen;
        // The FEN's words are joined again with single spaces; their number and content are not
        // checked here.
        for (; i < words.size() && words[i] != "moves"; ++i)
            fen += (fen.empty() ? "" : " ") + words[i];
        position.fen = fen;
        position.valid = !fen.empty();
    }
    // Anything between the position and "moves" is ignored; a missing "moves" means none.
    auto moves = std::find(words.begin() + std::min(i, words.size()), words.end(), "moves");
    if (moves != words.end()) position.moves.assign(moves + 1, words.end());
    return position;
}

namespace {

// Clamps into the range of int, for the arguments the engine takes as int.
int clampToInt(int64_t value, int low, int high) {
    // The clamp runs in 64 bits before the narrowing, so 5000000000 becomes high and does not
    // wrap.
    return int(std::clamp<int64_t>(value, low, high));
}

bool isGoKeyword(const std::string& word) {
    static const char* const keywords[] = {"searchmoves", "ponder", "wtime",     "btime",
                                           "winc",        "binc",   "movestogo", "depth",
                                           "nodes",       "mate",   "movetime",  "infinite"};
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [&](const char* k) { return word == k; });
}

} // namespace

GoCommand parseGo(const std::vector<std::string>& words) {
    GoCommand go;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "infinite") {
            go.infinite = true;
            continue;
        }
        if (word == "ponder") {
            go.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            // The list of moves has no length of its own and ends at the next keyword:
            // "searchmoves e2e4 d2d4 depth 6" takes two moves and leaves depth to the outer loop.
            while (i + 1 < words.size() && !isGoKeyword(words[i + 1]))
                go.searchmoves.push_back(words[++i]);
            continue;
        }
        int64_t value = 0;
        // A keyword without a number is dropped alone and the next word is read afresh, so "wtime
        // depth 5" still sets the depth.
        if (i + 1 >= words.size() || !readInteger(words[i + 1], value)) continue;
        ++i;
        // A clock that went below zero is an empty clock; one beyond any game is that long.
        const int64_t ms = std::clamp<int64_t>(value, 0, MaxTimeMs);
        // Clamping at 0 also keeps a given time apart from -1, which means not given: "wtime -50"
        // still counts as a clock.
        if (word == "wtime")
            go.wtime = ms;
        else if (word == "btime")
            go.btime = ms;
        else if (word == "winc")
            go.winc = ms;
        else if (word == "binc")
            go.binc = ms;
        else if (word == "movestogo")
            go.movestogo = clampToInt(value, 0, 1000);
        else if (word == "depth")
            go.depth = clampToInt(value, 0, 1000);
        else if (word == "movetime")
            go.movetime = ms;
        else if (word == "nodes")
            go.nodes = std::max<int64_t>(value, 0);
        else if (word == "mate")
            go.mate = clampToInt(value, 0, 1000);
        else
            --i; // a number after an unknown word: read the number again as a word
    }
    return go;
}

SetOptionCommand parseSetOption(const std::vector<std::string>& words) {
    SetOptionCommand option;
    size_t i = 1;
    if (i < words.size() && words[i] == "name") ++i;
    // The name runs up to the first "value"; a button such as "Clear Hash" has none, and its value
    // stays empty.
    for (; i < words.size() && words[i] != "value"; ++i)
        option.name += (option.name.empty() ? "" : " ") + words[i];
    if (i < words.size()) ++i; // "value"
    for (; i < words.size(); ++i) option.value += (option.value.empty() ? "" : " ") + words[i];
    return option;
}

} // namespace vardle::uci
