/*
 * Maps parameter ids and AT keys to the page caption and the field label the operator sees, and
 * turns stored values into the text that field would show. Two constant tables drive it: kRows for
 * PARA ids, as single ids or inclusive ranges for list entries, and kAtRows for AT keys. Labels
 * are read from a private ScratchPages set built for the chosen language, so names follow that
 * language. Name gives none for a key that no row covers, and Shown falls back to the raw value.
 */
#include "app/ItemNames.h"

#include <array>
#include <vector>

#include "app/PageButtons.h"
#include "app/ScratchPages.h"
#include "pages/AllowPage.h"
#include "pages/CallBackPage.h"
#include "pages/ClirPage.h"
#include "pages/CspPage.h"
#include "pages/ForbidsIncomingPage.h"
#include "pages/ForbidsOutgoingPage.h"
#include "pages/ForwardPage.h"
#include "pages/HotLinePage.h"
#include "pages/PasswordsPage.h"
#include "pages/PinPage.h"
#include "pages/PrefixPage.h"
#include "pages/ReverseSignalPage.h"
#include "pages/StatusPage.h"
#include "pages/TimesPage.h"
#include "pages/VolumePage.h"
#include "params/ForwardValue.h"
#include "params/ParameterCatalogue.h"
#include "params/ParameterFile.h"
#include "params/PinKeys.h"
#include "platform/LocalText.h"
#include "platform/ProfileDocument.h"

