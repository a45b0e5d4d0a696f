#pragma once
// Timed routines on C++20 coroutines. A routine is a function returning engine::Routine that
// awaits one of the waits below. A component starts it with StartRoutine: the body runs at once
// up to its first wait. The frame loop resumes waiting routines after Update (game-time and
// real-time waits, the next frame, conditions) and after rendering (EndOfFrame). Every wait
// resumes at the earliest in the frame after the one it began in, except EndOfFrame, which
// resumes at the end of the current frame.
//
// A routine belongs to its component: disabling the component, deactivating its object or
// destroying either destroys the coroutine frame, so the code after the pending wait never runs.
// Routines take their parameters by value (a reference parameter would dangle across a wait).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/coroutine.h"

namespace engine {

class Component;

namespace detail {
struct RoutineTask;
}

class Routine {
public:
    struct promise_type {
        co::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        // A finished nested routine hands its parent back to the scheduler, which resumes it
        // from its own loop: no awaiter returns a handle to jump to, so nothing depends on tail
        // calls (which not every target has) and nesting costs no stack between waits.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(co::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code throws nothing; an escaping exception is a programming error.
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }

    // Awaiting a routine runs it as a nested step of the awaiting one.
    // The child starts once the parent has suspended, from the scheduler's loop (see
    // FinalAwaiter).
    struct NestedAwaiter {
        co::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        void await_suspend(co::coroutine_handle<> parent) noexcept;
        void await_resume() noexcept {}
    };
    NestedAwaiter operator co_await() & noexcept { return {h_}; }
    NestedAwaiter operator co_await() && noexcept { return {h_}; }

private:
    friend struct detail::RoutineTask;
    friend class RoutineScheduler;
    explicit Routine(co::coroutine_handle<promise_type> h) : h_(h) {}
    co::coroutine_handle<promise_type> h_;
};

// A handle to a started routine; empty, finished and stopped routines all read as not running.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop();

private:
    friend class RoutineScheduler;
    std::weak_ptr<detail::RoutineTask> task_;
};

namespace detail {
enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, While };
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Game time: scaled by the time scale.
detail::WaitAwaiter Wait(double seconds);
// Real time: ignores the time scale.
detail::WaitAwaiter WaitRealtime(double seconds);
detail::WaitAwaiter NextFrame();
// After the frame has been drawn and before it is shown; a screen capture reads it here.
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);

// A reusable wait of a fixed length, built once (a later change of the source value has no effect).
struct WaitForSeconds {
    double seconds;
    detail::WaitAwaiter operator co_await() const { return Wait(seconds); }
};

// Owned by the world; drives every routine.
class RoutineScheduler {
public:
    RoutineHandle Start(Component* owner, Routine routine);
    void StopAllOf(const Component* owner);
    void Stop(const std::shared_ptr<detail::RoutineTask>& task);
    // Step 7 of the frame: resumes routines whose wait is over.
    void ResumeWaiting();
    // Step 11 of the frame.
    void ResumeEndOfFrame();
    void Clear();
    std::size_t Count() const;

private:
    void Resume(const std::shared_ptr<detail::RoutineTask>& task);
    void Compact();
    std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;
};

}  // namespace engine
