#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "link/OperationReport.h"
#include "platform/LocalText.h"

// What the window tells the operator about long work and about the operation that ended last: the
// wait window's "N of M" with the time left, and the status bar's fields. Texts in the three languages.
namespace oxt {

namespace texts {

inline constexpr LocalText kCancelWork{"Cancel", "Cancelar", "Cancelar"};
inline constexpr LocalText kCancelling{"Stopping safely ...", "Parando com segurança ...",
                                       "Deteniendo con seguridad ..."};
inline constexpr LocalText kItemsOf{"%d of %d", "%d de %d", "%d de %d"};
inline constexpr LocalText kSecondsLeft{"about %d s left", "cerca de %d s restantes", "quedan unos %d s"};
inline constexpr LocalText kMinutesLeft{"about %d min left", "cerca de %d min restantes",
                                        "quedan unos %d min"};

inline constexpr LocalText kStatusPort{"Port %s, %s bps", "Porta %s, %s bps", "Puerto %s, %s bps"};
inline constexpr LocalText kStatusFirmware{"Version %s", "Versão %s", "Versión %s"};
inline constexpr LocalText kStatusSignal{"Signal %s dBm", "Sinal %s dBm", "Señal %s dBm"};
inline constexpr LocalText kStatusNoFile{"No setting file", "Nenhum arquivo de configurações",
                                         "Ningún archivo de configuración"};
inline constexpr LocalText kStatusUnsaved{"The pages hold edits that are neither saved nor transmitted",
                                          "As páginas têm alterações que não foram salvas nem enviadas",
                                          "Las páginas tienen cambios que no se han guardado ni enviado"};

// Compare with terminal.
inline constexpr LocalText kCompareAction{"Compare with terminal", "Comparar com o terminal",
                                          "Comparar con el terminal"};
inline constexpr LocalText kCompareSame{"The terminal holds what the pages hold.",
                                        "O terminal tem o mesmo que as páginas.",
                                        "El terminal tiene lo mismo que las páginas."};
inline constexpr LocalText kCompareCount{
    "%d items differ between the pages and the terminal:", "%d itens diferem entre as páginas e o terminal:",
    "%d elementos difieren entre las páginas y el terminal:"};
inline constexpr LocalText kCompareCountOne{
    "One item differs between the pages and the terminal:", "Um item difere entre as páginas e o terminal:",
    "Un elemento difiere entre las páginas y el terminal:"};
inline constexpr LocalText kComparePage{"Page", "Página", "Página"};
inline constexpr LocalText kCompareItem{"Item", "Item", "Elemento"};
inline constexpr LocalText kCompareTerminal{"Terminal", "Terminal", "Terminal"};
inline constexpr LocalText kComparePages{"Pages", "Páginas", "Páginas"};
inline constexpr LocalText kCompareTransmit{"Transmit the pages", "Enviar as páginas", "Enviar las páginas"};
inline constexpr LocalText kCompareTake{"Take the terminal's values", "Usar os valores do terminal",
                                        "Tomar los valores del terminal"};
inline constexpr LocalText kCompareClose{"Close", "Fechar", "Cerrar"};

// Backup before and verify after a Transmit.
inline constexpr LocalText kBackupNotSaved{
    "Error: The terminal's setting could not be backed up to %s: %s! Nothing was written.",
    "Erro: Não foi possível fazer a cópia de segurança da configuração do terminal em %s: %s! Nada foi "
    "escrito.",
    "Error: No se pudo hacer la copia de seguridad de la configuración del terminal en %s: %s! No se "
    "escribió nada."};
inline constexpr LocalText kVerifyPassed{"Verify after Transmit: the terminal holds what was transmitted.",
                                         "Verificação após o envio: o terminal tem o que foi enviado.",
                                         "Verificación tras el envío: el terminal tiene lo enviado."};
inline constexpr LocalText kVerifyDiffersOne{
    "Verify after Transmit: one item differs from what was transmitted: %s",
    "Verificação após o envio: um item difere do que foi enviado: %s",
    "Verificación tras el envío: un elemento difiere de lo enviado: %s"};
inline constexpr LocalText kVerifyDiffers{
    "Verify after Transmit: %d items differ from what was transmitted; the first: %s",
    "Verificação após o envio: %d itens diferem do que foi enviado; o primeiro: %s",
    "Verificación tras el envío: %d elementos difieren de lo enviado; el primero: %s"};

inline constexpr LocalText kRestoreAction{"Restore backup", "Restaurar cópia de segurança",
                                          "Restaurar copia de seguridad"};
inline constexpr LocalText kRestoreNone{"No backup has been saved in %s yet.",
                                        "Nenhuma cópia de segurança foi salva em %s ainda.",
                                        "Todavía no se ha guardado ninguna copia de seguridad en %s."};
inline constexpr LocalText kRestoreChoose{
    "Choose the backup to put on the pages; what differs from the terminal is shown next, to transmit.",
    "Escolha a cópia de segurança a colocar nas páginas; o que difere do terminal é mostrado a seguir, "
    "para enviar.",
    "Elija la copia de seguridad para las páginas; lo que difiere del terminal se muestra a continuación, "
    "para enviar."};
inline constexpr LocalText kRestoreEntry{"%s   port %s   firmware %s", "%s   porta %s   firmware %s",
                                         "%s   puerto %s   firmware %s"};

}  // namespace texts

// What the operator chose in the comparison of the pages with the terminal.
enum class CompareChoice { Close, Transmit, TakeTerminal };

// The operation's name as the status bar shows it.
std::string_view OperationTitle(Operation operation, int language);
// Why an operation failed, in a few words ("no answer").
std::string_view OutcomeWords(Outcome outcome, int language);
// "Transmit done 14:02", "Receive failed: no answer 14:03", "Receive cancelled 14:05".
std::string ResultLine(Operation operation, Outcome outcome, int language, std::string_view clock);

// The remaining time of a run of items, from the pace so far; nothing until the pace means something.
std::optional<std::chrono::seconds> TimeLeft(int done, int total, std::chrono::milliseconds elapsed);
// "120 of 850, about 25 s left" (without the time while it is not known).
std::string ProgressLine(int done, int total, std::optional<std::chrono::seconds> left, int language);

// The status bar's fields; empty ones are not shown.
struct StatusLine {
    std::string port;
    std::string firmware;
    std::string signal;
    std::string file;  // the setting file's name, or the words for none, with " *" for unsaved edits
    std::string fileTip;
    std::string result;  // the last operation's result with its time
    std::string resultTip;

    bool operator==(const StatusLine&) const = default;
};

}  // namespace oxt
