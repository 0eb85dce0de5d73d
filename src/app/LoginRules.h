#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/LoginView.h"

namespace oxt::login {

// The baud rate list, in this order.
const std::vector<std::string>& BaudRates();

// The port list's entries from the enumerated friendly names. A name holding "(COM" gives the text
// between that "(" and the next ")"; on this system a name ending in "(name)" gives that name too (the
// enumeration names ports "description (ttyUSB0)"); any other name is taken whole. No port at all gives
// the single entry "COM1". A saved port that is an absolute path (a pseudo-terminal or a stable link,
// which the enumeration never lists) or a serial server's address is added at the end when no entry is
// that name.
std::vector<std::string> PortEntries(const std::vector<std::string>& friendlyNames,
                                     std::string_view savedPort);

// The port name typed into the port box, without the blanks around it; empty when nothing was typed.
std::string TypedPortName(std::string_view typed);

// The entry to select: the last one whose beginning matches the saved name over the saved name's length,
// without regard to case; the first entry when none matches.
int PortSelection(const std::vector<std::string>& entries, std::string_view savedPort);

// The first baud entry that begins with the saved text (without regard to case), -1 when none does.
int BaudSelection(std::string_view savedBaud);

// The dialog language for a saved language code: "2" Portuguese, "3" Spanish, anything else English.
int LanguageOf(std::string_view savedLanguage);

// The language list's entries as a dialog language names them.
std::vector<std::string> LanguageEntries(int language);

// The dialog's captions and title in a language.
LoginCaptions CaptionsFor(int language);

// The password command of the login: AT+WPAR=9996,"<password>" followed by CR and a NUL byte, the NUL
// included in what is sent (17 bytes plus the password).
std::string PasswordCommand(std::string_view password);

// Quit write mode, sent once the password has been proved: the check opens write access, and a login
// followed only by reads must not leave the terminal taking writes without a password.
std::string QuitWriteModeCommand();

// Whether a line is the terminal's final answer, and whether that answer refuses.
bool IsFinalAnswer(std::string_view line);
bool IsRefusal(std::string_view line);

}  // namespace oxt::login
