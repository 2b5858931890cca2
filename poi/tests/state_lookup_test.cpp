#include <gtest/gtest.h>

#include "poi/country_codes.h"
#include "town_context.h"

using StateLookupTest = TownTest;

TEST_F(StateLookupTest, FindsTheStateByNumberOrReferenceName)
{
    // The town stores its state under its region number (country byte, state byte).
    const int32_t number = town_.RegionNumber();
    FederalStateEntryPtr state = LookupFederalStateRecord(number, 0, context_, nullptr);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->GetNumber(), number);
    const std::wstring reference = raw_->engine->GetState(static_cast<uint16_t>(number), 0)->GetName();
    ASSERT_FALSE(reference.empty());
    std::wstring upper = reference;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    FederalStateEntryPtr byName = LookupFederalStateRecord((number & 0xFF00) | 9, 0, context_, upper.c_str());
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetNumber(), number);
    // A text no state bears wins over a number that alone would have found one.
    EXPECT_FALSE(LookupFederalStateRecord(number, 0, context_, L"Nowhere"));
    EXPECT_TRUE(LookupFederalStateRecord(number, 0, context_, L""));
    EXPECT_FALSE(LookupFederalStateRecord(number, 105, six::IntfPtr<IComponentContext>(), nullptr));
    raw_->open = false;
    EXPECT_FALSE(LookupFederalStateRecord(number, 0, context_, nullptr));
}
