#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace oxt {

class ProfileDocument;

// One backup in a backup folder, as its name tells it.
struct BackupEntry {
    std::string path;
    std::string portPrefix;  // the port's file prefix (FilePrefix), not the port name itself
    std::string firmware;    // made file-safe
    std::chrono::sys_seconds time;
};

// A folder of setting files saved before a terminal is written, so that any of them can be written
// back. Each is named PORTPREFIX_FIRMWARE_YYYYMMDD-HHMMSS.txt (UTC), with "-N" before ".txt" when two
// fall in the same second; the folder keeps the newest kKeep. The command line saves into it before a
// transmit; the window can list and restore from it.
class BackupFolder {
  public:
    static constexpr size_t kKeep = 100;

    explicit BackupFolder(std::string folder);

    // What a Save did: the path written, or (ok false) the name it was to be written under and
    // errno's text.
    struct SaveResult {
        bool ok = false;
        std::string path;
        std::string error;
    };
    // Writes setting (readable by the owner only, flushed to the disk before it takes its name) and
    // then drops the oldest beyond kKeep. The folder is created (owner only) when missing.
    SaveResult Save(const ProfileDocument& setting, const std::string& portName, const std::string& firmware,
                    std::chrono::sys_seconds time) const;
    // The backups in the folder, oldest first; files whose names are not a backup's are left out.
    std::vector<BackupEntry> List() const;
    // Removes the oldest backups beyond keep; how many were removed.
    size_t Prune(size_t keep = kKeep) const;

    // The name of a backup, without folder and without the "-N" of a second one in the same second.
    static std::string FileName(const std::string& portName, const std::string& firmware,
                                std::chrono::sys_seconds time);
    // A name read back; none when it is no backup's name.
    static std::optional<BackupEntry> ParseName(const std::string& fileName);

  private:
    std::string m_folder;
};

}  // namespace oxt
