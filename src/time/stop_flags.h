// The stop and ponder flags: the only state another thread writes while a search runs
// (VardleStopAnalyse, VardlePonderingOff), hence atomic; no ordering between them is needed.
#pragma once

#include <atomic>
#include <cstdint>

namespace vardle {

enum StopReason : int32_t { NONE = 0, STOP_ANALYZE = 1, TIMER = 2 };

struct CStopFlags {
    std::atomic<uint8_t> bMustStop{0};
    std::atomic<int32_t> nStopReason{NONE};
    std::atomic<uint8_t> bWouldHaveStoppedIfNotPondering{0};
    std::atomic<uint8_t> bPondering{0};
    // Written only by the search thread.
    uint8_t bCanStopSearch = 0;

    bool mustStop() const { return bMustStop.load(std::memory_order_relaxed) != 0; }
};

} // namespace vardle
