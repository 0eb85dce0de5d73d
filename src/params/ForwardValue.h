#pragma once

#include <string>
#include <string_view>

namespace oxt {

// The fields of one call forwarding value ("AT+CCFC0" to "AT+CCFC3"), e.g. 2,3,"55860",129,7,,,20.
struct ForwardFields {
    std::string first;       // the reason
    std::string second;      // the mode: 3 registered, 4 erased
    std::string number;      // without its quotes
    std::string numberType;  // 145 international, 129 national
};

// Takes a forward value apart by character positions, as the terminal and our export write it, and
// returns the no-reply time that follows ",7,,,". Fields the value is too short for keep what the
// caller put in them.
std::string SplitForwardValue(std::string_view value, ForwardFields& fields);

}  // namespace oxt
