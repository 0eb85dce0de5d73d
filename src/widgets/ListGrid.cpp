#include "widgets/ListGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include "widgets/DialogUnits.h"

namespace oxt {

ListGrid::ListGrid(QWidget* parent) : QTableView(parent), m_model(new ListGridModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab moves on to the page's next field, as everywhere else; the arrow keys move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Fixed row heights: no per-row measuring when hundreds of rows arrive.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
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
    m_declaredWidth = 0;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const int width = HorizontalDialogUnits(columns[static_cast<size_t>(i)].width, fontMetrics());
        setColumnWidth(i, width);
        m_declaredWidth += width;
    }
    updateGeometry();
}

QSize ListGrid::SizeFor(int rows) const {
    const int frame = 2 * frameWidth();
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

void ListGrid::SelectRow(int row) {
    if (row < 0 || row >= RowCount()) {
        clearSelection();
        return;
    }
    selectRow(row);
    scrollTo(m_model->index(row, 0));
}

int ListGrid::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (RowCount() > 0 || m_emptyText.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(0, fontMetrics().height() / 2, 0, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}

}  // namespace oxt
