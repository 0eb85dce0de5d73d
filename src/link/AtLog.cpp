#include "link/AtLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "link/SecretParameters.h"
#include "platform/PortNames.h"

namespace oxt {

namespace {

constexpr std::string_view kWriteCommand = "AT+WPAR=";

bool SameLetter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), SameLetter);
}

// Date, time, tag and text; LF inside the text becomes CR LF and the line ends with CR LF, the
// line ends that a text-mode stream writes, without its doubled CR after a CR.
std::string FormatEntry(std::time_t now, const char* tag, const std::string& text) {
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S ", &local);

    std::string_view body = text;
    if (!body.empty() && body.back() == '\r') {
        body.remove_suffix(1);
    }
    std::string entry(stamp, stampLength);
    entry += tag;
    entry.reserve(entry.size() + body.size() + 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r')) {
            entry += '\r';
        }
        entry += body[i];
    }
    entry += "\r\n";
    return entry;
}

}  // namespace

std::string MaskSecrets(const std::string& command) {
    if (!StartsWithNoCase(command, kWriteCommand)) {
        return command;
    }
    const std::size_t comma = command.find(',', kWriteCommand.size());
    if (comma == std::string::npos) {
        return command;
    }
    const std::string_view id(command.data() + kWriteCommand.size(), comma - kWriteCommand.size());
    if (!MasksWrite(id)) {
        return command;
    }
    std::string_view tail(command);
    tail.remove_prefix(comma + 1);
    std::string ending;
    while (!tail.empty() && (tail.back() == '\r' || tail.back() == '\0')) {
        ending.insert(ending.begin(), tail.back());
        tail.remove_suffix(1);
    }
    // Every field of the value part, quoted or not, is replaced.
    std::string masked = command.substr(0, comma + 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t next = tail.find(',', start);
        const std::string_view field =
            tail.substr(start, next == std::string_view::npos ? next : next - start);
        const bool quoted = field.size() >= 2 && field.front() == '"' && field.back() == '"';
        masked += quoted ? "\"****\"" : "****";
        if (next == std::string_view::npos) {
            break;
        }
        masked += ',';
        start = next + 1;
    }
    return masked + ending;
}

AtLog::AtLog(std::string folder, Clock clock, std::uintmax_t limit)
    : m_folder(std::move(folder)), m_clock(std::move(clock)), m_limit(limit) {
    if (!m_clock) {
        m_clock = [] { return std::time(nullptr); };
    }
}

void AtLog::SetPortName(const std::string& portName) {
    std::lock_guard lock(m_mutex);
    m_portName = portName;
}

std::string AtLog::FilePath() const {
    std::lock_guard lock(m_mutex);
    return PathLocked();
}

std::string AtLog::PathLocked() const {
    std::string path = m_folder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path.append(FilePrefix(m_portName)).append(kFileSuffix);
    return path;
}

std::optional<AtLogFailure> AtLog::TakeFailure() {
    std::lock_guard lock(m_mutex);
    if (!m_failure || m_failureTold) {
        return std::nullopt;
    }
    m_failureTold = true;
    return m_failure;
}

void AtLog::LogTraffic(const std::string& text, bool received) {
    if (!received) {
        Append("Send: ", MaskSecrets(text));
        return;
    }
    // A terminal that echoes commands sends the secret back; the echo may follow stray bytes.
    const auto it =
        std::search(text.begin(), text.end(), kWriteCommand.begin(), kWriteCommand.end(), SameLetter);
    if (it == text.end()) {
        Append("Recv: ", text);
        return;
    }
    const auto echo = static_cast<std::size_t>(it - text.begin());
    Append("Recv: ", text.substr(0, echo) + MaskSecrets(text.substr(echo)));
}

void AtLog::LogNote(const std::string& text) {
    Append("", text);
}

void AtLog::Append(const char* tag, const std::string& text) {
    if (text.empty()) {
        return;
    }
    const std::string entry = FormatEntry(m_clock(), tag, text);
    // One entry at a time from this log, so that moving the full file aside never meets another entry.
    std::lock_guard lock(m_mutex);
    const std::string path = PathLocked();
    errno = 0;
    if (Write(path, entry)) {
        // Written again: a later failure is news.
        if (m_failureTold) {
            m_failure.reset();
            m_failureTold = false;
        }
        return;
    }
    if (!m_failure) {
        m_failure = AtLogFailure{path, errno != 0 ? errno : EIO};
    }
}

bool AtLog::Write(const std::string& path, const std::string& entry) {
    // A link planted at the log's name is not followed, and what is no regular file (a pipe, a device)
    // is not written to.
    auto open = [&path] {
        int fd;
        do {
            fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    int fd = open();
    if (fd < 0) {
        return false;
    }
    // The log may carry what the terminal answers about passwords, so only its owner may read it,
    // an older log too; one whose mode cannot be changed (another user's) is not written to.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, info.st_mode & S_IRWXU) != 0)) {
        const int error = errno != 0 ? errno : EPERM;
        ::close(fd);
        errno = error;
        return false;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > 0 && size + entry.size() > m_limit) {
        // The full file becomes the older half; the entry starts a new one.
        ::close(fd);
        const std::string older = path + std::string(kOlderSuffix);
        if (::rename(path.c_str(), older.c_str()) != 0) {
            return false;
        }
        fd = open();
        if (fd < 0) {
            return false;
        }
    }
    std::size_t done = 0;
    bool ok = true;
    while (done < entry.size()) {
        const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

}  // namespace oxt
