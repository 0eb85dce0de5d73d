/*
 * Builds the fixed data that a full Receive and a full Transmit work with: the ordered read-id
 * list the pages ask for, the AT queries, and a value store to send. FullReadIds appends plain ids
 * in page order and wraps each run of list entries in kListBegin and kListEnd markers.
 * FullAtQueries gives each query as a command, its argument and a label. FullLinkStore gives each
 * id its own value, fills every list entry and call back number with a distinct number, and turns
 * on the forward and clock sections.
 */
#include "support/LinkScenarios.h"

namespace oxt::test {

// The read-id list that the fifteen pages ask for, in page order, markers included.
std::vector<std::string> FullReadIds() {
    std::vector<std::string> ids;
    // Appends a group of ids exactly as written, keeping their order and their text (so "05" stays
    // "05").
    auto add = [&](std::initializer_list<const char*> list) {
        ids.insert(ids.end(), list.begin(), list.end());
    };
    // Brackets ids first through last, inclusive, with the list markers: range(3001, 3050) pushes
    // kListBegin, "3001" to "3050" (50 ids), then kListEnd, 52 entries in all.
    auto range = [&](int first, int last) {
        ids.push_back(kListBegin);
        for (int id = first; id <= last; ++id) {
            ids.push_back(std::to_string(id));
        }
        ids.push_back(kListEnd);
    };
    // Status and Passwords add nothing.
    add({"33", "05", "35", "3000"});  // Forbids(Outgoing calls)
    range(3001, 3050);
    add({"16560"});
    add({"5000", "18004", "8000"});  // Forbids(Incoming calls)
    range(8001, 8050);
    add({"9000"});  // Allow
    range(9001, 9050);
    add({"4000"});
    range(4001, 4050);
    add({"34", "1000", "1001", "9200"});                      // Prefix
    add({"16541", "16542", "9400", "9500"});                  // CSP
    add({"16546", "18005", "18007"});                         // CLIR
    add({"6000", "6002", "16207", "16550"});                  // PIN
    add({"18000", "18001", "18006"});                         // Reverse Signal
    add({"2", "16208", "16209", "16210", "16515", "16516"});  // Times
    add({"16543", "16544"});                                  // Volume
    add({"16517", "16539", "16540", "16545"});                // Call Back
    // 17000 to 17599 is 600 entries, the same 600 call back numbers FullLinkStore fills.
    range(17000, 17599);
    add({"9600", "9610", "9620", "9630"});  // Hot Line
    return ids;
}

std::vector<AtQuery> FullAtQueries() {
    return {{"AT+CCWA", "=1,2", "Call Waiting 0495"},
            {"AT+CCFC", "=0,2", "Forward Unconditional 0496"},
            {"AT+CCFC", "=1,2", "Forward When Busy 0497"},
            {"AT+CCFC", "=2,2", "Forward No Answer 0498"},
            {"AT+CCFC", "=3,2", "Forward Not Reachable 0499"},
            {"AT+CCLK", "?", "Change Date and Time 0801&0802"}};
}

ValueStore FullLinkStore() {
    ValueStore store;
    // Every id in this group gets the same value "01".
    for (int id : {33, 5, 35, 3000, 16560, 5000, 18004, 8000, 9000, 4000, 9400, 9500, 16546, 18007, 16207,
                   18000, 18001, 16517, 9600}) {
        store.Set(id, "01");
    }
    // Each value is 5550000 plus the id, so id 3001 holds "5553001". No two entries of the four
    // lists share a value, so an entry landing in the wrong place shows up as a different number.
    for (int first : {3001, 8001, 9001, 4001}) {
        for (int i = 0; i < 50; ++i) {
            store.Set(first + i, std::to_string(5550000 + first + i));
        }
    }
    // Call back entry i holds 7770000 + i, running from "7770000" for id 17000 to "7770599" for id
    // 17599.
    for (int i = 0; i < 600; ++i) {
        store.Set(17000 + i, std::to_string(7770000 + i));
    }
    store.Set(1001, "01");
    store.Set(34, "0");
    store.Set(1000, "021");
    store.Set(9200, "8");
    store.Set(16541, "00");
    store.Set(16542, "15");
    store.Set(18005, "02");
    store.Set(18006, "01");
    store.Set(2, "5");
    store.Set(16208, "01");
    store.Set(16209, "120");
    store.Set(16210, "300");
    store.Set(16515, "01");
    store.Set(16516, "90");
    store.Set(16543, "07");
    store.Set(16544, "09");
    store.Set(16539, "30");
    store.Set(16540, "3");
    store.Set(16545, "20");
    store.Set(9610, "10");
    store.Set(9620, "2");
    store.Set(9630, "5559876");
    // Both forward sections take part. The flags are on for the first and third entries, and those
    // are the two entries that carry numbers.
    store.forward.enabled = true;
    store.forward.waitingSection = true;
    store.forward.forwardSection = true;
    store.forward.callWaiting = "01";
    store.forward.flags = {"01", "00", "01", "00"};
    store.forward.numbers = {"5550100", "", "+5550102", ""};
    store.forward.noReplyTime = "20";
    store.clock.date = "010513";
    store.clock.time = "1000";
    return store;
}

}  // namespace oxt::test
