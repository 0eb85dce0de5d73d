#pragma once

// The page bar: each page's button and caption in three languages, keyed by dialog id. The bar's order
// and a page's index come from the page table; PageRows() joins the two for the main window.

#include <array>
#include <optional>

#include "pages/PageTable.h"
#include "params/DialogIds.h"
#include "platform/LocalText.h"

namespace oxt {

// A page's button on the main window's page bar and the page's caption, which is also the button's
// text and the title over the page. The ids are the same in every language; only the captions differ.
struct PageButton {
    int dialogId;
    int buttonId;
    LocalText caption;
};

// One button per page of the page table, keyed by the page's dialog id; the order of the page bar is
// the page table's.
extern const std::array<PageButton, kPageCount> kPageButtons;

// A page as the main window handles it: its index in the page table, its button and its caption.
struct PageRow {
    int index;
    int dialogId;
    int buttonId;
    LocalText caption;
};

// Every page in page-table order.
std::array<PageRow, kPageCount> PageRows();
// The row of a page dialog id, or of a page button's control id; nothing when no row has it.
std::optional<PageRow> PageRowOfDialog(int dialogId);
std::optional<PageRow> PageRowOfButton(int buttonId);

// The Security Code page, brought up by the PIN write errors.
inline constexpr int kSecurityCodeDialog = kPinDialog;

}  // namespace oxt
