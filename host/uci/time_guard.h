// The host's own stop: a thread that calls a stop function once a deadline has passed, unless
// the search ends first. The deadline may be set after the search has begun (a ponder search
// starts our clock only at ponderhit).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace vardle::uci {

class CTimeGuard {
  public:
    using Clock = std::chrono::steady_clock;

    explicit CTimeGuard(std::function<void()> onExpiry);
    ~CTimeGuard();
    CTimeGuard(const CTimeGuard&) = delete;
    CTimeGuard& operator=(const CTimeGuard&) = delete;

    // Starts watching, without a deadline yet.
    void begin();
    void arm(Clock::time_point deadline);
    // The search is over: the stop function will not be called after this returns.
    void end();

  private:
    void watch();

    std::function<void()> expire;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> deadline;
    bool finished = false;
    std::thread thread;
};

} // namespace vardle::uci
