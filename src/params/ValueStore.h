#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace oxt {

// Decimal value of a text as the program takes numbers everywhere: leading blanks, an optional sign,
// then digits; a text that does not start as a number counts as 0.
int TextToInt(std::string_view text);

// Check-box values: stored as "01" / "00"; loaded as ticked when the leading number is not zero.
inline std::string FlagText(bool on) {
    return on ? "01" : "00";
}
inline bool IsFlagOn(std::string_view text) {
    return TextToInt(text) != 0;
}

// The forwarding reasons, in the order of their GSM reason codes.
enum ForwardReason {
    kForwardUnconditional = 0,
    kForwardBusy = 1,
    kForwardNoReply = 2,
    kForwardNotReachable = 3
};

// The Forward page's entries: AT settings, not parameter ids.
struct ForwardSettings {
    bool enabled = false;         // the page takes part (its master box)
    bool waitingSection = false;  // follows the master box
    bool forwardSection = false;  // follows the master box
    std::string callWaiting = "00";
    std::array<std::string, 4> flags{"00", "00", "00", "00"};  // by ForwardReason
    std::array<std::string, 4> numbers;                        // by ForwardReason
    std::string noReplyTime = "10";
};

// The PIN operation chosen on the Security Code page.
enum PinOperation { kPinStartupLock = 1, kPinChange = 2, kPinNone = 3 };

struct PinSettings {
    std::string pin;  // the PIN for the start-up setting
    std::string oldPin;
    std::string newPin;
    std::string confirmPin;
    int operation = kPinNone;
};

// The Times page's clock fields (the AT+CCLK setting).
struct ClockSettings {
    std::string date;  // DDMMYY
    std::string time;  // HHMM
    std::string zone;  // e.g. "-03"
};

// Whether two texts of a parameter mean the same to the pages: equal, or the same whole number
// ("1" and "01", "7" and "07").
bool SameMeaning(std::string_view a, std::string_view b);

// A parameter as the setting on the pages brought it (the terminal's answer, or the text of the file
// opened) beside what the pages made of it before anyone touched them.
struct CarriedValue {
    std::string asCarried;
    std::string asPages;
    bool pageCannotShow = false;  // the page keeps it without showing it (none of its choices is it)
};

// The main window's current values: one text per parameter id, plus the Forward, PIN and clock
// entries and the firmware version. Pages read and write only this; the export and import move it to
// and from files.
class ValueStore {
  public:
    // The text of a parameter; the empty text when it was never set.
    const std::string& Get(int id) const;
    void Set(int id, std::string value);
    bool Has(int id) const { return m_params.contains(id); }
    int IntValue(int id) const { return TextToInt(Get(id)); }

    ForwardSettings forward;
    PinSettings pin;
    ClockSettings clock;
    std::string firmwareVersion;  // AT+CVERSION
    // The CSP page's no-option flag (flag value): kept here only, never a terminal parameter.
    std::string cspNoOption = "00";
    bool loaded = false;  // set after an import has filled the store

    // The parameters the whole setting on the pages carried, by id. While a page still holds what it
    // made of one, an export sends the value as it came: what the terminal answered goes back to it
    // unchanged (a code or flag no page can show included), and an empty value is sent empty.
    std::map<int, CarriedValue> carried;
    // The carried ids whose value the pages cannot show (they would change its meaning, or keep it
    // without showing it), still untouched, in id order.
    std::vector<int> UnshownIds() const;
    // Takes what the store holds now as what the pages made of each carried value.
    void NoteAsPages();

  private:
    std::unordered_map<int, std::string> m_params;
};

}  // namespace oxt
