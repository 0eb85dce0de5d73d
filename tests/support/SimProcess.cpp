/*
 * Runs the terminal simulator as a child process and reads back the files it writes. The
 * constructor makes a temporary folder. Start forks and execs the simulator with that folder as
 * its working directory and its stdout on a pipe, passing --transcript and --state paths inside
 * the folder. It then reads the pipe up to the first newline to learn the pty path. Transcript and
 * State re-read and parse those files on each call, undoing the simulator's escapes; Commands,
 * SentLines and WaitForTranscript build on Transcript. Stop terminates and reaps the child and
 * closes the pipe, and Restart runs Stop and then Start in the same folder.
 */
#include "support/SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace oxt::test {

namespace {

using Clock = std::chrono::steady_clock;

// A missing or unreadable file gives an empty string, so Transcript and State come back empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Gives 0 to 15 for a hex digit in either case, or -1 for anything else.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes the simulator's escapes: \r \n \0 \\ \xHH.
std::string Unescape(std::string_view text) {
    // A lone trailing backslash is kept. An unknown escape keeps its character ("\\q" gives "q").
    // "\\x" without two hex digits after it gives a plain 'x', with the rest copied as is. A valid
    // "\\xHH" becomes the byte 16*H + H.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 'r') {
            out += '\r';
        } else if (c == 'n') {
            out += '\n';
        } else if (c == '0') {
            out += '\0';
        } else if (c == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Removes at most one trailing copy of the suffix: "AT\r" minus "\r" gives "AT". Text without the
// suffix comes back unchanged.
std::string StripSuffix(std::string text, std::string_view suffix) {
    if (text.size() >= suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
        text.resize(text.size() - suffix.size());
    }
    return text;
}

bool IsStray(const std::string& text) {
    // The explicit length 2 keeps the NUL in the set of allowed characters. Text made only of LF
    // and NUL bytes, including empty text, counts as stray.
    return text.find_first_not_of(std::string("\n\0", 2)) == std::string::npos;
}

}  // namespace

SimProcess::SimProcess(std::vector<std::string> extraArgs) : m_args(std::move(extraArgs)) {
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated buffer.
    std::string base = std::filesystem::temp_directory_path() / "oxt-sim-XXXXXX";
    std::vector<char> buffer(base.begin(), base.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "SimProcess: cannot create a temporary folder: " << std::strerror(errno);
        return;
    }
    // Set before Start so that the destructor removes the folder even if the simulator never comes
    // up.
    m_dir = buffer.data();
    if (!Start()) {
        ADD_FAILURE() << "SimProcess: " << OXT_TERMINAL_SIM_PATH << " did not report its pty";
    }
}

SimProcess::~SimProcess() {
    Stop();
    if (!m_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
}

bool SimProcess::Start() {
    int out[2];
    // O_CLOEXEC closes both ends in the exec'd simulator. The dup2 copy on stdout does not carry
    // the flag, so it survives the exec.
    if (pipe2(out, O_CLOEXEC) != 0) {
        return false;
    }
    // Built before fork so the child needs no allocation. The file paths share m_dir, so Restart
    // reuses the same files.
    std::vector<std::string> args = {OXT_TERMINAL_SIM_PATH, "--transcript", TranscriptPath(), "--state",
                                     StatePath()};
    args.insert(args.end(), m_args.begin(), m_args.end());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // Taken before fork so the child can compare getppid. If the parent died before prctl took
    // effect, no death signal would come, so the child exits instead.
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: the test process has threads.
        // The simulator dies with the test: a crashed test must not leave it holding ctest's output pipe.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
            _exit(127);
        }
        // chdir makes relative paths in m_args resolve inside m_dir. stderr stays the test's own.
        if (chdir(m_dir.c_str()) != 0 || dup2(out[1], STDOUT_FILENO) < 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Closing the write end here means a simulator that exits gives EOF (read returns 0) instead
    // of a wait until the deadline.
    close(out[1]);
    m_pid = pid;
    m_stdoutFd = out[0];

    // The first line of output is the pty path.
    std::string line;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos) {
        // Each poll waits only for the time still left. On a timeout or error m_pid stays set, so
        // the destructor's Stop still kills the child.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd pfd{m_stdoutFd, POLLIN, 0};
        int n = poll(&pfd, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        char chunk[256];
        ssize_t got = read(m_stdoutFd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        line.append(chunk, static_cast<size_t>(got));
    }
    // Bytes after the first newline are dropped: "/dev/pts/7\n" gives "/dev/pts/7". An empty first
    // line makes Start fail.
    m_ptyPath = line.substr(0, line.find('\n'));
    return !m_ptyPath.empty();
}

void SimProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // WaitForExit gives nullopt when the child is still running at the deadline, which leads
        // to SIGKILL and a blocking reap.
        if (!WaitForExit(std::chrono::seconds(5))) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    if (m_stdoutFd >= 0) {
        close(m_stdoutFd);
        m_stdoutFd = -1;
    }
    // Clearing the path makes Started() false.
    m_ptyPath.clear();
}

bool SimProcess::Restart() {
    // The folder is kept, so the state file carries over and the simulator appends to the
    // transcript.
    Stop();
    return Start();
}

std::optional<int> SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
    // Gives nullopt when there is no child, on a waitpid error, or on timeout; on timeout m_pid is
    // kept.
    if (m_pid <= 0) {
        return std::nullopt;
    }
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            // A child killed by SIGTERM (15) gives 143.
            return 128 + WTERMSIG(status);
        }
        if (done < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        // No child-exit event to wait on without taking SIGCHLD from the test process; poll briefly.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<TranscriptEntry> SimProcess::Transcript() const {
    std::vector<TranscriptEntry> entries;
    std::istringstream in(ReadFile(TranscriptPath()));
    std::string line;
    while (std::getline(in, line)) {
        // "<seconds> <direction> <escaped text>"
        auto first = line.find(' ');
        // Lines look like "12.5 < AT\\r": the direction is one character after the first space,
        // and the text starts after the next space. Lines too short to hold a direction are
        // skipped, and a line ending at the direction gives empty text.
        if (first == std::string::npos || first + 2 > line.size()) {
            continue;
        }
        TranscriptEntry entry;
        // strtod reads the leading number and gives 0 when there is none.
        entry.seconds = std::strtod(line.c_str(), nullptr);
        entry.direction = line[first + 1];
        if (first + 3 <= line.size()) {
            entry.text = Unescape(std::string_view(line).substr(first + 3));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> SimProcess::Commands() const {
    std::vector<std::string> commands;
    for (const auto& entry : Transcript()) {
        // A '<' entry of "\0" is dropped and "AT\r" becomes "AT". '#' notes are left out here and
        // in SentLines.
        if (entry.direction == '<' && !IsStray(entry.text)) {
            commands.push_back(StripSuffix(entry.text, "\r"));
        }
    }
    return commands;
}

std::vector<std::string> SimProcess::SentLines() const {
    std::vector<std::string> lines;
    for (const auto& entry : Transcript()) {
        if (entry.direction == '>') {
            lines.push_back(StripSuffix(entry.text, "\r\n"));
        }
    }
    return lines;
}

bool SimProcess::WaitForTranscript(const std::function<bool(const std::vector<TranscriptEntry>&)>& pred,
                                   std::chrono::milliseconds timeout) const {
    auto deadline = Clock::now() + timeout;
    // Re-reads the whole file every 5 ms.
    while (!pred(Transcript())) {
        if (Clock::now() >= deadline) {
            // Checks once more at the deadline, so a write that lands just then still counts.
            return pred(Transcript());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::map<std::string, std::string> SimProcess::State() const {
    std::map<std::string, std::string> state;
    std::istringstream in(ReadFile(StatePath()));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        auto eq = line.find('=');
        if (eq != std::string::npos) {
            // Splits at the first '=', so a value may itself contain '='. A later duplicate key
            // overwrites an earlier one, and lines without '=' are ignored.
            state[line.substr(0, eq)] = Unescape(std::string_view(line).substr(eq + 1));
        }
    }
    return state;
}

}  // namespace oxt::test
