/*
 * Tests the pure functions in the login namespace that the login dialog is built on. They cover
 * the port, baud and language lists and which entries saved settings select, and the captions in
 * each language. They also cover the bytes of the password command and whether a terminal line is
 * final or a refusal. Nothing here opens a port or runs an event loop, so each case is a direct
 * input checked against its output.
 */
#include <gtest/gtest.h>

#include "app/LoginRules.h"
#include "app/ShellTexts.h"

namespace oxt {
namespace {

using Entries = std::vector<std::string>;

// The port name is the text inside the parentheses, even without a closing one, so "Odd (COM4"
// gives COM4. A name with no parentheses, or with empty ones, stays whole. An empty enumeration
// gives COM1 alone.
TEST(LoginPortList, TakesThePortNameOutOfEachFriendlyName) {
    struct Case {
        Entries friendly;
        Entries expected;
    };
    const Case cases[] = {
        {{}, {"COM1"}},
        {{"Communications Port (COM3)"}, {"COM3"}},
        {{"USB Serial (COM12) extra", "Plain name"}, {"COM12", "Plain name"}},
        {{"USB Serial Converter (ttyUSB0)", "Serial port (ttyS0)"}, {"ttyUSB0", "ttyS0"}},
        {{"Odd (COM4"}, {"COM4"}},
        {{"Empty ()"}, {"Empty ()"}},
    };
    for (const Case& c : cases) {
        // The saved port passed is COM1, which each non-empty case already lists or leaves out, so
        // only the friendly names shape the result.
        EXPECT_EQ(login::PortEntries(c.friendly, "COM1"), c.expected) << testing::PrintToString(c.friendly);
    }
}

// A saved absolute path or URL that the list lacks is appended; one already listed is not
// repeated, and a bare name missing from the list is not added. The empty enumeration still yields
// COM1 ahead of the saved path.
TEST(LoginPortList, AddsASavedAbsolutePathTheEnumerationCannotList) {
    EXPECT_EQ(login::PortEntries({"X (ttyS0)"}, "/dev/pts/7"), (Entries{"ttyS0", "/dev/pts/7"}));
    EXPECT_EQ(login::PortEntries({}, "/tmp/oxt-sim"), (Entries{"COM1", "/tmp/oxt-sim"}));
    EXPECT_EQ(login::PortEntries({"X (/dev/pts/7)"}, "/dev/pts/7"), (Entries{"/dev/pts/7"}));
    EXPECT_EQ(login::PortEntries({"X (ttyS0)"}, "ttyUSB3"), (Entries{"ttyS0"}));
    EXPECT_EQ(login::PortEntries({"X (ttyS0)"}, "rfc2217://10.0.0.5:4001"),
              (Entries{"ttyS0", "rfc2217://10.0.0.5:4001"}));
}

// An entry matches when it begins with the saved name, compared without regard to case, and the
// last match wins. COM1 matches indexes 0, 1 and 3, so 3 is selected. When nothing matches, the
// first entry is selected.
TEST(LoginPortList, SavedPortSelectsTheLastEntryItsNameBegins) {
    const Entries ports = {"COM1", "COM10", "COM2", "COM12", "COM3"};
    EXPECT_EQ(login::PortSelection(ports, "COM1"), 3) << "COM1 also matches COM10 and COM12; the last wins";
    EXPECT_EQ(login::PortSelection(ports, "com1"), 3) << "compared without regard to case";
    EXPECT_EQ(login::PortSelection(ports, "COM12"), 3);
    EXPECT_EQ(login::PortSelection({"COM1", "COM2"}, "COM12"), 0) << "COM12 matches neither: first entry";
    EXPECT_EQ(login::PortSelection({"COM1", "COM2", "COM3"}, "COM2"), 1);
}

// BaudSelection takes the first rate that begins with the saved text: "1" reaches 19200 before
// 115200, giving index 3. Unlike the port list, no match gives -1.
TEST(LoginBaudList, HoldsTheRatesInOrderAndSelectsBySavedPrefix) {
    EXPECT_EQ(login::BaudRates(), (Entries{"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(login::BaudSelection("19200"), 3);
    EXPECT_EQ(login::BaudSelection("1"), 3) << "the first entry beginning with the text";
    EXPECT_EQ(login::BaudSelection("115200"), 6);
    EXPECT_EQ(login::BaudSelection("300"), -1);
}

// Only the exact codes "1" to "3" choose a language. Any other text, "02" included, falls back to
// English.
TEST(LoginLanguage, SavedCodeChoosesTheDialogLanguage) {
    EXPECT_EQ(login::LanguageOf("1"), kEnglish);
    EXPECT_EQ(login::LanguageOf("2"), kPortuguese);
    EXPECT_EQ(login::LanguageOf("3"), kSpanish);
    EXPECT_EQ(login::LanguageOf("4"), kEnglish);
    EXPECT_EQ(login::LanguageOf(""), kEnglish);
    EXPECT_EQ(login::LanguageOf("02"), kEnglish);
}

TEST(LoginLanguage, ListAndCaptionsFollowTheLanguage) {
    EXPECT_EQ(login::LanguageEntries(kEnglish), (Entries{"English", "Portuguese", "Spanish"}));
    EXPECT_EQ(login::LanguageEntries(kPortuguese), (Entries{"Inglês", "Português", "Espanhol"}));
    // The Spanish list keeps the trailing space after its Portuguese entry; the controller test
    // expects the same string in the dialog.
    EXPECT_EQ(login::LanguageEntries(kSpanish), (Entries{"Inglés", "Portugués ", "Español"}));

    const LoginCaptions es = login::CaptionsFor(kSpanish);
    EXPECT_EQ(es.title, "Iniciar sesión");
    EXPECT_EQ(es.baud, "Velocidad de transmisión(bps):");
    EXPECT_EQ(es.cancel, "Cancelar");
    const LoginCaptions pt = login::CaptionsFor(kPortuguese);
    EXPECT_EQ(pt.title, "Iniciar");
    EXPECT_EQ(pt.password, "Senha:");
    const LoginCaptions en = login::CaptionsFor(kEnglish);
    EXPECT_EQ(en.port, "COM Port:");
    EXPECT_EQ(en.ok, "OK");
}

// 17 bytes surround the password: "AT+WPAR=9996," is 13, plus two quotes, the CR and the NUL.
TEST(LoginPasswordCommand, CarriesCrAndTheNulByte) {
    const std::string command = login::PasswordCommand("1234");
    EXPECT_EQ(command.size(), 17u + 4u);
    EXPECT_EQ(command, std::string("AT+WPAR=9996,\"1234\"\r\0", 21));
}

// A final line must be exactly OK, ERROR or a line beginning +CME ERROR, compared without regard
// to case. A trailing space makes OK not final. Unsolicited lines are neither final nor refusals.
TEST(LoginAnswer, ClassifiesFinalLines) {
    struct Case {
        const char* line;
        bool final;
        bool refusal;
    };
    const Case cases[] = {
        {"OK", true, false},
        {"ok", true, false},
        {"ERROR", true, true},
        {"error", true, true},
        {"+CME ERROR: 16", true, true},
        {"+cme error:3", true, true},
        {"OK ", false, false},
        {"+CPIN: READY", false, false},
        {"RDY", false, false},
        {"+CMTI: \"SM\",1", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(login::IsFinalAnswer(c.line), c.final) << c.line;
        EXPECT_EQ(login::IsRefusal(c.line), c.refusal) << c.line;
    }
}

}  // namespace
}  // namespace oxt
