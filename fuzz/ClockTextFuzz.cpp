// The clock parser and formatter: any text parses without a read outside it; a 20-character text
// yields fields of 6, 4 and 3 characters and every other length none; what the formatter accepts
// parses back (with its zone appended) into the fields it was given, and the formatter of parsed
// fields gives the text back with the seconds set to 00.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzCheck.h"
#include "params/ClockText.h"

namespace {

using oxt::FormatClockText;
using oxt::ParseClockText;

void CheckParse(const std::string& text) {
    const oxt::ClockSettings fields = ParseClockText(text);
    if (text.size() != 20) {
        FUZZ_CHECK(fields.date.empty() && fields.time.empty() && fields.zone.empty());
        return;
    }
    FUZZ_CHECK(fields.date.size() == 6 && fields.time.size() == 4 && fields.zone.size() == 3);
    const std::string formatted = FormatClockText(fields.date, fields.time, fields.zone);
    if (!formatted.empty()) {
        const std::string expected = text.substr(0, 2) + "/" + text.substr(3, 2) + "/" + text.substr(6, 2) +
                                     "," + text.substr(9, 2) + ":" + text.substr(12, 2) + ":00";
        FUZZ_CHECK(formatted == expected);
    }
}

void CheckFormat(FuzzedDataProvider& input) {
    const std::string date = input.ConsumeRandomLengthString(8);
    const std::string time = input.ConsumeRandomLengthString(6);
    const std::string zone = input.ConsumeRandomLengthString(5);
    const std::string text = FormatClockText(date, time, zone);
    if (text.empty()) {
        return;
    }
    FUZZ_CHECK(text.size() == 17);
    const oxt::ClockSettings fields = ParseClockText(text + zone);
    FUZZ_CHECK(fields.date == date && fields.time == time && fields.zone == zone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckParse(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    CheckFormat(input);
    return 0;
}
