/*
 * Builds one page's widgets from a PageTemplate's control declarations into a grid layout and
 * records each one by id. The page logic then reads and changes controls only by id through the
 * getters and setters here. Operator actions travel the other way: Edited is emitted and the
 * attached page's OnClicked or OnTextChanged is called. Group frames stay outside the layout and
 * are positioned over their cells whenever the layout settles. An unknown id throws from At. A
 * typed operation on a control of another kind does nothing, because As yields null.
 */
#include "widgets/PageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "pages/PageBase.h"
#include "widgets/EditValidator.h"
#include "widgets/ListGrid.h"
#include "widgets/QtText.h"
#include "widgets/StyledButton.h"

namespace oxt {
namespace {

// How far a group frame reaches beyond the cells it encloses, so its line clears their contents.
constexpr int kFrameMargin = 6;

// Converts a list of std strings; single strings go through oxt::ToQt, called qualified below.
QStringList ToQt(const std::vector<std::string>& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& s : list) {
        out << QString::fromStdString(s);
    }
    return out;
}

// A caption as shown: "&O" is an underlined O, "&&" a plain ampersand.
QString WithoutMnemonic(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Example: "Save &As" gives "Save As", "A&&B" gives "A&B", and a lone trailing "&" is
        // dropped.
        if (caption[i] == QLatin1Char('&') && ++i == caption.size()) {
            break;
        }
        out += caption[i];
    }
    return out;
}

// A field takes the name of the label that names it, as the operator reads it.
void NameBuddy(QLabel* label) {
    // A label without a buddy names nothing.
    if (QWidget* field = label->buddy()) {
        field->setAccessibleName(WithoutMnemonic(label->text()));
    }
}

}  // namespace

PageView::PageView(const PageTemplate& pageTemplate, QWidget* parent)
    : QWidget(parent), m_template(pageTemplate) {
    // The object name carries the template's dialogId, so each page can be told apart by name.
    setObjectName(QStringLiteral("page_%1").arg(pageTemplate.dialogId));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kPageBackground);
    setPalette(p);

    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(12, 10, 12, 10);
    m_layout->setHorizontalSpacing(10);
    // The extent of the declared cells, in template coordinates before any column offset; it
    // decides where the stretching row and columns go.
    int lastRow = 0;
    int lastColumn = 0;
    const bool hasList = std::any_of(pageTemplate.controls.begin(), pageTemplate.controls.end(),
                                     [](const ControlDecl& d) { return d.kind == ControlKind::ListGrid; });
    // A page without a list sits centred between two stretching columns.
    m_columnOffset = hasList ? 0 : 1;
    // Group frames first, so they lie beneath the controls they enclose.
    for (const auto& decl : pageTemplate.controls) {
        // Frames are only created here, never added to the layout; PlaceFrames sets their geometry
        // later.
        if (decl.kind == ControlKind::GroupFrame) {
            Create(decl);
        }
    }
    for (const auto& decl : pageTemplate.controls) {
        // Frames count toward the extent too, so a frame reaching past its controls still widens
        // the page.
        lastRow = std::max(lastRow, decl.row + decl.rowSpan - 1);
        lastColumn = std::max(lastColumn, decl.column + decl.columnSpan - 1);
        if (decl.kind != ControlKind::GroupFrame) {
            // With no list, the offset of 1 leaves column 0 free for the left stretch.
            m_layout->addWidget(Create(decl), decl.row, decl.column + m_columnOffset, decl.rowSpan,
                                decl.columnSpan);
        }
    }
    // Tab order follows the grid position of the focusable controls, not the order of creation.
    const std::vector<QWidget*> chain = FocusChain();
    for (size_t i = 1; i < chain.size(); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
    for (const auto& decl : pageTemplate.controls) {
        // Buddies are joined only after every widget exists, since a label may name a control
        // declared after it. A Static always became a QLabel in Create.
        if (decl.kind == ControlKind::Static && decl.buddy != 0) {
            auto* label = static_cast<QLabel*>(Widget(decl.id));
            label->setBuddy(Widget(decl.buddy));
            NameBuddy(label);
        }
    }
    if (hasList) {
        // The lists take what the window gives; the other controls keep their natural sizes.
        for (const auto& decl : pageTemplate.controls) {
            if (decl.kind != ControlKind::ListGrid) {
                continue;
            }
            for (int r = decl.row; r < decl.row + decl.rowSpan; ++r) {
                // Every row the list spans shares the extra height.
                m_layout->setRowStretch(r, 1);
            }
            // Only its last column widens, so the columns it shares with other controls keep their
            // widths.
            m_layout->setColumnStretch(decl.column + decl.columnSpan - 1, 1);
        }
    } else {
        // The controls keep their natural sizes and proportions, at the top, centred across the page.
        m_layout->setRowStretch(lastRow + 1, 1);
        // The controls occupy columns 1 to lastColumn + 1. For example, with lastColumn 2 they
        // fill columns 1 to 3, and columns 0 and 4 take the spare width equally.
        m_layout->setColumnStretch(0, 1);
        m_layout->setColumnStretch(lastColumn + 2, 1);
    }
}

