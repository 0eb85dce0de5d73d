#pragma once

#include <array>
#include <memory>

#include "pages/PageBase.h"

namespace oxt {

// The fifteen pages' dialog ids in page-table order (the Status page first).
inline constexpr std::array<int, 15> kPageOrder = {199, 193, 133, 196, 198, 186, 187, 188,
                                                   189, 137, 191, 192, 184, 185, 197};

// The dialog template of a page (the same object for the page's whole life).
const PageTemplate& PageTemplateFor(int dialogId);
// A page on the given controls, which must have been built from PageTemplateFor(dialogId).
std::unique_ptr<PageBase> CreatePage(int dialogId, PageHost& host, Controls& controls);

}  // namespace oxt
