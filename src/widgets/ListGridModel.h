#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/GridEditing.h"

namespace oxt {

// How a cell the page's check would refuse is marked, in the grid and in its editor.
inline const QColor kRefusedCellBackground(255, 214, 214);
inline const QColor kRefusedCellFrame(204, 0, 0);

// The rows of a list grid: a fixed set of columns, cells as texts. Only column 1 is edited in place;
// the other columns are labels the page generates. A cell of column 1 that the page's check refuses
// shows a tinted background and the refusal as its tooltip.
class ListGridModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kEditableColumn = 1;

    explicit ListGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetTitles(const QStringList& titles);
    QStringList Titles() const { return m_titles; }

    // Every change of the row set is one model reset, so a view redraws once however many rows.
    void DeleteAllRows();
    void SetRows(const std::vector<std::vector<std::string>>& rows);
    void AppendRow(const QString& firstColumn);
    // The editable column from firstRow on takes the texts, one a row; rows missing are added with
    // column 0 from label(row).
    void FillColumn(int firstRow, const QStringList& texts, const std::function<QString(int row)>& label);

    void SetCellCheck(GridEditing::CellCheck check);
    // What the page's check says of this text in the editable column at this row; nothing when it passes.
    std::optional<QString> Refusal(int row, const QString& text) const;

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

  signals:
    // The operator changed a cell's text in place (not raised by SetCell).
    void CellEdited(int row, int column);

  private:
    bool Contains(int row, int column) const;

    QStringList m_titles;
    std::vector<std::vector<QString>> m_rows;
    GridEditing::CellCheck m_cellCheck;
};

}  // namespace oxt
