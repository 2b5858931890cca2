/*
 * Builds lane connection records byte by byte and checks what LaneConnectivity reads back from
 * them. Record lays out a 26-byte header with the text behind it. The first test runs a table of
 * texts through it and compares validity and lane masks; the second reads the header fields and
 * then offers a record cut short.
 */
#include "mapdata/lane_connectivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Record(int16_t fromLanes, int16_t toLanes, const std::string& text, bool terminate = true)
{
    // Sized whole at once: inserting behind a fixed head makes GCC's optimiser warn of bounds.
    std::vector<uint8_t> r(26 + text.size() + (terminate ? 1 : 0), 0);
    // Stores the lowest byte first: 1001 is 0x3E9, so bytes 0 to 3 become E9 03 00 00.
    const auto put = [&r](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            r[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 1001, 4);
    put(4, 2002, 4);
    put(8, static_cast<uint16_t>(-5), 2);
    put(10, static_cast<uint16_t>(fromLanes), 2);
    put(12, static_cast<uint16_t>(toLanes), 2);
    // The getters for this field and the next are expected to return the lower nine bits: 0xFFFF
    // gives 0x1FF and 0x0203 gives 0x003.
    put(14, 0xFFFF, 2);
    put(16, 0x0203, 2);
    std::copy(text.begin(), text.end(), r.begin() + 26); // the terminator stays 0
    return r;
}

TEST(LaneConnectivityTest, TextCases)
{
    struct Case {
        std::string text;
        int16_t fromLanes, toLanes;
        bool valid;
        // Bit n - 1 stands for target lane n: 1/2;1/3 sets bits 1 and 2 of lane 1, which is 0b110.
        std::vector<uint32_t> masks; // lanes 1, 2, ...
    } cases[] = {
        {"|LAC|1/2;1/3;2/1", 2, 3, true, {0b110, 0b001}},
        {"|LAC|3/1", 2, 3, false, {}},
        {"|LAC|1/0", 2, 3, false, {}},
        {"|LAC|1/4", 2, 3, false, {}},
        {"|LAC|1/2x", 2, 3, true, {0b10}},
        {"|LAC|1/2;2/", 2, 3, false, {0b10}}, // pairs before the faulty one stay
        {"|LAC|1-2", 2, 3, false, {}},
        {"|LAC|", 2, 3, true, {}},
        {"|LAC|1/1;", 2, 3, true, {0b1}},
        {"LAC", 2, 3, false, {}},
        {"|LAX|1/1", 2, 3, false, {}},
        {"|LAC|9/9", 9, 9, true, {0, 0, 0, 0, 0, 0, 0, 0, 0x100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<uint8_t> record = Record(c.fromLanes, c.toLanes, c.text);
        LaneConnectivity lanes(record.data(), record.size());
        EXPECT_EQ(lanes.IsValid(), c.valid);
        // Lanes past the listed masks must read 0, so an empty list demands that no bit is set.
        for (int lane = 1; lane <= 9; ++lane)
            EXPECT_EQ(lanes.GetLaneMask(lane), lane <= int(c.masks.size()) ? c.masks[lane - 1] : 0u) << lane;
        EXPECT_EQ(lanes.GetLaneMask(0), 0u);
        EXPECT_EQ(lanes.GetLaneMask(10), 0u);
    }
}

TEST(LaneConnectivityTest, HeaderFieldsAndBoundedText)
{
    // No zero byte after the text: it ends with the record.
    const std::vector<uint8_t> record = Record(2, 3, "|LAC|1/2", false);
    LaneConnectivity lanes(record.data(), record.size());
    EXPECT_EQ(lanes.GetText(), "|LAC|1/2");
    EXPECT_TRUE(lanes.IsValid());
    EXPECT_EQ(lanes.GetFromId(), 1001);
    EXPECT_EQ(lanes.GetToId(), 2002);
    EXPECT_EQ(lanes.GetValueAt8(), -5);
    EXPECT_EQ(lanes.GetFromLaneCount(), 2);
    EXPECT_EQ(lanes.GetToLaneCount(), 3);
    EXPECT_EQ(lanes.GetLowBitsAt14(), 0x1FF);
    EXPECT_EQ(lanes.GetLowBitsAt16(), 0x003);

    // A record cut inside its header has no text and is not valid.
    LaneConnectivity cut(record.data(), 12);
    // Twelve bytes still hold the id at 4 to 7 but end where the count at 12 begins, so that count
    // reads 0.
    EXPECT_EQ(cut.GetToId(), 2002);
    EXPECT_EQ(cut.GetToLaneCount(), 0);
    EXPECT_FALSE(cut.IsValid());
}

} // namespace
