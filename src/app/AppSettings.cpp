/*
 * Keeps the per-user settings in the platform's native store under group "Settings". Load reads
 * each key with the struct's own default as the fallback. Save writes the values back and flushes
 * them. SaveScriptFolder writes only the script folder, at the moment it changes. The command gap
 * goes through ParseCommandGap on load, so a stored gap outside 0 to kMaxCommandGapMs falls back
 * to the default.
 */
#include "app/AppSettings.h"

#include <QSettings>
#include <charconv>

namespace oxt {
namespace {

constexpr const char* kGroup = "Settings";

// The fallback is QSettings' default, so an absent key yields it; a stored value of any type comes
// back as text.
std::string Read(QSettings& s, const char* key, const std::string& fallback) {
    return s.value(key, QString::fromStdString(fallback)).toString().toStdString();
}

}  // namespace

std::optional<int> AppSettings::ParseCommandGap(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars reads only an optional minus and digits, so " 20" and "+20" fail, and "20ms"
    // fails by ptr != end; "-5" parses but fails the range test, "1000" passes and "1001" fails.
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < 0 ||
        value > kMaxCommandGapMs) {
        return std::nullopt;
    }
    return value;
}

AppSettings AppSettings::Load() {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, AppSettings::kOrganisation,
                AppSettings::kApplication);
    s.beginGroup(kGroup);
    AppSettings defaults;
    AppSettings loaded;
    loaded.port = Read(s, "port", defaults.port);
    loaded.baud = Read(s, "baut", defaults.baud);
    loaded.language = Read(s, "language", defaults.language);
    // Save stores the gap as a number, but reading it back as text and parsing it again means a
    // hand-edited, non-numeric or out-of-range value yields the 20 ms default.
    loaded.commandGapMs = ParseCommandGap(Read(s, "commandGap", std::to_string(defaults.commandGapMs)))
                              .value_or(kDefaultCommandGapMs);
    loaded.scriptFolder = Read(s, "scriptFolder", defaults.scriptFolder);
    loaded.backupBeforeTransmit = s.value("backupBeforeTransmit", defaults.backupBeforeTransmit).toBool();
    loaded.verifyAfterTransmit = s.value("verifyAfterTransmit", defaults.verifyAfterTransmit).toBool();
    return loaded;
}

void AppSettings::Save() const {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, AppSettings::kOrganisation,
                AppSettings::kApplication);
    s.beginGroup(kGroup);
    s.setValue("port", QString::fromStdString(port));
    s.setValue("baut", QString::fromStdString(baud));
    s.setValue("language", QString::fromStdString(language));
    s.setValue("commandGap", commandGapMs);
    s.setValue("backupBeforeTransmit", backupBeforeTransmit);
    s.setValue("verifyAfterTransmit", verifyAfterTransmit);
    s.endGroup();
    // sync flushes at once, so the values reach the store even if the process ends right after.
    s.sync();
}

void AppSettings::SaveScriptFolder(const std::string& folder) {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, AppSettings::kOrganisation,
                AppSettings::kApplication);
    s.beginGroup(kGroup);
    s.setValue("scriptFolder", QString::fromStdString(folder));
    s.endGroup();
    s.sync();
}

}  // namespace oxt
