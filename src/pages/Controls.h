#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pages/GridEditing.h"

namespace oxt {

// The controls of one page, addressed by control id. Pages talk only to this interface, so the same
// logic runs on real widgets (PageView), in memory (MemoryControls: tests and the command line).
class Controls {
  public:
    virtual ~Controls() = default;

    // Check boxes and radio buttons (checking a radio button clears the others of its group).
    virtual bool IsChecked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;

    // Text of an edit, the caption of any other control, the chosen text of a drop-down list.
    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, std::string_view text) = 0;

    virtual bool IsEnabled(int id) const = 0;
    virtual void SetEnabled(int id, bool enabled) = 0;
    virtual bool IsVisible(int id) const = 0;
    virtual void SetVisible(int id, bool visible) = 0;

    virtual void SetFocus(int id) = 0;
    virtual void SelectAll(int id) = 0;      // select the whole text of an edit
    virtual void SetCaretToEnd(int id) = 0;  // caret after the last character, nothing selected

    // Drop-down lists.
    virtual void SetItems(int id, const std::vector<std::string>& items) = 0;
    virtual std::vector<std::string> Items(int id) const = 0;
    virtual int Selection(int id) const = 0;  // -1 when nothing is chosen
    virtual void SetSelection(int id, int index) = 0;

    // List grids: column titles, the text shown while empty, rows of cells.
    virtual void SetColumnTitles(int id, const std::vector<std::string>& titles) = 0;
    virtual void SetEmptyText(int id, std::string_view text) = 0;
    virtual void DeleteAllRows(int id) = 0;
    virtual int RowCount(int id) const = 0;
    // Replaces all rows at once (fast path for long lists): each row is its column texts.
    virtual void SetRows(int id, const std::vector<std::vector<std::string>>& rows) = 0;
    virtual void InsertRow(int id, std::string_view firstColumn) = 0;  // appended at the end
    virtual std::string Cell(int id, int row, int column) const = 0;
    virtual void SetCell(int id, int row, int column, std::string_view text) = 0;
    virtual void SelectRow(int id, int row) = 0;
    virtual int SelectedRow(int id) const = 0;  // -1 when none
    // What the operator may do to the grid in place (checked cells, paste, clear).
    virtual void SetGridEditing(int id, GridEditing editing) = 0;
};

}  // namespace oxt
