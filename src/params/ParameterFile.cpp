#include "params/ParameterFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "params/ClockText.h"
#include "params/ForwardValue.h"
#include "params/PinKeys.h"

namespace oxt {
namespace {

// ---- Export -------------------------------------------------------------------------------------

enum class Put {
    Value,        // as stored
    ValueIfSet,   // as stored, only when not empty
    ValueIfOn,    // as stored, only when the parameter named by `condition` is on
    OneZero,      // "1" when the integer value is not 0, else "0"
    DialTimeout,  // only when not empty: the integer value modulo 10
    Clear,        // the marker that empties the terminal's call back list
    Forward,      // ATCMD: call waiting and the four forwards
    Pin,          // the PIN operation's entries
    Clock,        // ATCMD: the terminal clock
};

struct ExportStep {
    Put put;
    int first = 0;
    int last = 0;  // 0 for a single id
    int condition = 0;
};

// The order in which the terminal receives the values: the file order is the write order.
constexpr std::array kExportOrder{
    ExportStep{Put::Value, 33},
    ExportStep{Put::Value, 5},
    ExportStep{Put::Value, 35},
    ExportStep{Put::Value, 3000},
    ExportStep{Put::Value, 3001, 3050},
    ExportStep{Put::Value, 16560},
    ExportStep{Put::Value, 5000},
    ExportStep{Put::Value, 18004},
    ExportStep{Put::Value, 8000},
    ExportStep{Put::Value, 8001, 8050},
    ExportStep{Put::Value, 9000},
    ExportStep{Put::Value, 9001, 9050},
    ExportStep{Put::Value, 4000},
    ExportStep{Put::Value, 4001, 4050},
    ExportStep{Put::Value, 1001},
    ExportStep{Put::ValueIfOn, 34, 0, 1001},
    ExportStep{Put::ValueIfOn, 1000, 0, 1001},
    ExportStep{Put::Value, 9200},
    ExportStep{Put::Value, 16541},
    ExportStep{Put::ValueIfSet, 16542},
    ExportStep{Put::Value, 9400},
    ExportStep{Put::Value, 9500},
    ExportStep{Put::Value, 16546},
    ExportStep{Put::Value, 18005},
    ExportStep{Put::Value, 18007},
    ExportStep{Put::Forward},
    ExportStep{Put::Value, 16207},
    ExportStep{Put::Pin},
    ExportStep{Put::Value, 18006},
    ExportStep{Put::Value, 18000},
    ExportStep{Put::Value, 18001},
    ExportStep{Put::DialTimeout, 2},
    ExportStep{Put::Clock},
    ExportStep{Put::OneZero, 16208},
    ExportStep{Put::ValueIfOn, 16209, 0, 16208},
    ExportStep{Put::ValueIfSet, 16210},
    ExportStep{Put::OneZero, 16515},
    ExportStep{Put::ValueIfOn, 16516, 0, 16515},
    ExportStep{Put::ValueIfSet, 16543},
    ExportStep{Put::ValueIfSet, 16544},
    ExportStep{Put::Clear, 16547},
    ExportStep{Put::ValueIfSet, 17000, 17599},
    ExportStep{Put::Value, 16517},
    ExportStep{Put::ValueIfSet, 16539},
    ExportStep{Put::ValueIfSet, 16540},
    ExportStep{Put::ValueIfSet, 16545},
    ExportStep{Put::Value, 9600},
    ExportStep{Put::ValueIfSet, 9610},
    ExportStep{Put::ValueIfSet, 9620},
    ExportStep{Put::ValueIfSet, 9630},
};

// Whether a Transmit sends the stored text of an id as it is, rather than a number made from it
// (16208, 16515, 2), a marker of its own (16547), a PIN text of the page (16548 to 16551) or nothing
// at all (passwords, PIN settings and SIM binding read for display, the signal level, 16512, 16513).
constexpr bool SendsStoredText(int id) {
    for (const ExportStep& step : kExportOrder) {
        const bool carriesText =
            step.put == Put::Value || step.put == Put::ValueIfSet || step.put == Put::ValueIfOn;
        const int last = step.last == 0 ? step.first : step.last;
        if (carriesText && id >= step.first && id <= last) {
            return true;
        }
    }
    return false;
}

constexpr std::array<const char*, 5> kForwardKeys{"AT+CCFC0", "AT+CCFC1", "AT+CCFC2", "AT+CCFC3", "AT+CCFC4"};

class Exporter {
  public:
    Exporter(const ValueStore& store, ProfileDocument& file) : m_store(store), m_file(file) {}

