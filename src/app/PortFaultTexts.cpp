/*
 * Words port faults for the operator, using a table that maps each serial fault to a Portuguese
 * and Spanish sentence naming the port. For other languages, the serial layer's own text passes
 * through unchanged. CantOpenPortText puts a design's sentence before that reason. PortLostText
 * picks between a serial server's closed connection and the shell's general lost-port text.
 */
#include "app/PortFaultTexts.h"

#include <array>
#include <cstring>

#include "app/ShellTexts.h"
#include "platform/LocalText.h"
#include "platform/NetworkPort.h"

namespace oxt {
namespace {

// One row of the table: a fault and its sentence in each language.
struct FaultText {
    SerialFault fault;
    LocalText text;  // %s: the port
};

// English comes from the serial layer itself, which words the device path and the group to join;
// the other two languages say the same in their words and keep the layer's detail where it has one.
constexpr std::array<FaultText, 8> kFaultTexts = {{
    {SerialFault::Absent,
     {"", "A porta serial %s não existe (desconectada ou nome errado).",
      "El puerto serie %s no existe (desconectado o nombre erróneo)."}},
    {SerialFault::PermissionDenied,
     {"", "Permissão negada em %s: o usuário precisa pertencer ao grupo da porta (por exemplo dialout).",
      "Permiso denegado en %s: el usuario debe pertenecer al grupo del puerto (por ejemplo dialout)."}},
    {SerialFault::Busy,
     {"", "A porta serial %s está sendo usada por outro programa.",
      "El puerto serie %s está en uso por otro programa."}},
    {SerialFault::NotSerial, {"", "%s não é uma porta serial.", "%s no es un puerto serie."}},
    {SerialFault::OwnTerminal,
     {"", "A porta %s é o terminal onde este programa roda, não uma porta para o terminal.",
      "El puerto %s es el terminal donde se ejecuta este programa, no un puerto hacia el terminal."}},
    {SerialFault::BadSetting,
     {"", "A porta serial %s não aceita estas configurações de linha.",
      "El puerto serie %s no acepta esta configuración de línea."}},
    {SerialFault::Io,
     {"", "A porta serial %s falhou ou foi desconectada.", "El puerto serie %s falló o se desconectó."}},
    {SerialFault::Unreachable,
     {"", "O servidor serial em %s não pode ser alcançado.",
      "No se puede alcanzar el servidor serie en %s."}},
}};

// The sentence for any fault not in the table, including Other.
constexpr LocalText kOtherFault{"", "A porta serial %s não pode ser usada.",
                                "El puerto serie %s no se puede usar."};

}  // namespace

std::string PortFaultText(const SerialError& error, std::string_view port, int language) {
    // With no fault or no text from the layer, the result is empty, so CantOpenPortText adds no
    // reason line.
    if (error.fault == SerialFault::None || error.text.empty()) {
        return {};
    }
    // Any language but these two gets the layer's own words, unchanged.
    if (language != kPortuguese && language != kSpanish) {
        return error.text;
    }
    const LocalText* text = &kOtherFault;
    // The scan has no break, so a fault listed twice would take its last row; a fault with no row
    // keeps kOtherFault.
    for (const FaultText& entry : kFaultTexts) {
        if (entry.fault == error.fault) {
            text = &entry.text;
        }
    }
    // The port is copied into a std::string because a string_view need not end in a null, and %s
    // needs one.
    std::string out = Format((*text)(language), std::string(port).c_str());
    // What only the system or the server can say (a network error, an unusual errno) follows as told.
    if (error.fault == SerialFault::Unreachable || error.fault == SerialFault::Other) {
        // Only here is the layer's text added, in parentheses after the sentence, since the table
        // cannot word a network error or an unusual errno.
        out += " (" + error.text + ")";
    }
    return out;
}

std::string CantOpenPortText(std::string_view designText, std::string_view port, const SerialError& error,
                             int language) {
    // The design's sentence takes the port at its %s.
    std::string text = Format(designText, std::string(port).c_str());
    const std::string reason = PortFaultText(error, port, language);
    if (!reason.empty()) {
        // The reason goes on a new line, and only when there is one.
        text += "\n" + reason;
    }
    return text;
}

std::string PortLostText(std::string_view port, int language) {
    static constexpr LocalText kServerClosed{
        "Error: The serial server at %s closed the connection: it may be serving another client, or "
        "its port was lost!",
        "Erro: O servidor serial em %s encerrou a conexão: pode estar atendendo outro cliente, ou a "
        "porta dele foi perdida!",
        "Error: El servidor serie en %s cerró la conexión: puede estar atendiendo a otro cliente, o "
        "perdió su puerto!"};
    // A null-terminated copy of the port for the %s below.
    const std::string name(port);
    // A network port means the serial server closed the connection; any other port gets the
    // general lost-port text.
    return Format(IsNetworkPort(port) ? kServerClosed(language) : texts::kPortLost(language), name.c_str());
}

}  // namespace oxt
