/*
 * Compares the terminal's settings with a file's, the PARA section first and then the AT section,
 * and keeps each key whose values differ as a ParameterDifference. Each kept key is named by
 * trying ItemNames first, then the parameter catalogue for PARA keys, then the AT command
 * descriptions, with the page chosen by command prefix. Secret parameters are masked once the
 * comparison has decided they differ. Describe and UnshownWarning turn the records and the store
 * into operator text.
 */
#include "app/ParameterDiff.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/AtCommandDescriptions.h"
#include "app/ItemNames.h"
#include "app/PageButtons.h"
#include "link/AtLog.h"
#include "params/DialogIds.h"
#include "params/ParameterCatalogue.h"
#include "params/ParameterFile.h"
#include "params/ValueStore.h"

namespace oxt {
namespace {

// Replaces both the held and the shown value of a secret parameter on each side that holds it.
constexpr std::string_view kMasked = "****";
constexpr std::string_view kClockKey = "AT+CCLK";

// The pages of the AT settings (the parameter catalogue names only parameter ids).
struct AtPage {
    std::string_view prefix;
    int page;
};
// Matched against the key's start, so "AT+CCFC2" falls under "AT+CCFC"; the first matching prefix
// wins.
constexpr std::array<AtPage, 4> kAtPages = {{
    {"AT+CCWA", kForwardDialog},
    {"AT+CCFC", kForwardDialog},
    {"AT+CCLK", kTimesDialog},
    {"AT+CVERSION", kStatusDialog},
}};

// Secrets are the values the AT log masks.
bool IsSecret(const std::string& id) {
    // Builds an AT+WPAR write of this id with a sample value and asks MaskSecrets whether the log
    // would alter it; any change marks the id as secret.
    const std::string probe = "AT+WPAR=" + id + ",\"x\"";
    return MaskSecrets(probe) != probe;
}

// Empty both when no dialog is given and when no page row has the dialog id.
std::string PageCaption(std::optional<int> dialogId, int language) {
    if (!dialogId) {
        return {};
    }
    const auto row = PageRowOfDialog(*dialogId);
    return row ? std::string(row->caption(language)) : std::string();
}

void Name(ParameterDifference& d, const ItemNames& names, int language) {
    // A name from ItemNames takes precedence, and the catalogue and description lookups are then
    // skipped.
    if (const std::optional<ItemName> name = names.Name(d.section, d.key)) {
        d.page = name->page;
        d.item = name->item;
        return;
    }
    if (d.section == kParaSection) {
        const CatalogueName name = LookupParameter(static_cast<unsigned>(TextToInt(d.key)), language);
        d.item = name.text;
        d.page = PageCaption(name.page, language);
        return;
    }
    // "AT+CCFC2" is sent as "AT+CCFC=2,...", which is what the descriptions are keyed by.
    std::string command = d.key;
    // Only the last character is split off; "AT+CCFC2" becomes "AT+CCFC=2".
    if (!command.empty() && command.back() >= '0' && command.back() <= '9') {
        command.insert(command.size() - 1, "=");
    }
    const std::string_view description = AtCommandDescription(command, language);
    // The raw key serves as the item when no description matches.
    d.item = description.empty() ? d.key : std::string(description);
    // The page stays empty when no prefix matches.
    for (const AtPage& at : kAtPages) {
        if (SameProfileName(d.key.substr(0, at.prefix.size()), at.prefix)) {
            d.page = PageCaption(at.page, language);
            break;
        }
    }
}

bool Lists(const std::vector<int>& ids, const std::string& key) {
    // The key is compared as a number with the listed parameter ids.
    return std::find(ids.begin(), ids.end(), TextToInt(key)) != ids.end();
}

void CompareSection(std::string_view section, const ProfileDocument& terminal, const ProfileDocument& file,
                    const ItemNames& names, int language, const std::vector<int>& terminalUnshown,
                    const std::vector<int>& fileUnshown, std::vector<ParameterDifference>& out) {
    std::vector<std::string> fileKeys;
    std::vector<std::string> terminalKeys;
    file.GetKeys(section, fileKeys);
    terminal.GetKeys(section, terminalKeys);
    // Order: every file key in the file's order, then each terminal key the file lacks. For
    // example, file {A, B} and terminal {B, C} give A, B, C.
    std::vector<std::string> keys = fileKeys;
    for (const std::string& key : terminalKeys) {
        bool known = false;
        for (const std::string& k : fileKeys) {
            known = known || SameProfileName(k, key);
        }
        if (!known) {
            keys.push_back(key);
        }
    }
    auto has = [](const std::vector<std::string>& list, const std::string& key) {
        for (const std::string& k : list) {
            if (SameProfileName(k, key)) {
                return true;
            }
        }
        return false;
    };
    for (const std::string& key : keys) {
        if (SameProfileName(key, kClockKey)) {
            continue;
        }
        ParameterDifference d;
        d.section = std::string(section);
        d.key = key;
        d.inFile = has(fileKeys, key);
        d.inTerminal = has(terminalKeys, key);
        d.fileValue = file.GetString(section, key);
        d.terminalValue = terminal.GetString(section, key);
        // Nothing and an empty value both leave the item empty.
        if (d.fileValue == d.terminalValue && (d.inFile == d.inTerminal || d.fileValue.empty())) {
            continue;
        }
        // The terminal's "0" and a file's "00" are the same number to it.
        if (d.inFile && d.inTerminal && SameMeaning(d.fileValue, d.terminalValue)) {
            continue;
        }
        // Unshown flags apply to PARA keys only, and only on the side that holds the key.
        if (section == kParaSection) {
            d.terminalUnshown = d.inTerminal && Lists(terminalUnshown, key);
            d.fileUnshown = d.inFile && Lists(fileUnshown, key);
        }
        // Masking comes after the equality checks, so the real values decide whether a secret
        // differs; the record then keeps only "****" or an empty value per side.
        if (section == kParaSection && IsSecret(key)) {
            d.fileValue = d.inFile ? std::string(kMasked) : std::string();
            d.terminalValue = d.inTerminal ? std::string(kMasked) : std::string();
            d.terminalShown = d.terminalValue;
            d.fileShown = d.fileValue;
        } else {
            d.terminalShown = names.Shown(section, key, d.terminalValue);
            d.fileShown = names.Shown(section, key, d.fileValue);
        }
        Name(d, names, language);
        out.push_back(std::move(d));
    }
}

}  // namespace

std::vector<ParameterDifference> ParameterDiff::Compare(const ProfileDocument& terminal,
                                                        const ProfileDocument& file, int language,
                                                        const std::vector<int>& terminalUnshown,
                                                        const std::vector<int>& fileUnshown) {
    std::vector<ParameterDifference> out;
    const ItemNames names(language);
    CompareSection(kParaSection, terminal, file, names, language, terminalUnshown, fileUnshown, out);
    // The AT section gets no unshown ids, so its records' unshown flags stay false.
    CompareSection(kAtSection, terminal, file, names, language, {}, {}, out);
    return out;
}

std::string ParameterDiff::PageOf(const std::string& section, const std::string& key, int language) {
    ParameterDifference d;
    // Normalised to the exact spelling that Name compares with, so the catalogue lookup is reached
    // whatever the caller's spelling.
    d.section = SameProfileName(section, kParaSection) ? std::string(kParaSection) : section;
    d.key = key;
    Name(d, ItemNames(language), language);
    return d.page;
}

std::string ParameterDiff::ShownValue(bool present, const std::string& shown, const std::string& value,
                                      bool unshown, int language) {
    if (!present) {
        return std::string(diff_texts::kAbsent(language));
    }
    // An unshown value shows the held value, not the field's rendering, inside kUnshown's quotes.
    return unshown ? Format(diff_texts::kUnshown(language), value.c_str()) : "\"" + shown + "\"";
}

std::string ParameterDiff::Describe(const ParameterDifference& d, int language) {
    // For example, page "Times", terminal shown "5" and file absent give "Times / <item>: terminal
    // "5", file (absent)" in English.
    std::string text = d.page.empty() ? d.item : d.page + " / " + d.item;
    text += ": " + std::string(diff_texts::kTerminal(language)) + " " +
            ShownValue(d.inTerminal, d.terminalShown, d.terminalValue, d.terminalUnshown, language);
    text += ", " + std::string(diff_texts::kFile(language)) + " " +
            ShownValue(d.inFile, d.fileShown, d.fileValue, d.fileUnshown, language);
    return text;
}

std::string ParameterDiff::UnshownWarning(const ValueStore& store, const std::vector<int>& ids,
                                          int language) {
    if (ids.empty()) {
        return {};
    }
    const ItemNames names(language);
    std::string items;
    for (const int id : ids) {
        ParameterDifference d;
        d.section = std::string(kParaSection);
        d.key = std::to_string(id);
        Name(d, names, language);
        const auto carried = store.carried.find(id);
        // A carried entry wins: its asCarried text is used; otherwise the store's current value.
        const std::string& value = carried != store.carried.end() ? carried->second.asCarried : store.Get(id);
        // Items are separated by newlines, with none before the first.
        items += (items.empty() ? "" : "\n") + (d.page.empty() ? d.item : d.page + " / " + d.item) + " \"" +
                 value + "\"";
    }
    return items.empty() ? std::string() : Format(diff_texts::kUnshownReceived(language), items.c_str());
}

}  // namespace oxt
