/*
 * Checks the engine object through the calls a host makes: start-up and the memory split,
 * positions and moves with their key history, clearing, time controls and the reports sent back.
 * The fixture builds a new engine for each test with its log in a temporary directory; a test then
 * makes calls and compares the recorded callbacks, the log lines and the engine's own fields. The
 * callbacks append to one global record without a lock, which suits tests that start no search and
 * make their calls from one thread. Several tests empty that record after their preparation, so
 * that just the call under test is compared.
 */
#include "api/engine.h"

#include "board/global_tables.h"
#include "eval/evaluator.h"
#include "eval/kpk.h"
#include "search/search_hash.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vardle {
namespace {

using testing::readLines;
using testing::TempDir;

// What the callbacks received, in order.
struct Received {
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, int>> pvs;
    std::vector<int64_t> nodes;
    std::vector<std::pair<int, int>> depths;
    std::vector<std::string> currentMoves;
} received;

void onNodes(int64_t n) {
    received.nodes.push_back(n);
}
void onDepth(int d, int s) {
    received.depths.emplace_back(d, s);
}
void onCurrentMove(const char* m, int number, int count) {
    received.currentMoves.push_back(std::string(m) + " " + std::to_string(number) + "/" +
                                    std::to_string(count));
}
void onPV(const char* pv, int score) {
    received.pvs.emplace_back(pv, score);
}
void onMessage(const char* text) {
    received.messages.emplace_back(text);
}

// The first and last slots stay null, so the engine has to work with a partly filled table.
const HostCallbacks Callbacks = {nullptr, onNodes,   onDepth, onCurrentMove,
                                 onPV,    onMessage, nullptr};

// Squares hold the file in the high four bits and the rank in the low four, both from 0: "e2"
// gives 4 << 4 | 1 = 0x41. For a promotion the caller passes the new piece, not the pawn.
constexpr Move move(const char* from, PieceCode piece, const char* to, uint8_t flags = 0) {
    return Move{Square((from[0] - 'a') << 4 | (from[1] - '1')), piece,
                Square((to[0] - 'a') << 4 | (to[1] - '1')), flags};
}

class Engine : public ::testing::Test {
  protected:
    void SetUp() override {
        initGlobalTables();
        buildKpkTable();
        // The record is global and outlives a test. It is reset before initialise so that messages
        // sent during start-up would still be seen.
        received = Received{};
        engine = std::make_unique<CEngine>();
        kilobytes = engine->initialise(0, &Callbacks, dir.prefix().c_str(), 5, 1, 2);
    }
    // Reads the file again on each call, so a line counts only once the engine has written it out.
    std::vector<std::string> log() const { return readLines(engine->log().name()); }
    // The key comes from the search board, not from the host's board, so comparing it shows
    // whether the search side followed or kept its position.
    HashKey currentKey() const { return engine->board->pState->fullKey; }

