/*
 * Checks at build time that the page table keeps the page factory's order, and finds a row by
 * dialog id or by button id. Each search scans the table in order and returns the first match.
 */
#include "app/PageTable.h"

#include "pages/PageFactory.h"

namespace oxt {

// The build fails if a row's index differs from its position, or if its dialog id differs from
// kPageOrder at that position.
static_assert(
    [] {
        for (size_t i = 0; i < kPageTable.size(); ++i) {
            if (kPageTable[i].index != static_cast<int>(i) || kPageTable[i].dialogId != kPageOrder[i]) {
                return false;
            }
        }
        return true;
    }(),
    "the page table and the page factory agree on the page order");

std::optional<PageRow> PageRowOfDialog(int dialogId) {
    for (const PageRow& row : kPageTable) {
        if (row.dialogId == dialogId) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<PageRow> PageRowOfButton(int buttonId) {
    for (const PageRow& row : kPageTable) {
        if (row.buttonId == buttonId) {
            return row;
        }
    }
    return std::nullopt;
}

}  // namespace oxt
