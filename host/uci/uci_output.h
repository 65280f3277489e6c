// Lines to the GUI. The input thread and the search thread both write, so every line goes out
// whole and is flushed at once.
#pragma once

#include <string>

namespace vardle::uci {

void sendLine(const std::string& line);

// Where the lines go instead of standard output (nullptr: standard output again); the sink is
// called under the same lock, one whole line at a time, without the newline.
using LineSink = void (*)(const std::string& line);
void setLineSink(LineSink sink);

} // namespace vardle::uci
