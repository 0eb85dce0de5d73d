// Parameter and script file import followed by the export: any file text imports without fault, and
// the export of an imported store re-imports to the same store. The first exports may differ from the
// file and from each other, as the design has them: the export writes some values only under
// conditions or in their own form, 9500 depends on the order of the lines, and a PIN change writes the
// new PIN into 16550, which the import takes as the start-up lock flag while it clears the PIN texts.
// So the property is a fixed point from the third generation on: importing the export of such a store
// changes nothing, and exports the same text again. And whatever file the import takes, no value of its
// export can leave the command it travels in.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "params/ParameterFile.h"
#include "params/ValueStore.h"
#include "platform/ProfileDocument.h"

namespace {

using namespace oxt;

// The id ranges of the catalogue: every parameter the import or the export touches lies in one.
constexpr std::pair<int, int> kIdRanges[] = {
    {0, 40},      {1000, 1001}, {3000, 3050}, {4000, 4050},   {5000, 5000},   {6000, 6005},  {7000, 7001},
    {8000, 8050}, {9000, 9050}, {9200, 9630}, {16207, 16560}, {17000, 17599}, {18000, 18007}};

bool SameStore(const ValueStore& a, const ValueStore& b) {
    for (const auto& [first, last] : kIdRanges) {
        for (int id = first; id <= last; ++id) {
            if (a.Get(id) != b.Get(id)) {
                return false;
            }
        }
    }
    return a.forward.callWaiting == b.forward.callWaiting && a.forward.flags == b.forward.flags &&
           a.forward.numbers == b.forward.numbers && a.forward.noReplyTime == b.forward.noReplyTime &&
           a.pin.pin == b.pin.pin && a.pin.oldPin == b.pin.oldPin && a.pin.newPin == b.pin.newPin &&
           a.clock.date == b.clock.date && a.clock.time == b.clock.time && a.clock.zone == b.clock.zone &&
           a.firmwareVersion == b.firmwareVersion;
}

// The export as file text, read back as the next import will see it.
ProfileDocument ExportedFile(const ValueStore& store, std::string& text) {
    ProfileDocument file;
    ExportParameters(store, file);
    text = file.ToText();
    ProfileDocument reread;
    reread.Parse(text);
    return reread;
}

// A store in which every export section takes part: the Forward page on, a PIN change chosen.
ValueStore StartingStore(uint8_t choice) {
    ValueStore store;
    store.forward.enabled = (choice & 1) != 0;
    store.forward.waitingSection = (choice & 2) != 0;
    store.forward.forwardSection = (choice & 4) != 0;
    store.pin = {"1234", "1111", "2222", "2222", kPinStartupLock + (choice >> 3) % 3};
    store.clock = {"050613", "1430", "-03"};
    store.Set(16207, "01");
    store.Set(9400, "01");
    return store;
}

bool HasCommandEnd(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Every value of the export stays inside its command: PARA values carry no quote (16548 carries the
// one pair of the PIN change), AT values have quotes only around the forward number or the clock text
// and nothing but numbers and commas outside them.
void CheckValuesStayInTheirCommands(const ProfileDocument& exported) {
    std::vector<std::string> keys;
    exported.GetKeys(kParaSection, keys);
    for (const std::string& key : keys) {
        const std::string value = exported.GetString(kParaSection, key);
        FUZZ_CHECK(!HasCommandEnd(value));
        if (key != "16548") {
            FUZZ_CHECK(value.find('"') == std::string::npos);
        }
    }
    exported.GetKeys(kAtSection, keys);
    for (const std::string& key : keys) {
        std::string value = exported.GetString(kAtSection, key);
        FUZZ_CHECK(!HasCommandEnd(value));
        if (key == "AT+CCLK") {
            FUZZ_CHECK(value.find('"') == std::string::npos);
            continue;
        }
        const auto open = value.find('"');
        if (open != std::string::npos) {
            const auto close = value.find('"', open + 1);
            FUZZ_CHECK(close != std::string::npos);
            value.erase(open, close - open + 1);
        }
        FUZZ_CHECK(value.find_first_not_of("0123456789,") == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProfileDocument file;
    file.Parse(std::string_view(reinterpret_cast<const char*>(data), size));

    ValueStore store = StartingStore(size > 0 ? data[size - 1] : 0);
    if (ImportParameters(store, file)) {
        ProfileDocument exported;
        ExportParameters(store, exported);
        CheckValuesStayInTheirCommands(exported);
    }

    // Two generations reach the fixed point (see above); the third must not move.
    std::string text;
    for (int generation = 0; generation < 2; ++generation) {
        const ValueStore previous = store;
        FUZZ_CHECK(ImportParameters(store, ExportedFile(previous, text)));
    }
    ValueStore next = store;
    FUZZ_CHECK(ImportParameters(next, ExportedFile(store, text)));
    FUZZ_CHECK(SameStore(store, next));
    std::string nextText;
    ExportedFile(next, nextText);
    FUZZ_CHECK(nextText == text);
    return 0;
}