    void Run() {
        for (const ExportStep& step : kExportOrder) {
            const int last = step.last == 0 ? step.first : step.last;
            for (int id = step.first; id <= last; ++id) {
                Put(step, id);
            }
        }
    }

  private:
    void Put(const ExportStep& step, int id) {
        const std::string& value = m_store.Get(id);
        switch (step.put) {
            case Put::Value:
                Param(id, Sent(id, value));
                break;
            case Put::ValueIfSet:
                // An empty value is sent only when the setting carried it for a single item: a list is
                // emptied by its own marker, and a value nobody gave leaves the terminal's.
                if (!value.empty() || (step.last == 0 && m_store.carried.contains(id))) {
                    Param(id, Sent(id, value));
                }
                break;
            case Put::ValueIfOn:
                if (m_store.IntValue(step.condition) != 0) {
                    Param(id, Sent(id, value));
                }
                break;
            case Put::OneZero:
                Param(id, TextToInt(value) != 0 ? "1" : "0");
                break;
            case Put::DialTimeout:
                if (!value.empty()) {
                    Param(id, std::to_string(TextToInt(value) % 10));
                }
                break;
            case Put::Clear:
                Param(id, "CLEAR");
                break;
            case Put::Forward:
                Forward();
                break;
            case Put::Pin:
                Pin();
                break;
            case Put::Clock: {
                const std::string clock =
                    FormatClockText(m_store.clock.date, m_store.clock.time, kExportClockZone);
                if (!clock.empty()) {
                    At("AT+CCLK", clock);
                }
                break;
            }
        }
    }

    void Forward() {
        const ForwardSettings& forward = m_store.forward;
        if (!forward.enabled) {
            return;
        }
        if (forward.waitingSection) {
            At("AT+CCWA", TextToInt(forward.callWaiting) > 0 ? "1,1" : "0,0,7");
        }
        if (!forward.forwardSection) {
            return;
        }
        bool anyOn = false;
        for (const std::string& flag : forward.flags) {
            anyOn = anyOn || TextToInt(flag) != 0;
        }
        if (!anyOn) {
            At(kForwardKeys[4], "4,4");
            return;
        }
        for (int reason = 0; reason < 4; ++reason) {
            const std::string reasonText = std::to_string(reason);
            if (TextToInt(forward.flags[reason]) == 0) {
                At(kForwardKeys[reason], reasonText + ",4");
                continue;
            }
            const std::string& number = forward.numbers[reason];
            std::string value =
                reasonText + ",3,\"" + number + "\"," + (number.starts_with('+') ? "145" : "129");
            if (reason == kForwardNoReply) {
                value += ",7,,," + forward.noReplyTime;
            }
            At(kForwardKeys[reason], value);
        }
    }

    void Pin() {
        const PinSettings& pin = m_store.pin;
        if (pin.operation == kPinChange && m_store.IntValue(16207) != 0) {
            Param(kPinAtStartupId, pin.newPin);
            Param(kPinLockId, pin.oldPin);
            Param(kPinChangeId, pin.oldPin + "\",\"" + pin.newPin);
            Param(kPinUnlockId, pin.newPin);
        } else if (pin.operation == kPinStartupLock) {
            Param(m_store.IntValue(kPinAtStartupId) != 0 ? kPinLockId : kPinUnlockId, pin.pin);
        }
    }

    // The text that goes out for a value: as the setting carried it while the page still holds what it
    // made of it (the terminal's "00" stays "00" where the page would write "0"), else the page's.
    std::string_view Sent(int id, const std::string& value) const {
        const auto it = m_store.carried.find(id);
        if (it != m_store.carried.end() && value == it->second.asPages) {
            return it->second.asCarried;
        }
        return value;
    }

    void Param(int id, std::string_view value) {
        m_file.WriteString(kParaSection, std::to_string(id), QuotedValue(value));
    }
    void At(std::string_view key, std::string_view value) {
        m_file.WriteString(kAtSection, key, QuotedValue(value));
    }

