#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "params/ParameterFile.h"

namespace oxt {
namespace {

using namespace std::string_literals;

// A store whose values are all set, to see that a refused file changes none of them.
ValueStore HeldStore() {
    ValueStore store;
    for (int id : {2, 33, 34, 1000, 1001, 3001, 9500, 16542, 17000}) {
        store.Set(id, "held");
    }
    store.forward = {true, true, true, "01", {"01", "00", "01", "00"}, {"111", "", "333", ""}, "15"};
    store.clock = {"050613", "1430", "-03"};
    return store;
}

// Line ends cannot reach a value through a file (they end the line), so the values to refuse are the
// ones with a NUL byte or a double quote, and an unquoted field that is not a number.
struct UnsafeCase {
    const char* name;
    std::string fileText;
    const char* refusedEntry;
};

class ScriptValueSafety : public ::testing::TestWithParam<UnsafeCase> {};

TEST_P(ScriptValueSafety, AFileWithAValueThatWouldChangeACommandIsRefusedWhole) {
    const UnsafeCase& c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("shop.txt").toStdString();
    std::ofstream(path, std::ios::binary) << "[PARA]\r\n33=\"01\"\r\n" << c.fileText;

    ValueStore store = HeldStore();
    const FileReport report = ImportParameterFile(store, path, true);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.refusedEntry, c.refusedEntry);
    EXPECT_EQ(report.status, "Script file [shop.txt] refused: the value of "s + c.refusedEntry +
                                 " cannot be sent to the terminal!");
    EXPECT_TRUE(report.errorBox);

