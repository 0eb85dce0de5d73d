#include "cli/SecretInput.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "cli/CliTexts.h"

namespace oxt {
namespace {

void StripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
}

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// While echo is off, no signal may leave the operator's terminal silent. One that ends the program puts
// the settings back and lets the signal end it as it would have; one that stops it (Ctrl-Z) puts them
// back, stops, and on `fg` turns echo off again before the prompt goes on.
int g_ttyFd = -1;
struct termios g_savedTermios {};
struct termios g_quietTermios {};

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kStopping[] = {SIGTSTP, SIGTTIN, SIGTTOU};

struct sigaction g_quietAction {};

void RestoreAndReraise(int signal) {
    if (g_ttyFd >= 0) {
        ::tcsetattr(g_ttyFd, TCSAFLUSH, &g_savedTermios);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void RestoreStopAndResume(int signal) {
    const int savedErrno = errno;
    if (g_ttyFd >= 0) {
        ::tcsetattr(g_ttyFd, TCSANOW, &g_savedTermios);
    }
    // Stopped here, by the default action, as soon as the signal is unblocked.
    ::signal(signal, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
    // Continued: the handler again, and the echo off again; what was typed while echo was on goes.
    ::sigaction(signal, &g_quietAction, nullptr);
    if (g_ttyFd >= 0) {
        ::tcsetattr(g_ttyFd, TCSAFLUSH, &g_quietTermios);
    }
    errno = savedErrno;
}

// The first line of fd, without its line end; at most kMaxSecretLine bytes before it.
enum class LineRead { Line, Empty, TooLong, Failed };
LineRead ReadFirstLine(int fd, bool shared, std::string& line) {
    line.clear();
    char buffer[256];
    // Standard input one byte at a time, leaving the next line for the next secret; a file of its own
    // in blocks.
    const size_t block = shared ? 1 : sizeof buffer;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return LineRead::Failed;
        }
        if (n == 0) {
            return line.empty() ? LineRead::Empty : LineRead::Line;
        }
        const std::string_view chunk(buffer, static_cast<size_t>(n));
        const size_t end = chunk.find('\n');
        line.append(chunk.substr(0, end));
        if (line.size() > SecretInput::kMaxSecretLine) {
            line.clear();
            return LineRead::TooLong;
        }
        if (end != std::string_view::npos) {
            return LineRead::Line;
        }
    }
}

}  // namespace

std::optional<std::string> SecretInput::FromFile(const std::string& path, int language, std::string& error) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string line;
    const LineRead read = ReadFirstLine(fd, standardInput, line);
    const int readError = errno;
    if (!standardInput) {
        ::close(fd);
    }
    switch (read) {
        case LineRead::Failed:
            error = "cannot read " + path + ": " + std::strerror(readError);
            return std::nullopt;
        case LineRead::TooLong:
            error = Format(cli_texts::kSecretLineTooLong(language),
                           standardInput ? "standard input" : path.c_str(), static_cast<int>(kMaxSecretLine));
            return std::nullopt;
        case LineRead::Empty:
            if (standardInput) {
                error = "no password on standard input";
                return std::nullopt;
            }
            break;
        case LineRead::Line:
            break;
    }
    StripLineEnd(line);
    return line;
}

std::optional<std::string> SecretInput::Ask(std::string_view prompt, std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "no terminal to ask for the password on: give --password-file";
        return std::nullopt;
    }
    struct termios saved {};
    const bool haveTermios = ::tcgetattr(fd, &saved) == 0;
    struct sigaction previousEnding[std::size(kEnding)] = {};
    struct sigaction previousStopping[std::size(kStopping)] = {};
    if (haveTermios) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        g_savedTermios = saved;
        g_quietTermios = quiet;
        g_ttyFd = fd;
        // Every one of them blocked while a handler runs, so a stop cannot cut into an ending's
        // restore, nor a handler's own tcsetattr from the background stop the program (SIGTTOU).
        sigset_t all;
        sigemptyset(&all);
        for (const int signal : kEnding) {
            sigaddset(&all, signal);
        }
        for (const int signal : kStopping) {
            sigaddset(&all, signal);
        }
        struct sigaction ending {};
        ending.sa_handler = RestoreAndReraise;
        ending.sa_mask = all;
        g_quietAction = {};
        g_quietAction.sa_handler = RestoreStopAndResume;
        g_quietAction.sa_mask = all;
        for (size_t i = 0; i < std::size(kEnding); ++i) {
            ::sigaction(kEnding[i], &ending, &previousEnding[i]);
        }
        for (size_t i = 0; i < std::size(kStopping); ++i) {
            ::sigaction(kStopping[i], &g_quietAction, &previousStopping[i]);
        }
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    WriteAll(fd, prompt);
    std::string line;
    char c = 0;
    bool gotAny = false;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || c == '\n') {
            gotAny = gotAny || n > 0;
            break;
        }
        gotAny = true;
        line.push_back(c);
    }
    if (haveTermios) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        for (size_t i = 0; i < std::size(kEnding); ++i) {
            ::sigaction(kEnding[i], &previousEnding[i], nullptr);
        }
        for (size_t i = 0; i < std::size(kStopping); ++i) {
            ::sigaction(kStopping[i], &previousStopping[i], nullptr);
        }
        g_ttyFd = -1;
    }
    ::close(fd);
    if (!gotAny) {
        error = "no password was typed";
        return std::nullopt;
    }
    StripLineEnd(line);
    return line;
}

std::optional<std::string> SecretInput::Get(const SecretSource& source, std::string_view prompt, int language,
                                            std::string& error) {
    if (source.value) {
        return source.value;
    }
    if (!source.file.empty()) {
        return FromFile(source.file, language, error);
    }
    return Ask(prompt, error);
}

}  // namespace oxt
