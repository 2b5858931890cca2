#include "mapdata/house_number_files.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mapdata/map_data_error.h"
#include "mapdata/table_file.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/tables/table_writer.h"

namespace {

using Numbers = std::vector<HouseNumber>;

// Record number r of an id: (leaf block - 1) * 127 + entry.
int32_t IdOfRecord(uint32_t record)
{
    return static_cast<int32_t>((record / 127 + 1) * 128 + record % 127);
}

struct CompactRecord {
    uint32_t record;
    uint8_t schemes;
    uint32_t numbers[4];
};

class HouseNumberFilesTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        cache = MapFileCache::Create(256);
    }
    // width 1 to 3: Hn1Byte.dcr to Hn3Byte.dcr, sized to hold `records` records.
    void WriteFile(uint32_t width, uint32_t records, const std::vector<CompactRecord>& content)
    {
        const uint32_t size = 1 + 4 * width;
        std::vector<uint8_t> bytes(static_cast<size_t>(records) * size);
        for (const CompactRecord& r : content) {
            uint8_t* p = bytes.data() + static_cast<size_t>(r.record) * size;
            p[0] = r.schemes;
            for (int n = 0; n < 4; ++n)
                for (uint32_t b = 0; b < width; ++b)
                    p[1 + n * width + b] = static_cast<uint8_t>(r.numbers[n] >> (8 * b));
        }
        Put(L"\\Maps\\Hn" + std::to_wstring(width) + L"Byte.dcr", bytes);
    }
    MapFileCachePtr cache;
};

TEST_F(HouseNumberFilesTest, RecordNumbersAndIdsThatWouldWrap)
{
    uint32_t r = 0;
    ASSERT_TRUE(HouseNumberFiles::RecordNumber(129, r));
    EXPECT_EQ(r, 1u);
    ASSERT_TRUE(HouseNumberFiles::RecordNumber(255, r));
    EXPECT_EQ(r, 127u);
    ASSERT_TRUE(HouseNumberFiles::RecordNumber(257, r));
    EXPECT_EQ(r, 128u);
    EXPECT_FALSE(HouseNumberFiles::RecordNumber(0, r));
    EXPECT_FALSE(HouseNumberFiles::RecordNumber(126, r));
}

