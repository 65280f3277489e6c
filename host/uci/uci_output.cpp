/*
 * Writes whole lines to standard output or an installed sink, with one mutex covering both the
 * writing and the change of sink.
 */
#include "uci_output.h"

#include <cstdio>
#include <mutex>

namespace vardle::uci {

namespace {
std::mutex outputMutex;
LineSink lineSink = nullptr;
} // namespace

void setLineSink(LineSink sink) {
    std::lock_guard<std::mutex> lock(outputMutex);
    lineSink = sink;
}

void sendLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    // The mutex is not recursive: a sink must not call sendLine or setLineSink.
    if (lineSink) {
        lineSink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace vardle::uci
