// A Windows host in miniature: finds Vardle.dll beside itself with LoadLibrary, looks up the
// nineteen exports with GetProcAddress and drives them as a chess program does: a callback
// table, a game entered move by move and a short search that must report the mating line, a
// search under a time control that the engine ends by its own clock, an analysis stopped from
// another thread, and the numbered log files. Prints every failed check; exit status 1 if any.
#include "vardle.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int failures = 0;

void check(bool ok, const char* what, const std::string& detail = "") {
    if (ok) return;
    ++failures;
    std::printf("FAILED: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
}

// The library's entry points, found by name.
struct Library {
    HMODULE module = nullptr;
    decltype(&VardleInit) init = nullptr;
    decltype(&VardleQuit) quit = nullptr;
    decltype(&VardleSetPosition) setPosition = nullptr;
    decltype(&VardleSetStartPosition) setStartPosition = nullptr;
    decltype(&VardleEnterMove) enterMove = nullptr;
    decltype(&VardleSetTime) setTime = nullptr;
    decltype(&VardleSetInfinite) setInfinite = nullptr;
    decltype(&VardleSetDepth) setDepth = nullptr;
    decltype(&VardleSetBlitz) setBlitz = nullptr;
    decltype(&VardleSetUsed) setUsed = nullptr;
    decltype(&VardleAnalyse) analyse = nullptr;
    decltype(&VardleStopAnalyse) stopAnalyse = nullptr;
    decltype(&VardlePonderingOff) ponderingOff = nullptr;
    decltype(&VardleNextBest) nextBest = nullptr;
    decltype(&VardleClearHashtable) clearHashtable = nullptr;
    decltype(&VardleGetVersion) getVersion = nullptr;
    decltype(&VardleGetAuthor) getAuthor = nullptr;
    decltype(&VardleSetParam) setParam = nullptr;
    decltype(&VardleGetParamList) getParamList = nullptr;

    template <class F> bool find(F& f, const char* name) {
        // Through void (*)(), the function pointer type that converts to any other.
        f = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
        check(f != nullptr, "GetProcAddress", name);
        return f != nullptr;
    }
    bool load() {
        module = LoadLibraryA("Vardle.dll");
        if (!module) return false;
        bool all = find(init, "VardleInit");
        all &= find(quit, "VardleQuit");
        all &= find(setPosition, "VardleSetPosition");
        all &= find(setStartPosition, "VardleSetStartPosition");
        all &= find(enterMove, "VardleEnterMove");
        all &= find(setTime, "VardleSetTime");
        all &= find(setInfinite, "VardleSetInfinite");
        all &= find(setDepth, "VardleSetDepth");
        all &= find(setBlitz, "VardleSetBlitz");
        all &= find(setUsed, "VardleSetUsed");
        all &= find(analyse, "VardleAnalyse");
        all &= find(stopAnalyse, "VardleStopAnalyse");
        all &= find(ponderingOff, "VardlePonderingOff");
        all &= find(nextBest, "VardleNextBest");
        all &= find(clearHashtable, "VardleClearHashtable");
        all &= find(getVersion, "VardleGetVersion");
        all &= find(getAuthor, "VardleGetAuthor");
        all &= find(setParam, "VardleSetParam");
        all &= find(getParamList, "VardleGetParamList");
        return all;
    }
};

Library lib;

// What the callbacks saw.
DWORD hostThread = 0;
bool calledOffThread = false;
bool reservedCalled = false;
std::string lastFullPV;
int lastFullScore = 0;
HANDLE depthFour = nullptr; // set once an iteration of depth 4 begins

void onThread() {
    if (GetCurrentThreadId() != hostThread) calledOffThread = true;
}
void VARDLE_CALL onReserved() {
    reservedCalled = true;
}
void VARDLE_CALL onNodes(int64_t) {
    onThread();
}
void VARDLE_CALL onDepth(int depth, int) {
    onThread();
    if (depth >= 4) SetEvent(depthFour);
}
void VARDLE_CALL onCurrentMove(const char*, int, int) {
    onThread();
}
void VARDLE_CALL onPV(const char* pv, int score) {
    onThread();
    const std::string text = pv;
    // A full line ends with a space; "e2e4!" and "e2e4?" are root moves failing high or low.
    if (!text.empty() && text.back() == ' ') {
        lastFullPV = text;
        lastFullScore = score;
    }
}
void VARDLE_CALL onMessage(const char*) {
    onThread();
}
int VARDLE_CALL onTablebaseProbe(const int*, const int*, const int*, int, int, int* result) {
    onThread();
    *result = 0;
    return 0;
}

// The host's table; the engine keeps its own copy, so a local will do.
HostCallbacks callbackTable() {
    return {onReserved, onNodes, onDepth, onCurrentMove, onPV, onMessage, onTablebaseProbe};
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The engine clock's reading now: centiseconds since 1970.
int64_t centisecondsNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr uint64_t TicksFrom1601To1970 = 116444736000000000ULL; // 100 ns ticks
    return int64_t((ticks - TicksFrom1601To1970) / 100000);
}

DWORD WINAPI stopAtDepthFour(LPVOID) {
    const DWORD waited = WaitForSingleObject(depthFour, 60000);
    check(waited == WAIT_OBJECT_0, "the analysis reached depth 4 within a minute");
    lib.stopAnalyse();
    return 0;
}

DWORD WINAPI stopAfterAMinute(LPVOID cancel) {
    if (WaitForSingleObject(static_cast<HANDLE>(cancel), 60000) == WAIT_OBJECT_0) return 0;
    check(false, "the timed search ended on the engine's clock within a minute");
    lib.stopAnalyse();
    return 0;
}

} // namespace

