/*
 * Reads crossing records through CrossRepsReader, some assembled byte by byte and some made by the
 * address writer, and checks the object pairs, the area references and the refusals. A record
 * starts with a 16-bit item count whose top bit announces inline area lists; each item is a word,
 * its step bytes and perhaps such a list. The order of the two street keys given to a read selects
 * the items that count. The fixture's area table turns area keys into references, and its fake map
 * source logs requests, which shows whether areas came from the record or the map data. The last
 * test runs MapDatasetAreaSource on a town's map data.
 */
#include "addresssearch/street_cross_files.h"

#include <gtest/gtest.h>

#include <map>

#include "addresssearch/tests/record_file_fixture.h"
#include "mapdata/tests/town_fixture.h"

namespace {

using addresswriter::Bytes;
using Pairs = std::vector<ObjectPair>;

// Object areas and the areas of levels around them, as a map data set would answer.
class FakeAreas : public IObjectAreaSource {
public:
    int32_t GetObjectArea(uint32_t objectId) override
    {
        const auto found = objects.find(objectId);
        return found == objects.end() ? -1 : found->second;
    }
    void GetAreasOfLevel(std::vector<int32_t>& out, int32_t area, int32_t level) override
    {
        // Logged before answering, so a request for an area without entries counts too.
        asked.push_back({area, level});
        out = levels.count({area, level}) ? levels[{area, level}] : std::vector<int32_t>{};
        out.push_back(-1);
        out.push_back(777); // beyond the end mark
    }
    std::map<uint32_t, int32_t> objects;
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> levels;
    std::vector<std::pair<int32_t, int32_t>> asked;
};

class CrossingFiles : public RecordFileTest {
protected:
    void SetUp() override
    {
        RecordFileTest::SetUp();
        Bytes bytes;
        // Areas 5 and 6 share reference 51, which lets the tests see that merged references hold
        // it once.
        ASSERT_TRUE(addresswriter::AreaTableFile({{5, {50, 51}}, {6, {51, 60}}, {9, {90}}}, bytes));
        ASSERT_TRUE(table_.Load(Put("AreaRecsFull.bin", bytes)));
    }
    AreaTable table_;
    FakeAreas source_;
};

// Item word: first id, bit 28 (first key smaller), bit 29 (first key not smaller), step width.
Bytes Word(uint32_t first, bool less, bool greater, uint32_t stepWidth)
{
    // The top two bits hold the width less one, so widths 1 to 4 fit. Word(10, true, false, 2) is
    // 0x5000000A, stored low byte first as 0A 00 00 50.
    const uint32_t w = first | (less ? 1u << 28 : 0) | (greater ? 1u << 29 : 0) | (stepWidth - 1) << 30;
    return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
            static_cast<uint8_t>(w >> 24)};
}
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(CrossingFiles, ItemsCountForTheirOrderOfStreetKeys)
{
    // Item 1: id 10, step 02 01 (258), only when the first key is smaller; item 2 both ways.
    const Bytes record = Cat({{2, 0}, Word(10, true, false, 2), {0x02, 0x01}, Word(20, true, true, 1), {1}});
    std::vector<uint32_t> offsets;
    CrossRepsReader reader(&source_, &table_);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetCrossReps.bin", {record}, offsets, 0)));
    // The leftover pair must be gone after the read, as the result replaces the vector's content.
    Pairs pairs = {{1, 1}};
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 7, 9, pairs));
    // The second id is the first plus the step: 10 + 0x0102 = 268 and 20 + 1 = 21.
    EXPECT_EQ(pairs, (Pairs{{10, 268}, {20, 21}}));
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 9, 7, pairs));
    EXPECT_EQ(pairs, (Pairs{{20, 21}}));
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 7, 7, pairs)); // equal keys count as not smaller
    EXPECT_EQ(pairs, (Pairs{{20, 21}}));
    EXPECT_TRUE(source_.asked.empty()); // the plain pairs need no areas
}

