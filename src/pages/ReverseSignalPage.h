/*
 * Declares the Reverse Signal page. It holds the control ids for two checkboxes, a label and two
 * impedance radio buttons, and the members the page moves between those controls and the parameter
 * store. Besides the usual hooks, it overrides AddUnshownIds, which reports a stored impedance
 * code the buttons cannot display.
 */
#pragma once

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Reverse Signal page: line polarity reversal for outgoing and incoming calls, and the line impedance.
class ReverseSignalPage final : public PageBase {
  public:
    static constexpr int kDialogId = kReverseSignalDialog;
    static constexpr int kOutgoingBox = 1414;
    static constexpr int kIncomingBox = 1415;
    static constexpr int kImpedanceLabel = 1511;
    // The page's button array lists these two as 600 then 900, which gives m_impedance its 0 and 1
    // meaning.
    static constexpr int k600Radio = 1190;
    static constexpr int k900Radio = 1191;

    ReverseSignalPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    static const PageTemplate& MakeTemplate();
    int DialogId() const override { return kDialogId; }
    const PageTemplate& Template() const override { return MakeTemplate(); }

    void OnInitDialog() override;
    bool CheckInput() override;
    void SaveToStore() override;
    void AddReadIds(ReadLists& lists) override;
    void LoadFromStore() override;
    void AddUnshownIds(std::vector<int>& ids) override;

  protected:
    void ReadControls() override;
    void WriteControls() override;

  private:
    bool m_outgoing = false;  // 18000
    bool m_incoming = false;  // 18001
    int m_impedance = -1;     // 0 for 600 ohm, 1 for 900 ohm, -1 none selected (18006)
};

}  // namespace oxt
