#pragma once

// The ids of the PIN operations, as numbers and as the key texts the parameter file and the write
// commands carry. The export writes them, the Security Code page writes them with its PIN change, the
// write task steps around them, the AT log hides their values and the window names their refusals.

#include <array>
#include <string_view>

namespace oxt {

namespace detail {

template <int Id>
constexpr int DigitCount() {
    int n = 1;
    for (int v = Id; v >= 10; v /= 10) {
        ++n;
    }
    return n;
}

template <int Id>
inline constexpr std::array<char, DigitCount<Id>()> kDigitsOf = [] {
    std::array<char, DigitCount<Id>()> digits{};
    int v = Id;
    for (int i = DigitCount<Id>() - 1; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return digits;
}();

}  // namespace detail

// A parameter id as text, the way the parameter file's keys and the write commands carry it.
template <int Id>
inline constexpr std::string_view kIdText{detail::kDigitsOf<Id>.data(), detail::kDigitsOf<Id>.size()};
static_assert(kIdText<7> == "7" && kIdText<10> == "10" && kIdText<16553> == "16553");

inline constexpr int kPinChangeId = 16548;     // old and new PIN as two quoted parts: "old","new"
inline constexpr int kPinLockId = 16549;       // a PIN operation carrying one PIN (auto-lock)
inline constexpr int kPinAtStartupId = 16550;  // the start-up PIN lock state; the new PIN in a change
inline constexpr int kPinUnlockId = 16551;     // a PIN operation carrying one PIN
inline constexpr int kPinStepId = 16553;       // the PIN the write task sends after a PIN change

inline constexpr std::string_view kPinChangeKey = kIdText<kPinChangeId>;
inline constexpr std::string_view kPinLockKey = kIdText<kPinLockId>;
inline constexpr std::string_view kPinAtStartupKey = kIdText<kPinAtStartupId>;
inline constexpr std::string_view kPinUnlockKey = kIdText<kPinUnlockId>;
inline constexpr std::string_view kPinStepKey = kIdText<kPinStepId>;

}  // namespace oxt
