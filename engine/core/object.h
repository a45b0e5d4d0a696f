#pragma once
// Object: the base of everything that can be destroyed (scene objects and components), and
// Ref<T>: a weak handle to one. A Ref reads false once its target has been freed, which is how
// "if it still exists" is written. Destruction is deferred to the end of the frame, so a Ref
// stays true for the rest of the frame in which Destroy was called.
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object {
public:
    Object() : token_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Alive until the destructor runs; Ref<T> watches it.
    std::weak_ptr<void> LifeToken() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? static_cast<const Object*>(target)->LifeToken() : std::weak_ptr<void>();
    }

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace engine
