/*
 * Converts between the page's clock fields and the terminal's clock text by character positions.
 * Date ddmmyy and time hhmm become yy/mm/dd,hh:mm:00, 17 characters. A 20-character text
 * yy/mm/dd,hh:mm:ss plus a zone splits back into ddmmyy, hhmm and the zone, dropping the seconds.
 */
#include "params/ClockText.h"

namespace oxt {

std::string FormatClockText(std::string_view date, std::string_view time, std::string_view zone) {
    if (date.size() != 6 || time.size() != 4 || zone.size() != 3) {
        return {};
    }
    // E.g. zone "+49" is rejected and "-48" passes.
    if ((zone[0] != '+' && zone[0] != '-') || TextToInt(zone.substr(1)) > 48) {
        return {};
    }
    std::string text;
    text.reserve(17);
    text.append(date.substr(4, 2)).append("/").append(date.substr(2, 2)).append("/");
    text.append(date.substr(0, 2)).append(",").append(time.substr(0, 2)).append(":");
    text.append(time.substr(2, 2)).append(":00");
    return text;
}

ClockSettings ParseClockText(std::string_view text) {
    ClockSettings fields;
    if (text.size() != 20) {
        return fields;
    }
    fields.date.append(text.substr(6, 2)).append(text.substr(3, 2)).append(text.substr(0, 2));
    fields.time.append(text.substr(9, 2)).append(text.substr(12, 2));
    fields.zone = text.substr(17, 3);
    return fields;
}

}  // namespace oxt
