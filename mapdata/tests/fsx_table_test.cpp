/*
 * Writes tables with the table writer, reads them back through FsxTable and its iterator, and then
 * patches single bytes of sound files to see how damage is met. The patched offsets rest on one
 * layout: header and directory take the first page, data page n starts at n times the page size,
 * and a record is a 4-byte length followed by its bytes. Find returns an iterator on the first
 * match, and Next moves on until the matches end. The tests of one fixture share a block cache,
 * whose block count shows how much a search has read.
 */
#include "mapdata/fsx_table.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "mapdata/tests/map_file_fixture.h"
#include "mapdata/tests/table_test_support.h"
#include "tools/tables/table_writer.h"

namespace {

using tablewriter::Bytes;
using tablewriter::FsxOptions;
using tablewriter::RecordBuilder;

const std::vector<uint32_t> kIdField = {kFieldUInt32};

// A fill of 0 means the low byte of the id is used, so zero bytes cannot be asked for directly.
// The record is 4 + payload bytes long and takes 4 more on the page: a payload of 96 gives a
// length of 100 and 104 bytes of page.
Bytes Record(uint32_t id, size_t payload, uint8_t fill = 0)
{
    return RecordBuilder(kIdField).Int(id).Tail(Bytes(payload, fill ? fill : static_cast<uint8_t>(id))).Build();
}

// Little-endian, the same byte order in which IdOf reads the id field, so the key can be compared
// with the stored bytes.
Bytes Key32(uint32_t id)
{
    return {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
            static_cast<uint8_t>(id >> 24)};
}

uint32_t IdOf(const uint8_t* record)
{
    return record[0] | record[1] << 8 | record[2] << 16 | static_cast<uint32_t>(record[3]) << 24;
}

// Writes four bytes whatever the width of the field at that place, so a narrower field's
// neighbours are overwritten as well.
void Put32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class FsxTableTest : public MapFileTest {
protected:
    // EXPECT_TRUE and not ASSERT_TRUE, since the latter cannot be used in a function that returns
    // a value. After a failed build the test goes on with whatever bytes there are.
    Bytes Build(const std::vector<uint32_t>& types, std::vector<Bytes> records, const FsxOptions& options = {})
    {
        Bytes out;
        std::string error;
        EXPECT_TRUE(tablewriter::BuildFsx(types, std::move(records), options, out, &error)) << error;
        return out;
    }
    std::wstring Write(const std::wstring& name, const Bytes& bytes)
    {
        Put(L"\\Maps\\" + name, bytes);
        return L"\\Maps\\" + name;
    }
    // Gives one page number for each matching record, so a page with two matches appears twice.
    std::vector<uint32_t> Run(const FsxTable& table, uint32_t id)
    {
        const Bytes key = Key32(id);
        std::vector<uint32_t> pages;
        for (FsxIterator it = table.Find(key.data(), key.size(), false); it.IsValid(); it.Next())
            pages.push_back(it.GetPage());
        return pages;
    }

    MapFileCachePtr cache = MapFileCache::Create(64);
};

} // namespace

