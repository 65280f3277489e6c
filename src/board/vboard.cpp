/*
 * Sets up a position from FEN text or a square array and derives from it all that the search later
 * updates move by move. Both loaders fill the squares, side, rights and en passant square, then
 * call buildPieceLists, initDerivedState and resetForRoot. That order matters: attacks, material
 * and pawn summary walk the piece lists, and the check flag reads the attacks. The constructor
 * allocates the stacks and tables, points the current state and ply at their first records, and
 * loads the start position.
 */
#include "board/vboard.h"

#include "board/keys.h"
#include "board/position_rules.h"
#include "board/text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vardle {

namespace {

constexpr const char* StartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Must be a power of two, because the cache uses count - 1 as its index mask: 8192 gives 0x1FFF.
constexpr uint32_t PawnCacheEntries = 8192;

// Order of equal pieces in a list, per square for white (rows: file pairs, columns: ranks 1..8);
// black reads the same table mirrored top to bottom, so a pawn nearer promotion ranks first.
constexpr uint8_t SquareOrder[4][8] = {
    {0, 1, 3, 4, 5, 6, 7, 7}, // a, h
    {0, 2, 3, 5, 6, 6, 7, 7}, // b, g
    {0, 3, 4, 6, 7, 7, 8, 8}, // c, f
    {0, 4, 5, 7, 7, 8, 9, 9}, // d, e
};

// Files mirror onto four groups and black's ranks are flipped, so a white pawn on e5 and a black
// pawn on e4 both read row 3, column 4 and get 7.
int squareOrder(Colour c, Square s) {
    int file = fileOf(s);
    int group = file < 4 ? file : 7 - file;
    int rank = c == White ? rankOf(s) : 7 - rankOf(s);
    return SquareOrder[group][rank];
}

void initPlyRecord(PlyRecord& record) {
    std::memset(&record, 0, sizeof record);
    // Zero bytes would equal NullMove, a real value starting on a1; BlankMove starts off the
    // board, so isEmpty holds for unused slots.
    record.moveMade = BlankMove;
    record.excludedMove = BlankMove;
    record.killer = BlankMove;
    std::fill(std::begin(record.moves), std::end(record.moves), BlankMove);
    std::fill(std::begin(record.candidates), std::end(record.candidates), BlankMove);
}

} // namespace

CPawnSummaryCache::CPawnSummaryCache(uint32_t count)
    : entries(allocateZeroed<PawnSummaryEntry>(count)), nEntries(count), indexMask(count - 1) {
    if (!entries) throw std::bad_alloc();
}

// The slot comes from the high word alone, so both halves are compared to tell keys sharing a slot
// apart. The returned pointer aims into the cache, and a later store to that slot changes what it
// shows.
const PawnSummary* CPawnSummaryCache::probe(HashKey key) const {
    const PawnSummaryEntry& e = entries[keyHigh(key) & indexMask];
    if (e.keyLow == keyLow(key) && e.keyHigh == keyHigh(key)) return &e.summary;
    return nullptr;
}

void CPawnSummaryCache::store(HashKey key, const PawnSummary& summary) {
    PawnSummaryEntry& e = entries[keyHigh(key) & indexMask];
    e.keyLow = keyLow(key);
    e.keyHigh = keyHigh(key);
    e.summary = summary;
}

void CPawnSummaryCache::clear() {
    zeroEntries(entries, nEntries);
}

CVBoard::CVBoard()
    : stateStack(new BoardState[MaxPlyRecords]), plyStack(new PlyRecord[MaxPlyRecords]),
      pawnCache(new CPawnSummaryCache(PawnCacheEntries)), history(new uint32_t[HistorySize]) {
    std::memset(squares, Empty, sizeof squares);
    board = squares;
    // An on-board square has bit 3 clear, so s + 8 falls in the off-board half of the same row and
    // both maps share one array without overlapping.
    indexMap = squares + 8;
    side = White;
    opponent = Black;
    ply = 0;
    for (PieceRecord& r : records) r = PieceRecord{};
    std::memset(stateStack.get(), 0, sizeof(BoardState) * MaxPlyRecords);
    for (int i = 0; i < MaxPlyRecords; ++i) initPlyRecord(plyStack[i]);
    pFirstState = pState = stateStack.get();
    pFirstPly = pPly = plyStack.get();
    pPawnCache = pawnCache.get();
    // Reads pState, so it has to come after the state pointer is set.
    pointAttackTables();
    historyTable = history.get();
    clearHistory();
    listHead[0] = listHead[1] = nullptr;
    kingRecord[0] = kingRecord[1] = nullptr;
    kingSquare[0] = kingSquare[1] = 0;
    std::memset(pieceMask, 0, sizeof pieceMask);
    nNodes = 0;
    bCheckFilter = 0;
    loadFEN(StartFEN);
}

