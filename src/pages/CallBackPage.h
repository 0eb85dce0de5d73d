/*
 * Declares the call-back page: control ids for the enable box, three value boxes with their edits,
 * labels and ranges, the list box, the grid and its note, plus the members that mirror them.
 * Private helpers keep the enable rules and the range checks in one place.
 */
#pragma once

#include <string>

#include "pages/NumberList.h"
#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Call Back: the call-back service, its times and attempt count, and the 600-place number list.
class CallBackPage final : public PageBase {
  public:
    static constexpr int kDialogId = kCallBackDialog;
    static constexpr int kEnable = 1424;
    static constexpr int kTimeBox = 1426;
    static constexpr int kTimeEdit = 1268;
    static constexpr int kCountBox = 1428;
    static constexpr int kCountEdit = 1269;
    static constexpr int kAnswerBox = 1430;
    static constexpr int kAnswerEdit = 1270;
    static constexpr int kListBox = 1434;
    static constexpr int kGrid = 1436;
    static constexpr int kTimeLabel = 1363;
    static constexpr int kAnswerLabel = 1367;
    static constexpr int kCountLabel = 1365;
    static constexpr int kTimeRange = 1364;
    static constexpr int kAnswerRange = 1368;
    static constexpr int kCountRange = 1366;
    static constexpr int kLimitNote = 1467;
    // Row count of the number list; the list definition takes it as its size.
    static constexpr int kListSize = 600;

    CallBackPage(PageHost& host, Controls& controls);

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
    // The four boxes follow "Enable Call Back"; each edit field needs both it and its own box.
    void EnableFields();
    void OnValueBoxClicked(int editId, bool ticked);
    bool CheckRange(bool ticked, const std::string& text, int low, int high, const LocalText& error,
                    int editId);

    NumberList m_list;
    // Master switch: when false the four boxes and three edits are disabled and CheckInput accepts
    // anything.
    bool m_enable = false;
    bool m_timeOn = false;
    bool m_countOn = false;
    bool m_answerOn = false;
    bool m_listOn = false;
    // Edit texts as typed; after a load an empty text means its box is unticked, and saving an
    // unticked value stores an empty text.
    std::string m_time;
    std::string m_count;
    std::string m_answer;
};

}  // namespace oxt
