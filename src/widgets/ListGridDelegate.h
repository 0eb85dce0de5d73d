#pragma once

#include <QStyledItemDelegate>

namespace oxt {

class ListGridModel;

// Edits and draws the cells of a list grid. The editor is checked by the page's rule as each character
// is typed: refused, it is tinted, framed in red, flagged by its "refused" property and shows the
// refusal as its tooltip. A refused cell at rest gets the same red frame over the model's tint.
class ListGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT

  public:
    ListGridDelegate(const ListGridModel& model, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    void Mark(QWidget* editor, int row, const QString& text) const;

    const ListGridModel& m_model;
};

}  // namespace oxt