CVBoard::~CVBoard() = default;

bool CVBoard::loadFEN(const char* text) {
    ParsedFEN parsed;
    // Parsing into a local leaves the board untouched when the text is refused.
    if (!parseFEN(text, parsed)) return false;
    std::memcpy(squares, parsed.squares, sizeof squares);
    side = parsed.side;
    opponent = side ^ 1;
    pState->castleRights = parsed.castleRights;
    pState->epSquare = parsed.epSquare;
    pState->fiftyMoves = 0;
    buildPieceLists();
    initDerivedState();
    resetForRoot();
    return true;
}

bool CVBoard::loadPosition(const uint8_t* hostSquares, Colour sideToMove, CastleRights castleRights,
                           Square epSquare) {
    if (!isRepresentable(hostSquares) || sideToMove > Black) return false;
    // Copies all 128 bytes, so the caller's array must be that long; the index half is rewritten
    // by buildPieceLists.
    std::memcpy(squares, hostSquares, sizeof squares);
    side = sideToMove;
    opponent = side ^ 1;
    // Rights and square are taken as given where they fit the men on the board; anything else
    // would later move a rook that is not there or take a pawn that does not exist.
    pState->castleRights = castleRights & possibleCastleRights(squares);
    // Square 0 is a1, which can never be an en passant target, so it can stand for none.
    pState->epSquare = enPassantPossible(squares, side, epSquare) ? epSquare : 0;
    pState->fiftyMoves = 0;
    buildPieceLists();
    initDerivedState();
    resetForRoot();
    return true;
}

// Gives white records 0 to 15 and black 16 to 31, then sorts, links and indexes them. It needs one
// king and at most 16 men a side: a seventeenth white man would run into black's records.
void CVBoard::buildPieceLists() {
    for (PieceRecord& r : records) r = PieceRecord{};
    int next[2] = {0, 16};
    for (int s = 0; s < 0x78; ++s) {
        if (!onBoard(s) || squares[s] == Empty) continue;
        Colour c = colourOf(squares[s]);
        PieceRecord& r = records[next[c]++];
        r.piece = squares[s];
        r.square = Square(s);
    }
    for (Colour c : {White, Black}) {
        int first = c * 16;
        int count = next[c] - first;
        sortRecords(first, count);
        // Links are set only after sorting, since the sort swaps whole records and would carry the
        // pointers along.
        for (int i = 0; i < count; ++i) {
            records[first + i].prev = i > 0 ? &records[first + i - 1] : nullptr;
            records[first + i].next = i + 1 < count ? &records[first + i + 1] : nullptr;
        }
        listHead[c] = &records[first];
        // The king's 20000 outweighs every other value, so it always sorts last.
        kingRecord[c] = &records[first + count - 1];
        kingSquare[c] = kingRecord[c]->square;
    }
    std::memset(pieceMask, 0, sizeof pieceMask);
    // Record bits repeat for both colours, record 17 sharing bit position 1 with record 1; the
    // black bit in the piece code keeps their masks apart.
    for (int i = 0; i < 32; ++i)
        if (records[i].piece != Empty) pieceMask[records[i].piece] |= recordBit(i);
    for (int s = 0; s < 0x78; ++s)
        if (onBoard(s)) indexMap[s] = NoRecord;
    for (int i = 0; i < 32; ++i)
        if (records[i].piece != Empty) indexMap[records[i].square] = uint8_t(i);
}

// Bubble sort: least valuable first; equal codes by descending square order, so a pawn nearer
// promotion comes first; bishops and knights keep their scan order.
void CVBoard::sortRecords(int first, int count) {
    for (int pass = 0; pass < count; ++pass) {
        for (int i = first; i + 1 < first + count; ++i) {
            PieceRecord& a = records[i];
            PieceRecord& b = records[i + 1];
            // Strict comparisons leave ties in place. White pawns on e2 (4) and e5 (7) swap,
            // putting e5 first. Bishops and knights tie with each other yet are ordered among
            // themselves, which is not the strict weak ordering std::sort requires.
            bool swap = PieceValue[a.piece] > PieceValue[b.piece] ||
                        (a.piece == b.piece && squareOrder(colourOf(a.piece), a.square) <
                                                   squareOrder(colourOf(b.piece), b.square));
            if (swap) std::swap(a, b);
        }
    }
}

