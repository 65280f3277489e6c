/* Vardle: the C interface of the chess engine library.
 *
 * This header is the contract between the library and a host program: what each export does
 * and what each callback receives, in the terms a host may rely on.
 *
 * A host loads the library, calls VardleInit once with its hash budget and a table of seven
 * callbacks, sets a position (VardleSetPosition or VardleSetStartPosition, then the game's moves
 * with VardleEnterMove) and a time control before every search, calls VardleAnalyse, and calls
 * VardleQuit at the end. No export returns a status and none validates its input: the host
 * checks FEN and move texts and keeps the calling order. A broken order (an export before
 * VardleInit or after VardleQuit, VardleInit twice) does not crash the library, but what it does
 * is not part of the contract.
 *
 * Threads: the library creates no thread and takes no lock. VardleAnalyse searches on the
 * thread that calls it and calls the callbacks on that thread. While it runs, only
 * VardleStopAnalyse and VardlePonderingOff may be called (from another thread or from inside a
 * callback); every other export waits until VardleAnalyse has returned.
 *
 * Strings passed to callbacks live in engine buffers that are valid only during the call; the
 * host copies what it wants to keep. Times are whole seconds. */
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

/* A search completes at most this many iterations, whatever VardleSetDepth asks for. */
#define VARDLE_MAX_ITERATIONS 60

/* Mate scores. The search scores a position in which the side to move mates in p plies
 * VARDLE_MATE_SCORE - p (and one in which it is mated in p plies p - VARDLE_MATE_SCORE). Before a
 * score reaches onPV, a score of VARDLE_MATE_DISPLAY_FROM or more is lowered by
 * VARDLE_MATE_DISPLAY_SHIFT and one of -VARDLE_MATE_DISPLAY_FROM or less raised by it, so a
 * host sees a mate in p plies as 30000 - p: every displayed score whose magnitude is at least
 * VARDLE_MATE_DISPLAY_FROM - VARDLE_MATE_DISPLAY_SHIFT is a mate score. */
#define VARDLE_MATE_SCORE 32000
#define VARDLE_MATE_DISPLAY_FROM 30000
#define VARDLE_MATE_DISPLAY_SHIFT 2000

