/*
 * Declares the Hot Line page: the control ids that its template and captions use, the page hooks
 * it overrides, and the dialog data it exchanges with the controls. Each sub-option keeps a tick
 * next to its text. Only the text is stored, and the tick is rebuilt on load from whether that
 * text is empty.
 */
#pragma once

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Hot Line page: the hot line switch, its time, its number of attempts and its number.
class HotLinePage final : public PageBase {
  public:
    static constexpr int kDialogId = kHotLineDialog;
    // Each control id must be unique within the template, because MemoryControls keys its state by
    // id and keeps only the last declaration of a repeated id.
    static constexpr int kEnableBox = 1479;
    static constexpr int kTimeBox = 1480;
    static constexpr int kTimeEdit = 1481;
    static constexpr int kCountBox = 1483;
    static constexpr int kCountEdit = 1484;
    static constexpr int kNumberBox = 1486;
    static constexpr int kNumberEdit = 1490;
    static constexpr int kTimeLabel = 1488;
    static constexpr int kCountLabel = 1487;
    static constexpr int kNumberLabel = 1489;
    static constexpr int kTimeRange = 1482;
    static constexpr int kCountRange = 1485;
    static constexpr int kNumberNote = 1491;

    // The page keeps both by reference, so the host and the controls must outlive it.
    HotLinePage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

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
    bool m_enabled = false;  // 9600
    // Ticks of the three sub-boxes. They live only in memory and never go to the store themselves.
    bool m_timeOn = false;
    std::string m_time;  // 9610
    bool m_countOn = false;
    std::string m_count;  // 9620
    bool m_numberOn = false;
    std::string m_number;  // 9630
};

}  // namespace oxt
