/*
 * Saves setting files into one folder under names that carry the port prefix, a file-safe firmware
 * text and a UTC stamp, and reads those names back to list and prune the folder. FileName builds a
 * name from FileSafeFirmware and Stamp, and ParseName takes it apart again by splitting on the
 * last two underscores and checking the stamp with ParseStamp. Save makes the folder when it is
 * missing, picks a name no file has yet, writes, and then calls Prune. Prune relies on List's
 * oldest-first order to remove all but the newest entries. A file whose name does not parse is
 * never listed, so it is never pruned.
 */
#include "app/BackupFolder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/PortNames.h"
#include "platform/ProfileDocument.h"

namespace oxt {
namespace {

constexpr std::string_view kExtension = ".txt";
// Eight date digits, the '-' at index 8, then six time digits; ParseStamp and the "-N" counter
// check in ParseName both rely on this length.
constexpr size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

// A firmware text as it may stand in a name: the separator '_' and anything unsafe become '-'.
std::string FileSafeFirmware(const std::string& firmware) {
    // An empty firmware becomes "unknown", so the firmware field of a name is never empty, which
    // ParseName requires. Replacing '_' keeps the firmware from adding a separator, so the last
    // two underscores still bound it. The port prefix may still hold underscores.
    std::string safe = firmware.empty() ? std::string("unknown") : firmware;
    for (char& c : safe) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-';
        if (!plain) {
            c = '-';
        }
    }
    return safe;
}

// The time is broken down with gmtime_r, so the stamp is in UTC whatever the local zone is. Every
// field is zero-padded, which gives the fixed kStampLength for four-digit years.
std::string Stamp(std::chrono::sys_seconds time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Reads six digit groups of widths 4, 2, 2, 2, 2 and 2 and rejects any non-digit.
// year_month_day::ok then rejects impossible dates such as month 13 or a 30th of February. Hours
// above 23 and minutes or seconds above 59 fail, including a leap second of 60.
std::optional<std::chrono::sys_seconds> ParseStamp(std::string_view text) {
    if (text.size() != kStampLength || text[8] != '-') {
        return std::nullopt;
    }
    int fields[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        // Index 8 is the '-' that was already checked, so it is stepped over before the hour group
        // starts.
        if (at == 8) {
            ++at;
        }
        int value = 0;
        for (int d = 0; d < widths[i]; ++d, ++at) {
            if (text[at] < '0' || text[at] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[at] - '0');
        }
        fields[i] = value;
    }
    using namespace std::chrono;
    const year_month_day date{year(fields[0]), month(static_cast<unsigned>(fields[1])),
                              day(static_cast<unsigned>(fields[2]))};
    if (!date.ok() || fields[3] > 23 || fields[4] > 59 || fields[5] > 59) {
        return std::nullopt;
    }
    return sys_days(date) + hours(fields[3]) + minutes(fields[4]) + seconds(fields[5]);
}

}  // namespace

BackupFolder::BackupFolder(std::string folder) : m_folder(std::move(folder)) {}

std::string BackupFolder::FileName(const std::string& portName, const std::string& firmware,
                                   std::chrono::sys_seconds time) {
    return FilePrefix(portName) + "_" + FileSafeFirmware(firmware) + "_" + Stamp(time) +
           std::string(kExtension);
}

std::optional<BackupEntry> BackupFolder::ParseName(const std::string& fileName) {
    if (!fileName.ends_with(kExtension)) {
        return std::nullopt;
    }
    // For a stem "P_F_S-2", the last '_' stands before "S-2". The counter "2" must be all digits
    // and is cut off, leaving S for ParseStamp.
    std::string stem = fileName.substr(0, fileName.size() - kExtension.size());
    // A second backup in the same second ends in "-N".
    const size_t lastUnderscore = stem.rfind('_');
    if (lastUnderscore == std::string::npos) {
        return std::nullopt;
    }
    std::string stamp = stem.substr(lastUnderscore + 1);
    // Only a '-' right after a full-length stamp starts a counter. A stamp that is too short or
    // too long without one fails later in ParseStamp.
    if (stamp.size() > kStampLength && stamp[kStampLength] == '-') {
        const std::string counter = stamp.substr(kStampLength + 1);
        if (counter.empty() ||
            !std::all_of(counter.begin(), counter.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        stamp.resize(kStampLength);
    }
    const auto time = ParseStamp(stamp);
    // The firmware starts after the underscore before the last one. The lastUnderscore == 0 guard
    // keeps lastUnderscore - 1 from wrapping around. A firmwareStart of 0 would leave an empty
    // port prefix, so that name is refused.
    const size_t firmwareStart =
        lastUnderscore == 0 ? std::string::npos : stem.rfind('_', lastUnderscore - 1);
    if (!time || firmwareStart == std::string::npos || firmwareStart == 0) {
        return std::nullopt;
    }
    BackupEntry entry;
    entry.portPrefix = stem.substr(0, firmwareStart);
    entry.firmware = stem.substr(firmwareStart + 1, lastUnderscore - firmwareStart - 1);
    entry.time = *time;
    // Two adjacent underscores, as in "P__S", leave an empty firmware, which FileSafeFirmware
    // never writes, so such a name is not a backup's.
    if (entry.firmware.empty()) {
        return std::nullopt;
    }
    return entry;
}

BackupFolder::SaveResult BackupFolder::Save(const ProfileDocument& setting, const std::string& portName,
                                            const std::string& firmware,
                                            std::chrono::sys_seconds time) const {
    SaveResult result;
    // The path is set before anything can fail, so a failed result still names the file that was
    // meant to be written.
    result.path = m_folder + "/" + FileName(portName, firmware, time);
    if (!QFileInfo(QString::fromStdString(m_folder)).isDir()) {
        // Backups hold passwords and PINs: a folder made for them is the owner's only.
        if (::mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
            result.error = std::strerror(errno);
            return result;
        }
    }
    // Never over an earlier backup: a second one in the same second gets a number.
    const std::string stem = result.path.substr(0, result.path.size() - kExtension.size());
    // Tries the base name, then "-2", "-3" and so on up to "-999". For example, if the base and
    // "-2" exist, the file is written as "-3".
    for (int n = 2; QFileInfo::exists(QString::fromStdString(result.path)) && n < 1000; ++n) {
        result.path = stem + "-" + std::to_string(n) + std::string(kExtension);
    }
    // Save may fail without setting errno, so EIO is used then, and the error text never describes
    // a success.
    if (!setting.Save(result.path, SaveSync::kFlush)) {
        result.error = std::strerror(errno != 0 ? errno : EIO);
        return result;
    }
    result.ok = true;
    // Runs only after a successful write. Its count of removed files is dropped here.
    Prune();
    return result;
}

std::vector<BackupEntry> BackupFolder::List() const {
    std::vector<BackupEntry> entries;
    const QDir folder(QString::fromStdString(m_folder));
    // Symbolic links are left out, and dot files are included as long as their names parse.
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        auto entry = ParseName(info.fileName().toStdString());
        if (entry) {
            entry->path = info.absoluteFilePath().toStdString();
            entries.push_back(std::move(*entry));
        }
    }
    // Backups from the same second are ordered by full path, so the order never depends on the
    // directory's listing order.
    std::sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
        return a.time != b.time ? a.time < b.time : a.path < b.path;
    });
    return entries;
}

size_t BackupFolder::Prune(size_t keep) const {
    const std::vector<BackupEntry> entries = List();
    size_t removed = 0;
    // Writing i + keep < size avoids the unsigned underflow of size - keep. With 103 entries and
    // keep 100, indexes 0 to 2 are removed. With keep 0, every entry is removed. A file that
    // cannot be removed is not counted and is not retried.
    for (size_t i = 0; i + keep < entries.size(); ++i) {
        if (std::remove(entries[i].path.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace oxt
