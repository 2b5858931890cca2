#include "mapdata/table_file.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mapdata/table_record_lookup.h"
#include "mapdata/tests/map_file_fixture.h"
#include "mapdata/tests/table_test_support.h"
#include "tools/tables/table_writer.h"

namespace {

using tablewriter::Bytes;
using tablewriter::FsrOptions;
using tablewriter::RecordBuilder;

const std::vector<uint32_t> kCityFields = {kFieldInt32, kFieldText32, kFieldUInt16};

Bytes City(int32_t id, const std::string& name, uint16_t value = 0)
{
    return RecordBuilder(kCityFields).Int(id).Text(name).Int(value).Build();
}

Bytes Key32(int32_t id)
{
    return {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
            static_cast<uint8_t>(id >> 24)};
}

int32_t IdOf(const uint8_t* record)
{
    return static_cast<int32_t>(record[0] | record[1] << 8 | record[2] << 16 | static_cast<uint32_t>(record[3]) << 24);
}

uint16_t U16At(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

enum class Access { Direct, Plain, Archive };

class TableFileTest : public MapFileTest {
protected:
    // Writes the table and returns the path to open it by.
    std::wstring Write(const std::wstring& name, const Bytes& bytes, Access access = Access::Plain)
    {
        if (access != Access::Archive) {
            Put(L"\\Maps\\" + name, bytes);
            return L"\\Maps\\" + name;
        }
        const std::wstring folder = L"\\Maps\\Packed" + std::to_wstring(++archives_);
        PutArchive(folder + L".sfs", folder, {{name, bytes}});
        return folder + L"\\" + name;
    }
    Bytes Build(const std::vector<uint32_t>& types, std::vector<Bytes> records, const FsrOptions& options = {})
    {
        Bytes out;
        std::string error;
        EXPECT_TRUE(tablewriter::BuildFsr(types, std::move(records), options, out, &error)) << error;
        return out;
    }
    static bool Open(TableFile& table, const std::wstring& path, Access access)
    {
        return access == Access::Direct ? table.OpenDirect(path) : table.Open(path);
    }

    MapFileCachePtr cache = MapFileCache::Create(64);
    int archives_ = 0;
};

class TableFileRoundTrip : public TableFileTest, public testing::WithParamInterface<std::tuple<Access, bool>> {};

} // namespace

TEST_P(TableFileRoundTrip, ReadsBackWhatWasWritten)
{
    const auto [access, scrambled] = GetParam();
    // Ids 0, 3, 6, ... in shuffled order; R = 38 gives 26 records per 1024-byte page.
    std::vector<Bytes> records;
    for (int32_t i = 0; i < 1000; ++i)
        records.push_back(City(3 * i, "City " + std::to_string(i), static_cast<uint16_t>(i)));
    std::shuffle(records.begin(), records.end(), std::mt19937(7));
    FsrOptions options;
    options.scrambled = scrambled;
    const Bytes bytes = Build(kCityFields, records, options);
    const std::wstring path = Write(L"Cities.fsr", bytes, access);

    TableFile table(cache);
    ASSERT_TRUE(Open(table, path, access));
    EXPECT_TRUE(table.IsScrambled() == scrambled);
    EXPECT_TRUE(table.CheckFields(kCityFields.data(), kCityFields.size()));
    EXPECT_EQ(table.GetRecordCount(), 1000u);
    EXPECT_EQ(table.GetPageCount(), 39u);

    int32_t expected = 0;
    for (TableIterator it = table.IteratorAt(0); it.IsValid(); it.Next(), expected += 3)
        ASSERT_EQ(IdOf(it.GetRecord()), expected);
    EXPECT_EQ(expected, 3000);

    for (int32_t id = -1; id <= 3000; ++id) {
        const Bytes key = Key32(id);
        const FilteredTableIterator found = table.Find(key.data(), key.size(), false);
        ASSERT_EQ(found.IsValid(), id >= 0 && id % 3 == 0 && id < 3000) << id;
        if (found.IsValid()) {
            EXPECT_EQ(U16At(found.GetRecord() + 36), id / 3);
        }
        const TableIterator floor = table.FindFloor(key.data(), key.size(), false);
        // The last record is the floor of nothing (see the sentinel test).
        ASSERT_EQ(floor.IsValid(), id >= 0 && id < 2997) << id;
        if (floor.IsValid()) {
            EXPECT_EQ(IdOf(floor.GetRecord()), id - id % 3);
        }
    }
    EXPECT_EQ(GetLastComponentError(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllAccesses, TableFileRoundTrip,
                         testing::Combine(testing::Values(Access::Direct, Access::Plain, Access::Archive),
                                          testing::Bool()));

TEST_F(TableFileTest, ScrambledPagesAndDirectoryDifferOnDisk)
{
    std::vector<Bytes> records;
    for (int32_t i = 0; i < 100; ++i)
        records.push_back(City(i, "Name"));
    FsrOptions options;
    const Bytes plain = Build(kCityFields, records, options);
    options.scrambled = true;
    const Bytes scrambled = Build(kCityFields, records, options);
    ASSERT_EQ(plain.size(), scrambled.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 548, scrambled.begin()));
    EXPECT_FALSE(std::equal(plain.begin() + 1024, plain.begin() + 2048, scrambled.begin() + 1024));
    EXPECT_FALSE(std::equal(plain.end() - 16, plain.end(), scrambled.end() - 16));

    // Version 9021996 knows no scrambling: the flag is not honoured.
    Bytes old = plain;
    old[6] = 9021996 & 0xFF;
    old[7] = (9021996 >> 8) & 0xFF;
    old[548] = 1;
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Old.fsr", old)));
    EXPECT_FALSE(table.IsScrambled());
    const Bytes key = Key32(57);
    EXPECT_TRUE(table.Find(key.data(), key.size(), false).IsValid());
}

TEST_F(TableFileTest, PageGeometry)
{
    // R = 10, P = 1024: 102 records a page; record 102 opens data page 2 at byte 2048.
    const std::vector<uint32_t> types = {kFieldInt32, kFieldInt32, kFieldUInt16};
    std::vector<Bytes> records;
    for (int32_t i = 0; i < 250; ++i)
        records.push_back(RecordBuilder(types).Int(i).Int(-i).Int(i).Build());
    const Bytes bytes = Build(types, records);
    TableFile table;
    ASSERT_TRUE(table.Open(Write(L"Geometry.fsr", bytes)));
    EXPECT_EQ(table.GetPageCount(), 3u);
    const TableIterator at = table.IteratorAt(102);
    ASSERT_TRUE(at.IsValid());
    EXPECT_TRUE(std::equal(at.GetRecord(), at.GetRecord() + 10, bytes.begin() + 2048));
    TableIterator step = table.IteratorAt(101);
    step.Next();
    EXPECT_EQ(step.GetRecordNumber(), 102u);
    EXPECT_EQ(IdOf(step.GetRecord()), 102);

    TableIterator last = table.IteratorAt(249);
    ASSERT_TRUE(last.IsValid());
    last.Next();
    EXPECT_FALSE(last.IsValid());
    EXPECT_FALSE(table.IteratorAt(250).IsValid());
    EXPECT_FALSE(table.CheckFields({kFieldInt32, kFieldUInt16, kFieldInt32}));
    EXPECT_FALSE(table.CheckFields({kFieldInt32, kFieldInt32}));
    EXPECT_TRUE(table.CheckFields({kFieldInt32, kFieldInt32, kFieldUInt16}));
}

// Bytes laid out by hand from the format, without our writer, so that a fault shared by the
// writer and the reader cannot pass: page size 600, records of 200 bytes (an Int32 key and a
// UInt16, the rest unused), three records a page, five records on two data pages and a
// directory of two 4-byte entries behind them. Version 9021996 ignores the scrambled flag.
TEST_F(TableFileTest, HandWrittenTableReads)
{
    constexpr uint32_t kPage = 600, kRecord = 200;
    const int32_t keys[] = {-5, 7, 7, 9, 12};
    Bytes bytes(kPage * 3 + 2 * 4, 0);
    const auto put16 = [&bytes](size_t at, uint16_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    };
    const auto put32 = [&bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(v >> (8 * i));
    };
    put32(2, 19641129);
    put32(6, 9021996);
    put16(10, kPage);
    put16(12, kRecord);
    put16(14, 4); // key size
    put32(16, 5); // records
    put16(26, 2); // fields
    put16(28, 1); // key fields
    put16(30, kFieldInt32);
    put16(32, kFieldUInt16);
    put16(548, 1); // scrambled flag, not honoured by this version
    for (uint32_t n = 0; n < 5; ++n) {
        const size_t at = kPage * (n / 3 + 1) + (n % 3) * kRecord;
        put32(at, static_cast<uint32_t>(keys[n]));
        put16(at + 4, static_cast<uint16_t>(100 + n));
    }
    put32(kPage * 3, static_cast<uint32_t>(keys[0]));     // first key of data page 1
    put32(kPage * 3 + 4, static_cast<uint32_t>(keys[3])); // and of data page 2

    TableFile table;
    ASSERT_TRUE(table.Open(Write(L"Hand.fsr", bytes)));
    EXPECT_FALSE(table.IsScrambled());
    EXPECT_EQ(table.GetRecordCount(), 5u);
    EXPECT_EQ(table.GetRecordSize(), kRecord);
    EXPECT_EQ(table.GetPageCount(), 2u);
    EXPECT_TRUE(table.CheckFields({kFieldInt32, kFieldUInt16}));
    for (uint32_t n = 0; n < 5; ++n) {
        const TableIterator it = table.IteratorAt(n);
        ASSERT_TRUE(it.IsValid());
        EXPECT_EQ(IdOf(it.GetRecord()), keys[n]);
        EXPECT_EQ(U16At(it.GetRecord() + 4), 100 + n);
    }
    struct Case {
        int32_t key;
        int firstValue; // -1: not found
    };
    const Case cases[] = {{-5, 100}, {7, 101}, {9, 103}, {12, 104}, {8, -1}, {-6, -1}, {13, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Bytes key = Key32(c.key);
        FilteredTableIterator it = table.Find(key.data(), key.size(), false);
        ASSERT_EQ(it.IsValid(), c.firstValue >= 0);
        if (it.IsValid()) {
            EXPECT_EQ(U16At(it.GetRecord() + 4), c.firstValue);
        }
    }
    // The second 7 follows the first.
    const Bytes seven = Key32(7);
    FilteredTableIterator it = table.Find(seven.data(), seven.size(), false);
    it.Next();
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(U16At(it.GetRecord() + 4), 102);
}

TEST_F(TableFileTest, EqualKeysAcrossPages)
{
    // R = 10, P = 1000: 100 records a page. Records 98 to 103 share key 50; records 195 to
    // 205 share key 300, so the first key of data page 3 (record 200) also ends page 2.
    const std::vector<uint32_t> types = {kFieldInt32, kFieldInt32, kFieldUInt16};
    std::vector<Bytes> records;
    for (int32_t n = 0; n < 300; ++n) {
        int32_t key = n < 98 ? n / 2 : (n <= 103 ? 50 : 100 + n);
        if (n >= 195 && n <= 205)
            key = 300;
        records.push_back(RecordBuilder(types).Int(key).Int(n).Build());
    }
    FsrOptions options;
    options.pageSize = 1000;
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Equal.fsr", Build(types, records, options))));

    struct Case {
        int32_t key;
        std::vector<uint32_t> run;
    };
    const Case cases[] = {
        {50, {98, 99, 100, 101, 102, 103}},
        {300, {195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205}},
        {0, {0, 1}},
        {399, {299}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Bytes key = Key32(c.key);
        std::vector<uint32_t> run;
        for (FilteredTableIterator it = table.Find(key.data(), key.size(), false); it.IsValid(); it.Next())
            run.push_back(it.GetRecordNumber());
        EXPECT_EQ(run, c.run);
    }
}

TEST_F(TableFileTest, FloorFindsTheGreatestKeyNotAbove)
{
    // Keys 0, 10, 20, ...: 51 records of R = 104 in 1024-byte pages, 9 a page.
    const std::vector<uint32_t> types = {kFieldInt32, kFieldBytes100};
    std::vector<Bytes> records;
    for (int32_t n = 0; n < 51; ++n)
        records.push_back(RecordBuilder(types).Int(n * 10).Build());
    FsrOptions options;
    options.keySize = 4;
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Floor.fsr", Build(types, records, options))));

    struct Case {
        int32_t key;
        int32_t floor; // -1: none
    };
    const Case cases[] = {
        {-5, -1},
        {0, 0},
        {105, 100},
        {110, 110},
        {99, 90},
        // The first key of data page 3 (record 18): the floor lies on the range's second page.
        {180, 180},
        {179, 170},
        {499, 490},
        {500, -1},
        {9999, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Bytes key = Key32(c.key);
        const TableIterator it = table.FindFloor(key.data(), key.size(), false);
        ASSERT_EQ(it.IsValid(), c.floor >= 0);
        if (it.IsValid()) {
            EXPECT_EQ(IdOf(it.GetRecord()), c.floor);
        }
    }
}

TEST_F(TableFileTest, SentinelLetsFloorLookupsFindTheLastRealRecord)
{
    // A cookie table: each record starts a range of object ids; the sentinel closes the last.
    const std::vector<uint32_t> types = {kFieldInt32, kFieldInt32};
    std::vector<Bytes> records;
    for (int32_t n = 0; n < 300; ++n)
        records.push_back(RecordBuilder(types).Int(n * 100).Int(n + 1).Build());
    FsrOptions options;
    options.sentinel = RecordBuilder(types).Int(30000).Int(0).Build();
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Cookie2AreaId.fsr", Build(types, records, options))));
    ASSERT_EQ(table.GetRecordCount(), 301u);

    // As the callers do: the area of the range an id lies in, none past the last range.
    auto areaOf = [&](int32_t id) {
        const Bytes key = Key32(id);
        const TableIterator it = table.FindFloor(key.data(), key.size(), false);
        return it.IsValid() ? IdOf(it.GetRecord() + 4) : -1;
    };
    EXPECT_EQ(areaOf(29900), 300);
    EXPECT_EQ(areaOf(29999), 300);
    EXPECT_EQ(areaOf(0), 1);
    EXPECT_EQ(areaOf(30000), -1);
    EXPECT_EQ(areaOf(-1), -1);
    // The last cookie: the sentinel's key minus 1.
    const TableIterator last = table.IteratorAt(table.GetRecordCount() - 1);
    EXPECT_EQ(IdOf(last.GetRecord()) - 1, 29999);

    // Without a sentinel the last real record is the floor of nothing.
    FsrOptions without;
    TableFile bare(cache);
    ASSERT_TRUE(bare.Open(Write(L"Bare.fsr", Build(types, records, without))));
    const Bytes key = Key32(29950);
    EXPECT_FALSE(bare.FindFloor(key.data(), key.size(), false).IsValid());

    // A sentinel that would sort before the records is refused by the writer.
    options.sentinel = RecordBuilder(types).Int(5).Build();
    Bytes out;
    EXPECT_FALSE(tablewriter::BuildFsr(types, records, options, out));
}

TEST_F(TableFileTest, TextKeysFoldAndMatchPrefixes)
{
    const std::vector<uint32_t> types = {kFieldText16, kFieldUInt16};
    std::vector<Bytes> records;
    const char* names[] = {"Berlin", "Bergen", "BERLIN-Mitte", "Bern", "Aachen",   "Zürich",
                           "Zurich", "Zug",    "Ärzteweg",     "Arzt", "St-Peter", "St Peter"};
    uint16_t n = 0;
    for (const char* name : names)
        records.push_back(RecordBuilder(types).Text(L1(name)).Int(n++).Build());
    FsrOptions options;
    options.pageSize = 550; // 30 records a page: all in one; the run crosses no page here
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Names.fsr", Build(types, records, options))));

    auto run = [&](const char* text, bool prefix) {
        const std::string key = L1(text);
        std::vector<std::string> out;
        for (FilteredTableIterator it = table.Find(reinterpret_cast<const uint8_t*>(key.data()), key.size(), prefix);
             it.IsValid(); it.Next())
            out.emplace_back(reinterpret_cast<const char*>(it.GetRecord()));
        return out;
    };
    EXPECT_EQ(run("BERL", false), (std::vector<std::string>{"Berlin", "BERLIN-Mitte"}));
    EXPECT_EQ(run("berlin", false), (std::vector<std::string>{"Berlin", "BERLIN-Mitte"}));
    EXPECT_EQ(run("berlin mitte", false), (std::vector<std::string>{"BERLIN-Mitte"}));
    // Full keys fold accents: Zürich and Zurich are one key.
    EXPECT_EQ(run("zurich", false).size(), 2u);
    EXPECT_EQ(run("ST PETER", false).size(), 2u);
    EXPECT_TRUE(run("Berlinx", false).empty());
    EXPECT_TRUE(run("Aa", true).size() == 1);
}

TEST_F(TableFileTest, IteratorKeepsItsOwnCopyOfShortAndLongKeys)
{
    // Keys up to 32 bytes are kept inside the iterator, longer ones apart from it: both must
    // filter the run alike and survive the caller's key buffer. Names share 28 letters, so a
    // 32-byte key (id and 28 letters) matches both names and a 33-byte one only the first.
    const std::string stem(28, 'L');
    std::vector<Bytes> records = {City(1, "X"), City(3, "X")};
    for (int i = 0; i < 20; ++i) {
        records.push_back(City(2, stem + "A"));
        records.push_back(City(2, stem + "B"));
    }
    FsrOptions options;
    options.pageSize = 550; // 14 records a page: the runs cross pages
    options.keyFieldCount = 2;
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"LongKeys.fsr", Build(kCityFields, records, options))));

    const struct {
        size_t keyLength;
        size_t runLength;
    } cases[] = {{4, 40}, {32, 40}, {33, 20}, {36, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyLength);
        Bytes key = City(2, stem + "A");
        key.resize(c.keyLength);
        FilteredTableIterator it = table.Find(key.data(), key.size(), false);
        std::fill(key.begin(), key.end(), uint8_t{0xFF});
        ASSERT_TRUE(it.IsValid());
        EXPECT_EQ(it.GetRecordNumber(), 1u);
        FilteredTableIterator copy = it;
        size_t run = 0;
        for (; it.IsValid(); it.Next())
            ++run;
        EXPECT_EQ(run, c.runLength);
        run = 0;
        for (; copy.IsValid(); copy.Next())
            ++run;
        EXPECT_EQ(run, c.runLength);
    }
}

TEST_F(TableFileTest, TypedValueLookups)
{
    // Postal codes keyed by country number and code text.
    const std::vector<uint32_t> types = {kFieldUInt16, kFieldText16, kFieldInt32};
    std::vector<Bytes> records = {
        RecordBuilder(types).Int(49).Text("10115").Int(1).Build(),
        RecordBuilder(types).Int(49).Text("10117").Int(2).Build(),
        RecordBuilder(types).Int(49).Text("20095").Int(3).Build(),
        RecordBuilder(types).Int(43).Text("1010").Int(4).Build(),
    };
    FsrOptions options;
    options.keyFieldCount = 2;
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"PLZes.fsr", Build(types, records, options))));

    TableKeyValue country(kFieldUInt16);
    const uint16_t de = 49;
    country.Set(reinterpret_cast<const uint8_t*>(&de), kFieldUInt16);
    TableKeyValue code(kFieldText16);
    code.SetText(std::wstring(L"101"));
    std::vector<int64_t> found;
    for (KeyedTableIterator it = table.FindByValues({country, code}, true); it.IsValid(); it.Next())
        found.push_back(it.GetField(2).GetInt());
    EXPECT_EQ(found, (std::vector<int64_t>{1, 2}));

    KeyedTableIterator first = table.FindFirst(country, false);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.GetField(1).GetText(), "10115");
    EXPECT_EQ(first.GetField(0).GetType(), kFieldUInt16);
    EXPECT_FALSE(first.GetField(3).IsValid());
    EXPECT_FALSE(table.FindFirst(TableKeyValue(), false).IsValid());
}

