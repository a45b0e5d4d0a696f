#pragma once
// Work the game waits for off the frame (a photo being written, say). A headless run steps its
// frames far faster than real time and must repeat exactly however busy the machine is, so it
// lets such work finish before the next frame: the game then always sees it done one frame
// after it began.
//
// Run hands a job to a thread of its own. A single-threaded build (see threading.h) queues it
// instead, and the frame loop runs queued jobs between frames (RunQueued), in the time left
// before the next frame is due; WaitIdle runs whatever is still queued.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <system_error>
#include <thread>

#include "engine/core/threading.h"

namespace engine {

class BackgroundWork {
public:
    // Runs `job` off the frame and counts it pending until it has returned. Call on the main
    // thread. Where no thread can be started it runs here and now, so the work is never lost.
    static void Run(std::function<void()> job) {
        Begin();
        if constexpr (kThreaded) {
            try {
                std::thread([job = std::move(job)] {
                    job();
                    End();
                }).detach();
                return;
            } catch (const std::system_error&) {
                // The system has no thread to give right now: the job runs here instead.
            }
            job();
            End();
        } else {
            queue().push_back(std::move(job));
        }
    }
    // Queued jobs in order, until none is left or `until` has passed (at least one runs).
    // Nothing to do in a threaded build. Main thread only.
    static void RunQueued(std::chrono::steady_clock::time_point until) {
        for (bool first = true; !queue().empty() && (first || std::chrono::steady_clock::now() < until); first = false) {
            std::function<void()> job = std::move(queue().front());
            queue().pop_front();
            job();
            End();
        }
    }

    // For work that manages its own thread: Begin on the main thread before handing it over,
    // End from any thread once it is done.
    static void Begin() { count().fetch_add(1, std::memory_order_relaxed); }
    static void End() { count().fetch_sub(1, std::memory_order_acq_rel); }
    static bool pending() { return count().load(std::memory_order_acquire) > 0; }
    // Waits until no work is pending, or the time is up; whether none is.
    static bool WaitIdle(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        RunQueued(std::chrono::steady_clock::time_point::max());
        // With no other thread, nothing still pending can finish by waiting.
        if constexpr (!kThreaded) return !pending();
        while (pending()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

private:
    static std::atomic<int>& count() {
        static std::atomic<int> n{0};
        return n;
    }
    static std::deque<std::function<void()>>& queue() {
        static std::deque<std::function<void()>> q;
        return q;
    }
};

}  // namespace engine