TEST_F(FsxTableTest, ReadsBackWhatWasWritten)
{
    // Ids 0 to 399, each twice, with payloads of 0 to 299 bytes, in shuffled order.
    std::vector<Bytes> records;
    // 37 and 11 share no factor with 300, so over the ids the payloads run through the lengths
    // from 0 to 299, empty ones included.
    for (uint32_t id = 0; id < 400; ++id) {
        records.push_back(Record(id, (id * 37) % 300));
        records.push_back(Record(id, (id * 11) % 300, 0xEE));
    }
    // The fixed seed keeps the order the same from run to run. Shuffling makes the test depend on
    // the writer putting the records in key order.
    std::shuffle(records.begin(), records.end(), std::mt19937(3));
    const Bytes bytes = Build(kIdField, records);
    const std::wstring folder = L"\\Maps\\Packed";
    PutArchive(folder + L".sfs", folder, {{L"ADAS.fsx", bytes}});
    Put(L"\\Maps\\ADAS.fsx", bytes);

    for (int access = 0; access < 3; ++access) {
        SCOPED_TRACE(access);
        FsxTable table(cache);
        // The same bytes are read in three ways: directly, through the cache, and through the
        // cache from inside the archive.
        const bool opened = access == 0   ? table.OpenDirect(L"\\Maps\\ADAS.fsx")
                            : access == 1 ? table.Open(L"\\Maps\\ADAS.fsx")
                                          : table.Open(folder + L"\\ADAS.fsx");
        ASSERT_TRUE(opened);
        EXPECT_EQ(table.GetRecordCount(), 800u);
        // Runs one past the last id, so that 400 checks a key without a record.
        for (uint32_t id = 0; id <= 400; ++id) {
            const Bytes key = Key32(id);
            std::vector<size_t> lengths;
            for (FsxIterator it = table.Find(key.data(), key.size(), false); it.IsValid(); it.Next()) {
                ASSERT_EQ(IdOf(it.GetRecord()), id);
                lengths.push_back(it.GetRecordLength());
            }
            if (id == 400) {
                EXPECT_TRUE(lengths.empty());
                continue;
            }
            // The order of records with the same key is not part of the check, so both lists are
            // sorted. Id 1 gives 4 + 37 = 41 and 4 + 11 = 15, compared as {15, 41}.
            std::sort(lengths.begin(), lengths.end());
            std::vector<size_t> expected = {4 + (id * 37) % 300, 4 + (id * 11) % 300};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(lengths, expected) << id;
        }
    }
    EXPECT_EQ(GetLastComponentError(), nullptr);
}

TEST_F(FsxTableTest, DirectoryRanges)
{
    // 104 bytes a record: 9 records a 1024-byte page. Ids 34 to 37 share key 34, so the
    // first key of data page 5 (record 36) begins on page 4.
    std::vector<Bytes> records;
    // Records 38 to 59 get ids 138 to 159, which leaves a gap behind the four records with key 34.
    for (uint32_t n = 0; n < 60; ++n)
        records.push_back(Record(n >= 34 && n <= 37 ? 34 : n + 100 * (n > 37), 96));
    const std::wstring path = Write(L"Signs.fsx", Build(kIdField, records));

    FsxTable table(cache);
    ASSERT_TRUE(table.Open(path));
    // 60 records at 9 a page fill six pages and leave 6 records for a seventh.
    ASSERT_EQ(table.GetPageCount(), 7u);
    // Page 4 holds records 27 to 35 and page 5 starts with 36. A search that began at the page
    // whose first key equals 34 would miss records 34 and 35.
    EXPECT_EQ(Run(table, 34), (std::vector<uint32_t>{4, 4, 5, 5}));
    EXPECT_EQ(Run(table, 0), (std::vector<uint32_t>{1}));

    // A key behind the last entry reads only the last page.
    cache->GetBlockCache().TrimAll();
    const Bytes none = Key32(5000);
    EXPECT_FALSE(table.Find(none.data(), none.size(), false).IsValid());
    // The cache was trimmed just before, so the count covers this search alone and not the pages
    // read by the ones above.
    EXPECT_EQ(cache->GetBlockCache().GetBlockCount(), 1u);
    EXPECT_EQ(Run(table, 159), (std::vector<uint32_t>{7}));

    // The last record of the last page ends the walk.
    const Bytes last = Key32(159);
    FsxIterator it = table.Find(last.data(), last.size(), false);
    it.Next();
    EXPECT_FALSE(it.IsValid());
}

TEST_F(FsxTableTest, KeyBeforeTheFirstEntryReadsNoPage)
{
    std::vector<Bytes> records;
    for (uint32_t n = 10; n < 40; ++n)
        records.push_back(Record(n, 200));
    FsxTable table(cache);
    ASSERT_TRUE(table.Open(Write(L"Lanes.fsx", Build(kIdField, records))));
    const Bytes key = Key32(3);
    EXPECT_FALSE(table.Find(key.data(), key.size(), false).IsValid());
    // Opening the table has put nothing in the block cache either, so the 0 holds for Open and
    // Find together.
    EXPECT_EQ(cache->GetBlockCache().GetBlockCount(), 0u);

    // A record count of 0 finds nothing although the pages are there.
    Bytes bytes = Build(kIdField, records);
    // The record count is at offset 16 of the header.
    Put32(bytes, 16, 0);
    FsxTable empty(cache);
    ASSERT_TRUE(empty.Open(Write(L"Empty.fsx", bytes)));
    const Bytes present = Key32(20);
    EXPECT_FALSE(empty.Find(present.data(), present.size(), false).IsValid());
}

