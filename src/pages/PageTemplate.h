#pragma once

#include <string_view>
#include <vector>

namespace oxt {

enum class ControlKind { CheckBox, RadioButton, Edit, Static, StyledButton, DropDown, ListGrid, GroupFrame };

struct GridColumn {
    std::string_view title;  // English; pages set the other languages
    int width = 0;           // dialog units
};

// One control of a page's dialog template: what it is, its English caption, where it sits in the
// page's grid layout, and its options.
struct ControlDecl {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string_view caption;  // English caption; other languages come from the page's caption table
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    bool digitsOnly = false;          // edit accepts decimal digits only
    bool masked = false;              // edit shows its content masked
    int maxLength = 0;                // edit limit, 0 for none
    bool hidden = false;              // never shown
    bool disabled = false;            // starts disabled
    int radioGroup = 0;               // radio buttons of one group are exclusive
    std::vector<GridColumn> columns;  // list grid
    int buddy = 0;                    // static: the field it names; its mnemonic focuses that field
};

// A page's dialog template, declared next to its logic as data.
struct PageTemplate {
    int dialogId = 0;
    std::vector<ControlDecl> controls;

    const ControlDecl* Find(int id) const {
        for (const auto& c : controls) {
            if (c.id == id) {
                return &c;
            }
        }
        return nullptr;
    }
};

}  // namespace oxt
