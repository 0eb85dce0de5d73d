#pragma once

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Prefix page: the prefix the terminal adds to numbers that begin with one of the pre-number digits,
// and how many leading digits it removes.
class PrefixPage final : public PageBase {
  public:
    static constexpr int kDialogId = kPrefixDialog;
    static constexpr int kAddBox = 1388;
    static constexpr int kPreNumberLabel = 1391;
    static constexpr int kPreNumberEdit = 1389;
    static constexpr int kPreNumberRange = 1461;
    static constexpr int kPrefixLabel = 1392;
    static constexpr int kPrefixEdit = 1390;
    static constexpr int kPrefixNote = 1462;
    static constexpr int kRemoveBox = 1393;
    static constexpr int kCountLabel = 1394;
    static constexpr int kCountEdit = 1395;
    static constexpr int kCountRange = 1463;

    PrefixPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    static const PageTemplate& MakeTemplate();
    int DialogId() const override { return kDialogId; }
    const PageTemplate& Template() const override { return MakeTemplate(); }

    void OnInitDialog() override;
    void OnClicked(int id) override;
    void OnTextChanged(int id) override;
    bool CheckInput() override;
    void SaveToStore() override;
    void AddReadIds(ReadLists& lists) override;
    void LoadFromStore() override;

  protected:
    void ReadControls() override;
    void WriteControls() override;

  private:
    void EnableAdd(bool on);
    void EnableRemove(bool on);
    // Appends ";" after each digit typed into the pre-number field.
    void ApplySeparatorRule();

    bool m_add = false;         // 1001
    std::string m_preNumbers;   // 34, shown as each digit followed by ";"
    std::string m_prefix;       // 1000
    bool m_removeOn = true;     // its box is hidden: the count is always in use
    std::string m_removeCount;  // 9200
};

}  // namespace oxt
