#pragma once

#include <string>
#include <string_view>

namespace oxt {

// Whether a save waits until the new content is on the disk before it replaces the old file: files the
// operator keeps are flushed; the working parameter file, rebuilt for every write task, need not be.
enum class SaveSync { kFlush, kNoFlush };

// Who may read a file once written: files that can hold passwords or PINs are the owner's only; reports
// are for whoever reads the folder, as the process's umask allows.
enum class FileAccess { kOwnerOnly, kShared };

// The one way an output file is written: the text goes to a temporary file in the target's folder,
// every write and the flush are checked, and only a whole file is renamed into place. On failure the
// previous file stays as it was, the temporary file is removed and errno says why.
class OutputFile {
  public:
    static bool Write(const std::string& path, std::string_view text,
                      FileAccess access = FileAccess::kOwnerOnly, SaveSync sync = SaveSync::kFlush);

    // The path as the operator can find it again from anywhere: absolute, as the system resolves it
    // from the current folder.
    static std::string FullPath(const std::string& path);
};

}  // namespace oxt
