#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/PortEnumerator.h"
#include "platform/PortNames.h"
#include "platform/SerialError.h"

namespace oxt {
namespace {

struct NameCase {
    const char* port;
    const char* device;
    const char* prefix;
};

class PortNameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortNameRules, DevicePathAndFilePrefix) {
    const NameCase& c = GetParam();
    EXPECT_EQ(DevicePath(c.port), c.device);
    EXPECT_EQ(FilePrefix(c.port), c.prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PortNameRules,
    ::testing::Values(NameCase{"ttyUSB0", "/dev/ttyUSB0", "ttyUSB0"}, NameCase{"COM3", "/dev/COM3", "COM3"},
                      NameCase{"/dev/pts/3", "/dev/pts/3", "_dev_pts_3"},
                      NameCase{"serial/by-id/usb-X_1.0-port0", "/dev/serial/by-id/usb-X_1.0-port0",
                               "serial_by-id_usb-X_1.0-port0"},
                      NameCase{"a b:c\\d", "/dev/a b:c\\d", "a_b_c_d"},
                      // Every byte of a non-ASCII character is replaced.
                      NameCase{"tty\xc3\xa9", "/dev/tty\xc3\xa9", "tty__"}, NameCase{"", "/dev/", ""}));

struct ErrnoCase {
    int errnum;
    SerialFault fault;
};

class SerialErrorMapping : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(SerialErrorMapping, EachErrnoHasOneFaultAndATextNamingTheDevice) {
    const ErrnoCase& c = GetParam();
    const SerialError e = DescribeSerialError(c.errnum, "/dev/ttyUSB7");
    EXPECT_EQ(e.fault, c.fault);
    EXPECT_EQ(e.errnum, c.errnum);
    EXPECT_NE(e.text.find("/dev/ttyUSB7"), std::string::npos) << e.text;
}

INSTANTIATE_TEST_SUITE_P(
    Errnos, SerialErrorMapping,
    ::testing::Values(ErrnoCase{ENOENT, SerialFault::Absent}, ErrnoCase{ENODEV, SerialFault::Absent},
                      ErrnoCase{ENXIO, SerialFault::Absent}, ErrnoCase{EACCES, SerialFault::PermissionDenied},
                      ErrnoCase{EPERM, SerialFault::PermissionDenied}, ErrnoCase{EBUSY, SerialFault::Busy},
                      ErrnoCase{EWOULDBLOCK, SerialFault::Busy}, ErrnoCase{ENOTTY, SerialFault::NotSerial},
                      ErrnoCase{EINVAL, SerialFault::BadSetting}, ErrnoCase{EIO, SerialFault::Io},
                      ErrnoCase{EMFILE, SerialFault::Other}));

TEST(SerialError, NoErrorIsNoFault) {
    const SerialError e = DescribeSerialError(0, "/dev/ttyS0");
    EXPECT_EQ(e.fault, SerialFault::None);
    EXPECT_TRUE(e.text.empty());
}

TEST(SerialError, PermissionDeniedNamesTheGroupToJoin) {
    char path[] = "/tmp/oxt-group-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const struct group* g = ::getgrgid(st.st_gid);
    ASSERT_NE(g, nullptr);
    const std::string group = g->gr_name;

    const SerialError e = DescribeSerialError(EACCES, path);
    ::close(fd);
    ::unlink(path);
    EXPECT_NE(e.text.find("\"" + group + "\""), std::string::npos) << e.text;
}

TEST(PortEnumerator, FriendlyNamesEndWithTheNameInParentheses) {
    for (const PortEnumerator::Port& port : PortEnumerator::Ports()) {
        ASSERT_FALSE(port.name.empty());
        const std::string tail = " (" + port.name + ")";
        ASSERT_GT(port.friendlyName.size(), tail.size());
        EXPECT_EQ(port.friendlyName.substr(port.friendlyName.size() - tail.size()), tail);
    }
}

}  // namespace
}  // namespace oxt
