#pragma once

#include <cstddef>
#include <string_view>

#include "params/ValueStore.h"
#include "platform/LocalText.h"

namespace oxt {

// Length limits on the pages count characters; texts are UTF-8, so continuation bytes do not count.
inline size_t CharCount(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

// The decimal number at the start of a text, as the pages read the numbers typed into them: a text
// that does not start with a digit (a sign or a blank first) counts as 0.
inline int LeadingNumber(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9' ? TextToInt(text) : 0;
}

// A password travels inside a quoted value of a command: a line end or a NUL would end the command
// early and a double quote its value, so such a password could add fields or commands of its own.
inline bool IsSendableSecret(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0\"", 4)) == std::string_view::npos;
}
inline constexpr LocalText kSecretUnsendable{
    "Error: A password must not hold a line break, a NUL character or a double quote!",
    "Erro: A senha não pode conter quebra de linha, caractere NUL ou aspas duplas!",
    "Error: La contraseña no puede contener saltos de línea, caracteres NUL ni comillas dobles!"};

// True when the text is not empty and holds only "0" to "9".
inline bool IsDigitsOnly(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace oxt
