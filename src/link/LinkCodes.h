#pragma once

#include <cstdint>

namespace oxt {

// What a WM_READ_PARA_ERR_NOTIFY reports in its first parameter; the second names the item.
enum class ReadFailure : uintptr_t {
    Parameter = 3,      // a parameter id was refused or answered without its value; lParam: the id
    AtQuery = 4,        // an AT query was refused or answered without its value; lParam: its index
    ParameterFile = 5,  // the parameter file could not be written at the end of the read; lParam: errno
};

}  // namespace oxt
