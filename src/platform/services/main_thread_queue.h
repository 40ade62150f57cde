// Hands operations from any thread to the main thread, which runs them when it drains the queue.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace pg {

class MainThreadQueue {
public:
    // Safe from any thread.
    void post(std::function<void()> operation);
    // Main thread only. Runs what was posted before the call, in posting order; operations posted
    // while draining wait for the next drain, so a handler that re-posts itself cannot spin forever.
    // Returns how many operations ran.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace pg
