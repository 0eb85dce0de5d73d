#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/LoginView.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace oxt {

class LinkContext;
class LoginController;
class StyledButton;

// The login dialog's widgets; LoginController decides what they show and what OK does. Return anywhere
// in the dialog counts as OK (from the password field it also moves the focus to OK); Escape and
// closing count as Cancel. Each control is named "ctl_<id>".
class LoginDialog final : public QDialog, public LoginView {
    Q_OBJECT

  public:
    LoginDialog(LinkContext& context, const AppSettings& saved, std::vector<std::string> friendlyNames,
                QWidget* parent = nullptr);
    ~LoginDialog() override;

    LoginController& Controller() { return *m_controller; }

    void SetPortList(const std::vector<std::string>& entries, int selected) override;
    void SetBaudList(const std::vector<std::string>& entries, int selected) override;
    void SetLanguageList(const std::vector<std::string>& entries, int selected) override;
    int PortSelection() const override;
    std::string TypedPort() const override;
    int BaudSelection() const override;
    int LanguageSelection() const override;
    void SetCaptions(const LoginCaptions& captions) override;
    std::string Password() const override;
    void SelectPassword() override;
    void MessageBox(std::string_view text, std::string_view title, int type) override;
    void CloseWithOk() override;
    // The message boxes and the dialog's end already told the operator.
    void OnLoginEnded(const OperationReport& /*report*/) override {}

    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_language;
    QLineEdit* m_password;
    QLabel* m_portLabel;
    QLabel* m_baudLabel;
    QLabel* m_passwordLabel;
    QLabel* m_languageLabel;
    StyledButton* m_ok;
    StyledButton* m_cancel;
    std::unique_ptr<LoginController> m_controller;
};

}  // namespace oxt
