/*
 * Checks LinkContext on its own: the parameter file path it builds from the program folder and the
 * port name, the defaults of the settings it holds, the thread safety of the last-command record,
 * and the start and stop of its comm and queue workers. The last test also sends one submitted
 * task through to a recording window.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "link/CCommThread.h"
#include "link/LinkContext.h"
#include "platform/Messages.h"
#include "support/EventLoop.h"
#include "support/RecordingWindow.h"

namespace oxt {
namespace {

TEST(LinkContext, PerPortFilePathsUseTheSafePrefix) {
    // Plain port names are appended unchanged. In a device path each '/' becomes "_2F" and ':'
    // becomes "_3A", so no separator is left in the file name: "/dev/pts/3" gives
    // "_2Fdev_2Fpts_2F3ParaFile.txt".
    const std::pair<const char*, const char*> cases[] = {
        {"COM3", "/data/COM3ParaFile.txt"},
        {"ttyUSB0", "/data/ttyUSB0ParaFile.txt"},
        {"/dev/pts/3", "/data/_2Fdev_2Fpts_2F3ParaFile.txt"},
        {"/dev/serial/by-id/usb-x:1", "/data/_2Fdev_2Fserial_2Fby-id_2Fusb-x_3A1ParaFile.txt"},
    };
    for (const auto& [port, path] : cases) {
        LinkContext context;
        context.SetProgramFolder("/data");  // the trailing separator is added
        context.SetPortName(port);
        EXPECT_EQ(context.ParameterFilePath(), path) << port;
    }
}

TEST(LinkContext, DefaultsOfTheSettingsTheLinkReads) {
    LinkContext context;
    EXPECT_EQ(context.PinLockValue(), "7391");
    EXPECT_EQ(context.Language(), kEnglish);
    EXPECT_FALSE(context.PendingWrite());
    EXPECT_TRUE(context.ReadyEvent().IsSet()) << "the link starts free";
    EXPECT_EQ(context.Timings().responseWatchdog.count(), 30000);
}

TEST(LinkContext, LastCommandRecordIsSafeAcrossThreads) {
    LinkContext context;
    const std::string a = "AT+WPAR=33,\"01\"";
    const std::string b = "AT+WPAR=3001,\"5551234567\"";
    // The writer alternates between two different strings while this thread reads. A torn or mixed
    // read would show up as a third value, so every read must be empty, a or b.
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            context.SetLastCommand(i % 2 == 0 ? a : b);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        const std::string seen = context.LastCommand();
        ASSERT_TRUE(seen.empty() || seen == a || seen == b) << seen;
    }
    writer.join();
}

TEST(LinkContext, StartsBothWorkersOnceAndStopsThem) {
    Timing timing;
    timing.commandGap = Timing::ms(0);
    LinkContext context(timing);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    context.SetProgramFolder(dir.path().toStdString());
    context.SetLogFolder(dir.path().toStdString());
    test::RecordingWindow window;
    context.SetMainWindow(&window);
    context.Start();
    CCommThread* comm = context.CommThread();
    ASSERT_NE(comm, nullptr);
    ASSERT_NE(context.FifoThread(), nullptr);
    // A second Start must reuse the running workers, so the comm thread pointer does not change.
    context.Start();
    EXPECT_EQ(context.CommThread(), comm);

    // A submitted task travels through the queue to the engine, which reports it (an empty read).
    context.SubmitTask(TASK_READ_PARA);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return window.Has(WM_READ_PARA_SUCCESS_NOTIFY, 4); }));
    // The ready event is set again once the task has been handled, which leaves the link free for
    // Stop.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return context.ReadyEvent().IsSet(); }));

    const LinkContext::StopResult stopped = context.Stop();
    EXPECT_TRUE(stopped.commStopped);
    EXPECT_TRUE(stopped.fifoStopped);
    EXPECT_FALSE(context.CommBusy());
}

}  // namespace
}  // namespace oxt