// Makes the widget for one declaration, wires its signals and records it under its id. A repeated
// id replaces the earlier entry, though the earlier widget remains a child of the page.
QWidget* PageView::Create(const ControlDecl& decl) {
    const QString caption = oxt::ToQt(decl.caption);
    QWidget* w = nullptr;
    const int id = decl.id;
    switch (decl.kind) {
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(caption, this);
            // clicked is raised by the operator's click and not by setChecked, so SetChecked does
            // not call back into the page.
            connect(box, &QAbstractButton::clicked, this, [this, id] {
                emit Edited();
                Clicked(id);
            });
            w = box;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(caption, this);
            // Only radio buttons of one declared group exclude each other, not all on the page.
            radio->setAutoExclusive(false);
            // A radioGroup of 0 puts the button in no group, so nothing excludes it.
            if (decl.radioGroup != 0) {
                // The group is made by the first radio button that names it; later ones join it.
                auto& group = m_radioGroups[decl.radioGroup];
                if (group == nullptr) {
                    group = new QButtonGroup(this);
                    group->setExclusive(true);
                }
                group->addButton(radio);
            }
            connect(radio, &QAbstractButton::clicked, this, [this, id] {
                emit Edited();
                Clicked(id);
            });
            w = radio;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(this);
            if (decl.masked) {
                edit->setEchoMode(QLineEdit::Password);
            }
            if (decl.digitsOnly || decl.maxLength > 0) {
                edit->setValidator(new EditValidator(edit, decl.digitsOnly, decl.maxLength));
            }
            // textEdited fires only for the operator's typing, not for setText, so SetText does
            // not report back to the page.
            connect(edit, &QLineEdit::textEdited, this, [this, id] {
                emit Edited();
                TextChanged(id);
            });
            w = edit;
            break;
        }
        case ControlKind::Static: {
            auto* label = new QLabel(caption, this);
            label->setTextFormat(Qt::PlainText);
            w = label;
            break;
        }
        case ControlKind::StyledButton: {
            auto* button = new StyledButton(caption, this);
            // A styled button reports a click only; it does not count as an edit of the page.
            connect(button, &QAbstractButton::clicked, this, [this, id] { Clicked(id); });
            w = button;
            break;
        }
        case ControlKind::DropDown: {
            auto* combo = new QComboBox(this);
            combo->setMinimumContentsLength(4);
            // activated fires only on the operator's choice, not on setCurrentIndex from SetText
            // or SetSelection.
            connect(combo, &QComboBox::activated, this, [this, id] {
                emit Edited();
                TextChanged(id);
            });
            w = combo;
            break;
        }
        case ControlKind::ListGrid: {
            auto* grid = new ListGrid(this);
            grid->SetColumns(decl.columns);
            // A grid's edits mark the page edited without calling the page's handlers.
            connect(grid, &ListGrid::Edited, this, &PageView::Edited);
            w = grid;
            break;
        }
        case ControlKind::GroupFrame: {
            auto* frame = new QGroupBox(caption, this);
            // Keeps the frame beneath the controls later laid over it.
            frame->lower();
            // The declaration is kept so PlaceFrames can read the cells the frame covers.
            m_frames.push_back({frame, &decl});
            // The frame's first row holds only its title; keep room for it.
            m_layout->setRowMinimumHeight(decl.row, fontMetrics().height());
            w = frame;
            break;
        }
    }
    w->setObjectName(QStringLiteral("ctl_%1").arg(id));
    if (decl.hidden) {
        w->setHidden(true);
    }
    if (decl.disabled) {
        w->setEnabled(false);
    }
    // A list grid's caption is kept as its text, which GetText returns. A drop-down later keeps
    // here any text that matched none of its items.
    m_entries[id] = Entry{decl.kind, w, decl.kind == ControlKind::ListGrid ? std::string(decl.caption) : ""};
    return w;
}

