#pragma once
// CPU time of the whole process (every thread), for benchmarks whose work is shared out over
// worker threads: benchmark's own CPU column counts the main thread only.
#include <ctime>

namespace engine::bench {

inline double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace engine::bench
