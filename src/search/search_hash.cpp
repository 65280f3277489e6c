/*
 * Stores one result per slot, chosen by the high key half. setBound prepares score, depth and
 * flags, store decides whether the entry may displace the slot's, and probe returns it only on a
 * full key match. The generation stamped by store lets results of earlier searches give way to new
 * ones.
 */
#include "search/search_hash.h"

namespace vardle {

void Hashentry::setBound(int alpha, int beta, int value, int plies, int ply, uint8_t marks) {
    depth = int16_t(plies);
    score = int16_t(value);
    if (value <= alpha) {
        flags = uint8_t(marks | UpperBound);
        // The distance to mate is dropped: "at most -30000" holds at whatever ply the position
        // recurs.
        if (value < -MateBound) {
            score = int16_t(-MateBound);
            depth = MateDepth;
        }
    } else if (value >= beta) {
        flags = uint8_t(marks | LowerBound);
        if (value > MateBound) {
            score = int16_t(MateBound);
            depth = MateDepth;
        }
    } else {
        flags = uint8_t(marks | Exact);
        if (value > MateBound) {
            // Takes the node's own ply out of the score: a mate with the next move is 31999 - ply
            // here and is stored as 31998 from any ply. A reader has to add its own ply back in
            // the same way.
            score = int16_t(value + ply - 1);
            depth = MateDepth;
        } else if (value < -MateBound) {
            score = int16_t(value - ply + 1);
            depth = MateDepth;
        }
    }
}

bool CSearchHash::resize(uint32_t count) {
    // Released before the new allocation, so that the two tables need not fit in memory together.
    entries.reset();
    nEntries = 0;
    mask = 0;
    generation = 127;
    bDirty = true; // fresh memory: the first clear makes it real
    if (count != 0) {
        entries = allocateZeroed<Hashentry>(count);
        if (!entries) return false;
        nEntries = count;
        mask = count - 1;
    }
    return true;
}

void CSearchHash::clear() {
    if (bDirty) zeroEntries(entries, nEntries);
    bDirty = false;
    generation = 127;
}

bool CSearchHash::probe(HashKey key, Hashentry& out) const {
    if (nEntries == 0) return false;
    const Hashentry& slot = entries[keyHigh(key) & mask];
    if (slot.keyLow != keyLow(key) || slot.keyHigh != keyHigh(key)) return false;
    // Matching keys do not prove a result: zeroed memory has bound 0 and EmptyHashentry has 7,
    // neither of which setBound writes.
    if (slot.bound() == Hashentry::EmptySlot || slot.bound() == 0) return false;
    out = slot;
    return true;
}

void CSearchHash::store(const Hashentry& entry) {
    if (nEntries == 0) return;
    Hashentry& slot = entries[entry.keyHigh & mask];
    // A deeper result of another position stored in this same search stays, and at equal depth
    // an exact result gives way only to another exact one.
    const bool bKeep = slot.age == generation && slot.depth >= entry.depth &&
                       (slot.keyLow != entry.keyLow || slot.keyHigh != entry.keyHigh) &&
                       (slot.depth != entry.depth ||
                        (entry.bound() != Hashentry::Exact && slot.bound() == Hashentry::Exact));
    // Against another position's exact result of depth 6 from this search, a new lower bound of
    // depth 6 is dropped, while an exact result of depth 6 or anything of depth 7 replaces it.
    if (bKeep) return;
    bDirty = true;
    slot = entry;
    slot.age = generation;
}

} // namespace vardle