    // Nothing of the file reached the store, so nothing of it can reach the terminal.
    const ValueStore held = HeldStore();
    for (int id : {2, 33, 34, 1000, 1001, 3001, 9500, 16542, 17000}) {
        EXPECT_EQ(store.Get(id), held.Get(id)) << id;
    }
    EXPECT_EQ(store.forward.numbers, held.forward.numbers);
    EXPECT_EQ(store.forward.noReplyTime, held.forward.noReplyTime);
    EXPECT_EQ(store.clock.date, held.clock.date);
    EXPECT_FALSE(store.loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ScriptValueSafety,
    ::testing::Values(
        UnsafeCase{"QuoteThatAddsAField", "3001=\"12\",\"99\"\r\n", "3001"},
        UnsafeCase{"QuoteThatAddsACommand", "1000=\"55\";+CFUN=0;\"\"\r\n", "1000"},
        UnsafeCase{"LoneQuote", "34=\"5\"5\"\r\n", "34"},
        UnsafeCase{"NulInAFlag", "1001=\"01\0AT&F\"\r\n"s, "1001"},
        UnsafeCase{"NulInACallBackNumber", "17000=\"5566\0\"\r\n"s, "17000"},
        UnsafeCase{"QuoteInTheClockDate", "[ATCMD]\r\nAT+CCLK=\"13/06/\"5,14:30:00-12\"\r\n", "AT+CCLK"},
        UnsafeCase{"NulInTheClockTime", "[ATCMD]\r\nAT+CCLK=\"13/06/05,1\0:30:00-12\"\r\n"s, "AT+CCLK"},
        UnsafeCase{"CommandAfterTheNoReplyTime",
                   "[ATCMD]\r\nAT+CCFC2=\"2,3,\"55860\",129,7,,,20;+CFUN=0\"\r\n", "AT+CCFC2"},
        UnsafeCase{"FieldAfterTheNoReplyTime", "[ATCMD]\r\nAT+CCFC2=\"2,3,\"55860\",129,7,,,20,1\"\r\n",
                   "AT+CCFC2"},
        UnsafeCase{"NulInAForwardNumber", "[ATCMD]\r\nat+ccfc1=\"1,3,\"55\0;\",129\"\r\n"s, "at+ccfc1"},
        // Sent only when not empty or only under another flag, but sent as stored all the same.
        UnsafeCase{"QuoteInTheHotLineNumber", "9630=\"55\";+CFUN=0;\"\"\r\n", "9630"},
        UnsafeCase{"QuoteInTheCspNumber", "16542=\"2\"5\"\r\n", "16542"},
        UnsafeCase{"NulInAnOutgoingTimeLimit", "16209=\"60\0\"\r\n"s, "16209"},
        UnsafeCase{"QuoteInTheCallBackTime", "16539=\"2\"0\"\r\n", "16539"}),
    [](const auto& info) { return std::string(info.param.name); });

// Values a Transmit never sends with their text: shown only, or sent as a number made from them.
struct NeverSentCase {
    const char* name;
    int id;
    std::string value;  // as the file holds it between its quotes
    std::string stored;
};

class NeverSentValue : public ::testing::TestWithParam<NeverSentCase> {};

TEST_P(NeverSentValue, IsTakenAsReadAndNoTransmitCarriesIt) {
    const NeverSentCase& c = GetParam();
    ProfileDocument file;
    file.Parse("[PARA]\r\n33=\"01\"\r\n" + std::to_string(c.id) + "=\"" + c.value + "\"\r\n");
    ValueStore store;
    std::string refused;
    ASSERT_TRUE(ImportParameters(store, file, &refused)) << refused;
    EXPECT_EQ(refused, "");
    EXPECT_EQ(store.Get(c.id), c.stored);
    EXPECT_EQ(store.Get(33), "01");

    ProfileDocument exported;
    ExportParameters(store, exported);
    std::vector<std::string> keys;
    exported.GetKeys(kParaSection, keys);
    for (const std::string& key : keys) {
        const std::string value = exported.GetString(kParaSection, key);
        EXPECT_EQ(value.find_first_of("\"\0"s), std::string::npos) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, NeverSentValue,
                         ::testing::Values(NeverSentCase{"GeneralPassword", 32, "ab\"cd", "ab\"cd"},
                                           NeverSentCase{"StartUpPinLock", 6000, "0\"1", "0\"1"},
                                           NeverSentCase{"PinShownOnly", 6002, "12\0#"s, "12\0#"s},
                                           NeverSentCase{"FixedPin", 6004, "\"9\"", "\"9\""},
                                           NeverSentCase{"UseRandomPin", 6005, "1\0"s, "1\0"s},
                                           NeverSentCase{"SimBinding", 7000, "0\"", "0\""},
                                           NeverSentCase{"SimSerialNumber", 7001,
                                                         "8955\"0312\0x3456789012345"s,
                                                         "8955\"0312\0x34567890"s},
                                           NeverSentCase{"CallBackHeader", 16512, "x\"y", "x\"y"},
                                           NeverSentCase{"CallBackHeader1808", 16513, "\0\""s, "\0\""s},
                                           NeverSentCase{"StartUpLockState", 16550, "01\"", "01\""},
                                           NeverSentCase{"SignalLevel", 18002, "2\"3", "2\"3"},
                                           // Sent as "1"/"0" or as a digit made from the value.
                                           NeverSentCase{"OutgoingTimeOn", 16208, "1\"", "1\""},
                                           NeverSentCase{"IncomingTimeOn", 16515, "1\0"s, "1\0"s},
                                           NeverSentCase{"DialTimeout", 2, "5\";+CFUN=0", "5\";+CFUN=0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptValueSafety, ValuesTheImportDoesNotTakeOrThatTravelUnchangedAreAccepted) {
    ProfileDocument file;
    file.Parse(
        "[PARA]\r\n"
        "3001=\"  +55 11;#*\"\r\n"  // blanks, ';', '#' and '*' stay inside the quotes
        "12345=\"not \"taken\"\"\r\n"
        "16548=\"1111\",\"2222\"\r\n"  // the PIN change's two parts are the export's, never imported
        "[ATCMD]\r\n"
        "AT+CCFC2=\"2,3,\"55860\",129,7,,,20\"\r\n"
        "AT+CCFC1=\"1,4\"\r\n"
        "AT+CCLK=\"13/06/05,14:30:00-12\"\r\n"
        "AT+CVERSION=\"V1.5 \"beta\"\"\r\n");
    ValueStore store;
    std::string refused;
    ASSERT_TRUE(ImportParameters(store, file, &refused));
    EXPECT_EQ(refused, "");
    EXPECT_EQ(store.Get(3001), "  +55 11;#*");
    EXPECT_FALSE(store.Has(12345));
    EXPECT_FALSE(store.Has(16548));
    EXPECT_EQ(store.forward.noReplyTime, "20");
    EXPECT_EQ(store.firmwareVersion, "V1.5 \"beta\"");
}

// Whatever a file that the import took holds, the export of the store puts every value where the design
// has it: PARA values without a quote, NUL or line end (16548 carries the one quoted pair of the PIN
// change), AT values with quotes only around the forward number and nothing but numbers outside them.
TEST(ScriptValueSafety, WhatAnImportedFileExportsCannotBreakOutOfItsCommand) {
    ProfileDocument file;
    file.Parse(
        "[PARA]\r\n3001=\"1;2\"\r\n16207=\"01\"\r\n1001=\"01\"\r\n34=\"+55\"\r\n"
        "[ATCMD]\r\nAT+CCWA=\"1\"0\"\r\nAT+CCFC0=\"0,3,\"+55;1\",145\"\r\nAT+CCFC2=\"2,3,\"7\",129,7,,,"
        "25\"\r\n"
        "AT+CCLK=\"13/06/05,14:30:00-12\"\r\n");
    ValueStore store;
    store.forward.enabled = store.forward.waitingSection = store.forward.forwardSection = true;
    store.pin = {"", "1111", "2222", "2222", kPinChange};
    ASSERT_TRUE(ImportParameters(store, file));
    store.pin = {"", "1111", "2222", "2222", kPinChange};  // the import clears the PIN texts

    ProfileDocument exported;
    ExportParameters(store, exported);
    std::vector<std::string> keys;
    exported.GetKeys(kParaSection, keys);
    for (const std::string& key : keys) {
        const std::string value = exported.GetString(kParaSection, key);
        EXPECT_EQ(value.find_first_of("\r\n\0"s), std::string::npos) << key;
        if (key == "16548") {
            EXPECT_EQ(value, "1111\",\"2222");
        } else {
            EXPECT_EQ(value.find('"'), std::string::npos) << key << "=" << value;
        }
    }
    exported.GetKeys(kAtSection, keys);
    ASSERT_FALSE(keys.empty());
    for (const std::string& key : keys) {
        const std::string value = exported.GetString(kAtSection, key);
        EXPECT_EQ(value.find_first_of("\r\n\0"s), std::string::npos) << key;
        // Outside the quoted number only digits and commas.
        std::string outside = value;
        const auto open = outside.find('"');
        if (open != std::string::npos) {
            const auto close = outside.find('"', open + 1);
            ASSERT_NE(close, std::string::npos) << key;
            outside.erase(open, close - open + 1);
        }
        if (key != "AT+CCLK") {
            EXPECT_EQ(outside.find_first_not_of("0123456789,"), std::string::npos) << key << "=" << value;
        }
    }
}

}  // namespace
}  // namespace oxt
