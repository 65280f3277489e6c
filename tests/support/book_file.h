// Small Polyglot books written by the tests: entries as given (sorted or not), big-endian.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vardle::testing {

struct BookRecord {
    uint64_t key;
    uint16_t move;
    uint16_t weight;
};

// The move code of coordinate text in the book's terms ("e1h1" for white's short castling,
// "a7a8q" for a promotion).
inline uint16_t bookCode(const std::string& move) {
    auto square = [&](size_t at) { return (move[at + 1] - '1') * 8 + (move[at] - 'a'); };
    int code = square(0) << 6 | square(2);
    if (move.size() > 4) code |= int(std::string("nbrq").find(move[4]) + 1) << 12;
    return uint16_t(code);
}

inline void writeBook(const std::string& path, const std::vector<BookRecord>& records) {
    std::ofstream out(path, std::ios::binary);
    auto put = [&](uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out.put(char((value >> (8 * i)) & 0xff));
    };
    for (const BookRecord& r : records) {
        put(r.key, 8);
        put(r.move, 2);
        put(r.weight, 2);
        put(0, 4); // learn
    }
}

} // namespace vardle::testing
