#include "app/PageButtons.h"

#include "pages/AllowPage.h"
#include "pages/CallBackPage.h"
#include "pages/ClirPage.h"
#include "pages/CspPage.h"
#include "pages/ForbidsIncomingPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/ForwardPage.h"
#include "pages/HotLinePage.h"
#include "pages/PasswordsPage.h"
#include "pages/PrefixPage.h"
#include "pages/ReverseSignalPage.h"
#include "pages/StatusPage.h"
#include "pages/TimesPage.h"
#include "pages/VolumePage.h"

namespace oxt {

constinit const std::array<PageButton, kPageCount> kPageButtons = {{
    {StatusPage::kDialogId, 1384, {"Status", "Status", "Status"}},
    {PasswordsPage::kDialogId, 1369, {"Passwords", "Senhas", "Contraseñas"}},
    {ForbidsOutgoingPage::kDialogId,
     1370,
     {"Forbids(Outgoing calls)", "Bloqueios(saintes)", "Bloqueo(Salientes)"}},
    {ForbidsIncomingPage::kDialogId,
     1381,
     {"Forbids(Incoming calls)", "Bloqueios(Entrantes)", "Bloqueo(Entrantes)"}},
    {AllowPage::kDialogId, 1383, {"Allow", "White List", "White List"}},
    {PrefixPage::kDialogId, 1371, {"Prefix", "Prefixo", "Prefijo"}},
    {CspPage::kDialogId, 1372, {"CSP", "CSP", "CSO"}},
    {ForwardPage::kDialogId,
     1373,
     {"Call Waiting and Forwards", "Chamada em espera e Desvios", "Llamada em espera y Desvíos"}},
    {ClirPage::kDialogId,
     1374,
     {"Rectricted ID/Caller ID/CID", "Identificação/Ocultar ID/Categoria",
      "Identificación/Ocultar ID/Categoría"}},
    {PinPage::kDialogId, 1375, {"Security Code", "Código de segurança", "Código de seguridad"}},
    {ReverseSignalPage::kDialogId,
     1376,
     {"Polarity Inversion/Impedance", "Inversão de polaridade/Impedância",
      "Inversión de polaridade/Impedancia"}},
    {TimesPage::kDialogId, 1377, {"Times", "Tempos", "Tiempos"}},
    {VolumePage::kDialogId, 1378, {"Volume", "Volume", "Volumen"}},
    {CallBackPage::kDialogId, 1379, {"Call Back", "Call Back", "Call Back"}},
    {HotLinePage::kDialogId, 1382, {"Hot Line", "Hot Line", "Hot Line"}},
}};

namespace {

std::optional<PageRow> RowOf(const PageButton& button) {
    const auto index = PageIndexOf(button.dialogId);
    if (!index) {
        return std::nullopt;
    }
    return PageRow{*index, button.dialogId, button.buttonId, button.caption};
}

}  // namespace

std::array<PageRow, kPageCount> PageRows() {
    std::array<PageRow, kPageCount> rows{};
    for (const PageButton& button : kPageButtons) {
        if (const auto row = RowOf(button)) {
            rows[static_cast<std::size_t>(row->index)] = *row;
        }
    }
    return rows;
}

std::optional<PageRow> PageRowOfDialog(int dialogId) {
    for (const PageButton& button : kPageButtons) {
        if (button.dialogId == dialogId) {
            return RowOf(button);
        }
    }
    return std::nullopt;
}

std::optional<PageRow> PageRowOfButton(int buttonId) {
    for (const PageButton& button : kPageButtons) {
        if (button.buttonId == buttonId) {
            return RowOf(button);
        }
    }
    return std::nullopt;
}

}  // namespace oxt
