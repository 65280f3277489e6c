// vardle eval [--fen FEN]: the static evaluation of a position, term by term.
#include "commands.h"

#include "board/global_tables.h"
#include "board/text.h"
#include "board/vboard.h"
#include "eval/evaluator.h"
#include "eval/kpk.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

using namespace vardle;

namespace {

constexpr const char* StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

int bad(const char* message) {
    return badArguments("eval", "usage: vardle eval [--fen FEN]", message);
}

// The half-move clock, the fifth field of the FEN; 0 when the FEN stops before it, -1 when it
// is there but no count.
long halfMoveClock(const char* fen) {
    std::istringstream in(fen);
    std::string field;
    // Stops at the first field that is missing, so a FEN of only the four position fields gives 0.
    for (int i = 0; i < 5; ++i)
        if (!(in >> field)) return 0;
    // At most five digits keeps strtol well within a long; the cap below then keeps the value
    // within the 16 bits of fiftyMoves. "12" gives 12, "70000" and "-3" give -1.
    if (field.empty() || field.size() > 5) return -1;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    long n = std::strtol(field.c_str(), nullptr, 10);
    return n <= 65535 ? n : -1;
}

void line(const char* term, int score, const std::string& detail = "") {
    if (detail.empty())
        std::printf("  %-22s %6d\n", term, score);
    else
        std::printf("  %-22s %6d   %s\n", term, score, detail.c_str());
}

// White's part, then black's.
std::string pair(const char* what, const std::string& white, const std::string& black) {
    return std::string(what) + " " + white + " / " + black;
}
std::string pair(const char* what, int white, int black) {
    return pair(what, std::to_string(white), std::to_string(black));
}

// Called for early draws only. The order matters: material is tested first, stalemate is asked
// only with the few-pieces flag set, and the last text covers what remains.
const char* drawReason(const CEvaluator& e, const CVBoard& board) {
    if (e.mat.flags & DrawByMaterial) return "drawn material";
    if ((e.mat.flags & FewPieces) && board.isStalemate()) return "stalemate";
    return "drawn special ending";
}

} // namespace

