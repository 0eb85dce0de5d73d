#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/OperationReport.h"

namespace oxt {

// The login dialog's captions in the chosen language.
struct LoginCaptions {
    std::string_view title;
    std::string_view port;
    std::string_view baud;
    std::string_view password;
    std::string_view language;
    std::string_view ok;
    std::string_view cancel;
};

// What the login logic needs of its dialog (resource 106): the GUI implements it with widgets, tests
// with a recorder. The dialog calls LoginController::OnInitDialog once it exists, OnLanguageChanged when
// the operator picks a language, OnOk for the OK button and for the Return key alike, OnCancel for
// Cancel and closing.
class LoginView {
  public:
    // Control ids of the dialog template.
    static constexpr int kPortList = 1007;
    static constexpr int kBaudList = 1008;
    static constexpr int kLanguageList = 1009;
    static constexpr int kPasswordEdit = 1455;  // masked
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    virtual ~LoginView() = default;

    // Fills a drop-down list and chooses an entry (-1: none).
    virtual void SetPortList(const std::vector<std::string>& entries, int selected) = 0;
    virtual void SetBaudList(const std::vector<std::string>& entries, int selected) = 0;
    virtual void SetLanguageList(const std::vector<std::string>& entries, int selected) = 0;
    // The entry the operator has chosen in each list, -1 when none.
    virtual int PortSelection() const = 0;
    virtual int BaudSelection() const = 0;
    virtual int LanguageSelection() const = 0;
    // A port name typed into the port box that is none of its entries (a serial server's address such
    // as rfc2217://10.0.0.5:4001, a device path); empty while an entry is chosen.
    virtual std::string TypedPort() const { return {}; }

    virtual void SetCaptions(const LoginCaptions& captions) = 0;

    virtual std::string Password() const = 0;
    // Selects the whole password text and puts the focus on the field.
    virtual void SelectPassword() = 0;

    // The program's own message box (type 16 error, 32 question, 128 user icon); returns when dismissed.
    virtual void MessageBox(std::string_view text, std::string_view title, int type) = 0;

    // Ends the dialog with OK (the terminal accepted the password).
    virtual void CloseWithOk() = 0;

    // Every press of OK ends with exactly one report: logged in, or why not.
    virtual void OnLoginEnded(const OperationReport& report) = 0;
};

}  // namespace oxt
