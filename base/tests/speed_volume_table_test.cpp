#include "base/speed_volume_table.h"

#include <gtest/gtest.h>

namespace {

TEST(SpeedVolumeTable, ProfileTextsParse)
{
    const struct {
        const wchar_t* text;
        std::vector<SpeedVolumeEntry> entries;
    } cases[] = {
        {L"110-20,80-10,0-0", {{110, 20}, {80, 10}, {0, 0}}},
        {L"80-10,,x,50", {{80, 10}}}, // empty pieces and pieces of one number are skipped
        {L",80-10,", {{80, 10}}},
        {L"80 -10", {}},           // a blank before the minus sign ends the reading
        {L"80- 10", {{80, 10}}},   // one after it is allowed
        {L"70000-5", {{4464, 5}}}, // cut to 16 bits
        {L"-5--70000", {{-5, -4464}}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeedVolumeTable::Parse(c.text).entries, c.entries) << c.text;
}

TEST(SpeedVolumeTable, FirstThresholdAtOrBelowTheSpeedWins)
{
    const SpeedVolumeTable descending = SpeedVolumeTable::Parse(L"110-20,80-10,0-0");
    const SpeedVolumeTable ascending = SpeedVolumeTable::Parse(L"0-0,80-10,110-20");
    const struct {
        int32_t speed;
        int32_t descending;
        int32_t ascending;
    } cases[] = {
        {130, 20, 0}, {110, 20, 0}, {109, 10, 0},
        {0, 0, 0},    {-5, 0, 0},   {65536 + 120, 20, 0}, // the speed is cut to 16 bits too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(descending.AutoVolume(c.speed), c.descending) << c.speed;
        EXPECT_EQ(ascending.AutoVolume(c.speed), c.ascending) << c.speed;
    }
    EXPECT_EQ(SpeedVolumeTable().AutoVolume(100), 0);
}

} // namespace