TEST_F(FsxTableTest, TextKeysUseTheTablesCollation)
{
    const std::vector<uint32_t> types = {kFieldText32, kFieldUInt16};
    std::vector<Bytes> records;
    uint16_t n = 0;
    for (const char* name : {"Straße", "Strasse", "Straz", "strasse"})
        records.push_back(RecordBuilder(types).Text(L1(name)).Int(n++).Tail({1, 2, 3}).Build());
    FsxOptions options;
    options.collation = 3;
    // Name and number both belong to the key, so records whose names compare equal are ordered by
    // number: 1 comes before 3.
    options.keyFieldCount = 2;
    FsxTable table(cache);
    ASSERT_TRUE(table.Open(Write(L"TimeZone.fsx", Build(types, records, options))));
    EXPECT_EQ(table.GetCollation(), 3u);

    // The name field takes 32 bytes, so byte 32 of a record is the low byte of its number, which
    // is enough to tell the four records apart.
    auto values = [&](const char* text) {
        const std::string key = L1(text);
        std::vector<uint32_t> out;
        for (FsxIterator it = table.Find(reinterpret_cast<const uint8_t*>(key.data()), key.size(), false); it.IsValid();
             it.Next())
            out.push_back(it.GetRecord()[32]);
        return out;
    };
    // Case is ignored, but ß is not taken as ss: this key finds both spellings with ss and leaves
    // out record 0.
    EXPECT_EQ(values("STRASSE"), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(values("STRAßE"), (std::vector<uint32_t>{0}));
    // A key shorter than the field matches as a prefix. The result shows the table's order, in
    // which Straße comes last, behind Straz.
    EXPECT_EQ(values("strA"), (std::vector<uint32_t>{1, 3, 2, 0}));
}

TEST_F(FsxTableTest, DamagedFilesGiveClearErrors)
{
    std::vector<Bytes> records;
    for (uint32_t n = 0; n < 40; ++n)
        records.push_back(Record(n, 100));
    const Bytes good = Build(kIdField, records);

    // A row gives the header offset to patch, the value put there and the error expected. 1025 is
    // one more than the page size of 1024, the smallest entry size that cannot fit.
    const HeaderDamage damages[] = {
        {"wrong magic", 0, 0x1234, kTableErrorHeader},
        {"old version", 6, 0, kTableErrorVersion},
        {"page size 0", 8, 0, kTableErrorHeader},
        {"entry size 0", 10, 0, kTableErrorHeader},
        {"entry wider than a page", 10, 1025, kTableErrorHeader},
        {"entry cuts the number", 10, 2, kTableErrorHeader},
        {"too many fields", 20, 65, kTableErrorHeader},
        {"unknown type", 22, 40, kTableErrorHeader},
        {"unknown collation", 150, 7, kTableErrorHeader},
        {"directory past the end", 12, 900, kTableErrorDirectory},
        {"huge page count", 14, 0xFFFF, kTableErrorDirectory},
    };
    ExpectDamagedHeadersRefused<FsxTable>(cache, good, damages,
                                          [&](const Bytes& bad) { return Write(L"Bad.fsx", bad); });
    FsxTable shortHeader(cache);
    ClearComponentError();
    // The collation starts at offset 150, so a file of 151 bytes ends inside the header.
    EXPECT_FALSE(shortHeader.Open(Write(L"Short.fsx", Bytes(good.begin(), good.begin() + 151))));
    EXPECT_EQ(LastErrorCode(), kTableErrorHeader);

    // A record running past its page: the search and the walk stop with error 3.
    Bytes runs = good;
    const size_t second = 1024 + 4 + 104; // length word of data page 1's second record
    // The length word is at 1132, so 1000 bytes would end at 1132 + 4 + 1000 = 2136, past the end
    // of the page at 2048.
    Put32(runs, second, 1000);
    FsxTable table(cache);
    ASSERT_TRUE(table.Open(Write(L"Runs.fsx", runs)));
    ClearComponentError();
    // Id 2 is stored behind the damaged record, so the search has to pass over it. Id 0 is in
    // front of it: there Find succeeds and the error appears at Next.
    const Bytes key = Key32(2);
    EXPECT_FALSE(table.Find(key.data(), key.size(), false).IsValid());
    EXPECT_EQ(LastErrorCode(), kTableErrorPage);
    // Cleared again so that the code checked at the end comes from the walk and not from the
    // search above.
    ClearComponentError();
    const Bytes first = Key32(0);
    FsxIterator it = table.Find(first.data(), first.size(), false);
    ASSERT_TRUE(it.IsValid());
    it.Next();
    EXPECT_FALSE(it.IsValid());
    EXPECT_EQ(LastErrorCode(), kTableErrorPage);
}

TEST_F(FsxTableTest, PageFilledToItsLastByte)
{
    // Record 1 takes 248 bytes of a 256-byte page; stretched to 252 it fills the page and
    // leaves no room for the closing zero length.
    FsxOptions options;
    options.pageSize = 256;
    Bytes bytes = Build(kIdField, {Record(1, 240), Record(2, 4), Record(3, 4)}, options);
    // Offset 256 is the length word of page 1's first record, and 4 + 252 = 256 uses up the page.
    // Records 2 and 3 need 12 bytes each and did not fit behind the original 248, so they are on
    // page 2 and stay intact.
    Put32(bytes, 256, 252);
    FsxTable table(cache);
    ASSERT_TRUE(table.Open(Write(L"Full.fsx", bytes)));
    const Bytes one = Key32(1);
    FsxIterator it = table.Find(one.data(), one.size(), false);
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it.GetRecordLength(), 252u);
    // The walk has to stop at the page's end by its size, as no zero length is there to stop it.
    it.Next();
    EXPECT_FALSE(it.IsValid());
    EXPECT_EQ(Run(table, 2), (std::vector<uint32_t>{2}));
    EXPECT_EQ(Run(table, 3), (std::vector<uint32_t>{2}));
}

