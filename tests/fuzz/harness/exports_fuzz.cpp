// A hostile host in one function: the fuzz input is decoded into a sequence of export calls
// with their arguments (near-valid FEN texts mutated from real positions, move texts, time and
// budget values from the extremes, parameter texts, tiny analyses with stops and ponder calls
// from inside the callbacks, clearing, quitting and starting again), and after every call the
// harness checks what must hold whatever the host does:
//   - every move the engine reports is legal in the position the host last set, and the root
//     move count is that position's number of legal moves (so the engine's position is the
//     last one it accepted);
//   - a FEN or move the rules of chess accept is not refused;
//   - a tablebase question describes a position the arrays can hold;
//   - nothing is written outside the log directory.
#include "chess_position.h"
#include "fuzz_support.h"
#include "vardle.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vardle::fuzz::fail;
using vardle::fuzz::trace;
using vardle::host::ChessPosition;

// ---- The position the host last set, by the host rules of chess ----

struct Shadow {
    ChessPosition position;
    // False when the engine took a text the host rules cannot follow (a FEN they reject, an
    // illegal move): the engine may make of it what it likes, so its moves go unchecked until
    // the next position the rules know.
    bool known = true;
};

// ---- What the callbacks see ----

struct Search {
    bool active = false;
    int callbacks = 0;
    int stopAt = -1;      // callback number at which VardleStopAnalyse is called
    int ponderOffAt = -1; // callback number at which VardlePonderingOff is called
    int safetyCallbacks = 0;
    std::chrono::steady_clock::time_point deadline;
    std::vector<std::string> legal;
    int tablebaseAnswer = 0; // 0: not found; else found, with the result below
    int tablebaseResult = 0;
    int maxTablebasePieces = 0;
};

Shadow shadow;
Search search;
bool engineAlive = false;
// The engine differs from the one every input starts with (VardleInit or VardleQuit ran).
bool engineChanged = true;
bool callbacksInstalled = true;
int engineTablebasePieces = 0;
std::vector<std::string> messages; // of the current call
int outsideCallbacks = 0;          // callbacks while no search runs and no call expects them

std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Stops the search once the plan or the safety bound says so; a stop from inside a callback
// is what a host on one thread can do.
void onAnyCallback() {
    if (!search.active) {
        ++outsideCallbacks;
        return;
    }
    ++search.callbacks;
    if (search.callbacks == search.ponderOffAt) VardlePonderingOff();
    if (search.callbacks == search.stopAt) VardleStopAnalyse();
    if (search.callbacks >= search.safetyCallbacks ||
        std::chrono::steady_clock::now() > search.deadline)
        VardleStopAnalyse();
}

void checkLegal(const std::string& move, const char* what) {
    if (std::find(search.legal.begin(), search.legal.end(), lowerCase(move)) == search.legal.end())
        fail(what, move + " is not legal in " + shadow.position.fen());
}

void onNodes(int64_t nodes) {
    onAnyCallback();
    if (nodes < 0) fail("onNodes", "negative node count");
}

void onDepth(int depth, int selectiveDepth) {
    onAnyCallback();
    if (depth < 1 || depth > 60) fail("onDepth", "iteration " + std::to_string(depth));
    if (selectiveDepth < 0) fail("onDepth", "selective depth " + std::to_string(selectiveDepth));
}

void onCurrentMove(const char* move, int number, int count) {
    onAnyCallback();
    if (!move) fail("onCurrentMove", "no text");
    if (number < 1 || number > count) fail("onCurrentMove", "move number out of range");
    if (!search.active || !shadow.known) return;
    checkLegal(move, "onCurrentMove");
    if (count != int(search.legal.size()))
        fail("onCurrentMove", std::to_string(count) + " root moves, the position has " +
                                  std::to_string(search.legal.size()) + ": " +
                                  shadow.position.fen());
}

void onPV(const char* text, int score) {
    onAnyCallback();
    (void)score;
    if (!text) fail("onPV", "no text");
    if (std::strlen(text) > 400) fail("onPV", "line longer than its buffer");
    if (!search.active || !shadow.known) return;
    // A full line is played out move by move; a fail-high or fail-low report is one move.
    ChessPosition line = shadow.position;
    std::string word;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!word.empty()) {
                if (word.back() == '!' || word.back() == '?') word.pop_back();
                if (!line.play(word))
                    fail("onPV", "'" + word + "' of '" + text +
                                     "' is not legal after the moves "
                                     "before it, from " +
                                     shadow.position.fen());
                word.clear();
            }
            if (*p == '\0') break;
        } else {
            word += *p;
        }
    }
}

