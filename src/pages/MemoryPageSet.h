#pragma once

#include <memory>
#include <vector>

#include "pages/MemoryControls.h"
#include "pages/PageTable.h"

namespace oxt {

// The fifteen pages on in-memory controls, initialised, in page-table order: what the command line
// and the controller tests use in place of the window's pages.
class MemoryPageSet {
  public:
    explicit MemoryPageSet(PageHost& host);

    std::vector<PageBase*> Pages() const;
    PageBase& Page(int dialogId) const;
    MemoryControls& ControlsOf(int dialogId) const;

  private:
    struct Item {
        std::unique_ptr<MemoryControls> controls;
        std::unique_ptr<PageBase> page;
    };
    std::vector<Item> m_items;
};

}  // namespace oxt
