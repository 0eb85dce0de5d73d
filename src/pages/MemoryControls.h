#pragma once

#include <map>
#include <utility>

#include "pages/Controls.h"
#include "pages/PageTemplate.h"

namespace oxt {

// Controls kept in memory, built from a page's template: for tests and the command line. It also
// remembers where the focus, the whole-text selection and the caret were put, so tests can check them.
class MemoryControls final : public Controls {
  public:
    explicit MemoryControls(const PageTemplate& pageTemplate);

    bool IsChecked(int id) const override { return At(id).checked; }
    void SetChecked(int id, bool checked) override;
    std::string GetText(int id) const override;
    void SetText(int id, std::string_view text) override;
    bool IsEnabled(int id) const override { return At(id).enabled; }
    void SetEnabled(int id, bool enabled) override { At(id).enabled = enabled; }
    bool IsVisible(int id) const override { return At(id).visible; }
    void SetVisible(int id, bool visible) override { At(id).visible = visible; }
    void SetFocus(int id) override { m_focus = id; }
    void SelectAll(int id) override { m_selectedAll = id; }
    void SetCaretToEnd(int id) override { m_caretAtEnd = id; }
    void SetItems(int id, const std::vector<std::string>& items) override;
    std::vector<std::string> Items(int id) const override { return At(id).items; }
    int Selection(int id) const override { return At(id).selection; }
    void SetSelection(int id, int index) override;
    void SetColumnTitles(int id, const std::vector<std::string>& titles) override {
        At(id).columnTitles = titles;
    }
    void SetEmptyText(int id, std::string_view text) override { At(id).emptyText = std::string(text); }
    void DeleteAllRows(int id) override;
    int RowCount(int id) const override { return static_cast<int>(At(id).rows.size()); }
    void SetRows(int id, const std::vector<std::vector<std::string>>& rows) override;
    void InsertRow(int id, std::string_view firstColumn) override;
    std::string Cell(int id, int row, int column) const override;
    void SetCell(int id, int row, int column, std::string_view text) override;
    void SelectRow(int id, int row) override { At(id).selectedRow = row; }
    int SelectedRow(int id) const override { return At(id).selectedRow; }
    void SetGridEditing(int id, GridEditing editing) override { At(id).gridEditing = std::move(editing); }

    // Where the page last put the focus, selected a whole text, or set the caret (0: nowhere yet).
    int FocusedId() const { return m_focus; }
    int SelectedAllId() const { return m_selectedAll; }
    int CaretAtEndId() const { return m_caretAtEnd; }
    std::vector<std::string> ColumnTitles(int id) const { return At(id).columnTitles; }
    std::string EmptyText(int id) const { return At(id).emptyText; }
    const GridEditing& Editing(int id) const { return At(id).gridEditing; }

  private:
    struct State {
        ControlKind kind = ControlKind::Static;
        int radioGroup = 0;
        int maxLength = 0;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        std::string text;
        std::vector<std::string> items;
        int selection = -1;
        std::vector<std::string> columnTitles;
        std::string emptyText;
        std::vector<std::vector<std::string>> rows;
        int selectedRow = -1;
        GridEditing gridEditing;
    };
    // An id the template does not declare is a fault in the page: it throws std::out_of_range.
    State& At(int id);
    const State& At(int id) const;

    std::map<int, State> m_states;
    int m_focus = 0;
    int m_selectedAll = 0;
    int m_caretAtEnd = 0;
};

}  // namespace oxt
