// vardle eval [--fen FEN]: the static evaluation of a position, term by term.
#include "commands.h"

#include "board/global_tables.h"
#include "board/vboard.h"
#include "eval/evaluator.h"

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
    std::fprintf(stderr, "vardle eval: %s\nusage: vardle eval [--fen FEN]\n", message);
    return 2;
}

// The half-move clock, the fifth field of the FEN; 0 when the FEN stops before it, -1 when it
// is there but no count.
long halfMoveClock(const char* fen) {
    std::istringstream in(fen);
    std::string field;
    for (int i = 0; i < 5; ++i)
        if (!(in >> field)) return 0;
    if (field.empty() || field.size() > 5) return -1;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    long n = std::strtol(field.c_str(), nullptr, 10);
    return n <= 65535 ? n : -1;
}

void line(const char* term, int score) {
    std::printf("  %-22s %6d\n", term, score);
}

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
    long clock = halfMoveClock(fen);
    if (clock < 0) return bad("the half-move clock of the FEN is not a count");

    initGlobalTables();
    auto board = std::make_unique<CVBoard>();
    if (!board->loadFEN(fen)) {
        freeGlobalTables();
        return bad("the FEN does not give a playable position");
    }
    board->pState->fiftyMoves = uint16_t(clock);

    auto evaluator = std::make_unique<CEvaluator>(board.get());
    evaluator->resizeTables(1024, 256);
    int16_t score = 0;
    if (board->side == White)
        evaluator->evaluate(-32000, 31999, &score);
    else
        evaluator->evaluate(-31999, 32000, &score);

    const CEvaluator& e = *evaluator;
    const EvalBreakdown& b = e.breakdown;
    std::printf("Position: %s\n", fen);
    std::printf("Phase %d, material indexes %d (white) %d (black), endgame type %d%s%s\n",
                e.mat.phase, e.mat.whiteMaterialIndex, e.mat.blackMaterialIndex,
                int(e.mat.endgameType), (e.mat.flags & FewPieces) ? ", few pieces" : "",
                (e.mat.flags & DrawByMaterial) ? ", drawn material" : "");
    std::printf("Scores in hundredths of a pawn, white's point of view:\n");
    if (b.bEarlyDraw) {
        line("Material", b.material);
        std::printf("  Draw: %s\n", drawReason(e, *board));
    } else {
        const bool pawnEnding = isPawnEnding(e.mat.endgameType);
        line("Material", b.material);
        line("Pawn structure", b.pawnStructure);
        line(e.mat.phase >= 6 ? "King placement (mid)" : "King placement (end)", b.kingPawn);
        if (pawnEnding) {
            line("Pawn ending", b.pawnEnding);
            line("Weak pawns", b.weakPawns);
        } else {
            line("Passed pawns", b.passedPawns);
            line("Weak pawns", b.weakPawns);
            line("Knights", b.knights);
            line("Bishops", b.bishops);
            line("Rooks", b.rooks);
            line("Queens", b.queens);
            line(e.mat.phase >= 4 ? "King safety (x2)" : "King freedom", b.kingSafety);
            line("Development", b.development);
            line("Centre control", b.centreControl);
            line("Rook lines", b.rookLines);
            std::printf("  King-file pressure     white %u, black %u\n", e.nKingAttackWhite,
                        e.nKingAttackBlack);
        }
        line("Sum", b.sum);
        if (e.whiteCannotWin) std::printf("  White cannot win\n");
        if (e.blackCannotWin) std::printf("  Black cannot win\n");
        if (e.bOppositeBishops) std::printf("  Opposite-coloured bishops\n");
        line("After endgame scaling", b.unscaled);
    }
    if (board->pState->fiftyMoves > 80)
        std::printf("  Fifty-move counter %d scales the score\n", board->pState->fiftyMoves);
    std::printf("Final evaluation: %d\n", score);

    evaluator.reset();
    board.reset();
    freeGlobalTables();
    return 0;
}
