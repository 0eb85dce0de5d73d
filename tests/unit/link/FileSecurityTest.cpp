#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/AtLog.h"
#include "params/ParameterFile.h"
#include "platform/PortNames.h"
#include "platform/ProfileFile.h"
#include "platform/SerialDevice.h"
#include "support/ParameterFileEntries.h"

namespace oxt {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Every file below the folder, with its path relative to the folder.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.insert(fs::relative(entry.path(), folder).string());
    }
    return files;
}

mode_t Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Umask 0 for the test, so a mode seen is the one the program asked for.
class OpenUmask {
  public:
    OpenUmask() : m_saved(::umask(0)) {}
    ~OpenUmask() { ::umask(m_saved); }

  private:
    mode_t m_saved;
};

ValueStore StoreWithSecrets() {
    ValueStore store;
    store.Set(16207, "01");
    store.pin = {"", "1111", "2222", "2222", kPinChange};
    return store;
}

// The parameter file, the script files and the AT log can hold passwords and PIN codes.
TEST(FileSecurity, FilesThatCanHoldSecretsAreCreatedForTheirOwnerOnly) {
    OpenUmask umask;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();

    const std::string parameterFile = ParameterFilePath(folder, FilePrefix("ttyUSB0"));
    ASSERT_TRUE(ExportParameterFile(StoreWithSecrets(), parameterFile, false).ok);
    EXPECT_EQ(Mode(parameterFile), 0600u);

    const std::string scriptFile = folder + "/shop.txt";
    ASSERT_TRUE(ExportParameterFile(StoreWithSecrets(), scriptFile, true).ok);
    EXPECT_EQ(Mode(scriptFile), 0600u);

    // A script saved over a file that others could read leaves one that they cannot.
    const std::string sharedFile = folder + "/shared.txt";
    ASSERT_TRUE(ProfileFile(sharedFile).WriteString("PARA", "33", "\"01\""));
    ASSERT_EQ(::chmod(sharedFile.c_str(), 0644), 0);
    ASSERT_TRUE(ExportParameterFile(StoreWithSecrets(), sharedFile, true).ok);
    EXPECT_EQ(Mode(sharedFile), 0600u);

    const std::string oneKeyFile = folder + "/one_key.txt";
    ASSERT_TRUE(ProfileFile(oneKeyFile).WriteString("PARA", "32", "\"5678\""));
    EXPECT_EQ(Mode(oneKeyFile), 0600u);

    AtLog log(folder);
    log.SetPortName("ttyUSB0");
    log.LogTraffic("AT+WPAR=9996,\"1234\"\r", false);
    EXPECT_EQ(Mode(log.FilePath()), 0600u);
    EXPECT_EQ(test::FileText(log.FilePath()).find("1234"), std::string::npos);
}

struct PortNameCase {
    const char* label;
    std::string port;
};

// Port names come from the stored settings and the command line: whatever they hold, the per-port
// files stay in their folders, and opening the port creates no file.
class HostilePortName : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(HostilePortName, PlacesItsFilesOnlyInTheProgramAndLogFolders) {
    const std::string& port = GetParam().port;
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path program = root / "program" / "folder";
    const fs::path logs = root / "logs" / "folder";
    fs::create_directories(program);
    fs::create_directories(logs);

    const std::string prefix = FilePrefix(port);
    EXPECT_EQ(prefix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-"),
              std::string::npos);
    const std::string parameterFile = ParameterFilePath(program.string(), prefix);
    EXPECT_EQ(fs::path(parameterFile).parent_path(), program);
    AtLog log(logs.string());
    log.SetPortName(port);
    EXPECT_EQ(fs::path(log.FilePath()).parent_path(), logs);

    const bool saved = ExportParameterFile(StoreWithSecrets(), parameterFile, false).ok;
    log.LogNote("comm activated for reading");
    SerialDevice device;
    EXPECT_FALSE(device.Open(DevicePath(port), "19200"));

