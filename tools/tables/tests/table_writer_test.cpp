/*
 * Checks BuildFsr from both sides: options and records it must refuse, and one small table
 * compared byte for byte. Records come from RecordBuilder through the Record helper, with a signed
 * key and a 16-bit value. The expected bytes are put together by hand, without the writer's own
 * helpers, so a mistake there cannot hide in both.
 */
#include "tools/tables/table_writer.h"

#include <gtest/gtest.h>

#include "mapdata/table_field_list.h"

namespace {

using tablewriter::Bytes;

const std::vector<uint32_t> kKeyAndValue = {kFieldInt32, kFieldUInt16};

// The two fields take 6 bytes; the rest up to size is zero. A size other than the table's record
// size makes a record that BuildFsr must refuse.
Bytes Record(int32_t key, uint16_t value, uint32_t size = 200)
{
    return tablewriter::RecordBuilder(kKeyAndValue, size).Int(key).Int(value).Build();
}

TEST(TableWriter, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> types;
        tablewriter::FsrOptions options;
        std::vector<Bytes> records;
    };
    // These option sets sit just past a limit: 549 against the 550 header bytes, 601 against a
    // 600-byte page, 3 key fields of 2, key size 201 in a 200-byte record.
    tablewriter::FsrOptions smallPage;
    smallPage.pageSize = 549;
    tablewriter::FsrOptions wideRecord;
    wideRecord.pageSize = 600;
    wideRecord.recordSize = 601;
    tablewriter::FsrOptions keys;
    keys.keyFieldCount = 3;
    tablewriter::FsrOptions wideKey;
    wideKey.recordSize = 200;
    wideKey.keySize = 201;
    tablewriter::FsrOptions sized;
    sized.recordSize = 200;
    const Case cases[] = {
        {"page below the header", kKeyAndValue, smallPage, {}},
        {"record wider than a page", kKeyAndValue, wideRecord, {}},
        {"more key fields than fields", kKeyAndValue, keys, {}},
        {"key beyond the record", kKeyAndValue, wideKey, {}},
        {"unknown field type", {kFieldInt32, 999}, {}, {}},
        {"record of another size", kKeyAndValue, sized, {Record(1, 2, 199)}},
    };
    for (const Case& c : cases) {
        // Starts with one byte in it, so that the last check shows the failed call cleared it.
        Bytes out{1};
        std::string error;
        EXPECT_FALSE(tablewriter::BuildFsr(c.types, c.records, c.options, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

// Five records given out of order on pages of 600 bytes, against the bytes the layout gives:
// the header, three records of 200 bytes a page sorted by key, then the directory of each
// data page's first key.
TEST(TableWriter, WritesHeaderSortedPagesAndDirectory)
{
    tablewriter::FsrOptions options;
    options.pageSize = 600;
    options.recordSize = 200;
    options.version = 9021997;
    Bytes out;
    std::string error;
    // Key 7 comes twice, with values 101 and 102, to check that equal keys keep their given order.
    ASSERT_TRUE(tablewriter::BuildFsr(
        kKeyAndValue, {Record(12, 104), Record(-5, 100), Record(9, 103), Record(7, 101), Record(7, 102)}, options, out,
        &error))
        << error;

    // A header page, two data pages and two 4-byte directory entries: 1808 bytes.
    Bytes expected(600 * 3 + 2 * 4, 0);
    const auto put = [&expected](size_t at, uint32_t v, int width) {
        for (int i = 0; i < width; ++i)
            expected[at + i] = uint8_t(v >> (8 * i));
    };
    put(2, 19641129, 4); // magic
    put(6, 9021997, 4);  // version
    put(10, 600, 2);     // page size
    put(12, 200, 2);     // record size
    put(14, 4, 2);       // directory entry size: the key field
    put(16, 5, 4);       // records
    put(26, 2, 2);       // fields
    put(28, 1, 2);       // key fields
    put(30, kFieldInt32, 2);
    put(32, kFieldUInt16, 2);
    const int32_t keys[] = {-5, 7, 7, 9, 12};
    for (uint32_t n = 0; n < 5; ++n) {
        // Record 3 is the first of the second data page: 600 * 2 + 0 = byte 1200.
        const size_t at = 600 * (n / 3 + 1) + (n % 3) * 200;
        put(at, static_cast<uint32_t>(keys[n]), 4);
        put(at + 4, 100 + n, 2);
    }
    // The directory holds the keys of records 0 and 3, the first on their pages.
    put(600 * 3, static_cast<uint32_t>(-5), 4);
    put(600 * 3 + 4, 9, 4);
    EXPECT_EQ(out, expected);
}

} // namespace