    const ValueStore& m_store;
    ProfileDocument& m_file;
};

// ---- Import -------------------------------------------------------------------------------------

struct Default {
    int first;
    int last;  // 0 for a single id
    const char* value;
};

// What the import resets before it reads a file. Values not named here (32, 9400, 9500, 16541,
// 6000 to 6005, 7000, 7001, 16517, the hot line, 18002 and the firmware version) keep what they held
// when the file does not carry them.
constexpr std::array kImportDefaults{
    Default{33, 0, "00"},      Default{5, 0, "00"},     Default{35, 0, "00"},
    Default{3000, 0, "00"},    Default{16560, 0, "00"}, Default{5000, 0, "00"},
    Default{18004, 0, "00"},   Default{8000, 0, "00"},  Default{1001, 0, "00"},
    Default{9000, 0, "00"},    Default{4000, 0, "00"},  Default{16546, 0, "00"},
    Default{18005, 0, "00"},   Default{18007, 0, "00"}, Default{kPinAtStartupId, 0, "00"},
    Default{16207, 0, "00"},   Default{16542, 0, "11"}, Default{34, 0, ""},
    Default{1000, 0, ""},      Default{9200, 0, ""},    Default{3001, 3050, ""},
    Default{8001, 8050, ""},   Default{9001, 9050, ""}, Default{4001, 4050, ""},
    Default{17000, 17599, ""}, Default{18000, 0, ""},   Default{18001, 0, ""},
    Default{18006, 0, ""},     Default{2, 0, ""},       Default{16208, 0, ""},
    Default{16209, 0, ""},     Default{16210, 0, ""},   Default{16515, 0, ""},
    Default{16516, 0, ""},     Default{16543, 0, ""},   Default{16544, 0, ""},
    Default{16539, 0, ""},     Default{16540, 0, ""},   Default{16545, 0, ""},
    Default{16512, 0, ""},     Default{16513, 0, ""},
};

enum class Take {
    AsRead,
    FirstNineteen,  // the bound SIM card's serial number
    CspChange,      // "00" when adding the CSP (9400) is on, else as read
};

struct ImportRule {
    int first;
    int last;  // 0 for a single id
    Take take;
};

// The ids the import takes; others in the file are skipped.
constexpr std::array kImportIds{
    ImportRule{2, 0, Take::AsRead},         ImportRule{5, 0, Take::AsRead},
    ImportRule{32, 35, Take::AsRead},       ImportRule{1000, 1001, Take::AsRead},
    ImportRule{3000, 3050, Take::AsRead},   ImportRule{4000, 4050, Take::AsRead},
    ImportRule{5000, 0, Take::AsRead},      ImportRule{6000, 6005, Take::AsRead},
    ImportRule{7000, 0, Take::AsRead},      ImportRule{7001, 0, Take::FirstNineteen},
    ImportRule{8000, 8050, Take::AsRead},   ImportRule{9000, 9050, Take::AsRead},
    ImportRule{9200, 0, Take::AsRead},      ImportRule{9400, 0, Take::AsRead},
    ImportRule{9500, 0, Take::CspChange},   ImportRule{9600, 0, Take::AsRead},
    ImportRule{9610, 0, Take::AsRead},      ImportRule{9620, 0, Take::AsRead},
    ImportRule{9630, 0, Take::AsRead},      ImportRule{16207, 16210, Take::AsRead},
    ImportRule{16512, 16513, Take::AsRead}, ImportRule{16515, 16517, Take::AsRead},
    ImportRule{16539, 16546, Take::AsRead}, ImportRule{kPinAtStartupId, 0, Take::AsRead},
    ImportRule{16560, 0, Take::AsRead},     ImportRule{17000, 17599, Take::AsRead},
    ImportRule{18000, 18002, Take::AsRead}, ImportRule{18004, 18007, Take::AsRead},
};

constexpr std::size_t kSerialNumberLength = 19;

const ImportRule* RuleFor(int id) {
    for (const ImportRule& rule : kImportIds) {
        if (id == rule.first || (rule.last != 0 && id >= rule.first && id <= rule.last)) {
            return &rule;
        }
    }
    return nullptr;
}

void ResetToDefaults(ValueStore& store) {
    for (const Default& entry : kImportDefaults) {
        const int last = entry.last == 0 ? entry.first : entry.last;
        for (int id = entry.first; id <= last; ++id) {
            store.Set(id, entry.value);
        }
    }
    ForwardSettings& forward = store.forward;
    forward.callWaiting = "00";
    forward.flags.fill("00");
    forward.numbers.fill("");
    forward.noReplyTime = "10";
    store.pin.pin.clear();
    store.pin.oldPin.clear();
    store.pin.newPin.clear();
    store.pin.confirmPin.clear();
    store.clock.date.clear();
    store.clock.time.clear();
}

void ImportParameter(ValueStore& store, int id, std::string value) {
    const ImportRule* rule = RuleFor(id);
    if (rule == nullptr) {
        return;
    }
    switch (rule->take) {
        case Take::AsRead:
            break;
        case Take::FirstNineteen:
            if (value.size() > kSerialNumberLength) {
                value.resize(kSerialNumberLength);
            }
            break;
        case Take::CspChange:
            // Adding and changing the CSP exclude each other; the 9400 value read so far decides.
            if (store.IntValue(9400) == 1) {
                value = "00";
            }
            break;
    }
    store.Set(id, std::move(value));
}

void ImportForward(ForwardSettings& forward, int reason, bool takesTime, std::string_view value) {
    ForwardFields fields;
    const std::string time = SplitForwardValue(value, fields);
    forward.flags[reason] = TextToInt(fields.second) == 3 ? "01" : "00";
    if (!fields.number.empty()) {
        forward.numbers[reason] = fields.number;
    }
    if (takesTime) {
        forward.noReplyTime = time;
    }
}

void ImportAtSetting(ValueStore& store, std::string_view key, const std::string& value) {
    if (SameProfileName(key, "AT+CCLK")) {
        store.clock = ParseClockText(value);
    } else if (SameProfileName(key, "AT+CCWA")) {
        store.forward.callWaiting = value.starts_with('1') ? "01" : "00";
    } else if (SameProfileName(key, "AT+CVERSION")) {
        store.firmwareVersion = value;
    } else {
        for (int reason = 0; reason < 4; ++reason) {
            if (SameProfileName(key, kForwardKeys[reason])) {
                ImportForward(store.forward, reason, reason == kForwardNoReply, value);
                return;
            }
        }
        // Erasing every forward is read like the unconditional one: its mode 4 turns that off.
        if (SameProfileName(key, kForwardKeys[4])) {
            ImportForward(store.forward, kForwardUnconditional, false, value);
        }
    }
}

// A value travels to the terminal inside a command line, mostly between double quotes: a line end or
// a NUL would end the command early, a quote would end its value early, and either lets a file add a
// command or change the shape of the one the value belongs to.
bool IsSendable(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0\"", 4)) == std::string_view::npos;
}

