#pragma once

// The page table: the fifteen pages in page order with their dialog ids, templates and factories. The
// window's pages and the command line's in-memory pages are built from it; a page's index is its row,
// and whatever else is kept per page is keyed by dialog id.

#include <array>
#include <memory>
#include <optional>

#include "pages/PageBase.h"

namespace oxt {

inline constexpr std::size_t kPageCount = 15;

// One row of the page table: a page's dialog id, its dialog template and how to build it.
struct PageEntry {
    int dialogId;
    const PageTemplate& (*templateOf)();  // the same object for the page's whole life
    std::unique_ptr<PageBase> (*create)(PageHost& host, Controls& controls);
};

// The page table: the fifteen pages in page-table order, the Status page first. A page's index is its
// position here; what else is kept per page (the main window's buttons and captions, the catalogue's
// owning pages) is keyed by dialog id.
extern const std::array<PageEntry, kPageCount> kPageTable;

// A page's position in the page table; nothing for a dialog id that no page has.
std::optional<int> PageIndexOf(int dialogId);
// The dialog template of a page; std::out_of_range for a dialog id that no page has.
const PageTemplate& PageTemplateFor(int dialogId);
// A page on the given controls, which must have been built from PageTemplateFor(dialogId).
std::unique_ptr<PageBase> CreatePage(int dialogId, PageHost& host, Controls& controls);

}  // namespace oxt
