#include "cli/SecretInput.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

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

// While echo is off, an interrupt must not leave the operator's terminal silent: the handler puts the
// settings back and lets the signal end the program as it would have.
int g_ttyFd = -1;
struct termios g_savedTermios {};

void RestoreAndReraise(int signal) {
    if (g_ttyFd >= 0) {
        ::tcsetattr(g_ttyFd, TCSAFLUSH, &g_savedTermios);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

}  // namespace

std::optional<std::string> SecretInput::FromFile(const std::string& path, std::string& error) {
    std::string line;
    if (path == "-") {
        if (!std::getline(std::cin, line) && line.empty()) {
            error = "no password on standard input";
            return std::nullopt;
        }
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        std::getline(in, line);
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
    struct sigaction previous[std::size(kInterrupts)] = {};
    if (haveTermios) {
        g_savedTermios = saved;
        g_ttyFd = fd;
        struct sigaction restore {};
        restore.sa_handler = RestoreAndReraise;
        sigemptyset(&restore.sa_mask);
        for (size_t i = 0; i < std::size(kInterrupts); ++i) {
            ::sigaction(kInterrupts[i], &restore, &previous[i]);
        }
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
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
        for (size_t i = 0; i < std::size(kInterrupts); ++i) {
            ::sigaction(kInterrupts[i], &previous[i], nullptr);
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

std::optional<std::string> SecretInput::Get(const SecretSource& source, std::string_view prompt,
                                            std::string& error) {
    if (source.value) {
        return source.value;
    }
    if (!source.file.empty()) {
        return FromFile(source.file, error);
    }
    return Ask(prompt, error);
}

}  // namespace oxt
