/*
 * Serves the simulator on a pseudo-terminal from one thread. Run opens the transcript, the pty and
 * the optional link, then loops on ppoll. Bytes read from the master go through the LineFramer to
 * the session; the session's answers are recorded and queued in the OutputPacer, and due bytes are
 * written back through m_unsent. The pacer's next due time, a delayed kill and the idle deadline
 * all fold into one ppoll timeout, and a requested hang-up stops reading and closes both pty ends
 * only after the queued output has been written.
 */
#include "SimServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace oxt::sim {

namespace {

// Written only by the signal handler and read by Run after each ppoll; volatile sig_atomic_t is
// the type a handler may store to.
volatile sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) {
    gStopSignal = signal;
}

std::int64_t UtcNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

SimServer::SimServer(SimOptions options, TerminalState state)
    : m_options(std::move(options)),
      m_state(std::move(state)),
      m_session(m_state, m_options.faults),
      m_pacer(m_options.baud, std::chrono::milliseconds(m_options.byteDelayMs)),
      m_start(Clock::now()),
      m_lastActivity(m_start) {}

// Runs on each return from Run, so the link is removed and both pty ends are closed. A descriptor
// already set to -1, as the hang-up path leaves it, is skipped, and Die never gets here.
SimServer::~SimServer() {
    RemoveLink();
    if (m_master >= 0) {
        ::close(m_master);
    }
    if (m_slave >= 0) {
        ::close(m_slave);
    }
}

double SimServer::Seconds(Clock::time_point now) const {
    return std::chrono::duration<double>(now - m_start).count();
}

void SimServer::Note(const std::string& text) {
    m_transcript.Record(Seconds(Clock::now()), '#', text);
}

bool SimServer::OpenPty(std::string* error) {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        *error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        *error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    m_ptyPath = name;
    // Our own descriptor of the device side: without it the master reads EIO (a hang-up) whenever the
    // program closes the port.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        *error = m_ptyPath + ": " + std::strerror(errno);
        return false;
    }
    // Puts the device side in raw mode with CLOCAL and CREAD, so that by default bytes pass
    // through without line editing, echo, CR/LF translation or modem-line checks.
    termios tio{};
    if (tcgetattr(m_slave, &tio) == 0) {
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tcsetattr(m_slave, TCSANOW, &tio);
    }
    int flags = fcntl(m_master, F_GETFL);
    // Makes the master non-blocking, because FlushOutput relies on write returning EAGAIN when the
    // device's queue is full instead of stalling the loop.
    fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    return true;
}

