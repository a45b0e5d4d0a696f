#pragma once
// A fixed set of worker threads kept for the life of the offscreen renderer, so that sharing a
// frame out costs a wake-up per helper instead of creating and joining threads every frame.
// Run calls the job once for every index 0..count-1: the calling thread takes index 0, workers
// 1..count-1 the rest, and only those are woken; it returns when every index is done. Each
// worker waits on a signal of its own, so a wake-up meant for one can never be taken by
// another. Nothing is allocated per run. Run is called from one thread at a time.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    using Job = void (*)(void* context, int index, int count);

    // Up to `workers` extra threads; fewer when the system has no more to give, and none in a
    // single-threaded build.
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The most indices a run can share out: the extra threads plus the caller.
    int size() const { return static_cast<int>(threads_.size()) + 1; }
    // Every index 0..count-1 once, count clamped to 1..size(); all of them by default.
    void Run(Job job, void* context, int count = 0);

private:
    // One worker's own signal: the round it is asked to run, under its own lock.
    struct alignas(64) Slot {
        std::mutex mutex;
        std::condition_variable wake;
        std::uint64_t round = 0;
        bool stopping = false;
    };

    void Loop(int index);

    std::vector<std::thread> threads_;
    std::unique_ptr<Slot[]> slots_;  // slots_[i - 1] belongs to worker i
    // The run under way; written before any worker is signalled, read after it is.
    Job job_ = nullptr;
    void* context_ = nullptr;
    int count_ = 1;
    std::uint64_t round_ = 0;
    std::mutex doneMutex_;
    std::condition_variable done_;
    int pending_ = 0;  // workers still busy with this round
};

}  // namespace engine
