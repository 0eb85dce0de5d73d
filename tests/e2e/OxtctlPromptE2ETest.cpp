#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/OxtctlProcess.h"
#include "support/PtyPair.h"

// oxtctl's password prompt on a real terminal (a pseudo-terminal made the controlling terminal of a
// session, as a login shell has it), stopped, continued and ended by signals: the echo is off whenever
// the prompt waits and on again whenever the operator has the terminal back.
namespace oxt {
namespace {

using namespace std::chrono_literals;

// A session on the pty as a shell with job control runs it: a session leader that holds the terminal
// and waits, and oxtctl in a process group of its own in the foreground. (A stop signal to a group
// without a parent in the session, as a lone session leader's is, would be discarded.)
class PromptSession {
  public:
    PromptSession(const std::string& slave, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {test::OxtctlPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        int pidPipe[2];
        if (::pipe2(pidPipe, O_CLOEXEC) != 0) {
            return;
        }
        m_leader = ::fork();
        if (m_leader == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::setsid();
            const int tty = ::open(slave.c_str(), O_RDWR);  // becomes the session's terminal
            if (tty < 0) {
                ::_exit(126);
            }
            ::signal(SIGTTOU, SIG_IGN);  // to hand the foreground over from the background
            const pid_t child = ::fork();
            if (child == 0) {
                ::setpgid(0, 0);
                ::tcsetpgrp(tty, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
                ::dup2(tty, 0);
                ::dup2(tty, 1);
                ::dup2(tty, 2);
                ::execv(pointers[0], pointers.data());
                ::_exit(127);
            }
            ::setpgid(child, child);
            ::tcsetpgrp(tty, child);
            [[maybe_unused]] const ssize_t n = ::write(pidPipe[1], &child, sizeof child);
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::close(pidPipe[1]);
        if (::read(pidPipe[0], &m_child, sizeof m_child) != static_cast<ssize_t>(sizeof m_child)) {
            m_child = -1;
        }
        ::close(pidPipe[0]);
    }
    ~PromptSession() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
        }
        if (m_leader > 0) {
            ::kill(m_leader, SIGKILL);
            ::waitpid(m_leader, nullptr, 0);
        }
    }

    bool Started() const { return m_child > 0; }
    pid_t Oxtctl() const { return m_child; }
    // The run's exit status (128 + signal when a signal ended oxtctl), once it has ended.
    std::optional<int> WaitForEnd(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_leader, &status, WNOHANG) == m_leader) {
                m_leader = -1;
                m_child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

  private:
    pid_t m_leader = -1;
    pid_t m_child = -1;
};

// The state letter of a process ('T' when stopped).
char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

class OxtctlPrompt : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.Valid());
        // A terminal as a shell leaves it: line editing, echo, signals from the keys.
        struct termios tio {};
        ASSERT_TRUE(m_pty.SlaveSettings(tio));
        tio.c_iflag |= ICRNL;
        tio.c_oflag |= OPOST | ONLCR;
        tio.c_lflag |= ICANON | ECHO | ECHOE | ISIG;
        tio.c_lflag &= ~static_cast<tcflag_t>(ECHONL);
        ASSERT_EQ(::tcsetattr(m_pty.MasterFd(), TCSANOW, &tio), 0);
    }

    bool Echo() const {
        struct termios tio {};
        return m_pty.SlaveSettings(tio) && (tio.c_lflag & ECHO) != 0;
    }

    // Starts oxtctl login on the terminal and waits for its prompt.
    void StartAtThePrompt(std::unique_ptr<PromptSession>& session) {
        session = std::make_unique<PromptSession>(
            m_pty.SlavePath(), std::vector<std::string>{"login", "--port", "/dev/null-port"});
        ASSERT_TRUE(session->Started());
        std::string shown;
        ASSERT_TRUE(Eventually([&] {
            shown += m_pty.ReadPeer(1, 50ms);
            return shown.find("password: ") != std::string::npos;
        })) << shown;
        ASSERT_TRUE(Eventually([&] { return !Echo(); })) << "the prompt waits with the echo off";
    }

    test::PtyPair m_pty;
};

TEST_F(OxtctlPrompt, StoppedTheEchoComesBackAndContinuedItIsOffAgain) {
    std::unique_ptr<PromptSession> session;
    StartAtThePrompt(session);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(::kill(session->Oxtctl(), SIGTSTP), 0);  // Ctrl-Z
        ASSERT_TRUE(Eventually([&] { return StateOf(session->Oxtctl()) == 'T'; }));
        EXPECT_TRUE(Echo()) << "the shell gets its terminal back with the echo on";
        ASSERT_EQ(::kill(session->Oxtctl(), SIGCONT), 0);  // fg
        EXPECT_TRUE(Eventually([&] { return StateOf(session->Oxtctl()) != 'T' && !Echo(); }))
            << "the password typed after fg would be shown";
    }
    ASSERT_EQ(::kill(session->Oxtctl(), SIGINT), 0);
    EXPECT_TRUE(session->WaitForEnd(10s).has_value());
    EXPECT_TRUE(Echo());
}

TEST_F(OxtctlPrompt, ASignalThatEndsThePromptLeavesTheEchoOn) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::unique_ptr<PromptSession> session;
        StartAtThePrompt(session);
        ASSERT_EQ(::kill(session->Oxtctl(), signal), 0);
        const auto status = session->WaitForEnd(10s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 128 + signal) << "ended by the signal, as it would have without the prompt";
        EXPECT_TRUE(Echo());
    }
}

// --password-file reads one line, up to a bound: a file that never ends a line is refused, not read
// until memory runs out.
TEST(OxtctlPasswordFile, AFirstLineLongerThanTheBoundIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string longLine = folder + "/long.txt";
    std::ofstream(longLine) << std::string(4097, 'a') << "\n1234\n";
    const std::string atBound = folder + "/at-bound.txt";
    std::ofstream(atBound) << std::string(4096, 'a') << "\n";
    struct Case {
        std::string file;
        bool refusedForLength;
    };
    for (const Case& c : {Case{"/dev/zero", true}, Case{longLine, true}, Case{atBound, false}}) {
        SCOPED_TRACE(c.file);
        const test::OxtctlRun run =
            test::RunOxtctl({"login", "--port", "/dev/null-port", "--password-file", c.file}, folder, 60s);
        ASSERT_TRUE(run.finished) << "read without end";
        const bool refused = run.err.find("is longer than 4096 bytes") != std::string::npos;
        EXPECT_EQ(refused, c.refusedForLength) << run.err;
        if (c.refusedForLength) {
            EXPECT_EQ(run.exitCode, 2) << run.err;
        }
    }
}

}  // namespace
}  // namespace oxt
