/*
 * Checks the store's text helpers: TextToInt reads a leading decimal, flags are on when that
 * number is non-zero, and unset ids read empty.
 */
#include <gtest/gtest.h>

#include "params/ValueStore.h"

namespace oxt {
namespace {

TEST(TextToInt, TakesTheLeadingDecimalNumberAndCountsOtherTextAsZero) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"", 0},   {"00", 0},    {"01", 1},  {"35", 35}, {" 7", 7},   {"-3", -3},
                 {"+4", 4}, {"12ab", 12}, {"abc", 0}, {"2,3", 2}, {"0x10", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
    }
}

TEST(Flags, TickedWhenTheLeadingNumberIsNotZero) {
    EXPECT_TRUE(IsFlagOn("01"));
    EXPECT_TRUE(IsFlagOn("2"));
    EXPECT_FALSE(IsFlagOn("00"));
    // "x1" has no leading number, reads as 0, and so is off.
    EXPECT_FALSE(IsFlagOn("x1"));
    EXPECT_EQ(FlagText(true), "01");
    EXPECT_EQ(FlagText(false), "00");
}

TEST(ValueStore, UnsetIdsReadEmptyAndSetIdsReadBack) {
    ValueStore store;
    EXPECT_EQ(store.Get(3001), "");
    EXPECT_FALSE(store.Has(3001));
    store.Set(3001, "5551234");
    EXPECT_EQ(store.Get(3001), "5551234");
    store.Set(2, "35");
    EXPECT_EQ(store.IntValue(2), 35);
}

}  // namespace
}  // namespace oxt
