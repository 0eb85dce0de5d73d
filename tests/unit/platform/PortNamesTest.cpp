/*
 * Tests the naming rules for serial ports. DevicePath puts /dev/ in front of a bare name and keeps
 * an absolute one. FilePrefix turns a port name into a file name prefix by escaping bytes as an
 * underscore followed by two uppercase hex digits, and shortens long results to kMaxFilePrefix.
 * PortNameOfPrefix maps a prefix back to its port name when the prefix still holds it. Also checks
 * that DescribeSerialError maps each errno to one fault and a text naming the device, and that
 * PortEnumerator friendly names end with the port name in parentheses.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// Tracing the cases: each "/" becomes "_2F", so "/dev/pts/3" gives "_2Fdev_2Fpts_2F3". A literal
// underscore is doubled, so "X_1.0" becomes "X__1.0" and cannot be read as an escape. "-",
// letters, digits and inner dots are kept. The empty name gives an empty prefix.
INSTANTIATE_TEST_SUITE_P(
    Names, PortNameRules,
    ::testing::Values(NameCase{"ttyUSB0", "/dev/ttyUSB0", "ttyUSB0"}, NameCase{"COM3", "/dev/COM3", "COM3"},
                      NameCase{"ttyS0.1-x", "/dev/ttyS0.1-x", "ttyS0.1-x"},
                      NameCase{"/dev/pts/3", "/dev/pts/3", "_2Fdev_2Fpts_2F3"},
                      NameCase{"serial/by-id/usb-X_1.0-port0", "/dev/serial/by-id/usb-X_1.0-port0",
                               "serial_2Fby-id_2Fusb-X__1.0-port0"},
                      NameCase{"a b:c\\d", "/dev/a b:c\\d", "a_20b_3Ac_5Cd"},
                      // Every byte of a non-ASCII character is escaped.
                      NameCase{"tty\xc3\xa9", "/dev/tty\xc3\xa9", "tty_C3_A9"},
                      // A leading dot would hide the file, or make it "." or "..".
                      NameCase{"..", "/dev/..", "_2E."}, NameCase{".x", "/dev/.x", "_2Ex"},
                      NameCase{"x..", "/dev/x..", "x.."}, NameCase{"", "/dev/", ""}));

// The names two terminals could be known by and that a replacing rule would give one file for; each
// must give a prefix of its own that is a plain file name.
std::vector<std::string> TrickyNames() {
    // Pairs such as "/x/a_b" and "_x_a_b" would collide if "/" were simply replaced by "_", and
    // entries such as "_2Fx_2Fa_2Fb" already look like escaped output. These check that the
    // escaping can always be undone.
    std::vector<std::string> names = {"/x/a_b",
                                      "/x/a/b",
                                      "/x/a__b",
                                      "_x_a_b",
                                      "_2Fx_2Fa_2Fb",
                                      "/dev/pts/3",
                                      "_dev_pts_3",
                                      "dev/pts/3",
                                      "ttyUSB0",
                                      "ttyUSB_0",
                                      "ttyUSB 0",
                                      "ttyUSB_200",
                                      ".",
                                      "..",
                                      "...",
                                      "_2E",
                                      "_2E.",
                                      "./x",
                                      "",
                                      " ",
                                      "_",
                                      "__",
                                      "_20",
                                      "a_hb",
                                      "a/hb",
                                      std::string("nul\0", 4),
                                      "nul",
                                      "C:\\COM1",
                                      "C:/COM1"};
    const std::string longName(300, 'x');
    // A tail is added at both ends, so names that differ only past the readable part kept at the
    // start, or only at the very start, must still get distinct prefixes.
    for (const char* tail : {"", "y", "z", "/", "_", "__", "_2F"}) {
        names.push_back(longName + tail);
        names.push_back(tail + longName);
    }
    // Around the length where the digest takes over, with escapes across the cut.
    for (std::size_t length = 190; length <= 210; ++length) {
        names.push_back(std::string(length, 'a'));
        // A third of the name is slashes, each growing to three characters. At length 190, for
        // example, 63 slashes and 127 'b's escape to 316 characters, so an escape can straddle the
        // cut.
        names.push_back(std::string(length / 3, '/') + std::string(length - length / 3, 'b'));
        names.push_back(std::string(length - 1, 'c') + "/");
    }
    return names;
}

// The prefix must fit the length limit, use only portable file name characters, and never be a
// hidden file or the "." or ".." entry.
void ExpectAPlainFileName(const std::string& name, const std::string& prefix) {
    EXPECT_LE(prefix.size(), kMaxFilePrefix) << name;
    EXPECT_EQ(prefix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-"),
              std::string::npos)
        << name << " -> " << prefix;
    EXPECT_NE(prefix, ".");
    EXPECT_NE(prefix, "..");
    EXPECT_FALSE(prefix.starts_with('.')) << name;
}

TEST(FilePrefix, DistinctNamesGiveDistinctPlainFileNames) {
    std::map<std::string, std::string> nameOfPrefix;
    for (const std::string& name : TrickyNames()) {
        const std::string prefix = FilePrefix(name);
        // The empty name gives the empty prefix, which is not a usable file name and so is not
        // checked as one.
        if (!name.empty()) {
            ExpectAPlainFileName(name, prefix);
        }
        // TrickyNames holds duplicates, such as longName + "" and "" + longName, so a repeat of
        // the same name is allowed; two different names sharing a prefix is not.
        const auto [at, fresh] = nameOfPrefix.emplace(prefix, name);
        EXPECT_TRUE(fresh || at->second == name)
            << '"' << name << "\" and \"" << at->second << "\" share " << prefix;
    }
}

// Every name of up to five characters over an alphabet of kept, escaping and escaped characters.
TEST(FilePrefix, AllShortNamesOverTheEscapingCharactersGiveDistinctPrefixes) {
    // The NUL is appended separately because the string literal would end at it. The alphabet
    // mixes the escape character, characters that get escaped, characters that spell hex digits,
    // and 'h', which is not a hex digit.
    const std::string alphabet = std::string("_/.2Fh ") + '\0';
    std::vector<std::string> names{""};
    // Builds the names breadth-first: names[from, to) hold the previous length, and each is
    // extended by every letter. With 8 letters this gives 1+8+64+512+4096+32768 = 37449 names.
    for (std::size_t from = 0, length = 1; length <= 5; ++length) {
        const std::size_t to = names.size();
        for (std::size_t i = from; i < to; ++i) {
            for (char c : alphabet) {
                names.push_back(names[i] + c);
            }
        }
        from = to;
    }
    std::map<std::string, std::string> nameOfPrefix;
    for (const std::string& name : names) {
        const std::string prefix = FilePrefix(name);
        const auto [at, fresh] = nameOfPrefix.emplace(prefix, name);
        // Every generated name is distinct, so any repeated prefix is a collision; ASSERT stops at
        // the first one instead of reporting thousands.
        ASSERT_TRUE(fresh) << '"' << name << "\" and \"" << at->second << "\" share " << prefix;
    }
}

// What the backup list shows for a backup's prefix: the port name itself whenever the prefix tells it.
TEST(PortNameOfPrefix, GivesBackEveryNameWhosePrefixTellsIt) {
    for (const std::string& name : TrickyNames()) {
        if (name.empty()) {
            continue;
        }
        const std::string prefix = FilePrefix(name);
        const std::optional<std::string> back = PortNameOfPrefix(prefix);
        // Each byte escapes to at most three characters, so when three times the length still
        // fits, the name is never shortened and must come back exactly.
        if (name.size() * 3 <= kMaxFilePrefix) {
            EXPECT_EQ(back, name) << prefix;  // too short to be shortened, however escaped
        } else if (back) {
            EXPECT_EQ(*back, name) << "never another port's name";
        }
    }
}

TEST(PortNameOfPrefix, TextNoNameGivesIsNoPortName) {
    // Texts that no name escapes into: an empty text, a lone or trailing underscore, an escape cut
    // short, lowercase or non-hex digits, and an odd run of underscores.
    for (const char* text : {"", "_", "_2", "_2f", "_G0", "___", "_41BC", "x_2e", "ttyUSB0_"}) {
        EXPECT_EQ(PortNameOfPrefix(text), std::nullopt) << text;
    }
    // A shortened prefix no longer holds the whole name, so it gives no name back.
    EXPECT_EQ(PortNameOfPrefix(FilePrefix("/dev/serial/by-path/" + std::string(300, 'p'))), std::nullopt);
}

TEST(FilePrefix, ALongNameKeepsItsReadableBeginning) {
    const std::string name = "/dev/serial/by-path/" + std::string(300, 'p');
    const std::string prefix = FilePrefix(name);
    EXPECT_EQ(prefix.size(), kMaxFilePrefix);
    EXPECT_TRUE(prefix.starts_with("_2Fdev_2Fserial_2Fby-path_2Fppp")) << prefix;
    // FilePrefix is called again to check that the shortened form is deterministic, since later
    // backups must find the same file.
    EXPECT_EQ(FilePrefix(name), prefix) << "the same name always gives the same file";
}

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
    // The device path must appear in the text whatever the fault.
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

    // Called before the file is closed and removed, so the path still exists when its owning group
    // is looked up; the test expects the text to name that group in quotes.
    const SerialError e = DescribeSerialError(EACCES, path);
    ::close(fd);
    ::unlink(path);
    EXPECT_NE(e.text.find("\"" + group + "\""), std::string::npos) << e.text;
}

TEST(PortEnumerator, FriendlyNamesEndWithTheNameInParentheses) {
    // On a machine with no serial ports the loop body never runs and the test passes with nothing
    // checked.
    for (const PortEnumerator::Port& port : PortEnumerator::Ports()) {
        ASSERT_FALSE(port.name.empty());
        const std::string tail = " (" + port.name + ")";
        // Strictly greater, so a friendly name must have some text before " (name)".
        ASSERT_GT(port.friendlyName.size(), tail.size());
        EXPECT_EQ(port.friendlyName.substr(port.friendlyName.size() - tail.size()), tail);
    }
}

}  // namespace
}  // namespace oxt
