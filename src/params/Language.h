#pragma once

namespace oxt {

// The language code chosen at login; every text the operator sees exists in these three.
enum Language { kEnglish = 1, kPortuguese = 2, kSpanish = 3 };

}  // namespace oxt
