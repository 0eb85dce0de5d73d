/*
 * Turns the terminal's answers into quoted entries of a ProfileDocument and reads a section back
 * for writing. Parameter answers go under their numeric id in the parameter section, while AT
 * answers are picked by command and reshaped into the text the AT section keeps. LoadWriteList
 * returns a section's keys and values as two lists that line up by index.
 */
#include "params/ParameterRecording.h"

#include <array>

#include "params/ParameterFile.h"
#include "params/ValueStore.h"

namespace oxt {
namespace {

// Placeholders the terminal reports for unset addresses and codes; they are values in their own right.
constexpr std::array<std::string_view, 7> kKeptPatterns{"0*0",   "0*0*0",   "0*0*0*0", "0.0",
                                                        "0.0.0", "0.0.0.0", "***"};

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The comma-separated fields of a GSM answer; commas between double quotes belong to their field,
// and the quotes are dropped.
std::vector<std::string> AnswerFields(std::string_view value) {
    // Starts with one empty field, so an empty answer gives one empty field. Example:
    // 1,1,"12,3",129 gives the fields 1, 1, 12,3 and 129.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : value) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string Field(const std::vector<std::string>& fields, std::size_t i) {
    // A short answer reads as empty fields rather than failing.
    return i < fields.size() ? fields[i] : std::string();
}

void PutAt(ProfileDocument& file, std::string_view key, std::string_view value) {
    file.WriteString(kAtSection, key, QuotedValue(value));
}

}  // namespace

void RecordParameterAnswer(ProfileDocument& file, int id, std::string_view value) {
    // An empty answer, or one holding "EMPTY" without a placeholder, is stored as the quoted empty
    // text; any other answer is stored whole.
    bool keep = !value.empty();
    if (keep && Contains(value, "EMPTY")) {
        keep = false;
        for (std::string_view pattern : kKeptPatterns) {
            keep = keep || Contains(value, pattern);
        }
    }
    file.WriteString(kParaSection, std::to_string(id), QuotedValue(keep ? value : std::string_view()));
}

void RecordAtAnswer(ProfileDocument& file, std::string_view command, std::string_view argument,
                    std::string_view value, int answerNumber) {
    const bool active = value.starts_with('1');
    // The first line always counts, and a later line counts only when it starts with '1'.
    const bool counts = answerNumber == 0 || active;
    if (SameProfileName(command, "AT+CCWA")) {
        if (counts) {
            // Only the first character is kept, so "1,1" becomes "1,2".
            PutAt(file, "AT+CCWA", value.empty() ? std::string() : std::string(1, value[0]) + ",2");
        }
        return;
    }
    if (SameProfileName(command, "AT+CCFC")) {
        // The reason is the digit of the query's argument, e.g. "=2,2".
        const std::string_view reason = argument.substr(argument.starts_with('=') ? 1 : 0, 1);
        // Only reasons 0 to 3 are stored, and any other reason digit is ignored.
        if (!counts || reason.empty() || reason[0] < '0' || reason[0] > '3') {
            return;
        }
        const std::string key = "AT+CCFC" + std::string(reason);
        if (!active) {
            PutAt(file, key, std::string(reason) + ",4");
            return;
        }
        // +CCFC: <status>,<class>,<number>,<type>[,<subaddr>,<satype>[,<time>]]
        const std::vector<std::string> fields = AnswerFields(value);
        // Example: reason 0 with the answer 1,1,"123",129 gives 0,3,"123",129.
        std::string recorded = std::string(reason) + ",3,\"" + Field(fields, 2) + "\"," + Field(fields, 3);
        if (reason[0] == '0' + kForwardNoReply) {
            // With 1,1,"123",129,,,20 the seventh field gives ",7,,,20". A missing time reads as
            // 0.
            recorded += ",7,,," + std::to_string(TextToInt(Field(fields, 6)));
        }
        PutAt(file, key, recorded);
        return;
    }
    if (answerNumber == 0 &&
        (SameProfileName(command, "AT+CCLK") || SameProfileName(command, "AT+CVERSION"))) {
        PutAt(file, SameProfileName(command, "AT+CCLK") ? "AT+CCLK" : "AT+CVERSION", value);
    }
}

int LoadWriteList(const ProfileDocument& file, std::string_view section, std::vector<std::string>& keys,
                  std::vector<std::string>& values) {
    // Each value is pushed in key order, so values[i] belongs to keys[i].
    values.clear();
    file.GetKeys(section, keys);
    values.reserve(keys.size());
    for (const std::string& key : keys) {
        values.push_back(file.GetString(section, key));
    }
    return static_cast<int>(keys.size());
}

}  // namespace oxt