// The no-reply time travels unquoted after the number type.
bool IsPlainNumber(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsSendableAtSetting(std::string_view key, const std::string& value) {
    if (SameProfileName(key, "AT+CCLK")) {
        const ClockSettings clock = ParseClockText(value);
        return IsSendable(clock.date) && IsSendable(clock.time);
    }
    for (int reason = 0; reason < 5; ++reason) {
        if (SameProfileName(key, kForwardKeys[reason])) {
            ForwardFields fields;
            const std::string time = SplitForwardValue(value, fields);
            return IsSendable(fields.number) && (reason != kForwardNoReply || IsPlainNumber(time));
        }
    }
    return true;  // call waiting takes one character; the firmware version is only shown
}

// The first key whose value the import would take and a Transmit would send, but not safely; empty
// when none. Values only shown (or only turned into a number) are taken as read whatever they hold.
std::string UnsendableEntry(const ProfileDocument& file, const std::vector<std::string>& paraKeys,
                            const std::vector<std::string>& atKeys) {
    for (const std::string& key : paraKeys) {
        const int id = TextToInt(key);
        if (RuleFor(id) != nullptr && SendsStoredText(id) && !IsSendable(file.GetString(kParaSection, key))) {
            return key;
        }
    }
    for (const std::string& key : atKeys) {
        if (!IsSendableAtSetting(key, file.GetString(kAtSection, key))) {
            return key;
        }
    }
    return {};
}

}  // namespace

