/*
 * Keeps a list grid's cells as rows of texts. A row may be shorter than the column count, which
 * comes from the titles; a missing cell reads as empty and is created when it is written. The page
 * fills rows through SetRows, AppendRow and FillColumn. Only the editable column accepts edits
 * from the view; they pass through SetCell and raise CellEdited when the text changed. The check
 * installed by SetCellCheck is asked through Refusal on every read of the editable column's
 * tooltip and background.
 */
#include "widgets/ListGridModel.h"

#include <QBrush>
#include <utility>

#include "widgets/QtText.h"

namespace oxt {

ListGridModel::ListGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no item has children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

bool ListGridModel::Contains(int row, int column) const {
    // Columns are bounded by the titles, not by the row's own length, so an index into a short row
    // is still valid and reads as empty.
    return row >= 0 && row < static_cast<int>(m_rows.size()) && column >= 0 && column < m_titles.size();
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Contains(index.row(), index.column())) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return Cell(index.row(), index.column());
    }
    // Without an installed check, or outside the editable column, no cell is ever refused.
    const bool checked = index.column() == kEditableColumn && m_cellCheck;
    if (role == Qt::ToolTipRole) {
        // The full text of a cell too narrow to show it, then why the check refuses it; no tip on an
        // empty cell.
        const QString text = Cell(index.row(), index.column());
        if (text.isEmpty()) {
            return {};
        }
        const auto refusal = checked ? Refusal(index.row(), text) : std::nullopt;
        // With text "abc" and refusal "too long", the tip is "abc", a line break, then "too long".
        return refusal ? text + QLatin1Char('\n') + *refusal : text;
    }
    if (role == Qt::BackgroundRole && checked && Refusal(index.row(), Cell(index.row(), index.column()))) {
        return QBrush(kRefusedCellBackground);
    }
    return {};
}

bool ListGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != kEditableColumn ||
        !Contains(index.row(), index.column())) {
        return false;
    }
    const QString text = value.toString();
    // Compared before SetCell overwrites the cell. SetCell signals the view either way, but
    // CellEdited goes out only for a real change, and true is returned even when the text is the
    // same.
    const bool changed = text != Cell(index.row(), index.column());
    SetCell(index.row(), index.column(), text);
    if (changed) {
        emit CellEdited(index.row(), index.column());
    }
    return true;
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_titles.size()) {
        return m_titles[section];
    }
    return {};
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kEditableColumn) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

void ListGridModel::SetTitles(const QStringList& titles) {
    // With the same number of titles only the header text changes. A different count changes
    // columnCount, which views learn of only through a reset.
    if (titles.size() == m_titles.size()) {
        m_titles = titles;
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titles.size()) - 1);
        return;
    }
    beginResetModel();
    m_titles = titles;
    endResetModel();
}

void ListGridModel::DeleteAllRows() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ListGridModel::SetRows(const std::vector<std::vector<std::string>>& rows) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<QString> cells;
        cells.reserve(row.size());
        for (const auto& cell : row) {
            cells.push_back(QString::fromStdString(cell));
        }
        m_rows.push_back(std::move(cells));
    }
    endResetModel();
}

void ListGridModel::AppendRow(const QString& firstColumn) {
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    // The new row holds only its first column; its other cells read as empty until they are set.
    m_rows.push_back({firstColumn});
    endInsertRows();
}

void ListGridModel::FillColumn(int firstRow, const QStringList& texts,
                               const std::function<QString(int row)>& label) {
    if (firstRow < 0 || texts.isEmpty()) {
        return;
    }
    // Example: firstRow 3, two texts, four rows. Then end is 5, row 4 is added with label(4), and
    // rows 3 and 4 take the texts. A firstRow past the last row also adds the rows before it, and
    // those get labels only.
    const int end = firstRow + static_cast<int>(texts.size());
    const int oldCount = static_cast<int>(m_rows.size());
    if (end > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, end - 1);
        for (int r = oldCount; r < end; ++r) {
            m_rows.push_back({label ? label(r) : QString()});
        }
        endInsertRows();
    }
    for (int r = firstRow; r < end; ++r) {
        auto& cells = m_rows[static_cast<size_t>(r)];
        // Rows added above, or given by SetRows, may be too short to reach the editable column.
        if (cells.size() <= static_cast<size_t>(kEditableColumn)) {
            cells.resize(static_cast<size_t>(kEditableColumn) + 1);
        }
        cells[static_cast<size_t>(kEditableColumn)] = texts[r - firstRow];
    }
    // The added rows were already announced by the insert; this refreshes the written range.
    emit dataChanged(index(firstRow, kEditableColumn), index(end - 1, kEditableColumn));
}

void ListGridModel::SetCellCheck(GridEditing::CellCheck check) {
    m_cellCheck = std::move(check);
    // Every editable cell's tooltip and tint depends on the check, so all of them are refreshed.
    // With no rows there is no valid range to announce.
    if (!m_rows.empty()) {
        emit dataChanged(index(0, kEditableColumn),
                         index(static_cast<int>(m_rows.size()) - 1, kEditableColumn));
    }
}

std::optional<QString> ListGridModel::Refusal(int row, const QString& text) const {
    if (!m_cellCheck) {
        return std::nullopt;
    }
    // The check works on std strings, so the text and its answer are converted in each direction.
    const auto refusal = m_cellCheck(row, ToStd(text));
    return refusal ? std::optional<QString>(ToQt(*refusal)) : std::nullopt;
}

QString ListGridModel::Cell(int row, int column) const {
    // Out-of-range reads return an empty text instead of failing, and so do columns past the row's
    // own length.
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0) {
        return {};
    }
    const auto& cells = m_rows[static_cast<size_t>(row)];
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : QString();
}

void ListGridModel::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0) {
        return;
    }
    auto& cells = m_rows[static_cast<size_t>(row)];
    if (static_cast<int>(cells.size()) <= column) {
        // Grows the row; any cells skipped over become empty texts.
        cells.resize(static_cast<size_t>(column) + 1);
    }
    cells[static_cast<size_t>(column)] = text;
    const QModelIndex at = index(row, column);
    // Emitted even when the text is unchanged; CellEdited is left to setData.
    emit dataChanged(at, at);
}

}  // namespace oxt
