/*
 * Provides widget-free views for the login dialog and main window logic. Each override stores what
 * the logic sets in public fields or appends it to an ordered list. The asking calls (message
 * boxes, yes-or-no questions, file and password dialogs, comparisons) answer from fields the test
 * fills in beforehand. Apart from the onBox callback and the accept predicate given to
 * AskPassword, these classes call nothing else; tests read the fields afterwards.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/LoginView.h"
#include "app/MainWindowView.h"

namespace oxt::test {

struct RecordedBox {
    std::string text;
    std::string title;
    int type;
};

// The login dialog without widgets: records what the logic shows and lets the test act as the operator.
class RecordingLoginView : public LoginView {
  public:
    std::vector<std::string> ports, bauds, languages;
    // A selection is -1 until the logic sets a list. The getters return these fields, so the test
    // acts as the operator by changing them.
    int port = -1, baud = -1, language = -1;
    std::string typed;  // what the operator typed into the port box
    LoginCaptions captions{};
    std::string password;
    int passwordSelections = 0;
    std::vector<RecordedBox> boxes;
    bool closedWithOk = false;
    std::vector<OperationReport> reports;

    // Stores the list and the logic's selection; a later change by the test is what PortSelection
    // returns.
    void SetPortList(const std::vector<std::string>& entries, int selected) override {
        ports = entries;
        port = selected;
    }
    void SetBaudList(const std::vector<std::string>& entries, int selected) override {
        bauds = entries;
        baud = selected;
    }
    void SetLanguageList(const std::vector<std::string>& entries, int selected) override {
        languages = entries;
        language = selected;
    }
    int PortSelection() const override { return port; }
    std::string TypedPort() const override { return typed; }
    int BaudSelection() const override { return baud; }
    int LanguageSelection() const override { return language; }
    void SetCaptions(const LoginCaptions& c) override { captions = c; }
    std::string Password() const override { return password; }
    void SelectPassword() override { ++passwordSelections; }
    // Unlike the main view's box, this one returns nothing and has no callback.
    void MessageBox(std::string_view text, std::string_view title, int type) override {
        boxes.push_back({std::string(text), std::string(title), type});
    }
    void CloseWithOk() override { closedWithOk = true; }
    void OnLoginEnded(const OperationReport& report) override { reports.push_back(report); }

    std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().text; }
};

// The main window without widgets. File and password dialogs answer with what the test queued.
class RecordingMainView : public MainWindowView {
  public:
    std::string windowTitle;
    // Holds fifteen slots, one per page button. The setters use at(), so an index outside 0 to 14
    // throws std::out_of_range.
    std::vector<std::string> pageCaptions = std::vector<std::string>(15);
    std::vector<bool> highlighted = std::vector<bool>(15, false);
    std::vector<std::pair<int, std::string>> actionCaptions;
    std::map<int, std::string> actionTips;
    std::vector<int> shownPages;  // every ShowPage, in order
    std::string pageTitle;
    bool controlsEnabled = true;
    // Counts only locking calls, so a test sees how often controls were disabled even after they
    // are enabled again.
    int lockCount = 0;
    bool waitShown = false;
    std::string waitText;
    std::vector<std::string> waitTexts;
    int progressValue = 0, progressTotal = 0;
    std::string waitDetail;
    std::vector<std::string> waitDetails;  // every non-empty "N of M" line, in order
    std::string cancelCaption;
    bool cancelEnabled = false;
    StatusLine status;
    std::vector<RecordedBox> boxes;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<std::string> questions;  // every yes-or-no question, in order
    bool answerYes = true;
    // A one-shot answer for the next file dialog of either kind.
    std::optional<std::string> nextPath;
    // Texts the password dialog tries in turn (each offered to accept); nothing left: Cancel.
    std::vector<std::string> passwordAttempts;
    int passwordDialogs = 0;
    bool closed = false;
    std::vector<OperationReport> reports;  // every operation's end, in order
    // Called inside MessageBox, as a modal box would let the event loop run.
    std::function<void(const RecordedBox&)> onBox;

    // Every list Compare showed; the list is closed.
    std::vector<std::vector<ParameterDifference>> comparisons;
    // Records every list and always answers Close.
    CompareChoice ShowComparison(const std::vector<ParameterDifference>& differences) override {
        comparisons.push_back(differences);
        return CompareChoice::Close;
    }

    void SetWindowTitle(std::string_view t) override { windowTitle = t; }
    void SetPageButtonCaption(int index, std::string_view c) override {
        pageCaptions.at(static_cast<size_t>(index)) = c;
    }
    void SetPageButtonHighlighted(int index, bool h) override {
        highlighted.at(static_cast<size_t>(index)) = h;
    }
    void SetActionCaption(int id, std::string_view c) override {
        actionCaptions.emplace_back(id, std::string(c));
    }
    void SetActionToolTip(int id, std::string_view t) override { actionTips[id] = t; }
    void ShowPage(int index) override { shownPages.push_back(index); }
    void SetPageTitle(std::string_view t) override { pageTitle = t; }
    void SetControlsEnabled(bool enabled) override {
        if (!enabled) {
            ++lockCount;
        }
        controlsEnabled = enabled;
    }
    void ShowWaitWindow() override { waitShown = true; }
    void HideWaitWindow() override { waitShown = false; }
    void SetWaitText(std::string_view t) override {
        waitText = t;
        waitTexts.emplace_back(t);
    }
    void SetWaitProgress(int value, int total) override {
        progressValue = value;
        progressTotal = total;
    }
    void SetWaitDetail(std::string_view d) override {
        waitDetail = d;
        // waitDetail follows the latest call, including an empty one that clears it; only
        // non-empty details are added to the list.
        if (!d.empty()) {
            waitDetails.emplace_back(d);
        }
    }
    void SetWaitCancel(std::string_view caption, bool enabled) override {
        cancelCaption = caption;
        cancelEnabled = enabled;
    }
    void SetStatusLine(const StatusLine& s) override { status = s; }
    // The box is recorded before onBox runs, so the callback sees it as boxes.back(). The answer
    // is always 1, whatever the type.
    int MessageBox(std::string_view text, std::string_view title, int type) override {
        boxes.push_back({std::string(text), std::string(title), type});
        if (onBox) {
            onBox(boxes.back());
        }
        return 1;
    }
    // The two other texts are ignored; every question gets the same answerYes.
    bool AskYesNo(std::string_view question, std::string_view, std::string_view) override {
        questions.emplace_back(question);
        return answerYes;
    }
    std::optional<std::string> AskOpenPath(const FileDialogRequest& request) override {
        fileDialogs.push_back(request);
        // std::exchange hands the queued path to this dialog and clears it. A second dialog with
        // no new nextPath gets nullopt, as if cancelled.
        return std::exchange(nextPath, std::nullopt);
    }
    std::optional<std::string> AskSavePath(const FileDialogRequest& request) override {
        fileDialogs.push_back(request);
        return std::exchange(nextPath, std::nullopt);
    }
    // Each attempt is removed even when rejected. With {"0000", "1234"} and accept taking only
    // "1234", the first is dropped and the second returned. When none is accepted, all are used up
    // and nullopt is returned. passwordDialogs counts dialogs, not attempts.
    std::optional<std::string> AskPassword(std::string_view, int,
                                           const std::function<bool(std::string_view)>& accept) override {
        ++passwordDialogs;
        while (!passwordAttempts.empty()) {
            std::string attempt = passwordAttempts.front();
            passwordAttempts.erase(passwordAttempts.begin());
            if (accept(attempt)) {
                return attempt;
            }
        }
        return std::nullopt;
    }
    void Close() override { closed = true; }
    void OnOperationEnded(const OperationReport& report) override { reports.push_back(report); }

    std::string LastBox() const { return boxes.empty() ? std::string() : boxes.back().text; }
    // Matches exactly against every wait text ever set, not just the current one.
    bool SawWaitText(const std::string& text) const {
        return std::find(waitTexts.begin(), waitTexts.end(), text) != waitTexts.end();
    }
};

}  // namespace oxt::test
