/*
 * Tests the messaging layer. A MessageTarget runs posted messages in order on its thread through
 * the event loop, frees the payloads of messages still queued when it is destroyed, and hands back
 * a payload only as its own type. A started WorkerThread moves that handling to its own thread,
 * calls the exit hook when it quits, and runs a posted call after the messages posted before it.
 * The last tests cover the synchronization primitives: the manual-reset event, the capped
 * semaphore and the write lock.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/SyncPrimitives.h"
#include "platform/WorkerThread.h"
#include "support/EventLoop.h"

namespace oxt {
namespace {

using std::chrono::milliseconds;

// Keeps a shared atomic equal to the number of payloads not yet destroyed; a move nulls the
// source, so only the last holder decrements.
struct CountingPayload {
    explicit CountingPayload(std::atomic<int>& live) : m_live(&live) { ++*m_live; }
    CountingPayload(CountingPayload&& o) noexcept : m_live(o.m_live) { o.m_live = nullptr; }
    ~CountingPayload() {
        if (m_live != nullptr) {
            --*m_live;
        }
    }
    std::atomic<int>* m_live;
};

// Records each handled message id and the thread that ran it; exited is atomic because the worker
// thread sets it when it ends.
class Recorder : public MessageTarget {
  public:
    std::vector<uint32_t> msgs;
    std::vector<Qt::HANDLE> threads;
    std::atomic<bool> exited{false};
    void OnThreadExit() override { exited = true; }

  protected:
    void OnMessage(Message& m) override {
        msgs.push_back(m.msg);
        threads.push_back(QThread::currentThreadId());
    }
};

TEST(MessageTarget, PostedFromOtherThreadsRunOnTheTargetsThreadInOrder) {
    Recorder r;
    std::thread poster([&] {
        for (uint32_t i = 1; i <= 100; ++i) {
            r.Post(1000 + i);
        }
    });
    // The poster is joined before the loop runs, so all 100 posts are queued first; they must then
    // run in order on this thread.
    poster.join();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return r.msgs.size() == 100; }));
    for (uint32_t i = 0; i < 100; ++i) {
        EXPECT_EQ(r.msgs[i], 1001 + i);
        EXPECT_EQ(r.threads[i], QThread::currentThreadId());
    }
}

TEST(MessageTarget, PayloadOfADroppedMessageIsFreed) {
    std::atomic<int> live{0};
    {
        Recorder r;
        r.Post(Message::With(7, CountingPayload(live)));
        EXPECT_EQ(live, 1);
    }  // destroyed with the message still queued
    // Back to 0 shows that the queued message's payload was destroyed with the target, not leaked.
    EXPECT_EQ(live, 0);
}

TEST(MessageTarget, TypedPayloadIsReadBackAndOtherTypesAreNot) {
    // Builds id 5 with a string payload, wParam 2 and lParam 3.
    Message m = Message::With(5, std::string("line"), 2, 3);
    ASSERT_NE(m.Get<std::string>(), nullptr);
    EXPECT_EQ(*m.Get<std::string>(), "line");
    // The payload is a string, so asking for an int gives null.
    EXPECT_EQ(m.Get<int>(), nullptr);
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_EQ(m.lParam, 3);
}

TEST(WorkerThread, RunsMessagesOnItsOwnThreadAndCallsTheExitHook) {
    Recorder r;
    WorkerThread t("worker");
    // After Start, r's messages run on the worker, which is why the first recorded thread differs
    // from this one.
    t.Start(r);
    r.Post(1);
    r.Post(2);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return r.msgs.size() == 2; }));
    EXPECT_NE(r.threads[0], QThread::currentThreadId());
    t.RaisePriority();
    // Quit, then a wait of up to one second for the thread to end; the exit hook must have run by
    // then.
    t.Quit();
    EXPECT_TRUE(t.Wait(milliseconds(1000)));
    EXPECT_TRUE(r.exited);
}

// A posted call is the fence a caller uses to know that the handlers before it have returned.
TEST(WorkerThread, APostedCallRunsOnTheWorkerAfterTheMessagesBeforeIt) {
    Recorder r;
    WorkerThread t("worker");
    t.Start(r);
    for (uint32_t i = 1; i <= 50; ++i) {
        r.Post(i);
    }
    std::atomic<std::size_t> seenByCall{0};
    std::atomic<Qt::HANDLE> callThread{nullptr};
    // Posted after the 50 messages, the call must see all 50 recorded and run on the thread that
    // handled the last one.
    r.PostCall([&] {
        seenByCall = r.msgs.size();
        callThread = QThread::currentThreadId();
    });
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return callThread.load() != nullptr; }));
    EXPECT_EQ(seenByCall.load(), 50u);
    EXPECT_EQ(callThread.load(), r.threads.back());
    t.Quit();
    EXPECT_TRUE(t.Wait(milliseconds(1000)));
}

TEST(SyncPrimitives, ManualResetEventStaysSetUntilReset) {
    ManualResetEvent e(false);
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(milliseconds(1)));
    std::thread setter([&] { e.Set(); });
    EXPECT_TRUE(e.Wait());
    setter.join();
    // A manual-reset event stays set after a wait, so a zero-length wait succeeds again until
    // Reset.
    EXPECT_TRUE(e.Wait(milliseconds(0)));
    EXPECT_TRUE(e.IsSet());
    e.Reset();
    EXPECT_FALSE(e.IsSet());
}

TEST(SyncPrimitives, SemaphoreKeepsItsCeiling) {
    // Starts at 0 with a ceiling of 1: the second Release is refused and the count stays 1.
    Semaphore s(0, 1);
    EXPECT_FALSE(s.Acquire(milliseconds(1)));
    EXPECT_TRUE(s.Release());
    EXPECT_FALSE(s.Release());
    EXPECT_EQ(s.Count(), 1);
    EXPECT_TRUE(s.Acquire(milliseconds(0)));
    EXPECT_EQ(s.Count(), 0);
}

TEST(SyncPrimitives, WriteLockIsReleasedByAnotherThread) {
    WriteLock lock;
    lock.Lock();
    EXPECT_FALSE(lock.TryLock());
    // Unlike a std::mutex, this lock may be released by a thread other than the one that took it.
    std::thread other([&] { lock.Unlock(); });
    other.join();
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
}  // namespace oxt
