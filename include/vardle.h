/* Vardle: the C interface of the chess engine library.
 *
 * A host loads the library, calls VardleInit once with its hash budget and a table of seven
 * callbacks, sets a position and a time control before every search, and calls VardleQuit at
 * the end. Everything the engine finds reaches the host through the callbacks, on the thread
 * that made the call in progress. Strings passed to callbacks live in engine buffers that are
 * valid only during the call. */
#ifndef VARDLE_H
#define VARDLE_H

#include <stdint.h>

#if defined(_WIN32)
#define VARDLE_CALL __cdecl
#if defined(VARDLE_BUILDING_LIBRARY)
#define VARDLE_API __declspec(dllexport)
#else
#define VARDLE_API __declspec(dllimport)
#endif
#else
#define VARDLE_CALL
#define VARDLE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Slot 0: stored, never called. */
typedef void(VARDLE_CALL* VardleReservedFn)(void);
/* Slot 1: the node counter of the search. */
typedef void(VARDLE_CALL* VardleNodesFn)(int64_t nodes);
/* Slot 2: iteration number and deepest ply reached. */
typedef void(VARDLE_CALL* VardleDepthFn)(int depth, int selectiveDepth);
/* Slot 3: the root move now searched ("e2e4", "e7e8Q"), its place (from 1) and the count. */
typedef void(VARDLE_CALL* VardleCurrentMoveFn)(const char* move, int number, int count);
/* Slot 4: a principal variation ("e2e4 e7e5 " for a full line, "e2e4!" for a fail high,
 * "e2e4?" for a fail low) and its score in hundredths of a pawn. */
typedef void(VARDLE_CALL* VardlePVFn)(const char* pv, int score);
/* Slot 5: one line of text, without a newline. */
typedef void(VARDLE_CALL* VardleMessageFn)(const char* message);
/* Slot 6: an endgame tablebase lookup. pieceCounts: 10 counts (white pawns, knights, bishops,
 * rooks, queens, then black); whiteSquares and blackSquares: 24 entries, [0] the king, the
 * pieces of type t (1 pawn .. 5 queen) from [4t]. Squares are rank * 8 + file. Returns nonzero
 * when found, then *result is n (side to move mates in n), -n (is mated in n) or 0 (draw). */
typedef int(VARDLE_CALL* VardleTablebaseProbeFn)(const int* pieceCounts, const int* whiteSquares,
                                                 const int* blackSquares, int sideToMove,
                                                 int epSquare, int* result);

typedef struct HostCallbacks {
    VardleReservedFn onReserved;
    VardleNodesFn onNodes;
    VardleDepthFn onDepth;
    VardleCurrentMoveFn onCurrentMove;
    VardlePVFn onPV;
    VardleMessageFn onMessage;
    VardleTablebaseProbeFn onTablebaseProbe;
} HostCallbacks;

/* Builds the engine; returns the kilobytes of hash tables allocated. logDir is a prefix for the
 * log file name (end it with a path separator, or pass "" for the current directory). */
VARDLE_API int VARDLE_CALL VardleInit(int hashKB, const HostCallbacks* callbacks,
                                      const char* logDir, int maxTablebasePieces, int logEnable,
                                      int threads);
VARDLE_API void VARDLE_CALL VardleQuit(void);

VARDLE_API void VARDLE_CALL VardleSetPosition(const char* fen);
VARDLE_API void VARDLE_CALL VardleSetStartPosition(void);
/* Coordinate text: "e2e4", "e7e8q", "e1g1" for castling, "null" for a null move. */
VARDLE_API void VARDLE_CALL VardleEnterMove(const char* move);

VARDLE_API void VARDLE_CALL VardleSetTime(int moves, int seconds);
VARDLE_API void VARDLE_CALL VardleSetInfinite(void);
VARDLE_API void VARDLE_CALL VardleSetDepth(int depth);
VARDLE_API void VARDLE_CALL VardleSetBlitz(int seconds, int secondsPerMove);
VARDLE_API void VARDLE_CALL VardleSetUsed(int moves, int seconds);

VARDLE_API void VARDLE_CALL VardleAnalyse(int ponder, int lines);
/* The two calls that may arrive while VardleAnalyse runs. */
VARDLE_API void VARDLE_CALL VardleStopAnalyse(void);
VARDLE_API void VARDLE_CALL VardlePonderingOff(void);

VARDLE_API void VARDLE_CALL VardleNextBest(void);
VARDLE_API void VARDLE_CALL VardleClearHashtable(void);

VARDLE_API const char* VARDLE_CALL VardleGetVersion(void);
VARDLE_API const char* VARDLE_CALL VardleGetAuthor(void);
VARDLE_API void VARDLE_CALL VardleSetParam(const char* name, const char* value);
/* Option lines; the list ends with an empty string. */
VARDLE_API const char* const* VARDLE_CALL VardleGetParamList(void);

#ifdef __cplusplus
}
#endif

#endif
