// oxtctl's peak resident memory (the kernel's high-water mark of the process, ru_maxrss of the reaped
// child) for a full Receive of a populated terminal, a full Transmit of what it received, and a Transmit
// of the largest setting file it accepts (that setting padded with a comment line to the size limit).
// A file the reader takes whose content costs the most (as many keys as lines are allowed, filling the
// byte limit) is read too. Exits 1 when a run fails or passes 32 MiB.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ProfileDocument.h"
#include "support/OxtctlProcess.h"
#include "support/PopulatedTerminal.h"
#include "support/SimProcess.h"

namespace {

using namespace oxt;

constexpr long kTargetKiB = 32 * 1024;
const std::vector<std::string> kNoPacing = {"--test-timing",     "commandGap=0",  "--test-timing",
                                            "beforeStoreNoAt=0", "--test-timing", "beforeStoreAfterAt=0",
                                            "--test-timing",     "closeSettle=0"};

struct Measured {
    int exitCode = -1;
    long peakKiB = 0;
};

// Runs oxtctl in dir (OXT_DATA_DIR dir/data), its output to dir/bench-out.txt, and reaps it with its
// resource usage.
Measured Run(std::vector<std::string> args, const std::string& dir) {
    args.insert(args.end(), kNoPacing.begin(), kNoPacing.end());
    const std::string program = test::OxtctlPath();
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStrings{"OXT_DATA_DIR=" + dir + "/data"};
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("OXT_DATA_DIR=", 0) != 0) {
            envStrings.emplace_back(*e);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : envStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const std::string out = dir + "/bench-out.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls between fork and exec.
        const int input = ::open("/dev/null", O_RDONLY);
        const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input < 0 || output < 0 || ::chdir(dir.c_str()) != 0) {
            ::_exit(120);
        }
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    Measured m;
    int status = 0;
    struct rusage usage {};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m.peakKiB = usage.ru_maxrss;
    }
    if (m.exitCode != 0 && m.exitCode != 2) {
        std::ifstream in(out);
        std::fprintf(
            stderr, "oxtctl ended with %d:\n%s\n", m.exitCode,
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).c_str());
    }
    return m;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Row(const char* title, const Measured& m, int expectedExit, bool gated) {
    const bool ok = m.exitCode == expectedExit && (!gated || m.peakKiB <= kTargetKiB);
    std::printf("  %-58s %6.1f MiB  exit %d%s\n", title, m.peakKiB / 1024.0, m.exitCode,
                gated ? (ok ? "" : "  MISSED") : "  (for comparison)");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string work = dir.path().toStdString();
    const std::string received = work + "/populated.txt";
    const std::string largest = work + "/largest.txt";
    const std::size_t limit = ProfileDocument::kMaxFileBytes;

    std::printf("oxtctl peak resident memory (target <= %ld MiB; setting files up to %zu KiB)\n",
                kTargetKiB / 1024, limit / 1024);
    bool ok = true;
    {
        test::SimProcess sim(test::PopulatedTerminalArgs());
        const Measured m =
            Run({"receive", "--port", sim.PtyPath(), "--password", "1234", "--out", received}, work);
        ok = sim.Started() && Row("full Receive of a populated terminal", m, 0, true) && ok;
    }
    const std::string setting = ReadWhole(received);
    {
        test::SimProcess sim;
        const Measured m =
            Run({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", received}, work);
        ok = sim.Started() && Row("full Transmit of that setting", m, 0, true) && ok;
    }
    {
        std::string text = setting + ";";
        text += std::string(limit - text.size() - 2, 'x') + "\r\n";
        WriteWhole(largest, text);
        test::SimProcess sim;
        const Measured m =
            Run({"transmit", "--port", sim.PtyPath(), "--password", "1234", "--in", largest}, work);
        ok = sim.Started() && Row("Transmit of the setting padded to the limit", m, 0, true) && ok;
    }
    // The most a file the reader takes can cost: as many lines as it takes, filling the byte limit,
    // each a key of an id no parameter has (each line, key and value kept apart, each key indexed).
    // Without a port: it is imported, then a page refuses it (exit 2), which does not matter here.
    {
        std::string keys = "[PARA]\r\n";
        const std::size_t lineBytes = limit / ProfileDocument::kMaxFileLines;
        for (std::size_t i = 1; i < ProfileDocument::kMaxFileLines; ++i) {
            std::string line = std::to_string(100000 + i) + "=\"";
            line += std::string(lineBytes - line.size() - 3, '7') + "\"\r\n";
            keys += line;
        }
        WriteWhole(largest, keys);
        const Measured m = Run({"transmit", "--in", largest, "--port", "x", "--password", "1234"}, work);
        ok = Row("the line limit's keys, filling the byte limit (not sent)", m, 2, true) && ok;
    }
    return ok ? 0 : 1;
}
