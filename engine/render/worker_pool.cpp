#include "engine/render/worker_pool.h"

#include <algorithm>
#include <system_error>

#include "engine/core/threading.h"

namespace engine {

WorkerPool::WorkerPool(int workers) : slots_(std::make_unique<Slot[]>(static_cast<std::size_t>(std::max(0, workers)))) {
    // A single-threaded build has the caller alone do every run.
    if constexpr (!kThreaded) return;
    threads_.reserve(static_cast<std::size_t>(std::max(0, workers)));
    for (int i = 1; i <= workers; ++i) {
        try {
            threads_.emplace_back(&WorkerPool::Loop, this, i);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones we have share the work
        }
    }
}

WorkerPool::~WorkerPool() {
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        Slot& slot = slots_[i];
        {
            // Set under the lock, so a worker between testing its condition and sleeping cannot
            // miss the wake-up.
            std::lock_guard lock(slot.mutex);
            slot.stopping = true;
        }
        slot.wake.notify_one();
    }
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::Run(Job job, void* context, int count) {
    // With three threads size() is 4: a count of 0 or 9 becomes 4, and 2 wakes worker 1 alone.
    count = count <= 0 ? size() : std::min(count, size());
    if (count > 1) {
        job_ = job;
        context_ = context;
        count_ = count;
        ++round_;
        {
            // Must precede the signals, or a quick worker would count down before the total is
            // set.
            std::lock_guard lock(doneMutex_);
            pending_ = count - 1;
        }
        for (int i = 1; i < count; ++i) {
            Slot& slot = slots_[static_cast<std::size_t>(i - 1)];
            {
                std::lock_guard lock(slot.mutex);
                slot.round = round_;
            }
            slot.wake.notify_one();
        }
    }
    job(context, 0, count);
    if (count > 1) {
        std::unique_lock lock(doneMutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }
}

void WorkerPool::Loop(int index) {
    Slot& slot = slots_[static_cast<std::size_t>(index - 1)];
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(slot.mutex);
            slot.wake.wait(lock, [&] { return slot.stopping || slot.round != seen; });
            if (slot.stopping) return;
            seen = slot.round;
        }
        // The caller set these before it signalled this slot and waits for this worker before
        // it sets them again.
        job_(context_, index, count_);
        bool last = false;
        {
            std::lock_guard lock(doneMutex_);
            last = --pending_ == 0;
        }
        if (last) done_.notify_one();
    }
}

}  // namespace engine
