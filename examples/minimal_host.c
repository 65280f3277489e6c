/* minimal_host: the smallest complete host of the Vardle engine library.
 *
 * Build it against an installed Vardle (make install PREFIX=...) with pkg-config:
 *     cc minimal_host.c $(pkg-config --cflags --libs vardle) -o minimal_host
 * and search a position to a fixed depth:
 *     ./minimal_host [DEPTH [FEN]]
 * It prints every principal variation as the engine reports it and, last, the move the engine
 * chose: the first move of the last full principal variation.
 *
 * A host that plays games sets a time control (VardleSetTime, VardleSetBlitz, VardleSetUsed)
 * in place of VardleSetDepth, enters the game's moves with VardleEnterMove, and may call
 * VardleStopAnalyse from another thread to end a search early. */
#include <vardle.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char bestMove[8] = "(none)";

/* The engine calls these on the thread that called VardleAnalyse. The texts it passes are
 * valid only during the call. */
static void VARDLE_CALL onReserved(void) {}

static void VARDLE_CALL onNodes(int64_t nodes) {
    (void)nodes;
}

static void VARDLE_CALL onDepth(int depth, int selectiveDepth) {
    (void)depth;
    (void)selectiveDepth;
}

static void VARDLE_CALL onCurrentMove(const char* move, int number, int count) {
    (void)move;
    (void)number;
    (void)count;
}

/* "e2e4 e7e5 g1f3 " is a full line; "e2e4!" and "e2e4?" say that a root move failed high or
 * low and are followed by a full line once its search is done. */
static void VARDLE_CALL onPV(const char* pv, int score) {
    size_t firstMove = strcspn(pv, " !?");
    if (pv[firstMove] != ' ' || firstMove >= sizeof bestMove) return;
    memcpy(bestMove, pv, firstMove);
    bestMove[firstMove] = '\0';
    printf("score %d pv %s\n", score, pv);
}

static void VARDLE_CALL onMessage(const char* message) {
    printf("message %s\n", message);
}

/* No endgame tablebases here: the engine is told so through VardleInit and never asks. */
static int VARDLE_CALL onTablebaseProbe(const int* pieceCounts, const int* whiteSquares,
                                        const int* blackSquares, int sideToMove, int epSquare,
                                        int* result) {
    (void)pieceCounts;
    (void)whiteSquares;
    (void)blackSquares;
    (void)sideToMove;
    (void)epSquare;
    (void)result;
    return 0;
}

int main(int argc, char** argv) {
    const int depth = argc > 1 ? atoi(argv[1]) : 8;
    const HostCallbacks callbacks = {onReserved, onNodes,   onDepth,         onCurrentMove,
                                     onPV,       onMessage, onTablebaseProbe};

    /* 16 MB of hash tables, no tablebases, no log file, one thread. */
    VardleInit(16 * 1024, &callbacks, "", 0, 0, 1);
    if (argc > 2)
        VardleSetPosition(argv[2]);
    else
        VardleSetStartPosition();
    VardleSetDepth(depth);
    VardleAnalyse(0, 1);
    VardleQuit();

    printf("bestmove %s\n", bestMove);
    return 0;
}