TEST_F(CrossingFiles, InlineAreaListsFilterAndExpand)
{
    // Header 0x8003: three items, each followed by its area list. List entries take four bytes,
    // low byte first, and the top bit of the last one ends the list; four FF bytes stand for an
    // empty list.
    const Bytes record = Cat({{3, 0x80},
                              Word(10, true, false, 1),
                              {1},
                              {0xFF, 0xFF, 0xFF, 0xFF}, // no areas
                              Word(30, true, false, 1),
                              {1},
                              {5, 0, 0, 0},
                              {6, 0, 0, 0x80}, // areas 5, 6
                              Word(40, false, true, 1),
                              {1},
                              {9, 0, 0, 0x80}}); // other order
    std::vector<uint32_t> offsets;
    CrossRepsReader reader(&source_, &table_);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetCrossReps.bin", {record}, offsets, 0)));
    Pairs pairs;
    // Only item 30 passes: item 10 has no areas, and item 40 counts only when the first key is not
    // smaller.
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 1, 2, 6, pairs));
    EXPECT_EQ(pairs, (Pairs{{30, 31}}));
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 1, 2, 9, pairs)); // area 9 only in the other order
    EXPECT_TRUE(pairs.empty());
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 2, 1, 9, pairs));
    EXPECT_EQ(pairs, (Pairs{{40, 41}}));
    std::vector<uint32_t> references = {1};
    uint32_t count = 0;
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 1, 2, references, count));
    EXPECT_EQ(references, (std::vector<uint32_t>{50, 51, 60})); // 51 of both areas once
    // The count is of areas (5 and 6), not of the three references they lead to.
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(source_.asked.empty());
}

TEST_F(CrossingFiles, RecordsWithoutAreaListsAskTheMapData)
{
    // Objects 10 and 11 share area 100, while 30 and 31 lie in different areas; levels 1, 2 and 20
    // each supply something, so leaving out any of them would change the results below.
    source_.objects = {{10, 100}, {11, 100}, {30, 300}, {31, 310}};
    source_.levels[{100, 1}] = {5};
    source_.levels[{300, 2}] = {6, 9};
    source_.levels[{310, 20}] = {9};
    const Bytes record = Cat({{2, 0}, Word(10, true, false, 1), {1}, Word(30, true, false, 1), {1}});
    std::vector<uint32_t> offsets;
    CrossRepsReader reader(&source_, &table_);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetCrossReps.bin", {record}, offsets, 0)));
    std::vector<uint32_t> references;
    uint32_t count = 0;
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 1, 2, references, count));
    EXPECT_EQ(references, (std::vector<uint32_t>{50, 51, 60, 90}));
    // Area 9 is counted for both 300 and 310, although its reference 90 appears once in the list.
    EXPECT_EQ(count, 4u); // 5; then 6, 9 and 9 of the second object's area
    Pairs pairs;
    // One object in the wanted area is enough to keep a pair, and here both 30 and 31 lead to area
    // 9.
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 1, 2, 9, pairs));
    EXPECT_EQ(pairs, (Pairs{{30, 31}}));

    // The same area for both objects is asked once; at most 64 ids are kept.
    source_.asked.clear();
    std::vector<int32_t> many(100);
    for (int32_t i = 0; i < 100; ++i)
        many[static_cast<size_t>(i)] = 1000 + i;
    source_.levels[{100, 2}] = many;
    std::vector<uint32_t> ids;
    CrossRepsReader::AreasOfObjects(&source_, {10, 11}, ids, 64);
    // Three requests are levels 1, 2 and 20 of area 100; asking again for object 11 would make
    // six.
    EXPECT_EQ(source_.asked.size(), 3u);
    ASSERT_EQ(ids.size(), 64u);
    EXPECT_EQ(ids[0], 5u);
    // Area 5 of level 1 takes the first place, so place 63 holds 1000 + 62 and the remaining ids
    // of level 2 are cut off.
    EXPECT_EQ(ids[63], 1062u);
    ids.clear();
    CrossRepsReader::AreasOfObjects(nullptr, {10, 11}, ids, 64);
    EXPECT_TRUE(ids.empty());
}

