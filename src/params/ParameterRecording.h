#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ProfileDocument.h"

namespace oxt {

// How the device link puts the terminal's answers into the parameter file and takes the values to
// write out of it.

// Stores the value of an "AT+RPAR=" answer under the id in PARA: a value holding "EMPTY", or none,
// becomes the empty text unless it holds one of the terminal's placeholder patterns ("0*0", "0.0",
// "***" and their longer forms), which are kept as they are.
void RecordParameterAnswer(ProfileDocument& file, int id, std::string_view value);

// Stores answer line `answerNumber` (0 for the first) of the AT query command + argument in ATCMD:
// call waiting as "<status>,2"; a forward (key "AT+CCFC" and the reason digit of the argument) as
// "<reason>,3,"<number>",<type>" (no reply: ",7,,,<time>" added) when active, "<reason>,4" when not;
// the clock and the firmware version as answered. Later lines of one reply count only when they
// report an active service, so an inactive service class does not hide an active one.
void RecordAtAnswer(ProfileDocument& file, std::string_view command, std::string_view argument,
                    std::string_view value, int answerNumber);

// Fills keys and values with a section's entries in file order (the order they are written to the
// terminal) and returns their count.
int LoadWriteList(const ProfileDocument& file, std::string_view section, std::vector<std::string>& keys,
                  std::vector<std::string>& values);

}  // namespace oxt
