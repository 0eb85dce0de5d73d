#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace oxt {

class ScratchPages;

// How the operator knows a setting: the caption of the page that holds it and the label of its field
// on that page (a list entry by its list and its entry number).
struct ItemName {
    std::string page;
    std::string item;
};

// Names settings and shows their values as the pages show them, in one language, from the pages' own
// captions and labels (a set of pages of its own is built for that, never the window's). The window's
// Compare and verify and the command line's diff and verify all name items through it.
class ItemNames {
  public:
    explicit ItemNames(int language);
    ~ItemNames();
    ItemNames(const ItemNames&) = delete;
    ItemNames& operator=(const ItemNames&) = delete;

    // section is PARA (key a parameter id) or ATCMD (key an AT setting); none for a key no page holds.
    std::optional<ItemName> Name(std::string_view section, std::string_view key) const;
    // The value as its field shows it: ticked or not, the chosen button's caption, a forward's number,
    // type and time; other values as they are. A value the field has no way to show comes back as it is.
    std::string Shown(std::string_view section, std::string_view key, const std::string& value) const;

  private:
    std::string Caption(int dialogId, int controlId) const;

    int m_language;
    std::unique_ptr<ScratchPages> m_pages;
};

}  // namespace oxt