TEST_F(TableFileTest, EmptyTableAndClosedTable)
{
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Empty.fsr", Build(kCityFields, {}))));
    EXPECT_EQ(table.GetPageCount(), 0u);
    const Bytes key = Key32(1);
    EXPECT_FALSE(table.Find(key.data(), key.size(), false).IsValid());
    EXPECT_FALSE(table.FindFloor(key.data(), key.size(), false).IsValid());
    EXPECT_FALSE(table.IteratorAt(0).IsValid());

    ClearComponentError();
    EXPECT_FALSE(table.Open(L""));
    EXPECT_EQ(LastErrorCode(), kTableErrorNoPath);
    EXPECT_FALSE(table.IsOpen());
    EXPECT_FALSE(table.Find(key.data(), key.size(), false).IsValid());

    ClearComponentError();
    EXPECT_FALSE(table.Open(L"\\Maps\\Missing.fsr"));
    const ComponentError* error = GetLastComponentError();
    EXPECT_TRUE(!error || error->GetComponent() != kComponentMapTables);
}

TEST_F(TableFileTest, IteratorsOutliveTheTable)
{
    std::vector<Bytes> records;
    for (int32_t i = 0; i < 60; ++i)
        records.push_back(City(i, "X"));
    FilteredTableIterator it;
    TableIterator range;
    {
        TableFile table(cache);
        ASSERT_TRUE(table.Open(Write(L"Short.fsr", Build(kCityFields, records))));
        const Bytes key = Key32(20);
        it = table.Find(key.data(), key.size(), false);
        range = table.IteratorAt(20);
    }
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(IdOf(it.GetRecord()), 20);
    it.Next();
    EXPECT_FALSE(it.IsValid());
    int count = 0;
    for (; range.IsValid(); range.Next())
        ++count;
    EXPECT_EQ(count, 40);
}

