#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oxt::sim {

// Transcript and state files show control bytes escaped so that one event stays one text line:
// CR -> \r, LF -> \n, NUL -> \0, backslash -> \\, other bytes below 0x20 and 0x7F -> \xHH.
// Bytes from 0x80 up pass unchanged (UTF-8 text stays readable).
std::string EscapeText(std::string_view bytes);

// The inverse; nullopt for a malformed escape.
std::optional<std::string> UnescapeText(std::string_view text);

}  // namespace oxt::sim
