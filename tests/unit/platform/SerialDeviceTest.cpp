/*
 * Tests SerialDevice against a pseudo-terminal pair: the device opens the slave side, and the test
 * plays the far end through the master side. Each test opens the device itself before it calls
 * Wait, Read, WriteAll or InputQueued. The cases cover the terminal settings Open applies for each
 * accepted rate and the refusal of bad rate texts. They also cover absent and non-serial paths,
 * bytes moving both ways, and the Woken, Interrupted, Timeout and HangUp results of Wait. The last
 * cases check exclusive access against a second object and against another process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <termios.h>

#include <string>
#include <thread>

#include "platform/SerialDevice.h"
#include "support/OtherProcess.h"
#include "support/PtyPair.h"

namespace oxt {
namespace {

using Wait = SerialDevice::WaitResult;

// Gives each test a fresh pty pair and an unopened device.
class SerialDeviceOnPty : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pty.Valid()); }
    // Members are destroyed in reverse order, so the device closes before the pty pair goes away.
    test::PtyPair pty;
    SerialDevice device;
};

// Pairs the rate text passed to Open with the termios speed constant it must set.
struct BaudCase {
    const char* text;
    speed_t speed;
};

class SerialDeviceBaud : public SerialDeviceOnPty, public ::testing::WithParamInterface<BaudCase> {};

TEST_P(SerialDeviceBaud, OpensRaw8N1WithoutFlowControlAtTheGivenRate) {
    ASSERT_TRUE(device.Open(pty.SlavePath(), GetParam().text)) << device.LastError().text;
    struct termios tio {};
    // The settings are read back from the terminal, so they show what Open actually applied rather
    // than what it intended.
    ASSERT_TRUE(pty.SlaveSettings(tio));
    EXPECT_EQ(::cfgetospeed(&tio), GetParam().speed);
    EXPECT_EQ(::cfgetispeed(&tio), GetParam().speed);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // No parity, one stop bit, no hardware flow control and no hang-up on close.
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS | HUPCL), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // Input is neither translated nor stripped, and software flow control is off, so every byte
    // passes through unchanged.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    // Non-canonical input, no echo and no signal characters, which together make raw mode.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rates, SerialDeviceBaud,
                         ::testing::Values(BaudCase{"2400", B2400}, BaudCase{"9600", B9600},
                                           BaudCase{"19200", B19200}, BaudCase{"115200", B115200}));

TEST_F(SerialDeviceOnPty, RefusesABaudTextThatIsNoRateAndLeavesTheDeviceFree) {
    // Each text, numeric or not, must fail with BadSetting and leave the device closed.
    for (const char* text : {"", "abc", "12345", "0", "-9600"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(device.Open(pty.SlavePath(), text));
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(device.LastError().fault, SerialFault::BadSetting);
    }
    // A valid rate still opens after all the refusals, which shows that no failed attempt kept
    // hold of the device.
    EXPECT_TRUE(device.Open(pty.SlavePath(), "9600")) << device.LastError().text;
}

TEST(SerialDevice, ReportsAbsentAndNonSerialDevices) {
    SerialDevice device;
    EXPECT_FALSE(device.Open("/dev/oxt-no-such-port", "9600"));
    EXPECT_EQ(device.LastError().fault, SerialFault::Absent);
    // /dev/null exists but is not a terminal, so it is reported as NotSerial rather than Absent.
    EXPECT_FALSE(device.Open("/dev/null", "9600"));
    EXPECT_EQ(device.LastError().fault, SerialFault::NotSerial);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(SerialDeviceOnPty, MovesBytesBothWaysAndCountsTheInputQueue) {
    ASSERT_TRUE(device.Open(pty.SlavePath(), "19200"));
    EXPECT_EQ(device.InputQueued(), 0);

    ASSERT_TRUE(pty.WritePeer("hello"));
    // Wait(-1) blocks without a time limit until input arrives.
    ASSERT_EQ(device.Wait(-1), Wait::Readable);
    ASSERT_EQ(device.InputQueued(), 5);
    char buf[8] = {};
    // Reading 3 of the 5 queued bytes leaves 2 in the queue.
    ASSERT_EQ(device.Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "hel");
    EXPECT_EQ(device.InputQueued(), 2);
    ASSERT_EQ(device.Read(buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf, 2), "lo");
    EXPECT_EQ(device.Read(buf, sizeof buf), 0) << "a non-blocking read with nothing queued";

    // All 3 bytes fit well within the 1000 time limit, so the full count comes back.
    EXPECT_EQ(device.WriteAll("AT\r", 3, 1000), 3u);
    EXPECT_EQ(pty.ReadPeer(3), "AT\r");
}

TEST_F(SerialDeviceOnPty, WaitEndsOnWakeOnceAndOnInterruptUntilReopened) {
    ASSERT_TRUE(device.Open(pty.SlavePath(), "9600"));
    // Wake may land before or during the Wait. Either way the Wait must report Woken, so a wake
    // that comes early is remembered.
    std::thread waker([&] { device.Wake(); });
    EXPECT_EQ(device.Wait(-1), Wait::Woken);
    waker.join();
    EXPECT_EQ(device.Wait(0), Wait::Timeout) << "a wake is consumed by the wait it ends";

    std::thread interrupter([&] { device.Interrupt(); });
    EXPECT_EQ(device.Wait(-1), Wait::Interrupted);
    interrupter.join();
    EXPECT_EQ(device.Wait(-1), Wait::Interrupted) << "an interrupt holds until the device is reopened";

    // Close followed by Open clears the held interrupt, so Wait(0) returns Timeout at once.
    device.Close();
    ASSERT_TRUE(device.Open(pty.SlavePath(), "9600"));
    EXPECT_EQ(device.Wait(0), Wait::Timeout);
}

TEST_F(SerialDeviceOnPty, InterruptCutsShortAWriteTheFarEndDoesNotTake) {
    ASSERT_TRUE(device.Open(pty.SlavePath(), "9600"));
    const std::string lots(4 << 20, 'x');  // far more than a pty buffers; the peer never reads
    std::size_t written = 0;
    // The 600000 limit is far longer than the test runs, so only the interrupt can end the write
    // early.
    std::thread writer([&] { written = device.WriteAll(lots.data(), lots.size(), 600000); });
    // The interrupt may come before or after the writer starts. Since an interrupt holds until
    // reopen, the write stops short in both cases.
    device.Interrupt();
    writer.join();
    EXPECT_LT(written, lots.size());
}

TEST_F(SerialDeviceOnPty, WaitReportsHangUpEveryTimeWithoutBlocking) {
    ASSERT_TRUE(device.Open(pty.SlavePath(), "9600"));
    // Closing the master side hangs up the slave's line.
    pty.CloseMaster();
    EXPECT_EQ(device.Wait(-1), Wait::HangUp);
    // A second Wait returns HangUp again at once, so hang-up persists instead of being consumed
    // like a wake.
    EXPECT_EQ(device.Wait(-1), Wait::HangUp);
}

TEST_F(SerialDeviceOnPty, ASecondOpenOfTheSameDeviceIsBusy) {
    ASSERT_TRUE(device.Open(pty.SlavePath(), "9600"));
    SerialDevice second;
    EXPECT_FALSE(second.Open(pty.SlavePath(), "9600"));
    // A second SerialDevice on the same path is refused as Busy while the first one holds it.
    // Closing the first frees the device.
    EXPECT_EQ(second.LastError().fault, SerialFault::Busy);
    device.Close();
    EXPECT_TRUE(second.Open(pty.SlavePath(), "9600")) << second.LastError().text;
}

TEST_F(SerialDeviceOnPty, ADeviceHeldByAnotherProcessIsBusyUntilReleased) {
    {
        // Keeps the slave open in another process for the life of this block.
        test::DeviceHolder holder(pty.SlavePath());
        ASSERT_TRUE(holder.Holding());
        EXPECT_FALSE(device.Open(pty.SlavePath(), "9600"));
        EXPECT_EQ(device.LastError().fault, SerialFault::Busy);
        // Besides the Busy code, the text must tell the user that another program holds the port.
        EXPECT_NE(device.LastError().text.find("another program"), std::string::npos);
    }
    EXPECT_TRUE(device.Open(pty.SlavePath(), "9600")) << device.LastError().text;
}

TEST_F(SerialDeviceOnPty, NoOtherProgramOpensTheDeviceWhileWeHoldIt) {
    // Exclusive mode does not bind root, so the other process has to run as an unprivileged user
    // for the refusal to show.
    const std::optional<test::Identity> user = test::UnprivilegedIdentity();
    if (!user) {
        GTEST_SKIP() << "running as root and no unprivileged user exists to try the exclusive mode";
    }
    // Let the unprivileged user open the device at all, so only our hold can keep it out.
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
    // Before our hold, the other user opens the device cleanly and gets errno 0.
    ASSERT_EQ(test::OpenErrnoInOtherProcess(pty.SlavePath(), *user), 0);

    ASSERT_TRUE(device.Open(pty.SlavePath(), "9600"));
    // While we hold the device, the other process's open fails with EBUSY.
    EXPECT_EQ(test::OpenErrnoInOtherProcess(pty.SlavePath(), *user), EBUSY);
    device.Close();
    // After Close the hold is gone and the other process opens the device again.
    EXPECT_EQ(test::OpenErrnoInOtherProcess(pty.SlavePath(), *user), 0);
}

}  // namespace
}  // namespace oxt
