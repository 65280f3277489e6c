// Tables of plain entries in memory that starts out zero. Fresh memory from the system is
// zero already and is only made real page by page as it is first touched, so even a table of
// gigabytes costs nothing until the host first clears it or a search fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vardle {

// Tables from this size up start on a large-page boundary and ask the system for large pages:
// a probe of a big table then seldom misses the address translation cache as well as the data
// cache.
constexpr size_t LargePageBytes = size_t(2) << 20;

// Frees the block the table was cut from; the table itself may start further in.
struct FreeMemory {
    void* block = nullptr;
    void operator()(void*) const { std::free(block); }
};

template <class T> using ZeroedArray = std::unique_ptr<T[], FreeMemory>;

namespace detail {

// Zeroed memory of the given size, at a large-page boundary when the size calls for it.
inline ZeroedArray<unsigned char> allocateZeroedBytes(size_t bytes) {
    const bool bLarge = bytes >= LargePageBytes && bytes <= SIZE_MAX - LargePageBytes;
    void* block = std::calloc(bLarge ? bytes + LargePageBytes : bytes, 1);
    if (!block) return nullptr;
    auto* start = static_cast<unsigned char*>(block);
    if (bLarge) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(block);
        start += (LargePageBytes - address % LargePageBytes) % LargePageBytes;
#if defined(__linux__)
        madvise(start, bytes - bytes % LargePageBytes, MADV_HUGEPAGE);
#endif
    }
    return ZeroedArray<unsigned char>(start, FreeMemory{block});
}

} // namespace detail

// count entries of zero bytes; empty when the memory is not there.
template <class T> ZeroedArray<T> allocateZeroed(size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (count == 0 || count > SIZE_MAX / sizeof(T)) return nullptr;
    ZeroedArray<unsigned char> bytes = detail::allocateZeroedBytes(count * sizeof(T));
    const FreeMemory owner = bytes.get_deleter();
    return ZeroedArray<T>(reinterpret_cast<T*>(bytes.release()), owner);
}

// Empties the count entries of table where they stand. The time goes to the host's clearing
// call, which it waits for between games, and not to the clock of the next search: fresh
// memory in place of the old would be made real page by page as that search touches it,
// tens of milliseconds of the first move with a table of some hundred megabytes.
template <class T> void zeroEntries(ZeroedArray<T>& table, size_t count) {
    if (!table) return;
    std::memset(static_cast<void*>(table.get()), 0, count * sizeof(T));
}

// Asks for one cache line. The instruction is written out where the processor surely has it:
// g++ 12 drops two builtin prefetches of one entry as dead code, both of them.
inline void prefetchLine(const void* address) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__SSE__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Asks for the cache lines of an entry that is about to be read, so that the wait for memory
// overlaps the work done before the read. An entry whose size does not divide a line sometimes
// straddles two; the line of its last byte is asked for as well.
template <class T> inline void prefetchEntry(const T* entry) {
    const char* first = reinterpret_cast<const char*>(entry);
    prefetchLine(first);
    prefetchLine(first + sizeof(T) - 1);
}

} // namespace vardle
