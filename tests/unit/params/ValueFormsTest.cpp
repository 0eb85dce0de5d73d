#include <gtest/gtest.h>

#include "params/ClockText.h"
#include "params/ForwardValue.h"

namespace oxt {
namespace {

TEST(SplitForwardValue, TakesTheValueApartByPosition) {
    struct Case {
        const char* value;
        const char* first;
        const char* second;
        const char* number;
        const char* type;
        const char* time;
    } cases[] = {
        // What the export and the recording write.
        {"2,3,\"55860\",129,7,,,20", "2", "3", "55860", "129", "20"},
        {"1,3,\"55860\",129", "1", "3", "55860", "129", ""},
        {"0,3,\"+551199\",145", "0", "3", "+551199", "145", ""},
        {"2,3,\"55860\",129,7,,,", "2", "3", "55860", "129", ""},
        {"1,4", "1", "4", "", "", ""},
        {"4,4", "4", "4", "", "", ""},
        // Blanks after the commas: the second field and the quote move one place.
        {"1, 3,\"555\",129", "1", "3", "555", "129", ""},
        {"1, 4", "1", "4", "", "", ""},
        {"1, ", "1", "", "", "", ""},
        {"1,3,\"555\", 129", "1", "3", "555", "129", ""},
        // The time after ",, " when the type holds ",,,".
        {"2,3,\"5\",129,,,7,, 20", "2", "3", "5", "129", "20"},
        // A type that starts with a comma gives no time.
        {"1,3,\"5\",,,,9", "1", "3", "5", ",,,9", ""},
        // A quote inside the type: the time is what follows the next '",' and the comma after it.
        {"1,3,\"5\",1,9\"x\",7,30", "1", "3", "5", "1", "30"},
        {"1,3,\"5\",129\"x\",7", "1", "3", "5", "129", ""},
        // No quotes at all: the number is empty and the type starts seven places in.
        {"1,3,55860", "1", "3", "", "60", ""},
        {"1,3,\"5\"", "1", "3", "5", "", ""},
        {"1,3,\"", "1", "3", "", "", ""},
    };
    for (const Case& c : cases) {
        ForwardFields fields;
        const std::string time = SplitForwardValue(c.value, fields);
        EXPECT_EQ(fields.first, c.first) << c.value;
        EXPECT_EQ(fields.second, c.second) << c.value;
        EXPECT_EQ(fields.number, c.number) << c.value;
        EXPECT_EQ(fields.numberType, c.type) << c.value;
        EXPECT_EQ(time, c.time) << c.value;
    }
}

TEST(SplitForwardValue, ShortValuesLeaveTheCallersFieldsAlone) {
    for (const char* value : {"", "1", "1,"}) {
        ForwardFields fields{"f", "s", "n", "t"};
        EXPECT_EQ(SplitForwardValue(value, fields), "") << value;
        EXPECT_EQ(fields.first, "f") << value;
        EXPECT_EQ(fields.number, "n") << value;
    }
    ForwardFields fields{"f", "s", "n", "t"};
    EXPECT_EQ(SplitForwardValue("1,4", fields), "");
    EXPECT_EQ(fields.first, "1");
    EXPECT_EQ(fields.second, "4");
    EXPECT_EQ(fields.number, "n");
    EXPECT_EQ(fields.numberType, "t");
}

TEST(ClockText, FormatsOnlyWellShapedFields) {
    struct Case {
        const char* date;
        const char* time;
        const char* zone;
        const char* text;
    } cases[] = {
        {"050613", "1430", "-03", "13/06/05,14:30:00"},
        {"311299", "2359", "+48", "99/12/31,23:59:00"},
        {"050613", "1430", "+4a", "13/06/05,14:30:00"},  // the zone's number is its leading digits
        {"05061", "1430", "-03", ""},
        {"0506130", "1430", "-03", ""},
        {"050613", "143", "-03", ""},
        {"050613", "1430", "-49", ""},
        {"050613", "1430", "03", ""},
        {"050613", "1430", "x03", ""},
        {"050613", "1430", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatClockText(c.date, c.time, c.zone), c.text)
            << c.date << " " << c.time << " " << c.zone;
    }
}

TEST(ClockText, ParsesOnlyTheTerminalsTwentyCharacterForm) {
    struct Case {
        const char* text;
        const char* date;
        const char* time;
        const char* zone;
    } cases[] = {
        {"13/06/05,14:30:00-12", "050613", "1430", "-12"},
        {"99/12/31,23:59:59+08", "311299", "2359", "+08"},
        {"13/06/05,14:30:00", "", "", ""},
        {"\"13/06/05,14:30:00-12\"", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const ClockSettings clock = ParseClockText(c.text);
        EXPECT_EQ(clock.date, c.date) << c.text;
        EXPECT_EQ(clock.time, c.time) << c.text;
        EXPECT_EQ(clock.zone, c.zone) << c.text;
    }
}

TEST(ClockText, ParsedFieldsFormatBackToTheSameClock) {
    const ClockSettings clock = ParseClockText("13/06/05,14:30:00-03");
    EXPECT_EQ(FormatClockText(clock.date, clock.time, clock.zone), "13/06/05,14:30:00");
}

}  // namespace
}  // namespace oxt