bool PageView::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    // Runs after the base handler so the layout's cell geometry is current. These three events are
    // the ones after which cells may have moved.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize || e->type() == QEvent::Show) {
        PlaceFrames();
    }
    return handled;
}

void PageView::PlaceFrames() {
    for (const auto& [frame, decl] : m_frames) {
        const int column = decl->column + m_columnOffset;
        // The frame spans from its first cell's top-left to its last cell's bottom-right.
        const QRect first = m_layout->cellRect(decl->row, column);
        const QRect last = m_layout->cellRect(decl->row + decl->rowSpan - 1, column + decl->columnSpan - 1);
        // Cells have no valid geometry until the layout has been set up; those frames wait for a
        // later event.
        if (!first.isValid() || !last.isValid()) {
            continue;
        }
        // Widened left and right and lowered at the bottom, but not raised, since the first row is
        // already kept free for the title. Cells spanning x 100 to 300 give a frame from 94 to
        // 306.
        frame->setGeometry(first.united(last).adjusted(-kFrameMargin, 0, kFrameMargin, kFrameMargin));
    }
}

// The message names the id and the page's dialogId.
PageView::Entry& PageView::At(int id) {
    auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        throw std::out_of_range("no control " + std::to_string(id) + " on page " +
                                std::to_string(m_template.dialogId));
    }
    return it->second;
}

const PageView::Entry& PageView::At(int id) const {
    // Shares the lookup and the throw with the non-const version.
    return const_cast<PageView*>(this)->At(id);
}

template <class W>
W* PageView::As(int id) const {
    // qobject_cast gives null when the control is not a W, which is how typed operations on a
    // wrong kind become no-ops; an unknown id still throws from At.
    return qobject_cast<W*>(At(id).widget);
}

std::vector<QWidget*> PageView::FocusChain() const {
    std::vector<const ControlDecl*> decls;
    for (const auto& decl : m_template.controls) {
        // Labels and frames never take focus, so they stay out of the chain.
        if (decl.kind != ControlKind::Static && decl.kind != ControlKind::GroupFrame) {
            decls.push_back(&decl);
        }
    }
    // stable_sort keeps declaration order for controls that start in the same cell.
    std::stable_sort(decls.begin(), decls.end(), [](const ControlDecl* a, const ControlDecl* b) {
        return std::pair(a->row, a->column) < std::pair(b->row, b->column);
    });
    std::vector<QWidget*> chain;
    for (const ControlDecl* decl : decls) {
        if (QWidget* w = Widget(decl->id)) {
            chain.push_back(w);
        }
    }
    return chain;
}

QWidget* PageView::Widget(int id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.widget;
}

void PageView::Clicked(int id) {
    // Before a page is attached, actions are dropped.
    if (m_page != nullptr) {
        m_page->OnClicked(id);
    }
}

void PageView::TextChanged(int id) {
    if (m_page != nullptr) {
        m_page->OnTextChanged(id);
    }
}

