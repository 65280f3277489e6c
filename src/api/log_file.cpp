#include "api/log_file.h"

#include <cstring>

namespace vardle {

namespace {

// Far more logs than any directory will hold; only guards against a name that never changes.
constexpr int MaxLogNumber = 99999;
constexpr int NumberRoom = 16; // "vardle." and up to five digits

} // namespace

void formatLine(char* buffer, int size, const char* format, va_list args) {
    if (size <= 0) return;
    const int needed = std::vsnprintf(buffer, size_t(size), format, args);
    if (needed < 0) {
        buffer[0] = '\0';
        return;
    }
    const size_t formatLength = std::strlen(format);
    if (needed >= size && formatLength > 0 && format[formatLength - 1] == '\n' && size >= 2) {
        buffer[size - 2] = '\n';
        buffer[size - 1] = '\0';
    }
}

bool CLogFile::open(const char* dir) {
    close();
    if (!dir) dir = "";
    // A directory too long for the name buffer is cut so that the number always fits.
    const size_t dirRoom = size_t(PathSize - NumberRoom);
    size_t dirLength = 0;
    while (dirLength < dirRoom && dir[dirLength] != '\0') ++dirLength;
    for (int n = 0; n <= MaxLogNumber; ++n) {
        std::snprintf(fileName, sizeof fileName, "%.*svardle.%.3d", int(dirLength), dir, n);
        if (std::FILE* existing = std::fopen(fileName, "r")) {
            std::fclose(existing);
            continue;
        }
        file = std::fopen(fileName, "w");
        return file != nullptr;
    }
    return false;
}

void CLogFile::close() {
    if (file) std::fclose(file);
    file = nullptr;
}

void CLogFile::write(const char* text) {
    if (!file || !text) return;
    std::fputs(text, file);
    std::fflush(file);
}

void CLogFile::writeFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormattedList(format, args);
    va_end(args);
}

void CLogFile::writeFormattedList(const char* format, va_list args) {
    if (!file) return;
    char line[LineSize];
    formatLine(line, LineSize, format, args);
    write(line);
}

} // namespace vardle
