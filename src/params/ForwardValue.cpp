/*
 * Splits a call forwarding value into reason, mode, number, number type and no-reply time. It uses
 * fixed positions plus the first quote and commas, and allows a space after the first comma and
 * after the number's closing quote.
 */
#include "params/ForwardValue.h"

namespace oxt {
namespace {

constexpr auto npos = std::string_view::npos;

// Character i of the value, or the empty text past its end.
std::string CharAt(std::string_view value, std::size_t i) {
    return i < value.size() ? std::string(1, value[i]) : std::string();
}

// Gives the empty text rather than substr's out_of_range when pos is past the end.
std::string After(std::string_view text, std::size_t pos) {
    return pos < text.size() ? std::string(text.substr(pos)) : std::string();
}

}  // namespace

std::string SplitForwardValue(std::string_view value, ForwardFields& fields) {
    if (value.size() < 3) {
        return {};
    }
    fields.first = CharAt(value, 0);
    fields.second = value[2] == ' ' ? CharAt(value, 3) : CharAt(value, 2);
    if (value.size() < 5) {
        return {};
    }

    // Trace of 2,3,"55860",129,7,,,20: value[4] is the opening quote, so rest is
    // 55860",129,7,,,20. The closing quote is at 5, so type becomes 129,7,,,20 and number becomes
    // 55860. The ",,," branch then cuts type to 129 and time to 7,,,20, and finally time to 20.
    const std::string_view rest = value.substr(value.size() > 5 && value[5] == '"' ? 6 : 5);
    const std::size_t quote = rest.find('"');
    // Without a closing quote the number is empty and the type starts two characters in.
    const std::size_t q = quote == npos ? 0 : quote;
    std::string type;
    if (q + 2 < rest.size()) {
        type = After(rest, rest[q + 2] == ' ' ? q + 3 : q + 2);
    }
    fields.number = std::string(rest.substr(0, q));

    std::string time;
    if (type.find(",,,") != npos) {
        const std::size_t comma = type.find(',');
        if (comma != npos && comma > 0) {
            time = After(type, comma + 1);
            type.resize(comma);
            std::size_t gap = time.find(",,,");
            if (gap == npos) {
                gap = time.find(",, ");
            }
            if (gap != npos) {
                time = After(time, gap + 3);
            }
        }
    } else if (!type.empty()) {
        const std::size_t d = type.find('"');
        if (d != npos && d > 0) {
            time = After(type, d + 1);
            type.resize(d);
        }
        const std::size_t comma = type.find(',');
        if (comma != npos && comma > 0) {
            type.resize(comma);
        } else {
            time.clear();
        }
        if (!time.empty()) {
            const std::size_t quoteComma = time.find("\",");
            time = quoteComma == npos ? std::string() : After(time, quoteComma + 2);
            const std::size_t next = time.find(',');
            time = next == npos ? std::string() : After(time, next + 1);
        }
    }
    fields.numberType = std::move(type);
    return time;
}

}  // namespace oxt
