/*
 * Writes small record files and checks what HouseNumberRangeReader makes of them. A record lists
 * areas, each with ranges of halved numbers for one parity: h stands for the house number 2h + p,
 * where p is 1 for odd. ReadRanges merges the ranges of all areas into one even and one odd list,
 * while FindAreas and HasNumberInArea search for one number and reach the references through the
 * area table. InsertRange, the merging step, is also tested alone, and damaged records must fail
 * with an error.
 */
#include "addresssearch/house_number_ranges.h"

#include <gtest/gtest.h>

#include "addresssearch/tests/record_file_fixture.h"

namespace {

using addresswriter::Bytes;
using Spans = std::vector<HouseNumberSpan>;

// Key 7 has one reference and key 8 has two, so results show whether all references of an area are
// delivered.
class HouseNumberFiles : public RecordFileTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as Put relies on it.
        RecordFileTest::SetUp();
        Bytes bytes;
        ASSERT_TRUE(addresswriter::AreaTableFile({{7, {70}}, {8, {80, 81}}}, bytes));
        ASSERT_TRUE(table_.Load(Put("AreaRecsFull.bin", bytes)));
    }
    AreaTable table_;
};

// Records as the format gives them: entry count, then per area D, key and the range lists.
const Bytes kOddOne = {1, 0, 0x04, 7, 0x40, 0, 4};                        // odd [0, 4): 1, 3, 5, 7
// 0x10 announces a count byte, here 2, and pairs of gap and length follow. Each gap counts from
// the end of the range before: 1 and 2 give [1, 3), then 3 + 3 = 6 with length 1 gives [6, 7).
const Bytes kEvenTwo = {1, 0, 0x04, 8, 0x10, 2, 1, 2, 3, 1};              // even [1, 3) and [6, 7)
// Starts do not run on from area to area: the 4 of area 8 counts from 0.
const Bytes kTwoAreas = {2, 0, 0x04, 7, 0x40, 0, 4, 0x04, 8, 0x40, 4, 3}; // odd [1, 9) and [9, 15)
// 0x08 is followed by two lists, where 0x04 has one.
const Bytes kOddParities = {1, 0, 0x08, 7, 0x80, 1, 1, 0xC0, 1, 1};       // parity bits 10 and 11
const Bytes kTwoLists = {1, 0, 0x08, 8, 0x00, 1, 2, 0x00, 0, 3};          // two even lists that hold 4
const Bytes kNoEntries = {0, 0};
const Bytes kEmptyList = {1, 0, 0x04, 7, 0x50, 0}; // a count of 0

TEST_F(HouseNumberFiles, RangesOfEveryAreaMergeByParity)
{
    struct Case {
        const char* what;
        Bytes record;
        // Spans hold house numbers with an exclusive end. For kOddOne, h from 0 up to 4 becomes 2
        // * 0 + 1 = 1 up to 2 * 4 + 1 = 9.
        Spans even, odd;
    } cases[] = {
        {"one odd range", kOddOne, {}, {{1, 9}}},
        {"two even ranges", kEvenTwo, {{2, 6}, {12, 14}}, {}},
        {"touching ranges of two areas merge", kTwoAreas, {}, {{1, 15}}},
        {"parity bits 10 and 11 file by bit 6", kOddParities, {{2, 4}}, {{3, 5}}},
        {"overlapping lists of one area", kTwoLists, {{0, 6}}, {}},
        {"no entries", kNoEntries, {}, {}},
        {"a list of no ranges", kEmptyList, {}, {}},
    };
    std::vector<Bytes> records;
    // All records go into one file, so each read must also stop at the end of its own record.
    for (const Case& c : cases)
        records.push_back(c.record);
    std::vector<uint32_t> offsets;
    HouseNumberRangeReader reader(&table_);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetHN.bin", records, offsets, 0)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The span put in beforehand must be gone afterwards: ReadRanges replaces its output and
        // does not add to it.
        Spans even = {{1, 2}}, odd;
        ASSERT_TRUE(reader.ReadRanges(offsets[i], even, odd)) << cases[i].what;
        EXPECT_EQ(even, cases[i].even) << cases[i].what;
        EXPECT_EQ(odd, cases[i].odd) << cases[i].what;
    }
}