TEST_F(FsxTableTest, APageOutOfKeyOrderOrWithARecordShorterThanItsKeyIsWalked)
{
    // 9 records a page: ids 0 to 8 on data page 1, 9 to 17 on page 2, ...
    std::vector<Bytes> records;
    for (uint32_t n = 0; n < 27; ++n)
        records.push_back(Record(n, 96));
    Bytes bytes = Build(kIdField, records);
    // Page 1: ids 0 and 5 exchanged. Page 2: its fourth record cut to two bytes, shorter
    // than its id; the records behind it move up.
    Put32(bytes, 1024 + 4, 5);
    // The sixth record starts at 1024 + 5 * 104, and its id follows the 4-byte length.
    Put32(bytes, 1024 + 5 * 104 + 4, 0);
    // The fourth record of page 2 has id 12, and its length word is at 2048 + 312 = 2360.
    const size_t cut = 2048 + 3 * 104;
    Put32(bytes, cut, 2);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(cut + 6),
                bytes.begin() + static_cast<std::ptrdiff_t>(cut + 104));
    // Puts back the 98 bytes just erased as zeros at the end of page 2. Without them page 3 would
    // no longer start at 3072 and id 20 could not be found there.
    bytes.insert(bytes.begin() + 3072 - 98, 98, 0);
    FsxTable table(cache);
    ASSERT_TRUE(table.Open(Write(L"Unordered.fsx", bytes)));
    ClearComponentError();
    // These ids are on page 1 with its broken order, in front of the cut record on page 2, or on
    // the untouched page 3.
    for (uint32_t id : {5u, 0u, 3u, 8u, 9u, 11u, 20u}) {
        SCOPED_TRACE(id);
        const Bytes key = Key32(id);
        FsxIterator it = table.Find(key.data(), key.size(), false);
        ASSERT_TRUE(it.IsValid());
        ASSERT_EQ(it.GetRecordLength(), 100u);
        EXPECT_EQ(IdOf(it.GetRecord()), id);
    }
    // The cut record's two bytes compare equal to any key: the walk of page 2 meets it before
    // the records behind it.
    for (uint32_t id : {12u, 13u, 17u}) {
        const Bytes key = Key32(id);
        FsxIterator it = table.Find(key.data(), key.size(), false);
        ASSERT_TRUE(it.IsValid()) << id;
        // Just the length is checked: IdOf reads four bytes and would run past this record. Code
        // that uses a found record has to look at its length first.
        EXPECT_EQ(it.GetRecordLength(), 2u) << id;
    }
    // Neither the broken order nor the short record counts as an error here, in contrast to a
    // record that runs past its page.
    EXPECT_EQ(GetLastComponentError(), nullptr);
}
