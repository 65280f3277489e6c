// How much memory the machine has: the one place that asks the operating system.
#pragma once

#include <cstdint>

namespace vardle {

// The physical memory of the machine in bytes, or 0 when the system does not say.
uint64_t physicalMemoryBytes();

} // namespace vardle
