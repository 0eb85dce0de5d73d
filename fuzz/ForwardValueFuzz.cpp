// The forward value splitter: any text splits without a read outside it, fields the text is too short
// for keep what the caller put in them, and a value written the way the export and the answer recording
// write it (reason,3,"number",type with ",7,,,time" for no reply) splits back into its parts.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzCheck.h"
#include "params/ForwardValue.h"

namespace {

using oxt::ForwardFields;
using oxt::SplitForwardValue;

const ForwardFields kUntouched{"first?", "second?", "number?", "type?"};

void CheckAnyValue(const std::string& value) {
    ForwardFields fields = kUntouched;
    const std::string time = SplitForwardValue(value, fields);
    if (value.size() < 3) {
        FUZZ_CHECK(time.empty());
        FUZZ_CHECK(fields.first == kUntouched.first && fields.second == kUntouched.second);
    } else {
        FUZZ_CHECK(fields.first == value.substr(0, 1));
        FUZZ_CHECK(fields.second.size() <= 1);
    }
    if (value.size() < 5) {
        FUZZ_CHECK(time.empty());
        FUZZ_CHECK(fields.number == kUntouched.number && fields.numberType == kUntouched.numberType);
    } else {
        FUZZ_CHECK(fields.number.find('"') == std::string::npos);
        FUZZ_CHECK(fields.number.size() + fields.numberType.size() + time.size() <= value.size());
    }
}

void CheckWrittenValue(FuzzedDataProvider& input) {
    const char reason = static_cast<char>('0' + input.ConsumeIntegralInRange(0, 3));
    const bool international = input.ConsumeBool();
    const std::string time = input.ConsumeRandomLengthString(12);
    std::string number = input.ConsumeRandomLengthString(24);
    // A quote would end the number inside the text; the writers never put one there.
    std::erase(number, '"');
    if (number.empty()) {
        return;  // the text then carries no number and its type is not read back
    }
    const std::string type = international ? "145" : "129";
    std::string value = std::string(1, reason) + ",3,\"" + number + "\"," + type;
    if (reason == '2') {
        value += ",7,,," + time;
    }

    ForwardFields fields;
    const std::string splitTime = SplitForwardValue(value, fields);
    FUZZ_CHECK(fields.first == std::string(1, reason));
    FUZZ_CHECK(fields.second == "3");
    FUZZ_CHECK(fields.number == number);
    FUZZ_CHECK(fields.numberType == type);
    FUZZ_CHECK(splitTime == (reason == '2' ? time : std::string()));

    // An erased forward: reason and mode only.
    ForwardFields erased = kUntouched;
    FUZZ_CHECK(SplitForwardValue(std::string(1, reason) + ",4", erased).empty());
    FUZZ_CHECK(erased.first == std::string(1, reason) && erased.second == "4");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckAnyValue(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    CheckWrittenValue(input);
    return 0;
}
