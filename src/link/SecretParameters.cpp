/*
 * Answers the AT log's two masking questions from the kSecretParameters table: a write is matched
 * by the id's text, a read answer by its number. A compile-time check keeps each id to one row.
 */
#include "link/SecretParameters.h"

#include <charconv>

namespace oxt {

static_assert(
    [] {
        for (const SecretParameter& a : kSecretParameters) {
            int rows = 0;
            for (const SecretParameter& b : kSecretParameters) {
                rows += a.id == b.id ? 1 : 0;
            }
            if (rows != 1) {
                return false;
            }
        }
        return true;
    }(),
    "each secret parameter has one row, so how it is masked is said once");

bool MasksWrite(std::string_view id) {
    for (const SecretParameter& secret : kSecretParameters) {
        char digits[16];
        // Decimal with no leading zeros, so "32" matches and "0032" does not; to_chars writes no
        // terminator, hence the explicit length.
        const auto end = std::to_chars(std::begin(digits), std::end(digits), secret.id).ptr;
        if (secret.masking != Masking::ReadAnswer && id == std::string_view(digits, end - digits)) {
            return true;
        }
    }
    return false;
}

bool MasksReadAnswer(int id) {
    for (const SecretParameter& secret : kSecretParameters) {
        if (secret.masking != Masking::Write && secret.id == id) {
            return true;
        }
    }
    return false;
}

}  // namespace oxt
