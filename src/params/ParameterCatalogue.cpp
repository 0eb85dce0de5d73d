#include "params/ParameterCatalogue.h"

#include <array>
#include <cstdio>

namespace oxt {
namespace {

constexpr std::size_t kRows = 54;
using Catalogue = std::array<CatalogueRow, kRows>;

// Dialog ids of the owning pages.
constexpr std::uint32_t kPasswords = 193;
constexpr std::uint32_t kOutgoing = 133;
constexpr std::uint32_t kIncoming = 196;
constexpr std::uint32_t kAllow = 198;
constexpr std::uint32_t kPrefix = 186;
constexpr std::uint32_t kCsp = 187;
constexpr std::uint32_t kClir = 189;
constexpr std::uint32_t kPin = 137;
constexpr std::uint32_t kReverse = 191;
constexpr std::uint32_t kTimes = 192;
constexpr std::uint32_t kVolume = 184;
constexpr std::uint32_t kCallBack = 185;
constexpr std::uint32_t kHotLine = 197;

// The ids of a range row less this offset give the position numbers the terminal itself shows.
struct ListOffset {
    int first;
    int last;
    int offset;
};
constexpr std::array<ListOffset, 5> kListOffsets{{
    {3001, 3050, 2190},    // outgoing black list: 0811 to 0860
    {8001, 8050, 7090},    // incoming black list: 0911 to 0960
    {9001, 9050, 8570},    // outgoing white list: 0431 to 0480
    {4001, 4050, 3470},    // incoming white list: 0531 to 0580
    {17000, 17599, 15489}  // call back list: 1511 to 2110
}};

constexpr Catalogue kEnglishRows{{
    {0, 32, 0, kPasswords, "General Password:"},
    {0, 33, 0, kOutgoing, "Enable Local Call Block"},
    {0, 5, 0, kOutgoing, "Enable Long Distance Call Block"},
    {0, 35, 0, kOutgoing, "Enable International Call Block"},
    {0, 3000, 0, kOutgoing, "Enable Black List(Outgoing)"},
    {1, 3001, 3050, kOutgoing, "Please input a number in the position %04d"},
    {0, 16560, 0, kOutgoing, "Enable Roaming Call Block"},
    {0, 5000, 0, kIncoming, "Enable Incoming Call Block"},
    {0, 8000, 0, kIncoming, "Enable Black List(Incoming)"},
    {1, 8001, 8050, kIncoming, "Please input a number in the position %04d"},
    {0, 9000, 0, kAllow, "Enable White List(outgoing)"},
    {1, 9001, 9050, kAllow, "Please input a number in the position %04d"},
    {0, 4000, 0, kAllow, "Enable White List(Incoming)"},
    {1, 4001, 4050, kAllow, "Please input a number in the position %04d"},
    {0, 1001, 0, kPrefix, "Enable Add Prefix"},
    {0, 33, 0, kPrefix, "Enable Add Prefix"},
    {0, 34, 0, kPrefix, "Pre Number"},
    {0, 1000, 0, kPrefix, "Prefix"},
    {0, 9200, 0, kPrefix, "Numbers of Digits"},
    {0, 16541, 0, kCsp, "Enable Add CSP Only to Call Back"},
    {0, 16542, 0, kCsp, "CSP Number"},
    {0, 9400, 0, kCsp, "Enable Add CSP (No Call Back)"},
    {0, 9500, 0, kCsp, "Enable Change CSP (No Call Back)"},
    {0, 16546, 0, kClir, "Enable Restricted ID"},
    {0, 18007, 0, kClir, "Enable CID"},
    {0, 6000, 0, kPin, "Auto-lock PIN Code:"},
    {0, 6001, 0, kPin, "random PIN length"},
    {0, 6002, 0, kPin, "PIN Code:"},
    {0, 6003, 0, kPin, "random PIN"},
    {0, 6004, 0, kPin, "fixed PIN code"},
    {0, 6005, 0, kPin, "use random PIN code"},
    {0, 7000, 0, kPin, "bind SIM card with phone"},
    {0, 7001, 0, kPin, "bound SIM card serial NO."},
    {0, 18000, 0, kReverse, "Enable Polarity Inversion(Outgoing Calls)"},
    {0, 18001, 0, kReverse, "Enable Polarity Inversion(Incoming Calls)"},
    {0, 2, 0, kTimes, "Timeout"},
    {0, 16208, 0, kTimes, "Restrict Outgoing Time:"},
    {0, 16209, 0, kTimes, "The Outgoing Time must be between 1 and 180 seconds!"},
    {0, 16210, 0, kTimes, "Change Flash Time"},
    {0, 16515, 0, kTimes, "Restrict Incoming Time:"},
    {0, 16516, 0, kTimes, "The Icoming Time must be between 1 and 180 seconds!"},
    {0, 16543, 0, kVolume, "Change RX Volume"},
    {0, 16544, 0, kVolume, "Change TX Volume"},
    {0, 16547, 0, kCallBack, "Reset Call Back Number List"},
    {1, 17000, 17599, kCallBack, "Please input a number in the position:%04d"},
    {0, 16517, 0, kCallBack, "Enable Call Back"},
    {0, 16513, 0, kCallBack, "Header-1808"},
    {0, 16539, 0, kCallBack, "Call Back Time"},
    {0, 16540, 0, kCallBack, "Call Back Num Count"},
    {0, 16545, 0, kCallBack, "Time to Answer Call Back"},
    {0, 9600, 0, kHotLine, "Enable Hot Line"},
    {0, 9610, 0, kHotLine, "Hot Line Time"},
    {0, 9620, 0, kHotLine, "Hot Line Num Count"},
    {0, 9630, 0, kHotLine, "Hot Line Number"},
}};

// The other languages use their page captions; rows without a caption of their own keep the English.
constexpr Catalogue kPortugueseRows{{
    {0, 32, 0, kPasswords, "Senha geral:"},
    {0, 33, 0, kOutgoing, "Bloqueio Local"},
    {0, 5, 0, kOutgoing, "Habilitar bloqueio DDD"},
    {0, 35, 0, kOutgoing, "Habilitar bloqueio DDI"},
    {0, 3000, 0, kOutgoing, "Black List"},
    {1, 3001, 3050, kOutgoing, "Por favor, insira um número na posição %04d"},
    {0, 16560, 0, kOutgoing, "Bloqueio em Roaming"},
    {0, 5000, 0, kIncoming, "Bloquear Chamadas Entrantes"},
    {0, 8000, 0, kIncoming, "Black List"},
    {1, 8001, 8050, kIncoming, "Please input a number in the position %04d"},
    {0, 9000, 0, kAllow, "White List(Sainte)"},
    {1, 9001, 9050, kAllow, "Please input a number in the position %04d"},
    {0, 4000, 0, kAllow, "White List(Entrante)"},
    {1, 4001, 4050, kAllow, "Please input a number in the position %04d"},
    {0, 1001, 0, kPrefix, "Habilitar adicionar prefixo"},
    {0, 33, 0, kPrefix, "Habilitar adicionar prefixo"},
    {0, 34, 0, kPrefix, "Pré-número"},
    {0, 1000, 0, kPrefix, "Prefixo"},
    {0, 9200, 0, kPrefix, "Número de Dígitos removidos"},
    {0, 16541, 0, kCsp, "Habilitar CSP para call back"},
    {0, 16542, 0, kCsp, "CSP"},
    {0, 9400, 0, kCsp, "Habilitar CSP para toda chamada originada"},
    {0, 9500, 0, kCsp, "Trocar CSP para toda a chamada originada"},
    {0, 16546, 0, kClir, "Habilitar ocultar ID"},
    {0, 18007, 0, kClir, "Habilitar categoria"},
    {0, 6000, 0, kPin, "Solicitar PIN na iniciação:"},
    {0, 6001, 0, kPin, "random PIN length"},
    {0, 6002, 0, kPin, "PIN:"},
    {0, 6003, 0, kPin, "random PIN"},
    {0, 6004, 0, kPin, "fixed PIN code"},
    {0, 6005, 0, kPin, "use random PIN code"},
    {0, 7000, 0, kPin, "bind SIM card with phone"},
    {0, 7001, 0, kPin, "bound SIM card serial NO."},
    {0, 18000, 0, kReverse, "Habilitar inversão de polaridade(sainte)"},
    {0, 18001, 0, kReverse, "Habilitar inversão de polaridade(entrante)"},
    {0, 2, 0, kTimes, "Tempo"},
    {0, 16208, 0, kTimes, "Tempo máximo da ligação originada:"},
    {0, 16209, 0, kTimes, "O tempo máximo da ligação originada deve ser entre 1 e 180 segundos!"},
    {0, 16210, 0, kTimes, "Tempo de flash"},
    {0, 16515, 0, kTimes, "Tempo máximo da ligação recebida:"},
    {0, 16516, 0, kTimes, "O tempo máximo da ligação recebida deve ser entre 1 e 180 segundos!"},
    {0, 16543, 0, kVolume, "Volume de recepção"},
    {0, 16544, 0, kVolume, "Volume de transmissão"},
    {0, 16547, 0, kCallBack, "Limpar lista de call back"},
    {1, 17000, 17599, kCallBack, "Por favor, insira um número na posição:%04d"},
    {0, 16517, 0, kCallBack, "Habilitar call back"},
    {0, 16513, 0, kCallBack, "Header-1808"},
    {0, 16539, 0, kCallBack, "Tempo de call back"},
    {0, 16540, 0, kCallBack, "Número de tentativas do call back"},
    {0, 16545, 0, kCallBack, "Tempo de atendimento do call back"},
    {0, 9600, 0, kHotLine, "Habilitar Hot Line"},
    {0, 9610, 0, kHotLine, "Tempo de Hot Line"},
    {0, 9620, 0, kHotLine, "Número de tentativas"},
    {0, 9630, 0, kHotLine, "Número de Hot line"},
}};

constexpr Catalogue kSpanishRows{{
    {0, 32, 0, kPasswords, "General contraseña:"},
    {0, 33, 0, kOutgoing, "Bloqueo Local"},
    {0, 5, 0, kOutgoing, "Habilitar el bloqueo de LDN"},
    {0, 35, 0, kOutgoing, "Habilitar el bloqueo de LDI"},
    {0, 3000, 0, kOutgoing, "Black List"},
    {1, 3001, 3050, kOutgoing, "Por favor introduzca un número en la posición %04d"},
    {0, 16560, 0, kOutgoing, "Bloqueo en Roaming"},
    {0, 5000, 0, kIncoming, "Bloquear Llamadas Entrantes"},
    {0, 8000, 0, kIncoming, "Black List"},
    {1, 8001, 8050, kIncoming, "Please input a number in the position %04d"},
    {0, 9000, 0, kAllow, "White List(Saliente)"},
    {1, 9001, 9050, kAllow, "Please input a number in the position %04d"},
    {0, 4000, 0, kAllow, "White List(Entrante)"},
    {1, 4001, 4050, kAllow, "Please input a number in the position %04d"},
    {0, 1001, 0, kPrefix, "Habilitar prefijo"},
    {0, 33, 0, kPrefix, "Habilitar prefijo"},
    {0, 34, 0, kPrefix, "Pre-número"},
    {0, 1000, 0, kPrefix, "Prefijo"},
    {0, 9200, 0, kPrefix, "Número de Dígitos removidos"},
    {0, 16541, 0, kCsp, "Habilitar CSO para call back"},
    {0, 16542, 0, kCsp, "CSO"},
    {0, 9400, 0, kCsp, "Habilitar CSO para toda chamada originada"},
    {0, 9500, 0, kCsp, "Cambiar CSO para toda llamada originada"},
    {0, 16546, 0, kClir, "Habilitar ocultar ID"},
    {0, 18007, 0, kClir, "Habilitar categoría"},
    {0, 6000, 0, kPin, "Habilitar PIN en la iniciación:"},
    {0, 6001, 0, kPin, "random PIN length"},
    {0, 6002, 0, kPin, "PIN:"},
    {0, 6003, 0, kPin, "random PIN"},
    {0, 6004, 0, kPin, "fixed PIN code"},
    {0, 6005, 0, kPin, "use random PIN code"},
    {0, 7000, 0, kPin, "bind SIM card with phone"},
    {0, 7001, 0, kPin, "bound SIM card serial NO."},
    {0, 18000, 0, kReverse, "Habilitar inversión de polaridade (saliente)"},
    {0, 18001, 0, kReverse, "Habilitar inversión de polaridade(entrante)"},
    {0, 2, 0, kTimes, "Tiempo"},
    {0, 16208, 0, kTimes, "Tiempo máximo de la llamada originada:"},
    {0, 16209, 0, kTimes, "El tiempo máximo de la llamada originada debe ser entre 1 y 180 minutos!"},
    {0, 16210, 0, kTimes, "Tiempo de flash"},
    {0, 16515, 0, kTimes, "Tiempo máximo de la llamada recibida:"},
    {0, 16516, 0, kTimes, "El tiempo máximo de la llamada recibida debe ser entre 1 y 180 minutos!"},
    {0, 16543, 0, kVolume, "Recepción"},
    {0, 16544, 0, kVolume, "Transmisión"},
    {0, 16547, 0, kCallBack, "Borrar lista del call back"},
    {1, 17000, 17599, kCallBack, "Por favor introduzca un número en la posición:%04d"},
    {0, 16517, 0, kCallBack, "Habilitar call back"},
    {0, 16513, 0, kCallBack, "Header-1808"},
    {0, 16539, 0, kCallBack, "Tiempo de call back"},
    {0, 16540, 0, kCallBack, "Número de intentos del call back"},
    {0, 16545, 0, kCallBack, "Tiempo de contestación del call back"},
    {0, 9600, 0, kHotLine, "Habilitar Hot Line"},
    {0, 9610, 0, kHotLine, "Tiempo de Hot Line"},
    {0, 9620, 0, kHotLine, "Número de itentos"},
    {0, 9630, 0, kHotLine, "Número de Hot line"},
}};

int PositionOf(unsigned id) {
    for (const ListOffset& list : kListOffsets) {
        if (static_cast<int>(id) >= list.first && static_cast<int>(id) <= list.last) {
            return static_cast<int>(id) - list.offset;
        }
    }
    return static_cast<int>(id);
}

}  // namespace

std::span<const CatalogueRow> CatalogueRows(int language) {
    switch (language) {
        case kPortuguese:
            return kPortugueseRows;
        case kSpanish:
            return kSpanishRows;
        default:
            return kEnglishRows;
    }
}

CatalogueName LookupParameter(unsigned id, int language) {
    char text[256];
    for (const CatalogueRow& row : CatalogueRows(language)) {
        if (row.range == 0 && row.first == id) {
            return {row.text, static_cast<int>(row.page)};
        }
        if (row.range != 0 && id >= row.first && id <= row.last) {
            std::snprintf(text, sizeof text, row.text, PositionOf(id));
            return {text, static_cast<int>(row.page)};
        }
    }
    const char* fallback = language == kPortuguese ? "Parâmetro = %u"
                           : language == kSpanish  ? "Parámetro = %u"
                                                   : "Parameter = %u";
    std::snprintf(text, sizeof text, fallback, id);
    return {text, std::nullopt};
}

}  // namespace oxt