void onMessage(const char* text) {
    if (!text) fail("onMessage", "no text");
    if (std::strlen(text) >= 1024) fail("onMessage", "line longer than the engine's buffer");
    messages.emplace_back(text);
    if (search.active) onAnyCallback();
}

int onTablebaseProbe(const int* counts, const int* white, const int* black, int sideToMove,
                     int epSquare, int* result) {
    onAnyCallback();
    if (!counts || !white || !black || !result) fail("onTablebaseProbe", "missing array");
    if (*result != 0) fail("onTablebaseProbe", "result not cleared before the question");
    if (sideToMove != 0 && sideToMove != 1) fail("onTablebaseProbe", "side to move");
    if (epSquare != 0 && !(epSquare >= 16 && epSquare < 24) && !(epSquare >= 40 && epSquare < 48))
        fail("onTablebaseProbe", "en-passant square " + std::to_string(epSquare));
    int men = 2;
    for (int side = 0; side < 2; ++side) {
        const int* squares = side == 0 ? white : black;
        if (squares[0] < 0 || squares[0] > 63) fail("onTablebaseProbe", "king square");
        for (int type = 1; type <= 5; ++type) {
            const int count = counts[side * 5 + type - 1];
            // Four entries per type are all the arrays hold.
            if (count < 0 || count > 4) fail("onTablebaseProbe", "piece count out of range");
            men += count;
            for (int i = 0; i < count; ++i)
                if (squares[4 * type + i] < 0 || squares[4 * type + i] > 63)
                    fail("onTablebaseProbe", "piece square");
        }
    }
    if (men > search.maxTablebasePieces) fail("onTablebaseProbe", "more men than the host asked");
    if (search.tablebaseAnswer == 0) return 0;
    *result = search.tablebaseResult;
    return 1;
}

void onReserved() {
    fail("onReserved", "slot 0 is never called");
}

const HostCallbacks Callbacks = {onReserved, onNodes,   onDepth,         onCurrentMove,
                                 onPV,       onMessage, onTablebaseProbe};

// ---- Decoding the input ----

// Values that time controls and budgets meet at their edges.
int edgeValue(FuzzedDataProvider& in) {
    static constexpr int Edges[] = {INT_MIN, -100000, -1,    0,     1,       2,      3,   5,
                                    10,      40,      59,    60,    61,      99,     100, 1000,
                                    32767,   32768,   65535, 65536, 1 << 24, INT_MAX};
    return in.ConsumeBool() ? in.PickValueInArray(Edges) : in.ConsumeIntegral<int>();
}

// Characters that keep a mutated FEN near the form the readers expect.
char fenCharacter(FuzzedDataProvider& in) {
    static constexpr char Alphabet[] = "KQRBNPkqrbnp12345678/ wb-KQkqabcdefgh0x\t";
    return Alphabet[in.ConsumeIntegralInRange<size_t>(0, sizeof Alphabet - 2)];
}

std::string mutatedFEN(FuzzedDataProvider& in) {
    const std::vector<std::string>& bases = vardle::fuzz::basePositions();
    std::string fen = bases[in.ConsumeIntegralInRange<size_t>(0, bases.size() - 1)];
    const int edits = in.ConsumeIntegralInRange(0, 3);
    for (int e = 0; e < edits && !fen.empty(); ++e) {
        const size_t at = in.ConsumeIntegralInRange<size_t>(0, fen.size() - 1);
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            fen[at] = fenCharacter(in);
            break;
        case 1:
            fen.erase(at, 1);
            break;
        case 2:
            fen.insert(fen.begin() + long(at), fenCharacter(in));
            break;
        case 3:
            fen.resize(at); // text that ends early
            break;
        default:
            std::swap(fen[at], fen[in.ConsumeIntegralInRange<size_t>(0, fen.size() - 1)]);
            break;
        }
    }
    return fen;
}

