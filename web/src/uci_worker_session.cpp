/*
 * Runs a UCI session on top of the engine library: handle takes one line of text, dispatches it,
 * and replies go out through the output object. Position and option commands only update stored
 * state, which go turns into a plan, a book move or a search. VardleAnalyse returns when the
 * search is over; meanwhile the library's callbacks fill progress and lines, from which answerText
 * builds the bestmove. No command is handled during that time, so limits are enforced from inside
 * the callbacks or by whoever runs the worker, and stop merely releases an answer held back after
 * the search.
 */
#include "uci_worker_session.h"

#include "engine_setup.h"
#include "info_lines.h"
#include "uci_command.h"

#include <algorithm>
#include <cctype>

namespace vardle::web {

namespace {

// The callbacks carry no context argument, so they find their session here. There is one slot: a
// session constructed later takes it over.
CUciWorkerSession* activeSession = nullptr;

// As in vardle-uci: reports that would flood the page at fast controls wait this long.
constexpr int64_t QuietMs = 1000;

// Options that mean nothing in a worker: no thread could ponder, a log would be written into
// the module's memory, where no one reads it.
bool offeredOnTheWeb(const std::string& declaration) {
    // Names are compared in lower case. This filters the listing sent for uci; setOption does not
    // consult it.
    std::string name = uci::optionName(declaration);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name != "ponder" && name != "log" && name != "log directory";
}

} // namespace

CUciWorkerSession::CUciWorkerSession(UciOutput output)
    : out(output), options(uci::engineOptionLines()) {
    // The entries are matched by position, so their order must follow the struct's.
    callbacks =
        HostCallbacks{reservedCallback, nodesCallback,   depthCallback,    currentMoveCallback,
                      pvCallback,       messageCallback, tablebaseCallback};
    // Set before the engine is built, so that a callback made during VardleInit already finds the
    // session.
    activeSession = this;
    buildEngine();
    out.line(uci::greetingLine());
}

CUciWorkerSession::~CUciWorkerSession() {
    // The engine goes first, while the pointer still serves any callback made on the way out.
    VardleQuit();
    activeSession = nullptr;
}

void CUciWorkerSession::buildEngine() {
    // The size is passed in kilobytes: 16 MB becomes 16384.
    VardleInit(options.values().hashMB * 1024, &callbacks, "", 0, 0, 1);
}

void CUciWorkerSession::handle(const std::string& line) {
    std::vector<std::string> words = uci::splitWords(line);
    // Past this check the first word is the command. Blank lines are dropped without a reply, and
    // a known command with no branch below is ignored.
    if (!uci::findCommand(words)) {
        if (!words.empty()) out.line("info string unknown command: " + uci::echo(line));
        return;
    }
    const std::string& command = words.front();
    if (command == "uci")
        uci();
    else if (command == "isready")
        out.line("readyok");
    else if (command == "ucinewgame") {
        gameClockMs = 0;
        VardleClearHashtable();
    } else if (command == "setoption")
        setOption(words);
    else if (command == "position")
        position(words);
    else if (command == "go")
        go(words);
    else if (command == "stop")
        stop();
    else if (command == "debug")
        debug = uci::parseDebug(words);
}

void CUciWorkerSession::uci() {
    out.line(std::string("id name ") + VardleGetVersion());
    out.line(std::string("id author ") + VardleGetAuthor());
    for (const std::string& line : options.declarations())
        if (offeredOnTheWeb(line)) out.line(line);
    out.line("uciok");
}

void CUciWorkerSession::setOption(const std::vector<std::string>& words) {
    const uci::SetOptionCommand command = uci::parseSetOption(words);
    // The option set validates and stores the value; the effect it returns says what is left to do
    // with the engine.
    const uci::OptionChange change = options.set(command.name, command.value);
    using Effect = uci::OptionChange::Effect;
    switch (change.effect) {
    case Effect::Rejected:
        out.line("info string " + uci::echo(change.message));
        break;
    case Effect::Reinitialise:
        // The table size is an argument of VardleInit alone, so a change means quitting and
        // building again, with the value options already holds.
        VardleQuit();
        buildEngine();
        if (debug) out.line("info string hash " + std::to_string(options.values().hashMB) + " MB");
        break;
    case Effect::ClearHash:
        VardleClearHashtable();
        break;
    case Effect::Book:
        out.line(book.open(options.values().bookFile, uci::echo(options.values().bookFile)));
        break;
    case Effect::EngineParam:
        VardleSetParam(change.name.c_str(), command.value.c_str());
        break;
    case Effect::Tablebases:
    case Effect::None:
        break;
    }
}

void CUciWorkerSession::position(const std::vector<std::string>& words) {
    // Start position, move list and current board are handed over together; the lines returned are
    // those to print, if there are any.
    for (const std::string& line : uci::readPosition(words, startFEN, moves, current))
        out.line(line);
}

void CUciWorkerSession::go(const std::vector<std::string>& words) {
    // A new go drops an answer still held from the last one.
    holding = false;
    const uci::GoCommand command = uci::parseGo(words);
    // Several lines on the clock, and any weakened move: analysis, stopped by the worker in
    // front at the plan's time, or here at the level's node budget.
    const uci::GoSearch search = uci::planGo(command, options.values(), current.whiteToMove());
    const uci::TimePlan& plan = search.plan;
    // A book move has already been sent as bestmove by now, so no search starts and the game clock
    // stays as it was.
    if (playFromBook(plan)) {
        out.searching(false, -1);
        return;
    }

    // Our moves in the game so far, and the time they took, as vardle-uci counts them.
    const int movesUsed = int(moves.size() / 2);
    // Halving rounds down to the moves made by the side now to move: after five half-moves that
    // side has made two. None means a new game, so the clock restarts.
    if (movesUsed == 0) gameClockMs = 0;
    uci::prepareEngine(startFEN, moves, movesUsed, gameClockMs, plan);

    // Kept for answerText, which runs from the callbacks too and must judge moves by the position
    // being searched.
    searched = current;
    legalMoves = current.legalMoves();
    progress = host::SearchProgress{};
    nodeLimit = plan.nodeLimit;
    strength = search.strength;
    lines.clear();
    stopRequested = false;
    searchStart = lastNodesInfo = Clock::now();
    // The null move stands when there is no legal move; the engine is then not started at all.
    std::string answer = "bestmove 0000";
    if (!legalMoves.empty()) {
        // Cleared so that the first answer of this search is sent even if it equals the last
        // search's.
        lastAnswer.clear();
        out.searching(true, plan.stopAfterMs);
        VardleAnalyse(0, search.lines);
        out.line(uci::finalInfo(progress, elapsedMs()));
        answer = answerText();
    }
    out.searching(false, -1);
    // Only searches on the clock count towards the time used, and only after prepareEngine was
    // given the total without this one.
    if (plan.onClock) gameClockMs += elapsedMs();
    // UCI allows no bestmove for an infinite search before stop, so a search that ends by itself
    // parks its answer here.
    if (plan.waitForStop) {
        heldAnswer = answer;
        holding = true;
    } else {
        out.line(answer);
    }
}

bool CUciWorkerSession::playFromBook(const uci::TimePlan& plan) {
    const std::optional<uci::COpeningBook::Choice> choice =
        uci::bookMove(book, options.values(), plan, current);
    if (!choice) return false;
    out.line(choice->info);
    out.line("bestmove " + choice->move);
    return true;
}

void CUciWorkerSession::stop() {
    if (!holding) return;
    holding = false;
    out.line(heldAnswer);
}

std::string CUciWorkerSession::answerText() {
    std::string best = uci::uciMove(progress.bestMove());
    std::string ponder = uci::uciMove(progress.ponderMove());
    uci::pickAnswer(searched, lines, strength, random, best, ponder);
    // The fallback needs at least one legal move; go guarantees it by not searching without any.
    if (std::find(legalMoves.begin(), legalMoves.end(), best) == legalMoves.end())
        return "bestmove " + legalMoves.front();
    return uci::bestmoveLine(searched, best, ponder);
}

int64_t CUciWorkerSession::elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - searchStart)
        .count();
}

