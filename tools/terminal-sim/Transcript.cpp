/*
 * Writes timestamped, escaped event lines to an append-only file and, optionally, to stderr.
 * Record formats each event once through FormatLine and hands that same line to WriteAll for each
 * destination. Without a successful Open and with mirroring off, Record does nothing. The
 * descriptor belongs to the object and is closed in the destructor.
 */
#include "Transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TextEscape.h"

namespace oxt::sim {

namespace {

// Loops over partial writes and retries on EINTR. It returns silently on an error or a zero-length
// write, so a failing destination never reaches the caller.
void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace

Transcript::~Transcript() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool Transcript::Open(const std::string& path, std::string* error) {
    // Commands carry passwords and PINs: readable by the owner only.
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // O_APPEND places every write at the current end of the file, so earlier sessions are kept.
    if (m_fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string Transcript::FormatLine(double seconds, char direction, std::string_view bytes) {
    char stamp[32];
    // For example, 12.5 seconds with direction '>' gives the prefix "12.500000 > ".
    std::snprintf(stamp, sizeof stamp, "%.6f %c ", seconds, direction);
    return stamp + EscapeText(bytes) + "\n";
}

void Transcript::Record(double seconds, char direction, std::string_view bytes) {
    // Returning here skips formatting when there is nowhere to write.
    if (m_fd < 0 && !m_mirror) {
        return;
    }
    std::string line = FormatLine(seconds, direction, bytes);
    if (m_fd >= 0) {
        WriteAll(m_fd, line);
    }
    if (m_mirror) {
        WriteAll(STDERR_FILENO, line);
    }
}

}  // namespace oxt::sim
