// CVBoard: the position the search works on, with everything the generator, the exchange
// evaluator and the evaluation read without recomputing, kept per ply in two stacks.
//
// One class, implemented across two folders, one group of methods per file:
//   src/board/vboard.cpp        construction, loadFEN, loadPosition, resetForRoot, clearCaches,
//                               the piece lists, keys, pawn summary and its cache
//   src/board/make_move.cpp     makeMove, unmakeMove (null moves too), toggleAttacks and the
//                               list surgery they need
//   src/board/queries.cpp       attack, pin and check queries: isPinned, givesDirectCheck,
//                               isMoveLegal, pieceHasMove, isStalemate, hasLowMobility, ...
//   src/movegen/generator.cpp   prepareMoves, getNextMove, nextMove, isLegal
//   src/movegen/evasions.cpp    the replies to check, which prepareMoves generates in check
//   src/movegen/exchange.cpp    exchangeValue, squareExchangeValue
//   src/movegen/mate_finder.cpp mateInOne and its check candidates (popCandidate)
// board/consistency.h recomputes every incremental structure from the squares, for tests and
// the checked build.
#pragma once

#include "board/global_tables.h"
#include "board/types.h"
#include "board/zeroed_array.h"

#include <cstdint>
#include <memory>

namespace vardle {

// Records per stack: the loaded position and up to 60 moves on top of it.
constexpr int MaxPlyRecords = 61;
// Legal positions have up to 218 moves; every per-ply list is bounded by this.
constexpr int MaxMoves = 256;
constexpr int MaxCandidates = 12;
// The index map's value for an empty square (a space character).
constexpr uint8_t NoRecord = 32;
constexpr int HistorySize = 16384;

struct PieceRecord {
    PieceCode piece = Empty;
    Square square = 0x78;
    PieceRecord* prev = nullptr;
    PieceRecord* next = nullptr;
};

// The pawn structure of a position. Squares are 0x88 squares; front and rear hold the fixed
// markers 7 (white) and 0 (black) on files without a pawn of that colour.
struct PawnSummary {
    Bitboard pawns[2];
    Square front[2][8]; // most advanced pawn per file
    Square rear[2][8];  // least advanced pawn per file
    uint8_t nPawns[2];
    uint8_t files[2];
    uint8_t clearRearFiles[2];
    uint8_t passedFiles[2];
    uint8_t advancedFiles[2]; // white pawns on rank 7, black pawns on rank 2
};

struct PawnSummaryEntry {
    uint32_t keyLow;
    uint32_t keyHigh;
    PawnSummary summary;
};

// Direct-mapped by the pawn key's high word; a store always overwrites.
class CPawnSummaryCache {
  public:
    explicit CPawnSummaryCache(uint32_t nEntries);
    const PawnSummary* probe(HashKey key) const;
    void prefetch(HashKey key) const { prefetchEntry(&entries[keyHigh(key) & indexMask]); }
    void store(HashKey key, const PawnSummary& summary);
    void clear();

  private:
    ZeroedArray<PawnSummaryEntry> entries;
    uint32_t nEntries;
    uint32_t indexMask;
};

// Copied forward on every move, so unmaking is a pointer step back.
struct BoardState {
    // White table at s, black table at s + 8; bit i set when record i (black: 16 + i) attacks s.
    uint16_t attacks[128];
    HashKey fullKey;
    HashKey pawnKey;
    HashKey pawnKingKey;
    uint32_t materialKey;
    CastleRights castleRights;
    Square epSquare; // 0 when there is none
    uint16_t fiftyMoves;
    int16_t balance;     // white material minus black material
    int16_t material[2]; // sum of PieceValue without the king
    uint8_t nPieces[2];  // king included
};

// The record of ply n belongs to the position after n moves.
struct PlyRecord {
    PawnSummary pawns;
    uint8_t bInCheck;
    Move moveMade;
    uint8_t capturedRecord;
    PieceRecord* savedPrevious; // a promoted piece's place in its list before the move

    // Move generator of this ply.
    uint8_t bCapturesOnly;
    int32_t phase;
    int16_t nextIndex;
    int16_t batchEnd;
    int16_t moveCount;
    int16_t captureCount;
    int16_t picksLeft;
    Move excludedMove;
    Move killer;
    int16_t nEvasions;
    int16_t nGoodEvasions;
    int16_t nNeutralEvasions;
    int16_t nSafeKingSquares;
    Move moves[MaxMoves];
    int16_t scores[MaxMoves];
    uint32_t keys[MaxMoves];

    int16_t nCandidates;
    Move candidates[MaxCandidates];
};

class CVBoard {
  public:
    CVBoard();
    ~CVBoard();
    CVBoard(const CVBoard&) = delete;
    CVBoard& operator=(const CVBoard&) = delete;

    // Loading: only when every move made has been unmade.
    // Both refuse a position the board cannot represent (see position_rules.h) and then leave
    // the board as it was.
    bool loadFEN(const char* text);
    bool loadPosition(const uint8_t* hostSquares, Colour sideToMove, CastleRights castleRights,
                      Square epSquare);
    void resetForRoot();
    void clearCaches();
    // Recomputes the pawn structure from the piece lists.
    void computePawnSummary(PawnSummary& out) const;

