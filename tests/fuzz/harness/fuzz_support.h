// What both harnesses share: failing loudly, the real positions that mutated FEN texts start
// from, and the sandbox directory the engine may write its logs into.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef VARDLE_SOURCE_DIR
#define VARDLE_SOURCE_DIR "."
#endif

namespace vardle::fuzz {

// Ends the run; libFuzzer keeps the input that got here.
[[noreturn]] inline void fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "\n*** %s: %s\n", where.c_str(), what.c_str());
    std::abort();
}

// With VARDLE_FUZZ_TRACE set in the environment, every call is printed: the way to turn an
// input that failed into a plain test.
inline void trace(const std::string& call) {
    static const bool on = std::getenv("VARDLE_FUZZ_TRACE") != nullptr;
    static const auto start = std::chrono::steady_clock::now();
    if (!on) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::fprintf(stderr, "%6lld ms  %s\n", static_cast<long long>(ms.count()), call.c_str());
}

inline std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The positions of the test suites (their first four fields) and a few that once broke or
// stand at the edges of what the engine holds.
inline const std::vector<std::string>& basePositions() {
    static const std::vector<std::string> positions = [] {
        std::vector<std::string> list = {
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
            "8/8/8/8/8/8/3kK3/8 b - -", // kings side by side
            "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1",
            "k7/8/8/8/8/8/8/K7 w - - 0 1",
            "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",    // stalemate
            "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", // mate in one
            "QQQQQQQk/QQQQQQQQ/8/8/8/8/8/K7 w - - 0 1",
            "4k3/P7/8/8/8/8/7p/4K3 w - - 0 1",
        };
        for (const char* suite : {"bratko-kopec.epd", "ccr-one-hour.epd"}) {
            std::ifstream in(std::string(VARDLE_SOURCE_DIR) + "/tests/suites/" + suite);
            for (std::string line; std::getline(in, line);) {
                std::vector<std::string> f = words(line);
                if (f.size() >= 4) list.push_back(f[0] + " " + f[1] + " " + f[2] + " " + f[3]);
            }
        }
        return list;
    }();
    return positions;
}

// ---- The sandbox: a fresh directory that becomes the working directory ----

inline std::filesystem::path& sandbox() {
    static std::filesystem::path dir;
    return dir;
}

// The log places the harnesses offer the engine, all inside the sandbox: the log directory,
// a name prefix inside it, the working directory itself, a directory that does not exist and
// a path too long for any buffer.
constexpr const char* LogPrefix = "logs/";
inline std::string logPrefix(int choice) {
    switch (choice) {
    case 0:
        return LogPrefix;
    case 1:
        return "logs/named.";
    case 2:
        return "";
    case 3:
        return "logs/missing/";
    default:
        return "logs/" + std::string(5000, 'a') + "/";
    }
}

inline void enterSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardle-fuzz-XXXXXX");
    if (!mkdtemp(pattern.data())) fail("sandbox", "no temporary directory");
    sandbox() = pattern;
    std::filesystem::create_directory(sandbox() / "logs");
    std::filesystem::current_path(sandbox());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(sandbox(), ignored);
    });
}

// Log files may lie in logs/ (under their own name or the prefix's) or in the working directory
// as vardle.NNN; anything else is a write outside the log directory. The logs are removed.
// A directory whose modification time stands is not read again: creating or removing an entry
// changes it.
inline void checkSandbox() {
    using Stamps = std::pair<std::filesystem::file_time_type, std::filesystem::file_time_type>;
    static Stamps checked;
    auto stamps = [] {
        return Stamps(std::filesystem::last_write_time(sandbox()),
                      std::filesystem::last_write_time(sandbox() / "logs"));
    };
    if (stamps() == checked) return;
    auto isLogName = [](const std::string& name, const std::string& prefix) {
        if (name.rfind(prefix + "vardle.", 0) != 0) return false;
        const std::string number = name.substr(prefix.size() + 7);
        return number.size() >= 3 && number.find_first_not_of("0123456789") == std::string::npos;
    };
    for (const auto& entry : std::filesystem::directory_iterator(sandbox())) {
        const std::string name = entry.path().filename().string();
        if (name == "logs") continue;
        if (!entry.is_regular_file() || !isLogName(name, ""))
            fail("files", "written outside the log directory: " + entry.path().string());
        std::filesystem::remove(entry.path());
    }
    for (const auto& entry : std::filesystem::directory_iterator(sandbox() / "logs")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !(isLogName(name, "") || isLogName(name, "named.")))
            fail("files", "not a log file: " + entry.path().string());
        std::filesystem::remove(entry.path());
    }
    checked = stamps();
}

} // namespace vardle::fuzz