TEST_F(TableFileTest, DamagedHeadersAreRefused)
{
    std::vector<Bytes> records;
    for (int32_t i = 0; i < 100; ++i)
        records.push_back(City(i, "Name"));
    const Bytes good = Build(kCityFields, records);

    const HeaderDamage damages[] = {
        {"wrong magic", 2, 0x1234, kTableErrorHeader},
        {"version 9021995", 6, 9021995 & 0xFFFF, kTableErrorVersion},
        {"record size 0", 12, 0, kTableErrorHeader},
        {"page below record", 10, 37, kTableErrorHeader},
        {"too many fields", 26, 260, kTableErrorHeader},
        {"key fields above fields", 28, 4, kTableErrorHeader},
        {"unknown type", 30, 17, kTableErrorHeader},
        {"fields wider than the record", 32, kFieldText256, kTableErrorHeader},
        {"key size 0", 14, 0, kTableErrorHeader},
        {"key size cuts the number", 14, 2, kTableErrorHeader},
        {"key size beyond the record", 14, 39, kTableErrorHeader},
        {"directory past the end", 16, 1000, kTableErrorDirectory},
        {"huge record count", 18, 0xFFFF, kTableErrorDirectory},
    };
    ExpectDamagedHeadersRefused<TableFile>(cache, good, damages,
                                           [&](const Bytes& bad) { return Write(L"Bad.fsr", bad); });

    // A header shorter than 550 bytes, and a directory cut short.
    for (size_t size : {size_t{549}, good.size() - 1}) {
        TableFile table(cache);
        ClearComponentError();
        EXPECT_FALSE(table.Open(Write(L"Short.fsr", Bytes(good.begin(), good.begin() + size))));
        EXPECT_EQ(LastErrorCode(), size == 549 ? kTableErrorHeader : kTableErrorDirectory);
    }
    // Directory entries wider than the key fields: only the key fields compare.
    FsrOptions wide;
    wide.keySize = 20;
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Wide.fsr", Build(kCityFields, records, wide))));
    for (int32_t id : {0, 26, 27, 99}) {
        const Bytes key = Key32(id);
        EXPECT_TRUE(table.Find(key.data(), key.size(), false).IsValid()) << id;
    }
}

