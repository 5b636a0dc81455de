/*
 * Checks a queue that takes steps from any thread and runs them when RunPending is called. Enqueue
 * adds a step, RunPending runs those that were waiting when it began, and PendingCount and Clear
 * look at or drop what is left. The tests pin down order, steps that queue, clear, throw or run
 * the queue themselves, and the reuse of the ring's memory.
 */
#include "engine/platform/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "tests/support/Allocations.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::MainThreadQueue;

TEST(MainThreadQueue, StepsFromManyThreadsRunOnceInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kSteps = 1000;
    MainThreadQueue queue;
    std::vector<std::vector<int>> seen(kThreads);  // touched by steps only: main thread
    const auto mainThread = std::this_thread::get_id();
    // Atomic because a step run on the wrong thread would raise it from there, just when the test
    // needs the count to be right.
    std::atomic<int> offThread{0};
    std::atomic<int> finished{0};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kSteps; ++i) {
                // The thread and step numbers are captured by value: the loop variable changes,
                // and is gone, before the step may run.
                queue.Enqueue([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offThread;
                    seen[static_cast<size_t>(t)].push_back(i);
                });
            }
            // Raised after the thread's last Enqueue, so once it reaches kThreads an empty queue
            // is final and the loop below can stop.
            ++finished;
        });
    }
    // The main thread keeps running the queue while the producers fill it.
    while (finished.load() < kThreads || queue.PendingCount() > 0) queue.RunPending();
    for (auto& p : producers) p.join();

    EXPECT_EQ(offThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        const auto& got = seen[static_cast<size_t>(t)];
        ASSERT_EQ(got.size(), static_cast<size_t>(kSteps)) << "thread " << t;
        // Matching index and value rules out lost, doubled and reordered steps within one thread;
        // how the threads interleave is left open.
        for (int i = 0; i < kSteps; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], i) << "thread " << t;
    }
}

TEST(MainThreadQueue, StepQueuedByAStepWaitsForTheNextRun) {
    MainThreadQueue queue;
    std::vector<std::string> order;
    queue.Enqueue([&] {
        order.push_back("first");
        queue.Enqueue([&] {
            order.push_back("queued by first");
            queue.Enqueue([&] { order.push_back("third frame"); });
        });
    });
    queue.Enqueue([&] { order.push_back("second"); });

    queue.RunPending();
    // Only the steps waiting at the start of the run took part, so a step that keeps queueing
    // another cannot hold up a frame for good.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.PendingCount(), 1u);
    queue.RunPending();
    EXPECT_EQ(order.back(), "queued by first");
    queue.RunPending();
    EXPECT_EQ(order.back(), "third frame");
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainThreadQueue, ThrowingStepIsLoggedAndTheOthersRun) {
    MainThreadQueue queue;
    LogCapture log;
    std::vector<int> ran;
    queue.Enqueue([&] { ran.push_back(1); });
    queue.Enqueue([] { throw std::runtime_error("reward callback failed"); });
    queue.Enqueue([&] { ran.push_back(3); });
    // Not a std::exception, so it takes a catch-all handler. It has no message, yet it must be
    // logged as the second error.
    queue.Enqueue([] { throw 42; });
    queue.Enqueue([&] { ran.push_back(5); });
    EXPECT_NO_THROW(queue.RunPending());
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2u);
    EXPECT_TRUE(log.ContainsSubstring("reward callback failed"));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainThreadQueue, NoLockIsHeldWhileAStepRuns) {
    MainThreadQueue queue;
    bool done = false;
    queue.Enqueue([&] {
        // Another thread posting and counting must not block on this step.
        std::thread other([&] {
            queue.Enqueue([] {});
            (void)queue.PendingCount();
        });
        // Joining inside the step makes the point: if RunPending held its lock here, the other
        // thread would block and the test would hang.
        other.join();
        done = true;
    });
    queue.RunPending();
    EXPECT_TRUE(done);
    EXPECT_EQ(queue.PendingCount(), 1u);
}

