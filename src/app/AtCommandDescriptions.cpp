/*
 * Maps the last AT command sent to a fixed description in the chosen language. It searches a small
 * ordered table by substring and returns an empty view when no row occurs.
 */
#include "app/AtCommandDescriptions.h"

#include <array>

#include "platform/LocalText.h"

namespace oxt {
namespace {

// command is a fragment searched for anywhere in the last command, e.g. "AT+CCFC=0" matches
// "AT+CCFC=0,3,\"123\",129".
struct AtDescription {
    std::string_view command;
    LocalText text;
};

// Order matters: the first row that occurs in the command wins.
constexpr std::array<AtDescription, 7> kAtDescriptions = {{
    {"AT+CCWA",
     {"Call Waiting 0495", "Habilitar chamada em espera 0495", "Habilitar llamada em espera,0495"}},
    {"AT+CCFC=0",
     {"Forward Unconditional 0496", "Habilitar desvio sempre 0496", "Habilitar desvío siempre 0496"}},
    {"AT+CCFC=1",
     {"Forward When Busy 0497", "Habilitar desvio se ocupado 0497", "Habilitar desvío si ocupado 0497"}},
    {"AT+CCFC=2",
     {"Forward When No Answer 0498", "Habilitar desvio se não atende 0498",
      "Habilitar desvío si no contesta 0498"}},
    {"AT+CCFC=3",
     {"Forward When Turned Off or Not Found 0499", "Habilitar desvio se desligado 0499",
      "Habilitar desvío si apagado 0499"}},
    {"AT+CCFC=4,0",
     {"Cancel forward all calls", "Cancelar habilitar desvio sempre", "Cancelar habilitar desvío siempre"}},
    {"AT+CCLK",
     {"Change Date and Time 0801&0802", "Alterar data e hora 0801&0802",
      "Ajustar la fecha y hora 0801&0802"}},
}};

}  // namespace

std::string_view AtCommandDescription(std::string_view lastCommand, int language) {
    for (const AtDescription& row : kAtDescriptions) {
        // "AT+CCFC=2,3,..." first matches at the "AT+CCFC=2" row and gets the no-answer text.
        // "AT+CCFC=4,0" has none of "=0" to "=3" right after "AT+CCFC", so it reaches the cancel
        // row.
        if (lastCommand.find(row.command) != std::string_view::npos) {
            return row.text(language);
        }
    }
    // An empty view tells the caller there is no description.
    return {};
}

}  // namespace oxt
