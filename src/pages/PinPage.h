/*
 * Declares the page behind the PIN dialog. It holds the control ids for the PIN setting and the
 * PIN change, and overrides the same PageBase hooks the other pages use: template and dialog id,
 * init and click handlers, input check, store save and load, and the read-id list. Its members
 * hold the start-up setting, the start-up PIN, and the old, new and confirmation PINs as text.
 * ReadControls and WriteControls are protected overrides.
 */
#pragma once

#include <string>

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// PIN page (dialog 137, "Security Code"): the start-up PIN setting, which travels with Transmit, and
// the PIN change, which writes to the terminal at once.
class PinPage final : public PageBase {
  public:
    static constexpr int kDialogId = kPinDialog;
    enum ControlId : int {
        kSettingTitle = 1313,
        kPinSetting = 1416,
        kPinAtStartup = 1475,
        kPinLabel = 1315,
        kPinCode = 1001,
        kChangeFrame = 1501,
        kOldLabel = 1418,
        kOldPin = 1419,
        kNewLabel = 1420,
        kNewPin = 1421,
        kConfirmLabel = 1422,
        kConfirmPin = 1423,
        kRange = 1465,
        kChangeConfirm = 1470,
    };

    static const PageTemplate& MakeTemplate();

    PinPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    int DialogId() const override { return kDialogId; }
    const PageTemplate& Template() const override { return MakeTemplate(); }

    void OnInitDialog() override;
    void OnClicked(int id) override;

    bool CheckInput() override;
    void SaveToStore() override;
    void AddReadIds(ReadLists& lists) override;
    void LoadFromStore() override;

  protected:
    void ReadControls() override;
    void WriteControls() override;

  private:
    void EnableDependents(bool on);
    // Takes the id of a field along with a PIN text.
    bool CheckChangePin(const std::string& pin, int fieldId);
    void ChangePin();

    bool m_pinSetting = false;
    bool m_pinAtStartup = false;
    std::string m_pinCode;
    std::string m_oldPin;
    std::string m_newPin;
    std::string m_confirmPin;
};

}  // namespace oxt
