#pragma once

#include <string>
#include <vector>

#include "link/ReadLists.h"
#include "params/ValueStore.h"

namespace oxt::test {

// The read-id list that the fifteen pages ask for on a Receive, in page order, markers included.
std::vector<std::string> FullReadIds();
// The five forward queries and the clock query of a Receive.
std::vector<AtQuery> FullAtQueries();
// A value store with every exported id set (all list entries, all 600 call back numbers), the Forward
// page taking part with two forwards on, and a clock: the largest Transmit.
ValueStore FullLinkStore();

}  // namespace oxt::test
