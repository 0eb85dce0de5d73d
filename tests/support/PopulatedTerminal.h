/*
 * Builds the simulator's command line as repeated "--param id=value" pairs. First a fixed set of
 * ids all get "01", then come four fifty-entry lists and one six-hundred-entry list of generated
 * numbers, then single settings.
 */
#pragma once

#include <string>
#include <vector>

namespace oxt::test {

// The simulator's options for a terminal with every number list full and every setting away from its
// default, with values every page accepts.
inline std::vector<std::string> PopulatedTerminalArgs() {
    std::vector<std::string> args;
    auto param = [&](int id, const std::string& value) {
        args.push_back("--param");
        args.push_back(std::to_string(id) + "=" + value);
    };
    for (int id : {33, 5, 35, 3000, 16560, 5000, 18004, 8000, 9000, 4000, 1001, 9400, 16541, 16546, 18007,
                   16517, 9600, 18000, 18001}) {
        param(id, "01");
    }
    // Entry i of a list is the first id, then "55", then 100+i. For example, 3001 with i=0 gives
    // "300155100", and 100+i keeps the tail three digits long.
    for (int first : {3001, 8001, 9001, 4001}) {
        for (int i = 0; i < 50; ++i) {
            param(first + i, std::to_string(first) + "55" + std::to_string(100 + i));
        }
    }
    // Each entry is "1199" followed by 1000+i, e.g. i=0 gives "11991000" and i=599 gives
    // "11991599", always eight digits.
    for (int i = 0; i < 600; ++i) {
        param(17000 + i, "1199" + std::to_string(1000 + i));
    }
    param(34, "0");
    param(1000, "021");
    param(9200, "8");
    param(16542, "15");
    param(18005, "1");
    param(18006, "1");
    param(2, "5");
    param(16208, "1");
    param(16209, "60");
    param(16515, "1");
    param(16516, "90");
    param(16543, "5");
    param(16544, "3");
    param(16539, "30");
    param(16540, "3");
    param(16545, "20");
    param(9610, "5");
    param(9620, "1");
    param(9630, "5551234");
    return args;
}

}  // namespace oxt::test
