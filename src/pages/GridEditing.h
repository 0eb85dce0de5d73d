#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oxt {

// What the page that owns a list grid lets the operator do to it in place, in the operator's language:
// the grid marks a cell the page's check would refuse while it is typed, fills rows from a paste and
// clears the list.
struct GridEditing {
    // The page check's refusal of this cell of the editable column at this row; nothing when it passes.
    using CellCheck = std::function<std::optional<std::string>(int row, std::string_view cell)>;

    CellCheck cellCheck;
    int maxRows = 0;                               // a paste stops there; 0 for no limit
    std::function<std::string(int row)> rowLabel;  // column 0 of a row a paste adds
    std::function<std::string(int count)> linesLeftOut;
    std::string pasteCaption;
    std::string clearCaption;
};

}  // namespace oxt
