#include "engine/render/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace engine::testing {
namespace {

// What the jobs of one run saw: how often each index ran, the count each was given, and the
// threads other than the caller that took part.
struct Tally {
    static constexpr int kMax = 16;
    std::atomic<int> runs[kMax] = {};
    std::atomic<int> wrongCount{0};
    std::atomic<int> onCaller{0};  // indices above 0 that ran on the calling thread
    int expectedCount = 0;
    std::thread::id caller;

    void Reset(int count) {
        for (auto& r : runs) r.store(0);
        wrongCount.store(0);
        onCaller.store(0);
        expectedCount = count;
        caller = std::this_thread::get_id();
    }
};

void Count(void* context, int index, int count) {
    auto& t = *static_cast<Tally*>(context);
    if (index >= 0 && index < Tally::kMax) t.runs[index].fetch_add(1);
    if (count != t.expectedCount) t.wrongCount.fetch_add(1);
    if (index > 0 && std::this_thread::get_id() == t.caller) t.onCaller.fetch_add(1);
}

// Checks that the last run ran exactly indices 0..count-1, once each, with index 0 on the
// caller and the others on workers.
::testing::AssertionResult RanOncePerIndex(const Tally& t, int count, int round) {
    for (int i = 0; i < Tally::kMax; ++i) {
        const int want = i < count ? 1 : 0;
        if (t.runs[i].load() != want)
            return ::testing::AssertionFailure() << "round " << round << ", count " << count << ": index " << i
                                                 << " ran " << t.runs[i].load() << " times";
    }
    if (t.wrongCount.load() != 0) return ::testing::AssertionFailure() << "round " << round << ": wrong count passed";
    if (t.onCaller.load() != 0)
        return ::testing::AssertionFailure() << "round " << round << ": a worker's index ran on the caller";
    return ::testing::AssertionSuccess();
}

TEST(WorkerPool, EveryIndexRunsOnceForEveryCountOverManyRounds) {
    WorkerPool pool(7);
    ASSERT_EQ(pool.size(), 8);
    Tally t;
    // Counts in an irregular order, so that workers idle for several rounds and are then woken,
    // and the largest and smallest runs follow each other; 0 and counts beyond the pool clamp.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 20000; ++round) {
        seed = seed * 1664525u + 1013904223u;
        const int asked = static_cast<int>((seed >> 16) % 11);  // 0..10
        const int count = asked == 0 || asked > pool.size() ? pool.size() : asked;
        t.Reset(count);
        pool.Run(&Count, &t, asked);
        ASSERT_TRUE(RanOncePerIndex(t, count, round));
    }
}

TEST(WorkerPool, ShrinkingAndGrowingCountsKeepEveryWorkerReachable) {
    WorkerPool pool(5);
    Tally t;
    for (int round = 0; round < 500; ++round)
        for (int count : {6, 1, 2, 6, 3, 5, 4, 1, 6}) {
            t.Reset(count);
            pool.Run(&Count, &t, count);
            ASSERT_TRUE(RanOncePerIndex(t, count, round));
        }
}

TEST(WorkerPool, WithoutWorkersTheCallerRunsIndexZero) {
    WorkerPool pool(0);
    EXPECT_EQ(pool.size(), 1);
    Tally t;
    for (int asked : {0, 1, 4}) {
        t.Reset(1);
        pool.Run(&Count, &t, asked);
        EXPECT_TRUE(RanOncePerIndex(t, 1, asked));
    }
}

// Workers writing disjoint parts of one buffer: every run sees the caller's latest input and
// the caller sees every worker's output once Run returns.
TEST(WorkerPool, RunsSeeTheCallersDataAndReturnTheirs) {
    struct Work {
        int round = 0;
        std::vector<int> out = std::vector<int>(8 * 64, -1);
    } work;
    WorkerPool pool(7);
    for (int round = 0; round < 2000; ++round) {
        work.round = round;
        const int count = 1 + round % pool.size();
        pool.Run(
            [](void* context, int index, int) {
                auto& w = *static_cast<Work*>(context);
                for (int k = 0; k < 64; ++k) w.out[static_cast<std::size_t>(index * 64 + k)] = w.round;
            },
            &work, count);
        for (int i = 0; i < count * 64; ++i) ASSERT_EQ(work.out[static_cast<std::size_t>(i)], round) << i;
    }
}

TEST(WorkerPool, ShutsDownCleanlyWhetherIdleNeverRunOrJustRun) {
    Tally t;
    for (int i = 0; i < 200; ++i) {
        WorkerPool pool(1 + i % 7);
        if (i % 3 == 0) continue;  // destroyed before its first run
        const int count = 1 + i % pool.size();
        t.Reset(count);
        pool.Run(&Count, &t, count);
        ASSERT_TRUE(RanOncePerIndex(t, count, i));
        if (i % 3 == 1) std::this_thread::yield();  // destroyed with its workers asleep again
    }
}

}  // namespace
}  // namespace engine::testing