int main() {
    hostThread = GetCurrentThreadId();
    depthFour = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!lib.load()) {
        check(false, "Vardle.dll loads and has the nineteen exports");
        return 1;
    }

    // Two earlier sessions left their logs: this one writes vardle.002.
    const fs::path dir =
        fs::temp_directory_path() / ("vardle-host-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* old : {"vardle.000", "vardle.001"})
        std::ofstream(dir / old, std::ios::binary) << "an earlier session\n";
    const std::string logDir = dir.string() + "\\";

    HostCallbacks table = callbackTable();
    check(lib.init(64 * 1024, &table, logDir.c_str(), 5, 1, 2) == 59 * 1024,
          "VardleInit allocates 59 MB of a 64 MB budget");
    check(std::string(lib.getVersion()) == "Quellbar 1.0", "VardleGetVersion");
    check(std::string(lib.getAuthor()) == "Orlan Tessick + Ruwen Plaat", "VardleGetAuthor");
    const char* const* params = lib.getParamList();
    check(std::string(params[0]).rfind("option name King Safety", 0) == 0 && params[1][0] == '\0',
          "VardleGetParamList");

    // A game entered move by move; white mates at once.
    lib.setStartPosition();
    for (const char* move : {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6"}) lib.enterMove(move);
    lib.setDepth(4);
    lib.analyse(0, 1);
    check(lastFullPV.rfind("h5f7 ", 0) == 0, "the mate is the principal variation", lastFullPV);
    check(lastFullScore > 20000, "the mate's score", std::to_string(lastFullScore));

    // One move in two seconds: only the engine's own clock ends this search.
    lib.setPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    lib.setTime(1, 2);
    lastFullPV.clear();
    HANDLE searchOver = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE watchdog = CreateThread(nullptr, 0, stopAfterAMinute, searchOver, 0, nullptr);
    lib.analyse(0, 1);
    SetEvent(searchOver);
    WaitForSingleObject(watchdog, INFINITE);
    CloseHandle(watchdog);
    CloseHandle(searchOver);
    check(!lastFullPV.empty(), "the timed search reports a principal variation");

    // Infinite analysis, stopped from another thread as a user interface does.
    lib.setInfinite();
    ResetEvent(depthFour);
    HANDLE stopper = CreateThread(nullptr, 0, stopAtDepthFour, nullptr, 0, nullptr);
    lib.analyse(0, 1);
    WaitForSingleObject(stopper, INFINITE);
    CloseHandle(stopper);
    check(!calledOffThread, "every callback arrives on the thread that called the engine");
    check(!reservedCalled, "slot 0 is never called");
    lib.quit();

    // A second engine takes the next free number.
    table = callbackTable();
    lib.init(1024, &table, logDir.c_str(), 0, 1, 1);
    lib.quit();
    FreeLibrary(lib.module);

    // Text mode: every line ends with CR LF on Windows.
    const std::string log = readFile(dir / "vardle.002");
    const std::string welcome = "Welcome to Quellbar 1.0 by Orlan Tessick and Ruwen Plaat\r\n";
    check(log.rfind(welcome, 0) == 0, "vardle.002 begins with the welcome line",
          log.substr(0, welcome.size()));
    for (const char* line :
         {"\n2 threads possible\r\n", "\nSetDepth(depth=4)\r\n", "\nSetTime(moves=1,seconds=2)\r\n",
          "\nsetMustStop(1,TIMER)\r\n", "\nSetInfinite\r\n", "\nsetMustStop(1,STOP_ANALYZE)\r\n"})
        check(log.find(line) != std::string::npos, "a line of the log", line + 1);
    // The time decision logs the engine clock as a 64-bit number: centiseconds since 1970.
    const size_t at = log.find("\nTime(");
    check(at != std::string::npos, "the log holds the time decision");
    if (at != std::string::npos) {
        const long long logged = std::strtoll(log.c_str() + at + 6, nullptr, 10);
        const long long now = centisecondsNow();
        check(logged > now - 60 * 60 * 100 && logged <= now, "the engine clock reads the time",
              std::to_string(logged) + " against " + std::to_string(now));
    }
    check(readFile(dir / "vardle.000") == "an earlier session\n", "vardle.000 is left alone");
    check(readFile(dir / "vardle.003").rfind(welcome, 0) == 0,
          "the second engine logs to vardle.003");
    check(!fs::exists(dir / "vardle.004"), "no further log");

    std::error_code ignored;
    fs::remove_all(dir, ignored);
    CloseHandle(depthFour);
    std::printf("windows host: %s\n", failures == 0 ? "all checks passed" : "checks failed");
    return failures == 0 ? 0 : 1;
}
