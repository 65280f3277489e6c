// CSearchHash: the transposition table of the tree search. One direct-mapped slot per key,
// an age stamp per search and a depth-preferred replacement rule.
#pragma once

#include "board/types.h"
#include "board/zeroed_array.h"

#include <cstdint>
#include <memory>

namespace vardle {

struct Hashentry {
    // Bound types in the low three bits of flags; the search's node marks sit above them.
    static constexpr uint8_t UpperBound = 1;
    static constexpr uint8_t LowerBound = 2;
    static constexpr uint8_t Exact = 4;
    static constexpr uint8_t EmptySlot = 7;
    static constexpr uint8_t BoundMask = 7;
    // Mate scores lie beyond these; mate results are good at any depth.
    static constexpr int MateBound = 30000;
    static constexpr int16_t MateDepth = 60;

    uint32_t keyLow;
    uint32_t keyHigh;
    Move move;
    int16_t score;
    int16_t depth; // remaining plies
    uint8_t flags;
    uint8_t age;

    HashKey key() const { return HashKey(keyHigh) << 32 | keyLow; }
    void setKey(HashKey k) {
        keyLow = vardle::keyLow(k);
        keyHigh = vardle::keyHigh(k);
    }
    uint8_t bound() const { return flags & BoundMask; }
    // Fills score, depth and flags from the result of a node searched with (alpha, beta) at
    // distance ply from the root. An exact mate score is kept relative to this node, so it
    // stays true wherever the position recurs; mate bounds are kept as the plain bound.
    void setBound(int alpha, int beta, int value, int plies, int ply, uint8_t marks);
};
static_assert(sizeof(Hashentry) == 20, "the hash budget counts 20 bytes per entry");

constexpr Hashentry EmptyHashentry{0, 0, BlankMove, 0, 0, Hashentry::EmptySlot, 0};

class CSearchHash {
  public:
    static constexpr uint32_t EntryBytes = sizeof(Hashentry);

    CSearchHash() = default;
    CSearchHash(const CSearchHash&) = delete;
    CSearchHash& operator=(const CSearchHash&) = delete;

    // Discards the table and allocates count empty entries (a power of two): fresh memory,
    // all zero, which counts as empty as EmptyHashentry does. False when the memory is not
    // there; the table is then left without entries, where every probe misses and every store
    // is dropped.
    bool resize(uint32_t count);
    // Empties the table. The first clear of a fresh table writes all of it, so that its memory
    // is made real while the host waits for the clearing call, and not page by page on the
    // clock of the next search; after that a table nothing was stored in since it was last
    // emptied is left as it is.
    void clear();
    // Called before every search; 128 generations in turn.
    void newSearch() { generation = generation == 0 ? 127 : uint8_t(generation - 1); }
    bool probe(HashKey key, Hashentry& out) const;
    void prefetch(HashKey key) const {
        if (nEntries != 0) prefetchEntry(&entries[keyHigh(key) & mask]);
    }
    void store(const Hashentry& entry);

    uint32_t count() const { return nEntries; }
    uint8_t currentGeneration() const { return generation; }

  private:
    ZeroedArray<Hashentry> entries;
    uint32_t nEntries = 0;
    uint32_t mask = 0;
    uint8_t generation = 127;
    // The next clear must write the table: it is fresh and its memory not yet real, or
    // something was stored since it was last emptied.
    bool bDirty = false;
};

} // namespace vardle
