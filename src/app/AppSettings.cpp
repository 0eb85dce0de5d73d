#include "app/AppSettings.h"

#include <QSettings>

namespace oxt {
namespace {

constexpr const char* kGroup = "Settings";

std::string Read(QSettings& s, const char* key, const std::string& fallback) {
    return s.value(key, QString::fromStdString(fallback)).toString().toStdString();
}

}  // namespace

AppSettings AppSettings::Load() {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, AppSettings::kOrganisation,
                AppSettings::kApplication);
    s.beginGroup(kGroup);
    AppSettings defaults;
    AppSettings loaded;
    loaded.port = Read(s, "port", defaults.port);
    loaded.baud = Read(s, "baut", defaults.baud);
    loaded.language = Read(s, "language", defaults.language);
    return loaded;
}

void AppSettings::Save() const {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, AppSettings::kOrganisation,
                AppSettings::kApplication);
    s.beginGroup(kGroup);
    s.setValue("port", QString::fromStdString(port));
    s.setValue("baut", QString::fromStdString(baud));
    s.setValue("language", QString::fromStdString(language));
    s.endGroup();
    s.sync();
}

}  // namespace oxt
