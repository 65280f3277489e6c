// Lines to the GUI. The input thread and the search thread both write, so every line goes out
// whole and is flushed at once.
#pragma once

#include <string>

namespace vardle::uci {

void sendLine(const std::string& line);

} // namespace vardle::uci
