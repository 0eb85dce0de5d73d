#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "app/MainWindowView.h"

class QAction;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QStatusBar;

namespace oxt {

class ElidingLabel;
class LinkContext;
class MainWindow;
class PageBase;
class PageView;
class StyledButton;
class WaitWindow;

// The main window's widgets: the page bar, the frame with the visible page under its bold title, the
// five action buttons, the status bar, the wait window and the About box. The MainWindow controller decides
// what they show; the fifteen pages live here, each on a PageView built from its template. Return never
// closes the window; Escape and closing ask the controller, which refuses while a task runs and asks before
// discarding edits no Save or Transmit has taken, except that Escape is the wait window's Cancel while
// that is offered. The page bar and the page scroll when the window is smaller than they need.
class MainDialog final : public QDialog, public MainWindowView {
    Q_OBJECT

  public:
    explicit MainDialog(LinkContext& context, QWidget* parent = nullptr);
    ~MainDialog() override;

    MainWindow& Controller() { return *m_window; }
    PageBase& Page(int index) const { return *m_pages.at(static_cast<size_t>(index)); }
    PageView& View(int index) const { return *m_views.at(static_cast<size_t>(index)); }
    StyledButton& PageButton(int index) const { return *m_pageButtons.at(static_cast<size_t>(index)); }
    WaitWindow& Wait() const { return *m_wait; }
    int VisiblePage() const;
    QString PageTitle() const;

    void SetWindowTitle(std::string_view title) override;
    void SetPageButtonCaption(int index, std::string_view caption) override;
    void SetPageButtonHighlighted(int index, bool highlighted) override;
    void SetActionCaption(int controlId, std::string_view caption) override;
    void SetActionToolTip(int controlId, std::string_view tip) override;
    void ShowPage(int index) override;
    void SetPageTitle(std::string_view title) override;
    void SetControlsEnabled(bool enabled) override;
    void ShowWaitWindow() override;
    void HideWaitWindow() override;
    void SetWaitText(std::string_view text) override;
    void SetWaitProgress(int value, int total) override;
    void SetWaitDetail(std::string_view detail) override;
    void SetWaitCancel(std::string_view caption, bool enabled) override;
    void SetStatusLine(const StatusLine& status) override;
    CompareChoice ShowComparison(const std::vector<ParameterDifference>& differences) override;
    std::optional<size_t> ChooseBackup(const std::vector<BackupEntry>& entries) override;
    QStatusBar& StatusBar() const { return *m_statusBar; }
    int MessageBox(std::string_view text, std::string_view title, int type) override;
    bool AskYesNo(std::string_view question, std::string_view yes, std::string_view no) override;
    std::optional<std::string> AskOpenPath(const FileDialogRequest& request) override;
    std::optional<std::string> AskSavePath(const FileDialogRequest& request) override;
    std::optional<std::string> AskPassword(std::string_view prompt, int maxLength,
                                           const std::function<bool(std::string_view)>& accept) override;
    void Close() override;
    // The message boxes and the wait window already told the operator; an end asked for waits for it.
    void OnOperationEnded(const OperationReport& report) override;
    bool TellsLogFailures() const override { return true; }
    // Told to end (SIGTERM, or SIGHUP when the desktop session ends): dialogs open over the window are
    // closed, a running operation is interrupted (a Transmit still takes the terminal out of write mode)
    // and the window ends when it has reported, or after `bound` at the latest; with none, at once.
    void EndSafely(std::chrono::milliseconds bound);
    bool Ending() const { return m_ending; }

    void reject() override;
    void ShowAbout();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    StyledButton* AddAction(int controlId);
    void SetBarTabStop(int index);
    void BringIntoView(const QWidget& field);

    std::unique_ptr<MainWindow> m_window;
    std::vector<std::unique_ptr<PageBase>> m_pages;
    std::vector<PageView*> m_views;
    std::array<StyledButton*, 15> m_pageButtons{};
    std::map<int, StyledButton*> m_actions;
    QLabel* m_title = nullptr;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QMetaObject::Connection m_focusFollower;
    WaitWindow* m_wait = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QAction* m_compare = nullptr;
    QAction* m_restore = nullptr;
    // Port, firmware version, signal level, setting file, last result.
    std::array<ElidingLabel*, 5> m_statusFields{};
    bool m_ending = false;
    QTimer m_endBound;
};

}  // namespace oxt
