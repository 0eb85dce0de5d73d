/*
 * Starts the built oxtctl for end-to-end tests in two ways. RunOxtctl drives it through QProcess:
 * it feeds standard input and collects the output once the program ends or is killed at the
 * time-out. OxtctlChild forks and execs it directly, with output going to files in the work
 * folder, so a test can signal the live process and later collect the result with Wait. Both set
 * OXT_DATA_DIR to workDir/data, and both can run the program under another uid and gid through
 * setpriv. FastOxtctlTimings builds the --test-timing arguments that cut the program's waits.
 */
#include "support/OxtctlProcess.h"
#include "support/TestCommandGap.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace oxt::test {

std::string OxtctlPath() {
    // OXT_BINARY_DIR is a compile-time definition naming the build tree.
    return std::string(OXT_BINARY_DIR) + "/src/cli/oxtctl";
}

OxtctlRun RunOxtctl(const std::vector<std::string>& args, const std::string& workDir,
                    std::chrono::milliseconds timeout, const std::string& stdinText,
                    std::optional<std::pair<unsigned, unsigned>> asUser) {
    QProcess process;
    QStringList arguments;
    QString program = QString::fromStdString(OxtctlPath());
    // With asUser, setpriv becomes the program and oxtctl follows "--". For example, (1000, 1000)
    // gives "setpriv --reuid=1000 --regid=1000 --clear-groups -- <oxtctl> args...".
    if (asUser) {
        arguments << QString("--reuid=%1").arg(asUser->first) << QString("--regid=%1").arg(asUser->second)
                  << "--clear-groups"
                  << "--" << program;
        program = "setpriv";
    }
    for (const std::string& arg : args) {
        arguments << QString::fromStdString(arg);
    }
    // The caller's whole environment is kept; only OXT_DATA_DIR is overridden.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OXT_DATA_DIR", QString::fromStdString(workDir + "/data"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QString::fromStdString(workDir));
    process.start(program, arguments);
    OxtctlRun run;
    if (!process.waitForStarted(10000)) {
        run.err = "oxtctl did not start";
        return run;
    }
    // The write channel is closed after the text so the program sees end of file instead of
    // waiting for more input.
    process.write(stdinText.data(), static_cast<qint64>(stdinText.size()));
    process.closeWriteChannel();
    run.finished = process.waitForFinished(static_cast<int>(timeout.count()));
    // On time-out the process is killed and given five seconds to end, and its output so far is
    // still collected.
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A crash or kill yields -1 rather than whatever exitCode holds.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

namespace {

// A file that cannot be opened yields an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

OxtctlChild::OxtctlChild(const std::vector<std::string>& args, const std::string& workDir,
                         std::optional<std::pair<unsigned, unsigned>> asUser)
    : m_outPath(workDir + "/oxtctl-child.out"), m_errPath(workDir + "/oxtctl-child.err") {
    // Argument strings are all built before the fork; argv is not resized after the pointers are
    // taken, so they stay valid.
    std::vector<std::string> argv;
    if (asUser) {
        argv = {"setpriv", "--reuid=" + std::to_string(asUser->first),
                "--regid=" + std::to_string(asUser->second), "--clear-groups", "--"};
    }
    argv.push_back(OxtctlPath());
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    // The environment is built before the fork: the child of a threaded process may only call what a
    // signal handler may.
    std::vector<std::string> environment = {"OXT_DATA_DIR=" + workDir + "/data"};
    // Copies every inherited entry except an existing OXT_DATA_DIR, so the value put first is the
    // only one.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).substr(0, 13) != "OXT_DATA_DIR=") {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // All three descriptors are close-on-exec; dup2 copies them onto 0, 1 and 2 without that flag,
    // so only the copies survive the exec.
    const int out = ::open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The test runner may ignore or block signals; the child starts from the defaults.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            ::signal(signal, SIG_DFL);
        }
        // A failed chdir or exec ends the child with 127, which Wait reports as finished with exit
        // code 127.
        if (::chdir(workDir.c_str()) != 0) {
            ::_exit(127);
        }
        ::execvpe(pointers[0], pointers.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    ::close(in);
}

// After Wait, m_pid is -1, so only a child that was never waited for is killed here.
OxtctlChild::~OxtctlChild() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// Returns false once the child has been waited for or when it never started.
bool OxtctlChild::Signal(int signal) const {
    return m_pid > 0 && ::kill(m_pid, signal) == 0;
}

OxtctlRun OxtctlChild::Wait(std::chrono::milliseconds timeout) {
    OxtctlRun run;
    if (m_pid <= 0) {
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // Polls with WNOHANG every 10 ms instead of blocking, so the deadline can be enforced.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            run.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // m_pid is cleared on both paths, so Signal and the destructor do nothing afterwards.
    m_pid = -1;
    // A child ended by a signal, including the SIGKILL at the deadline, yields -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadWhole(m_outPath);
    run.err = ReadWhole(m_errPath);
    return run;
}

// The command gap comes from TestCommandGap with a 0 ms default; the other three waits are set to
// 0.
std::vector<std::string> FastOxtctlTimings() {
    return {
        "--test-timing", "commandGap=" + std::to_string(TestCommandGap(std::chrono::milliseconds(0)).count()),
        "--test-timing", "beforeStoreNoAt=0",
        "--test-timing", "beforeStoreAfterAt=0",
        "--test-timing", "closeSettle=0"};
}

}  // namespace oxt::test
