/*
 * Binds a fixed-size list of numbers to a two-column grid. Column 0 labels each position, and
 * column 1 holds the value-store entry at firstEntryId plus the row index. Rebuild fills the grid
 * from the store, CellError and FirstError check the cells the operator edits, and Save writes
 * them back to the same ids. SetUpGrid gives the grid the same cell check for typing and pasting.
 * Rows past the list size are never read.
 */
#include "pages/NumberList.h"

#include <algorithm>
#include <utility>

namespace oxt {
namespace {

// An empty text counts as all digits, so an empty cell passes CellError.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<GridColumn> NumberListColumns() {
    // English titles and column widths for the page template; SetUpGrid replaces the titles in the
    // page language.
    return {{kListPositionTitle.en, 50}, {kListNumberTitle.en, 150}};
}

void NumberList::SetUpGrid(Controls& controls, int language) const {
    controls.SetColumnTitles(
        m_def.gridId, {std::string(m_def.columnTitle0(language)), std::string(m_def.columnTitle1(language))});
    controls.SetEmptyText(m_def.gridId, kListEmptyText(language));
    GridEditing editing;
    // The lambdas capture copies of the list and its definition, so the grid's check keeps working
    // even if this NumberList goes away.
    editing.cellCheck = [list = *this, language](int row, std::string_view cell) {
        return list.CellError(row, cell, language);
    };
    editing.maxRows = m_def.size;
    // A pasted row gets the same label that Rebuild gives its position.
    editing.rowLabel = [def = m_def](int row) { return Format(def.labelFormat, def.positionBase + row); };
    editing.linesLeftOut = [language](int count) { return Format(kListLinesLeftOut(language), count); };
    editing.pasteCaption = kListPasteAction(language);
    editing.clearCaption = kListClearAction(language);
    controls.SetGridEditing(m_def.gridId, std::move(editing));
}

void NumberList::Rebuild(Controls& controls, const ValueStore& store) const {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<size_t>(m_def.size));
    // Example: with positionBase 1 and the default %04d format, row 0 is labelled 0001 and shows
    // the entry at firstEntryId.
    for (int i = 0; i < m_def.size; ++i) {
        rows.push_back({Format(m_def.labelFormat, m_def.positionBase + i), store.Get(EntryId(i))});
    }
    controls.SetRows(m_def.gridId, rows);
}

void NumberList::RebuildIfEmpty(Controls& controls, const ValueStore& store) const {
    if (controls.RowCount(m_def.gridId) == 0) {
        Rebuild(controls, store);
    }
}

void NumberList::CreateEmptyRows(Controls& controls) const {
    Rebuild(controls, ValueStore{});
}

std::optional<std::string> NumberList::CellError(int row, std::string_view cell, int language) const {
    // Digits are checked before length, so a 25-character cell that holds a letter reports the
    // digits error.
    if (!AllDigits(cell)) {
        // Messages name the position, not the row index. Example: row 3 with positionBase 1
        // reports position 4.
        return Format(m_def.digitsError(language), m_def.positionBase + row);
    }
    if (cell.size() > kMaxNumberLength) {
        return Format(m_def.lengthError(language), m_def.positionBase + row);
    }
    return std::nullopt;
}

std::optional<NumberList::Error> NumberList::FirstError(const Controls& controls, int language) const {
    // Rows past the list size, if the grid has any, are not checked.
    const int rows = std::min(controls.RowCount(m_def.gridId), m_def.size);
    for (int i = 0; i < rows; ++i) {
        if (auto error = CellError(i, controls.Cell(m_def.gridId, i, 1), language)) {
            return Error{i, std::move(*error)};
        }
    }
    return std::nullopt;
}

bool NumberList::Check(Controls& controls, int language,
                       const std::function<void(std::string_view)>& report) const {
    auto error = FirstError(controls, language);
    if (!error) {
        return true;
    }
    // Reports first and then selects the refused row, so the operator can see it.
    report(error->text);
    controls.SelectRow(m_def.gridId, error->row);
    return false;
}

void NumberList::Save(const Controls& controls, ValueStore& store) const {
    // A grid with no rows clears every entry. Otherwise each position takes its cell, and a
    // missing or short row reads as empty through Cell.
    const bool hasRows = controls.RowCount(m_def.gridId) > 0;
    for (int i = 0; i < m_def.size; ++i) {
        store.Set(EntryId(i), hasRows ? controls.Cell(m_def.gridId, i, 1) : std::string());
    }
}

void NumberList::AddIds(ReadLists& lists) const {
    // The enable id goes first, so it is read before the entries.
    if (m_def.enableId != 0) {
        lists.ids.push_back(Format("%d", m_def.enableId));
    }
    lists.ids.emplace_back(kListBegin);
    for (int i = 0; i < m_def.size; ++i) {
        lists.ids.push_back(Format("%d", EntryId(i)));
    }
    lists.ids.emplace_back(kListEnd);
}

bool NumberList::AnyStored(const ValueStore& store) const {
    for (int i = 0; i < m_def.size; ++i) {
        if (!store.Get(EntryId(i)).empty()) {
            return true;
        }
    }
    return false;
}

bool NumberList::AnyFilled(const Controls& controls) const {
    // Only column 1 of rows within the list size counts.
    const int rows = std::min(controls.RowCount(m_def.gridId), m_def.size);
    for (int i = 0; i < rows; ++i) {
        if (!controls.Cell(m_def.gridId, i, 1).empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace oxt
