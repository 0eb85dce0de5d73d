#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace oxt {

// The small window shown while a task runs: one text line and a progress bar, centred over the window
// that owns it and kept above its other children.
class WaitWindow final : public QFrame {
    Q_OBJECT

  public:
    explicit WaitWindow(QWidget* parent);

    void ShowCentred();
    void SetText(const QString& text);
    QString Text() const;
    // value of total items done; total 0 hides the bar.
    void SetProgress(int value, int total);
    int ProgressValue() const;
    int ProgressTotal() const;
    bool ProgressShown() const;

  private:
    QLabel* m_text;
    QProgressBar* m_bar;
};

}  // namespace oxt
