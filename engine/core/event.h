#pragma once
// Event<Args...>: listeners called in subscription order. A raise calls the listeners that were
// subscribed when it began: one added during a raise is first called by the next raise, and one
// removed during a raise is still called by the raise in progress.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    ListenerId Subscribe(Handler handler) {
        const ListenerId id = ++nextId_;
        listeners_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler)}));
        return id;
    }
    void Unsubscribe(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& e) { return e->id == id; });
    }
    void Clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

    void Raise(Args... args) const {
        // The copy is the snapshot that gives the rules above.
        const auto snapshot = listeners_;
        for (const auto& e : snapshot) e->handler(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        ListenerId id;
        Handler handler;
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace engine
