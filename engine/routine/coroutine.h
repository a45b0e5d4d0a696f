#pragma once
// The coroutine library under the names the engine uses. C++20's <coroutine> where the standard
// library has it; otherwise the experimental header that older libraries (the browser build's)
// ship with the same types, which the compiler then looks up in std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#else
#error "no coroutine support in this standard library"
#endif