std::string moveText(FuzzedDataProvider& in) {
    const std::vector<std::string> legal = shadow.position.legalMoves();
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeRandomLengthString(12);
    case 1:
        return "null";
    case 2: { // a legal move, spoiled
        if (legal.empty()) return "e2e4";
        std::string m = legal[in.ConsumeIntegralInRange<size_t>(0, legal.size() - 1)];
        const size_t at = in.ConsumeIntegralInRange<size_t>(0, m.size());
        const char c = in.ConsumeIntegral<char>();
        if (at == m.size())
            m += c;
        else
            m[at] = c;
        return m;
    }
    default: { // a legal move, sometimes with an upper-case promotion letter
        if (legal.empty()) return "e1g1";
        std::string m = legal[in.ConsumeIntegralInRange<size_t>(0, legal.size() - 1)];
        if (m.size() == 5 && in.ConsumeBool()) m[4] = char(std::toupper(m[4]));
        return m;
    }
    }
}

// ---- The calls and what must hold after them ----

bool refusedIn(const std::vector<std::string>& texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& m) { return m.find("refused") != std::string::npos; });
}

// Text the readers of both sides take field by field the same way: single spaces only.
bool plainlySpaced(const std::string& fen) {
    if (fen.empty() || fen.front() == ' ' || fen.back() == ' ') return false;
    for (size_t i = 0; i < fen.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(fen[i]);
        if (std::isspace(c) && (c != ' ' || fen[i + 1] == ' ')) return false;
    }
    return true;
}

// A legal position the engine's board can hold: at most sixteen men a side.
bool fitsEngineBoard(const ChessPosition& p) {
    const std::string placement = p.fen().substr(0, p.fen().find(' '));
    const auto white = std::count_if(placement.begin(), placement.end(), ::isupper);
    const auto black = std::count_if(placement.begin(), placement.end(), ::islower);
    return white <= 16 && black <= 16;
}

// The en-passant field as the host rules kept it agrees with the text (an engine reading the
// same square may keep one that the host rules drop as impossible; neither is wrong).
bool sameEnPassant(const std::string& fen, const ChessPosition& p) {
    auto field = [](const std::string& text) {
        std::vector<std::string> words = vardle::fuzz::words(text);
        return words.size() > 3 ? words[3] : std::string("-");
    };
    return field(fen) == "-" || field(fen) == field(p.fen());
}

void setPosition(const std::string& fen) {
    trace("VardleSetPosition(\"" + fen + "\")");
    messages.clear();
    VardleSetPosition(fen.c_str());
    if (!engineAlive) return;
    const bool refused = refusedIn(messages);
    ChessPosition parsed;
    const bool legalText = plainlySpaced(fen) && parsed.setFEN(fen) && sameEnPassant(fen, parsed);
    if (legalText && fitsEngineBoard(parsed) && refused)
        fail("VardleSetPosition", "refused a legal position: " + fen);
    if (refused) return; // the last accepted position stays
    shadow.known = legalText;
    if (legalText) shadow.position = parsed;
}

void enterMove(const std::string& text) {
    trace("VardleEnterMove(\"" + text + "\")");
    messages.clear();
    VardleEnterMove(text.c_str());
    if (!engineAlive) return;
    const bool refused = refusedIn(messages);
    if (!shadow.known) return;
    ChessPosition after = shadow.position;
    // The rules read the first five characters at most; the engine stops at the first blank.
    const bool legal = text.size() <= 5 && after.play(text);
    if (legal && refused) fail("VardleEnterMove", "refused the legal move " + text);
    if (refused) return;
    if (legal) {
        shadow.position = after;
    } else if (text.rfind("null", 0) == 0 && (text.size() == 4 || std::isspace(text[4]))) {
        // A null move passes the turn: the same position with the other side to move, which
        // the rules accept unless the side that passes stands in check.
        std::vector<std::string> f = vardle::fuzz::words(shadow.position.fen());
        f[1] = f[1] == "w" ? "b" : "w";
        f[3] = "-";
        ChessPosition passed;
        shadow.known = passed.setFEN(f[0] + " " + f[1] + " " + f[2] + " " + f[3]);
        if (shadow.known) shadow.position = passed;
    } else {
        shadow.known = false;
    }
}

