/*
 * Shows the signal level and the firmware version and refreshes each on its own. A Verify click
 * builds a read list with one item and hands it to m_host.RefreshSinglePage. LoadFromStore formats
 * what the store holds into the two display fields.
 */
#include "pages/StatusPage.h"

namespace oxt {
namespace {

const CaptionRow kCaptions[] = {
    {StatusPage::kSignalTitle, {"Level of Signal", "Nível de sinal", "Nivel de señal"}},
    {StatusPage::kSignalLabel, {"Signal(dbm):", "Sinal(dbm):", "Señal(dbm):"}},
    {StatusPage::kSignalVerify, {"Verify", "Verificar", "Verificar"}},
    {StatusPage::kFirmwareTitle, {"Firmware", "Firmware", "Firmware"}},
    {StatusPage::kVersionLabel, {"Version:", "Versão:", "Versión:"}},
    {StatusPage::kVersionVerify, {"Verify", "Verificar", "Verificar"}},
};

}  // namespace

const PageTemplate& StatusPage::MakeTemplate() {
    using K = ControlKind;
    static const PageTemplate t{
        kDialogId,
        {
            {.id = kSignalTitle, .kind = K::Static, .caption = "Level of Signal", .row = 0, .columnSpan = 3},
            {.id = kSignalLabel, .kind = K::Static, .caption = "Signal(dbm):", .row = 1, .column = 0},
            {.id = kSignal, .kind = K::Edit, .row = 1, .column = 1},
            {.id = kSignalVerify, .kind = K::StyledButton, .caption = "Verify", .row = 1, .column = 2},
            {.id = kFirmwareTitle, .kind = K::Static, .caption = "Firmware", .row = 2, .columnSpan = 3},
            {.id = kVersionLabel, .kind = K::Static, .caption = "Version:", .row = 3, .column = 0},
            {.id = kVersion, .kind = K::Edit, .row = 3, .column = 1},
            {.id = kVersionVerify, .kind = K::StyledButton, .caption = "Verify", .row = 3, .column = 2},
        }};
    return t;
}

void StatusPage::OnInitDialog() {
    // Both Verify buttons are enabled at start, and nothing here disables them.
    m_controls.SetEnabled(kSignalVerify, true);
    m_controls.SetEnabled(kVersionVerify, true);
    ApplyCaptions(kCaptions);
}

void StatusPage::OnClicked(int id) {
    if (id != kSignalVerify && id != kVersionVerify) {
        return;
    }
    // Each refresh asks for one item only, so the other field keeps its value.
    ReadLists lists;
    if (id == kSignalVerify) {
        // The parameter id travels as text, the form that read lists hold.
        lists.ids.emplace_back(std::to_string(kSignalLevelId));
    } else {
        // The firmware version comes from an AT query rather than a parameter id, and
        // LoadFromStore reads it from the store's firmwareVersion.
        lists.atQueries.push_back({"AT+CVERSION", "", ""});
    }
    m_host.RefreshSinglePage(std::move(lists));
}

void StatusPage::LoadFromStore() {
    // The terminal reports the level without its sign.
    const std::string& level = Store().Get(kSignalLevelId);
    // A stored "75" shows as "-75". An empty value stays empty instead of showing a lone "-".
    m_signal = level.empty() ? std::string() : "-" + level;
    m_version = Store().firmwareVersion;
    WriteControls();
}

void StatusPage::WriteControls() {
    m_controls.SetText(kSignal, m_signal);
    m_controls.SetText(kVersion, m_version);
}

}  // namespace oxt
