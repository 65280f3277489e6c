// The options the adapter offers: its own (hash size, lines, pondering, log, move overhead,
// Gaviota tablebases, opening book, playing strength) and the engine's list from
// VardleGetParamList, which are passed on to VardleSetParam.
#pragma once

#include "gaviota_tables.h"
#include "strength.h"

#include <string>
#include <vector>

namespace vardle::uci {

struct UciOptions {
    int hashMB = 64;
    int multiPV = 1;
    bool ponder = false;
    bool log = false;
    std::string logDirectory;
    int moveOverheadMs = 50;
    // Directories separated by ';'; empty for none.
    std::string gaviotaPath = host::defaultGaviotaPath();
    int gaviotaCacheMB = 32;
    // The opening book: used when ownBook is on and a book is open.
    bool ownBook = false;
    std::string bookFile;
    bool bookBestMove = false;
    // Playing strength: UCI_Elo when UCI_LimitStrength is on, else Skill Level.
    bool limitStrength = false;
    int elo = MinElo;
    int skillLevel = MaxSkill;
};

// What a setoption asks of the engine.
struct OptionChange {
    enum class Effect {
        None,         // recorded, used at the next search
        Reinitialise, // the library is built again (hash budget, log)
        ClearHash,
        Tablebases,  // the tables are loaded again (path, cache)
        Book,        // the opening book is opened again
        EngineParam, // passed to VardleSetParam under `name`
        Rejected     // unknown name or unusable value; `message` says why
    };
    Effect effect = Effect::None;
    std::string name;
    std::string message;
};

class COptionTable {
  public:
    // engineOptionLines: the "option name ... type ..." lines of the engine.
    explicit COptionTable(std::vector<std::string> engineOptionLines);

    // The "option ..." lines answered to "uci".
    std::vector<std::string> declarations() const;
    // Option names are matched without regard to case.
    OptionChange set(const std::string& name, const std::string& value);
    const UciOptions& values() const { return current; }

  private:
    UciOptions current;
    std::vector<std::string> engineLines;
    std::vector<std::string> engineNames;
};

// The engine's option lines, up to the empty string that ends the list.
std::vector<std::string> engineOptionLines();

// "option name King Safety type spin ..." gives "King Safety"; empty when there is no name.
std::string optionName(const std::string& declaration);

// The hash budget the engine is built with, in megabytes.
constexpr int MinHashMB = 1;
constexpr int MaxHashMB = 2047; // hashKB = MB * 1024 must fit an int
constexpr int MaxGaviotaCacheMB = 1024;

} // namespace vardle::uci
