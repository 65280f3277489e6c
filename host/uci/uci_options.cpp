/*
 * Holds the settings the GUI can change and the text that declares them. The table takes the
 * engine's own declaration lines, such as engineOptionLines collects, and draws a name from each;
 * declarations lists the host's options and then the engine's, and set looks a name up in the same
 * order. set only stores a value: the effect it returns tells the caller what remains to be done.
 * A rejected value leaves the settings as they were. A host option needs both a line in
 * declarations and a branch in set, and these are kept in step by hand.
 */
#include "uci_options.h"

#include "uci_command.h"
#include "vardle.h"

#include <algorithm>
#include <cctype>

namespace vardle::uci {

namespace {

// These limits serve both the declared range and the clamp in set, so the GUI is told the same
// bounds that are applied.
constexpr int MaxLines = 64;
constexpr int MaxOverheadMs = 5000;
constexpr int MaxParamOptions = 64;

// The cast matters: tolower is undefined for the negative values a plain char can hold, as in
// accented letters of a path or name.
std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A number out of range is pulled to the nearest bound, not refused: a Move Overhead of 9000
// becomes 5000. On failure out is untouched, so set can pass a current setting directly.
bool readSpin(const std::string& value, int low, int high, int& out) {
    int64_t number = 0;
    if (!readInteger(value, number)) return false;
    out = int(std::clamp<int64_t>(number, low, high));
    return true;
}

// Accepts "True" or "FALSE" as well, but not "1" or "on"; out is written only on success.
bool readCheck(const std::string& value, bool& out) {
    std::string v = lowerCase(value);
    if (v != "true" && v != "false") return false;
    out = v == "true";
    return true;
}

OptionChange rejected(const std::string& message) {
    return {OptionChange::Effect::Rejected, "", message};
}

} // namespace

std::vector<std::string> engineOptionLines() {
    std::vector<std::string> lines;
    const char* const* list = VardleGetParamList();
    // A null list gives no lines, and a null or empty entry ends it; no more than MaxParamOptions
    // lines are copied.
    for (int i = 0; list && list[i] && list[i][0] != '\0' && i < MaxParamOptions; ++i)
        lines.emplace_back(list[i]);
    return lines;
}

std::string optionName(const std::string& declaration) {
    std::vector<std::string> words = splitWords(declaration);
    std::string name;
    size_t i = 0;
    while (i < words.size() && words[i] != "name") ++i;
    // Takes the words between "name" and "type", so "option name King Safety type spin" gives
    // "King Safety". Without a "name" word, i is already past the end and the result is empty.
    for (++i; i < words.size() && words[i] != "type"; ++i)
        name += (name.empty() ? "" : " ") + words[i];
    return name;
}

COptionTable::COptionTable(std::vector<std::string> lines) : engineLines(std::move(lines)) {
    // Reads the member, since the parameter has been moved from. A line without a name still adds
    // an empty entry, which set skips.
    for (const std::string& line : engineLines) engineNames.push_back(optionName(line));
}

std::vector<std::string> COptionTable::declarations() const {
    // Defaults come from a fresh UciOptions and not from the current settings, so the declarations
    // stay the same after options were set. Those written out as text below, such as MultiPV 1,
    // must be kept equal to the struct by hand.
    const UciOptions defaults;
    std::vector<std::string> lines = {
        "option name Hash type spin default " + std::to_string(defaults.hashMB) + " min " +
            std::to_string(MinHashMB) + " max " + std::to_string(MaxHashMB),
        "option name Clear Hash type button",
        "option name MultiPV type spin default 1 min 1 max " + std::to_string(MaxLines),
        "option name Ponder type check default false",
        "option name Move Overhead type spin default " + std::to_string(defaults.moveOverheadMs) +
            " min 0 max " + std::to_string(MaxOverheadMs),
        "option name Log type check default false",
        "option name Log Directory type string default <empty>",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default " + std::to_string(defaults.elo) + " min " +
            std::to_string(MinElo) + " max " + std::to_string(MaxElo),
        "option name Skill Level type spin default " + std::to_string(defaults.skillLevel) +
            " min 0 max " + std::to_string(MaxSkill),
    };
    // Only a build with the probing library offers the tables.
    if (host::gaviotaBuiltIn()) {
        // An empty string is declared as "<empty>", the protocol's spelling for it; set turns that
        // word back into an empty path.
        lines.push_back("option name GaviotaTbPath type string default " +
                        (defaults.gaviotaPath.empty() ? "<empty>" : defaults.gaviotaPath));
        lines.push_back("option name GaviotaTbCache type spin default " +
                        std::to_string(defaults.gaviotaCacheMB) + " min 1 max " +
                        std::to_string(MaxGaviotaCacheMB));
    }
    lines.push_back("option name OwnBook type check default false");
    lines.push_back("option name BookFile type string default <empty>");
    lines.push_back("option name BookBestMove type check default false");
    // rfind from position 0 tests the prefix alone, so only lines that begin with "option " are
    // passed on to the GUI.
    for (const std::string& line : engineLines)
        if (line.rfind("option ", 0) == 0) lines.push_back(line);
    return lines;
}

OptionChange COptionTable::set(const std::string& name, const std::string& value) {
    // Names are compared in lower case, so "hash" and "Hash" are the same option; the messages
    // keep the GUI's spelling.
    const std::string key = lowerCase(name);
    const std::string badValue = "bad value for option " + name + ": " + value;
    if (key == "hash") {
        int mb = 0;
        if (!readSpin(value, MinHashMB, MaxHashMB, mb)) return rejected(badValue);
        // Compared after the clamp and before the store: a size above MaxHashMB, sent when the
        // table already has that maximum, changes nothing and asks for no new start.
        bool changed = mb != current.hashMB;
        current.hashMB = mb;
        return {changed ? OptionChange::Effect::Reinitialise : OptionChange::Effect::None, "", ""};
    }
    // A button has no state to store, and a value sent along with it is ignored.
    if (key == "clear hash") return {OptionChange::Effect::ClearHash, "", ""};
    if (key == "multipv") {
        if (!readSpin(value, 1, MaxLines, current.multiPV)) return rejected(badValue);
        return {};
    }
    if (key == "ponder") {
        if (!readCheck(value, current.ponder)) return rejected(badValue);
        return {};
    }
    if (key == "move overhead") {
        if (!readSpin(value, 0, MaxOverheadMs, current.moveOverheadMs)) return rejected(badValue);
        return {};
    }
    if (key == "uci_limitstrength") {
        if (!readCheck(value, current.limitStrength)) return rejected(badValue);
        return {};
    }
    // Stored whether or not UCI_LimitStrength is on, so the two may arrive in either order. A
    // request for 1000 is kept as 1400, one for 2500 as 1975.
    if (key == "uci_elo") {
        if (!readSpin(value, MinElo, MaxElo, current.elo)) return rejected(badValue);
        return {};
    }
    if (key == "skill level") {
        if (!readSpin(value, 0, MaxSkill, current.skillLevel)) return rejected(badValue);
        return {};
    }
    if (key == "log") {
        bool on = false;
        if (!readCheck(value, on)) return rejected(badValue);
        // Only a real switch asks for a new start; a GUI that sends all its options again does not
        // cause one here.
        bool changed = on != current.log;
        current.log = on;
        return {changed ? OptionChange::Effect::Reinitialise : OptionChange::Effect::None, "", ""};
    }
    if (key == "log directory") {
        // With the log off the directory is only remembered; switching Log on later returns
        // Reinitialise, and the new path is already stored by then.
        std::string directory = value == "<empty>" ? "" : value;
        bool changed = directory != current.logDirectory;
        current.logDirectory = directory;
        // The directory matters only to a log that is written.
        bool reopen = changed && current.log;
        return {reopen ? OptionChange::Effect::Reinitialise : OptionChange::Effect::None, "", ""};
    }
    // Without the probing library this test fails and the name goes on to the engine's options, to
    // be rejected as unknown if it is not there either.
    if (host::gaviotaBuiltIn() && key == "gaviotatbpath") {
        std::string path = value == "<empty>" ? "" : value;
        bool changed = path != current.gaviotaPath;
        current.gaviotaPath = path;
        return {changed ? OptionChange::Effect::Tablebases : OptionChange::Effect::None, "", ""};
    }
    if (host::gaviotaBuiltIn() && key == "gaviotatbcache") {
        int mb = 0;
        if (!readSpin(value, 1, MaxGaviotaCacheMB, mb)) return rejected(badValue);
        // A new cache size has the same effect as a new path, even while the path is empty.
        bool changed = mb != current.gaviotaCacheMB;
        current.gaviotaCacheMB = mb;
        return {changed ? OptionChange::Effect::Tablebases : OptionChange::Effect::None, "", ""};
    }
    if (key == "ownbook") {
        if (!readCheck(value, current.ownBook)) return rejected(badValue);
        return {};
    }
    if (key == "bookfile") {
        // Set again to the same file, the book is read again: it may have been rewritten.
        current.bookFile = value == "<empty>" ? "" : value;
        return {OptionChange::Effect::Book, "", ""};
    }
    if (key == "bookbestmove") {
        if (!readCheck(value, current.bookBestMove)) return rejected(badValue);
        return {};
    }
    // The engine's names come last, so a host option wins when both use one name. The value is
    // neither checked nor stored here; the caller gets the name in the engine's own spelling,
    // whatever case the GUI used.
    for (const std::string& engineName : engineNames)
        if (!engineName.empty() && lowerCase(engineName) == key)
            return {OptionChange::Effect::EngineParam, engineName, ""};
    return rejected("unknown option: " + name);
}

} // namespace vardle::uci