int evalCommand(int argc, char** argv) {
    const char* fen = StartPosition;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fen") == 0 && i + 1 < argc)
            fen = argv[++i];
        else
            return bad("unknown or incomplete option");
    }
    // Checked before anything is allocated, so this exit needs no clean-up.
    long clock = halfMoveClock(fen);
    if (clock < 0) return bad("the half-move clock of the FEN is not a count");

    // Both tables are built before the board and the evaluator exist; each exit from here on frees
    // the global ones.
    initGlobalTables();
    buildKpkTable();
    auto board = std::make_unique<CVBoard>();
    if (!board->loadFEN(fen)) {
        freeGlobalTables();
        return bad("the FEN does not give a playable position");
    }
    // Written after loadFEN, with the clock read here from the FEN text. The cast loses nothing,
    // as halfMoveClock returns at most 65535.
    board->pState->fiftyMoves = uint16_t(clock);

    auto evaluator = std::make_unique<CEvaluator>(board.get());
    evaluator->resizeTables(1024, 256);
    int16_t score = 0;
    // The two windows mirror each other: negating and swapping the bounds of (-32000, 31999) gives
    // (-31999, 32000).
    if (board->side == White)
        evaluator->evaluate(-32000, 31999, &score);
    else
        evaluator->evaluate(-31999, 32000, &score);

    // evaluate() has to run before this point: the breakdown, material and pawn records printed
    // below are read from the evaluator, not returned.
    const CEvaluator& e = *evaluator;
    const EvalBreakdown& b = e.breakdown;
    std::printf("Position: %s\n", fen);
    std::printf("Phase %d, material indexes %d (white) %d (black), endgame type %d%s%s\n",
                e.mat.phase, e.mat.whiteMaterialIndex, e.mat.blackMaterialIndex,
                int(e.mat.endgameType), (e.mat.flags & FewPieces) ? ", few pieces" : "",
                (e.mat.flags & DrawByMaterial) ? ", drawn material" : "");
    std::printf("Scores in hundredths of a pawn, white's point of view; \"x / y\" gives white's "
                "part, then black's:\n");
    // An early draw shows material and the reason alone; the pawn and king records are not read on
    // this path.
    if (b.bEarlyDraw) {
        line("Material", b.material);
        std::printf("  Draw: %s\n", drawReason(e, *board));
    } else {
        const bool pawnEnding = isPawnEnding(e.mat.endgameType);
        const PawnRecord& pawns = e.pawns;
        const KingPawnRecord& kingPawn = e.kingPawn;
        line("Material", b.material);
        line("Pawn structure", b.pawnStructure,
             pair("passed", squareSetText(pawns.passedWhite), squareSetText(pawns.passedBlack)) +
                 ", " +
                 pair("weak", squareSetText(pawns.weakWhite), squareSetText(pawns.weakBlack)));
        // The label turns at phase 6 and the king safety label further down at phase 4, so phase 5
        // prints "King placement (end)" with "King safety (x2)". Both partial scores are shown
        // either way.
        line(e.mat.phase >= 6 ? "King placement (mid)" : "King placement (end)", b.kingPawn,
             "middlegame " + std::to_string(kingPawn.scoreMiddlegame) + ", endgame " +
                 std::to_string(kingPawn.scoreEndgame) + ", " +
                 pair("shelter", kingPawn.shelterWhite, kingPawn.shelterBlack));
        if (pawnEnding) {
            // DrawnPawnEnding is a marker compared for equality, so no number is printed for it,
            // and the weak pawn line is dropped too.
            if (kingPawn.pawnEndingScore == DrawnPawnEnding) {
                std::printf("  Pawn ending: drawn, the defending king holds the rook pawn\n");
            } else {
                line("Pawn ending", b.pawnEnding,
                     pair("passed pawns by king distance", kingPawn.passedBaseWhite,
                          kingPawn.passedBaseBlack));
                line("Weak pawns", b.weakPawns);
            }
        } else {
            line("Passed pawns", b.passedPawns,
                 pair("by king distance", kingPawn.passedBaseWhite, kingPawn.passedBaseBlack));
            line("Weak pawns", b.weakPawns);
            line("Knights", b.knights);
            line("Bishops", b.bishops);
            line("Rooks", b.rooks);
            line("Queens", b.queens);
            // The rooks and queens press on the enemy king's files; king safety reads it.
            line(e.mat.phase >= 4 ? "King safety (x2)" : "King freedom", b.kingSafety,
                 "rook and queen pressure " + std::to_string(e.nKingAttackWhite) + " / " +
                     std::to_string(e.nKingAttackBlack));
            line("Development", b.development);
            line("Centre control", b.centreControl);
            line("Rook lines", b.rookLines);
        }
        line("Sum", b.sum);
        if (e.whiteCannotWin) std::printf("  White cannot win\n");
        if (e.blackCannotWin) std::printf("  Black cannot win\n");
        // The floor is printed once even when neither side can win.
        if (e.whiteCannotWin || e.blackCannotWin) line("Draw floor", e.drawFloor);
        if (e.bOppositeBishops) std::printf("  Opposite-coloured bishops\n");
        line("After endgame scaling", b.unscaled);
    }
    // Outside the branch above, so it also appears for an early draw; a counter of exactly 80
    // prints nothing.
    if (board->pState->fiftyMoves > 80)
        std::printf("  Fifty-move counter %d scales the score\n", board->pState->fiftyMoves);
    std::printf("Final evaluation: %d\n", score);

    // The evaluator was built on the board's pointer, so it goes first; the global tables go last,
    // once both objects are gone.
    evaluator.reset();
    board.reset();
    freeGlobalTables();
    return 0;
}
