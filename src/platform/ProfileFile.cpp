/*
 * Each call loads a fresh ProfileDocument from the path, so nothing is cached and every read sees
 * the file as it is now; WriteString loads, changes and saves in that order and stops at the first
 * step that fails.
 */
#include "platform/ProfileFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ProfileDocument.h"

namespace oxt {

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
    ProfileDocument document;
    // The result is ignored on purpose: a failed Load leaves an empty document, which yields
    // defaultValue.
    document.Load(m_path);
    return document.GetString(section, key, defaultValue);
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    ProfileDocument document;
    // A file that exists but cannot be read is never overwritten, since Save runs only after Load
    // succeeds.
    return document.Load(m_path) && document.WriteString(section, key, value) && document.Save(m_path);
}

bool ProfileFile::GetKeys(std::string_view section, std::vector<std::string>& keys) const {
    ProfileDocument document;
    document.Load(m_path);
    return document.GetKeys(section, keys);
}

bool DeleteParameterFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    if (errno != EACCES && errno != EPERM) {
        return false;
    }
    // chmod follows links: only a regular file of that name has its mode changed.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0) {
        return false;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace oxt
