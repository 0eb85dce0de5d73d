#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/BackupFolder.h"
#include "app/OperationFeedback.h"
#include "app/ParameterDiff.h"
#include "app/ShellTexts.h"
#include "link/OperationReport.h"

namespace oxt {

// A file dialog for script files: filters as (description, pattern) pairs, the default extension, a
// default file name (empty: none), the folder it opens in and the files it leaves out of its list.
struct FileDialogRequest {
    std::string_view title;
    std::span<const texts::FileFilter> filters;
    std::string_view defaultExtension;
    std::string defaultName;
    std::string initialFolder;
    bool mustExist = false;         // Open: the file must exist
    bool confirmOverwrite = false;  // Save: ask before overwriting
    // True for a path the dialog does not list (the program's own files); empty: every file is listed.
    std::function<bool(std::string_view path)> hides;
};

// What the main window's logic needs of its dialog (resource 102): the GUI implements it with widgets,
// tests with a recorder. The dialog owns the fifteen page views in page-table order (index 0 to 14) and
// calls the MainWindow controller's On... handlers for the operator's actions.
class MainWindowView {
  public:
    static constexpr int kPageFrame = 1019;
    static constexpr int kPageTitle = 1380;  // bold, above the frame

    virtual ~MainWindowView() = default;

    virtual void SetWindowTitle(std::string_view title) = 0;
    virtual void SetPageButtonCaption(int index, std::string_view caption) = 0;
    // The highlighted look marks the page chosen by its button; the others have the normal look.
    virtual void SetPageButtonHighlighted(int index, bool highlighted) = 0;
    // controlId is one of texts::kTransmitButton ... texts::kExitButton.
    virtual void SetActionCaption(int controlId, std::string_view caption) = 0;
    virtual void SetActionToolTip(int controlId, std::string_view tip) = 0;

    // Hides the visible page and shows the page at this index of the page table.
    virtual void ShowPage(int index) = 0;
    virtual void SetPageTitle(std::string_view title) = 0;

    // Enables or disables the fifteen page buttons and the five action buttons together.
    virtual void SetControlsEnabled(bool enabled) = 0;

    // The wait window: a small centred window with one text line and a progress bar.
    virtual void ShowWaitWindow() = 0;  // centre and show
    virtual void HideWaitWindow() = 0;
    virtual void SetWaitText(std::string_view text) = 0;
    // value of total items done; total 0 hides the bar.
    virtual void SetWaitProgress(int value, int total) = 0;
    // The line under the bar ("120 of 850, about 25 s left"); empty hides it.
    virtual void SetWaitDetail(std::string_view /*detail*/) {}
    // The wait window's Cancel button, which calls MainWindow::OnCancel: its caption and whether it
    // can be pressed; an empty caption hides it. A view without an operator has none.
    virtual void SetWaitCancel(std::string_view /*caption*/, bool /*enabled*/) {}

    // The differences between the terminal (terminalValue) and the pages (fileValue), by page, item and
    // list position, with the operator's choice of what to do about them. Never called with none.
    virtual CompareChoice ShowComparison(const std::vector<ParameterDifference>& /*differences*/) {
        return CompareChoice::Close;
    }

    // The backup to restore, chosen from a list (newest first): its index, or nothing on Cancel.
    virtual std::optional<size_t> ChooseBackup(const std::vector<BackupEntry>& /*entries*/) {
        return std::nullopt;
    }

    // The status bar under the window; a view without one ignores it.
    virtual void SetStatusLine(const StatusLine& /*status*/) {}

    // The program's own message box (type 16 error, 32 question, 128 user icon); returns when dismissed.
    virtual int MessageBox(std::string_view text, std::string_view title, int type) = 0;

    // A question with two answers: true when the operator chose `yes`. A view with no operator in front
    // of it answers as its caller needs.
    virtual bool AskYesNo(std::string_view question, std::string_view yes, std::string_view no) = 0;

    // The script file dialogs: the chosen path, or nothing on Cancel.
    virtual std::optional<std::string> AskOpenPath(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> AskSavePath(const FileDialogRequest& request) = 0;

    // The password dialog (resource 107): prompt text and one masked field of at most maxLength
    // characters. On OK the dialog calls accept(text); when that returns false (it has told the operator
    // why) the dialog selects the field and stays open. Returns the accepted text, or nothing on Cancel.
    virtual std::optional<std::string> AskPassword(std::string_view prompt, int maxLength,
                                                   const std::function<bool(std::string_view)>& accept) = 0;

    // Ends the dialog (Exit accepted).
    virtual void Close() = 0;

    // Every operation the window runs ends with exactly one report, after what it showed the operator.
    virtual void OnOperationEnded(const OperationReport& report) = 0;
    // Whether the window tells the operator itself that the AT log cannot be written (the command
    // line says it once in its own words at the end).
    virtual bool TellsLogFailures() const { return false; }
};

}  // namespace oxt