bool SimServer::MakeLink(std::string* error) {
    if (m_options.link.empty()) {
        return true;
    }
    struct stat st {};
    // lstat looks at the link itself, so a stale link to a vanished pty is still found and
    // replaced. A regular file or directory at that path is left alone and reported as an error.
    if (lstat(m_options.link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            *error = m_options.link + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(m_options.link.c_str());  // left over from an earlier run
    }
    if (symlink(m_ptyPath.c_str(), m_options.link.c_str()) != 0) {
        *error = m_options.link + ": " + std::strerror(errno);
        return false;
    }
    m_linkMade = true;
    return true;
}

void SimServer::RemoveLink() {
    if (m_linkMade) {
        ::unlink(m_options.link.c_str());
        m_linkMade = false;
    }
}

// The order of steps matters. Notes are recorded first, and a hang-up returns before the state is
// saved or any answer is queued. A kill ends the process before either of those as well, while a
// delayed kill is only stored here and armed by Run once the output has drained.
void SimServer::OnCommand(const LineFramer::Event& event, Clock::time_point ready) {
    auto response = m_session.Handle(event.text, event.overlong, UtcNow());
    for (const auto& note : response.notes) {
        Note(note);
    }
    if (response.hangUp) {
        m_hangUpPending = true;
        return;
    }
    if (response.kill) {
        Die();
    }
    if (response.killAfterMs) {
        m_killAfterAnswerMs = response.killAfterMs;
    }
    if (response.stateChanged && !m_options.statePath.empty()) {
        std::string error;
        if (!m_state.Save(m_options.statePath, &error)) {
            std::fprintf(stderr, "oxt-terminal-sim: cannot save the state: %s\n", error.c_str());
            Note("state not saved: " + error);
        }
    }
    // Answers may start once the command's last byte has finished arriving, plus the fixed latency
    // and the response's own delay. With ready at T, --latency 100 and a delayMs of 300, the first
    // byte may start at T + 400 ms.
    Clock::time_point notBefore = ready + std::chrono::milliseconds(m_options.latencyMs + response.delayMs);
    // Noise is queued ahead of any lines, and the pacer keeps that order.
    if (!response.noise.empty()) {
        m_transcript.Record(Seconds(Clock::now()), '>', response.noise);
        m_pacer.Enqueue(response.noise, notBefore);
    }
    for (const auto& line : response.lines) {
        std::string bytes = line + "\r\n";
        // Recorded before it is sent: whatever the program has seen is in the transcript already.
        m_transcript.Record(Seconds(Clock::now()), '>', bytes);
        m_pacer.Enqueue(bytes, notBefore);
    }
}

void SimServer::OnBytes(std::string_view bytes, Clock::time_point now) {
    // One ready time serves the whole chunk: at 9600 baud a 20-byte chunk is ready about 20.8 ms
    // after now, and every command completed in the chunk is answered from that time.
    Clock::time_point ready = m_pacer.Received(bytes.size(), now);
    for (const auto& event : m_framer.Feed(bytes)) {
        // Once a command asks for a hang-up, the rest of the chunk is neither recorded nor
        // handled.
        if (m_hangUpPending) {
            break;
        }
        m_transcript.Record(Seconds(now), '<', event.raw);
        if (event.kind == LineFramer::Event::Kind::Command) {
            OnCommand(event, ready);
        }
    }
}

void SimServer::Die() {
    // As a killed terminal program: no clean-up, the kernel closes the pty and leaves the link.
    Note("killed");
    ::kill(::getpid(), SIGKILL);
    std::abort();  // not reached: SIGKILL cannot be caught
}

// Appends newly due bytes to m_unsent, which also carries any bytes an earlier call could not
// write. A partial write drops only the written prefix. Returns false only for a write error other
// than EINTR or EAGAIN.
bool SimServer::FlushOutput(Clock::time_point now) {
    m_unsent += m_pacer.TakeDue(now);
    while (!m_unsent.empty()) {
        ssize_t n = ::write(m_master, m_unsent.data(), m_unsent.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;  // the device's input queue is full: wait for POLLOUT
        }
        if (n < 0) {
            std::fprintf(stderr, "oxt-terminal-sim: write: %s\n", std::strerror(errno));
            return false;
        }
        m_unsent.erase(0, static_cast<size_t>(n));
        m_lastActivity = now;
    }
    return true;
}

int SimServer::Run() {
    std::string error;
    // The transcript is opened before the pty, so a bad transcript path ends with status 1 before
    // any device exists.
    if (!m_options.transcriptPath.empty() && !m_transcript.Open(m_options.transcriptPath, &error)) {
        std::fprintf(stderr, "oxt-terminal-sim: %s\n", error.c_str());
        return 1;
    }
    m_transcript.SetMirrorToStderr(m_options.verbose);
    if (!OpenPty(&error) || !MakeLink(&error)) {
        std::fprintf(stderr, "oxt-terminal-sim: %s\n", error.c_str());
        return 1;
    }

    // Stop signals are delivered only inside ppoll, so the loop never loses one between checks.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&stopSignals, signal);
    }
    // waitMask is the mask from before blocking, minus the stop signals. ppoll installs it only
    // while it waits, which is how the stop signals can arrive there alone.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGHUP);
    ::signal(SIGPIPE, SIG_IGN);  // whoever started us may stop reading our output

    Note("started on " + m_ptyPath);
    // The path goes to standard output and is flushed at once, so a reader on a pipe gets it
    // without waiting for more output.
    std::printf("%s\n", m_ptyPath.c_str());
    std::fflush(stdout);

    for (;;) {
        Clock::time_point now = Clock::now();
        if (!FlushOutput(now)) {
            return 1;
        }
        bool drained = m_pacer.Empty() && m_unsent.empty();
        if (m_hangUpPending && drained) {
            Note("hung up");
            ::close(m_master);
            ::close(m_slave);
            m_master = m_slave = -1;
            return 0;
        }
        std::optional<Clock::time_point> wake = m_pacer.NextDue();
        // The delayed kill is timed from the moment the last answer byte was written, and it is
        // armed only once.
        if (m_killAfterAnswerMs && drained) {
            m_killTime = now + std::chrono::milliseconds(*m_killAfterAnswerMs);
            m_killAfterAnswerMs.reset();
        }
        if (m_killTime) {
            if (now >= *m_killTime) {
                Die();
            }
            wake = wake ? std::min(*wake, *m_killTime) : *m_killTime;
        }
        // The idle exit is considered only when no output is pending and no command is half
        // received; its deadline runs from the last byte read or written.
        if (m_options.exitAfterIdle && drained && !m_framer.InCommand()) {
            auto idleEnd = m_lastActivity + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(*m_options.exitAfterIdle));
            if (now >= idleEnd) {
                Note("idle, ending");
                return 0;
            }
            wake = wake ? std::min(*wake, idleEnd) : idleEnd;
        }
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wake) {
            auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*wake - now);
            // A deadline that has already passed becomes a zero timeout, so ppoll only checks
            // readiness and returns.
            if (left.count() < 0) {
                left = std::chrono::nanoseconds(0);
            }
            timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
            timeoutPtr = &timeout;
        }
        // While a hang-up is pending the master is no longer read; POLLOUT is requested only for
        // bytes that a write left behind.
        short events = static_cast<short>((m_hangUpPending ? 0 : POLLIN) | (m_unsent.empty() ? 0 : POLLOUT));
        pollfd pfd{m_master, events, 0};
        int ready = ppoll(&pfd, 1, timeoutPtr, &waitMask);
        // Checked before the error test, because a handled signal makes ppoll fail with EINTR.
        if (gStopSignal != 0) {
            Note(std::string("ended by signal ") + std::to_string(gStopSignal));
            return 0;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::fprintf(stderr, "oxt-terminal-sim: poll: %s\n", std::strerror(errno));
            return 1;
        }
        if (ready > 0 && (pfd.revents & POLLIN) != 0 && !m_hangUpPending) {
            char buffer[4096];
            ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                Clock::time_point arrived = Clock::now();
                m_lastActivity = arrived;
                OnBytes(std::string_view(buffer, static_cast<size_t>(n)), arrived);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
                std::fprintf(stderr, "oxt-terminal-sim: read: %s\n", std::strerror(errno));
                return 1;
            }
        }
    }
}

}  // namespace oxt::sim