void analyse(FuzzedDataProvider& in) {
    const int ponder = in.ConsumeBool() ? in.ConsumeIntegral<int>() : 0;
    const int lines = in.ConsumeBool() ? edgeValue(in) : in.ConsumeIntegralInRange(1, 4);
    search = Search{};
    search.stopAt = in.ConsumeIntegralInRange(-1, 200);
    search.ponderOffAt = in.ConsumeIntegralInRange(-1, 200);
    search.tablebaseAnswer = in.ConsumeIntegralInRange(0, 1);
    search.tablebaseResult = in.ConsumeIntegralInRange(-40, 40);
    search.maxTablebasePieces = engineTablebasePieces;
    // Milliseconds per input: a search ends at the first report past these bounds.
    search.safetyCallbacks = 300;
    search.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    if (shadow.known) search.legal = shadow.position.legalMoves();
    // Without callbacks nothing can stop the search but its own limits: a small depth.
    if (!callbacksInstalled) {
        trace("VardleSetDepth(1)");
        VardleSetDepth(1);
    }
    trace("VardleAnalyse(" + std::to_string(ponder) + ", " + std::to_string(lines) + ") stop at " +
          std::to_string(search.stopAt) + ", ponder off at " + std::to_string(search.ponderOffAt));
    search.active = true;
    messages.clear();
    VardleAnalyse(ponder, lines);
    search.active = false;
    if (!engineAlive && search.callbacks != 0) fail("VardleAnalyse", "reports without an engine");
}

enum Call {
    SetMutatedFEN,
    SetAnyText,
    SetStart,
    EnterMove,
    SetTime,
    SetInfinite,
    SetDepth,
    SetBlitz,
    SetUsed,
    Analyse,
    Stop,
    PonderingOff,
    NextBest,
    Clear,
    SetParam,
    Lists,
    Quit,
    Init
};
// How often each call comes: positions, moves and analyses most.
constexpr Call Calls[] = {SetMutatedFEN, SetMutatedFEN, SetMutatedFEN, SetMutatedFEN, SetAnyText,
                          SetStart,      EnterMove,     EnterMove,     EnterMove,     EnterMove,
                          EnterMove,     SetTime,       SetInfinite,   SetDepth,      SetDepth,
                          SetBlitz,      SetUsed,       Analyse,       Analyse,       Analyse,
                          Analyse,       Analyse,       Stop,          PonderingOff,  NextBest,
                          Clear,         SetParam,      Lists,         SetDepth,      SetTime};

// A new engine costs fresh tables, which under the sanitizers take longer than all the other
// calls of an input together. So VardleQuit and VardleInit come seldom, about once in two
// hundred calls, and only in inputs whose checksum allows it: one in sixteen. An input that
// found something through a new engine keeps it (its checksum stays), but most inputs the
// fuzzer derives from it differ in the checksum and spend their time on the other calls.
bool mayRenewEngine(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash % 16 == 0;
}

