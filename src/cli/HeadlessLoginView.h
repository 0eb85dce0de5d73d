#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/LoginView.h"

namespace oxt {

// The login dialog without a window: the port, baud rate, password and language come from the
// command line; a message box and the dialog's end are handed to the caller.
class HeadlessLoginView final : public LoginView {
  public:
    struct Choices {
        std::string port;
        std::string baud;
        std::string password;
        int language = 1;
    };
    using BoxHandler = std::function<void(std::string_view text, int type)>;

    using EndHandler = std::function<void(const OperationReport& report)>;

    HeadlessLoginView(Choices choices, BoxHandler onBox, EndHandler onEnded);

    void SetPortList(const std::vector<std::string>& entries, int selected) override;
    void SetBaudList(const std::vector<std::string>& entries, int selected) override;
    void SetLanguageList(const std::vector<std::string>& entries, int selected) override;
    int PortSelection() const override { return m_port; }
    int BaudSelection() const override { return m_baud; }
    int LanguageSelection() const override { return m_choices.language - 1; }
    void SetCaptions(const LoginCaptions& /*captions*/) override {}
    std::string Password() const override { return m_choices.password; }
    void SelectPassword() override {}
    void MessageBox(std::string_view text, std::string_view title, int type) override;
    void CloseWithOk() override {}
    void OnLoginEnded(const OperationReport& report) override { m_onEnded(report); }

  private:
    Choices m_choices;
    BoxHandler m_onBox;
    EndHandler m_onEnded;
    int m_port = -1;
    int m_baud = -1;
};

}  // namespace oxt
