#pragma once

// The parameter catalogue: one table, a row per parameter id or list range with the page that owns it
// and its text in English, Portuguese and Spanish side by side. Progress and error messages name a
// parameter from it and bring its page up.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/LocalText.h"

namespace oxt {

// One row of the parameter catalogue: a single id (last 0) or a range of list entries, with its text
// in the three languages.
struct CatalogueRow {
    std::uint32_t range;  // 1 when the row covers first..last
    std::uint16_t first;
    std::uint16_t last;
    std::uint32_t page;  // dialog id of the owning page
    LocalText text;      // for a range, a format with one "%04d" for the terminal's position number
};

// How a parameter is named to the operator, and the page to bring up for it.
struct CatalogueName {
    std::string text;
    std::optional<int> page;  // none for ids the catalogue does not name
};

// The catalogue rows, in lookup order.
std::span<const CatalogueRow> CatalogueRows();

// The first row naming id gives its text and page; an id that no row names reads "Parameter = %u".
// The position number the terminal (and the list on its page) gives a list entry's id; the id itself
// when it is no list entry.
int PositionOf(unsigned id);

CatalogueName LookupParameter(unsigned id, int language);

}  // namespace oxt
