#include "widgets/ListGridModel.h"

namespace oxt {

ListGridModel::ListGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

bool ListGridModel::Contains(int row, int column) const {
    return row >= 0 && row < static_cast<int>(m_rows.size()) && column >= 0 && column < m_titles.size();
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Contains(index.row(), index.column())) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return Cell(index.row(), index.column());
    }
    if (role == Qt::ToolTipRole) {
        // The full text of a cell too narrow to show it; no tip on an empty cell.
        const QString text = Cell(index.row(), index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return {};
}

bool ListGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != kEditableColumn ||
        !Contains(index.row(), index.column())) {
        return false;
    }
    const QString text = value.toString();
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
    m_rows.push_back({firstColumn});
    endInsertRows();
}

QString ListGridModel::Cell(int row, int column) const {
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
        cells.resize(static_cast<size_t>(column) + 1);
    }
    cells[static_cast<size_t>(column)] = text;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at);
}

}  // namespace oxt
