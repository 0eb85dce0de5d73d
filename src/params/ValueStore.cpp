/*
 * Parses decimal texts, compares parameter texts by meaning and keeps the store's id-to-text map.
 * NoteAsPages takes a snapshot of the current texts into every carried entry, and UnshownIds later
 * compares the store against that snapshot and the original text.
 */
#include "params/ValueStore.h"

#include <cctype>
#include <climits>

namespace oxt {

int TextToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {  // saturate instead of overflowing on absurd input
            value = INT_MAX;
        }
    }
    // "-12abc" gives -12, and a text of huge size gives INT_MAX, or its negation with a minus
    // sign.
    return static_cast<int>(negative ? -value : value);
}

namespace {
bool IsWholeNumber(std::string_view text) {
    // Under 10 digits, so TextToInt never saturates here. "007" and "7" both give 7.
    return !text.empty() && text.size() < 10 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}
}  // namespace

bool SameMeaning(std::string_view a, std::string_view b) {
    return a == b || (IsWholeNumber(a) && IsWholeNumber(b) && TextToInt(a) == TextToInt(b));
}

std::vector<int> ValueStore::UnshownIds() const {
    std::vector<int> ids;
    for (const auto& [id, value] : carried) {
        // A value counts as untouched when it still equals either the snapshot or the original.
        const bool untouched = Get(id) == value.asPages || Get(id) == value.asCarried;
        // Example: carried "1" and shown "01" mean the same, so that id is listed only when
        // pageCannotShow is set.
        if ((value.pageCannotShow || !SameMeaning(value.asCarried, value.asPages)) && untouched) {
            ids.push_back(id);
        }
    }
    return ids;
}

void ValueStore::NoteAsPages() {
    for (auto& [id, value] : carried) {
        value.asPages = Get(id);
        value.pageCannotShow = false;
    }
}

const std::string& ValueStore::Get(int id) const {
    // A static empty string lets the returned reference stay valid, and a missing id is never
    // inserted into the map.
    static const std::string kEmpty;
    auto it = m_params.find(id);
    return it == m_params.end() ? kEmpty : it->second;
}

void ValueStore::Set(int id, std::string value) {
    m_params[id] = std::move(value);
}

}  // namespace oxt
