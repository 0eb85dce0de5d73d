#pragma once

#include <QString>
#include <QTableView>
#include <string>
#include <vector>

#include "pages/GridEditing.h"
#include "pages/PageTemplate.h"
#include "widgets/ListGridModel.h"

class QAction;

namespace oxt {

// The list-grid control of the number-list pages: titled columns with a flat header, a text drawn in
// the middle while the grid has no rows, in-place editing of column 1, whole-row selection and a
// tooltip with a cell's full text. Rows live in a table model, so filling hundreds of rows is one reset.
// With the page's editing rules set, refused cells are marked as they are typed, and the context menu
// (and Ctrl+V) pastes lines into the list or clears it.
class ListGrid final : public QTableView {
    Q_OBJECT

  public:
    explicit ListGrid(QWidget* parent = nullptr);

    // Titles and widths (dialog units) as a page template declares them.
    void SetColumns(const std::vector<GridColumn>& columns);
    void SetColumnTitles(const QStringList& titles);
    QStringList ColumnTitles() const { return m_model->Titles(); }

    // Drawn horizontally centred while there are no rows; nothing is drawn when it is empty.
    void SetEmptyText(const QString& text);
    QString EmptyText() const { return m_emptyText; }

    void DeleteAllRows();
    void SetRows(const std::vector<std::vector<std::string>>& rows);
    void InsertRow(const QString& firstColumn);
    int RowCount() const { return m_model->rowCount(); }
    QString Cell(int row, int column) const { return m_model->Cell(row, column); }
    // What the operator sees in the cell: for the cell being edited, what its editor holds, so that an
    // operation started while the operator types (a key, not a click that ends the edit) takes it.
    QString ShownCell(int row, int column) const;
    void SetCell(int row, int column, const QString& text) { m_model->SetCell(row, column, text); }

    // Selects the row, scrolls it into view and gives the grid the focus on the row's editable cell
    // (-1 clears the selection).
    void SelectRow(int row);
    int SelectedRow() const;

    ListGridModel& Model() { return *m_model; }

    void SetEditing(GridEditing editing);
    // Each non-blank line of the text, trimmed, fills the editable column of one row from the current
    // row on (row 0 when there is none), adding rows up to the list's maximum; the operator is told how
    // many lines were left out.
    void PasteText(const QString& text);
    // Removes every row; a list holding numbers is cleared only if the operator agrees.
    void ClearList();

    // Wide enough for the declared columns and a scroll bar, about a dozen rows high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // The operator changed the list: a cell typed in place, a paste or a clear.
    void Edited();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSize SizeFor(int rows) const;

    ListGridModel* m_model;
    GridEditing m_editing;
    QAction* m_pasteAction;
    QAction* m_clearAction;
    int m_declaredWidth = 0;  // the template's column widths in pixels
    QString m_emptyText;
};

}  // namespace oxt
