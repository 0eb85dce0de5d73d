#pragma once

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// CSP page: the two-digit carrier selection code and when the terminal adds or changes it.
class CspPage final : public PageBase {
  public:
    static constexpr int kDialogId = kCspDialog;
    static constexpr int kCallBackOnlyBox = 1399;
    static constexpr int kAddBox = 1401;
    static constexpr int kChangeBox = 1402;
    static constexpr int kNumberLabel = 1395;
    static constexpr int kNumberEdit = 1396;
    static constexpr int kRangeNote = 1449;

    CspPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    static const PageTemplate& MakeTemplate();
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
    bool m_callBackOnly = false;  // 16541
    bool m_add = false;           // 9400
    bool m_change = false;        // 9500
    std::string m_number;         // 16542
    // Set when the last box clicked was unticked by the click.
    bool m_noOption = true;
};

}  // namespace oxt
