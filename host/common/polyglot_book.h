// Polyglot opening books: files of 16-byte entries, big-endian (key 8 bytes, move 2, weight 2,
// learn 4), sorted by key. A book is searched where it lies on disk, a few entries read for
// each look-up; it is never loaded into memory whole.
#pragma once

#include "chess_position.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace vardle::host {

struct BookEntry {
    uint64_t key = 0;
    uint16_t move = 0;
    uint16_t weight = 0;
    uint32_t learn = 0;
};

struct BookMove {
    std::string move; // coordinate text, castling as the king's double step ("e1g1")
    int weight = 0;
};

class CPolyglotBook {
  public:
    // Opens the book and checks it, reading it once from end to end a block at a time: empty
    // text when it is usable, otherwise what is wrong with the file ("not a regular file", "not
    // a Polyglot book: ...") and no book is open.
    std::string open(const std::string& path);
    void close();
    bool isOpen() const { return file.is_open(); }
    uint64_t entryCount() const { return count; }

    // Every entry filed under the key, in file order.
    std::vector<BookEntry> entries(uint64_t key);
    // The book's moves for the position, in file order, leaving out any that are not legal
    // there (a key shared by two positions, a damaged book); `skipped` counts those.
    std::vector<BookMove> moves(const ChessPosition& position, int* skipped = nullptr);

  private:
    // Entries `first` to `first + n - 1` as they lie in the file.
    bool readBytes(uint64_t first, size_t n, unsigned char* bytes);
    bool readEntry(uint64_t index, BookEntry& entry);

    std::ifstream file;
    uint64_t count = 0;
};

// A move code as coordinate text in the book's own terms: bits 0-5 the target square and 6-11
// the starting square (rank * 8 + file), bits 12-14 a promotion to knight, bishop, rook or queen
// (1 to 4). Castling is written as the king taking its own rook ("e1h1").
std::string bookMoveText(uint16_t code);

} // namespace vardle::host
