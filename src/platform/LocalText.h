#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace oxt {

// Language codes chosen at login.
inline constexpr int kEnglish = 1;
inline constexpr int kPortuguese = 2;
inline constexpr int kSpanish = 3;

// One text of the program in its three languages, chosen at the point of use by the language code
// (anything but 2 or 3 reads English).
struct LocalText {
    std::string_view en;
    std::string_view pt;
    std::string_view es;

    std::string_view operator()(int language) const {
        return language == kPortuguese ? pt : language == kSpanish ? es : en;
    }
};

// printf-style formatting into a std::string, for the design's format texts ("%04d", "%s").
template <class... Args>
std::string Format(std::string_view format, Args... args) {
    std::string fmt(format);
    int n = std::snprintf(nullptr, 0, fmt.c_str(), args...);
    if (n <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt.c_str(), args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace oxt
