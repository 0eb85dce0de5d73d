/*
 * Helpers for the login dialog, with no state of their own beyond the fixed baud list. They turn
 * enumerated port names into list entries, pick the entries to preselect from the saved settings,
 * map a saved language code to a dialog language, build the captions and the two commands, and
 * classify the terminal's reply lines.
 */
#include "app/LoginRules.h"

#include <algorithm>
#include <cctype>

#include "app/ShellTexts.h"
#include "platform/LocalText.h"
#include "platform/NetworkPort.h"
#include "platform/TextCase.h"

namespace oxt::login {
namespace {

// "USB Serial (COM3)" gives "COM3", the text between "(COM"'s "(" and the next ")"; with no ")"
// after it the rest of the name is taken. "Device (ttyUSB0)" gives "ttyUSB0". The check open + 2 <
// size needs at least one character between the brackets, so "a()" is kept whole.
std::string EntryOf(const std::string& friendlyName) {
    const size_t com = friendlyName.find("(COM");
    if (com != std::string::npos) {
        const size_t close = friendlyName.find(')', com);
        return friendlyName.substr(com + 1, close == std::string::npos ? std::string::npos : close - com - 1);
    }
    if (!friendlyName.empty() && friendlyName.back() == ')') {
        const size_t open = friendlyName.rfind('(');
        if (open != std::string::npos && open + 2 < friendlyName.size()) {
            return friendlyName.substr(open + 1, friendlyName.size() - open - 2);
        }
    }
    return friendlyName;
}

}  // namespace

const std::vector<std::string>& BaudRates() {
    static const std::vector<std::string> rates = {"2400",  "4800",  "9600",  "19200",
                                                   "38400", "57600", "115200"};
    return rates;
}

std::vector<std::string> PortEntries(const std::vector<std::string>& friendlyNames,
                                     std::string_view savedPort) {
    std::vector<std::string> entries;
    entries.reserve(friendlyNames.size() + 1);
    for (const std::string& name : friendlyNames) {
        entries.push_back(EntryOf(name));
    }
    // An empty enumeration still leaves one entry, so the list is never empty and PortSelection
    // never returns -1 for it.
    if (entries.empty()) {
        entries.emplace_back("COM1");
    }
    // A port that is no enumerated device (a path, a serial server's address) was typed: it is offered
    // again.
    if (!savedPort.empty() && (savedPort.front() == '/' || IsNetworkPort(savedPort)) &&
        std::find(entries.begin(), entries.end(), savedPort) == entries.end()) {
        entries.emplace_back(savedPort);
    }
    return entries;
}

std::string TypedPortName(std::string_view typed) {
    // The cast to unsigned char keeps bytes above 127 from reaching isspace as negative values.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!typed.empty() && blank(typed.front())) {
        typed.remove_prefix(1);
    }
    while (!typed.empty() && blank(typed.back())) {
        typed.remove_suffix(1);
    }
    return std::string(typed);
}

int PortSelection(const std::vector<std::string>& entries, std::string_view savedPort) {
    // The loop does not stop at a match, so the last match wins: with entries "COM1" and "COM10"
    // and the saved name "COM1", both match and index 1 is chosen.
    int selected = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (StartsWithNoCase(entries[i], savedPort)) {
            selected = static_cast<int>(i);
        }
    }
    return entries.empty() ? -1 : selected;
}

int BaudSelection(std::string_view savedBaud) {
    const auto& rates = BaudRates();
    for (size_t i = 0; i < rates.size(); ++i) {
        // Here the first match wins: a saved "1" selects "19200" (index 3) before "115200" is
        // reached.
        if (StartsWithNoCase(rates[i], savedBaud)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int LanguageOf(std::string_view savedLanguage) {
    if (savedLanguage == "2") {
        return kPortuguese;
    }
    if (savedLanguage == "3") {
        return kSpanish;
    }
    return kEnglish;
}

std::vector<std::string> LanguageEntries(int language) {
    // Any value other than Portuguese or Spanish reads row 0. Each row gives the three names in
    // the same order, English, Portuguese, Spanish.
    const int row = language == kPortuguese ? 1 : language == kSpanish ? 2 : 0;
    const texts::LanguageNames& names = texts::kLanguageNames[static_cast<size_t>(row)];
    return {std::string(names.english), std::string(names.portuguese), std::string(names.spanish)};
}

LoginCaptions CaptionsFor(int language) {
    using namespace texts;
    return LoginCaptions{kLoginTitle(language),      kPortCaption(language),     kBaudCaption(language),
                         kPasswordCaption(language), kLanguageCaption(language), kOkCaption(language),
                         kCancelCaption(language)};
}

std::string PasswordCommand(std::string_view password) {
    std::string command = "AT+WPAR=9996,\"";
    command += password;
    command += "\"\r";
    // The NUL has to be pushed on its own, because appending it inside a string literal would end
    // the literal there. The fixed part is 14 + 2 + 1 = 17 bytes, so the password "abc" makes a
    // 20-byte command.
    command.push_back('\0');
    return command;
}

std::string QuitWriteModeCommand() {
    return "AT+WPAR=9995\r";
}

bool IsRefusal(std::string_view line) {
    return EqualNoCase(line, "ERROR") || StartsWithNoCase(line, "+CME ERROR:");
}

// Lines that are neither "OK" nor a refusal, such as echoes or intermediate replies, are not
// final, and the wait goes on.
bool IsFinalAnswer(std::string_view line) {
    return EqualNoCase(line, "OK") || IsRefusal(line);
}

}  // namespace oxt::login