    // Make and unmake.
    void makeMove(Move m);
    void unmakeMove();
    void toggleAttacks(Square s, bool occupancyUnchanged);
    // The key of the position after m, to fetch table entries before the move is made. It
    // leaves out the castling rights m takes away and an en passant square it creates.
    HashKey keyAfter(Move m) const;
    void unlinkPiece(int recordIndex, Colour colour);

    // Attack, pin and check queries.
    uint16_t* attackTable(Colour c) const { return attacks[c]; }
    bool inCheck() const { return pPly->bInCheck != 0; }
    // The side to move can take the enemy king: the position is illegal.
    bool canCaptureKing() const { return attacks[side][kingSquare[opponent]] != 0; }
    bool isPinned(Colour c, Square from, Square kingSq) const;
    bool sliderBehind(Colour c, Square s, int d) const;
    bool givesDirectCheck(Move m) const;
    bool givesDiscoveredCheck(Move m) const;
    bool isMoveLegal(Move m) const;
    bool pieceHasMove(const PieceRecord* record) const;
    bool isStalemate() const;
    bool hasLowMobility(Colour c) const;

    // Phased move generator.
    void prepareMoves(bool capturesOnly);
    Move getNextMove(int16_t& score);
    Move nextMove();
    bool isLegal(Move m) const;

    // Mate-in-one finder and the check candidates it leaves in the ply record. mateInOne must
    // only be asked when the colour to move is not in check.
    bool mateInOne(Colour c);
    void generatePieceChecks(Square s, bool filter);
    void pushCandidate(Move m);
    bool popCandidate(Move& out);
    void orderCandidates(Square a, Square b);

    // Exchange evaluation and history.
    int16_t exchangeValue(Move m) const;
    int16_t squareExchangeValue(Square s) const;
    void clearHistory();
    uint32_t historyValue(Square to, Colour colour, Square from) const {
        return historyTable[to * 128 + colour * 8 + from];
    }

    // Record helpers.
    int recordIndex(const PieceRecord* r) const { return int(r - records); }
    static uint16_t recordBit(int index) { return RecordBit[index & 15]; }
    const PieceRecord* recordOn(Square s) const { return &records[indexMap[s]]; }
    uint16_t pieces(PieceCode p) const { return pieceMask[p]; }

    // squares[s] for s on the board holds a PieceCode; squares[s + 8] holds the record index
    // of that piece (0..15 white, 16..31 black, NoRecord when empty).
    uint8_t squares[128];
    uint8_t* board;    // the squares
    uint8_t* indexMap; // the squares + 8
    Colour side;
    Colour opponent;
    int16_t ply;
    BoardState* pFirstState;
    BoardState* pState;
    CPawnSummaryCache* pPawnCache;
    PlyRecord* pFirstPly;
    PlyRecord* pPly;
    uint16_t* attacks[2]; // attack table of each colour in the current state
    PieceRecord records[32];
    PieceRecord* listHead[2];
    PieceRecord* kingRecord[2];
    Square kingSquare[2];
    uint16_t pieceMask[14];
    uint32_t* historyTable;
    uint32_t nNodes;
    uint8_t bCheckFilter;
    // The mating move mateInOne found last (NoMove when the enemy king could already be taken);
    // read by diagnostics only.
    Move mateMove = NoMove;

  private:
    void buildPieceLists();
    void initDerivedState();
    void computeKeys();
    void pointAttackTables() {
        attacks[White] = pState->attacks;
        attacks[Black] = pState->attacks + 8;
    }
    void sortRecords(int first, int count);
    void insertBefore(PieceRecord* r, PieceRecord* before, Colour colour);
    void insertAfter(PieceRecord* r, PieceRecord* after, Colour colour);
    void relinkPiece(PieceRecord* r, Colour colour);
    void removeCapturedPiece(Square s, Colour victim, bool rayChange);
    void makePromotion(Move m);
    void makeEnPassant(Move m);
    void makeCastling(Move m);
    void movePieceOnBoard(Square from, Square to);
    template <Colour Us> void generateCaptures();
    template <Colour Us> void generateQuiets();
    template <Colour Us> void generateEvasions();
    template <Colour Us> void appendEnPassant();
    template <Colour Us> void appendPromotions(Square from, Square to, uint8_t flags);
    template <Colour Us> int16_t kingStepSafety(Square t) const;
    void orderCaptures();
    void appendScored(Move m);
    void appendQuiet(Move m);

    std::unique_ptr<BoardState[]> stateStack;
    std::unique_ptr<PlyRecord[]> plyStack;
    std::unique_ptr<CPawnSummaryCache> pawnCache;
    std::unique_ptr<uint32_t[]> history;
};

// Calls visit with the square of each piece of code p, in record order.
template <typename Visit> void forEachPiece(const CVBoard& board, PieceCode p, Visit visit) {
    const PieceRecord* records = board.records + colourOf(p) * 16;
    for (uint16_t mask = board.pieces(p); mask; mask &= uint16_t(mask - 1))
        visit(records[lowestBit(mask)].square);
}

} // namespace vardle
