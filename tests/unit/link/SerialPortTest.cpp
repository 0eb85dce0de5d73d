/*
 * Exercises SerialPort against a pseudo-terminal pair. The port opens the slave, and the test
 * plays the far end through the master: it writes, reads, closes and flushes it. An Owner counts
 * the messages the port posts to it. The tests pump the event loop until those counts, the slave's
 * queued input or the peer's reads reach what is expected. Together they fix the rules for open
 * and close, for chunked writes that never mix, for bounded reads, for the
 * one-notification-per-post-event handshake and for how a hang-up of the far end becomes a single
 * line-down message.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/SerialPort.h"
#include "platform/Messages.h"
#include "support/EventLoop.h"
#include "support/OtherProcess.h"
#include "support/PtyPair.h"

namespace oxt {
namespace {

using std::chrono::milliseconds;

// Stands in for the owner's line framing: counts receive notifications and leaves the bytes and
// m_hPostMsgEvent to the test.
class Owner : public MessageTarget {
  public:
    int notifications = 0;
    int lineDowns = 0;
    int others = 0;

  protected:
    void OnMessage(Message& m) override {
        // A receive notification may carry other flags besides CN_RECEIVE, so it is tested as a
        // bit. A line-down is CN_EVENT alone and is compared exactly. Any other message counts in
        // others, which the tests expect to stay zero.
        if (m.msg == WM_COMMNOTIFY && (m.wParam & CN_RECEIVE)) {
            ++notifications;
        } else if (m.msg == WM_COMMNOTIFY && m.wParam == CN_EVENT) {
            ++lineDowns;
        } else {
            ++others;
        }
    }
};

// Builds printable test data starting at '!'. Byte i is '!' + (seed + 7i) mod 90, so for seed 3
// the first bytes are '$', '+' and '2'. Different seeds give different streams, which lets the
// interleaving test tell two writes apart.
std::string Pattern(std::size_t length, char seed) {
    std::string s(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        s[i] = static_cast<char>('!' + (seed + i * 7) % 90);
    }
    return s;
}

class SerialPortOnPty : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Valid());
        port.SetOwner(&owner);
    }
    // Close runs even after a failed assertion, so the next test starts with the device released.
    void TearDown() override { port.Close(); }

    bool WaitNotifications(int count) {
        return test::ProcessEventsUntil([&] { return owner.notifications >= count; });
    }
    bool WaitQueued(int count) {
        // Waits until the slave side holds exactly count unread bytes: the peer's write has fully
        // arrived and the port has not read it yet.
        return test::ProcessEventsUntil([&] { return pty.SlaveInputQueued() == count; });
    }

    test::PtyPair pty;
    Owner owner;
    // Declared last, so it is destroyed before the owner it posts to and the pty it uses.
    SerialPort port{milliseconds(0)};
};

TEST_F(SerialPortOnPty, OpenWithAnEmptyNameFailsAndTouchesNoDevice) {
    EXPECT_EQ(port.Open("", "9600"), 0);
    EXPECT_FALSE(port.IsOpen());
    // The device is untouched: another user can still take it.
    SerialDevice other;
    EXPECT_TRUE(other.Open(pty.SlavePath(), "9600")) << other.LastError().text;
}

TEST_F(SerialPortOnPty, ASecondOpenSucceedsAndKeepsTheChannelAndItsReadThread) {
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    // Open returns 1 on a channel that is already open, even for a name that does not exist. The
    // read below shows that the first device is still the one in use.
    EXPECT_EQ(port.Open("/dev/oxt-no-such-port", "9600"), 1);
    ASSERT_TRUE(port.IsOpen());

    ASSERT_TRUE(pty.WritePeer("OK\r"));
    ASSERT_TRUE(WaitNotifications(1)) << "the read thread of the first Open still serves the channel";
    char buf[16];
    // The peer wrote the three bytes "OK\r".
    EXPECT_EQ(port.ReadData(buf, sizeof buf), 3u);
}

TEST_F(SerialPortOnPty, AWriteGoesOutWholeInChunksOf1024) {
    std::mutex mutex;
    std::vector<std::size_t> chunks;
    std::size_t unwritten = 0;
    // The observer gets each chunk's length and how much of it was written. It may run on another
    // thread, hence the mutex.
    port.SetChunkObserver([&](const char*, std::size_t length, std::size_t written) {
        std::lock_guard lock(mutex);
        chunks.push_back(length);
        unwritten += length - written;
    });
    ASSERT_EQ(port.Open(pty.SlavePath(), "115200"), 1);

    const std::string data = Pattern(2500, 3);
    port.WriteAsync(data);
    EXPECT_EQ(pty.ReadPeer(data.size()), data);
    ASSERT_TRUE(test::ProcessEventsUntil([&] {
        std::lock_guard lock(mutex);
        return chunks.size() == 3;
    }));
    std::lock_guard lock(mutex);
    // The 2500 bytes split at 1024 give two full chunks and 2500 - 2048 = 452.
    EXPECT_EQ(chunks, (std::vector<std::size_t>{1024, 1024, 452}));
    EXPECT_EQ(unwritten, 0u);
}

TEST_F(SerialPortOnPty, WritesFromSeveralThreadsNeverInterleave) {
    ASSERT_EQ(port.Open(pty.SlavePath(), "115200"), 1);
    const std::string a = Pattern(3000, 1);
    const std::string b = Pattern(3000, 50);
    std::thread ta([&] { port.WriteAsync(a); });
    std::thread tb([&] { port.WriteAsync(b); });
    // Reads from the peer while both writers are still running, so neither write stalls on a full
    // pty.
    const std::string got = pty.ReadPeer(a.size() + b.size());
    ta.join();
    tb.join();
    port.Close();
    // Each 3000-byte write must arrive whole and contiguous, in either order.
    EXPECT_TRUE(got == a + b || got == b + a);
}

TEST_F(SerialPortOnPty, ReadDataTakesAtMostMaxAndLeavesTheRestQueued) {
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    std::vector<char> buf(4096);

    ASSERT_TRUE(pty.WritePeer(Pattern(100, 0)));
    ASSERT_TRUE(WaitQueued(100));
    // When less than max is queued, ReadData returns exactly what is queued.
    EXPECT_EQ(port.ReadData(buf.data(), 2048), 100u);
    EXPECT_EQ(std::string(buf.data(), 100), Pattern(100, 0));
    EXPECT_EQ(port.ReadData(buf.data(), 2048), 0u);

    const std::string big = Pattern(3000, 9);
    ASSERT_TRUE(pty.WritePeer(big));
    ASSERT_TRUE(WaitQueued(3000));
    // With 3000 bytes queued, max 2048 caps the read, and 3000 - 2048 = 952 stay in the slave's
    // queue for the next call.
    ASSERT_EQ(port.ReadData(buf.data(), 2048), 2048u);
    EXPECT_EQ(pty.SlaveInputQueued(), 952);
    ASSERT_EQ(port.ReadData(buf.data() + 2048, 2048), 952u);
    EXPECT_EQ(std::string(buf.data(), 3000), big);
}

TEST_F(SerialPortOnPty, OneNotificationUntilTheOwnerSetsThePostEvent) {
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    ASSERT_TRUE(pty.WritePeer("first\r"));
    ASSERT_TRUE(WaitNotifications(1));
    // The event is clear after the first notification, so the owner has to set it before another
    // notification can be posted.
    EXPECT_FALSE(port.m_hPostMsgEvent.IsSet());

    ASSERT_TRUE(pty.WritePeer("second\r"));
    test::ProcessEventsFor(milliseconds(200));
    EXPECT_EQ(owner.notifications, 1) << "more bytes while a notification is in flight post nothing";

    // Bytes still queued: setting the event brings the next notification.
    port.m_hPostMsgEvent.Set();
    ASSERT_TRUE(WaitNotifications(2));

    char buf[64];
    // "first\r" is 6 bytes and "second\r" is 7, 13 in all.
    EXPECT_EQ(port.ReadData(buf, sizeof buf), 13u) << "both lines wait for one pull";
    EXPECT_EQ(owner.others, 0);
}

TEST_F(SerialPortOnPty, NothingIsPostedAfterCloseReturns) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
        ASSERT_TRUE(pty.WritePeer("RDY\r"));
        // Let the read thread race the close: bytes queued and the event set again.
        port.m_hPostMsgEvent.Set();
        port.Close();
        EXPECT_FALSE(port.IsOpen());
        // Delivers anything posted before Close returned, so before counts only posts made before
        // the close.
        QCoreApplication::sendPostedEvents();
        const int before = owner.notifications;

        ASSERT_TRUE(pty.WritePeer("more\r"));
        port.m_hPostMsgEvent.Set();
        test::ProcessEventsFor(milliseconds(20));
        EXPECT_EQ(owner.notifications, before);
        char buf[8];
        EXPECT_EQ(port.ReadData(buf, sizeof buf), 0u) << "a closed channel reads nothing";
        port.Reinitialise();
        ::tcflush(pty.MasterFd(), TCIOFLUSH);
    }
}

TEST_F(SerialPortOnPty, CloseOnAClosedChannelDoesNothing) {
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    port.Close();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Open(pty.SlavePath(), "9600"), 1) << "the device was released by the first Close";
}

TEST_F(SerialPortOnPty, CloseEndsAWriteTheFarEndNeverTakes) {
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    const std::string lots(4 << 20, 'x');  // far more than a pty buffers; the peer never reads
    port.WriteAsync(lots);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // The write lock was given back: a later write on the closed channel returns at once.
    port.WriteAsync("AT\r");
}

TEST_F(SerialPortOnPty, AHangUpEndsReadingTellsTheOwnerOnceAndLetsWritesThrough) {
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    pty.CloseMaster();
    // Closing the master hangs up the slave that the port holds.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return owner.lineDowns > 0; }));
    // Neither write may wait for ever for a transmitter that nobody watches any more.
    port.WriteAsync("AT\r");
    port.WriteAsync("AT\r");
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    test::ProcessEventsFor(milliseconds(100));
    // Exactly one line-down, despite the two writes and the Close that followed.
    EXPECT_EQ(owner.lineDowns, 1);
    EXPECT_EQ(owner.others, 0);
}

// However the far end goes while the channel is open, the owner hears of it once, the channel says
// so to a task that starts waiting later, and no receive notifications keep coming.
TEST_F(SerialPortOnPty, EveryWayTheFarEndGoesIsOneLineDown) {
    struct Case {
        const char* name;
        std::function<void()> before;  // what the channel is doing when the far end goes
        std::function<void()> after;   // what the owner does next, as its notification asks
    };
    const std::string lots(4 << 20, 'x');  // more than a pty buffers: the writer waits for room
    char buf[64];
    // Each case gets a new pair, because closing the master in one case leaves that pair unusable
    // for the next.
    std::unique_ptr<test::PtyPair> far;  // a fresh terminal for each case
    const std::vector<Case> cases = {
        {"idle, the read thread waiting on the device", [] {}, [] {}},
        {"answer bytes unread, a notification in flight",
         [&] {
             ASSERT_TRUE(far->WritePeer("+RPAR: 01\r\nOK\r\n"));
             ASSERT_TRUE(WaitNotifications(owner.notifications + 1));
         },
         [&] {
             port.ReadData(buf, sizeof buf);
             port.m_hPostMsgEvent.Set();
         }},
        {"a write waiting for room", [&] { port.WriteAsync(lots); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        far = std::make_unique<test::PtyPair>();
        ASSERT_TRUE(far->Valid());
        // Reset for each case, so the exactly-once check counts only this case.
        owner.lineDowns = 0;
        ASSERT_EQ(port.Open(far->SlavePath(), "9600"), 1);
        c.before();
        EXPECT_FALSE(port.LineDown());
        far->CloseMaster();
        c.after();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return owner.lineDowns > 0; }));
        // LineDown stays true after the message, so a task that starts waiting later still sees
        // the hang-up.
        EXPECT_TRUE(port.LineDown());
        const int notifications = owner.notifications;
        test::ProcessEventsFor(milliseconds(100));
        EXPECT_EQ(owner.lineDowns, 1);
        // One more receive notification may already have been in flight. Beyond that there must be
        // none.
        EXPECT_LE(owner.notifications, notifications + 1) << "no notifications for bytes that cannot be read";
        port.Close();
        EXPECT_FALSE(port.LineDown()) << "a closed channel has no line";
        port.Reinitialise();
    }
}

TEST_F(SerialPortOnPty, ClosesFromTwoThreadsAtOnceEndTheChannelOnce) {
    // The window's watchdog and the engine's refused quit may close the port at the same moment.
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
        // Both closes race each other. Every round must end closed, and the Open after the loop
        // must still succeed.
        std::thread other([&] { port.Close(); });
        port.Close();
        other.join();
        EXPECT_FALSE(port.IsOpen());
    }
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1) << "the channel opens again afterwards";
}

TEST_F(SerialPortOnPty, AnOrdinaryCloseIsNoLineDown) {
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    port.Close();
    test::ProcessEventsFor(milliseconds(100));
    EXPECT_EQ(owner.lineDowns, 0);
}

TEST_F(SerialPortOnPty, OpenFailsCleanlyWhileAnotherProcessHoldsTheDevice) {
    {
        // The holder keeps the slave open in another process for this scope. Open must fail with
        // Busy and leave the port closed, then succeed once the holder is gone.
        test::DeviceHolder holder(pty.SlavePath());
        ASSERT_TRUE(holder.Holding());
        EXPECT_EQ(port.Open(pty.SlavePath(), "9600"), 0);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.LastError().fault, SerialFault::Busy);
    }
    EXPECT_EQ(port.Open(pty.SlavePath(), "9600"), 1) << port.LastError().text;
}

TEST_F(SerialPortOnPty, AnUnprivilegedProgramCannotOpenTheDeviceWeHold) {
    const std::optional<test::Identity> user = test::UnprivilegedIdentity();
    if (!user) {
        GTEST_SKIP() << "running as root and no unprivileged user exists to try the exclusive mode";
    }
    // World read-write access means that only the port's exclusive hold, not the file permissions,
    // can make the other user's open fail.
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
    ASSERT_EQ(port.Open(pty.SlavePath(), "9600"), 1);
    // EBUSY while the port holds the device, 0 after Close.
    EXPECT_EQ(test::OpenErrnoInOtherProcess(pty.SlavePath(), *user), EBUSY);
    port.Close();
    EXPECT_EQ(test::OpenErrnoInOtherProcess(pty.SlavePath(), *user), 0);
}

}  // namespace
}  // namespace oxt
