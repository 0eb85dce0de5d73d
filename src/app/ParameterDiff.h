#pragma once

#include <string>
#include <vector>

#include "platform/LocalText.h"
#include "platform/ProfileDocument.h"

namespace oxt {

namespace diff_texts {
inline constexpr LocalText kTerminal{"terminal", "terminal", "terminal"};
inline constexpr LocalText kFile{"file", "arquivo", "archivo"};
inline constexpr LocalText kAbsent{"(absent)", "(ausente)", "(ausente)"};
}  // namespace diff_texts

// One setting that the terminal and a file hold differently, named as the program names it to the
// operator: the page (its caption) and the item (the parameter catalogue's text, which carries the
// terminal's own position number for list entries, or the AT setting's description).
struct ParameterDifference {
    std::string section;  // PARA or ATCMD
    std::string key;      // parameter id or AT setting name
    std::string page;     // empty when no page owns it
    std::string item;
    bool inTerminal = false;
    bool inFile = false;
    std::string terminalValue;  // "****" for passwords and PINs
    std::string fileValue;
};

class ParameterDiff {
  public:
    // Compares two settings files of the same form (what Save writes): every key of either, in the
    // file's order and then the terminal's. The clock is left out: the terminal's keeps running.
    static std::vector<ParameterDifference> Compare(const ProfileDocument& terminal,
                                                    const ProfileDocument& file, int language);

    // The caption of the page that owns section/key in the language; empty when none does.
    static std::string PageOf(const std::string& section, const std::string& key, int language);

    // "<page> / <item>: terminal "<value>", file "<value>"" in the language.
    static std::string Describe(const ParameterDifference& difference, int language);
};

}  // namespace oxt
