#pragma once

#include <array>
#include <optional>

#include "platform/LocalText.h"

namespace oxt {

// One row of the main window's page table: the page dialog, its page button and its caption. The ids
// are the same in every language; only the captions differ.
struct PageRow {
    int index;
    int dialogId;
    int buttonId;
    LocalText caption;
};

inline constexpr std::array<PageRow, 15> kPageTable = {{
    {0, 199, 1384, {"Status", "Status", "Status"}},
    {1, 193, 1369, {"Passwords", "Senhas", "Contraseñas"}},
    {2, 133, 1370, {"Forbids(Outgoing calls)", "Bloqueios(saintes)", "Bloqueo(Salientes)"}},
    {3, 196, 1381, {"Forbids(Incoming calls)", "Bloqueios(Entrantes)", "Bloqueo(Entrantes)"}},
    {4, 198, 1383, {"Allow", "White List", "White List"}},
    {5, 186, 1371, {"Prefix", "Prefixo", "Prefijo"}},
    {6, 187, 1372, {"CSP", "CSP", "CSO"}},
    {7,
     188,
     1373,
     {"Call Waiting and Forwards", "Chamada em espera e Desvios", "Llamada em espera y Desvíos"}},
    {8,
     189,
     1374,
     {"Rectricted ID/Caller ID/CID", "Identificação/Ocultar ID/Categoria",
      "Identificación/Ocultar ID/Categoría"}},
    {9, 137, 1375, {"Security Code", "Código de segurança", "Código de seguridad"}},
    {10,
     191,
     1376,
     {"Polarity Inversion/Impedance", "Inversão de polaridade/Impedância",
      "Inversión de polaridade/Impedancia"}},
    {11, 192, 1377, {"Times", "Tempos", "Tiempos"}},
    {12, 184, 1378, {"Volume", "Volume", "Volumen"}},
    {13, 185, 1379, {"Call Back", "Call Back", "Call Back"}},
    {14, 197, 1382, {"Hot Line", "Hot Line", "Hot Line"}},
}};

// The Security Code page, brought up by the PIN write errors.
inline constexpr int kSecurityCodeDialog = 137;

// The row of a page dialog id, or of a page button's control id; nothing when no row has it.
std::optional<PageRow> PageRowOfDialog(int dialogId);
std::optional<PageRow> PageRowOfButton(int buttonId);

}  // namespace oxt
