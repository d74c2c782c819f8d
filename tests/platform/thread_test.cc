// The thread door on every platform: joined threads have ended and their
// work is seen, a mutex keeps counts whole, a semaphore hands out exactly
// what was released, an event is consumed by one wait, and detached
// threads run.
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct SharedCount {
  Mutex mutex;
  uint32_t value = 0;
};

void AddManyTimes(void* shared) {
  SharedCount* count = static_cast<SharedCount*>(shared);
  for (int i = 0; i < 20000; ++i) {
    MutexLock lock(&count->mutex);
    ++count->value;
  }
}

TEST(ThreadTest, JoinedThreadsHaveDoneTheirWorkUnderTheMutex) {
  SharedCount count;
  {
    std::vector<Thread> threads(4);
    for (Thread& thread : threads) ASSERT_TRUE(thread.Start(AddManyTimes, &count));
    for (Thread& thread : threads) EXPECT_TRUE(thread.Running());
    EXPECT_TRUE(threads[0].Join());
    EXPECT_FALSE(threads[0].Running());
    EXPECT_TRUE(threads[0].Join());  // a second join has nothing to wait for
    // The others are joined by their destructors.
  }
  MutexLock lock(&count.mutex);
  EXPECT_EQ(count.value, 4u * 20000u);
}

TEST(ThreadTest, AThreadStartsOnlyOnceAtATime) {
  SharedCount count;
  Thread thread;
  EXPECT_TRUE(thread.Join());  // none started
  ASSERT_TRUE(thread.Start(AddManyTimes, &count));
  EXPECT_FALSE(thread.Start(AddManyTimes, &count));
  EXPECT_TRUE(thread.Join());
  ASSERT_TRUE(thread.Start(AddManyTimes, &count));
  EXPECT_TRUE(thread.Join());
  EXPECT_EQ(count.value, 2u * 20000u);
}

// Takes `taken` units from `jobs`, recording each under the mutex, then
// signals `done`.
struct Consumer {
  Semaphore* jobs;
  SharedCount* taken;
  Event* done;
  uint32_t units;
};

void Consume(void* argument) {
  Consumer* consumer = static_cast<Consumer*>(argument);
  for (uint32_t i = 0; i < consumer->units; ++i) {
    EXPECT_TRUE(consumer->jobs->Acquire());
    MutexLock lock(&consumer->taken->mutex);
    ++consumer->taken->value;
  }
  consumer->done->Set();
}

TEST(ThreadTest, SemaphoreHandsOutWhatWasReleased) {
  Semaphore jobs;
  ASSERT_TRUE(jobs.valid());
  SharedCount taken;
  Event done;
  ASSERT_TRUE(done.valid());
  Consumer consumer{&jobs, &taken, &done, 10};
  Thread thread;
  ASSERT_TRUE(thread.Start(Consume, &consumer));
  ASSERT_TRUE(jobs.Release(3));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(jobs.Release(1));
  EXPECT_EQ(done.Wait(kWaitForever), WaitResult::kSignalled);
  EXPECT_TRUE(thread.Join());
  EXPECT_EQ(taken.value, 10u);
}

TEST(ThreadTest, EventIsConsumedByOneWait) {
  Event event;
  ASSERT_TRUE(event.valid());
  EXPECT_EQ(event.Wait(0), WaitResult::kTimedOut);
  EXPECT_TRUE(event.Set());
  EXPECT_TRUE(event.Set());  // still one signal
  EXPECT_EQ(event.Wait(0), WaitResult::kSignalled);
  EXPECT_EQ(event.Wait(10), WaitResult::kTimedOut);
}

void SignalEvent(void* event) { static_cast<Event*>(event)->Set(); }

TEST(ThreadTest, DetachedThreadRuns) {
  Event event;
  ASSERT_TRUE(StartThread(SignalEvent, &event));
  EXPECT_EQ(event.Wait(kWaitForever), WaitResult::kSignalled);
}

TEST(ThreadTest, ThereIsAtLeastOneProcessor) { EXPECT_GE(ProcessorCount(), 1u); }

}  // namespace
}  // namespace platform
