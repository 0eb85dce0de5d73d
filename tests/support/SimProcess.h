#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace oxt::test {

// One line of the simulator's transcript. direction is '<' for a command the terminal received
// (its text ends with the CR that closed it), '>' for a line the terminal sent (text ends with CR LF)
// and '#' for a note (a fault that fired, a hang-up). Stray LF or NUL bytes between commands (the
// login's trailing NUL) appear as their own '<' entry, e.g. "\0". Escapes are already undone.
struct TranscriptEntry {
    double seconds = 0;  // since the simulator started
    char direction = 0;
    std::string text;
};

// Runs `oxt-terminal-sim` for one test: starts it in a fresh temporary folder (the working folder of
// the process, so relative paths in extraArgs land there) with --transcript and --state files in that
// folder, waits for the pty path it prints, and kills it and removes the folder on destruction.
// Construction fails the calling test (ADD_FAILURE) and leaves Started() false when the simulator does
// not come up within 10 s.
class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> extraArgs = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return !m_ptyPath.empty(); }
    // The device to open, e.g. "/dev/pts/7" (absolute, so the program takes it as a port name as is).
    const std::string& PtyPath() const { return m_ptyPath; }
    const std::string& Dir() const { return m_dir; }
    std::string TranscriptPath() const { return m_dir + "/transcript.txt"; }
    std::string StatePath() const { return m_dir + "/state.txt"; }

    // The whole transcript so far. The simulator records a line before it sends it, so everything the
    // program has received is already there.
    std::vector<TranscriptEntry> Transcript() const;
    // The commands received, in order, without their CR (stray LF/NUL entries left out).
    std::vector<std::string> Commands() const;
    // The lines sent, in order, without their CR LF.
    std::vector<std::string> SentLines() const;
    // Waits (polling the transcript file, up to timeout) until pred holds for the transcript.
    bool WaitForTranscript(const std::function<bool(const std::vector<TranscriptEntry>&)>& pred,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;

    // The saved state file as key -> value ("param.33" -> "00", "software_password" -> "1234",
    // "pin", "forward2.number", ...); empty before the first accepted write.
    std::map<std::string, std::string> State() const;

    // Stops the simulator (SIGTERM, then SIGKILL after 5 s) and starts it again in the same folder
    // with the same options: the state file carries over, the transcript is appended to.
    bool Restart();
    // Waits up to timeout for the simulator to end by itself; returns its exit status (or 128 + signal).
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    pid_t Pid() const { return m_pid; }

  private:
    bool Start();
    void Stop();

    std::vector<std::string> m_args;
    std::string m_dir;
    std::string m_ptyPath;
    pid_t m_pid = -1;
    int m_stdoutFd = -1;
};

}  // namespace oxt::test