bool PageView::IsChecked(int id) const {
    auto* button = As<QAbstractButton>(id);
    // Non-checkable buttons and any other kind read as unchecked.
    return button != nullptr && button->isCheckable() && button->isChecked();
}

void PageView::SetChecked(int id, bool checked) {
    auto* button = As<QAbstractButton>(id);
    if (button == nullptr || !button->isCheckable()) {
        return;
    }
    // Only a checked button's release in an exclusive group needs special handling; setting a
    // button checked lets the group uncheck the others.
    QButtonGroup* group = button->group();
    if (!checked && group != nullptr && group->exclusive()) {
        // An exclusive group never lets its checked button go; the page may clear a whole group.
        group->setExclusive(false);
        // The group is made non-exclusive just long enough for the button to go unchecked.
        button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    button->setChecked(checked);
}

std::string PageView::GetText(int id) const {
    const Entry& e = At(id);
    switch (e.kind) {
        case ControlKind::Edit:
            return oxt::ToStd(static_cast<QLineEdit*>(e.widget)->text());
        case ControlKind::Static:
            return oxt::ToStd(static_cast<QLabel*>(e.widget)->text());
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::StyledButton:
            return oxt::ToStd(static_cast<QAbstractButton*>(e.widget)->text());
        case ControlKind::GroupFrame:
            return oxt::ToStd(static_cast<QGroupBox*>(e.widget)->title());
        case ControlKind::DropDown: {
            auto* combo = static_cast<QComboBox*>(e.widget);
            // With no current item, returns the text last set that matched no item. For example,
            // SetText("X") on items A and B clears the choice and GetText gives "X" until an item
            // is chosen.
            return combo->currentIndex() >= 0 ? oxt::ToStd(combo->currentText()) : e.text;
        }
        case ControlKind::ListGrid:
            // A grid has no visible text; this returns its caption or the last text set.
            return e.text;
    }
    return {};
}

void PageView::SetText(int id, std::string_view text) {
    Entry& e = At(id);
    const QString q = oxt::ToQt(text);
    switch (e.kind) {
        case ControlKind::Edit: {
            auto* edit = static_cast<QLineEdit*>(e.widget);
            // An edit carrying an EditValidator takes its text through the validator's SetText;
            // any other edit takes it directly.
            if (auto* validator = qobject_cast<EditValidator*>(const_cast<QValidator*>(edit->validator()))) {
                validator->SetText(q);
            } else {
                edit->setText(q);
            }
            break;
        }
        case ControlKind::Static: {
            auto* label = static_cast<QLabel*>(e.widget);
            label->setText(q);
            // The buddy's accessible name follows the label's new text.
            NameBuddy(label);
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::StyledButton:
            static_cast<QAbstractButton*>(e.widget)->setText(q);
            break;
        case ControlKind::GroupFrame:
            static_cast<QGroupBox*>(e.widget)->setTitle(q);
            break;
        case ControlKind::DropDown: {
            // Setting a drop-down's text chooses the item with exactly that text, as the real list does.
            auto* combo = static_cast<QComboBox*>(e.widget);
            const int index = combo->findText(q, Qt::MatchExactly | Qt::MatchCaseSensitive);
            // An index of -1 clears the choice when no item has exactly that text.
            combo->setCurrentIndex(index);
            if (index < 0) {
                // Kept only when nothing matched; on a match the combo's current text serves
                // GetText.
                e.text = std::string(text);
            }
            break;
        }
        case ControlKind::ListGrid:
            e.text = std::string(text);
            break;
    }
}

bool PageView::IsEnabled(int id) const {
    // Measured up to the page only, so a control reads as enabled even while the whole page is
    // disabled.
    return At(id).widget->isEnabledTo(const_cast<PageView*>(this));
}

void PageView::SetEnabled(int id, bool enabled) {
    At(id).widget->setEnabled(enabled);
}

bool PageView::IsVisible(int id) const {
    // Whether the control shows when its page does; a page in the background has all controls hidden.
    return !At(id).widget->isHidden();
}

void PageView::SetVisible(int id, bool visible) {
    // Hidden explicitly, so IsVisible reads it back even while the page itself is not shown.
    At(id).widget->setHidden(!visible);
}

void PageView::SetFocus(int id) {
    At(id).widget->setFocus(Qt::OtherFocusReason);
}

void PageView::SelectAll(int id) {
    if (auto* edit = As<QLineEdit>(id)) {
        edit->selectAll();
    }
}

void PageView::SetCaretToEnd(int id) {
    if (auto* edit = As<QLineEdit>(id)) {
        // Moves the caret without extending a selection.
        edit->end(false);
    }
}

void PageView::SetItems(int id, const std::vector<std::string>& items) {
    if (auto* combo = As<QComboBox>(id)) {
        combo->clear();
        combo->addItems(ToQt(items));
        // A fresh list starts with nothing chosen, so GetText falls back to the stored text.
        combo->setCurrentIndex(-1);
    }
}

std::vector<std::string> PageView::Items(int id) const {
    std::vector<std::string> out;
    if (auto* combo = As<QComboBox>(id)) {
        for (int i = 0; i < combo->count(); ++i) {
            out.push_back(oxt::ToStd(combo->itemText(i)));
        }
    }
    return out;
}

int PageView::Selection(int id) const {
    auto* combo = As<QComboBox>(id);
    return combo != nullptr ? combo->currentIndex() : -1;
}

void PageView::SetSelection(int id, int index) {
    if (auto* combo = As<QComboBox>(id)) {
        // An index out of range clears the choice instead of being passed through.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void PageView::SetColumnTitles(int id, const std::vector<std::string>& titles) {
    if (auto* grid = As<ListGrid>(id)) {
        grid->SetColumnTitles(ToQt(titles));
    }
}

void PageView::SetEmptyText(int id, std::string_view text) {
    if (auto* grid = As<ListGrid>(id)) {
        grid->SetEmptyText(oxt::ToQt(text));
    }
}

void PageView::DeleteAllRows(int id) {
    if (auto* grid = As<ListGrid>(id)) {
        grid->DeleteAllRows();
    }
}

int PageView::RowCount(int id) const {
    auto* grid = As<ListGrid>(id);
    // Any control that is not a grid reads as having no rows.
    return grid != nullptr ? grid->RowCount() : 0;
}

void PageView::SetRows(int id, const std::vector<std::vector<std::string>>& rows) {
    if (auto* grid = As<ListGrid>(id)) {
        grid->SetRows(rows);
    }
}

void PageView::InsertRow(int id, std::string_view firstColumn) {
    if (auto* grid = As<ListGrid>(id)) {
        grid->InsertRow(oxt::ToQt(firstColumn));
    }
}

std::string PageView::Cell(int id, int row, int column) const {
    auto* grid = As<ListGrid>(id);
    // Reads the text as the grid shows it, through ShownCell; a non-grid gives an empty text.
    return grid != nullptr ? oxt::ToStd(grid->ShownCell(row, column)) : std::string();
}

void PageView::SetCell(int id, int row, int column, std::string_view text) {
    if (auto* grid = As<ListGrid>(id)) {
        grid->SetCell(row, column, oxt::ToQt(text));
    }
}

void PageView::SelectRow(int id, int row) {
    if (auto* grid = As<ListGrid>(id)) {
        grid->SelectRow(row);
    }
}

int PageView::SelectedRow(int id) const {
    auto* grid = As<ListGrid>(id);
    // -1 when the control is not a grid.
    return grid != nullptr ? grid->SelectedRow() : -1;
}

void PageView::SetGridEditing(int id, GridEditing editing) {
    if (auto* grid = As<ListGrid>(id)) {
        // The editing set is handed over to the grid whole.
        grid->SetEditing(std::move(editing));
    }
}

}  // namespace oxt
