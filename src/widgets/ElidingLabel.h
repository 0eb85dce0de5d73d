#pragma once

#include <QLabel>

namespace oxt {

// A one-line label that gives up width when space is short, ending its text with "…" instead of
// making its window wider; the whole text stays in text() (and in the tooltip its owner sets).
class ElidingLabel final : public QLabel {
  public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it shows now.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace oxt
