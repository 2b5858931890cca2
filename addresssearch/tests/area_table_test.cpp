/*
 * Writes small binary files through the record fixture, reads them back with the area table and
 * two street-area readers, and compares the results with lists worked out by hand. AreaTable turns
 * an area key into a run of payload words. StreetAreaListReader holds a pointer to a loaded table
 * and expands a street's keys through it, while StreetAreaRepsReader needs just its own file.
 * Refused input shows up as a false result and error code 18.
 */
#include "addresssearch/area_table.h"

#include <gtest/gtest.h>

#include "addresssearch/tests/record_file_fixture.h"

namespace {

using addresswriter::Bytes;

class AreaFiles : public RecordFileTest {
protected:
    // Areas 5 -> [100, 50], 9 -> [], 12 -> [70].
    std::wstring PutTable()
    {
        Bytes bytes;
        EXPECT_TRUE(addresswriter::AreaTableFile({{12, {70}}, {5, {100, 50}}, {9, {}}}, bytes));
        return Put("AreaRecsFull.bin", bytes);
    }
};

TEST_F(AreaFiles, FindContinuesForwardAndRestartsForSmallerKeys)
{
    AreaTable table;
    ASSERT_TRUE(table.Load(PutTable()));
    EXPECT_EQ(table.GetWordCount(), 6u);
    // The steps share one table, so their order matters: 9 then 12 moves forward, 5 goes back, 7
    // falls between stored keys, 13 lies past the last, and the final 12 must still be found after
    // that miss.
    struct Step {
        uint32_t key;
        bool found;
        std::vector<uint32_t> payload;
    } steps[] = {{9, true, {}},  {12, true, {70}}, {5, true, {100, 50}},
                 {7, false, {}}, {13, false, {}},  {12, true, {70}}};
    for (const Step& step : steps) {
        const uint32_t* payload = nullptr;
        // Key 9 is stored with no payload, so Find must replace the 99 with 0. For a missing key
        // the range below has length 0 and m is not used.
        uint32_t m = 99;
        EXPECT_EQ(table.Find(step.key, payload, m), step.found) << step.key;
        EXPECT_EQ(std::vector<uint32_t>(payload, payload + (step.found ? m : 0)), step.payload) << step.key;
    }
}

TEST_F(AreaFiles, StreetAreaListsExpandTheirKeys)
{
    AreaTable table;
    ASSERT_TRUE(table.Load(PutTable()));
    Bytes withKeys, absentKey, noCount;
    ASSERT_TRUE(addresswriter::KeyedList({{12, 1}, {5, 2}}, addresswriter::Coding::kCentred,
                                         addresswriter::ValueCoding::kCentred, withKeys));
    ASSERT_TRUE(addresswriter::KeyedList({{6, 1}, {12, 2}}, addresswriter::Coding::kAscending,
                                         addresswriter::ValueCoding::kSignedSteps, absentKey));
    // 0x40 has a count width of 0, so this list holds no keys whatever bytes follow.
    noCount = {0x40, 5, 5, 5};
    std::vector<uint32_t> offsets;
    StreetAreaListReader reader(&table);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetAreas.lst", {withKeys, absentKey, noCount}, offsets, 0)));
    // Record 0 has keys 12 and 5, whose payloads [70] and [100, 50] come back merged in ascending
    // order. In record 1 key 6 is not in the table and adds no reference, yet the count stays 2
    // because it counts the list's keys.
    struct Case {
        uint32_t record;
        std::vector<uint32_t> references;
        uint32_t count;
    } cases[] = {{0, {50, 70, 100}, 2}, {1, {70}, 2}, {2, {}, 0}};
    for (const Case& c : cases) {
        std::vector<uint32_t> references = {1};
        uint32_t count = 99;
        ASSERT_TRUE(reader.ReadAreas(offsets[c.record], references, count)) << c.record;
        EXPECT_EQ(references, c.references) << c.record;
        EXPECT_EQ(count, c.count) << c.record;
    }
    std::vector<uint32_t> references;
    uint32_t count = 0;
    EXPECT_FALSE(reader.ReadAreas(reader.GetSize(), references, count));
    EXPECT_EQ(LastCode(), 18);
}

// A street's area keys ascend and have 26 bits: a list that breaks either is damage, not a
// list of other cities.
TEST_F(AreaFiles, StreetAreaListsOutsideTheFormatAreRefused)
{
    AreaTable table;
    ASSERT_TRUE(table.Load(PutTable()));
    const Bytes repeated = {0x50, 3, 12, 0, 7, 0x40, 1, 1, 1};                       // 12, 12, 19
    const Bytes wide = {0x9F, 2, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x03, 0x40, 1, 1, 1}; // 5, 2^26 + 4
    std::vector<uint32_t> offsets;
    StreetAreaListReader reader(&table);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetAreas.lst", {repeated, wide}, offsets, 0)));
    for (uint32_t offset : offsets) {
        std::vector<uint32_t> references;
        uint32_t count = 0;
        ClearComponentError();
        EXPECT_FALSE(reader.ReadAreas(offset, references, count)) << offset;
        EXPECT_EQ(LastCode(), 18) << offset;
    }
}

TEST_F(AreaFiles, RepresentativesFollowTheFormatByte)
{
    // 0x91 stands for ascending values, a one-byte count, a two-byte base and one-byte deltas:
    // 0x1234 and six steps of 1 make seven objects. Both files hold this same record and differ in
    // their format byte, 0 or 1.
    const Bytes counted = {0x91, 7, 0x34, 0x12, 1, 1, 1, 1, 1, 1};
    std::vector<uint32_t> offsets;
    StreetAreaRepsReader single;
    ASSERT_TRUE(single.Open(PutRecords("single.bin", {counted}, offsets, 0)));
    std::vector<uint32_t> objects;
    ASSERT_TRUE(single.ReadObjects(offsets[0], objects));
    EXPECT_EQ(objects, std::vector<uint32_t>{0x1234}); // the count byte says 7, format 0 says one
    StreetAreaRepsReader many;
    ASSERT_TRUE(many.Open(PutRecords("many.bin", {counted}, offsets, 1)));
    ASSERT_TRUE(many.ReadObjects(offsets[0], objects));
    EXPECT_EQ(objects, (std::vector<uint32_t>{0x1234, 0x1235, 0x1236, 0x1237, 0x1238, 0x1239, 0x123A}));
}

TEST_F(AreaFiles, DamagedTablesLoadEmpty)
{
    // A header word keeps the key in its low 26 bits and the payload length m in the top six: a
    // last byte of 0x0C gives 0x0C000000 >> 26 = 3, and 0x04 gives 1.
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
        int32_t code;
    } cases[] = {
        {"empty file", {}, true, 0},
        {"length not a multiple of four", {5, 0, 0, 0, 1}, false, 18},
        {"payload past the end", {5, 0, 0, 0x0C, 1, 0, 0, 0}, false, 18}, // m = 3, one word follows
        {"last record without its payload", {5, 0, 0, 0, 9, 0, 0, 0x04}, false, 18},
    };
    for (const Case& c : cases) {
        ClearComponentError();
        AreaTable table;
        EXPECT_EQ(table.Load(Put("damaged.bin", c.bytes)), c.loads) << c.what;
        EXPECT_EQ(LastCode(), c.code) << c.what;
        EXPECT_EQ(table.GetWordCount(), 0u + (c.loads ? c.bytes.size() / 4 : 0)) << c.what;
        const uint32_t* payload = nullptr;
        uint32_t m = 0;
        // Key 5 heads each refused file, so finding it would mean that records ahead of the damage
        // were kept.
        EXPECT_FALSE(table.Find(5, payload, m) && !c.loads) << c.what;
    }
    ClearComponentError();
    AreaTable table;
    ASSERT_TRUE(table.Load(PutTable()));
    EXPECT_FALSE(table.Load(L"\\Addr\\missing.bin")); // a failed reload empties the table
    EXPECT_EQ(LastCode(), 18);
    EXPECT_EQ(table.GetWordCount(), 0u);
    std::vector<uint32_t> values = {1};
    EXPECT_TRUE(AppendAreaRecords(table, 5, values, 1024));
    EXPECT_EQ(values, std::vector<uint32_t>{1});
}

} // namespace
