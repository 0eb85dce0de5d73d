#pragma once

#include <QColor>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "pages/Controls.h"
#include "pages/PageTemplate.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;

namespace oxt {

class PageBase;

// Every page's background.
inline const QColor kPageBackground(234, 234, 234);

// The Qt widgets of one page, built from its template, and the Controls interface on them, so that
// no page has Qt code of its own. Each control is named "ctl_<id>". The operator's clicks (check boxes,
// radio buttons, buttons) reach the page as OnClicked(id); the operator's edits and drop-down choices
// as OnTextChanged(id). What the program sets through Controls raises neither, so a handler that sets
// texts never calls itself again.
class PageView final : public QWidget, public Controls {
    Q_OBJECT

  public:
    explicit PageView(const PageTemplate& pageTemplate, QWidget* parent = nullptr);

    // The page whose handlers the operator's actions call (nothing is forwarded before).
    void Attach(PageBase* page) { m_page = page; }
    const PageTemplate& Template() const { return m_template; }
    // The widget of a control id, nullptr for an id the template does not declare.
    QWidget* Widget(int id) const;
    // The controls Tab reaches, in reading order: by row, then by column (labels and frames take no
    // focus). Templates declare controls in any order, so the chain is set from this, not from creation.
    std::vector<QWidget*> FocusChain() const;

    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    std::string GetText(int id) const override;
    void SetText(int id, std::string_view text) override;
    bool IsEnabled(int id) const override;
    void SetEnabled(int id, bool enabled) override;
    bool IsVisible(int id) const override;
    void SetVisible(int id, bool visible) override;
    void SetFocus(int id) override;
    void SelectAll(int id) override;
    void SetCaretToEnd(int id) override;
    void SetItems(int id, const std::vector<std::string>& items) override;
    std::vector<std::string> Items(int id) const override;
    int Selection(int id) const override;
    void SetSelection(int id, int index) override;
    void SetColumnTitles(int id, const std::vector<std::string>& titles) override;
    void SetEmptyText(int id, std::string_view text) override;
    void DeleteAllRows(int id) override;
    int RowCount(int id) const override;
    void SetRows(int id, const std::vector<std::vector<std::string>>& rows) override;
    void InsertRow(int id, std::string_view firstColumn) override;
    std::string Cell(int id, int row, int column) const override;
    void SetCell(int id, int row, int column, std::string_view text) override;
    void SelectRow(int id, int row) override;
    int SelectedRow(int id) const override;
    void SetGridEditing(int id, GridEditing editing) override;

  signals:
    // The operator changed what the page holds: a check, a choice, a text, a grid cell, a paste into a
    // grid or its clearing. Commands
    // (styled buttons) and what the program sets through Controls do not count.
    void Edited();

  protected:
    bool event(QEvent* e) override;

  private:
    struct Entry {
        ControlKind kind;
        QWidget* widget;
        std::string text;  // a drop-down's text while no item is chosen; a grid's caption
    };

    QWidget* Create(const ControlDecl& decl);
    // An id the template does not declare is a fault in the page: it throws std::out_of_range.
    Entry& At(int id);
    const Entry& At(int id) const;
    template <class W>
    W* As(int id) const;

    // Group frames lie outside the layout, around the cells they enclose.
    void PlaceFrames();
    void Clicked(int id);
    void TextChanged(int id);

    const PageTemplate& m_template;
    PageBase* m_page = nullptr;
    std::map<int, Entry> m_entries;
    std::map<int, QButtonGroup*> m_radioGroups;
    std::vector<std::pair<QGroupBox*, const ControlDecl*>> m_frames;
    QGridLayout* m_layout = nullptr;
    int m_columnOffset = 0;  // layout column of the template's column 0
};

}  // namespace oxt
