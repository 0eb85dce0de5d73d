#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace oxt {

// The small window shown while a task runs: one text line, a progress bar with "N of M" and the time
// left under it, and a Cancel button, centred over the window that owns it and kept above its other
// children. Once shown it keeps its bottom edge, and so its Cancel button, in place: the bar and the line
// under it have their room from the start, and a text that takes more lines grows the window upwards.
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
    // The line under the bar; empty hides it.
    void SetDetail(const QString& detail);
    QString Detail() const;
    // An empty caption hides the button.
    void SetCancel(const QString& caption, bool enabled);
    QPushButton& CancelButton() const { return *m_cancel; }
    // Shown with its Cancel button there to press.
    bool CancelOffered() const;

  signals:
    void CancelRequested();

  private:
    void FitHeight();
    void Refit();

    QLabel* m_text;
    QProgressBar* m_bar;
    QLabel* m_detail;
    QPushButton* m_cancel;
};

}  // namespace oxt
