#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"

namespace oxt {

// Reads the secrets oxtctl needs without ever echoing or printing them.
class SecretInput {
  public:
    // The first line of a file ("-": standard input), without its line end; nothing when the file
    // cannot be read (error says why).
    static std::optional<std::string> FromFile(const std::string& path, std::string& error);

    // Asks on the controlling terminal with echo off; nothing when there is no terminal.
    static std::optional<std::string> Ask(std::string_view prompt, std::string& error);

    // The secret from its source: the value, the file, or the terminal with prompt.
    static std::optional<std::string> Get(const SecretSource& source, std::string_view prompt,
                                          std::string& error);
};

}  // namespace oxt
