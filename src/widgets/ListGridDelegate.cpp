/*
 * Marks the list-grid cells that the model's Refusal rejects, in two places. While a cell is
 * edited, Mark restyles the line-edit editor when the cell's text is loaded into it and again on
 * each text change. At rest, paint draws a red frame over the default drawing. Both paths ask the
 * same ListGridModel, so the editor and the cell agree.
 */
#include "widgets/ListGridDelegate.h"

#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>

#include "widgets/ListGridModel.h"

namespace oxt {

ListGridDelegate::ListGridDelegate(const ListGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QWidget* ListGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // A persistent index becomes invalid if the row goes away while the editor is open, and
        // the handler then stops marking. The connection is tied to the editor, so it ends when
        // the editor does.
        const QPersistentModelIndex at(index);
        connect(line, &QLineEdit::textChanged, line, [this, line, at](const QString& text) {
            if (at.isValid()) {
                Mark(line, at.row(), text);
            }
        });
    }
    return editor;
}

void ListGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // This call is needed besides textChanged, which does not fire when the loaded text equals
        // the editor's current text, as with an empty cell in a new editor.
        Mark(line, index.row(), line->text());
    }
}

void ListGridDelegate::Mark(QWidget* editor, int row, const QString& text) const {
    const auto refusal = m_model.Refusal(row, text);
    // Skips the restyle when the flag and the tooltip already match, so keystrokes that leave the
    // verdict unchanged do not reapply the style sheet.
    if (editor->property("refused").toBool() == refusal.has_value() &&
        editor->toolTip() == refusal.value_or("")) {
        return;
    }
    editor->setProperty("refused", refusal.has_value());
    editor->setToolTip(refusal.value_or(QString()));
    editor->setStyleSheet(refusal
                              ? QStringLiteral("QLineEdit { background-color: %1; border: 1px solid %2; }")
                                    .arg(kRefusedCellBackground.name(), kRefusedCellFrame.name())
                              : QString());
}

void ListGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != ListGridModel::kEditableColumn ||
        !m_model.Refusal(index.row(), m_model.Cell(index.row(), index.column()))) {
        return;
    }
    // The frame stays visible on a selected row, whose highlight hides the tint.
    painter->save();
    painter->setPen(QPen(kRefusedCellFrame, 1));
    painter->setBrush(Qt::NoBrush);
    // Shrunk by one pixel so the one-pixel frame falls inside the cell.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

}  // namespace oxt
