/*
 * Turns each command line from the GUI into calls on the search runner and the engine library.
 * Settings are recorded at once, but work that needs an idle library is only marked pending;
 * applyWhenIdle carries it out and is called from isready, ucinewgame, setoption and go. A
 * position command only updates the stored game, which go hands to the engine together with the
 * clock and time plan before it starts the runner. While a search runs, stop and ponderhit go
 * straight to the runner.
 */
#include "uci_session.h"

#include "engine_setup.h"
#include "time_plan.h"
#include "uci_command.h"
#include "uci_output.h"
#include "vardle.h"

#include <algorithm>
#include <cctype>

namespace vardle::uci {

// The tables are loaded before the engine is built because buildEngine passes host::gaviotaMen()
// to VardleInit. The callbacks must be filled by then too, since VardleInit copies the table.
CUciSession::CUciSession() : options(engineOptionLines()) {
    callbacks = runner.callbacks();
    loadTablebases(false);
    buildEngine();
}

// The order matters: VardleQuit may not be called while VardleAnalyse runs, and the tables go last
// because the engine can probe them for as long as it searches.
CUciSession::~CUciSession() {
    finishSearch();
    VardleQuit();
    host::unloadGaviotaTables();
}

void CUciSession::finishSearch() {
    runner.stop();
    runner.waitForEngine();
}

// The count is used only for the message; buildEngine and applyWhenIdle ask host::gaviotaMen()
// themselves.
void CUciSession::loadTablebases(bool announce) {
    const UciOptions& o = options.values();
    const int men = host::loadGaviotaTables(o.gaviotaPath, o.gaviotaCacheMB);
    if (!announce) return;
    if (men > 0)
        sendLine("info string Gaviota tablebases: up to " + std::to_string(men) + " men from " +
                 echo(o.gaviotaPath));
    else
        sendLine("info string no Gaviota tablebases found in " + echo(o.gaviotaPath));
}

void CUciSession::buildEngine() {
    const UciOptions& o = options.values();
    std::string logDir = o.logDirectory;
    // The library puts this text directly before the file name, so "logs" would give
    // "logsvardle.NNN". An empty text stays empty and means the current directory; a slash added
    // to it would mean the root.
    if (!logDir.empty() && logDir.back() != '/') logDir += '/';
    // The budget goes over in kilobytes: 64 MB becomes 65536, and the largest, 2047 MB, becomes
    // 2096128, which still fits an int.
    VardleInit(o.hashMB * 1024, &callbacks, logDir.c_str(), host::gaviotaMen(), o.log ? 1 : 0, 1);
}

bool CUciSession::handle(const std::string& line) {
    std::vector<std::string> words = splitWords(line);
    // A blank line is ignored without a message. After a successful findCommand the command is the
    // first word.
    if (!findCommand(words)) {
        if (!words.empty()) sendLine("info string unknown command: " + echo(line));
        return true;
    }
    const std::string& command = words.front();
    if (command == "uci")
        uci();
    else if (command == "isready")
        isReady();
    else if (command == "ucinewgame")
        newGame();
    else if (command == "setoption")
        setOption(words);
    else if (command == "position")
        position(words);
    else if (command == "go")
        go(words);
    else if (command == "stop")
        runner.stop();
    else if (command == "ponderhit")
        runner.ponderHit();
    else if (command == "debug")
        setDebug(words);
    else if (command == "quit")
        return false;
    // "register" needs no answer.
    return true;
}

void CUciSession::uci() {
    sendLine(std::string("id name ") + VardleGetVersion());
    sendLine(std::string("id author ") + VardleGetAuthor());
    for (const std::string& line : options.declarations()) sendLine(line);
    sendLine("uciok");
}

// Pending changes are applied before "readyok", so a GUI that waits for it finds them in effect.
// If a search is still running they stay pending and the answer goes out all the same.
void CUciSession::isReady() {
    runner.settleStoppedSearch();
    applyWhenIdle();
    sendLine("readyok");
}

void CUciSession::setDebug(const std::vector<std::string>& words) {
    debug = parseDebug(words);
    runner.setDiagnostics(debug || options.values().log);
}

void CUciSession::newGame() {
    clearPending = true;
    // Taken and dropped, because go adds whatever the runner still holds to gameClockMs; zeroing
    // our own counter alone would let the old time in.
    runner.takeClockMs(); // the last game's
    gameClockMs = 0;
    applyWhenIdle();
}

// The new value is stored in the options at once; only its effect on the library may wait. Flags
// merge repeats: three hash changes during one search lead to one rebuild with the last value.
void CUciSession::setOption(const std::vector<std::string>& words) {
    SetOptionCommand command = parseSetOption(words);
    OptionChange change = options.set(command.name, command.value);
    switch (change.effect) {
    case OptionChange::Effect::Rejected:
        sendLine("info string " + echo(change.message));
        return;
    case OptionChange::Effect::Reinitialise:
        rebuildPending = true;
        break;
    case OptionChange::Effect::ClearHash:
        clearPending = true;
        break;
    case OptionChange::Effect::Tablebases:
        tablebasesPending = true;
        break;
    // The book is no part of the library, so it is opened here even while a search runs.
    case OptionChange::Effect::Book:
        sendLine(book.open(options.values().bookFile, echo(options.values().bookFile)));
        break;
    case OptionChange::Effect::EngineParam:
        paramsPending.emplace_back(change.name, command.value);
        break;
    case OptionChange::Effect::None:
        break;
    }
    runner.setDiagnostics(debug || options.values().log);
    applyWhenIdle();
}

// The steps depend on their order: new tables may call for a rebuild, a rebuild makes a clear
// unnecessary, and parameters come last so that they reach the library that stays.
void CUciSession::applyWhenIdle() {
    if (runner.engineRunning()) return;
    if (tablebasesPending) {
        // The engine hears how many men the tables cover only when it is built.
        const int men = host::gaviotaMen();
        loadTablebases(true);
        // Going from 0 to 5 men, for example, forces a rebuild; other tables with the same count
        // do not.
        if (host::gaviotaMen() != men) rebuildPending = true;
        tablebasesPending = false;
    }
    if (rebuildPending) {
        // VardleInit must not be called twice without this. The new engine stands at the start
        // position until go passes the game on again.
        VardleQuit();
        buildEngine();
        rebuildPending = false;
        clearPending = false; // a new library starts empty
        diagnostic("hash " + std::to_string(options.values().hashMB) + " MB");
    }
    if (clearPending) {
        VardleClearHashtable();
        clearPending = false;
    }
    for (const auto& [name, value] : paramsPending) VardleSetParam(name.c_str(), value.c_str());
    paramsPending.clear();
}

void CUciSession::position(const std::vector<std::string>& words) {
    for (const std::string& line : readPosition(words, startFEN, moves, current)) sendLine(line);
}

void CUciSession::diagnostic(const std::string& text) {
    if (debug || options.values().log) sendLine("info string " + text);
}

// With no book move nothing is sent, and go carries on to a normal search.
bool CUciSession::playFromBook(const TimePlan& plan) {
    const std::optional<COpeningBook::Choice> choice =
        bookMove(book, options.values(), plan, current);
    if (!choice) return false;
    sendLine(choice->info);
    sendLine("bestmove " + choice->move);
    return true;
}

void CUciSession::go(const std::vector<std::string>& words) {
    // A go while a search still runs or owes its answer ends that search first.
    finishSearch();
    // The engine is idle here, so every pending change takes effect before the search is planned.
    applyWhenIdle();

    const GoCommand command = parseGo(words);
    const GoSearch search = planGo(command, options.values(), current.whiteToMove());
    const TimePlan& plan = search.plan;
    if (playFromBook(plan)) return;
    if (!command.searchmoves.empty())
        sendLine("info string searchmoves is not supported, all moves are searched");

    // Our moves in the game so far: every second move of those the GUI gave, since the side to
    // move now made the last but one.
    const int movesUsed = int(moves.size() / 2);
    gameClockMs += runner.takeClockMs();
    // With no move or one move given, we have not moved yet, so this is a new game even if no
    // ucinewgame came.
    if (movesUsed == 0) gameClockMs = 0;

    prepareEngine(startFEN, moves, movesUsed, gameClockMs, plan);

    SearchRequest request;
    request.plan = plan;
    request.ponder = command.ponder;
    // A ponder search that would wait for stop is marked by request.ponder alone, unless the GUI
    // also said infinite.
    request.untilStop = command.infinite || (plan.waitForStop && !command.ponder);
    request.lines = search.lines;
    request.position = current;
    request.strength = search.strength;
    runner.start(request);
}

} // namespace vardle::uci
