/*
 * Keeps each control's state in a map keyed by its template id and imitates what window controls
 * do with that state: radio groups, a drop-down selection tied to its text, and grid rows and
 * cells. Every call goes through At, which throws for an id the template did not declare, so a
 * page that names a wrong id fails in tests.
 */
#include "pages/MemoryControls.h"

#include <stdexcept>
#include <string>

namespace oxt {

// Builds one state for each declared control, and a repeated id replaces the earlier state. Edits
// start empty, and every other kind starts with its template caption as its text.
MemoryControls::MemoryControls(const PageTemplate& pageTemplate) {
    for (const auto& decl : pageTemplate.controls) {
        State s;
        s.kind = decl.kind;
        s.radioGroup = decl.radioGroup;
        s.maxLength = decl.maxLength;
        s.enabled = !decl.disabled;
        s.visible = !decl.hidden;
        if (decl.kind != ControlKind::Edit) {
            s.text = std::string(decl.caption);
        }
        for (const auto& c : decl.columns) {
            s.columnTitles.emplace_back(c.title);
        }
        m_states[decl.id] = std::move(s);
    }
}

MemoryControls::State& MemoryControls::At(int id) {
    auto it = m_states.find(id);
    if (it == m_states.end()) {
        throw std::out_of_range("no control " + std::to_string(id) + " on this page");
    }
    return it->second;
}

// Reuses the non-const lookup. find does not change the map, so dropping const here modifies
// nothing.
const MemoryControls::State& MemoryControls::At(int id) const {
    return const_cast<MemoryControls*>(this)->At(id);
}

void MemoryControls::SetChecked(int id, bool checked) {
    State& s = At(id);
    // Ticking a radio button in a non-zero group first unticks every button of that group, itself
    // included, and then sets its own tick. Unticking touches only this button, and group 0 means
    // no group.
    if (checked && s.kind == ControlKind::RadioButton && s.radioGroup != 0) {
        for (auto& [otherId, other] : m_states) {
            if (other.kind == ControlKind::RadioButton && other.radioGroup == s.radioGroup) {
                other.checked = false;
            }
        }
    }
    s.checked = checked;
}

std::string MemoryControls::GetText(int id) const {
    const State& s = At(id);
    // A drop-down returns its selected item while the selection is in range, and its free text
    // otherwise. Example: with items {A, B}, selection 1 gives B and selection -1 gives the text.
    if (s.kind == ControlKind::DropDown) {
        return s.selection >= 0 && s.selection < static_cast<int>(s.items.size()) ? s.items[s.selection]
                                                                                  : s.text;
    }
    return s.text;
}

void MemoryControls::SetText(int id, std::string_view text) {
    State& s = At(id);
    if (s.kind == ControlKind::DropDown) {
        // Choosing a drop-down's text selects the matching item, as the real control does.
        for (size_t i = 0; i < s.items.size(); ++i) {
            // A matching item is selected and the stored text stays as it was, since GetText then
            // returns the item.
            if (s.items[i] == text) {
                s.selection = static_cast<int>(i);
                return;
            }
        }
        // When no item matches, nothing is selected and the text is kept as given.
        s.selection = -1;
    }
    s.text = std::string(text);
}

void MemoryControls::SetItems(int id, const std::vector<std::string>& items) {
    State& s = At(id);
    s.items = items;
    // New items make any old index meaningless.
    s.selection = -1;
}

void MemoryControls::SetSelection(int id, int index) {
    State& s = At(id);
    // Any index outside the items, negative or too large, becomes -1.
    s.selection = index >= 0 && index < static_cast<int>(s.items.size()) ? index : -1;
}

void MemoryControls::DeleteAllRows(int id) {
    State& s = At(id);
    s.rows.clear();
    s.selectedRow = -1;
}

void MemoryControls::SetRows(int id, const std::vector<std::vector<std::string>>& rows) {
    State& s = At(id);
    s.rows = rows;
    s.selectedRow = -1;
}

void MemoryControls::InsertRow(int id, std::string_view firstColumn) {
    // Appends a row of one cell, and SetCell grows it later. The selected row does not change.
    At(id).rows.push_back({std::string(firstColumn)});
}

std::string MemoryControls::Cell(int id, int row, int column) const {
    const State& s = At(id);
    // A row or column out of range reads as an empty string and does not throw.
    if (row < 0 || row >= static_cast<int>(s.rows.size()) || column < 0 ||
        column >= static_cast<int>(s.rows[row].size())) {
        return {};
    }
    return s.rows[row][column];
}

void MemoryControls::SetCell(int id, int row, int column, std::string_view text) {
    State& s = At(id);
    // A write to a missing row is dropped; only the column may lie past the end.
    if (row < 0 || row >= static_cast<int>(s.rows.size()) || column < 0) {
        return;
    }
    auto& cells = s.rows[row];
    // Pads the row with empty cells. Example: setting column 1 on a row inserted with one cell
    // grows it to two.
    if (static_cast<int>(cells.size()) <= column) {
        cells.resize(column + 1);
    }
    cells[column] = std::string(text);
}

}  // namespace oxt
