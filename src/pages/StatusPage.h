#pragma once

#include <string>

#include "pages/PageBase.h"
#include "params/DialogIds.h"

namespace oxt {

// Status page (dialog 199): the signal level and the firmware version, each fetched on demand by its
// own Verify button through a refresh of this page alone.
class StatusPage final : public PageBase {
  public:
    static constexpr int kDialogId = kStatusDialog;
    // The terminal's signal level, read as a positive number of dBm below zero.
    static constexpr int kSignalLevelId = 18002;
    enum ControlId : int {
        kSignalTitle = 1508,
        kSignalLabel = 1502,
        kSignal = 1503,
        kSignalVerify = 1504,
        kFirmwareTitle = 1509,
        kVersionLabel = 1505,
        kVersion = 1506,
        kVersionVerify = 1507,
    };

    static const PageTemplate& MakeTemplate();

    StatusPage(PageHost& host, Controls& controls) : PageBase(host, controls) {}

    int DialogId() const override { return kDialogId; }
    const PageTemplate& Template() const override { return MakeTemplate(); }

    void OnInitDialog() override;
    void OnClicked(int id) override;
    void LoadFromStore() override;

  protected:
    // The two fields only display; what is typed there is never read.
    void WriteControls() override;

  private:
    std::string m_signal;
    std::string m_version;
};

}  // namespace oxt
