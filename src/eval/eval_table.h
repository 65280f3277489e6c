// A direct-mapped cache of evaluation records: the slot is the key's high word masked by the
// entry count (a power of two), a probe hits only when both key words match, a store always
// overwrites. A table with no entries misses every probe and keeps nothing.
#pragma once

#include "board/types.h"
#include "board/zeroed_array.h"

#include <bit>
#include <cstdint>

namespace vardle {

template <class Record> struct EvalTableEntry {
    uint32_t keyLow;
    uint32_t keyHigh;
    Record data;
};

template <class Record> class CEvalTable {
  public:
    using Entry = EvalTableEntry<Record>;

    // Allocates the largest power of two entries not above count that memory allows; when not
    // even one entry can be had the table stays empty. Fresh entries are all zero, which no
    // position's key matches.
    void init(uint32_t count) {
        entries.reset();
        nEntries = 0;
        indexMask = 0;
        bDirty = true; // fresh memory: the first clear makes it real
        uint32_t n = count == 0 ? 0 : std::bit_floor(count);
        while (n != 0) {
            entries = allocateZeroed<Entry>(n);
            if (entries) break;
            n >>= 1;
        }
        nEntries = n;
        indexMask = n == 0 ? 0 : n - 1;
    }

    // The first clear of a fresh table writes all of it, so that its memory is made real while
    // the host waits for the clearing call, and not page by page on the clock of the next
    // search; after that a table nothing was stored in since it was last emptied is left as it
    // is.
    void clear() {
        if (bDirty) zeroEntries(entries, nEntries);
        bDirty = false;
    }

    bool probe(HashKey key, Record& out) const {
        if (nEntries == 0) return false;
        const Entry& e = entries[vardle::keyHigh(key) & indexMask];
        if (e.keyLow != vardle::keyLow(key) || e.keyHigh != vardle::keyHigh(key)) return false;
        out = e.data;
        return true;
    }

    void prefetch(HashKey key) const {
        if (nEntries != 0) prefetchEntry(&entries[vardle::keyHigh(key) & indexMask]);
    }

    void store(HashKey key, const Record& data) {
        if (nEntries == 0) return;
        bDirty = true;
        Entry& e = entries[vardle::keyHigh(key) & indexMask];
        e.keyLow = vardle::keyLow(key);
        e.keyHigh = vardle::keyHigh(key);
        e.data = data;
    }

    uint32_t count() const { return nEntries; }

  private:
    ZeroedArray<Entry> entries;
    uint32_t nEntries = 0;
    uint32_t indexMask = 0;
    // The next clear must write the table: it is fresh and its memory not yet real, or
    // something was stored since it was last emptied.
    bool bDirty = false;
};

} // namespace vardle
