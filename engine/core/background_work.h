#pragma once
// Work the game waits for on other threads (a photo being written, say). A headless run steps
// its frames far faster than real time, so while such work is under way its frames are paced
// to real time: the game then waits for the work as many frames as it would in a window.
#include <atomic>

namespace engine {

class BackgroundWork {
public:
    // Call Begin on the main thread before handing work to another thread, End from any thread
    // once it is done.
    static void Begin() { count().fetch_add(1, std::memory_order_relaxed); }
    static void End() { count().fetch_sub(1, std::memory_order_acq_rel); }
    static bool pending() { return count().load(std::memory_order_acquire) > 0; }

private:
    static std::atomic<int>& count() {
        static std::atomic<int> n{0};
        return n;
    }
};

}  // namespace engine