void VARDLE_CALL CUciWorkerSession::nodesCallback(int64_t nodes) {
    CUciWorkerSession* s = activeSession;
    if (!s) return;
    s->progress.nodes = nodes;
    // A callback may stop the search it reports on; nothing else reaches a busy worker.
    if (s->nodeLimit > 0 && nodes >= s->nodeLimit && s->progress.hasFullLine && !s->stopRequested) {
        s->stopRequested = true;
        VardleStopAnalyse();
    }
    const Clock::time_point now = Clock::now();
    if (now - s->lastNodesInfo >= std::chrono::milliseconds(QuietMs)) {
        s->lastNodesInfo = now;
        s->out.line(uci::nodesInfo(s->progress, s->elapsedMs()));
    }
}

void VARDLE_CALL CUciWorkerSession::depthCallback(int depth, int selectiveDepth) {
    CUciWorkerSession* s = activeSession;
    if (!s) return;
    // Compared before the stored depth is overwritten; a report that changes only the selective
    // depth updates progress without printing.
    const bool newIteration = depth != s->progress.depth;
    s->progress.depth = depth;
    s->progress.selectiveDepth = selectiveDepth;
    if (newIteration) s->out.line(uci::depthInfo(s->progress));
}

void VARDLE_CALL CUciWorkerSession::currentMoveCallback(const char* move, int number, int count) {
    CUciWorkerSession* s = activeSession;
    if (!s) return;
    s->progress.onCurrentMove(move, number, count);
    if (s->elapsedMs() >= QuietMs) s->out.line(uci::currentMoveInfo(s->progress));
}

void VARDLE_CALL CUciWorkerSession::pvCallback(const char* text, int score) {
    CUciWorkerSession* s = activeSession;
    if (!s) return;
    const host::PVReport pv = host::parsePV(text, score);
    // Progress takes the report first, because the record below is filed under progress.line.
    s->progress.onPV(pv);
    s->lines.record(s->progress.line, pv);
    s->out.line(uci::pvInfo(s->progress, pv, s->elapsedMs()));
    if (!s->progress.hasFullLine) return;
    // The answer is published while the search runs, since a stop command could not be handled
    // until it ends; repeats are held back.
    std::string answer = s->answerText();
    if (answer != s->lastAnswer) {
        s->lastAnswer = answer;
        s->out.answer(answer);
    }
}

// The engine's messages are time decisions and table housekeeping: diagnostics.
void VARDLE_CALL CUciWorkerSession::messageCallback(const char* message) {
    if (activeSession && activeSession->debug)
        activeSession->out.line(std::string("info string ") + (message ? message : ""));
}

void VARDLE_CALL CUciWorkerSession::reservedCallback() {}

int VARDLE_CALL CUciWorkerSession::tablebaseCallback(const int*, const int*, const int*, int, int,
                                                     int*) {
    return 0;
}

} // namespace vardle::web
