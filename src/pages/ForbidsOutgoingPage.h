/*
 * Declares the outgoing-call blocking page: control ids for five check boxes, the number grid and
 * its note, the NumberList that owns the grid's rows, and one member flag per box, which
 * ReadControls and WriteControls keep in step with the ticks.
 */
#pragma once

#include "pages/NumberList.h"
#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Forbids(Outgoing calls): local, long distance, international and roaming call blocking, and the
// outgoing black list.
class ForbidsOutgoingPage final : public PageBase {
  public:
    static constexpr int kDialogId = kForbidsOutgoingDialog;
    static constexpr int kLocalBlock = 1387;
    static constexpr int kLongDistanceBlock = 1383;
    static constexpr int kInternationalBlock = 1384;
    static constexpr int kRoamingBlock = 1385;
    static constexpr int kBlackList = 1386;
    // Same grid and note ids as ForbidsIncomingPage.
    static constexpr int kGrid = 1450;
    static constexpr int kLimitNote = 1471;

    ForbidsOutgoingPage(PageHost& host, Controls& controls);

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
    // Initialised from kOutgoingBlackList in the constructor, which fixes its grid and store ids.
    NumberList m_list;
    bool m_localBlock = false;
    bool m_longDistanceBlock = false;
    bool m_internationalBlock = false;
    bool m_roamingBlock = false;
    bool m_blackList = false;
};

}  // namespace oxt
