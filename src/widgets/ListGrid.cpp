/*
 * A table view over ListGridModel that the number-list pages fill and edit. Rows and titles are
 * held by the model. The view sets pixel column widths from the template, draws the empty text and
 * reports every operator change (a typed cell, a paste, a clear) as the one Edited signal.
 * SetEditing is what gives the paste and clear actions their captions, hands the cell check to the
 * model and turns the context menu on. The size hints follow from the declared widths and the
 * fixed row height.
 */
#include "widgets/ListGrid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "pages/PageBase.h"
#include "widgets/DialogUnits.h"
#include "widgets/ListGridDelegate.h"
#include "widgets/MessageBox.h"
#include "widgets/QtText.h"

namespace oxt {

ListGrid::ListGrid(QWidget* parent)
    : QTableView(parent),
      m_model(new ListGridModel(this)),
      m_pasteAction(new QAction(this)),
      m_clearAction(new QAction(this)) {
    setModel(m_model);
    // The delegate keeps a reference to the model; the view parents both, so they live exactly as
    // long as it does.
    setItemDelegate(new ListGridDelegate(*m_model, this));
    // A cell committed through the model is reported like a paste or clear, so the page hears of
    // every change through one signal.
    connect(m_model, &ListGridModel::CellEdited, this, &ListGrid::Edited);

    // Ctrl+V only while the grid itself has the focus: in an open cell editor it pastes into the cell.
    m_pasteAction->setObjectName(QStringLiteral("pasteAction"));
    m_pasteAction->setShortcut(QKeySequence::Paste);
    m_pasteAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_pasteAction, &QAction::triggered, this,
            [this] { PasteText(QGuiApplication::clipboard()->text()); });
    m_clearAction->setObjectName(QStringLiteral("clearAction"));
    connect(m_clearAction, &QAction::triggered, this, &ListGrid::ClearList);
    addAction(m_pasteAction);
    addAction(m_clearAction);
    // Until the page sets its rules the grid offers no menu of its own.
    setContextMenuPolicy(Qt::NoContextMenu);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed opens the editor on the current cell with the typed key, so the operator can
    // just start typing.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab moves on to the page's next field, as everywhere else; the arrow keys move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Fixed row heights: no per-row measuring when hundreds of rows arrive.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 6 pixels of padding, the same for every row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    // The last column stretches instead of scrolling sideways; the vertical bar is always shown,
    // so the width SizeFor reserves for it is right whether or not the rows overflow.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ListGrid::SetColumns(const std::vector<GridColumn>& columns) {
    QStringList titles;
    for (const auto& c : columns) {
        titles << QString::fromUtf8(c.title.data(), static_cast<qsizetype>(c.title.size()));
    }
    m_model->SetTitles(titles);
    // The declared width is summed afresh on each call. For example, widths of 40 and 60 units
    // with an average character width of 6 give (240+2)/4 = 60 and (360+2)/4 = 90 pixels, 150 in
    // all.
    m_declaredWidth = 0;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const int width = HorizontalDialogUnits(columns[static_cast<size_t>(i)].width, fontMetrics());
        setColumnWidth(i, width);
        m_declaredWidth += width;
    }
    // Layouts ask for the size hints again, which now reflect the new column widths.
    updateGeometry();
}

QSize ListGrid::SizeFor(int rows) const {
    const int frame = 2 * frameWidth();
    // Width is the declared columns plus the scroll bar plus the frame on both sides; height is
    // the header plus the rows at their fixed height plus the frame.
    return {m_declaredWidth + verticalScrollBar()->sizeHint().width() + frame,
            horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() + frame};
}

QSize ListGrid::sizeHint() const {
    return SizeFor(12);
}

QSize ListGrid::minimumSizeHint() const {
    return SizeFor(4);
}

void ListGrid::SetColumnTitles(const QStringList& titles) {
    m_model->SetTitles(titles);
}

void ListGrid::SetEmptyText(const QString& text) {
    m_emptyText = text;
    viewport()->update();
}

void ListGrid::DeleteAllRows() {
    m_model->DeleteAllRows();
}

