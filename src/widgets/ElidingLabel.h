#pragma once

#include <QLabel>

namespace oxt {

// A one-line label that gives up width when space is short, shortening its text with "…" instead of
// making its window wider; the whole text stays in text() (and in the tooltip its owner sets). Where
// the text is cut is the owner's choice: at the end by default, in the middle where the end is what
// tells two texts apart (a port path, a file name).
class ElidingLabel final : public QLabel {
  public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    void SetElideMode(Qt::TextElideMode mode);
    // The text from the last `separator` on is never shortened (the baud rate after a port path): only
    // what comes before it gives way.
    void KeepEndFrom(QChar separator);
    // The label keeps room for this many average letters of its text (or the whole text, if shorter)
    // before it shortens; the default keeps only a few.
    void SetKeptLetters(int letters);

    QSize minimumSizeHint() const override;
    // The text as it shows now.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::TextElideMode m_mode = Qt::ElideRight;
    int m_keptLetters = 3;
    QChar m_endSeparator;
};

}  // namespace oxt