void CVBoard::initDerivedState() {
    std::memset(pState->attacks, 0, sizeof pState->attacks);
    for (Colour c : {White, Black}) {
        int count = 0;
        int material = 0;
        for (PieceRecord* r = listHead[c]; r; r = r->next) {
            toggleAttacks(r->square, true);
            ++count;
            material += PieceValue[r->piece];
        }
        pState->nPieces[c] = uint8_t(count);
        // The list includes the king, so its 20000 is taken off: the start position sums to 24401
        // and stores 4401.
        pState->material[c] = int16_t(material - 20000);
    }
    pState->balance = int16_t(pState->material[White] - pState->material[Black]);
    // Keys come before the pawn summary is stored, because the cache files it under pawnKey.
    computeKeys();
    computePawnSummary(pPly->pawns);
    pPawnCache->store(pState->pawnKey, pPly->pawns);
}

void CVBoard::computeKeys() {
    PositionKeys keys = computePositionKeys(squares, side, pState->castleRights, pState->epSquare);
    pState->fullKey = keys.fullKey;
    pState->pawnKey = keys.pawnKey;
    pState->pawnKingKey = keys.pawnKingKey;
    pState->materialKey = keys.materialKey;
}

void CVBoard::computePawnSummary(PawnSummary& out) const {
    std::memset(&out, 0, sizeof out);
    for (Colour c : {White, Black}) {
        int advancedRank = c == White ? 6 : 1;
        // Pawns are the cheapest men and lead each list, so the walk can stop at the first other
        // piece.
        for (const PieceRecord* r = listHead[c]; r && typeOf(r->piece) == Pawn; r = r->next) {
            ++out.nPawns[c];
            out.pawns[c] |= SquareBit[r->square];
            out.files[c] |= uint8_t(1 << fileOf(r->square));
            if (rankOf(r->square) == advancedRank)
                out.advancedFiles[c] |= uint8_t(1 << fileOf(r->square));
        }
    }
    for (int f = 0; f < 8; ++f) {
        // One byte of the set is one file, with bit 0 as rank 1. White pawns on e2 and e4 give
        // 0x0A, so front is 0x43 and rear 0x41.
        uint8_t white = uint8_t(out.pawns[White] >> (8 * f));
        uint8_t black = uint8_t(out.pawns[Black] >> (8 * f));
        out.front[White][f] = white ? Square(f * 16 + highestBit(white)) : 7;
        out.rear[White][f] = white ? Square(f * 16 + lowestBit(white)) : 7;
        out.front[Black][f] = black ? Square(f * 16 + lowestBit(black)) : 0;
        out.rear[Black][f] = black ? Square(f * 16 + highestBit(black)) : 0;
        uint8_t bit = uint8_t(1 << f);
        // Set when no enemy pawn on the file stands behind the rearmost pawn. The emptiness test
        // is needed because the marker 0 for a missing black pawn would fail the comparison.
        if (white && (!black || out.rear[White][f] < out.front[Black][f]))
            out.clearRearFiles[White] |= bit;
        if (black && (!white || out.front[White][f] < out.rear[Black][f]))
            out.clearRearFiles[Black] |= bit;
    }
    // A second loop, since the passed test reads neighbouring files that the first must already
    // have filled.
    for (int f = 0; f < 8; ++f) {
        uint8_t bit = uint8_t(1 << f);
        int lo = std::max(f - 1, 0);
        int hi = std::min(f + 1, 7);
        if (out.files[White] & bit) {
            bool passed = true;
            // Only an enemy pawn strictly ahead on the same or a neighbouring file blocks: for
            // white e5, black d7 does (4 < 6) but d5 does not. The markers have ranks 0 and 7, so
            // files without enemy pawns never block.
            for (int g = lo; g <= hi; ++g)
                if (rankOf(out.front[White][f]) < rankOf(out.rear[Black][g])) passed = false;
            if (passed) out.passedFiles[White] |= bit;
        }
        if (out.files[Black] & bit) {
            bool passed = true;
            for (int g = lo; g <= hi; ++g)
                if (rankOf(out.front[Black][f]) > rankOf(out.rear[White][g])) passed = false;
            if (passed) out.passedFiles[Black] |= bit;
        }
    }
}

// Leaves pState and pPly where they are, so every move must be unmade first. The attack tables
// must already match the position, as the check flag is read from them.
void CVBoard::resetForRoot() {
    ply = 0;
    pPly->bInCheck = attacks[opponent][kingSquare[side]] != 0;
    for (int i = 0; i < MaxPlyRecords - 1; ++i) plyStack[i].killer = NoMove;
}

// Drops what earlier searches learned but keeps the position, its keys and the current ply's pawn
// summary, so no reload is needed.
void CVBoard::clearCaches() {
    resetForRoot();
    pPawnCache->clear();
    clearHistory();
}

void CVBoard::clearHistory() {
    std::memset(historyTable, 0, sizeof(uint32_t) * HistorySize);
}

} // namespace vardle
