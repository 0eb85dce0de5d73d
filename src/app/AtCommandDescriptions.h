#pragma once

#include <string_view>

namespace oxt {

// The name of an AT write in error texts: the first row whose command text occurs in the last command
// sent; the empty text when none does.
std::string_view AtCommandDescription(std::string_view lastCommand, int language);

}  // namespace oxt
