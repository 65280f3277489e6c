/*
 * Runs a watcher thread that sleeps until a deadline is set, passes, or the guard ends, and then
 * calls the stop function outside its own lock.
 */
#include "time_guard.h"

namespace vardle::uci {

CTimeGuard::CTimeGuard(std::function<void()> onExpiry) : expire(std::move(onExpiry)) {}

CTimeGuard::~CTimeGuard() {
    end();
}

void CTimeGuard::begin() {
    // Joins an earlier watcher first: assigning to a joinable std::thread would terminate the
    // program.
    end();
    std::lock_guard<std::mutex> lock(mutex);
    deadline.reset();
    finished = false;
    thread = std::thread([this] { watch(); });
}

void CTimeGuard::arm(Clock::time_point when) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        deadline = when;
    }
    changed.notify_all();
}

void CTimeGuard::end() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    changed.notify_all();
    // The join waits for a running expire(), so the caller must not hold a lock that expire()
    // takes.
    if (thread.joinable()) thread.join();
}

void CTimeGuard::watch() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished) {
        if (!deadline) {
            changed.wait(lock);
        } else if (Clock::now() >= *deadline) {
            // One call is enough: the stop request outlives a search that has not begun yet.
            deadline.reset();
            // The runner calls arm() while holding the lock that expire() takes; keeping this
            // mutex here could deadlock the two.
            lock.unlock();
            expire();
            lock.lock();
        } else {
            changed.wait_until(lock, *deadline);
        }
    }
}

} // namespace vardle::uci
