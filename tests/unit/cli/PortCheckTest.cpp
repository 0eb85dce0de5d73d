/*
 * Tests of PortCheck against real devices. The slave side of a pseudo-terminal pair serves as the
 * port, and a second process holding it makes it busy. A missing name gives the Absent fault and a
 * plain file gives NotSerial. The check must release what it opens, and CheckAll puts named ports
 * after the enumerated ones without repeating any.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "cli/PortCheck.h"
#include "support/OtherProcess.h"
#include "support/PtyPair.h"

namespace oxt {
namespace {

TEST(PortCheck, AFreePortIsUsableAndLeftFree) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    const PortStatus first = PortCheck::Check(pty.SlavePath());
    EXPECT_TRUE(first.usable) << first.reason;
    EXPECT_EQ(first.fault, SerialFault::None);
    // Checked a second time to show that the first check did not keep the port held.
    EXPECT_TRUE(PortCheck::Check(pty.SlavePath()).usable) << "the check let go of the port";
    // A usable port is described as its path, two spaces, and ok.
    EXPECT_EQ(PortCheck::Describe(first), pty.SlavePath() + "  ok");
}

TEST(PortCheck, APortHeldByAnotherProcessIsBusy) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    test::DeviceHolder holder(pty.SlavePath());
    ASSERT_TRUE(holder.Holding());
    const PortStatus status = PortCheck::Check(pty.SlavePath());
    EXPECT_FALSE(status.usable);
    EXPECT_EQ(status.fault, SerialFault::Busy);
    EXPECT_NE(status.reason.find("held by another program"), std::string::npos) << status.reason;
}

TEST(PortCheck, AbsentAndNotSerialSayWhy) {
    // A bare name is looked up under /dev, as devicePath shows. The second argument is the
    // friendly name that Describe prints after the name.
    const PortStatus absent = PortCheck::Check("oxt-no-such-port", "Gone (oxt-no-such-port)");
    EXPECT_EQ(absent.devicePath, "/dev/oxt-no-such-port");
    EXPECT_EQ(absent.fault, SerialFault::Absent);
    EXPECT_EQ(
        PortCheck::Describe(absent),
        "oxt-no-such-port  Gone (oxt-no-such-port)  unavailable: The serial port /dev/oxt-no-such-port does "
        "not exist.");

    QTemporaryDir dir;
    const std::string file = dir.filePath("plain").toStdString();
    std::ofstream(file) << "not a device";
    // An ordinary file exists and can be opened, yet it is reported as NotSerial.
    EXPECT_EQ(PortCheck::Check(file).fault, SerialFault::NotSerial);
}

TEST(PortCheck, NamedPortsAreAddedOnceAfterTheEnumeratedOnes) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    // The same path is named twice to show that duplicates collapse into one entry.
    const std::vector<PortStatus> all = PortCheck::CheckAll({pty.SlavePath(), pty.SlavePath()});
    ASSERT_FALSE(all.empty());
    // Named ports are appended after the enumerated ones, so the pty ends the list.
    EXPECT_EQ(all.back().devicePath, pty.SlavePath());
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [&](const PortStatus& s) { return s.devicePath == pty.SlavePath(); }),
              1);
}

}  // namespace
}  // namespace oxt
