/*
 * Converts between raw bytes and a one-line printable form, and back. EscapeText turns CR, LF, NUL
 * and backslash into two-character escapes, and other control bytes into \xHH with uppercase hex
 * digits. UnescapeText walks the text and reverses each escape, reading hex digits in either case
 * through HexValue. A lone trailing backslash, an unknown escape letter, or a short or non-hex \x
 * sequence makes the whole result nullopt, so a partial string is never returned.
 */
#include "TextEscape.h"

namespace oxt::sim {

namespace {

// Returns -1 for any non-hex character, which UnescapeText treats as a malformed escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string EscapeText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The input size is only a lower bound, since escaping can only lengthen the text.
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\0':
                out += "\\0";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                // Comparing the unsigned byte keeps 0x80 and above out of this branch, so they
                // pass through unchanged; for example 0x1B gives kHex[1] and kHex[11], which is
                // "\x1B".
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::optional<std::string> UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash as the last character has nothing to escape, so it counts as malformed.
        if (++i >= text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case '0':
                out += '\0';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // Two digits must follow the 'x': with i at the 'x', indices i+1 and i+2 must both
                // exist, so "\x4" at the end is rejected.
                if (i + 2 >= text.size()) {
                    return std::nullopt;
                }
                int high = HexValue(text[i + 1]);
                int low = HexValue(text[i + 2]);
                if (high < 0 || low < 0) {
                    return std::nullopt;
                }
                out += static_cast<char>(high * 16 + low);
                // Skips the two digits just consumed; the loop's own ++i then moves past the
                // second one.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace oxt::sim
