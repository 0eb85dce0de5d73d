#pragma once

namespace oxt {

// The dialog ids of the fifteen pages. Each page class takes its own from here, and the parameter
// catalogue, a layer below the pages, names the page that owns a parameter by it.
inline constexpr int kStatusDialog = 199;
inline constexpr int kPasswordsDialog = 193;
inline constexpr int kForbidsOutgoingDialog = 133;
inline constexpr int kForbidsIncomingDialog = 196;
inline constexpr int kAllowDialog = 198;
inline constexpr int kPrefixDialog = 186;
inline constexpr int kCspDialog = 187;
inline constexpr int kForwardDialog = 188;
inline constexpr int kClirDialog = 189;
inline constexpr int kPinDialog = 137;
inline constexpr int kReverseSignalDialog = 191;
inline constexpr int kTimesDialog = 192;
inline constexpr int kVolumeDialog = 184;
inline constexpr int kCallBackDialog = 185;
inline constexpr int kHotLineDialog = 197;

}  // namespace oxt