namespace {

// Entry i of the directory behind a header page and four data pages of 1024 bytes.
void PutDirectoryEntry(Bytes& bytes, uint32_t entry, int32_t key)
{
    const Bytes image = Key32(key);
    std::copy(image.begin(), image.end(), bytes.begin() + 5120 + 4 * entry);
}

} // namespace

// The header fixes the file's length, and the directory holds the first key of each data page
// in order. A file of another length, or a directory out of order, is refused at open; an
// entry that is not its page's first key sends the search that meets it to records that cannot
// hold its key: it finds nothing and raises error 4, while other pages answer as before.
TEST_F(TableFileTest, DirectoryThatDoesNotDescribeThePages)
{
    // R = 38, P = 1024: 26 records a page, ids 0 to 99 on four data pages; the directory of
    // four 4-byte entries (0, 26, 52, 78) starts at byte 5120.
    std::vector<Bytes> records;
    for (int32_t i = 0; i < 100; ++i)
        records.push_back(City(i, "Name"));
    const Bytes good = Build(kCityFields, records);
    ASSERT_EQ(good.size(), 5120u + 16);
    struct OpenCase {
        const char* name;
        void (*damage)(Bytes& bytes);
        int32_t error;
    };
    const OpenCase openCases[] = {
        {"bytes behind the directory", [](Bytes& b) { b.resize(b.size() + 4, 0); }, kTableErrorHeader},
        // Three data pages: their directory would be read from the fourth page's records.
        {"a page of records fewer", [](Bytes& b) { b[16] = 78; }, kTableErrorHeader},
        {"entries out of order",
         [](Bytes& b) {
             PutDirectoryEntry(b, 1, 52);
             PutDirectoryEntry(b, 2, 26);
         },
         kTableErrorDirectory},
    };
    for (const OpenCase& c : openCases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        c.damage(bad);
        TableFile table(cache);
        ClearComponentError();
        EXPECT_FALSE(table.Open(Write(L"Bad.fsr", bad)));
        EXPECT_EQ(LastErrorCode(), c.error);
        EXPECT_FALSE(table.IsOpen());
        cache->ClearAll();
    }

    // The third page's entry says 50, still in order, but the page begins with 52.
    Bytes bad = good;
    PutDirectoryEntry(bad, 2, 50);
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Entry.fsr", bad)));
    struct Case {
        int32_t key;
        bool damaged; // the search reaches the third page
    } cases[] = {{10, false}, {30, false}, {51, true}, {60, true}, {90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Bytes key = Key32(c.key);
        ClearComponentError();
        const FilteredTableIterator found = table.Find(key.data(), key.size(), false);
        EXPECT_EQ(found.IsValid(), !c.damaged);
        if (found.IsValid()) {
            EXPECT_EQ(IdOf(found.GetRecord()), c.key);
        }
        EXPECT_EQ(LastErrorCode(), c.damaged ? kTableErrorDirectory : 0);
        ClearComponentError();
        const TableIterator floor = table.FindFloor(key.data(), key.size(), false);
        EXPECT_EQ(floor.IsValid(), !c.damaged);
        EXPECT_EQ(LastErrorCode(), c.damaged ? kTableErrorDirectory : 0);
    }
}

namespace {

struct CityRecord : TableRecord {
    int32_t id = 0;
    std::string name;
};

class FakeRecordReader : public ITableRecordReader {
public:
    bool ReadTableRecord(const TableFile& table, TableRecord& record, uint32_t recordNumber) override
    {
        lastNumber = recordNumber;
        const TableIterator it = table.IteratorAt(recordNumber);
        auto* city = dynamic_cast<CityRecord*>(&record);
        if (!it.IsValid() || !city)
            return false;
        city->id = U16At(it.GetRecord());
        city->name = reinterpret_cast<const char*>(it.GetRecord() + 2);
        return true;
    }
    uint32_t lastNumber = 0;
};

} // namespace

TEST_F(TableFileTest, RecordByShortKey)
{
    // Countries: 16-bit number, name.
    const std::vector<uint32_t> types = {kFieldUInt16, kFieldText32};
    std::vector<Bytes> records;
    for (uint16_t n : {300, 49, 43, 41})
        records.push_back(RecordBuilder(types).Int(n).Text("C" + std::to_string(n)).Build());
    TableFile table(cache);
    ASSERT_TRUE(table.Open(Write(L"Countries.fsr", Build(types, records))));
    FakeRecordReader reader;
    CityRecord record;
    ASSERT_TRUE(FindRecordByShortKey(table, 300, reader, record));
    EXPECT_EQ(record.name, "C300");
    EXPECT_EQ(reader.lastNumber, 3u);
    EXPECT_FALSE(FindRecordByShortKey(table, 44, reader, record));
}
