#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oxt {

// One private-profile file by its path, each call reading (and WriteString also saving) the whole
// file. For a single key or two; whole-file work loads a ProfileDocument once instead.
class ProfileFile {
  public:
    explicit ProfileFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }

    // The value of key in section; defaultValue when the file, the section or the key is absent or
    // the file cannot be read.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const;
    // Sets key in section and saves the file (created readable by its owner only); false when the
    // file cannot be read or written, or the names or value are refused (see ProfileDocument).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    // The section's key names in file order; true when there is at least one.
    bool GetKeys(std::string_view section, std::vector<std::string>& keys) const;

  private:
    std::string m_path;
};

// Deletes a file that is to be rewritten from scratch. An absent file counts as deleted; a refusal for
// lack of permission is retried once after making the file writable by its owner. False when the
// file is still there.
bool DeleteParameterFile(const std::string& path);

}  // namespace oxt