Call nextCall(FuzzedDataProvider& in, bool mayRenew) {
    const uint8_t code = in.ConsumeIntegral<uint8_t>();
    if (code == 255) return mayRenew ? Init : Clear;
    if (code == 254) return mayRenew ? Quit : Clear;
    return Calls[code % std::size(Calls)];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vardle::fuzz::enterSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool mayRenew = mayRenewEngine(data, size);
    // Every input starts from the same engine: empty tables, the start position, analysis to
    // one ply.
    if (engineChanged) {
        VardleInit(1024, &Callbacks, vardle::fuzz::LogPrefix, 0, 0, 1);
        engineAlive = callbacksInstalled = true;
        engineChanged = false;
        engineTablebasePieces = 0;
    } else {
        VardleClearHashtable();
    }
    VardleSetStartPosition();
    VardleSetDepth(1);
    shadow = Shadow{};
    outsideCallbacks = 0;

    for (int call = 0; call < 64 && in.remaining_bytes() > 0; ++call) {
        switch (nextCall(in, mayRenew)) {
        case SetMutatedFEN:
            setPosition(mutatedFEN(in));
            break;
        case SetAnyText:
            setPosition(in.ConsumeRandomLengthString(100));
            break;
        case SetStart:
            trace("VardleSetStartPosition()");
            VardleSetStartPosition();
            if (engineAlive) shadow = Shadow{};
            break;
        case EnterMove:
            enterMove(moveText(in));
            break;
        case SetTime: {
            const int moves = edgeValue(in), seconds = edgeValue(in);
            trace("VardleSetTime(" + std::to_string(moves) + ", " + std::to_string(seconds) + ")");
            VardleSetTime(moves, seconds);
            break;
        }
        case SetInfinite:
            trace("VardleSetInfinite()");
            VardleSetInfinite();
            break;
        case SetDepth: {
            const int depth = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 4) : edgeValue(in);
            trace("VardleSetDepth(" + std::to_string(depth) + ")");
            VardleSetDepth(depth);
        } break;
        case SetBlitz: {
            const int seconds = edgeValue(in), increment = edgeValue(in);
            trace("VardleSetBlitz(" + std::to_string(seconds) + ", " + std::to_string(increment) +
                  ")");
            VardleSetBlitz(seconds, increment);
            break;
        }
        case SetUsed: {
            const int moves = edgeValue(in), seconds = edgeValue(in);
            trace("VardleSetUsed(" + std::to_string(moves) + ", " + std::to_string(seconds) + ")");
            VardleSetUsed(moves, seconds);
            break;
        }
        case Analyse:
            analyse(in);
            break;
        case Stop:
            trace("VardleStopAnalyse()");
            VardleStopAnalyse();
            break;
        case PonderingOff:
            trace("VardlePonderingOff()");
            VardlePonderingOff();
            break;
        case NextBest:
            VardleNextBest();
            break;
        case Clear:
            trace("VardleClearHashtable()");
            VardleClearHashtable();
            break;
        case SetParam: {
            // Names and values go into the log, whatever their length.
            const size_t length = in.ConsumeBool() ? 3000 : 40;
            const std::string name = in.ConsumeRandomLengthString(length);
            const std::string value = in.ConsumeRandomLengthString(length);
            trace("VardleSetParam(" + std::to_string(name.size()) + " chars, " +
                  std::to_string(value.size()) + " chars)");
            VardleSetParam(in.ConsumeBool() ? name.c_str() : nullptr,
                           in.ConsumeBool() ? value.c_str() : nullptr);
            break;
        }
        case Lists: {
            const char* const* list = VardleGetParamList();
            if (!list || std::strcmp(list[1], "") != 0 || !VardleGetVersion() || !VardleGetAuthor())
                fail("VardleGetParamList", "option list or names changed");
            break;
        }
        case Quit:
            trace("VardleQuit()");
            VardleQuit();
            engineAlive = false;
            engineChanged = true;
            break;
        case Init: {
            // A new engine: budgets from the extremes (within what a fuzzing process may
            // allocate), any log place inside the sandbox, sometimes no callbacks at all.
            static constexpr int Budgets[] = {INT_MIN, -1, 0, 1, 1023, 1024, 2047, 2048, 4096};
            const int hashKB = in.PickValueInArray(Budgets);
            const std::string logDir = vardle::fuzz::logPrefix(in.ConsumeIntegralInRange(0, 4));
            const bool withCallbacks = in.ConsumeIntegralInRange(0, 7) != 0;
            const int maxTablebasePieces = in.ConsumeIntegralInRange(-1, 7);
            const int logEnable = in.ConsumeIntegralInRange(0, 3) == 0 ? 1 : 0;
            trace("VardleInit(" + std::to_string(hashKB) + ", " +
                  (withCallbacks ? "callbacks" : "NULL") + ", \"" + logDir.substr(0, 40) + "\", " +
                  std::to_string(maxTablebasePieces) + ", " + std::to_string(logEnable) + ")");
            const int kilobytes =
                VardleInit(hashKB, withCallbacks ? &Callbacks : nullptr, logDir.c_str(),
                           maxTablebasePieces, logEnable, in.ConsumeIntegral<int>());
            if (kilobytes < 944 || kilobytes > 4096)
                fail("VardleInit", "budget " + std::to_string(hashKB) + " gave " +
                                       std::to_string(kilobytes) + " KB");
            engineAlive = engineChanged = true;
            callbacksInstalled = withCallbacks;
            engineTablebasePieces = maxTablebasePieces;
            shadow = Shadow{};
            break;
        }
        }
        if (outsideCallbacks > 0) fail("callbacks", "a report outside any search");
    }
    vardle::fuzz::checkSandbox();
    return 0;
}