TEST_F(HouseNumberFilesTest, CompactLookupCases)
{
    // Record 910 of Hn2Byte.dcr starts at byte 8190 and crosses the first 8 KB block.
    WriteFile(1, 2000,
              {{1, 0x21, {2, 8, 2, 10}},
               {2, 0xAA, {0, 0, 4, 8}},
               {3, 0x11, {0, 0, 4, 8}},
               {4, 0x22, {2, 202, 4, 4}},
               {11, 0x32, {2, 8, 2, 10}},
               {12, 0x23, {2, 8, 2, 10}},
               {13, 0x01, {0, 0, 0, 0}},
               {14, 0x00, {0, 7, 0, 0}}});
    WriteFile(2, 2000,
              {{5, 0x12, {1, 301, 2, 2}},
               {6, 0x11, {1, 301, 2, 2}},
               {910, 0x34, {1000, 1098, 2001, 2099}},
               {7, 0x44, {300, 400, 301, 401}},
               {15, 0x00, {0, 0, 300, 0}}});
    WriteFile(3, 2000, {{8, 0x55, {70000, 70010, 80000, 80020}}});
    HouseNumberFiles files(cache);
    ASSERT_TRUE(files.Open(L"\\Maps", false));
    ASSERT_TRUE(files.IsOpen());
    EXPECT_TRUE(files.HasThirdFile());

    struct Case {
        int32_t id;
        uint32_t span;
        bool found;
        uint32_t scheme1, scheme2;
        Numbers left, right;
        bool damaged = false; // warning 19
    } cases[] = {
        {129, 1000, true, 1, 2, {{2, 0}, {8, 0}}, {{2, 0}, {10, 0}}},
        {IdOfRecord(2), 1000, true, 10, 10, {{0, 0}, {0, 0}}, {{4, 0}, {8, 0}}}, // scheme 10 keeps zeros
        {IdOfRecord(3), 1000, true, 1, 1, {}, {{4, 0}, {8, 0}}},
        {IdOfRecord(4), 200, true, 2, 2, {{2, 0}, {202, 0}}, {{4, 0}, {4, 0}}},
        // Mended: a range of odd numbers holding even ones is damage, not numbers to answer.
        {IdOfRecord(11), 1000, false, 0, 0, {}, {}, true},
        {IdOfRecord(12), 1000, false, 0, 0, {}, {}, true},
        // Mended: a used record without any number, and numbers in a record no file uses, are
        // a schemes byte changed, not an object with a side of no numbers or without numbers.
        {IdOfRecord(13), 1000, false, 0, 0, {}, {}, true},
        {IdOfRecord(14), 1000, false, 0, 0, {}, {}, true},
        {IdOfRecord(15), 1000, false, 0, 0, {}, {}, true},
        {IdOfRecord(5), 200, false, 0, 0, {}, {}}, // span of 300 over 200 (scheme 2)
        {IdOfRecord(6), 200, false, 0, 0, {}, {}}, // the same with scheme 1: both spans checked always
        {IdOfRecord(910), 200, true, 4, 3, {{1000, 0}, {1098, 0}}, {{2001, 0}, {2099, 0}}},
        {IdOfRecord(7), 200, true, 4, 4, {{300, 0}, {400, 0}}, {{301, 0}, {401, 0}}}, // Hn1 record 7 is empty
        {IdOfRecord(8), 200, true, 5, 5, {{70000, 0}, {70010, 0}}, {{80000, 0}, {80020, 0}}},
        {IdOfRecord(9), 200, false, 0, 0, {}, {}},     // no numbers anywhere
        {IdOfRecord(50000), 200, false, 0, 0, {}, {}}, // beyond the files' end
        {5, 200, false, 0, 0, {}, {}},                 // below 127: no record number
        {-1, 200, false, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HouseNumberQuery query;
        query.leftNumbers.push_back({77, 0}); // a failed lookup resets the query
        if (c.found)
            query.Reset();
        ClearComponentError();
        EXPECT_EQ(files.Find(c.id, query, c.span), c.found);
        EXPECT_EQ(LastErrorCode(), c.damaged ? kMapErrorHouseNumbersMissing : 0);
        EXPECT_EQ(query.leftScheme, c.scheme1);
        EXPECT_EQ(query.rightScheme, c.scheme2);
        EXPECT_EQ(query.leftNumbers, c.left);
        EXPECT_EQ(query.rightNumbers, c.right);
        EXPECT_EQ(query.positionMode, c.found ? uint32_t(c.scheme1 > 9 || c.scheme2 > 9) : 1u);
    }
}

TEST_F(HouseNumberFilesTest, OpenNeedsTheFirstTwoFiles)
{
    WriteFile(1, 10, {});
    HouseNumberFiles files(cache);
    EXPECT_FALSE(files.Open(L"\\Maps", false));
    EXPECT_FALSE(files.IsOpen());

    ClearComponentError();
    HouseNumberQuery query;
    EXPECT_FALSE(files.Find(129, query, 100));
    EXPECT_EQ(LastErrorCode(), kMapErrorHouseNumbersMissing);
    EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityWarning);

    WriteFile(2, 10, {});
    ASSERT_TRUE(files.Open(L"\\Maps", false));
    EXPECT_FALSE(files.HasThirdFile());
    files.Close();
    EXPECT_FALSE(files.IsOpen());
}

