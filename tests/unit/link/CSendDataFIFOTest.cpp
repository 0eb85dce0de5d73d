#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/CSendDataFIFO.h"
#include "platform/Messages.h"
#include "platform/WorkerThread.h"
#include "support/EventLoop.h"

namespace oxt {
namespace {

// Records what reaches the main window or the comm thread, on the test's thread.
class Recorder : public MessageTarget {
  public:
    std::vector<uint32_t> msgs;
    std::vector<int> startedCodes;
    std::vector<MessageBoxRequest> boxes;

    int Count(uint32_t msg) const { return static_cast<int>(std::count(msgs.begin(), msgs.end(), msg)); }

  protected:
    void OnMessage(Message& m) override {
        msgs.push_back(m.msg);
        if (m.msg == WM_START_TASK_NOTIFY) {
            // The start carries its own copy of the request.
            startedCodes.push_back(m.Get<TaskRequest>()->code);
        }
        if (const auto* box = m.Get<MessageBoxRequest>()) {
            boxes.push_back(*box);
        }
    }
};

// Plays the link's end of a task on the queue's own thread, as CCommThread does from its thread:
// set the ready event, then report. Being on that thread, it acts only after everything posted to
// the queue before it has been handled.
class LinkEnd : public MessageTarget {
  public:
    LinkEnd(ManualResetEvent& ready, CSendDataFIFO& fifo) : m_ready(ready), m_fifo(fifo) {}

  protected:
    void OnMessage(Message& m) override {
        m_ready.Set();
        m_fifo.Post(WM_SEND_FINISH_NOTIFY, m.wParam);
    }

  private:
    ManualResetEvent& m_ready;
    CSendDataFIFO& m_fifo;
};

class RequestQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        fifo.SetMainWindow(&mainWindow);
        fifo.SetCommThread(&comm);
        thread.Start(fifo);
        linkEnd.moveToThread(&thread);
    }
    void TearDown() override { Stop(); }

    void Stop() {
        thread.Quit();
        ASSERT_TRUE(thread.Wait(std::chrono::milliseconds(10000)));
    }
    void Submit(int code) { fifo.Post(TaskRequest::Submit(code)); }
    // What the link does at the end of a task: set the ready event, then report.
    void Finish(uintptr_t how) { linkEnd.Post(WM_USER, how); }
    bool Started(std::size_t count) {
        return test::ProcessEventsUntil([&] { return comm.startedCodes.size() >= count; });
    }
    bool Ended(int count) {
        return test::ProcessEventsUntil([&] { return mainWindow.Count(WM_TASK_END_NOTIFY) >= count; });
    }

    ManualResetEvent ready{false};
    Recorder mainWindow;
    Recorder comm;
    CSendDataFIFO fifo{ready};
    WorkerThread thread{"fifo"};
    LinkEnd linkEnd{ready, fifo};
};

TEST_F(RequestQueue, HandsARequestToTheLinkAndTakesTheReadyEvent) {
    EXPECT_TRUE(ready.IsSet()) << "the queue starts with the link free";
    Submit(TASK_READ_PARA);
    ASSERT_TRUE(Started(1));
    EXPECT_EQ(comm.startedCodes, std::vector<int>{TASK_READ_PARA});
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return mainWindow.Count(WM_TASK_BEGIN_NOTIFY) == 1; }));
    EXPECT_FALSE(ready.IsSet());
}

TEST_F(RequestQueue, ASecondCopyOfAWholeConfigurationTaskIsRefusedWhileOneIsHeld) {
    for (int code : {TASK_READ_PARA, TASK_WRITE_PARA, TASK_MODIFY_PASSWORD}) {
        SCOPED_TRACE(code);
        const std::size_t before = comm.startedCodes.size();
        Submit(code);
        ASSERT_TRUE(Started(before + 1));
        Submit(code);  // while it runs
        Submit(code);
        Submit(7);  // any other code queues every copy
        Submit(7);
        Finish(1);
        ASSERT_TRUE(Started(before + 2));
        Finish(1);
        ASSERT_TRUE(Started(before + 3));
        Finish(1);
        ASSERT_TRUE(Ended(static_cast<int>(before) + 3));
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return ready.IsSet(); }));
        EXPECT_EQ(
            std::vector<int>(comm.startedCodes.begin() + static_cast<long>(before), comm.startedCodes.end()),
            (std::vector<int>{code, 7, 7}));
    }
}

TEST_F(RequestQueue, AKickWhileATaskRunsChangesNothing) {
    Submit(TASK_READ_PARA);
    ASSERT_TRUE(Started(1));
    Submit(TASK_WRITE_PARA);
    fifo.Post(WM_SEND_FINISH_NOTIFY, 0);  // ready is reset: the link still runs the read
    fifo.Post(WM_SEND_FINISH_NOTIFY, 1);  // an end reported without the ready event counts for nothing
    Finish(1);
    ASSERT_TRUE(Started(2));
    Finish(2);  // the main window abandons the write
    ASSERT_TRUE(Ended(2));
    EXPECT_EQ(comm.startedCodes, (std::vector<int>{TASK_READ_PARA, TASK_WRITE_PARA}));
    EXPECT_EQ(mainWindow.Count(WM_TASK_BEGIN_NOTIFY), 2);
    EXPECT_EQ(mainWindow.Count(WM_TASK_END_NOTIFY), 2);
}

TEST_F(RequestQueue, AnEndOnAnEmptyQueueNotifiesTheEndAndFreesTheLink) {
    Finish(1);
    ASSERT_TRUE(Ended(1));
    // The ready event is set again: the next request starts at once.
    Submit(TASK_MODIFY_PASSWORD);
    ASSERT_TRUE(Started(1));
    EXPECT_EQ(comm.startedCodes, std::vector<int>{TASK_MODIFY_PASSWORD});
    EXPECT_EQ(mainWindow.Count(WM_TASK_END_NOTIFY), 1);
}

TEST_F(RequestQueue, AnUnexpectedFinishCodeAsksTheWindowForTheErrorBoxAndPopsNothing) {
    Finish(3);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !mainWindow.boxes.empty(); }));
    EXPECT_EQ(mainWindow.boxes[0].text, "错误：OnSendFinishNotify消息处理函数接收到无效的消息内容！");
    EXPECT_EQ(mainWindow.boxes[0].title, "OXT Manager");
    EXPECT_EQ(mainWindow.boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(mainWindow.Count(WM_TASK_END_NOTIFY), 0);

    Submit(TASK_READ_PARA);
    ASSERT_TRUE(Started(1)) << "the link was left free";
}

TEST_F(RequestQueue, ExitFreesEveryQueuedRequest) {
    Submit(TASK_READ_PARA);
    ASSERT_TRUE(Started(1));
    for (int code : {TASK_WRITE_PARA, TASK_MODIFY_PASSWORD, 7, 7}) {
        Submit(code);
    }
    // Ready is reset while the read runs, so a kick flushes the queue's thread without starting anything.
    Stop();
    EXPECT_EQ(fifo.Pending(), 0u);
    EXPECT_FALSE(fifo.Busy());
}

}  // namespace
}  // namespace oxt