TEST(MainThreadQueue, ClearDropsWaitingStepsEvenMidRun) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Enqueue([&] { ran.push_back(1); });
    queue.Enqueue([&] {
        ran.push_back(2);
        // The third step was already waiting when this run began, and it must be dropped all the
        // same.
        queue.Clear();
    });
    queue.Enqueue([&] { ran.push_back(3); });
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.PendingCount(), 0u);

    queue.Enqueue([&] { ran.push_back(4); });
    queue.Clear();
    queue.RunPending();
    EXPECT_EQ(ran.size(), 2u);
}

TEST(MainThreadQueue, RunFromInsideAStepDoesNothing) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Enqueue([&] {
        queue.Enqueue([&] { ran.push_back(2); });
        // A step is waiting at this point, but the nested call must return without running it.
        // That is why 1 is recorded before 2, and 2 only in the next run.
        queue.RunPending();
        ran.push_back(1);
    });
    queue.RunPending();
    EXPECT_EQ(ran, std::vector<int>{1});
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(MainThreadQueue, EmptyStepIsRefused) {
    MainThreadQueue queue;
    LogCapture log;
    // Calling an empty std::function throws, so it is turned away on entry with a warning and not
    // counted as pending.
    queue.Enqueue(std::function<void()>());
    EXPECT_EQ(queue.PendingCount(), 0u);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
}

TEST(MainThreadQueue, PostGoesToTheSharedQueue) {
    auto& shared = MainThreadQueue::Current();
    // The queue is shared by the whole process, so steps left by earlier code would spoil the
    // count.
    shared.Clear();
    int ran = 0;
    // Joined at once, so the step is queued before it is counted. It runs later on this thread,
    // which is why a plain int is enough.
    std::thread([&] { MainThreadQueue::Post([&] { ++ran; }); }).join();
    EXPECT_EQ(shared.PendingCount(), 1u);
    shared.RunPending();
    EXPECT_EQ(ran, 1);
}

// The queue is a ring that grows: steps keep their order while it wraps
// round and while it grows with steps on both sides of its end, and once it
// has held as many as now wait, queueing allocates nothing.
TEST(MainThreadQueue, StepsKeepTheirOrderAcrossTheRingsEndAndItsGrowth) {
    MainThreadQueue queue;
    std::vector<int> ran;
    // Room for all 1152 steps of this test, so that growth of this vector is not mistaken for an
    // allocation by the queue.
    ran.reserve(4096);
    int next = 0;
    const auto post = [&](int n) {
        // Each step carries its own number, so `ran` must end up as 0, 1, 2 and so on without a
        // gap.
        for (int i = 0; i < n; ++i) queue.Enqueue([&ran, v = next++] { ran.push_back(v); });
    };
    post(12);
    queue.RunPending();  // the ring's start is now well past its first slot
    post(10);            // wraps round
    post(30);            // grows with steps on both sides of the end
    queue.RunPending();
    // The largest backlog of the test; the later rounds of 50 fit in the room it leaves behind.
    post(100);
    queue.RunPending();
    ASSERT_EQ(ran.size(), size_t(next));
    for (int i = 0; i < next; ++i) ASSERT_EQ(ran[size_t(i)], i);

    const bool counts = test_support::CountsAllocations();
    // Taken only after the ring has grown to its full size, so the rounds below should leave it
    // unchanged.
    const long long before = engine::HeapCounter::Allocations();
    for (int round = 0; round < 20; ++round) {
        post(50);
        queue.RunPending();
    }
    // Compared only where the build counts allocations; elsewhere the figure would say nothing.
    if (counts) EXPECT_EQ(engine::HeapCounter::Allocations(), before);
    EXPECT_EQ(ran.size(), size_t(next));
    EXPECT_EQ(ran.back(), next - 1);
}
