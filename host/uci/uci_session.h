// The adapter's state between commands: the engine library (built, rebuilt for a new hash
// budget or log setting), the options, the game as the GUI set it up, and the clock used in
// this game. One command line at a time arrives here from the input thread.
#pragma once

#include "chess_position.h"
#include "opening_book.h"
#include "search_runner.h"
#include "uci_options.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vardle::uci {

class CUciSession {
  public:
    CUciSession();
    ~CUciSession();
    CUciSession(const CUciSession&) = delete;
    CUciSession& operator=(const CUciSession&) = delete;

    // False after "quit".
    bool handle(const std::string& line);
    // Stops the search, if one runs, and waits for it to end; what is owed to the GUI is sent.
    void finishSearch();

  private:
    void uci();
    void isReady();
    void newGame();
    void setOption(const std::vector<std::string>& words);
    void position(const std::vector<std::string>& words);
    void go(const std::vector<std::string>& words);
    void setDebug(const std::vector<std::string>& words);
    // An "info string" for the curious: sent only after "debug on" or with the log on. What a
    // user must see (a refused position or move, the tablebases found or not) always goes out.
    void diagnostic(const std::string& text);

    void buildEngine();
    // Changes that need an idle engine wait until it is idle (a setoption or ucinewgame may
    // arrive while a search runs).
    void applyWhenIdle();
    // Loads the Gaviota tables the options name; with `announce`, says what was found.
    void loadTablebases(bool announce);
    // Answers the go from the opening book when the options ask for it and the book knows the
    // position; true when it did.
    bool playFromBook(const TimePlan& plan);

    CSearchRunner runner;
    HostCallbacks callbacks{};
    COptionTable options;
    COpeningBook book;

    bool debug = false;
    bool rebuildPending = false;
    bool tablebasesPending = false;
    bool clearPending = false;
    std::vector<std::pair<std::string, std::string>> paramsPending;

    // The game: where it started (empty FEN for the start position) and the moves since.
    std::string startFEN;
    std::vector<std::string> moves;
    host::ChessPosition current;
    int64_t gameClockMs = 0; // our thinking time in this game
};

} // namespace vardle::uci