TEST_F(HouseNumberFiles, NumbersAreFoundInTheirAreas)
{
    std::vector<uint32_t> offsets;
    HouseNumberRangeReader reader(&table_);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetHN.bin", {kEvenTwo, kTwoAreas, kOddParities, kTwoLists}, offsets, 0)));
    struct Case {
        // Index into offsets, in the order in which the records are written below the reader's
        // declaration.
        uint32_t record;
        uint32_t number;
        uint32_t area;
        // Applies to the given area only; references and count cover all areas. Hence number 4
        // with area 7 is false here and still finds 80 and 81.
        bool inArea;
        std::vector<uint32_t> references;
        uint32_t count;
    } cases[] = {
        {0, 4, 8, true, {80, 81}, 1},                            // h = 2 lies in [1, 3)
        {0, 6, 8, false, {}, 0},                                 // h = 3 is an end
        {0, 12, 8, true, {80, 81}, 1}, {0, 13, 8, false, {}, 0}, // odd: the even list does not match
        {0, 4, 7, false, {80, 81}, 1},                           // another area
        {1, 9, 8, true, {80, 81}, 1},  {1, 7, 7, true, {70}, 1},
        {1, 15, 8, false, {}, 0},      {2, 3, 7, false, {}, 0},      // lists of parity 10 and 11 never match
        {2, 2, 7, false, {}, 0},       {3, 4, 8, true, {80, 81}, 1}, // an area counts once though two lists hold the
                                                                     // number
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it unset fails. The
        // 99 in count serves the same end.
        bool found = !c.inArea;
        // The return value reports whether the record could be read; a number that is not there is
        // still a success.
        ASSERT_TRUE(reader.HasNumberInArea(offsets[c.record], c.number, c.area, found));
        EXPECT_EQ(found, c.inArea) << c.record << " " << c.number;
        std::vector<uint32_t> references;
        uint32_t count = 99;
        ASSERT_TRUE(reader.FindAreas(offsets[c.record], c.number, references, count));
        EXPECT_EQ(references, c.references) << c.record << " " << c.number;
        EXPECT_EQ(count, c.count) << c.record << " " << c.number;
    }
}

TEST_F(HouseNumberFiles, WrittenRecordsReadBack)
{
    // Each area has pairs of parity and ranges, given as house numbers with exclusive ends. The
    // writer halves them for the record, so 1000 to 70002 is stored as h from 500 to 35001.
    std::vector<addresswriter::NumberEntry> entries = {
        {7, {{1, {{1, 9}, {13, 13}, {21, 301}}}, {0, {{2, 2}, {1000, 70002}}}}},
        {8, {{0, {{4, 10}}}}},
    };
    Bytes record;
    ASSERT_TRUE(addresswriter::HouseNumberRecord(entries, record));
    std::vector<uint32_t> offsets;
    HouseNumberRangeReader reader(&table_);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetHN.bin", {record}, offsets, 0)));
    Spans even, odd;
    ASSERT_TRUE(reader.ReadRanges(offsets[0], even, odd));
    EXPECT_EQ(odd, (Spans{{1, 9}, {21, 301}})); // the empty range adds nothing
    EXPECT_EQ(even, (Spans{{4, 10}, {1000, 70002}}));
    std::vector<uint32_t> references;
    uint32_t count = 0;
    // 5000 is even and lies in [1000, 70002) of area 7.
    ASSERT_TRUE(reader.FindAreas(offsets[0], 5000, references, count));
    EXPECT_EQ(references, std::vector<uint32_t>{70});
    // The vector still holds 70 from the call before, so this also shows that FindAreas replaces
    // old references.
    ASSERT_TRUE(reader.FindAreas(offsets[0], 8, references, count));
    EXPECT_EQ(references, (std::vector<uint32_t>{80, 81}));

    EXPECT_FALSE(addresswriter::HouseNumberRecord({{7, {{1, {{2, 9}}}}}}, record)); // even first in an odd list
    EXPECT_FALSE(addresswriter::HouseNumberRecord({{7, {{1, {{5, 9}, {7, 11}}}}}}, record)); // overlapping
}

