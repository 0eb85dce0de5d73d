#pragma once

#include <optional>
#include <string>

#include "app/MainWindowView.h"
#include "cli/Console.h"

namespace oxt {

// The main window without a window: the wait window becomes the progress line on standard error,
// message boxes are printed there, and the file and password dialogs are answered by the command
// line through the listener. Page buttons, captions and titles have nothing to draw.
class HeadlessMainWindowView final : public MainWindowView {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void OnBox(std::string_view text, int type) = 0;
        // True while the window's texts (boxes and status lines) are not for the console: the listener
        // reports the step itself.
        virtual bool HoldsTextsBack() const { return false; }
        virtual void OnPageShown(int index) = 0;
        virtual void OnControlsEnabled(bool enabled) = 0;
        virtual void OnWaitHidden() = 0;
        virtual void OnOperationEnded(const OperationReport& report) = 0;
        // The answers to the file dialogs and the password dialog; nothing is Cancel.
        virtual std::optional<std::string> OpenPath() = 0;
        virtual std::optional<std::string> SavePath() = 0;
        virtual std::optional<std::string> AdminPassword() = 0;
    };

    // label: the port's name in front of its lines when several ports run (empty otherwise).
    HeadlessMainWindowView(Listener& listener, Console& console, std::string label);

    void SetWindowTitle(std::string_view /*title*/) override {}
    void SetPageButtonCaption(int /*index*/, std::string_view /*caption*/) override {}
    void SetPageButtonHighlighted(int /*index*/, bool /*highlighted*/) override {}
    void SetActionCaption(int /*controlId*/, std::string_view /*caption*/) override {}
    void SetActionToolTip(int /*controlId*/, std::string_view /*tip*/) override {}
    void ShowPage(int index) override { m_listener.OnPageShown(index); }
    void SetPageTitle(std::string_view /*title*/) override {}
    void SetControlsEnabled(bool enabled) override { m_listener.OnControlsEnabled(enabled); }

    void ShowWaitWindow() override {}
    void HideWaitWindow() override;
    void SetWaitText(std::string_view text) override;
    void SetWaitProgress(int value, int total) override;

    int MessageBox(std::string_view text, std::string_view title, int type) override;

    // Nobody edits pages here, so no edit can be lost: a question is answered yes.
    bool AskYesNo(std::string_view /*question*/, std::string_view /*yes*/, std::string_view /*no*/) override {
        return true;
    }

    std::optional<std::string> AskOpenPath(const FileDialogRequest& request) override;
    std::optional<std::string> AskSavePath(const FileDialogRequest& request) override;
    std::optional<std::string> AskPassword(std::string_view prompt, int maxLength,
                                           const std::function<bool(std::string_view)>& accept) override;

    void Close() override {}
    void OnOperationEnded(const OperationReport& report) override { m_listener.OnOperationEnded(report); }

  private:
    Listener& m_listener;
    Console& m_console;
    std::string m_label;
};

}  // namespace oxt