std::string QuotedValue(std::string_view value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted.append("\"").append(value).append("\"");
    return quoted;
}

std::string ParameterFilePath(std::string_view programFolder, std::string_view portPrefix) {
    std::string path(programFolder);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path.append(portPrefix).append(kParameterFileSuffix);
    return path;
}

std::string FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void ExportParameters(const ValueStore& store, ProfileDocument& file) {
    Exporter(store, file).Run();
}

void CarryAsTheyAre(ValueStore& store) {
    store.carried.clear();
    for (const ImportRule& rule : kImportIds) {
        const int last = rule.last == 0 ? rule.first : rule.last;
        for (int id = rule.first; id <= last; ++id) {
            if (SendsStoredText(id) && store.Has(id)) {
                store.carried[id] = {store.Get(id), store.Get(id)};
            }
        }
    }
}

bool ImportParameters(ValueStore& store, const ProfileDocument& file, std::string* refusedEntry,
                      ImportScope scope) {
    std::vector<std::string> paraKeys;
    std::vector<std::string> atKeys;
    const bool hasPara = file.GetKeys(kParaSection, paraKeys);
    const bool hasAt = file.GetKeys(kAtSection, atKeys);
    if (!hasPara && !hasAt) {
        return false;
    }
    std::string refused = UnsendableEntry(file, paraKeys, atKeys);
    if (!refused.empty()) {
        if (refusedEntry != nullptr) {
            *refusedEntry = std::move(refused);
        }
        return false;
    }
    if (scope == ImportScope::WholeSetting) {
        ResetToDefaults(store);
        store.carried.clear();
    }
    for (const std::string& key : paraKeys) {
        const int id = TextToInt(key);
        ImportParameter(store, id, file.GetString(kParaSection, key));
        if (scope == ImportScope::OnlyWhatWasRead) {
            // A page's refresh: its values are the page's from now on.
            store.carried.erase(id);
        } else if (RuleFor(id) != nullptr && SendsStoredText(id)) {
            store.carried[id] = {store.Get(id), store.Get(id)};
        }
    }
    for (const std::string& key : atKeys) {
        ImportAtSetting(store, key, file.GetString(kAtSection, key));
    }
    store.loaded = true;
    return true;
}

FileReport ExportParameterFile(const ValueStore& store, const std::string& path, bool report) {
    FileReport result;
    ProfileDocument file;
    if (!file.Load(path)) {
        result.systemError = errno;
        return result;
    }
    ExportParameters(store, file);
    if (!file.Save(path, report ? SaveSync::kFlush : SaveSync::kNoFlush)) {
        result.systemError = errno;
        return result;
    }
    result.ok = true;
    if (report) {
        result.status = "Successfully exported to script file [" + FileNamePart(path) + "]!";
    }
    return result;
}

FileReport ImportParameterFile(ValueStore& store, const std::string& path, bool report, ImportScope scope,
                               int language) {
    FileReport result;
    ProfileDocument file;
    if (!file.Load(path)) {
        // Nothing of a file that could not be read reaches the store.
        result.systemError = errno;
        if (report) {
            const std::string name = FileNamePart(path);
            result.status =
                result.systemError == EFBIG
                    ? Format(kScriptTooLarge(language), name.c_str(),
                             static_cast<int>(ProfileDocument::kMaxFileBytes / 1024),
                             static_cast<int>(ProfileDocument::kMaxFileLines))
                    : Format(kScriptNotOpened(language), name.c_str(), std::strerror(result.systemError));
            result.errorBox = true;
        }
        return result;
    }
    result.ok = ImportParameters(store, file, &result.refusedEntry, scope);
    if (report) {
        if (result.ok) {
            result.status = "Successfully imported from script file [" + FileNamePart(path) + "]!";
        } else if (!result.refusedEntry.empty()) {
            result.status = Format(kScriptValueUnsendable(language), FileNamePart(path).c_str(),
                                   result.refusedEntry.c_str());
            result.errorBox = true;
        } else {
            result.status = "Imported script file don't have setting data!";
            result.errorBox = true;
        }
    }
    return result;
}

}  // namespace oxt
