// CPerpetualHash: the results of the perpetual-check search. It lives as long as the search state
// and keeps its results from search to search; only clearing the hash tables empties it.
#pragma once

#include "board/types.h"
#include "board/zeroed_array.h"

#include <cstdint>

namespace vardle {

constexpr uint32_t PerpetualEntries = 262144;

struct PerpetualEntry {
    uint32_t keyLow; // the position after the move
    uint32_t keyHigh;
    int16_t score; // of the node that made the move into the position
    int16_t depth; // plies of the perpetual search at which it was computed
    Square square; // where the checking piece stands
};

class CPerpetualHash {
  public:
    // count is a power of two; throws std::bad_alloc when the memory is not there.
    explicit CPerpetualHash(uint32_t count = PerpetualEntries) { resize(count); }
    CPerpetualHash(const CPerpetualHash&) = delete;
    CPerpetualHash& operator=(const CPerpetualHash&) = delete;

    void resize(uint32_t count);
    void clear();
    // Compares both halves of the key; an emptied slot holds zeros and has no other marker.
    bool probe(HashKey key, PerpetualEntry& out) const;
    // Overwrites the key's slot whatever it held.
    void store(HashKey key, int score, int depth, Square square);

    uint32_t count() const { return nEntries; }

  private:
    ZeroedArray<PerpetualEntry> entries;
    uint32_t nEntries = 0;
    uint32_t mask = 0;
    // Most searches meet no perpetual check at all: clearing a table nothing was stored in
    // since it was last empty costs nothing.
    bool bStored = false;
};

} // namespace vardle
