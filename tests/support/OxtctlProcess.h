#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace oxt::test {

// What one run of oxtctl left behind.
struct OxtctlRun {
    bool finished = false;  // false: it did not end within the time-out and was killed
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the built oxtctl with args in workDir (its AT logs land there), with OXT_DATA_DIR set to
// workDir/data (its parameter files land there), standard input fed from stdinText. With asUser
// (uid, gid) set, it runs under that identity through setpriv (the caller must be root).
OxtctlRun RunOxtctl(const std::vector<std::string>& args, const std::string& workDir,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(120000),
                    const std::string& stdinText = {},
                    std::optional<std::pair<unsigned, unsigned>> asUser = std::nullopt);

// The timings every end-to-end run of oxtctl takes: the production ones with the waits before "AT&W"
// and after a close cut out, and the command gap of the run (0 ms unless OXT_TEST_COMMAND_GAP says).
std::vector<std::string> FastOxtctlTimings();

// The path of the built oxtctl.
std::string OxtctlPath();

// oxtctl started and left running, for tests that signal it: as RunOxtctl, but standard output and
// error go to files in workDir and standard input is empty. A child still running on destruction is
// killed.
class OxtctlChild {
  public:
    OxtctlChild(const std::vector<std::string>& args, const std::string& workDir,
                std::optional<std::pair<unsigned, unsigned>> asUser = std::nullopt);
    ~OxtctlChild();
    OxtctlChild(const OxtctlChild&) = delete;
    OxtctlChild& operator=(const OxtctlChild&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool Signal(int signal) const;
    // Waits up to timeout for the end; finished false (and the child killed) when it did not end.
    OxtctlRun Wait(std::chrono::milliseconds timeout);

  private:
    pid_t m_pid = -1;
    std::string m_outPath;
    std::string m_errPath;
};

}  // namespace oxt::test
