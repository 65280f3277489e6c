/*
 * Looks up the moves an opening book on disk holds for a position. open() comes first: it checks
 * the file and leaves the stream and the entry count that the look-ups rely on. moves() hashes the
 * position, entries() bisects the file for that key and collects its run of entries, and moves()
 * then turns their codes into text and keeps the legal ones. Look-ups share one stream and its
 * read position, so concurrent calls on one object need a lock.
 */
#include "polyglot_book.h"

#include "polyglot_key.h"

#include <algorithm>
#include <filesystem>

namespace vardle::host {

namespace {

constexpr size_t EntryBytes = 16;
// Entries read at a time when the book is checked.
constexpr size_t CheckBlock = 4096;

constexpr int King = 6, Rook = 4;

uint64_t bigEndian(const unsigned char* bytes, int n) {
    uint64_t value = 0;
    // The first byte ends up highest: 01 02 gives 258. More than 8 bytes would overflow the value.
    for (int i = 0; i < n; ++i) value = value << 8 | bytes[i];
    return value;
}

BookEntry decode(const unsigned char* bytes) {
    BookEntry entry;
    entry.key = bigEndian(bytes, 8);
    entry.move = uint16_t(bigEndian(bytes + 8, 2));
    entry.weight = uint16_t(bigEndian(bytes + 10, 2));
    entry.learn = uint32_t(bigEndian(bytes + 12, 4));
    return entry;
}

std::string squareName(int square) {
    return {char('a' + (square & 7)), char('1' + (square >> 3))};
}

} // namespace

std::string bookMoveText(uint16_t code) {
    std::string text = squareName((code >> 6) & 63) + squareName(code & 63);
    const int promotion = (code >> 12) & 7;
    // Code 19772 is 4 << 12 | 52 << 6 | 60, which gives "e7e8q". Promotion values 0 and 5 to 7 add
    // no letter.
    if (promotion >= 1 && promotion <= 4) text += "nbrq"[promotion - 1];
    return text;
}

std::string CPolyglotBook::open(const std::string& path) {
    close();
    // A directory or a pipe would give no size to check, or no end to the check.
    std::error_code error;
    // A missing path passes this test and is reported by the failed open below.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        return "not a regular file";
    file.open(path, std::ios::binary);
    if (!file) {
        close();
        return "cannot be opened";
    }
    file.seekg(0, std::ios::end);
    const std::streamoff bytes = file.tellg();
    if (bytes < 0) {
        close();
        return "cannot be read";
    }
    if (uint64_t(bytes) % EntryBytes != 0) {
        close();
        return "not a Polyglot book: its size, " + std::to_string(bytes) +
               " bytes, is not a multiple of " + std::to_string(EntryBytes);
    }
    // An empty file gives 0 entries and is accepted as a book without moves.
    count = uint64_t(bytes) / EntryBytes;

    // Binary search needs the keys in order; a book that breaks it would answer at random.
    std::vector<unsigned char> block(CheckBlock * EntryBytes);
    uint64_t previous = 0;
    for (uint64_t first = 0; first < count; first += CheckBlock) {
        const size_t n = size_t(std::min<uint64_t>(CheckBlock, count - first));
        if (!readBytes(first, n, block.data())) {
            close();
            return "cannot be read";
        }
        for (size_t i = 0; i < n; ++i) {
            const uint64_t key = bigEndian(block.data() + i * EntryBytes, 8);
            // Equal keys are allowed, since one position can have several moves. As previous
            // outlives the block, order is also checked across block borders.
            if (key < previous) {
                close();
                return "not a Polyglot book: its keys are not sorted (entry " +
                       std::to_string(first + i) + ")";
            }
            previous = key;
        }
    }
    return "";
}

void CPolyglotBook::close() {
    if (file.is_open()) file.close();
    file.clear();
    count = 0;
}

bool CPolyglotBook::readBytes(uint64_t first, size_t n, unsigned char* bytes) {
    // Error flags left by an earlier failed read would make the seek and this read fail too.
    file.clear();
    file.seekg(std::streamoff(first * EntryBytes));
    return bool(file.read(reinterpret_cast<char*>(bytes), std::streamsize(n * EntryBytes)));
}

bool CPolyglotBook::readEntry(uint64_t index, BookEntry& entry) {
    unsigned char bytes[EntryBytes];
    if (!readBytes(index, 1, bytes)) return false;
    entry = decode(bytes);
    return true;
}

std::vector<BookEntry> CPolyglotBook::entries(uint64_t key) {
    std::vector<BookEntry> found;
    if (!isOpen()) return found;
    // The first entry whose key is not below the one sought.
    uint64_t low = 0, high = count;
    // Keys before low are below the one sought, keys from high on are not; the two meet at the
    // first match, or where it would stand.
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        BookEntry entry;
        if (!readEntry(middle, entry)) return found;
        if (entry.key < key)
            low = middle + 1;
        else
            high = middle;
    }
    for (BookEntry entry; low < count && readEntry(low, entry) && entry.key == key; ++low)
        found.push_back(entry);
    return found;
}

std::vector<BookMove> CPolyglotBook::moves(const ChessPosition& position, int* skipped) {
    std::vector<BookMove> found;
    const std::vector<std::string> legal = position.legalMoves();
    int illegal = 0;
    for (const BookEntry& entry : entries(polyglotKey(position))) {
        const int from = (entry.move >> 6) & 63;
        const int to = entry.move & 63;
        std::string text = bookMoveText(entry.move);
        // The king taking its own rook is castling: the king goes two squares that way.
        const int king = position.pieceAt(from);
        // Taking one's own rook is never a real move, so the test is unambiguous: e1h1 becomes
        // e1g1, e1a1 becomes e1c1. Where castling is not legal, the new text fails the look-up
        // below and counts as skipped.
        if ((king == King || king == -King) && position.pieceAt(to) == (king > 0 ? Rook : -Rook))
            text = squareName(from) + squareName(to > from ? from + 2 : from - 2);
        if (std::find(legal.begin(), legal.end(), text) == legal.end()) {
            ++illegal;
            continue;
        }
        found.push_back({text, entry.weight});
    }
    if (skipped) *skipped = illegal;
    return found;
}

} // namespace vardle::host
