#pragma once

#include <string>
#include <vector>

#include "params/ValueStore.h"
#include "platform/LocalText.h"
#include "platform/ProfileDocument.h"

namespace oxt {

namespace diff_texts {
inline constexpr LocalText kTerminal{"terminal", "terminal", "terminal"};
inline constexpr LocalText kFile{"file", "arquivo", "archivo"};
inline constexpr LocalText kAbsent{"(absent)", "(ausente)", "(ausente)"};
// After a value no page can show (%s the value as it is held).
inline constexpr LocalText kUnshown{"\"%s\", which the page cannot show",
                                    "\"%s\", que a página não pode mostrar",
                                    "\"%s\", que la página no puede mostrar"};
// A Receive met values no page can show: %s the items, each "page / item "value"" on a line of its own.
inline constexpr LocalText kUnshownReceived{
    "The terminal holds values the pages cannot show; they are kept as read, saved and written back "
    "unchanged unless you change them:\n%s",
    "O terminal tem valores que as páginas não podem mostrar; eles são mantidos como lidos, salvos e "
    "gravados de volta sem alteração, a menos que você os altere:\n%s",
    "El terminal tiene valores que las páginas no pueden mostrar; se mantienen como se leyeron, se "
    "guardan y se escriben de vuelta sin cambios, a menos que usted los cambie:\n%s"};
}  // namespace diff_texts

// One setting that the terminal and a file hold differently, named as the pages name it to the
// operator: the page (its caption) and the item (its field's label, a list entry by its list and entry
// number); a key no page holds keeps the catalogue's or the AT setting's description.
struct ParameterDifference {
    std::string section;  // PARA or ATCMD
    std::string key;      // parameter id or AT setting name
    std::string page;     // empty when no page owns it
    std::string item;
    bool inTerminal = false;
    bool inFile = false;
    std::string terminalValue;  // "****" for passwords and PINs
    std::string fileValue;
    // The values as their field shows them (ticked or not, the chosen button, a forward's number).
    std::string terminalShown;
    std::string fileShown;
    // The value is one no page can show (a code or flag the page has no choice for), kept as held.
    bool terminalUnshown = false;
    bool fileUnshown = false;
};

class ParameterDiff {
  public:
    // Compares two settings files of the same form (what Save writes): every key of either, in the
    // file's order and then the terminal's. The clock is left out: the terminal's keeps running.
    // An empty value and a missing one mean the same and do not differ. terminalUnshown and fileUnshown
    // are the parameter ids of either side whose value no page can show.
    static std::vector<ParameterDifference> Compare(const ProfileDocument& terminal,
                                                    const ProfileDocument& file, int language,
                                                    const std::vector<int>& terminalUnshown = {},
                                                    const std::vector<int>& fileUnshown = {});

    // The caption of the page that owns section/key in the language; empty when none does.
    static std::string PageOf(const std::string& section, const std::string& key, int language);

    // One side's value as the operator reads it: quoted as its field shows it, "(absent)", or as held and
    // marked as one no page can show.
    static std::string ShownValue(bool present, const std::string& shown, const std::string& value,
                                  bool unshown, int language);

    // "<page> / <item>: terminal "<value>", file "<value>"" in the language.
    static std::string Describe(const ParameterDifference& difference, int language);

    // The operator's warning for parameters of the store that no page can show ("page / item "value""
    // each); empty when there are none.
    static std::string UnshownWarning(const ValueStore& store, const std::vector<int>& ids, int language);
};

}  // namespace oxt
