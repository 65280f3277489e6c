// Loads the library exactly as a host does, with dlopen and dlsym, and drives every export
// through the sequences a host produces. Links neither the engine core nor the library.
#include "vardle.h"

#include "../../support/king_capture_positions.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The expected export list, compared as a set, so order is free. A new or dropped export has to be
// changed here, in Library's fields and in load() together.
const std::vector<std::string> ExportNames = {
    "VardleInit",         "VardleQuit",     "VardleSetPosition",    "VardleSetStartPosition",
    "VardleEnterMove",    "VardleSetTime",  "VardleSetInfinite",    "VardleSetDepth",
    "VardleSetBlitz",     "VardleSetUsed",  "VardleAnalyse",        "VardleStopAnalyse",
    "VardlePonderingOff", "VardleNextBest", "VardleClearHashtable", "VardleGetVersion",
    "VardleGetAuthor",    "VardleSetParam", "VardleGetParamList",
};

// The names the library's dynamic symbol table defines with global or weak binding.
std::set<std::string> definedDynamicSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The whole file is read into memory. A path that cannot be opened gives an empty image and so
    // an empty set, which fails the caller's comparison instead of crashing.
    const std::vector<char> image((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (image.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    // Headers are copied out with memcpy because a char buffer promises no alignment for the ELF
    // structs.
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    // Section headers are found by the file's own stride, e_shentsize, counted from e_shoff.
    auto section = [&](size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, image.data() + header.e_shoff + i * header.e_shentsize, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        // Only the dynamic table counts, since that is what dlsym searches; the static symbol
        // table would also list internal names.
        if (symbols.sh_type != SHT_DYNSYM) continue;
        // For a symbol table, sh_link is the index of the string table that its st_name offsets
        // point into.
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, image.data() + symbols.sh_offset + k * sizeof sym, sizeof sym);
            const int binding = ELF64_ST_BIND(sym.st_info);
            // Undefined entries are the library's own imports, such as C runtime functions, and
            // local ones cannot be looked up. Weak ones stay in because inline functions and
            // template instantiations leak out of a C++ library with that binding.
            if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                continue;
            names.insert(image.data() + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}

// The library's entry points, found by name.
struct Library {
    void* handle = nullptr;
    // decltype takes only the type from the header and never refers to the function itself, so the
    // test needs no link to the library, and a changed signature shows up when the calls below are
    // compiled.
    decltype(&VardleInit) init;
    decltype(&VardleQuit) quit;
    decltype(&VardleSetPosition) setPosition;
    decltype(&VardleSetStartPosition) setStartPosition;
    decltype(&VardleEnterMove) enterMove;
    decltype(&VardleSetTime) setTime;
    decltype(&VardleSetInfinite) setInfinite;
    decltype(&VardleSetDepth) setDepth;
    decltype(&VardleSetBlitz) setBlitz;
    decltype(&VardleSetUsed) setUsed;
    decltype(&VardleAnalyse) analyse;
    decltype(&VardleStopAnalyse) stopAnalyse;
    decltype(&VardlePonderingOff) ponderingOff;
    decltype(&VardleNextBest) nextBest;
    decltype(&VardleClearHashtable) clearHashtable;
    decltype(&VardleGetVersion) getVersion;
    decltype(&VardleGetAuthor) getAuthor;
    decltype(&VardleSetParam) setParam;
    decltype(&VardleGetParamList) getParamList;

    // Uses EXPECT rather than ASSERT so that one run names every missing export; load() picks the
    // failures up afterwards.
    template <class F> void find(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
        EXPECT_NE(reinterpret_cast<void*>(f), nullptr) << name;
    }
    bool load() {
        // RTLD_NOW makes an unresolved dependency fail here rather than at some later call, and
        // RTLD_LOCAL keeps the library's names out of the global scope.
        handle = dlopen(VARDLE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        find(init, "VardleInit");
        find(quit, "VardleQuit");
        find(setPosition, "VardleSetPosition");
        find(setStartPosition, "VardleSetStartPosition");
        find(enterMove, "VardleEnterMove");
        find(setTime, "VardleSetTime");
        find(setInfinite, "VardleSetInfinite");
        find(setDepth, "VardleSetDepth");
        find(setBlitz, "VardleSetBlitz");
        find(setUsed, "VardleSetUsed");
        find(analyse, "VardleAnalyse");
        find(stopAnalyse, "VardleStopAnalyse");
        find(ponderingOff, "VardlePonderingOff");
        find(nextBest, "VardleNextBest");
        find(clearHashtable, "VardleClearHashtable");
        find(getVersion, "VardleGetVersion");
        find(getAuthor, "VardleGetAuthor");
        find(setParam, "VardleSetParam");
        find(getParamList, "VardleGetParamList");
        // HasFailure covers the whole current test, so one failed find() makes load() return false
        // even though the library itself was opened.
        return !::testing::Test::HasFailure();
    }
};

// The callbacks carry no user pointer, so what they see is kept in globals. SetUp clears the
// messages; the two counters are zeroed by the test that reads them.
std::vector<std::string> messages;
int nodeReports = 0;
int pvReports = 0;
// A host may stop the search from inside a callback; analyses here end at depth 3.
void (*stopFromCallback)() = nullptr;

void onReserved() {
    ADD_FAILURE() << "slot 0 is never called";
}
void onNodes(int64_t) {
    ++nodeReports;
}
// Calls back into the library while analyse() is still running. Without this stop an analysis
// under setInfinite() would have nothing here to end it.
void onDepth(int depth, int) {
    if (stopFromCallback && depth >= 3) stopFromCallback();
}
void onCurrentMove(const char*, int, int) {}
void onPV(const char*, int) {
    ++pvReports;
}
void onMessage(const char* text) {
    messages.emplace_back(text);
}
int onTablebaseProbe(const int*, const int*, const int*, int, int, int*) {
    return 0;
}

// A missing file and an empty one both give no lines, so tests for absence ask the file system
// instead.
std::vector<std::string> readLines(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(name);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test gets its own temporary directory and its own load of the library. The directory
// already holds logs 000 to 002, so the first engine that logs there writes vardle.003.
class LibraryHost : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vardle-host-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer,
        // and dir is taken from it only after success.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        for (const char* old : {"vardle.000", "vardle.001", "vardle.002"})
            std::ofstream(dir + "/" + old) << "an earlier session\n";
        ASSERT_TRUE(lib.load()) << dlerror();
        stopFromCallback = lib.stopAnalyse;
        messages.clear();
    }
    // Runs even when SetUp failed, hence the null checks. The engine must quit before dlclose
    // unmaps its code, and the logs are deleted last. Tests that have already quit cause a second
    // quit here.
    void TearDown() override {
        if (lib.quit) lib.quit();
        if (lib.handle) dlclose(lib.handle);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Passes the budget in kilobytes and returns the kilobytes the library reports as allocated.
    // The log prefix carries its own trailing slash, and the last argument is the thread count
    // that the log repeats as "1 threads possible".
    int init(int hashKB, int logEnable = 1) {
        // The host's table is a local: the engine keeps its own copy.
        HostCallbacks table = {onReserved, onNodes,   onDepth,         onCurrentMove,
                               onPV,       onMessage, onTablebaseProbe};
        const std::string prefix = dir + "/";
        return lib.init(hashKB, &table, prefix.c_str(), 5, logEnable, 1);
    }
    // The precision pads the number to three digits, so 3 reads vardle.003.
    std::vector<std::string> logLines(int n) const {
        char name[32];
        std::snprintf(name, sizeof name, "vardle.%.3d", n);
        return readLines(dir + "/" + name);
    }

    Library lib;
    std::string dir;
};

TEST(LibrarySymbols, ExactlyTheNineteenExportsAreVisible) {
    const std::set<std::string> names = definedDynamicSymbols(VARDLE_LIBRARY_PATH);
    // Equality works both ways: a missing export fails, and so does an internal symbol that leaks
    // out.
    EXPECT_EQ(names, std::set<std::string>(ExportNames.begin(), ExportNames.end()));
}

TEST_F(LibraryHost, AGameFromInitToQuit) {
    // 64 MB splits into 2^21 search entries of 20 bytes (40 MB), 2^20 evaluation entries of 12 (12
    // MB) and 2^16 records of 112 (7 MB), 59 MB in all.
    EXPECT_EQ(init(64 * 1024), 59 * 1024);
    EXPECT_STREQ(lib.getVersion(), "Quellbar 1.0");
    EXPECT_STREQ(lib.getAuthor(), "Orlan Tessick + Ruwen Plaat");
    const char* const* params = lib.getParamList();
    EXPECT_STREQ(params[0], "option name King Safety type spin min 50 max 150 default 100");
    // The list ends with an empty string, not with a null pointer.
    EXPECT_STREQ(params[1], "");

    lib.setStartPosition();
    for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"}) lib.enterMove(m);
    lib.setUsed(0, 0);
    lib.setTime(40, 600);
    lib.setUsed(1, 12);
    // Continues the same control: 40 - 1 moves and 600 - 12 seconds. That is why the expected
    // messages announce a new time control only once, for the first setTime().
    lib.setTime(39, 588);
    lib.setBlitz(300, 5);
    lib.setDepth(8);
    lib.setInfinite();
    lib.analyse(0, 1);
    lib.stopAnalyse();
    lib.ponderingOff();
    lib.nextBest();
    lib.setParam("King Safety", "120");
    lib.setPosition("4k3/8/8/8/8/8/8/4K2K w - - 0 1"); // two white kings: refused
    lib.enterMove("f8e7");                             // black to move in the kept position
    lib.clearHashtable();

    const std::vector<std::string> expectedMessages = {
        "***New timecontrol detected***",
        "nMovesLeft=40, nLastMovesleft=0",
        "nLastMovesTC=0, nLastSecondsTC=0",
        "Position refused (not representable), previous position kept: "
        "4k3/8/8/8/8/8/8/4K2K w - - 0 1",
        "Hashtables cleared",
    };
    // Full equality also proves what the host is not told: lines such as SetUsed and SetDepth go
    // to the log alone.
    EXPECT_EQ(messages, expectedMessages);

    const std::vector<std::string> expectedLog = {
        "Welcome to Quellbar 1.0 by Orlan Tessick and Ruwen Plaat",
        "1 threads possible",
        "Hashtable settings:",
        "  40960 KB for Searchhash",
        "  12288 KB for Evalhash",
        "  7168 KB for Pawn/Kingpawn/Materialhash",
        "  60416 KB overall hashtables",
        "SetUsed(moves=0,seconds=0)",
        "***New timecontrol detected***",
        "nMovesLeft=40, nLastMovesleft=0",
        "nLastMovesTC=0, nLastSecondsTC=0",
        "SetTime(moves=40,seconds=600)",
        "SetUsed(moves=1,seconds=12)",
        "SetTime(moves=39,seconds=588)",
        "SetBlitz(seconds=300,secondsPerMove=5)",
        "SetDepth(depth=8)",
        "SetInfinite",
        // The analysis, stopped from the depth callback, then the host's own stop.
        "setMustStop(0,NONE)",
        "setMustStop(1,STOP_ANALYZE)",
        "setMustStop(1,STOP_ANALYZE)",
        "SetParam(Name=King Safety, Value=120)",
        "Position refused (not representable), previous position kept: "
        "4k3/8/8/8/8/8/8/4K2K w - - 0 1",
        "Hashtables cleared",
    };
    // Read while the engine runs: every line is flushed as it is written.
    EXPECT_EQ(logLines(3), expectedLog);
    // The new engine takes the next free number and leaves older logs untouched.
    EXPECT_EQ(logLines(0), std::vector<std::string>{"an earlier session"});
}

TEST_F(LibraryHost, BudgetsAndASecondEngine) {
    EXPECT_EQ(init(100 * 1024), 95 * 1024);
    // The smallest budget, one megabyte, gives 640 + 192 + 112 = 944 KB. Zero, 1023 KB and a
    // negative size all end up there.
    EXPECT_EQ(init(0), 944); // a second VardleInit replaces the first engine
    lib.quit();
    EXPECT_EQ(init(1023), 944);
    EXPECT_EQ(init(-1), 944);
    EXPECT_TRUE(contains(logLines(3), "  97280 KB overall hashtables"));
    EXPECT_TRUE(contains(logLines(4), "  944 KB overall hashtables"));
    // The four inits in this test write logs 003 to 006, one each, so 007 must not exist.
    EXPECT_FALSE(logLines(6).empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/vardle.007"));
}

// The side to move can take the king: the engine answers without searching, whether the
// position was set or reached by a king walking next to the other.
TEST_F(LibraryHost, PositionsWhereTheKingCanBeTakenAreSurvived) {
    init(0, 0);
    lib.setDepth(4);
    auto analyse = [&](const std::string& what) {
        // Zeroed before each analysis, because the counters are globals; any node or line report
        // then means that a search ran.
        nodeReports = pvReports = 0;
        lib.analyse(0, 1);
        EXPECT_EQ(nodeReports + pvReports, 0) << what;
    };
    for (const char* white : vardle::testing::WhiteCanTakeTheKing) {
        // Each position is also tried in its mirrorFEN form, and the FEN itself labels a failure.
        for (const std::string& fen : {std::string(white), vardle::testing::mirrorFEN(white)}) {
            lib.setPosition(fen.c_str());
            analyse(fen);
        }
    }
    lib.setPosition("8/8/8/8/8/8/2k5/K7 w - - 0 1");
    // b1 touches the black king on c2, so black, now to move, could take. The second pair does the
    // same with b8 and the white king on c7.
    lib.enterMove("a1b1");
    analyse("white king to b1");
    lib.setPosition("k7/2K5/8/8/8/8/8/8 b - - 0 1");
    lib.enterMove("a8b8");
    analyse("black king to b8");
    // A refused position would leave the previous one in place, and the checks above would then
    // have passed without testing the intended one.
    for (const std::string& message : messages)
        EXPECT_EQ(message.find("refused"), std::string::npos) << message;
}

TEST_F(LibraryHost, BrokenCallingOrderNeverFaults) {
    // Ends with quit, so every round leaves no engine behind for the next.
    auto everyCall = [&] {
        lib.setPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        lib.setStartPosition();
        lib.enterMove("e2e4");
        lib.setTime(40, 600);
        lib.setInfinite();
        lib.setDepth(5);
        lib.setBlitz(60, 1);
        lib.setUsed(3, 30);
        lib.analyse(1, 3);
        lib.stopAnalyse();
        lib.ponderingOff();
        lib.nextBest();
        lib.clearHashtable();
        lib.setParam("Hash", "64");
        lib.quit();
    };
    everyCall(); // before any VardleInit
    // No callback table has been handed over yet, so nothing could have been reported.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(init(0), 944);
    lib.analyse(0, 1); // before any position call
    everyCall();
    // Shows that this round reached a live engine, unlike the rounds before init and after quit.
    EXPECT_TRUE(contains(messages, "Hashtables cleared"));
    everyCall(); // after VardleQuit
    lib.quit();
}

TEST_F(LibraryHost, HostileArgumentsAreSurvived) {
    // No callback table, and no directory: the log goes to the current one.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // With a null prefix the log lands in the current directory, so that is moved to the test's
    // own. EXPECT does not return on failure, so the old path is restored either way.
    EXPECT_EQ(lib.init(0, nullptr, nullptr, 0, 1, 0), 944);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(dir + "/vardle.003"));
    lib.setPosition(nullptr);
    lib.enterMove(nullptr);
    lib.setParam(nullptr, nullptr);
    // Clearing the tables and setting a time both send messages to the host, here with no callback
    // to receive them.
    lib.clearHashtable();
    lib.setTime(40, 60);
    // Far longer than a Linux path may be, so no log can be opened there, yet init must still
    // return the full 944 KB.
    const std::string longDir(10000, 'x');
    HostCallbacks table = {nullptr, onNodes, onDepth, onCurrentMove, onPV, onMessage, nullptr};
    EXPECT_EQ(lib.init(0, &table, longDir.c_str(), 0, 1, 0), 944);
    const std::string longName(5000, 'n');
    lib.setParam(longName.c_str(), longName.c_str());
    // Empty, cut short, off the board, with a stray trailing character, or no move at all.
    for (const char* move : {"", "e", "e2", "e2e", "z9z9", "e2e4\n", "e7e8 ", "null"})
        lib.enterMove(move);
    lib.setTime(-5, -100);
    lib.setBlitz(-1, -1);
    lib.setDepth(-3);
    lib.setUsed(-1, -1);
    lib.quit();
}

} // namespace
