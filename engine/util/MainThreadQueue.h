#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// Work handed over by other threads, run on the main thread at the start of the next frame.
// Any thread may post or set the wake-up.
class MainThreadQueue {
public:
    void post(std::function<void()> work) {
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(work));
            wake = wakeUp_;
        }
        if (wake) wake();
    }
    // Called on the posting thread after each post, to wake a frame loop that sleeps.
    void setWakeUp(std::function<void()> wakeUp) {
        std::lock_guard lock(mutex_);
        wakeUp_ = std::move(wakeUp);
    }
    // Runs everything posted so far; work posted while running waits for the next call.
    void runPending() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        for (auto& w : batch) w();
    }
    [[nodiscard]] bool empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::function<void()> wakeUp_;
};

}  // namespace eng
