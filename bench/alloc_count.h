#pragma once
// Counts every heap allocation of the program, so a benchmark can report how many a frame makes.
// Replaces the global operator new: include it in exactly one source file of a benchmark program.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine::bench {
inline std::atomic<std::uint64_t> allocations{0};
}  // namespace engine::bench

// The compiler sees these pairs inlined into each other and takes malloc/free inside a replaced
// operator new/delete for a mismatch; they are the matching pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    engine::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    engine::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
