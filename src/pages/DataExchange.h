#pragma once

#include <span>
#include <string_view>

#include "pages/Controls.h"

namespace oxt {

// Dialog-data helpers shared by the pages' ReadControls()/WriteControls().

// The index of the selected button of a radio group given by its ids in order, -1 when none is.
inline int RadioIndex(const Controls& controls, std::span<const int> ids) {
    for (size_t i = 0; i < ids.size(); ++i) {
        if (controls.IsChecked(ids[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Selects the button at index and clears the others; -1 clears all of them.
inline void SetRadioIndex(Controls& controls, std::span<const int> ids, int index) {
    for (size_t i = 0; i < ids.size(); ++i) {
        controls.SetChecked(ids[i], static_cast<int>(i) == index);
    }
}

// True when every character is a decimal digit (the empty text included).
inline bool IsDecimalDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace oxt
