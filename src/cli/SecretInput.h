#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"

namespace oxt {

// Reads the secrets oxtctl needs without ever echoing or printing them.
class SecretInput {
  public:
    // Longest first line a password file may have: a password is a few characters, so a longer line
    // (or a file such as /dev/zero that never ends one) is not a password file.
    static constexpr std::size_t kMaxSecretLine = 4096;

    // The first line of a file ("-": standard input), without its line end; nothing when the file
    // cannot be read or its first line is longer than kMaxSecretLine (error says why, in language).
    static std::optional<std::string> FromFile(const std::string& path, int language, std::string& error);

    // Asks on the controlling terminal with echo off; nothing when there is no terminal.
    static std::optional<std::string> Ask(std::string_view prompt, std::string& error);

    // The secret from its source: the value, the file, or the terminal with prompt.
    static std::optional<std::string> Get(const SecretSource& source, std::string_view prompt, int language,
                                          std::string& error);
};

}  // namespace oxt
