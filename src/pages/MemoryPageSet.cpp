/*
 * Builds every page in the page table on its own MemoryControls, and finds pages and their
 * controls by dialog id.
 */
#include "pages/MemoryPageSet.h"

#include <stdexcept>
#include <string>

namespace oxt {

MemoryPageSet::MemoryPageSet(PageHost& host) {
    for (const PageEntry& entry : kPageTable) {
        Item item;
        // The controls are made before the page because the page keeps a reference to them. Both
        // sit behind unique_ptr, so moving the Item into the vector keeps that reference valid.
        // Item declares controls before page, so the page is destroyed first.
        item.controls = std::make_unique<MemoryControls>(entry.templateOf());
        item.page = entry.create(host, *item.controls);
        item.page->OnInitDialog();
        m_items.push_back(std::move(item));
    }
}

// The set keeps ownership of the pages; the raw pointers are only for use.
std::vector<PageBase*> MemoryPageSet::Pages() const {
    std::vector<PageBase*> pages;
    for (const auto& item : m_items) {
        pages.push_back(item.page.get());
    }
    return pages;
}

// A linear search in which the first page with the id wins. An unknown id throws
// std::out_of_range.
PageBase& MemoryPageSet::Page(int dialogId) const {
    for (const auto& item : m_items) {
        if (item.page->DialogId() == dialogId) {
            return *item.page;
        }
    }
    throw std::out_of_range("no page " + std::to_string(dialogId));
}

MemoryControls& MemoryPageSet::ControlsOf(int dialogId) const {
    for (const auto& item : m_items) {
        if (item.page->DialogId() == dialogId) {
            return *item.controls;
        }
    }
    throw std::out_of_range("no page " + std::to_string(dialogId));
}

}  // namespace oxt
