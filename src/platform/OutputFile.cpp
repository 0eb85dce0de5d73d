#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace oxt {
namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The umask of the process, read without changing it for longer than the two calls.
mode_t SharedMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool OutputFile::Write(const std::string& path, std::string_view text, FileAccess access, SaveSync sync) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created with mode 0600
    if (fd < 0) {
        return false;
    }
    bool ok = (access == FileAccess::kOwnerOnly || ::fchmod(fd, SharedMode()) == 0) && WriteAll(fd, text) &&
              (sync == SaveSync::kNoFlush || ::fsync(fd) == 0);
    // A close can report a write the flush did not (on network file systems): it counts too.
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    if (ok && closeError != 0) {
        errno = closeError;
        ok = false;
    }
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int saved = errno != 0 ? errno : EIO;
        ::unlink(temp.c_str());
        errno = saved;
    }
    return ok;
}

std::string OutputFile::FullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

}  // namespace oxt
