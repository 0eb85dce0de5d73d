/*
 * Declares the forward page: control ids for the master box, call waiting, the four forward boxes
 * with their number fields, labels and notes, and the no-answer time drop-down, plus the members
 * ReadControls fills from them. The four per-reason arrays are indexed by the ForwardReason
 * constants, which ForwardPage.cpp also sends as the AT+CCFC reason.
 */
#pragma once

#include <array>

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Forward page: network call waiting and the four call forwards. They travel as GSM commands, not
// as parameters, and only while the master box is ticked.
class ForwardPage final : public PageBase {
  public:
    static constexpr int kDialogId = kForwardDialog;
    static constexpr int kMasterBox = 1453;
    static constexpr int kCallWaitingBox = 1408;
    static constexpr int kUnconditionalBox = 1399;
    static constexpr int kBusyBox = 1401;
    static constexpr int kNoAnswerBox = 1403;
    static constexpr int kNotReachableBox = 1405;
    static constexpr int kNotReachableNumber = 1445;
    static constexpr int kUnconditionalNumber = 1448;
    static constexpr int kBusyNumber = 1447;
    static constexpr int kNoAnswerNumber = 1446;
    static constexpr int kNoAnswerTime = 1451;
    static constexpr int kTimeLabel = 1412;
    static constexpr int kSecondsLabel = 1413;
    static constexpr int kUnconditionalLabel = 1411;
    static constexpr int kBusyLabel = 1415;
    static constexpr int kNoAnswerLabel = 1417;
    static constexpr int kNotReachableLabel = 1419;
    static constexpr int kUnconditionalNote = 1410;
    static constexpr int kBusyNote = 1414;
    static constexpr int kNoAnswerNote = 1416;
    static constexpr int kNotReachableNote = 1418;

    ForwardPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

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
    // Starts with ReadControls, so the controls must already hold the wanted values when it is
    // called.
    void ApplyMasterState(bool on);
    void OnForwardClicked(int reason);

    // Master tick as of the last ReadControls or load; LoadFromStore tests it before touching the
    // store.
    bool m_master = false;
    bool m_waitingSection = false;  // both sections follow the master box
    bool m_forwardSection = false;
    bool m_callWaiting = false;
    // Index is the ForwardReason value, 0 to 3; m_numbers uses the same index.
    std::array<bool, 4> m_forwards{};  // by ForwardReason
    std::array<std::string, 4> m_numbers;
    // Starts at one of the drop-down's choices, which IsNoAnswerTime accepts.
    std::string m_noAnswerTime = "10";
};

}  // namespace oxt
