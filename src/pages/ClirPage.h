#pragma once

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// CLIR page: restricted ID (hide the own number), the caller ID signalling and the CID option.
class ClirPage final : public PageBase {
  public:
    static constexpr int kDialogId = kClirDialog;
    static constexpr int kRestrictedIdBox = 1408;
    static constexpr int kCallerIdLabel = 1510;
    static constexpr int kFskRadio = 1190;
    static constexpr int kDtmfRadio = 1191;
    static constexpr int kDtmfFskRadio = 1192;
    static constexpr int kCidLabel = 1511;
    static constexpr int kCidBox = 1409;

    ClirPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    static const PageTemplate& MakeTemplate();
    int DialogId() const override { return kDialogId; }
    const PageTemplate& Template() const override { return MakeTemplate(); }

    void OnInitDialog() override;
    bool CheckInput() override;
    void SaveToStore() override;
    void AddReadIds(ReadLists& lists) override;
    void LoadFromStore() override;

  protected:
    void ReadControls() override;
    void WriteControls() override;

  private:
    bool m_restrictedId = false;
    int m_callerId = -1;  // 0 FSK, 1 DTMF, 2 DTMF+FSK, -1 none selected
    bool m_cid = false;
};

}  // namespace oxt
