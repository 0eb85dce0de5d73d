/*
 * Declares the incoming-call blocking page: control ids for its three check boxes, the number grid
 * and its note, the NumberList that owns the grid's rows, and the member flags that ReadControls
 * and WriteControls copy to and from the boxes.
 */
#pragma once

#include "pages/NumberList.h"
#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Forbids(Incoming calls): incoming and roaming call blocking, and the incoming black list.
class ForbidsIncomingPage final : public PageBase {
  public:
    static constexpr int kDialogId = kForbidsIncomingDialog;
    static constexpr int kIncomingBlock = 1477;
    static constexpr int kRoamingBlock = 1479;
    static constexpr int kBlackList = 1478;
    // kGrid and kLimitNote carry the same values as in ForbidsOutgoingPage, so both dialogs use
    // these control ids.
    static constexpr int kGrid = 1450;
    static constexpr int kLimitNote = 1471;

    ForbidsIncomingPage(PageHost& host, Controls& controls);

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
    // Built from kIncomingBlackList in the constructor, which fixes its grid and store ids.
    NumberList m_list;
    bool m_incomingBlock = false;
    bool m_roamingBlock = false;
    bool m_blackList = false;
};

}  // namespace oxt
