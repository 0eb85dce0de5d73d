/*
 * Maps a terminal parameter id to a name in the chosen language and to the dialog id of the page
 * that owns it. Single rows name one id. Range rows cover a span of list entries and put the
 * entry's position into the name, found by subtracting the list's offset from kListOffsets.
 * LookupParameter scans the rows in table order and takes the first match. An id no row covers
 * gets a generic numbered name and no page. CatalogueRows hands the whole table to callers that
 * walk it.
 */
#include "params/ParameterCatalogue.h"

#include <array>

#include "params/DialogIds.h"

namespace oxt {
namespace {

// The ids of a range row less this offset give the position numbers the terminal itself shows.
struct ListOffset {
    // Lowest and highest id of the list, both inclusive.
    int first;
    int last;
    // Subtracted from an id in [first, last]; e.g. 3001 - 2190 = 811, shown as 0811.
    int offset;
};
// The five spans don't overlap, so at most one offset applies to an id. The call back list's 600
// ids run from 17000 - 15489 = 1511 to 17599 - 15489 = 2110.
constexpr std::array<ListOffset, 5> kListOffsets{{
    {3001, 3050, 2190},    // outgoing black list: 0811 to 0860
    {8001, 8050, 7090},    // incoming black list: 0911 to 0960
    {9001, 9050, 8570},    // outgoing white list: 0431 to 0480
    {4001, 4050, 3470},    // incoming white list: 0531 to 0580
    {17000, 17599, 15489}  // call back list: 1511 to 2110
}};

// Field order is range flag, first id, last id, page, text. A single row has range 0 and last 0,
// and only its first is compared.
constexpr CatalogueRow Single(std::uint16_t id, std::uint32_t page, LocalText text) {
    return {0, id, 0, page, text};
}
// Range 1 marks a span whose text is a format that takes the position number.
constexpr CatalogueRow Range(std::uint16_t first, std::uint16_t last, std::uint32_t page, LocalText text) {
    return {1, first, last, page, text};
}

// The Portuguese and Spanish texts are the owning pages' captions; rows without a caption of their own
// keep the English.
constexpr std::array kCatalogue = std::to_array<CatalogueRow>({
    Single(32, kPasswordsDialog, {"General Password:", "Senha geral:", "General contraseña:"}),
    Single(33, kForbidsOutgoingDialog, {"Enable Local Call Block", "Bloqueio Local", "Bloqueo Local"}),
    Single(5, kForbidsOutgoingDialog,
           {"Enable Long Distance Call Block", "Habilitar bloqueio DDD", "Habilitar el bloqueo de LDN"}),
    Single(35, kForbidsOutgoingDialog,
           {"Enable International Call Block", "Habilitar bloqueio DDI", "Habilitar el bloqueo de LDI"}),
    Single(3000, kForbidsOutgoingDialog, {"Enable Black List(Outgoing)", "Black List", "Black List"}),
    Range(3001, 3050, kForbidsOutgoingDialog,
          {"Please input a number in the position %04d", "Por favor, insira um número na posição %04d",
           "Por favor introduzca un número en la posición %04d"}),
    Single(16560, kForbidsOutgoingDialog,
           {"Enable Roaming Call Block", "Bloqueio em Roaming", "Bloqueo en Roaming"}),
    Single(5000, kForbidsIncomingDialog,
           {"Enable Incoming Call Block", "Bloquear Chamadas Entrantes", "Bloquear Llamadas Entrantes"}),
    Single(8000, kForbidsIncomingDialog, {"Enable Black List(Incoming)", "Black List", "Black List"}),
    Range(8001, 8050, kForbidsIncomingDialog,
          {"Please input a number in the position %04d", "Please input a number in the position %04d",
           "Please input a number in the position %04d"}),
    Single(9000, kAllowDialog, {"Enable White List(outgoing)", "White List(Sainte)", "White List(Saliente)"}),
    Range(9001, 9050, kAllowDialog,
          {"Please input a number in the position %04d", "Please input a number in the position %04d",
           "Please input a number in the position %04d"}),
    Single(4000, kAllowDialog,
           {"Enable White List(Incoming)", "White List(Entrante)", "White List(Entrante)"}),
    Range(4001, 4050, kAllowDialog,
          {"Please input a number in the position %04d", "Please input a number in the position %04d",
           "Please input a number in the position %04d"}),
    Single(1001, kPrefixDialog, {"Enable Add Prefix", "Habilitar adicionar prefixo", "Habilitar prefijo"}),
    Single(33, kPrefixDialog, {"Enable Add Prefix", "Habilitar adicionar prefixo", "Habilitar prefijo"}),
    Single(34, kPrefixDialog, {"Pre Number", "Pré-número", "Pre-número"}),
    Single(1000, kPrefixDialog, {"Prefix", "Prefixo", "Prefijo"}),
    Single(9200, kPrefixDialog,
           {"Numbers of Digits", "Número de Dígitos removidos", "Número de Dígitos removidos"}),
    Single(
        16541, kCspDialog,
        {"Enable Add CSP Only to Call Back", "Habilitar CSP para call back", "Habilitar CSO para call back"}),
    Single(16542, kCspDialog, {"CSP Number", "CSP", "CSO"}),
    Single(9400, kCspDialog,
           {"Enable Add CSP (No Call Back)", "Habilitar CSP para toda chamada originada",
            "Habilitar CSO para toda chamada originada"}),
    Single(9500, kCspDialog,
           {"Enable Change CSP (No Call Back)", "Trocar CSP para toda a chamada originada",
            "Cambiar CSO para toda llamada originada"}),
    Single(16546, kClirDialog, {"Enable Restricted ID", "Habilitar ocultar ID", "Habilitar ocultar ID"}),
    Single(18007, kClirDialog, {"Enable CID", "Habilitar categoria", "Habilitar categoría"}),
    Single(6000, kPinDialog,
           {"Auto-lock PIN Code:", "Solicitar PIN na iniciação:", "Habilitar PIN en la iniciación:"}),
    Single(6001, kPinDialog, {"random PIN length", "random PIN length", "random PIN length"}),
    Single(6002, kPinDialog, {"PIN Code:", "PIN:", "PIN:"}),
    Single(6003, kPinDialog, {"random PIN", "random PIN", "random PIN"}),
    Single(6004, kPinDialog, {"fixed PIN code", "fixed PIN code", "fixed PIN code"}),
    Single(6005, kPinDialog, {"use random PIN code", "use random PIN code", "use random PIN code"}),
    Single(7000, kPinDialog,
           {"bind SIM card with phone", "bind SIM card with phone", "bind SIM card with phone"}),
    Single(7001, kPinDialog,
           {"bound SIM card serial NO.", "bound SIM card serial NO.", "bound SIM card serial NO."}),
    Single(18000, kReverseSignalDialog,
           {"Enable Polarity Inversion(Outgoing Calls)", "Habilitar inversão de polaridade(sainte)",
            "Habilitar inversión de polaridade (saliente)"}),
    Single(18001, kReverseSignalDialog,
           {"Enable Polarity Inversion(Incoming Calls)", "Habilitar inversão de polaridade(entrante)",
            "Habilitar inversión de polaridade(entrante)"}),
    Single(2, kTimesDialog, {"Timeout", "Tempo", "Tiempo"}),
    Single(16208, kTimesDialog,
           {"Restrict Outgoing Time:", "Tempo máximo da ligação originada:",
            "Tiempo máximo de la llamada originada:"}),
    Single(16209, kTimesDialog,
           {"The Outgoing Time must be between 1 and 180 seconds!",
            "O tempo máximo da ligação originada deve ser entre 1 e 180 segundos!",
            "El tiempo máximo de la llamada originada debe ser entre 1 y 180 minutos!"}),
    Single(16210, kTimesDialog, {"Change Flash Time", "Tempo de flash", "Tiempo de flash"}),
    Single(16515, kTimesDialog,
           {"Restrict Incoming Time:", "Tempo máximo da ligação recebida:",
            "Tiempo máximo de la llamada recibida:"}),
    Single(16516, kTimesDialog,
           {"The Icoming Time must be between 1 and 180 seconds!",
            "O tempo máximo da ligação recebida deve ser entre 1 e 180 segundos!",
            "El tiempo máximo de la llamada recibida debe ser entre 1 y 180 minutos!"}),
    Single(16543, kVolumeDialog, {"Change RX Volume", "Volume de recepção", "Recepción"}),
    Single(16544, kVolumeDialog, {"Change TX Volume", "Volume de transmissão", "Transmisión"}),
    Single(16547, kCallBackDialog,
           {"Reset Call Back Number List", "Limpar lista de call back", "Borrar lista del call back"}),
    Range(17000, 17599, kCallBackDialog,
          {"Please input a number in the position:%04d", "Por favor, insira um número na posição:%04d",
           "Por favor introduzca un número en la posición:%04d"}),
    Single(16517, kCallBackDialog, {"Enable Call Back", "Habilitar call back", "Habilitar call back"}),
    Single(16513, kCallBackDialog, {"Header-1808", "Header-1808", "Header-1808"}),
    Single(16539, kCallBackDialog, {"Call Back Time", "Tempo de call back", "Tiempo de call back"}),
    Single(16540, kCallBackDialog,
           {"Call Back Num Count", "Número de tentativas do call back", "Número de intentos del call back"}),
    Single(16545, kCallBackDialog,
           {"Time to Answer Call Back", "Tempo de atendimento do call back",
            "Tiempo de contestación del call back"}),
    Single(9600, kHotLineDialog, {"Enable Hot Line", "Habilitar Hot Line", "Habilitar Hot Line"}),
    Single(9610, kHotLineDialog, {"Hot Line Time", "Tempo de Hot Line", "Tiempo de Hot Line"}),
    Single(9620, kHotLineDialog, {"Hot Line Num Count", "Número de tentativas", "Número de itentos"}),
    Single(9630, kHotLineDialog, {"Hot Line Number", "Número de Hot line", "Número de Hot line"}),
});

// Name for an id no row matches; %u takes the id as it is, with no position offset.
constexpr LocalText kUnknownParameter{"Parameter = %u", "Parâmetro = %u", "Parámetro = %u"};

}  // namespace

// Ids outside all five lists come back unchanged, e.g. 32 gives 32.
int PositionOf(unsigned id) {
    for (const ListOffset& list : kListOffsets) {
        // Bounds are inclusive: 3050 gives 860, while 3051 is in no list and comes back as 3051.
        if (static_cast<int>(id) >= list.first && static_cast<int>(id) <= list.last) {
            return static_cast<int>(id) - list.offset;
        }
    }
    return static_cast<int>(id);
}

// A view of the static table, valid for the whole run, with rows in catalogue order.
std::span<const CatalogueRow> CatalogueRows() {
    return kCatalogue;
}

CatalogueName LookupParameter(unsigned id, int language) {
    // Linear scan in table order; the first matching row wins.
    for (const CatalogueRow& row : kCatalogue) {
        // Id 33 has rows for both the outgoing forbids page and the prefix page. The earlier row
        // wins, so 33 is named "Enable Local Call Block" on kForbidsOutgoingDialog.
        if (row.range == 0 && row.first == id) {
            // Single rows return their text as it stands, with no formatting applied.
            return {std::string(row.text(language)), static_cast<int>(row.page)};
        }
        // E.g. id 8005 in English: 8005 - 7090 = 915, which %04d formats into "Please input a
        // number in the position 0915", page kForbidsIncomingDialog.
        if (row.range != 0 && id >= row.first && id <= row.last) {
            return {Format(row.text(language), PositionOf(id)), static_cast<int>(row.page)};
        }
    }
    // The empty optional page tells the caller the id belongs to no dialog.
    return {Format(kUnknownParameter(language), id), std::nullopt};
}

}  // namespace oxt
