/*
 * Declares the allow page with its control ids, the template hooks and the two NumberList members,
 * whose on/off flags are cached as booleans.
 */
#pragma once

#include "pages/NumberList.h"
#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Allow: the outgoing and incoming white lists, each with its on/off box.
class AllowPage final : public PageBase {
  public:
    static constexpr int kDialogId = kAllowDialog;
    // The check box of the outgoing list, despite the name; the grid itself is kOutgoingGrid.
    static constexpr int kOutgoingList = 1492;
    static constexpr int kOutgoingGrid = 1493;
    static constexpr int kOutgoingNote = 1496;
    static constexpr int kIncomingList = 1494;
    static constexpr int kIncomingGrid = 1495;
    static constexpr int kIncomingNote = 1472;

    AllowPage(PageHost& host, Controls& controls);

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
    NumberList m_outgoing;
    NumberList m_incoming;
    // Set only by ReadControls and LoadFromStore; WriteControls and SaveToStore read them.
    bool m_outgoingOn = false;
    bool m_incomingOn = false;
};

}  // namespace oxt
