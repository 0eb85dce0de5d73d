/*
 * Holds the page bar's buttons and joins each one to its page-table index through PageIndexOf.
 * Both lookups scan the array in its order and stop at the first match. A button whose dialog id
 * PageIndexOf does not know yields no row.
 */
#include "app/PageButtons.h"

namespace oxt {

// constinit makes the array constant-initialised, so static initialisers in other files can read
// it whatever their order. PageRows places each entry by its looked-up index, not by its position
// here.
constinit const std::array<PageButton, kPageCount> kPageButtons = {{
    {kStatusDialog, 1384, {"Status", "Status", "Status"}},
    {kPasswordsDialog, 1369, {"Passwords", "Senhas", "Contraseñas"}},
    {kForbidsOutgoingDialog, 1370, {"Forbids(Outgoing calls)", "Bloqueios(saintes)", "Bloqueo(Salientes)"}},
    {kForbidsIncomingDialog, 1381, {"Forbids(Incoming calls)", "Bloqueios(Entrantes)", "Bloqueo(Entrantes)"}},
    {kAllowDialog, 1383, {"Allow", "White List", "White List"}},
    {kPrefixDialog, 1371, {"Prefix", "Prefixo", "Prefijo"}},
    {kCspDialog, 1372, {"CSP", "CSP", "CSO"}},
    {kForwardDialog,
     1373,
     {"Call Waiting and Forwards", "Chamada em espera e Desvios", "Llamada em espera y Desvíos"}},
    {kClirDialog,
     1374,
     {"Rectricted ID/Caller ID/CID", "Identificação/Ocultar ID/Categoria",
      "Identificación/Ocultar ID/Categoría"}},
    {kPinDialog, 1375, {"Security Code", "Código de segurança", "Código de seguridad"}},
    {kReverseSignalDialog,
     1376,
     {"Polarity Inversion/Impedance", "Inversão de polaridade/Impedância",
      "Inversión de polaridade/Impedancia"}},
    {kTimesDialog, 1377, {"Times", "Tempos", "Tiempos"}},
    {kVolumeDialog, 1378, {"Volume", "Volume", "Volumen"}},
    {kCallBackDialog, 1379, {"Call Back", "Call Back", "Call Back"}},
    {kHotLineDialog, 1382, {"Hot Line", "Hot Line", "Hot Line"}},
}};

namespace {

// Copies the button's ids and caption next to the index PageIndexOf gives for its dialog id;
// nothing when that id has no index.
std::optional<PageRow> RowOf(const PageButton& button) {
    const auto index = PageIndexOf(button.dialogId);
    if (!index) {
        return std::nullopt;
    }
    return PageRow{*index, button.dialogId, button.buttonId, button.caption};
}

template <class Match>
std::optional<PageRow> FindRow(Match match) {
    for (const PageButton& button : kPageButtons) {
        // The first match decides: if its dialog has no page index the result is nothing, and
        // later buttons are not tried.
        if (match(button)) {
            return RowOf(button);
        }
    }
    return std::nullopt;
}

}  // namespace

std::array<PageRow, kPageCount> PageRows() {
    // Value-initialised, so a slot that no button fills keeps index 0, zero ids and a default
    // caption. When two buttons map to one index, the later one overwrites the earlier.
    std::array<PageRow, kPageCount> rows{};
    for (const PageButton& button : kPageButtons) {
        if (const auto row = RowOf(button)) {
            // The index is used unchecked as a subscript, so PageIndexOf must give one from 0 to
            // kPageCount - 1.
            rows[static_cast<std::size_t>(row->index)] = *row;
        }
    }
    return rows;
}

std::optional<PageRow> PageRowOfDialog(int dialogId) {
    return FindRow([dialogId](const PageButton& button) { return button.dialogId == dialogId; });
}

std::optional<PageRow> PageRowOfButton(int buttonId) {
    return FindRow([buttonId](const PageButton& button) { return button.buttonId == buttonId; });
}

}  // namespace oxt