void ListGrid::SetRows(const std::vector<std::vector<std::string>>& rows) {
    m_model->SetRows(rows);
}

void ListGrid::InsertRow(const QString& firstColumn) {
    m_model->AppendRow(firstColumn);
}

void ListGrid::SetEditing(GridEditing editing) {
    m_editing = std::move(editing);
    m_model->SetCellCheck(m_editing.cellCheck);
    m_pasteAction->setText(ToQt(m_editing.pasteCaption));
    m_clearAction->setText(ToQt(m_editing.clearCaption));
    // The menu lists the view's own actions, the paste and clear actions added in the constructor;
    // they are shown only once they have captions.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ListGrid::PasteText(const QString& text) {
    QStringList lines;
    // CR and LF each split, so a CRLF ending leaves an empty piece between them, which the
    // blank-line test drops.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]")))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            lines << trimmed;
        }
    }
    if (lines.isEmpty()) {
        return;
    }
    // Pasting starts at the current cell's row, else at the selected row; no row at all (-1)
    // becomes row 0.
    const int first = std::max(currentIndex().isValid() ? currentIndex().row() : SelectedRow(), 0);
    qsizetype leftOut = 0;
    if (m_editing.maxRows > 0) {
        // With a maximum of 10 rows, starting row 7 and 5 lines, room is 3, so 2 lines are left
        // out; a start at or beyond the maximum leaves room 0 and pastes nothing.
        const qsizetype room = std::max(m_editing.maxRows - first, 0);
        leftOut = std::max<qsizetype>(lines.size() - room, 0);
        lines.resize(lines.size() - leftOut);
    }
    if (!lines.isEmpty()) {
        m_model->FillColumn(first, lines, [this](int row) {
            // FillColumn asks for a label for each row it fills; a page without a rowLabel rule
            // gets an empty label.
            return m_editing.rowLabel ? ToQt(m_editing.rowLabel(row)) : QString();
        });
        // Selecting the first pasted row also gives the grid the focus there.
        SelectRow(first);
        emit Edited();
    }
    if (leftOut > 0 && m_editing.linesLeftOut) {
        // The left-out count is shown only after the lines that fit have been pasted and reported.
        MessageBox::Show(this, m_editing.linesLeftOut(static_cast<int>(leftOut)), kMessageTitle, 64);
    }
}

void ListGrid::ClearList() {
    // Clearing an empty list changes nothing, so it sends no Edited signal.
    if (RowCount() == 0) {
        return;
    }
    DeleteAllRows();
    emit Edited();
}

QString ListGrid::ShownCell(int row, int column) const {
    // Only the current cell, and only while an editor is open, can differ from what the model
    // stores.
    if (state() == QAbstractItemView::EditingState && currentIndex().row() == row &&
        currentIndex().column() == column) {
        // A closed editor lingers until it is deleted; the open one is the one shown.
        for (const auto* editor : viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible()) {
                return editor->text();
            }
        }
    }
    // Otherwise the model's stored text, which is also what a closed editor has committed.
    return m_model->Cell(row, column);
}

void ListGrid::SelectRow(int row) {
    // Any row out of range, -1 included, only clears the selection; the current index and the
    // focus stay where they are.
    if (row < 0 || row >= RowCount()) {
        clearSelection();
        return;
    }
    // The row's number cell becomes current and the grid takes the focus, so that the operator types
    // the correction at once (the page selects a row to show what it refused).
    selectRow(row);
    // Column 1 is the editable one; a model with a single column falls back to column 0.
    setCurrentIndex(m_model->index(row, std::min(1, m_model->columnCount() - 1)));
    scrollTo(currentIndex());
    setFocus(Qt::OtherFocusReason);
}

int ListGrid::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With single selection at most one row is selected; -1 when none is.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The empty text is drawn over the base painting, and only while the list has no rows.
    if (RowCount() > 0 || m_emptyText.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // The text starts half a line below the top of the viewport, in the palette's disabled text
    // colour.
    const QRect area = viewport()->rect().adjusted(0, fontMetrics().height() / 2, 0, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}

}  // namespace oxt
