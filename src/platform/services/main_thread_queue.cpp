// The cross-thread hand-off queue.
#include "platform/services/main_thread_queue.h"

namespace pg {

void MainThreadQueue::post(std::function<void()> operation) {
    if (!operation) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(operation));
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Run outside the lock: an operation may post again.
    for (auto& op : batch) op();
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace pg