// An empty file answers as a missing one (warning 19), not "no house numbers" for every road.
TEST_F(HouseNumberFilesTest, EmptyFilesCountAsMissing)
{
    struct Case {
        const char* name;
        uint32_t records1, records2, records3;
        bool opens, third;
    };
    const Case cases[] = {
        {"empty first file", 0, 10, 10, false, false},
        {"empty second file", 10, 0, 10, false, false},
        {"empty third file", 10, 10, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(1, c.records1, {});
        WriteFile(2, c.records2, {});
        WriteFile(3, c.records3, {});
        HouseNumberFiles files(cache);
        EXPECT_EQ(files.Open(L"\\Maps", false), c.opens);
        EXPECT_EQ(files.HasThirdFile(), c.third);
        ClearComponentError();
        HouseNumberQuery query;
        EXPECT_FALSE(files.Find(129, query, 100));
        EXPECT_EQ(LastErrorCode(), c.opens ? 0 : kMapErrorHouseNumbersMissing);
        cache->ClearAll();
    }
}

// The files carry no header: whole records, and as many in each file, are what tells a sound
// set from a file cut short or grown. Such a set fails the open, and every lookup reports the
// numbers missing instead of answering from records that no longer line up; the same through
// the archive file system, where an empty file is missing as well.
TEST_F(HouseNumberFilesTest, FilesThatDoNotLineUpFailTheOpen)
{
    struct Case {
        const char* name;
        size_t bytes[3]; // of Hn1Byte.dcr, Hn2Byte.dcr and Hn3Byte.dcr; 0: an empty file
        bool opens;
    };
    const Case cases[] = {
        {"ten records in each", {50, 90, 130}, true},      {"no third file", {50, 90, 0}, true},
        {"first file a byte short", {49, 90, 130}, false}, {"second file a byte longer", {50, 91, 130}, false},
        {"first file cut to half", {25, 90, 130}, false},  {"second file cut to half", {50, 45, 130}, false},
        {"third file cut short", {50, 90, 65}, false},     {"empty first file", {0, 90, 130}, false},
    };
    // Record 1 of Hn1Byte.dcr: schemes 2 and 2, numbers 2 to 8 and 4 to 6.
    const uint8_t record1[] = {0x22, 2, 8, 4, 6};
    int sets = 0;
    for (const bool archive : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (archive ? " in an archive" : ""));
            const std::wstring folder = L"\\Maps\\Set" + std::to_wstring(++sets);
            if (!archive)
                std::filesystem::create_directories(Host(folder));
            std::vector<sfswriter::Member> members;
            for (uint32_t width = 1; width <= 3; ++width) {
                std::vector<uint8_t> bytes(c.bytes[width - 1], 0);
                if (width == 1 && bytes.size() >= 10)
                    std::copy(std::begin(record1), std::end(record1), bytes.begin() + 5);
                const std::wstring name = L"Hn" + std::to_wstring(width) + L"Byte.dcr";
                if (archive)
                    members.push_back({name, bytes});
                else
                    Put(folder + L"\\" + name, bytes);
            }
            if (archive)
                PutArchive(folder + L".sfs", folder, members);
            HouseNumberFiles files(cache);
            EXPECT_EQ(files.Open(folder, archive), c.opens);
            ClearComponentError();
            HouseNumberQuery query;
            EXPECT_EQ(files.Find(129, query, 100), c.opens);
            EXPECT_EQ(LastErrorCode(), c.opens ? 0 : kMapErrorHouseNumbersMissing);
            EXPECT_EQ(query.leftNumbers, c.opens ? Numbers({{2, 0}, {8, 0}}) : Numbers());
            files.Close();
            cache->ClearAll();
        }
    }
}

