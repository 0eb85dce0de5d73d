#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/OtherProcess.h"
#include "support/OxtctlProcess.h"

// oxtctl given a device that is not a port to a terminal: the terminal it runs on, and any device it
// opens and closes again.
namespace oxt {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal the test owns, in the settings a new terminal window has (line editing, echo).
class OwnPty {
  public:
    OwnPty() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            return;
        }
        m_slavePath = ::ptsname(m_master);
        // Kept open, so what the program writes stays readable on the master after it ends.
        m_slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~OwnPty() {
        for (int fd : {m_slave, m_master}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    OwnPty(const OwnPty&) = delete;
    OwnPty& operator=(const OwnPty&) = delete;

    bool Valid() const { return m_slave >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }
    bool Settings(struct termios& tio) const { return ::tcgetattr(m_slave, &tio) == 0; }
    bool SetSettings(const struct termios& tio) const { return ::tcsetattr(m_slave, TCSANOW, &tio) == 0; }

    // Everything written to the terminal so far (what would be on the screen).
    std::string Screen() const {
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }

  private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

bool SameSettings(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
           ::cfgetospeed(&a) == ::cfgetospeed(&b) && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME];
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the test's terminal is for the program.
struct Seat {
    bool controlling;  // it is the program's controlling terminal
    bool onStdin;      // standard input reads from it
    bool onStderr;     // standard error writes to it
};

struct SeatedRun {
    bool finished = false;
    int exitCode = -1;
    std::string out;  // standard output (always a file)
};

// Runs oxtctl in a session of its own, seated at the terminal as `seat` says; the other standard
// streams are files in workDir (or /dev/null for input).
SeatedRun RunSeated(const OwnPty& pty, const Seat& seat, const std::vector<std::string>& args,
                    const std::string& workDir) {
    const std::string program = test::OxtctlPath();
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string dataDir = "OXT_DATA_DIR=" + workDir + "/data";
    std::vector<std::string> envStrings{dataDir, "LANG=C"};
    if (const char* path = std::getenv("PATH")) {
        envStrings.push_back(std::string("PATH=") + path);
    }
    std::vector<char*> envp;
    for (std::string& entry : envStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string outPath = workDir + "/stdout.txt";
    const std::string errPath = workDir + "/stderr.txt";
    const char* terminal = pty.SlavePath().c_str();

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls between fork and exec: the test process has other threads.
        ::setsid();
        const int tty = ::open(terminal, O_RDWR | O_NOCTTY);
        if (tty < 0 || (seat.controlling && ::ioctl(tty, TIOCSCTTY, 0) != 0) ||
            ::chdir(workDir.c_str()) != 0) {
            ::_exit(120);
        }
        const int devNull = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(seat.onStdin ? tty : devNull, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(seat.onStderr ? tty : err, STDERR_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    SeatedRun run;
    if (pid < 0) {
        return run;
    }
    int status = 0;
    for (int waited = 0; waited < 600; ++waited) {  // up to a minute, then it counts as hanging
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.finished = true;
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    if (!run.finished) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWhole(outPath);
    return run;
}

struct OwnTerminalCase {
    const char* name;
    Seat seat;
    bool portIsDevTty;  // --port /dev/tty, else the terminal's own name
};

class OwnTerminal : public testing::TestWithParam<OwnTerminalCase> {};

TEST_P(OwnTerminal, IsRefusedNamingThePortBeforeAnythingIsWrittenOrChanged) {
    const OwnTerminalCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OwnPty pty;
    ASSERT_TRUE(pty.Valid());
    struct termios before {};
    ASSERT_TRUE(pty.Settings(before));
    ASSERT_NE(before.c_lflag & ECHO, 0u) << "a new terminal echoes";

    const std::string port = c.portIsDevTty ? "/dev/tty" : pty.SlavePath();
    const SeatedRun run = RunSeated(pty, c.seat,
                                    {"login", "--port", port, "--password", "1234", "--test-timing",
                                     "loginTimer=500", "--test-timing", "closeSettle=0"},
                                    dir.path().toStdString());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3) << run.out;
    EXPECT_NE(run.out.find("The serial port " + port + " is the terminal this program runs on"),
              std::string::npos)
        << run.out;
    const std::string screen = pty.Screen();
    EXPECT_EQ(screen.find("AT+"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("1234"), std::string::npos) << screen;
    struct termios after {};
    ASSERT_TRUE(pty.Settings(after));
    EXPECT_TRUE(SameSettings(before, after))
        << "lflag " << std::hex << before.c_lflag << " -> " << after.c_lflag;
}

INSTANTIATE_TEST_SUITE_P(
    WrongDevices, OwnTerminal,
    testing::Values(OwnTerminalCase{"DevTty", {true, false, false}, true},
                    OwnTerminalCase{"ControllingTerminalByName", {true, false, false}, false},
                    OwnTerminalCase{"StandardInputsTerminal", {false, true, false}, false},
                    OwnTerminalCase{"StandardErrorsTerminal", {false, false, true}, false}),
    [](const testing::TestParamInfo<OwnTerminalCase>& info) { return std::string(info.param.name); });

struct RestoreCase {
    const char* name;
    std::vector<std::string> args;  // {port} stands for the device
    bool writes;                    // the login is written to the device
};

class DeviceSettings : public testing::TestWithParam<RestoreCase> {};

// The device is a pseudo-terminal in a terminal window's settings that nothing answers; root would
// take a held device too, so the program runs as an unprivileged user.
TEST_P(DeviceSettings, AreGivenBackWhenTheProgramClosesTheDevice) {
    const auto who = test::UnprivilegedIdentity();
    if (!who) {
        GTEST_SKIP() << "running as root and no unprivileged user exists";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OwnPty pty;
    ASSERT_TRUE(pty.Valid());
    std::optional<std::pair<unsigned, unsigned>> as;
    if (who->drop) {
        ASSERT_EQ(::chown(dir.path().toStdString().c_str(), who->uid, who->gid), 0);
        ASSERT_EQ(::chown(pty.SlavePath().c_str(), who->uid, who->gid), 0);
        as = std::make_pair(static_cast<unsigned>(who->uid), static_cast<unsigned>(who->gid));
    }
    struct termios before {};
    ASSERT_TRUE(pty.Settings(before));
    ::cfsetispeed(&before, B9600);
    ::cfsetospeed(&before, B9600);
    ASSERT_TRUE(pty.SetSettings(before));
    ASSERT_TRUE(pty.Settings(before));

    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        args.push_back(arg == "{port}" ? pty.SlavePath() : arg);
    }
    const test::OxtctlRun run = test::RunOxtctl(args, dir.path().toStdString(), 60s, {}, as);
    ASSERT_TRUE(run.finished) << run.err;
    if (GetParam().writes) {
        EXPECT_NE(pty.Screen().find("AT+WPAR=9996"), std::string::npos) << "the device was used";
    }
    struct termios after {};
    ASSERT_TRUE(pty.Settings(after));
    EXPECT_TRUE(SameSettings(before, after))
        << "lflag " << std::hex << before.c_lflag << " -> " << after.c_lflag << ", iflag " << before.c_iflag
        << " -> " << after.c_iflag << "; " << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    WrongDevices, DeviceSettings,
    testing::Values(RestoreCase{"PortsCheck", {"ports", "--port", "{port}"}, false},
                    RestoreCase{"LoginNobodyAnswers",
                                {"login", "--port", "{port}", "--password", "1234", "--test-timing",
                                 "loginTimer=300", "--test-timing", "closeSettle=0"},
                                true}),
    [](const testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oxt
