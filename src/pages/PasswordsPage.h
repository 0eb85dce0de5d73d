/*
 * Declares the Passwords page: its control ids, its static template, and the page lifecycle
 * overrides. It also holds the fields that mirror the controls between ReadControls and
 * WriteControls. The private helpers carry the two Confirm commands and the enabling of the
 * software section.
 */
#pragma once

#include <string>

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Passwords page (dialog 193): changes the software password or sets the general password (32) on
// the terminal at once, each behind its own Confirm button.
class PasswordsPage final : public PageBase {
  public:
    static constexpr int kDialogId = kPasswordsDialog;
    // The ids used by the template, the caption table and OnClicked's dispatch; their values do
    // not follow the template's row order.
    enum ControlId : int {
        kSoftwareTitle = 1460,
        kChangeSoftware = 1448,
        kOldLabel = 1438,
        kNewLabel = 1439,
        kConfirmLabel = 1440,
        kOldPassword = 1441,
        kNewPassword = 1442,
        kConfirmPassword = 1443,
        kSoftwareRange = 1444,
        kSoftwareConfirm = 1459,
        kGeneralTitle = 1461,
        kGeneralPassword = 1445,
        kGeneralRange = 1466,
        kGeneralConfirm = 1462,
    };

    static const PageTemplate& MakeTemplate();

    PasswordsPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    int DialogId() const override { return kDialogId; }
    const PageTemplate& Template() const override { return MakeTemplate(); }

    void OnInitDialog() override;
    void OnClicked(int id) override;

    bool CheckInput() override;
    void SaveToStore() override;
    void LoadFromStore() override;

  protected:
    void ReadControls() override;
    void WriteControls() override;

  private:
    void OnChangeSoftwareClicked();
    void ChangeSoftwarePassword();
    void SetGeneralPassword();
    bool CheckSoftwarePasswords();
    void EnableSoftwareFields();

    // Mirrors the Change Software Password box. ReadControls refreshes it before each command, and
    // ChangeSoftwarePassword does nothing while it is false.
    bool m_changeSoftware = false;
    std::string m_oldPassword;
    std::string m_newPassword;
    std::string m_confirmPassword;
    // The only field that both fills the store and is filled from it.
    std::string m_generalPassword;
};

}  // namespace oxt
