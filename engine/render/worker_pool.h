#pragma once
// A fixed set of worker threads kept for the life of the offscreen renderer, so that sharing a
// frame out costs two wake-ups instead of creating and joining threads every frame. Run calls
// the job once for every index 0..count-1: the calling thread takes index 0, the workers the
// rest; it returns when every index is done. Nothing is allocated per run.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    using Job = void (*)(void* context, int index, int count);

    // Up to `workers` extra threads; fewer when the system has no more to give.
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // How many indices a run shares out: the extra threads plus the caller.
    int size() const { return static_cast<int>(threads_.size()) + 1; }
    void Run(Job job, void* context);

private:
    void Loop(int index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job job_ = nullptr;
    void* context_ = nullptr;
    std::uint64_t round_ = 0;  // bumped for every run; workers wait for a new one
    int count_ = 1;
    int pending_ = 0;          // workers still busy with this round
    bool stopping_ = false;
};

}  // namespace engine
