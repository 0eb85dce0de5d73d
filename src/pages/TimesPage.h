#pragma once

#include <functional>

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// The PC's local date and time, as far as the Times page needs them.
struct LocalDateTime {
    int year = 0;  // four digits
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};
using LocalClock = std::function<LocalDateTime()>;

// The machine's local clock.
LocalDateTime SystemLocalTime();

// Times page: dial timeout, the terminal's date and time, the flash time and the longest outgoing and
// incoming calls.
class TimesPage final : public PageBase {
  public:
    static constexpr int kDialogId = kTimesDialog;
    static constexpr int kTimeoutBox = 1416;
    static constexpr int kTimeoutLabel = 1418;
    static constexpr int kTimeoutEdit = 1420;
    static constexpr int kTimeoutRange = 1419;
    static constexpr int kClockBox = 1421;
    static constexpr int kDateLabel = 1422;
    static constexpr int kDateEdit = 1423;
    static constexpr int kDateForm = 1472;
    static constexpr int kTimeLabel = 1427;
    static constexpr int kTimeEdit = 1428;
    static constexpr int kTimeForm = 1473;
    static constexpr int kOutgoingBox = 1426;
    static constexpr int kOutgoingLabel = 1435;
    static constexpr int kOutgoingEdit = 1436;
    static constexpr int kOutgoingRange = 1437;
    static constexpr int kIncomingBox = 1430;
    static constexpr int kIncomingLabel = 1439;
    static constexpr int kIncomingEdit = 1440;
    static constexpr int kIncomingRange = 1441;
    static constexpr int kFlashBox = 1425;
    static constexpr int kFlashLabel = 1431;
    static constexpr int kFlashEdit = 1432;
    static constexpr int kFlashRange = 1433;

    TimesPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    static const PageTemplate& MakeTemplate();
    int DialogId() const override { return kDialogId; }
    const PageTemplate& Template() const override { return MakeTemplate(); }

    // Where ticking "Change Date and Time" takes today's date and time from.
    void SetClock(LocalClock clock) { m_clock = std::move(clock); }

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
    void EnableEdits();

    LocalClock m_clock = SystemLocalTime;
    bool m_timeoutOn = false;
    std::string m_timeout;  // 2
    bool m_clockOn = false;
    std::string m_date;  // DDMMYY
    std::string m_time;  // HHMM
    bool m_outgoingOn = false;
    std::string m_outgoing;  // 16209
    bool m_incomingOn = false;
    std::string m_incoming;  // 16516
    bool m_flashOn = false;
    std::string m_flash;  // 16210
};

}  // namespace oxt
