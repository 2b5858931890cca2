// The send-position popup's two lines: the current position's target as the target formatter
// writes it, nothing without a position or a target for it.
#include "navmgmt/map/send_position_formatter.h"

#include <gtest/gtest.h>

#include "appcore/target_formatter.h"
#include "navmgmt/tests/info_popup_fixture.h"

namespace {

using SendPosition = InfoPopupTest;

TEST_F(SendPosition, TheFirstTwoLinesOfThePositionsTarget)
{
    Locate(Element(kResultAddressPoint, L"Hof",
                   Element(kResultStreet, L"Hafen", Element(kResultCity, L"Lindau", Country(L"Deutschland", 1)))));
    SendPositionData data;
    ASSERT_TRUE(CSendPositionFormatter().GetData(data));
    CGUIStringList lines;
    CTargetFormatter(GetPositionTarget(session->GetPosition().Get())->Clone()).GetEntries(lines, 3);
    ASSERT_GE(lines.GetCount(), 3u); // a third line exists and is left out
    auto line = lines.GetFirst();
    EXPECT_EQ(Narrow(data.first), Narrow(*line));
    EXPECT_EQ(Narrow(data.second), Narrow(*++line));
    EXPECT_NE(Narrow(data.first), "");
    EXPECT_NE(Narrow(data.second), "");
}

TEST_F(SendPosition, NoPositionOrNoTargetGivesNothing)
{
    SendPositionData data;
    data.first = CTextString("old");
    EXPECT_FALSE(CSendPositionFormatter().GetData(data));
    Position(kGpsValidFix); // a position no target stands for
    EXPECT_FALSE(CSendPositionFormatter().GetData(data));
    EXPECT_EQ(Narrow(data.first), "old");
}

TEST_F(SendPosition, ALineTheTargetLacksIsEmpty)
{
    Locate(ResultItemPtr()); // a target without a chain: one line at most
    SendPositionData data;
    data.second = CTextString("old");
    ASSERT_TRUE(CSendPositionFormatter().GetData(data));
    CGUIStringList lines;
    CTargetFormatter(GetPositionTarget(session->GetPosition().Get())->Clone()).GetEntries(lines, 2);
    ASSERT_LT(lines.GetCount(), 2u);
    EXPECT_EQ(Narrow(data.second), "");
}

} // namespace