TEST_F(CrossingFiles, WrittenRecordsReadBack)
{
    // Steps are added in 32 bits and wrap: from 0x0FFFFFFF to 5 the step is 0xF0000006. The step
    // of 70000 (0x11170) needs three bytes, the last item's step of 1 only one.
    std::vector<addresswriter::CrossingItem> items = {
        {0x0FFFFFFF, 5, true, false, {5}}, // a step down: four step bytes
        {100, 100 + 70000, false, true, {}},
        {7, 8, true, true, {6, 9, 5}},
    };
    Bytes inlineRecord, plainRecord;
    ASSERT_TRUE(addresswriter::CrossingRecord(items, true, inlineRecord));
    ASSERT_TRUE(addresswriter::CrossingRecord(items, false, plainRecord));
    std::vector<uint32_t> offsets;
    CrossRepsReader reader(&source_, &table_);
    ASSERT_TRUE(reader.Open(PutRecords("CStreetCrossReps.bin", {inlineRecord, plainRecord}, offsets, 0)));
    // Both forms must give the same pairs, since the area lists play no part in a plain read.
    for (uint32_t offset : offsets) {
        Pairs pairs;
        ASSERT_TRUE(reader.ReadCrossing(offset, 3, 4, pairs));
        EXPECT_EQ(pairs, (Pairs{{0x0FFFFFFF, 5}, {7, 8}}));
        ASSERT_TRUE(reader.ReadCrossing(offset, 4, 3, pairs));
        EXPECT_EQ(pairs, (Pairs{{100, 70100}, {7, 8}}));
    }
    std::vector<uint32_t> references;
    uint32_t count = 0;
    ASSERT_TRUE(reader.ReadCrossing(offsets[0], 4, 3, references, count));
    // Item 100 has no areas, so all of this comes from item 7: areas 6, 9 and 5, with the
    // references in ascending order and not in the order of its list.
    EXPECT_EQ(references, (std::vector<uint32_t>{50, 51, 60, 90}));
    EXPECT_EQ(count, 3u);
    Bytes bytes;
    // An id of 1 << 28 would run into the order flag at bit 28 of the item word, so the writer
    // refuses it, as it does a second id of that size and a record without items.
    EXPECT_FALSE(addresswriter::CrossingRecord({{1u << 28, 0, true, false, {}}}, true, bytes));
    EXPECT_FALSE(addresswriter::CrossingRecord({{10, 1u << 28, true, false, {}}}, true, bytes));
    EXPECT_FALSE(addresswriter::CrossingRecord({}, true, bytes));
}

TEST_F(CrossingFiles, RecordsRunningPastTheirBlockAreRefused)
{
    // A single block of 32768 bytes, with the damaged records placed close to its end so that
    // reading on would leave it.
    Bytes bytes(32768, 0);
    const auto place = [&bytes](uint32_t at, const Bytes& record) {
        std::copy(record.begin(), record.end(), bytes.begin() + at);
    };
    place(32700, {0xFF, 0x7F}); // 32767 items in 66 bytes
    place(32740,
          Cat({{1, 0x80}, Word(10, true, false, 1), {1}, {5, 0, 0, 0}, {6, 0, 0, 0}})); // no end of the area list
    // Header and word end at 32766, so the four step bytes would reach to 32770.
    place(32760, Cat({{1, 0}, Word(10, true, false, 4)}));                              // the step lies past the block
    CrossRepsReader reader(&source_, &table_);
    ASSERT_TRUE(reader.Open(Put("damaged.bin", bytes)));
    for (uint32_t offset : {0u, 32700u, 32740u, 32760u}) { // offset 0: the format byte, no record
        Pairs pairs;
        ClearComponentError();
        EXPECT_FALSE(reader.ReadCrossing(offset, 1, 2, pairs)) << offset;
        EXPECT_EQ(LastCode(), 18) << offset;
        std::vector<uint32_t> references;
        uint32_t count = 0;
        ClearComponentError();
        // The form that collects references must refuse the same records with the same code,
        // although it returns no pairs.
        EXPECT_FALSE(reader.ReadCrossing(offset, 1, 2, references, count)) << offset;
        EXPECT_EQ(LastCode(), 18) << offset;
    }
}

