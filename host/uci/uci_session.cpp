#include "uci_session.h"

#include "engine_setup.h"
#include "time_plan.h"
#include "uci_command.h"
#include "uci_output.h"
#include "vardle.h"

#include <algorithm>
#include <cctype>

namespace vardle::uci {

namespace {

// The engine's board holds at most sixteen men a side.
constexpr int MaxMenPerSide = 16;
constexpr size_t EchoLimit = 80;

// Input echoed in a message, made printable and short.
std::string echo(const std::string& text) {
    std::string shown = text.substr(0, EchoLimit);
    for (char& c : shown)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    return text.size() > EchoLimit ? shown + "..." : shown;
}

bool fitsEngineBoard(const host::ChessPosition& position) {
    const std::string fen = position.fen();
    int white = 0, black = 0;
    for (char c : fen.substr(0, fen.find(' '))) {
        white += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
        black += std::islower(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    return white <= MaxMenPerSide && black <= MaxMenPerSide;
}

} // namespace

CUciSession::CUciSession() : options(engineOptionLines()) {
    callbacks = runner.callbacks();
    loadTablebases(false);
    buildEngine();
}

CUciSession::~CUciSession() {
    finishSearch();
    VardleQuit();
    host::unloadGaviotaTables();
}

void CUciSession::finishSearch() {
    runner.stop();
    runner.waitForEngine();
}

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
    if (!logDir.empty() && logDir.back() != '/') logDir += '/';
    VardleInit(o.hashMB * 1024, &callbacks, logDir.c_str(), host::gaviotaMen(), o.log ? 1 : 0, 1);
}

bool CUciSession::handle(const std::string& line) {
    std::vector<std::string> words = splitWords(line);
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
    else if (command == "quit")
        return false;
    // "debug" and "register" need no answer.
    return true;
}

void CUciSession::uci() {
    sendLine(std::string("id name ") + VardleGetVersion());
    sendLine(std::string("id author ") + VardleGetAuthor());
    for (const std::string& line : options.declarations()) sendLine(line);
    sendLine("uciok");
}

void CUciSession::isReady() {
    applyWhenIdle();
    sendLine("readyok");
}

void CUciSession::newGame() {
    clearPending = true;
    runner.takeClockMs(); // the last game's
    gameClockMs = 0;
    applyWhenIdle();
}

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
    case OptionChange::Effect::Book:
        sendLine(book.open(options.values().bookFile, echo(options.values().bookFile)));
        break;
    case OptionChange::Effect::EngineParam:
        paramsPending.emplace_back(change.name, command.value);
        break;
    case OptionChange::Effect::None:
        break;
    }
    applyWhenIdle();
}

void CUciSession::applyWhenIdle() {
    if (runner.engineRunning()) return;
    if (tablebasesPending) {
        // The engine hears how many men the tables cover only when it is built.
        const int men = host::gaviotaMen();
        loadTablebases(true);
        if (host::gaviotaMen() != men) rebuildPending = true;
        tablebasesPending = false;
    }
    if (rebuildPending) {
        VardleQuit();
        buildEngine();
        rebuildPending = false;
        clearPending = false; // a new library starts empty
        sendLine("info string hash " + std::to_string(options.values().hashMB) + " MB");
    }
    if (clearPending) {
        VardleClearHashtable();
        clearPending = false;
    }
    for (const auto& [name, value] : paramsPending) VardleSetParam(name.c_str(), value.c_str());
    paramsPending.clear();
}

void CUciSession::position(const std::vector<std::string>& words) {
    PositionCommand command = parsePosition(words);
    if (!command.valid) {
        sendLine("info string position needs startpos or fen; position unchanged");
        return;
    }
    host::ChessPosition start;
    if (!command.startpos && !start.setFEN(command.fen)) {
        sendLine("info string invalid FEN, position unchanged: " + echo(command.fen));
        return;
    }
    if (!fitsEngineBoard(start)) {
        sendLine("info string more than 16 men a side, position unchanged: " + echo(command.fen));
        return;
    }
    startFEN = command.startpos ? "" : start.fen();
    current = start;
    moves.clear();
    for (const std::string& move : command.moves) {
        if (!current.play(move)) {
            sendLine("info string illegal move " + echo(move) +
                     ", the moves from here on are ignored");
            break;
        }
        std::string lower = move;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        moves.push_back(lower);
    }
}

// Games only: analysis (infinite, ponder, a bare go) is always searched.
bool CUciSession::playFromBook(const TimePlan& plan) {
    const UciOptions& o = options.values();
    if (!o.ownBook || plan.waitForStop) return false;
    const std::optional<COpeningBook::Choice> choice = book.choose(current, o.bookBestMove);
    if (!choice) return false;
    sendLine(choice->info);
    sendLine("bestmove " + choice->move);
    return true;
}

void CUciSession::go(const std::vector<std::string>& words) {
    // A go while a search still runs or owes its answer ends that search first.
    finishSearch();
    applyWhenIdle();

    const GoCommand command = parseGo(words);
    const TimePlan plan =
        planSearch(command, current.whiteToMove(), options.values().moveOverheadMs);
    if (playFromBook(plan)) return;
    if (!command.searchmoves.empty())
        sendLine("info string searchmoves is not supported, all moves are searched");

    // Our moves in the game so far: every second move of those the GUI gave, since the side to
    // move now made the last but one.
    const int movesUsed = int(moves.size() / 2);
    gameClockMs += runner.takeClockMs();
    if (movesUsed == 0) gameClockMs = 0;

    prepareEngine(startFEN, moves, movesUsed, gameClockMs, plan);

    SearchRequest request;
    request.plan = plan;
    request.ponder = command.ponder;
    request.untilStop = command.infinite || (plan.waitForStop && !command.ponder);
    request.lines = options.values().multiPV;
    request.position = current;
    runner.start(request);
}

} // namespace vardle::uci
