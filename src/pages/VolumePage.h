#pragma once

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Volume page: the transmit and receive levels of the telephone line. A level that is present means
// "change it"; there is no flag of its own.
class VolumePage final : public PageBase {
  public:
    static constexpr int kDialogId = kVolumeDialog;
    static constexpr int kTxBox = 1422;
    static constexpr int kTxLabel = 1354;
    static constexpr int kTxEdit = 1262;
    static constexpr int kTxRange = 1355;
    static constexpr int kRxBox = 1424;
    static constexpr int kRxLabel = 1351;
    static constexpr int kRxEdit = 1261;
    static constexpr int kRxRange = 1352;

    VolumePage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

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
    // This page brings itself up before it shows the message box.
    void ReportLevelError(std::string_view text, int fieldId);

    bool m_txOn = false;
    std::string m_tx;  // 16544
    bool m_rxOn = false;
    std::string m_rx;  // 16543
};

}  // namespace oxt
