#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace oxt {

// Our texts are UTF-8 std::strings; Qt's are QStrings.
inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStd(const QString& text) {
    return text.toStdString();
}

}  // namespace oxt