    // A name too long for the file system fails the save (reported), it is never shortened elsewhere.
    const bool fits = prefix.size() + std::string_view("ParaFile.txt").size() <= NAME_MAX;
    EXPECT_EQ(saved, fits);
    std::set<std::string> expected{"program", "program/folder", "logs", "logs/folder"};
    if (fits) {
        expected.insert("program/folder/" + prefix + "ParaFile.txt");
    }
    if (prefix.size() + std::string_view("AtLog.txt").size() <= NAME_MAX) {
        expected.insert("logs/folder/" + prefix + "AtLog.txt");
    }
    EXPECT_EQ(Tree(root), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostilePortName,
    ::testing::Values(
        PortNameCase{"ParentFolders", "../../x"}, PortNameCase{"DotDot", ".."}, PortNameCase{"Dot", "."},
        PortNameCase{"Empty", ""}, PortNameCase{"IntoAnotherFolder", "../program/folder/evil"},
        PortNameCase{"AbsoluteOutside", "/tmp/../../etc/passwd"}, PortNameCase{"Backslashes", "..\\..\\x"},
        PortNameCase{"CommandSubstitution", "$(touch pwned)"}, PortNameCase{"Backquotes", "`id`"},
        PortNameCase{"Semicolon", "x; rm -rf ~"}, PortNameCase{"PipesAndRedirection", "x|y&z>w"},
        PortNameCase{"Blanks", "name with blanks"}, PortNameCase{"LineFeed", "line\nend"},
        PortNameCase{"NulByte", std::string("nul\0byte", 8)}, PortNameCase{"Tilde", "~root"},
        PortNameCase{"DriveLetter", "C:\\COM1"}, PortNameCase{"TooLong", std::string(300, 'x')}),
    [](const auto& info) { return std::string(info.param.label); });

// A port name may name any path; opening it as the port neither creates it nor changes what is there.
TEST(FileSecurity, OpeningAPortNamedAfterAFileNeitherCreatesNorChangesIt) {
    QTemporaryDir dir;
    const std::string absent = dir.filePath("absent").toStdString();
    const std::string present = dir.filePath("present.txt").toStdString();
    ASSERT_TRUE(ProfileFile(present).WriteString("PARA", "33", "\"01\""));
    const std::string before = test::FileText(present);

    for (const std::string& port : {absent, present}) {
        SerialDevice device;
        EXPECT_FALSE(device.Open(DevicePath(port), "19200")) << port;
    }
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_EQ(test::FileText(present), before);
}

struct EchoCase {
    const char* label;
    std::string received;
    std::string logged;
};

// A terminal that echoes its commands sends every password and PIN back: the log shows the echo of a
// secret write masked like the command itself.
class AtLogEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(AtLogEcho, ShowsNoPasswordOrPinThatTheTerminalSendsBack) {
    const EchoCase& c = GetParam();
    QTemporaryDir dir;
    AtLog log(dir.path().toStdString(), [] { return std::time_t{0}; });
    log.SetPortName("COM1");
    log.LogTraffic(c.received, true);
    const std::string text = test::FileText(log.FilePath());
    const std::string body = text.substr(text.find("Recv: ") + 6);
    EXPECT_EQ(body, c.logged + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AtLogEcho,
    ::testing::Values(EchoCase{"Login", "AT+WPAR=9996,\"1234\"", "AT+WPAR=9996,\"****\""},
                      EchoCase{"LoginWithItsNul", "AT+WPAR=9996,\"1234\"\0"s, "AT+WPAR=9996,\"****\"\0"s},
                      EchoCase{"AfterStrayBytes", "\0\0at+wpar=9996,\"1234\""s, "\0\0at+wpar=9996,\"****\""s},
                      EchoCase{"PasswordChange", "AT+WPAR=1,\"1234\",\"5678\",\"5678\"",
                               "AT+WPAR=1,\"****\",\"****\",\"****\""},
                      EchoCase{"GeneralPassword", "AT+WPAR=32,\"2468\"", "AT+WPAR=32,\"****\""},
                      EchoCase{"PinChange", "AT+WPAR=16548,\"1234\",\"5678\"",
                               "AT+WPAR=16548,\"****\",\"****\""},
                      EchoCase{"PinLockValue", "AT+WPAR=16553,\"7391\"", "AT+WPAR=16553,\"****\""},
                      // Echoes of other writes and ordinary answers are logged as received.
                      EchoCase{"OtherWrite", "AT+WPAR=3001,\"5678\"", "AT+WPAR=3001,\"5678\""},
                      EchoCase{"Answer", "+RPAR: 01", "+RPAR: 01"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace oxt
