/*
 * Tests that parameter and AT command answers are written into a ProfileDocument and read back.
 * RecordParameterAnswer stores a quoted value under the [PARA] section, keyed by the decimal id.
 * RecordAtAnswer turns selected AT answers into settings in the AT section. ImportParameters then
 * reads both sections into a ValueStore, and LoadWriteList lists a section's entries in file
 * order. Every case builds its own document, so no state passes between cases.
 */
#include <gtest/gtest.h>

#include "params/ParameterFile.h"
#include "params/ParameterRecording.h"

namespace oxt {
namespace {

// Each row pairs a raw answer with the value that must be stored. Besides GetString, the whole
// file text is compared, so the value must sit inside double quotes on a CRLF-ended line under
// [PARA], with its spaces kept as given.
TEST(RecordParameterAnswer, KeepsValuesQuotedAndEmptiesTheTerminalsEmptyMarker) {
    struct Case {
        const char* answer;
        const char* recorded;
    } cases[] = {
        {"12", "12"},
        {" 12 ", " 12 "},
        {"", ""},
        {"EMPTY", ""},
        {"NUMBER EMPTY", ""},
        {"empty", "empty"},  // the marker is upper case
        {"0*0", "0*0"},
        {"0*0*0*0", "0*0*0*0"},
        {"0.0.0", "0.0.0"},
        {"***", "***"},
        {"0*0EMPTY", "0*0EMPTY"},  // a placeholder pattern wins over the marker
        {"EMPTY0.0.0.0", "EMPTY0.0.0.0"},
        {"EMPTY***", "EMPTY***"},
        {"EMPTY0*", ""},
    };
    for (const Case& c : cases) {
        // A fresh document per case keeps ToText down to one section header and one entry.
        ProfileDocument file;
        RecordParameterAnswer(file, 16542, c.answer);
        EXPECT_EQ(file.GetString(kParaSection, "16542", "absent"), c.recorded) << c.answer;
        EXPECT_EQ(file.ToText(), std::string("[PARA]\r\n16542=\"") + c.recorded + "\"\r\n") << c.answer;
    }
}

// Recording id 5 a second time must replace its existing line in place: 5 stays ahead of 33 and no
// duplicate key appears.
TEST(RecordParameterAnswer, WritesTheIdInDecimalAndRewritesItsLine) {
    ProfileDocument file;
    RecordParameterAnswer(file, 5, "01");
    RecordParameterAnswer(file, 33, "00");
    RecordParameterAnswer(file, 5, "00");
    EXPECT_EQ(file.ToText(), "[PARA]\r\n5=\"00\"\r\n33=\"00\"\r\n");
}

// The key is the upper-cased command, and for AT+CCFC the first field of the argument is appended
// to it. For example, "=1,2" with the answer "1,1,\"55860\",129" gives key AT+CCFC1 and the value
// "1,3,\"55860\",129": an active status records mode 3 and an inactive one records 4. Reason 2
// also appends ",7,,," and the reply time, which is 0 when the answer has none.
TEST(RecordAtAnswer, BuildsTheAtSettingsFromTheAnswers) {
    struct Answer {
        const char* command;
        const char* argument;
        const char* value;
        int number;
    };
    struct Case {
        const char* rule;
        std::vector<Answer> answers;
        const char* key;
        const char* recorded;  // nullptr: nothing recorded
    } cases[] = {
        {"call waiting on", {{"AT+CCWA", "=1,2", "1,1", 0}}, "AT+CCWA", "1,2"},
        {"call waiting off", {{"AT+CCWA", "=1,2", "0,7", 0}}, "AT+CCWA", "0,2"},
        {"lower case command", {{"at+ccwa", "=1,2", "1,1", 0}}, "AT+CCWA", "1,2"},
        {"forward inactive", {{"AT+CCFC", "=0,2", "0,7", 0}}, "AT+CCFC0", "0,4"},
        {"forward active", {{"AT+CCFC", "=1,2", "1,1,\"55860\",129", 0}}, "AT+CCFC1", "1,3,\"55860\",129"},
        {"no reply forward with its time",
         {{"AT+CCFC", "=2,2", "1,1,\"+5511\",145,,,20", 0}},
         "AT+CCFC2",
         "2,3,\"+5511\",145,7,,,20"},
        {"no reply forward without a time",
         {{"AT+CCFC", "=2,2", "1,1,\"333\",129", 0}},
         "AT+CCFC2",
         "2,3,\"333\",129,7,,,0"},
        {"not reachable", {{"AT+CCFC", "=3,2", "1,1,\"444\",129", 0}}, "AT+CCFC3", "3,3,\"444\",129"},
        {"a later inactive class keeps the active one",
         {{"AT+CCFC", "=1,2", "1,1,\"555\",129", 0}, {"AT+CCFC", "=1,2", "0,2", 1}},
         "AT+CCFC1",
         "1,3,\"555\",129"},
        {"a later active class replaces the inactive one",
         {{"AT+CCFC", "=1,2", "0,2", 0}, {"AT+CCFC", "=1,2", "1,1,\"555\",129", 1}},
         "AT+CCFC1",
         "1,3,\"555\",129"},
        {"the clock as answered",
         {{"AT+CCLK", "?", "\"13/06/05,14:30:00-12\"", 0}},
         "AT+CCLK",
         "\"13/06/05,14:30:00-12\""},
        {"the firmware version as answered", {{"AT+CVERSION", "", "B01V2.3", 0}}, "AT+CVERSION", "B01V2.3"},
        {"only the first line of the version",
         {{"AT+CVERSION", "", "B01V2.3", 0}, {"AT+CVERSION", "", "x", 1}},
         "AT+CVERSION",
         "B01V2.3"},
        {"other commands are not recorded", {{"AT+CSQ", "", "20,99", 0}}, "AT+CSQ", nullptr},
        {"a forward query without a reason", {{"AT+CCFC", "", "1,1,\"5\",129", 0}}, "AT+CCFC", nullptr},
    };
    for (const Case& c : cases) {
        ProfileDocument file;
        for (const Answer& a : c.answers) {
            RecordAtAnswer(file, a.command, a.argument, a.value, a.number);
        }
        // For these rows the AT section must hold no key at all, so GetKeys has to report false. A
        // recording under any other key would fail the case.
        if (c.recorded == nullptr) {
            std::vector<std::string> keys;
            EXPECT_FALSE(file.GetKeys(kAtSection, keys)) << c.rule;
        } else {
            EXPECT_EQ(file.GetString(kAtSection, c.key, "absent"), c.recorded) << c.rule;
        }
    }
}

// This is a round trip. The recorded AT+CCFC entries come back per reason as flags "01" or "00",
// numbers without quotes, and the no-reply time 25. The call-waiting answer "1,1" imports as "01".
TEST(RecordAtAnswer, RecordedAnswersImportIntoTheForwardPage) {
    ProfileDocument file;
    RecordParameterAnswer(file, 33, "01");
    RecordAtAnswer(file, "AT+CCWA", "=1,2", "1,1", 0);
    RecordAtAnswer(file, "AT+CCFC", "=0,2", "0,7", 0);
    RecordAtAnswer(file, "AT+CCFC", "=1,2", "1,1,\"55860\",129", 0);
    RecordAtAnswer(file, "AT+CCFC", "=2,2", "1,1,\"+5511\",145,,,25", 0);
    RecordAtAnswer(file, "AT+CCFC", "=3,2", "0,7", 0);
    RecordAtAnswer(file, "AT+CVERSION", "", "B01V2.3", 0);
    ValueStore store;
    ASSERT_TRUE(ImportParameters(store, file));
    EXPECT_EQ(store.Get(33), "01");
    EXPECT_EQ(store.forward.callWaiting, "01");
    EXPECT_EQ(store.forward.flags, (std::array<std::string, 4>{"00", "01", "01", "00"}));
    EXPECT_EQ(store.forward.numbers, (std::array<std::string, 4>{"", "55860", "+5511", ""}));
    EXPECT_EQ(store.forward.noReplyTime, "25");
    EXPECT_EQ(store.firmwareVersion, "B01V2.3");
}

// The two sections in the parsed text hold three entries and one entry.
TEST(LoadWriteList, GivesTheSectionsEntriesInFileOrder) {
    ProfileDocument file;
    file.Parse(
        "[PARA]\r\n16550=\"5678\"\r\n16549=\"1234\"\r\n16548=\"1234\",\"5678\"\r\n"
        "[ATCMD]\r\nAT+CCLK=\"13/06/05,14:30:00\"\r\n");
    // Stale contents placed beforehand show that LoadWriteList replaces both vectors rather than
    // appending to them.
    std::vector<std::string> keys{"stale"};
    std::vector<std::string> values{"stale"};
    EXPECT_EQ(LoadWriteList(file, kParaSection, keys, values), 3);
    EXPECT_EQ(keys, (std::vector<std::string>{"16550", "16549", "16548"}));
    // Only the outer quotes are removed, so a value written as "1234","5678" keeps its inner
    // quote-comma-quote.
    EXPECT_EQ(values, (std::vector<std::string>{"5678", "1234", "1234\",\"5678"}));
    EXPECT_EQ(LoadWriteList(file, kAtSection, keys, values), 1);
    EXPECT_EQ(values, (std::vector<std::string>{"13/06/05,14:30:00"}));
    // A section that does not exist yields 0 and leaves both vectors empty.
    EXPECT_EQ(LoadWriteList(file, "NONE", keys, values), 0);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace oxt
