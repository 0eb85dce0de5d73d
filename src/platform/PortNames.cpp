#include "platform/PortNames.h"

#include "platform/NetworkPort.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <string_view>

namespace oxt {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kDigestMarker = "_h";
constexpr std::size_t kDigestDigits = 16;

bool KeptAsItIs(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// What one byte of the name becomes. '_' is the escape, so it is doubled; after it comes either '_'
// or two hexadecimal digits, which is what makes two names give two prefixes.
std::string Escaped(char c, bool first) {
    if (c == '_') {
        return "__";
    }
    if (KeptAsItIs(c) && !(first && c == '.')) {
        return std::string(1, c);
    }
    const auto byte = static_cast<unsigned char>(c);
    return {'_', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

int HexValue(char c) {
    for (int i = 0; i < 16; ++i) {
        if (kHexDigits[i] == c) {
            return i;
        }
    }
    return -1;
}

std::string DigestDigits(const std::string& portName) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(portName.data(), static_cast<qsizetype>(portName.size())),
                                 QCryptographicHash::Sha256)
            .toHex();
    return std::string(digest.constData(), kDigestDigits);
}

}  // namespace

std::string DevicePath(const std::string& portName) {
    if ((!portName.empty() && portName.front() == '/') || IsNetworkPort(portName)) {
        return portName;
    }
    return "/dev/" + portName;
}

std::string FilePrefix(const std::string& portName) {
    std::string prefix;
    for (std::size_t i = 0; i < portName.size(); ++i) {
        prefix += Escaped(portName[i], i == 0);
    }
    if (prefix.size() <= kMaxFilePrefix) {
        return prefix;
    }
    // Cut between two escapes, never inside one, so the beginning still reads as the name's.
    const std::size_t room = kMaxFilePrefix - kDigestMarker.size() - kDigestDigits;
    std::string kept;
    for (std::size_t i = 0; i < portName.size(); ++i) {
        const std::string piece = Escaped(portName[i], i == 0);
        if (kept.size() + piece.size() > room) {
            break;
        }
        kept += piece;
    }
    return kept.append(kDigestMarker).append(DigestDigits(portName));
}

std::optional<std::string> PortNameOfPrefix(std::string_view prefix) {
    std::string name;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (prefix[i] != '_') {
            name += prefix[i];
            continue;
        }
        if (i + 1 < prefix.size() && prefix[i + 1] == '_') {
            name += '_';
            ++i;
            continue;
        }
        const int high = i + 1 < prefix.size() ? HexValue(prefix[i + 1]) : -1;
        const int low = i + 2 < prefix.size() ? HexValue(prefix[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;  // the digest marker, or no escape at all
        }
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Only the prefix FilePrefix itself gives: "_2E" where '.' would do, a lower-case escape, are no
    // port's.
    if (name.empty() || FilePrefix(name) != prefix) {
        return std::nullopt;
    }
    return name;
}

}  // namespace oxt
