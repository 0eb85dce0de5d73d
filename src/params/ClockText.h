#pragma once

#include <string>
#include <string_view>

#include "params/ValueStore.h"

namespace oxt {

// The "AT+CCLK" text YY/MM/DD,HH:MM:00 of a date DDMMYY, a time HHMM and a zone of a sign and two
// digits not above 48; the empty text when any of them has another form. The zone is checked but not
// part of the text.
std::string FormatClockText(std::string_view date, std::string_view time, std::string_view zone);

// The fields of the terminal's clock text YY/MM/DD,HH:MM:SS followed by a three-character zone; all
// three empty for a text of any other length.
ClockSettings ParseClockText(std::string_view text);

}  // namespace oxt
