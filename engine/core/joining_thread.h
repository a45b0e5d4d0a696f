#pragma once
// A thread that joins when it goes away: std::jthread where the standard library has it, else
// the same few members over std::thread (the browser build's library has no jthread; it starts
// no threads either, but the code that would names the type).
#include <thread>
#include <utility>
#include <version>

namespace engine {

#if defined(__cpp_lib_jthread)
using JoiningThread = std::jthread;
#else
class JoiningThread {
public:
    JoiningThread() noexcept = default;
    template <class F>
    explicit JoiningThread(F&& f) : thread_(std::forward<F>(f)) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&& other) noexcept {
        if (this != &other) {
            if (thread_.joinable()) thread_.join();
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~JoiningThread() {
        if (thread_.joinable()) thread_.join();
    }
    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }

private:
    std::thread thread_;
};
#endif

}  // namespace engine
