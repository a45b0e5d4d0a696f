#include "engine/routine/routine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
struct RoutineTask {
    Component* owner = nullptr;
    Routine root;
    co::coroutine_handle<> leaf;  // the innermost coroutine waiting
    co::coroutine_handle<> next;  // set while running: the coroutine to resume once this one suspends
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::uint64_t frame = 0;  // frame in which the wait began
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;  // done or stopped; the frame is gone or going
};

namespace {
RoutineTask* g_current = nullptr;

RoutineTask& Current(const char* what) noexcept {
    if (!g_current) {
        Log::Error(std::string("ROUTINE: ") + what + " outside a started routine");
        std::terminate();
    }
    return *g_current;
}
}  // namespace

void WaitAwaiter::await_suspend(co::coroutine_handle<> h) {
    RoutineTask* t = &Current("a wait was awaited");
    t->leaf = h;
    t->kind = kind;
    t->frame = Time::frameCount();
    t->predicate = std::move(predicate);
    if (kind == WaitKind::GameSeconds) t->until = Time::timeAsDouble() + seconds;
    if (kind == WaitKind::RealSeconds) t->until = Time::unscaledTimeAsDouble() + seconds;
}
}  // namespace detail

using detail::RoutineTask;
using detail::WaitAwaiter;
using detail::WaitKind;

void Routine::promise_type::FinalAwaiter::await_suspend(co::coroutine_handle<promise_type> h) noexcept {
    // The outermost routine has no one to go back to; its task ends.
    if (auto parent = h.promise().continuation) detail::Current("a nested routine finished").next = parent;
}

void Routine::NestedAwaiter::await_suspend(co::coroutine_handle<> parent) noexcept {
    child.promise().continuation = parent;
    detail::Current("a routine was awaited").next = child;
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("ROUTINE: an exception escaped a routine");
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // Assigning an empty Routine is how tasks free their frame.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

WaitAwaiter Wait(double s) { return {WaitKind::GameSeconds, s, {}}; }
WaitAwaiter WaitRealtime(double s) { return {WaitKind::RealSeconds, s, {}}; }
WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
WaitAwaiter WaitUntil(std::function<bool()> p) { return {WaitKind::Until, 0, std::move(p)}; }
WaitAwaiter WaitWhile(std::function<bool()> p) { return {WaitKind::While, 0, std::move(p)}; }

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->finished;
}

void RoutineHandle::Stop() {
    if (auto t = task_.lock()) {
        t->finished = true;
        // A running body still uses its frame, so Resume destroys it afterwards.
        if (!t->running) t->root = Routine();
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    RoutineHandle handle;
    if (!routine.valid()) return handle;
    auto task = std::make_shared<RoutineTask>();
    task->owner = owner;
    // Read before the move below, which leaves routine without its handle.
    task->leaf = routine.h_;
    task->root = std::move(routine);
    // Listed before the first resume, so StopAllOf called from the body finds this task too.
    tasks_.push_back(task);
    handle.task_ = task;
    Resume(task);  // runs the body up to its first wait
    return handle;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    RoutineTask* saved = detail::g_current;
    detail::g_current = task.get();
    task->running = true;
    task->kind = WaitKind::None;
    // Each step runs until its coroutine suspends; a step that starts a nested routine or
    // finishes one names the coroutine to run next, all within this one resumption.
    for (co::coroutine_handle<> h = task->leaf; h;) {
        task->next = nullptr;
        h.resume();
        h = task->next;
    }
    task->next = nullptr;
    task->running = false;
    detail::g_current = saved;
    if (task->finished || task->root.done()) {
        // Stopped from inside its own body, or ran to its end: free the frame now.
        task->finished = true;
        task->root = Routine();
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineTask>& task) {
    task->finished = true;
    if (!task->running) task->root = Routine();
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (auto& t : tasks_)
        if (t->owner == owner && !t->finished) Stop(t);
}

void RoutineScheduler::ResumeWaiting() {
    const std::uint64_t frame = Time::frameCount();
    // Routines started during this pass wait at least until the next frame, so a walk over
    // the tasks that existed when the pass began sees all that can be due.
    const size_t count = tasks_.size();
    // The second bound covers a body that shrinks tasks_, for example through Clear.
    for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
        // Copied, because a body that starts routines can reallocate tasks_.
        auto task = tasks_[i];
        // A wait begun in frame 7 is first examined in frame 8, so even Wait(0) gives up one
        // frame.
        if (task->finished || task->running || task->frame >= frame) continue;
        bool due = false;
        switch (task->kind) {
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::GameSeconds: due = Time::timeAsDouble() >= task->until - 1e-9; break;
            case WaitKind::RealSeconds: due = Time::unscaledTimeAsDouble() >= task->until - 1e-9; break;
            // With an empty predicate Until is never due, while While is due at once.
            case WaitKind::Until: due = task->predicate && task->predicate(); break;
            case WaitKind::While: due = !task->predicate || !task->predicate(); break;
            case WaitKind::EndOfFrame:
            case WaitKind::None: break;
        }
        if (due) Resume(task);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    const size_t count = tasks_.size();
    const std::uint64_t frame = Time::frameCount();
    for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
        auto task = tasks_[i];
        // Unlike in ResumeWaiting, a wait begun earlier in the same frame qualifies.
        if (task->finished || task->running || task->kind != WaitKind::EndOfFrame) continue;
        // A wait begun during this very pass belongs to the next frame's end.
        if (task->frame > frame) continue;
        task->frame = 0;
        Resume(task);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // A stopped task that is still running stays listed until a later pass, after Resume has
    // released its frame.
    std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
}

void RoutineScheduler::Clear() {
    for (auto& t : tasks_) Stop(t);
    Compact();
}

std::size_t RoutineScheduler::Count() const {
    // Finished tasks can linger until Compact, so the list's size would overstate the number
    // alive.
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

}  // namespace engine
