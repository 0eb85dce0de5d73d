#pragma once

#include "pages/MemoryControls.h"
#include "support/RecordingHost.h"

namespace oxt::test {

// One page on in-memory controls with a recording host, initialised in the given language. Click and
// Type act as the operator does: the control changes first, then the page hears of it.
template <class Page, class Host = RecordingHost>
struct PageUnderTest {
    explicit PageUnderTest(int language = 1) {
        host.language = language;
        page.OnInitDialog();
    }

    // A check box flips; a radio button becomes selected.
    void Click(int id) {
        const ControlDecl* decl = Page::MakeTemplate().Find(id);
        bool radio = decl != nullptr && decl->kind == ControlKind::RadioButton;
        controls.SetChecked(id, radio ? true : !controls.IsChecked(id));
        page.OnClicked(id);
    }
    // Ticks or unticks a check box through a click, when it is not so already.
    void Tick(int id, bool on = true) {
        if (controls.IsChecked(id) != on) {
            Click(id);
        }
    }
    void Type(int id, std::string_view text) {
        controls.SetText(id, text);
        page.OnTextChanged(id);
    }

    Host host;
    MemoryControls controls{Page::MakeTemplate()};
    Page page{host, controls};
};

}  // namespace oxt::test