namespace oxt {
namespace {

// Decides how Shown renders a value. Name uses only ListEntry, which gets a position number, and
// the unit column.
enum class Kind {
    Text,         // as it is
    Flag,         // "01" ticked, "00" not
    ReverseFlag,  // "0" ticked (the restricted ID: "0" hides the number)
    Choice,       // one of the page's buttons, by its index
    ListEntry,    // a number of a list, named by the list and its entry number
};

// Names an id, or the inclusive range first..last when last is not 0, after a label on one dialog.
struct Row {
    int first;
    int last;  // 0 for a single id
    int dialogId;
    int labelId;  // the field's label, check box or the list's own box
    Kind kind = Kind::Text;
    std::array<int, 3> choices{};  // Choice: the buttons by value 0, 1, 2 (0: none)
    int unitId = 0;                // the field's range or unit, named after the label in brackets
};

// RowOf returns the first match. Several ids share one label, such as 16208 and 16209 on
// kOutgoingBox, and differ only in kind or unit. A list's own flag id stands just before its entry
// range.
constexpr std::array kRows{
    Row{33, 0, ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kLocalBlock, Kind::Flag},
    Row{5, 0, ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kLongDistanceBlock, Kind::Flag},
    Row{35, 0, ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kInternationalBlock, Kind::Flag},
    Row{16560, 0, ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kRoamingBlock, Kind::Flag},
    Row{3000, 0, ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kBlackList, Kind::Flag},
    Row{3001, 3050, ForbidsOutgoingPage::kDialogId, ForbidsOutgoingPage::kBlackList, Kind::ListEntry},
    Row{5000, 0, ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kIncomingBlock, Kind::Flag},
    Row{18004, 0, ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kRoamingBlock, Kind::Flag},
    Row{8000, 0, ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kBlackList, Kind::Flag},
    Row{8001, 8050, ForbidsIncomingPage::kDialogId, ForbidsIncomingPage::kBlackList, Kind::ListEntry},
    Row{9000, 0, AllowPage::kDialogId, AllowPage::kOutgoingList, Kind::Flag},
    Row{9001, 9050, AllowPage::kDialogId, AllowPage::kOutgoingList, Kind::ListEntry},
    Row{4000, 0, AllowPage::kDialogId, AllowPage::kIncomingList, Kind::Flag},
    Row{4001, 4050, AllowPage::kDialogId, AllowPage::kIncomingList, Kind::ListEntry},
    Row{1001, 0, PrefixPage::kDialogId, PrefixPage::kAddBox, Kind::Flag},
    Row{34, 0, PrefixPage::kDialogId, PrefixPage::kPreNumberLabel},
    Row{1000, 0, PrefixPage::kDialogId, PrefixPage::kPrefixLabel},
    Row{9200, 0, PrefixPage::kDialogId, PrefixPage::kRemoveBox, Kind::Text, {}, PrefixPage::kCountRange},
    Row{16541, 0, CspPage::kDialogId, CspPage::kCallBackOnlyBox, Kind::Flag},
    Row{16542, 0, CspPage::kDialogId, CspPage::kNumberLabel, Kind::Text, {}, CspPage::kRangeNote},
    Row{9400, 0, CspPage::kDialogId, CspPage::kAddBox, Kind::Flag},
    Row{9500, 0, CspPage::kDialogId, CspPage::kChangeBox, Kind::Flag},
    Row{16546, 0, ClirPage::kDialogId, ClirPage::kRestrictedIdBox, Kind::ReverseFlag},
    Row{18005,
        0,
        ClirPage::kDialogId,
        ClirPage::kCallerIdLabel,
        Kind::Choice,
        {ClirPage::kFskRadio, ClirPage::kDtmfRadio, ClirPage::kDtmfFskRadio}},
    Row{18007, 0, ClirPage::kDialogId, ClirPage::kCidBox, Kind::Flag},
    Row{16207, 0, PinPage::kDialogId, PinPage::kPinSetting, Kind::Flag},
    Row{kPinAtStartupId, 0, PinPage::kDialogId, PinPage::kPinAtStartup, Kind::Flag},
    Row{kPinChangeId, 0, PinPage::kDialogId, PinPage::kNewLabel},
    Row{kPinLockId, 0, PinPage::kDialogId, PinPage::kPinLabel},
    Row{kPinUnlockId, 0, PinPage::kDialogId, PinPage::kPinLabel},
    Row{32, 0, PasswordsPage::kDialogId, PasswordsPage::kGeneralTitle},
    Row{18000, 0, ReverseSignalPage::kDialogId, ReverseSignalPage::kOutgoingBox, Kind::Flag},
    Row{18001, 0, ReverseSignalPage::kDialogId, ReverseSignalPage::kIncomingBox, Kind::Flag},
    Row{18006,
        0,
        ReverseSignalPage::kDialogId,
        ReverseSignalPage::kImpedanceLabel,
        Kind::Choice,
        {ReverseSignalPage::k600Radio, ReverseSignalPage::k900Radio, 0}},
    Row{2, 0, TimesPage::kDialogId, TimesPage::kTimeoutBox, Kind::Text, {}, TimesPage::kTimeoutRange},
    Row{16208, 0, TimesPage::kDialogId, TimesPage::kOutgoingBox, Kind::Flag},
    Row{16209, 0, TimesPage::kDialogId, TimesPage::kOutgoingBox, Kind::Text, {}, TimesPage::kOutgoingRange},
    Row{16210, 0, TimesPage::kDialogId, TimesPage::kFlashBox, Kind::Text, {}, TimesPage::kFlashRange},
    Row{16515, 0, TimesPage::kDialogId, TimesPage::kIncomingBox, Kind::Flag},
    Row{16516, 0, TimesPage::kDialogId, TimesPage::kIncomingBox, Kind::Text, {}, TimesPage::kIncomingRange},
    Row{16543, 0, VolumePage::kDialogId, VolumePage::kRxBox, Kind::Text, {}, VolumePage::kRxRange},
    Row{16544, 0, VolumePage::kDialogId, VolumePage::kTxBox, Kind::Text, {}, VolumePage::kTxRange},
    Row{16517, 0, CallBackPage::kDialogId, CallBackPage::kEnable, Kind::Flag},
    Row{16539, 0, CallBackPage::kDialogId, CallBackPage::kTimeBox, Kind::Text, {}, CallBackPage::kTimeRange},
    Row{16540,
        0,
        CallBackPage::kDialogId,
        CallBackPage::kCountBox,
        Kind::Text,
        {},
        CallBackPage::kCountRange},
    Row{16545,
        0,
        CallBackPage::kDialogId,
        CallBackPage::kAnswerBox,
        Kind::Text,
        {},
        CallBackPage::kAnswerRange},
    Row{16547, 0, CallBackPage::kDialogId, CallBackPage::kListBox},
    Row{17000, 17599, CallBackPage::kDialogId, CallBackPage::kListBox, Kind::ListEntry},
    Row{9600, 0, HotLinePage::kDialogId, HotLinePage::kEnableBox, Kind::Flag},
    Row{9610, 0, HotLinePage::kDialogId, HotLinePage::kTimeBox, Kind::Text, {}, HotLinePage::kTimeRange},
    Row{9620, 0, HotLinePage::kDialogId, HotLinePage::kCountBox, Kind::Text, {}, HotLinePage::kCountRange},
    Row{9630, 0, HotLinePage::kDialogId, HotLinePage::kNumberBox},
    Row{StatusPage::kSignalLevelId, 0, StatusPage::kDialogId, StatusPage::kSignalLabel},
};

// The AT settings: call waiting, the four forwards and the erasing of all, the firmware version.
struct AtRow {
    // Compared with SameProfileName, not by plain equality. The AT+CCFC keys end in their digit.
    std::string_view key;
    int dialogId;
    int labelId;
};
// Each AT setting maps to one checkbox or label. The five forward keys differ only in their last
// digit, which Shown reads separately.
constexpr std::array kAtRows{
    AtRow{"AT+CCWA", ForwardPage::kDialogId, ForwardPage::kCallWaitingBox},
    AtRow{"AT+CCFC0", ForwardPage::kDialogId, ForwardPage::kUnconditionalBox},
    AtRow{"AT+CCFC1", ForwardPage::kDialogId, ForwardPage::kBusyBox},
    AtRow{"AT+CCFC2", ForwardPage::kDialogId, ForwardPage::kNoAnswerBox},
    AtRow{"AT+CCFC3", ForwardPage::kDialogId, ForwardPage::kNotReachableBox},
    AtRow{"AT+CCFC4", ForwardPage::kDialogId, ForwardPage::kMasterBox},
    AtRow{"AT+CVERSION", StatusPage::kDialogId, StatusPage::kVersionLabel},
};

constexpr LocalText kTicked{"ticked", "marcado", "marcado"};
constexpr LocalText kUnticked{"not ticked", "desmarcado", "desmarcado"};
constexpr LocalText kEntry{"%s, position %04d", "%s, posição %04d", "%s, posición %04d"};
constexpr LocalText kForwardOn{"%s (type %s)", "%s (tipo %s)", "%s (tipo %s)"};
constexpr LocalText kForwardTime{"%s, after %s s", "%s, após %s s", "%s, tras %s s"};
constexpr LocalText kForwardOff{"off", "desligado", "desactivado"};

const Row* RowOf(int id) {
    for (const Row& row : kRows) {
        // A single-id row has last 0 and matches only through first. The range test runs only when
        // last is set.
        if (id == row.first || (row.last != 0 && id >= row.first && id <= row.last)) {
            return &row;
        }
    }
    return nullptr;
}

const AtRow* AtRowOf(std::string_view key) {
    for (const AtRow& row : kAtRows) {
        if (SameProfileName(row.key, key)) {
            return &row;
        }
    }
    return nullptr;
}

// Accepts digits only, so a sign, a blank or an empty key is rejected before TextToInt sees it.
bool IsWhole(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A caption as a name: without the blanks around it and the colon after it.
std::string AsName(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) {
        text.pop_back();
    }
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// The scratch pages are built once per instance and reused for every caption. This is why copying
// is deleted.
ItemNames::ItemNames(int language)
    : m_language(language), m_pages(std::make_unique<ScratchPages>(language)) {}

ItemNames::~ItemNames() = default;

std::string ItemNames::Caption(int dialogId, int controlId) const {
    return AsName(m_pages->PageSet().ControlsOf(dialogId).GetText(controlId));
}

std::optional<ItemName> ItemNames::Name(std::string_view section, std::string_view key) const {
    int dialogId = 0;
    std::string item;
    if (SameProfileName(section, kParaSection)) {
        // A PARA key that is not a plain number never names anything.
        if (!IsWhole(key)) {
            return std::nullopt;
        }
        const int id = TextToInt(key);
        const Row* row = RowOf(id);
        if (row == nullptr) {
            return std::nullopt;
        }
        dialogId = row->dialogId;
        item = Caption(row->dialogId, row->labelId);
        // The entry text keeps the list's label and adds a four-digit position, so "List" with
        // position 7 reads "List, position 0007".
        if (row->kind == Kind::ListEntry) {
            // The position as the list's first column shows it (the terminal's own numbering).
            item = Format(kEntry(m_language), item.c_str(), PositionOf(static_cast<unsigned>(id)));
        } else if (row->unitId != 0) {
            std::string unit = Caption(row->dialogId, row->unitId);
            // Outer brackets on the page are stripped so that they are not doubled, so "[1-60]"
            // becomes "(1-60)". Two-character text such as "[]" is left as it is.
            if (unit.size() > 2 && unit.front() == '[' && unit.back() == ']') {
                unit = unit.substr(1, unit.size() - 2);  // already in brackets on the page
            }
            item += " (" + unit + ")";
        }
    } else {
        const AtRow* row = AtRowOf(key);
        if (row == nullptr) {
            return std::nullopt;
        }
        dialogId = row->dialogId;
        item = Caption(row->dialogId, row->labelId);
    }
    // The page caption is empty when no page row exists for the dialog, and the item label is
    // still returned.
    const auto page = PageRowOfDialog(dialogId);
    return ItemName{page ? std::string(page->caption(m_language)) : std::string(), std::move(item)};
}

std::string ItemNames::Shown(std::string_view section, std::string_view key, const std::string& value) const {
    if (SameProfileName(section, kAtSection)) {
        // Any value that starts with '1' reads as ticked. Everything else, the empty value
        // included, reads as not ticked.
        if (SameProfileName(key, "AT+CCWA")) {
            return std::string(value.starts_with('1') ? kTicked(m_language) : kUnticked(m_language));
        }
        // Only an 8-character AT+CCFC key is a forward. Its last character picks the row, for
        // example '2' for kNoAnswerBox.
        if (key.size() == 8 && SameProfileName(key.substr(0, 7), "AT+CCFC")) {
            ForwardFields fields;
            const std::string time = SplitForwardValue(value, fields);
            // Only a second field equal to 3 is shown as an active forward. Any other value reads
            // as off, whatever number the field holds.
            if (TextToInt(fields.second) != 3) {
                return std::string(kForwardOff(m_language));
            }
            std::string shown =
                Format(kForwardOn(m_language), fields.number.c_str(), fields.numberType.c_str());
            // The time is added only for the key ending in '2', and only when SplitForwardValue
            // returned one.
            if (key.back() == '2' && !time.empty()) {
                shown = Format(kForwardTime(m_language), shown.c_str(), time.c_str());
            }
            return shown;
        }
        return value;
    }
    // Any section other than ATCMD is looked up in kRows, and a key that is not a plain number
    // keeps its value.
    const Row* row = IsWhole(key) ? RowOf(TextToInt(key)) : nullptr;
    if (row == nullptr) {
        return value;
    }
    switch (row->kind) {
        case Kind::Flag:
        case Kind::ReverseFlag:
            // Only the texts the box itself would write read as ticked or not.
            if (SameMeaning(value, "0") || SameMeaning(value, "1")) {
                const bool on = (TextToInt(value) != 0) != (row->kind == Kind::ReverseFlag);
                return std::string(on ? kTicked(m_language) : kUnticked(m_language));
            }
            return value;
        case Kind::Choice:
            // IsWhole keeps negatives out, and the bound keeps the index within the three choices.
            // A slot of 0 has no button, so 18006 with the value "2" comes back as "2".
            if (IsWhole(value) && TextToInt(value) < 3 && row->choices[TextToInt(value)] != 0) {
                return Caption(row->dialogId, row->choices[TextToInt(value)]);
            }
            return value;
        case Kind::Text:
        case Kind::ListEntry:
            return value;
    }
    // Reached only by a Kind value outside its named enumerators.
    return value;
}

}  // namespace oxt