// The bounds a and b are halves: 6 and 7 with p = 1 make [13, 15). The search starts at the cursor
// and passes over ranges that end earlier. After an insertion the cursor stands behind the new
// range; after a merge it stays on the merged one, which the next range may extend again.
TEST(HouseNumberRanges, InsertMergesOverlappingAndTouchingRanges)
{
    struct Case {
        const char* what;
        Spans before;
        // A start beyond the last range is allowed and means appending: 7 with one range present
        // ends as 2.
        uint32_t cursor;
        uint32_t a, b, p;
        Spans after;
        uint32_t cursorAfter;
    } cases[] = {
        {"into nothing", {}, 0, 0, 4, 1, {{1, 9}}, 1},
        {"behind", {{1, 9}}, 0, 6, 7, 1, {{1, 9}, {13, 15}}, 2},
        {"touching", {{1, 9}}, 0, 4, 7, 1, {{1, 15}}, 0},
        {"in front", {{13, 15}}, 0, 0, 2, 0, {{0, 4}, {13, 15}}, 1},
        {"over two", {{2, 4}, {8, 10}, {20, 22}}, 0, 1, 5, 0, {{2, 10}, {20, 22}}, 0},
        {"the cursor skips", {{2, 4}, {8, 10}}, 1, 10, 11, 0, {{2, 4}, {8, 10}, {20, 22}}, 3},
        {"a cursor beyond the end", {{2, 4}}, 7, 10, 11, 0, {{2, 4}, {20, 22}}, 2},
    };
    for (const Case& c : cases) {
        Spans ranges = c.before;
        uint32_t cursor = c.cursor;
        ASSERT_TRUE(InsertRange(c.a, c.b, ranges, cursor, 1024, c.p)) << c.what;
        EXPECT_EQ(ranges, c.after) << c.what;
        EXPECT_EQ(cursor, c.cursorAfter) << c.what;
    }
}

TEST_F(HouseNumberFiles, RecordsRunningPastTheirBlockAreRefused)
{
    // One block, which is also the whole file, so nothing readable follows it.
    Bytes bytes(32768, 0);
    const auto place = [&bytes](uint32_t at, const Bytes& record) {
        std::copy(record.begin(), record.end(), bytes.begin() + at);
    };
    place(32700, {0xFF, 0xFF, 0x04, 7});                      // 65535 entries in 66 bytes
    place(32750, {1, 0, 0x04, 7, 0x70, 0xFF, 0xFF, 0xFF, 1}); // 16 million ranges
    // These six bytes end exactly at 32768.
    place(32762, {1, 0, 0x04, 7, 0x40, 0});                   // the length lies past the block
    HouseNumberRangeReader reader(&table_);
    ASSERT_TRUE(reader.Open(Put("damaged.bin", bytes)));
    for (uint32_t offset : {32700u, 32750u, 32762u}) {
        Spans even, odd;
        // Cleared before each call, so that the 18 checked afterwards comes from that call and not
        // from the one before.
        ClearComponentError();
        EXPECT_FALSE(reader.ReadRanges(offset, even, odd)) << offset;
        EXPECT_EQ(LastCode(), 18) << offset;
        std::vector<uint32_t> references;
        uint32_t count = 0;
        ClearComponentError();
        EXPECT_FALSE(reader.FindAreas(offset, 1, references, count)) << offset;
        EXPECT_EQ(LastCode(), 18) << offset;
        bool found = false;
        ClearComponentError();
        EXPECT_FALSE(reader.HasNumberInArea(offset, 1, 7, found)) << offset;
        EXPECT_EQ(LastCode(), 18) << offset;
    }
}

} // namespace
