#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace oxt {

// The rows of a list grid: a fixed set of columns, cells as texts. Only column 1 is edited in place;
// the other columns are labels the page generates.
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

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

  signals:
    // The operator changed a cell's text in place (not raised by SetCell).
    void CellEdited(int row, int column);

  private:
    bool Contains(int row, int column) const;

    QStringList m_titles;
    std::vector<std::vector<QString>> m_rows;
};

}  // namespace oxt