    // Declared before engine and so destroyed after it: the engine is gone before the directory
    // object that its log prefix came from.
    TempDir dir;
    std::unique_ptr<CEngine> engine;
    int kilobytes = 0;
};

TEST_F(Engine, InitialisationLogsWelcomeThreadsAndTheSplit) {
    // A budget of 0 still yields the smallest split: 640 + 192 + 112 = 944 KB.
    EXPECT_EQ(kilobytes, 944);
    const std::vector<std::string> expected = {
        "Welcome to Quellbar 1.0 by Orlan Tessick and Ruwen Plaat",
        "2 threads possible",
        "Hashtable settings:",
        "  640 KB for Searchhash",
        "  192 KB for Evalhash",
        "  112 KB for Pawn/Kingpawn/Materialhash",
        "  944 KB overall hashtables",
    };
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(engine->limits.bHashEmpty, 1);
    // The counts fit the logged sizes: 640 KB over 32768 entries is 20 bytes each, and 192 KB over
    // 16384 entries is 12.
    EXPECT_EQ(engine->searchHash->count(), 1u << 15);
    EXPECT_EQ(engine->evaluator->evalTable.count(), 1u << 14);
    EXPECT_EQ(engine->evaluator->materialTable.count(), 1024u);
    EXPECT_EQ(engine->nMaxTablebasePieces, 5);
    EXPECT_TRUE(received.messages.empty()) << "the split is not sent to the host";
}

TEST_F(Engine, BudgetsAreHeldToTheMachinesCap) {
    // The cap of a small machine, so that the largest request costs nothing here.
    struct Case {
        int hashKB;
        int expectedKB;
        bool capped;
    } cases[] = {
        {2147483647, 5120 + 1536 + 896, true}, // the 8 MB split
        {8 * 1024 + 1023, 5120 + 1536 + 896, false},
        {0, 944, false},
        {-1, 944, false},
        {-2147483647 - 1, 944, false},
    };
    // The budget is rounded down to whole megabytes before it meets the cap: 2147483647 KB becomes
    // 2097151 MB and is capped, while 9215 KB becomes 8 MB, equals the cap and logs nothing.
    // Negative budgets, down to the smallest int, end at the same 944 KB as zero.
    for (const Case& c : cases) {
        TempDir caseDir;
        auto fresh = std::make_unique<CEngine>();
        // Has to be set before initialise, which picks the split and logs the capping.
        fresh->nHashCapMB = 8;
        EXPECT_EQ(fresh->initialise(c.hashKB, &Callbacks, caseDir.prefix().c_str(), 0, 1, 1),
                  c.expectedKB)
            << c.hashKB;
        const std::vector<std::string> lines = readLines(fresh->log().name());
        const bool logged = std::find(lines.begin(), lines.end(),
                                      "Hash budget of 2097151 MB is more than this machine can "
                                      "hold, capped at 8 MB") != lines.end();
        EXPECT_EQ(logged, c.capped) << c.hashKB;
    }
}

TEST_F(Engine, KeyHistoryRestartsAtIrreversibleMoves) {
    engine->setPosition(CHostBoard::StartFEN);
    EXPECT_EQ(engine->nKeys, 1);
    engine->enterGameMove("e2e4");
    EXPECT_EQ(engine->nKeys, 1);
    EXPECT_EQ(engine->keyHistory[0], currentKey());
    engine->enterGameMove("g8f6");
    engine->enterGameMove("g1f3");
    engine->enterGameMove("f6g8");
    engine->enterGameMove("f3g1");
    EXPECT_EQ(engine->nKeys, 5);
    // The pawn move itself is counted, so fiftyMoves equals the number of keys here: one for e2e4
    // and four for the knight moves.
    EXPECT_EQ(engine->board->pState->fiftyMoves, 5);
    // Back where the knights started: the same key as after e2e4.
    EXPECT_EQ(engine->keyHistory[4], engine->keyHistory[0]);
    // Guards against a history that merely repeats one key, which would satisfy the comparison
    // above as well.
    EXPECT_NE(engine->keyHistory[1], engine->keyHistory[0]);
    engine->enterGameMove("d7d5");
    EXPECT_EQ(engine->nKeys, 1);
    engine->setStartPosition();
    EXPECT_EQ(engine->nKeys, 1);
    EXPECT_EQ(engine->board->pState->fiftyMoves, 0);
}

// The kept keys are those after e2e4, e8d8 and b1c3; the key of the position set up is dropped by
// the pawn move.
TEST_F(Engine, PawnMoveThenKnightsOutAndBackLeaveThreeKeys) {
    engine->setPosition("4k3/8/8/8/8/8/4P3/1N2K3 w - - 0 1");
    engine->enterGameMove("e2e4");
    engine->enterGameMove("e8d8");
    engine->enterGameMove("b1c3");
    EXPECT_EQ(engine->nKeys, 3);
    EXPECT_EQ(engine->board->pState->fiftyMoves, 3);
}

TEST_F(Engine, KeyHistoryDropsTheOldestKeysAtItsBound) {
    engine->setPosition("4k3/8/8/8/8/8/8/1N2K1n1 w - - 0 1");
    const char* cycle[] = {"b1c3", "g1f3", "c3b1", "f3g1"};
    // One key from the set position plus 400 from the moves makes 401, which must exceed
    // MaxGameKeys for anything to be dropped. The count is a multiple of four, so the knights end
    // on their first squares.
    for (int i = 0; i < 400; ++i) engine->enterGameMove(cycle[i % 4]);
    EXPECT_EQ(engine->nKeys, CEngine::MaxGameKeys);
    EXPECT_EQ(engine->board->pState->fiftyMoves, CEngine::MaxGameKeys);
    EXPECT_EQ(engine->keyHistory[CEngine::MaxGameKeys - 1], currentKey());
    EXPECT_EQ(engine->keyHistory[CEngine::MaxGameKeys - 5], currentKey()); // a full cycle ago
    // The room above stays free for the line of a search.
    for (int i = CEngine::MaxGameKeys; i < CEngine::KeyHistoryLength; ++i)
        EXPECT_EQ(engine->keyHistory[i], 0u);
}

TEST_F(Engine, UnrepresentablePositionsAreRefused) {
    engine->setPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    engine->enterGameMove("a1b1");
    // Copies just the host board part of the engine, as the reference each refused input is
    // compared with.
    const CHostBoard before = *engine;
    const HashKey keyBefore = currentKey();
    const int16_t keysBefore = engine->nKeys;

    struct Case {
        bool bFEN;
        const char* text;
        const char* message;
    } cases[] = {
        {true, "4k3/8/8/8/8/8/8/4K2K w - - 0 1",
         "Position refused (not representable), previous position kept: "
         "4k3/8/8/8/8/8/8/4K2K w - - 0 1"},
        {true, "4k3/8/8/8/8/8/8/8 w - - 0 1",
         "Position refused (not representable), previous position kept: "
         "4k3/8/8/8/8/8/8/8 w - - 0 1"},
        {true, "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
         "Position refused (not representable), previous position kept: "
         "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {true, "rnbqkbnr/pppp", // cut short: no white king
         "Position refused (not representable), previous position kept: rnbqkbnr/pppp"},
        {true, nullptr, "Position refused (not representable), previous position kept: "},
        {false, "e8e1", // the black king takes the white one
         "Move refused (position not representable), previous position kept: e8e1"},
        {false, "x1", "Move refused (unreadable), previous position kept: x1"},
    };
    // The cases share one engine, so a trace left by one refusal also shows up in the next. The
    // first three positions have two white kings, no white king, and a white pawn on the eighth
    // rank; a null text is reported as an empty one.
    for (const Case& c : cases) {
        received.messages.clear();
        CHostBoard expectedBoard = before;
        if (c.bFEN) {
            engine->setPosition(c.text);
        } else {
            engine->enterGameMove(c.text);
        }
        ASSERT_EQ(received.messages.size(), 1u) << c.text;
        EXPECT_EQ(received.messages[0], c.message);
        EXPECT_EQ(log().back(), c.message);
        EXPECT_EQ(0, std::memcmp(engine->squares, expectedBoard.squares, 128)) << c.text;
        EXPECT_EQ(engine->sideToMove, expectedBoard.sideToMove);
        EXPECT_EQ(engine->castleRights, expectedBoard.castleRights);
        EXPECT_EQ(currentKey(), keyBefore);
        EXPECT_EQ(engine->nKeys, keysBefore);
    }
    // The engine still plays on from the kept position.
    engine->enterGameMove("e8g8");
    // 0x57 is f8: the rook from h8 stands there, so e8g8 was played as castling and not as a bare
    // king move.
    EXPECT_EQ(engine->squares[0x57], Rook | BlackBit);
}

TEST_F(Engine, WrongSideEnPassantNeverReachesTheSearchBoard) {
    engine->setPosition("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1");
    // Only Black could capture on e3, so with White to move the square is dropped. Zero can stand
    // for none because a1 is no en passant square.
    EXPECT_EQ(engine->board->pState->epSquare, 0);
    engine->setPosition("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // 0x42 is e3, kept here because Black is to move and has a pawn on d4.
    EXPECT_EQ(engine->board->pState->epSquare, 0x42);
}

TEST_F(Engine, ClearingEmptiesEveryTableAndForgetsTimeControls) {
    Hashentry e = EmptyHashentry;
    e.setKey(currentKey());
    e.flags = Hashentry::Exact;
    engine->searchHash->store(e);
    engine->evaluator->evalTable.store(currentKey(), 42);
    engine->setTime(40, 600);
    // Set by hand, as is bHashEmpty below, because no limits are computed and no search runs here;
    // otherwise the checks for a reset would pass without one.
    engine->nLastMovesTC = 40;
    engine->limits.bHashEmpty = 0;
    received.messages.clear();

    engine->clearHashtable();
    Hashentry out;
    int16_t score;
    EXPECT_FALSE(engine->searchHash->probe(currentKey(), out));
    EXPECT_FALSE(engine->evaluator->evalTable.probe(currentKey(), score));
    EXPECT_EQ(engine->limits.bHashEmpty, 1);
    EXPECT_EQ(engine->nLastMovesleft, 0);
    EXPECT_EQ(engine->nLastMovesTC, 0);
    EXPECT_EQ(engine->nMovesLeft, 40) << "the control itself stays";
    EXPECT_EQ(received.messages, std::vector<std::string>{"Hashtables cleared"});
    EXPECT_EQ(log().back(), "Hashtables cleared");
}

TEST_F(Engine, NewGameThroughSetTimeClearsTheTables) {
    engine->setTime(40, 600);
    engine->setTime(2, 30);
    engine->nLastMovesTC = 40; // as the limits of that control recorded it
    // No moves used, and moves-to-go rising from 2 to 40 in the next call, is what makes it look
    // like a new game.
    engine->setUsed(0, 0);
    received.messages.clear();
    engine->setTime(40, 600);
    // The clearing comes first and also resets the time control history, which is why the last two
    // lines show zeros and not the earlier 2 and 40.
    const std::vector<std::string> expected = {
        "Hashtables cleared",
        "***New game detected***",
        "***New timecontrol detected***",
        "nMovesLeft=40, nLastMovesleft=0",
        "nLastMovesTC=0, nLastSecondsTC=0",
    };
    EXPECT_EQ(received.messages, expected);
}

// NoMove, BlankMove and NullMove each end the text. A nonzero kind gives the first move alone with
// its mark, "?" for -1 and "!" for 1, and an empty line gets no mark but is still reported. Scores
// from 30000 up are shown 2000 lower, so 31990 becomes 29990, and negative ones mirror this; 29999
// passes unchanged.
TEST_F(Engine, PrincipalVariationTexts) {
    const Move e2e4 = move("e2", Pawn, "e4");
    const Move e7e5 = move("e7", Pawn | BlackBit, "e5");
    const Move whitePromotion = move("e7", Queen, "e8", FlagPromotion | Empty);
    const Move blackPromotion = move("a2", Queen | BlackBit, "a1", FlagPromotion | Empty);
    struct Case {
        std::vector<Move> line;
        int kind;
        int16_t score;
        std::string text;
        int shown;
    } cases[] = {
        {{e2e4, NoMove}, 0, 25, "e2e4 ", 25},
        {{e2e4, e7e5, whitePromotion, NoMove}, 0, -3, "e2e4 e7e5 e7e8Q ", -3},
        {{blackPromotion, BlankMove}, 0, 0, "a2a1Q ", 0},
        {{e2e4, NullMove, e7e5, NoMove}, 0, 0, "e2e4 ", 0},
        {{e2e4, e7e5, NoMove}, -1, 0, "e2e4?", 0},
        {{e2e4, e7e5, NoMove}, 1, 0, "e2e4!", 0},
        {{NoMove}, 0, 0, "", 0},
        {{NullMove}, 1, 0, "", 0},
        {{e2e4, NoMove}, 0, 30000, "e2e4 ", 28000},
        {{e2e4, NoMove}, 0, 31990, "e2e4 ", 29990},
        {{e2e4, NoMove}, 0, 29999, "e2e4 ", 29999},
        {{e2e4, NoMove}, 0, -30000, "e2e4 ", -28000},
        {{e2e4, NoMove}, 0, -29999, "e2e4 ", -29999},
    };
    for (const Case& c : cases) {
        received.pvs.clear();
        engine->newPV(c.line.data(), c.score, c.kind, int(c.line.size()));
        ASSERT_EQ(received.pvs.size(), 1u);
        EXPECT_EQ(received.pvs[0].first, c.text);
        EXPECT_EQ(received.pvs[0].second, c.shown);
    }
}

TEST_F(Engine, LongPrincipalVariationIsCutAfterTheMoveThatCrosses380) {
    std::vector<Move> line(100, move("g1", Knight, "f3"));
    received.pvs.clear();
    engine->newPV(line.data(), 0, 0, int(line.size()));
    ASSERT_EQ(received.pvs.size(), 1u);
    // After 75 moves the text has 375 characters, still under the limit, so one more is added.
    EXPECT_EQ(received.pvs[0].first.size(), 380u); // 76 moves of five characters
    // A line of the table's length ends at its end even without a terminator.
    received.pvs.clear();
    // Without a length argument the line is taken to hold MaxPVMoves entries; the vector must have
    // at least that many, since nothing in it marks an end.
    engine->newPV(line.data(), 0, 0);
    EXPECT_EQ(received.pvs[0].first.size(), 5u * CEngine::MaxPVMoves);
}

TEST_F(Engine, SearchReportsReachTheHost) {
    // Both counts have the top bit of 32 set; passed on through a signed 32-bit type, they would
    // reach the host as negative numbers.
    engine->reportNodes(0x80000000u);
    engine->reportNodes(0xFFFFFFFFu);
    EXPECT_EQ(received.nodes, (std::vector<int64_t>{2147483648LL, 4294967295LL}));
    engine->reportDepth(int16_t(7), int16_t(-2));
    EXPECT_EQ(received.depths, (std::vector<std::pair<int, int>>{{7, -2}}));
    engine->reportCurrentMove(move("b7", Rook | BlackBit, "b8", FlagPromotion), 3, 20);
    EXPECT_EQ(received.currentMoves, std::vector<std::string>{"b7b8R 3/20"});
}

// Passes by getting to the end: the refused position and move, the clearing, the new time control
// and each report all have text or numbers for a host that is not there.
TEST(EngineWithoutHost, NoCallbacksNoLogNoCrash) {
    initGlobalTables();
    CEngine engine;
    EXPECT_EQ(engine.initialise(-5, nullptr, nullptr, 0, 0, 1), 944);
    EXPECT_FALSE(engine.log().isOpen());
    engine.setPosition("garbage");
    engine.enterGameMove("zz");
    engine.clearHashtable();
    engine.setTime(40, 10);
    const Move line[] = {NoMove};
    engine.newPV(line, 0, 0);
    engine.reportNodes(1);
    engine.reportDepth(1, 1);
    engine.reportCurrentMove(NoMove, 1, 1);
}

} // namespace
} // namespace vardle