// An object's numbers are stored in one width, so in one file: a record used in two has been
// damaged in one of them, and nothing tells which. It answers as missing numbers; records used
// in one file answer as before.
TEST_F(HouseNumberFilesTest, RecordUsedInTwoFilesIsDamage)
{
    WriteFile(1, 10, {{1, 0x22, {2, 8, 4, 6}}, {2, 0x33, {1, 9, 3, 7}}});
    WriteFile(2, 10, {{2, 0x33, {301, 309, 303, 307}}, {3, 0x22, {300, 308, 302, 306}}});
    WriteFile(3, 10, {{1, 0x44, {70000, 70010, 70001, 70011}}});
    HouseNumberFiles files(cache);
    ASSERT_TRUE(files.Open(L"\\Maps", false));
    struct Case {
        int32_t id;
        bool found;
        Numbers left;
    } cases[] = {
        {IdOfRecord(1), false, {}}, // Hn1Byte.dcr and Hn3Byte.dcr
        {IdOfRecord(2), false, {}}, // Hn1Byte.dcr and Hn2Byte.dcr
        {IdOfRecord(3), true, {{300, 0}, {308, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ClearComponentError();
        HouseNumberQuery query;
        EXPECT_EQ(files.Find(c.id, query, 100), c.found);
        EXPECT_EQ(query.leftNumbers, c.left);
        EXPECT_TRUE(c.found || query.rightNumbers.empty());
        EXPECT_EQ(LastErrorCode(), c.found ? 0 : kMapErrorHouseNumbersMissing);
    }
}

TEST_F(HouseNumberFilesTest, ConcurrentLookupsOfRecordsAcrossBlocks)
{
    // 9-byte records: every 8 KB block boundary cuts one record.
    std::vector<CompactRecord> content;
    for (uint32_t r = 0; r < 4000; ++r)
        content.push_back({r, 0x44, {r + 1, r + 3, r + 2, r + 4}});
    WriteFile(1, 4000, {});
    WriteFile(2, 4000, content);
    HouseNumberFiles files(cache);
    ASSERT_TRUE(files.Open(L"\\Maps", false));

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (uint32_t r = t; r < 4000; r += 7) {
                    HouseNumberQuery query;
                    if (!files.Find(IdOfRecord(r), query, 10) || query.leftNumbers.size() != 2 ||
                        query.leftNumbers[0].number != r + 1 || query.rightNumbers[1].number != r + 4)
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

class HouseNumberTableTest : public HouseNumberFilesTest {
protected:
    struct Row {
        int32_t id;
        uint16_t scheme1, scheme2;
        uint32_t number1, number2;
        char letter1 = 0, letter2 = 0;
    };
    void OpenTable(const std::vector<Row>& rows)
    {
        const std::vector<uint32_t> types = {kFieldInt32,  kFieldUInt16, kFieldUInt16, kFieldUInt16,
                                             kFieldUInt32, kFieldUInt32, kFieldInt8,   kFieldInt8};
        std::vector<tablewriter::Bytes> records;
        for (const Row& row : rows)
            records.push_back(tablewriter::RecordBuilder(types)
                                  .Int(row.id)
                                  .Int(0)
                                  .Int(row.scheme1)
                                  .Int(row.scheme2)
                                  .Int(row.number1)
                                  .Int(row.number2)
                                  .Int(row.letter1)
                                  .Int(row.letter2)
                                  .Build());
        tablewriter::Bytes bytes;
        ASSERT_TRUE(tablewriter::BuildFsr(types, records, {}, bytes));
        Put(L"\\Maps\\HouseNumbers.fsr", bytes);
        ASSERT_TRUE(table.OpenDirect(L"\\Maps\\HouseNumbers.fsr"));
    }
    TableFile table;
};

TEST_F(HouseNumberTableTest, RecordsOfAnObjectAndTheirSpanCheck)
{
    OpenTable({
        {200, 4, 5, 2, 1, 'A', 0},
        {200, 4, 5, 10, 3, 0, 'B'}, // two pairs
        {300, 12, 1, 0, 0},         // scheme 12 keeps zeros
        // Scheme 13 keeps zeros, so the first two entries are not both numbers: the last two
        // are checked, but only in a list of more than three.
        {400, 13, 0, 0, 1},
        {400, 13, 0, 5, 0},
        {400, 13, 0, 7, 0},
        {400, 13, 0, 901, 0},
        {500, 13, 0, 0, 1},
        {500, 13, 0, 5, 0},
        {500, 13, 0, 907, 0},
        {600, 2, 2, 1, 2},
        {600, 2, 2, 301, 4}, // first two span 300
    });
    struct Case {
        int32_t id;
        bool found;
        Numbers left, right;
        bool damaged = false; // warning 19
    } cases[] = {
        {200, true, {{2, 'A'}, {10, 0}}, {{1, 0}, {3, 'B'}}},
        {300, true, {{0, 0}}, {{0, 0}}},
        {400, false, {}, {}},
        {500, true, {{0, 0}, {5, 0}, {907, 0}}, {{1, 0}, {0, 0}, {0, 0}}},
        {600, false, {}, {}},
        {700, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HouseNumberQuery query;
        EXPECT_EQ(FindHouseNumbersInTable(table, c.id, query, 200), c.found);
        EXPECT_EQ(query.leftNumbers, c.left);
        EXPECT_EQ(query.rightNumbers, c.right);
    }
}

// A scheme outside 0 to 15 is damage, answered as missing numbers like the compact files'
// damage. A first number above the last is a descending range, no damage.
TEST_F(HouseNumberTableTest, SchemeOutsideItsRangeIsDamageADescendingRangeIsNot)
{
    OpenTable({
        {200, 16, 1, 2, 4},
        {200, 1, 1, 6, 8},      // left scheme past 15
        {300, 1, 0xFFFF, 2, 4}, // right scheme past 15
        {400, 15, 15, 2, 4},    // the last scheme there is
        {500, 2, 2, 20, 9},
        {500, 2, 2, 10, 1}, // descending
    });
    struct Case {
        int32_t id;
        bool found;
        Numbers left;
    } cases[] = {
        {200, false, {}},
        {300, false, {}},
        {400, true, {{2, 0}}},
        {500, true, {{20, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ClearComponentError();
        HouseNumberQuery query;
        EXPECT_EQ(FindHouseNumbersInTable(table, c.id, query, 200), c.found);
        EXPECT_EQ(query.leftNumbers, c.left);
        EXPECT_EQ(LastErrorCode(), c.found ? 0 : kMapErrorHouseNumbersMissing);
    }
}

} // namespace