// Map object ids have 28 bits and area keys 26, and a crossing has objects that meet: an item
// naming an id beyond them, or a record of no items, is damage in every form of the read, not
// a pair or a city to answer with.
TEST_F(CrossingFiles, RecordsTheFormatCannotHoldAreRefused)
{
    // The numbers behind the cases: 0x0FFFFFF0 + 0x20 = 0x10000010 needs a 29th bit, and the entry
    // 0x84000005 without its end mark is 0x04000005, which needs a 27th.
    const struct {
        const char* what;
        Bytes record;
    } cases[] = {
        {"no items", {0, 0}},
        {"no items, with area lists", {0, 0x80}},
        {"a step past the 28 bits of an object id",
         Cat({{1, 0x80}, Word(0x0FFFFFF0u, true, false, 1), {0x20}, {5, 0, 0, 0x80}})},
        {"an area past the 26 bits of an area key", Cat({{1, 0x80}, Word(10, true, false, 1), {2}, {5, 0, 0, 0x84}})},
        {"such an area behind the 64 kept",
         [] {
             // The bad entry comes 65th, after as many areas as a read keeps, so the range check
             // must go on to the end of the list and not stop once 64 are stored.
             Bytes r = Cat({{1, 0x80}, Word(10, true, false, 1), {2}});
             for (int i = 0; i < 64; ++i)
                 r = Cat({r, {5, 0, 0, 0}});
             return Cat({r, {0, 0, 0, 0x8C}});
         }()},
    };
    std::vector<Bytes> records;
    for (const auto& c : cases)
        records.push_back(c.record);
    std::vector<uint32_t> offsets;
    CrossRepsReader reader(&source_, &table_);
    // Written with the default format 1, where the other tests pass 0; the reader opens both.
    ASSERT_TRUE(reader.Open(PutRecords("outside.bin", records, offsets)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Pairs pairs;
        ClearComponentError();
        EXPECT_FALSE(reader.ReadCrossing(offsets[i], 1, 2, pairs));
        EXPECT_EQ(LastCode(), 18);
        ClearComponentError();
        EXPECT_FALSE(reader.ReadCrossing(offsets[i], 1, 2, 5, pairs));
        EXPECT_EQ(LastCode(), 18);
        std::vector<uint32_t> references;
        uint32_t count = 0;
        ClearComponentError();
        EXPECT_FALSE(reader.ReadCrossing(offsets[i], 1, 2, references, count));
        EXPECT_EQ(LastCode(), 18);
    }
    // The largest ids the format holds are read.
    ASSERT_TRUE(reader.Open(
        PutRecords("largest.bin",
                   {Cat({{1, 0x80}, Word(0x0FFFFFF0u, true, false, 1), {0x0F}, {0xFF, 0xFF, 0xFF, 0x83}})}, offsets)));
    Pairs pairs;
    // Each value sits exactly on its limit: 0x0FFFFFF0 + 0x0F = 0x0FFFFFFF fills 28 bits, and
    // 0x83FFFFFF without the end mark is 0x03FFFFFF, which fills 26.
    EXPECT_TRUE(reader.ReadCrossing(offsets[0], 1, 2, 0x03FFFFFFu, pairs));
    EXPECT_EQ(pairs, (Pairs{{0x0FFFFFF0u, 0x0FFFFFFFu}}));
}

class DatasetAreas : public OpenTownTest {};

TEST_F(DatasetAreas, MapDataAnswersObjectAreasAndLevels)
{
    // The real counterpart of FakeAreas, held to the same conventions: -1 for an object without an
    // area, and lists that end with -1.
    MapDatasetAreaSource source(dataset.Get());
    // Every fifth road is enough of a sample; each must report the area key of its own city.
    for (size_t r = 0; r < town.roads.size(); r += 5) {
        const int32_t area = source.GetObjectArea(static_cast<uint32_t>(files.roadIds[r]));
        EXPECT_EQ(area, files.cityAreaKeys[town.roads[r].city]) << r;
        // Every city lies in the town's one state (area type 8): its key, then the end mark.
        std::vector<int32_t> list = {5};
        source.GetAreasOfLevel(list, area, 8);
        ASSERT_EQ(list.size(), 2u) << r;
        EXPECT_GE(list[0], 0);
        EXPECT_EQ(list[1], -1);
    }
    std::vector<int32_t> list;
    // An unknown area gives just the end mark, and the list's earlier content is replaced.
    source.GetAreasOfLevel(list, -1, 8);
    EXPECT_EQ(list, std::vector<int32_t>{-1});
    // The source stays usable after its data set closes: it answers -1 for an object that had an
    // area before.
    dataset->Close();
    EXPECT_EQ(source.GetObjectArea(static_cast<uint32_t>(files.roadIds[0])), -1);
    MapDatasetAreaSource none(nullptr);
    EXPECT_EQ(none.GetObjectArea(1), -1);
    // Without a data set the list is still ended, so a caller that reads up to -1 needs no special
    // case.
    none.GetAreasOfLevel(list, 4, 1);
    EXPECT_EQ(list, std::vector<int32_t>{-1});
}

} // namespace
