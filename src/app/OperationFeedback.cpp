/*
 * Turns an operation and its outcome into the status bar's texts in the operator's language, and a
 * run of items into the wait window's "N of M" line with an estimate of the time left. TimeLeft
 * works out the estimate and ProgressLine only formats what it is given.
 */
#include "app/OperationFeedback.h"

namespace oxt {
namespace {

// The Portuguese and Spanish forms put the time after "às" or "a las", and the failure words in
// parentheses.
constexpr LocalText kDoneFormat{"%s done %s", "%s: concluído às %s", "%s: completado a las %s"};
constexpr LocalText kFailedFormat{"%s failed: %s %s", "%s: falhou (%s) às %s", "%s: falló (%s) a las %s"};
constexpr LocalText kCancelledFormat{"%s cancelled %s", "%s: cancelado às %s", "%s: cancelado a las %s"};

}  // namespace

std::string_view OperationTitle(Operation operation, int language) {
    static constexpr LocalText kTitles[] = {
        {"Login", "Início de sessão", "Inicio de sesión"},
        {"Receive", "Recebimento", "Recepción"},
        {"Transmit", "Envio", "Envío"},
        {"Password change", "Troca de senha", "Cambio de contraseña"},
        {"Page read", "Leitura da página", "Lectura de la página"},
        {"Page command", "Comando da página", "Comando de la página"},
        {"Open", "Abertura do arquivo", "Apertura del archivo"},
        {"Save", "Gravação do arquivo", "Guardado del archivo"},
        {"Compare", "Comparação", "Comparación"},
    };
    // The table is indexed by the enum's value, so its entries must stay in the same order as
    // Operation's values.
    return kTitles[static_cast<int>(operation)](language);
}

std::string_view OutcomeWords(Outcome outcome, int language) {
    static constexpr LocalText kWords[] = {
        {"done", "concluído", "completado"},
        {"refused by the terminal", "recusado pelo terminal", "rechazado por el terminal"},
        {"no answer", "sem resposta", "sin respuesta"},
        {"port unavailable", "porta indisponível", "puerto no disponible"},
        {"file error", "erro de arquivo", "error de archivo"},
        {"entry refused", "entrada recusada", "entrada rechazada"},
        {"cancelled", "cancelado", "cancelado"},
    };
    // The table is indexed by Outcome's value in the same way, so its order must follow that enum.
    return kWords[static_cast<int>(outcome)](language);
}

std::string ResultLine(Operation operation, Outcome outcome, int language, std::string_view clock) {
    const std::string title(OperationTitle(operation, language));
    // The time is copied into a std::string because a string_view gives no terminated buffer for
    // Format's c_str arguments.
    const std::string time(clock);
    switch (outcome) {
        case Outcome::Done:
            return Format(kDoneFormat(language), title.c_str(), time.c_str());
        case Outcome::Interrupted:
            return Format(kCancelledFormat(language), title.c_str(), time.c_str());
        // Every outcome other than Done and Interrupted is a failure, worded through OutcomeWords.
        default:
            return Format(kFailedFormat(language), title.c_str(),
                          std::string(OutcomeWords(outcome, language)).c_str(), time.c_str());
    }
}

std::optional<std::chrono::seconds> TimeLeft(int done, int total, std::chrono::milliseconds elapsed) {
    // A few items and a second or two give a pace worth showing; the first items include the start-up.
    if (done < 3 || total <= done || elapsed < std::chrono::milliseconds(1500)) {
        return std::nullopt;
    }
    // Example: 120 of 850 done in 18000 ms gives 150 ms per item and 730 × 150 = 109500 ms left,
    // rounded up to 110 s.
    const double perItem = static_cast<double>(elapsed.count()) / done;
    const auto ms = static_cast<long long>(perItem * (total - done));
    return std::chrono::seconds((ms + 999) / 1000);
}

std::string ProgressLine(int done, int total, std::optional<std::chrono::seconds> left, int language) {
    std::string line = Format(texts::kItemsOf(language), done, total);
    if (left) {
        const long long s = left->count();
        line += ", ";
        // Below 90 s the seconds are shown, e.g. 25 gives "about 25 s left". From 90 s on, minutes
        // are rounded to the nearest one: 110 s gives (110+30)/60 = 2 min.
        line += s < 90 ? Format(texts::kSecondsLeft(language), static_cast<int>(s))
                       : Format(texts::kMinutesLeft(language), static_cast<int>((s + 30) / 60));
    }
    return line;
}

}  // namespace oxt
