#include "engine/render/worker_pool.h"

#include <system_error>

namespace engine {

WorkerPool::WorkerPool(int workers) {
    for (int i = 1; i <= workers; ++i) {
        try {
            threads_.emplace_back(&WorkerPool::Loop, this, i);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones we have share the work
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::Run(Job job, void* context) {
    const int count = size();
    if (count > 1) {
        {
            std::lock_guard lock(mutex_);
            job_ = job;
            context_ = context;
            count_ = count;
            pending_ = count - 1;
            ++round_;
        }
        wake_.notify_all();
    }
    job(context, 0, count);
    if (count > 1) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }
}

void WorkerPool::Loop(int index) {
    std::uint64_t seen = 0;
    for (;;) {
        Job job = nullptr;
        void* context = nullptr;
        int count = 1;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            job = job_;
            context = context_;
            count = count_;
        }
        job(context, index, count);
        bool last = false;
        {
            std::lock_guard lock(mutex_);
            last = --pending_ == 0;
        }
        if (last) done_.notify_one();
    }
}

}  // namespace engine
