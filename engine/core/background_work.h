#pragma once
// Work the game waits for on other threads (a photo being written, say). A headless run steps
// its frames far faster than real time and must repeat exactly however busy the machine is, so
// it lets such work finish before the next frame: the game then always sees it done one frame
// after it began.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace engine {

class BackgroundWork {
public:
    // Call Begin on the main thread before handing work to another thread, End from any thread
    // once it is done.
    static void Begin() { count().fetch_add(1, std::memory_order_relaxed); }
    static void End() { count().fetch_sub(1, std::memory_order_acq_rel); }
    static bool pending() { return count().load(std::memory_order_acquire) > 0; }
    // Runs `work` on a thread of its own, pending from now until it has returned. Where no
    // thread can be started it runs here and now, so the work is never lost (the caller sees
    // it done at once).
    static void Run(std::function<void()> work) {
        Begin();
        auto job = std::make_shared<std::function<void()>>(std::move(work));
        try {
            std::thread([job] {
                (*job)();
                End();
            }).detach();
        } catch (const std::system_error&) {
            (*job)();
            End();
        }
    }
    // Waits until no work is pending, or the time is up; whether none is.
    static bool WaitIdle(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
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
};

}  // namespace engine
