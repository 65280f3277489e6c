// The engine's log: a numbered text file in the host's log directory, flushed after every
// line so that it is complete even if the host process dies.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace vardle {

class CLogFile {
  public:
    // Longest file name and longest log line, terminating zero included; longer text is cut.
    static constexpr int PathSize = 4096;
    static constexpr int LineSize = 1024;

    CLogFile() = default;
    ~CLogFile() { close(); }
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Creates the first free name "<dir>vardle.NNN" from 000 on. False when no file could be
    // created; logging then stays off.
    bool open(const char* dir);
    void close();
    bool isOpen() const { return file != nullptr; }

    // Writes the text as it stands and flushes; nothing when the log is off.
    void write(const char* text);
    // printf-style; a line too long for the buffer is cut but keeps its final newline.
    void writeFormatted(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void writeFormattedList(const char* format, va_list args);

    // The name of the open file, for people reading the log.
    const char* name() const {
        return fileName;
    }

  private:
    std::FILE* file = nullptr;
    char fileName[PathSize] = {};
};

// Formats into buffer like vsnprintf; when the text does not fit, it is cut and, if the format
// ends with a newline, the cut text still ends with one.
void formatLine(char* buffer, int size, const char* format, va_list args);

} // namespace vardle
