// Tables of plain entries in memory that starts out zero. Fresh memory from the system is
// zero already and is only made real page by page as it is first touched, so even a table of
// gigabytes costs nothing until the search fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace vardle {

struct FreeMemory {
    void operator()(void* p) const { std::free(p); }
};

template <class T> using ZeroedArray = std::unique_ptr<T[], FreeMemory>;

// count entries of zero bytes; empty when the memory is not there.
template <class T> ZeroedArray<T> allocateZeroed(size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    if (count == 0 || count > SIZE_MAX / sizeof(T)) return nullptr;
    return ZeroedArray<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
}

// Empties the count entries of table. A large table gets fresh zeroed memory in place of the
// old, which costs nothing however large it is; a small one, whose pages the search will touch
// again soon, is zeroed where it stands (as is a large one when no fresh memory is to be had).
template <class T> void zeroEntries(ZeroedArray<T>& table, size_t count) {
    constexpr size_t LargeTableBytes = size_t(1) << 20;
    if (!table) return;
    if (count * sizeof(T) >= LargeTableBytes) {
        if (ZeroedArray<T> fresh = allocateZeroed<T>(count)) {
            table = std::move(fresh);
            return;
        }
    }
    std::memset(static_cast<void*>(table.get()), 0, count * sizeof(T));
}

} // namespace vardle
