#pragma once

#include <string>

#include "params/ParameterFile.h"
#include "params/ValueStore.h"
#include "platform/ProfileDocument.h"

namespace oxt::test {

// Two settings to save over each other: the same entries in the same order (so an export into a file
// of either gives exactly the text of a fresh export), with values of other lengths, so that a file
// cut short or mixed from both shows.
inline ValueStore SaveVersion(char which) {
    const std::string tag = which == 'A' ? "1" : "22222";
    ValueStore store;
    for (int id : {33, 5, 35, 3000, 16560, 5000, 8000, 9000, 4000, 1001, 16207, 16517, 9600}) {
        store.Set(id, "01");
    }
    for (int i = 0; i < 50; ++i) {
        store.Set(3001 + i, tag + std::to_string(i));
        store.Set(8001 + i, tag + std::to_string(i));
    }
    for (int i = 0; i < 600; ++i) {
        store.Set(17000 + i, tag + std::to_string(i));
    }
    store.Set(34, tag);
    store.Set(1000, tag);
    return store;
}

// The file text a save of the version gives.
inline std::string SaveVersionText(char which) {
    ProfileDocument file;
    ExportParameters(SaveVersion(which), file);
    return file.ToText();
}

}  // namespace oxt::test