#ifdef __cplusplus
extern "C" {
#endif

/* Slot 0: stored, never called; it may hold anything. */
typedef void(VARDLE_CALL* VardleReservedFn)(void);
/* Slot 1: the search's node counter. Called at the root only: after each onCurrentMove, and
 * when a root move's result is in, before the onPV that may follow; once more when the search
 * ends. The counter is 32 bits wide and arrives zero-extended. */
typedef void(VARDLE_CALL* VardleNodesFn)(int64_t nodes);
/* Slot 2: the iteration number and the deepest ply reached so far in this search. Called at the
 * start of every root pass and whenever the search goes deeper than before; (1, 1) when the
 * position has a single legal move. */
typedef void(VARDLE_CALL* VardleDepthFn)(int depth, int selectiveDepth);
/* Slot 3: the root move now searched in coordinate text ("e2e4", "e7e8Q": promotion letters are
 * upper case for both colours), its place in the root list (from 1) and the number of root
 * moves. */
typedef void(VARDLE_CALL* VardleCurrentMoveFn)(const char* move, int number, int count);
/* Slot 4: a principal variation and its score in hundredths of a pawn from the side to move's
 * point of view (mate scores shifted as described above). A full line is its moves each
 * followed by a space ("e2e4 e7e5 g1f3 "); a root move that failed high comes alone with "!"
 * ("e2e4!"), one that failed low with "?", and a full line follows once its search is done.
 * A full line that ends before the iteration's depth (where a stored result ended a node) is
 * continued with the search hash's moves, while they are legal and no position repeats; the
 * search itself is not changed by this.
 * The engine's choice is the first move of the last full line: VardleAnalyse returns no move. */
typedef void(VARDLE_CALL* VardlePVFn)(const char* pv, int score);
/* Slot 5: one line of text, without a newline: "Hashtables cleared", the new game and new time
 * control notices of VardleSetTime, and the time limits the engine computes for a search. */
typedef void(VARDLE_CALL* VardleMessageFn)(const char* message);
/* Slot 6: an endgame tablebase lookup, asked only for positions of at most maxTablebasePieces
 * men (kings included, see VardleInit). pieceCounts: 10 counts (white pawns, knights, bishops,
 * rooks, queens, then the same for black); whiteSquares and blackSquares: 24 entries, [0] the
 * king, the pieces of type t (1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen) from [4t] on; entries
 * 1 to 3 and those beyond a type's count carry no meaning. Squares are rank * 8 + file
 * (a1 = 0, h8 = 63); epSquare is the en-passant square or 0. Return nonzero when the position is
 * found, and then set *result to n (the side to move mates in n), -n (it is mated in n) or 0 (a
 * draw); return 0 when it is not, and *result is ignored. */
typedef int(VARDLE_CALL* VardleTablebaseProbeFn)(const int* pieceCounts, const int* whiteSquares,
                                                 const int* blackSquares, int sideToMove,
                                                 int epSquare, int* result);

/* The engine copies the table in VardleInit and calls the pointers without testing them:
 * slots 1 to 5 must hold functions, and slot 6 too unless maxTablebasePieces is below 2. */
typedef struct HostCallbacks {
    VardleReservedFn onReserved;
    VardleNodesFn onNodes;
    VardleDepthFn onDepth;
    VardleCurrentMoveFn onCurrentMove;
    VardlePVFn onPV;
    VardleMessageFn onMessage;
    VardleTablebaseProbeFn onTablebaseProbe;
} HostCallbacks;

/* Builds the engine at the start position with infinite analysis as its time control, and
 * returns the kilobytes of hash tables it set up. hashKB is the budget for all tables (below
 * one megabyte counts as one; a budget beyond half the machine's memory is held to that half);
 * the memory is made real as the search uses it, so the call returns at once. logDir is a plain
 * prefix of the log file name "vardle.NNN" (end it with a path separator, or pass "" for the
 * current directory); the log is written only when logEnable is nonzero, and a log that cannot
 * be created leaves logging off without a word. maxTablebasePieces is the largest number of men
 * the host's tablebases cover (0 for none). threads is only written to the log: the engine
 * searches on one thread, the caller's. */
VARDLE_API int VARDLE_CALL VardleInit(int hashKB, const HostCallbacks* callbacks,
                                      const char* logDir, int maxTablebasePieces, int logEnable,
                                      int threads);
/* Frees everything VardleInit built, the log file included. VardleInit may follow for a new
 * engine. */
VARDLE_API void VARDLE_CALL VardleQuit(void);

/* Sets the position from a FEN text. The halfmove clock of the FEN is not used: the count of
 * reversible moves starts again from the moves entered after this call. */
VARDLE_API void VARDLE_CALL VardleSetPosition(const char* fen);
VARDLE_API void VARDLE_CALL VardleSetStartPosition(void);
/* Plays a move on the engine's board. Coordinate text: "e2e4", "e7e8q" (the promotion letter in
 * either case), "e1g1" for castling, "null" for a null move. The engine does not check that the
 * move is legal; the repetitions and the fifty-move rule the search sees come from these
 * moves. */
VARDLE_API void VARDLE_CALL VardleEnterMove(const char* move);

/* The time control of the next search; each replaces the one before. These calls only record
 * numbers: VardleAnalyse turns them into deadlines. */
/* moves to play in seconds until the next time control (0: all the remaining moves). A moves
 * count more than two above the last one given starts a new time control; when the used moves
 * (VardleSetUsed) do not follow on from the previous control it is a new game as well, and the
 * hash tables are cleared. */
VARDLE_API void VARDLE_CALL VardleSetTime(int moves, int seconds);
/* No time limit: the search runs until VardleStopAnalyse (or a proven mate, or
 * VARDLE_MAX_ITERATIONS iterations). The only mode in which VardleAnalyse's lines counts. */
VARDLE_API void VARDLE_CALL VardleSetInfinite(void);
/* At most depth iterations (never more than VARDLE_MAX_ITERATIONS), without a time limit. */
VARDLE_API void VARDLE_CALL VardleSetDepth(int depth);
/* seconds for the rest of the game, secondsPerMove added after each move. */
VARDLE_API void VARDLE_CALL VardleSetBlitz(int seconds, int secondsPerMove);
/* The moves the engine has played and the seconds it has used in this game so far; call it
 * before VardleSetTime, whose new-game test reads it. */
VARDLE_API void VARDLE_CALL VardleSetUsed(int moves, int seconds);

/* Searches the position set last and returns when the search ends: at the deadlines of the
 * time control, at the iteration limit, at a proven mate within the searched depth, or at a
 * VardleStopAnalyse. All results arrive through the callbacks during the call. ponder nonzero
 * searches on the opponent's time: no deadline stops it until VardlePonderingOff. lines is the
 * number of best lines each iteration reports (MultiPV); it counts only in infinite analysis
 * (VardleSetInfinite), every other search reports one line. */
VARDLE_API void VARDLE_CALL VardleAnalyse(int ponder, int lines);
/* Ends the running search as soon as the search sees the request; call it from another thread
 * or from a callback while VardleAnalyse runs. Between searches it has no lasting effect: every
 * VardleAnalyse starts with the request cleared. */
VARDLE_API void VARDLE_CALL VardleStopAnalyse(void);
/* The ponder move was played: the search becomes a normal one on the clock and stops at once
 * if it would have stopped already. */
VARDLE_API void VARDLE_CALL VardlePonderingOff(void);

/* Does nothing; exported for hosts that call it. */
VARDLE_API void VARDLE_CALL VardleNextBest(void);
/* Empties the search hash, the evaluation caches, killers and history, and forgets the time
 * controls seen so far (the next VardleSetTime with more than two moves starts a new one);
 * reports "Hashtables cleared" through onMessage. Call it at a new game. */
VARDLE_API void VARDLE_CALL VardleClearHashtable(void);

/* "Quellbar 1.0": the engine's own name and version, fixed, not the project's release
 * version. The text lives in the library. */
VARDLE_API const char* VARDLE_CALL VardleGetVersion(void);
/* "Orlan Tessick + Ruwen Plaat". */
VARDLE_API const char* VARDLE_CALL VardleGetAuthor(void);
/* Writes the name and value to the log and changes nothing else: no option, "King Safety"
 * included, acts on the search. */
VARDLE_API void VARDLE_CALL VardleSetParam(const char* name, const char* value);
/* Option lines in UCI form, ended by an empty string (not by a null pointer). There is one:
 * "option name King Safety type spin min 50 max 150 default 100", advertised but without
 * effect (see VardleSetParam). */
VARDLE_API const char* const* VARDLE_CALL VardleGetParamList(void);

#ifdef __cplusplus
}
#endif

#endif
