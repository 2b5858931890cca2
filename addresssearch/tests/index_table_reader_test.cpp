/*
 * Covers the tables that link a street record to its areas, crossings and house numbers, from
 * single fields up to whole files. A field is decoded by a descriptor whose low four bits give its
 * greatest length in bytes and whose high four bits mark which of the first four bytes carry a
 * stop bit. The writer makes tables in blocks of 32768 bytes, and the reader must find records
 * across block borders and refuse damaged files. The parsing of house number text is tested at the
 * end.
 */
#include "addresssearch/index_table_reader.h"

#include <gtest/gtest.h>

#include "addresssearch/tests/record_file_fixture.h"

namespace {

using addresswriter::Bytes;

// Bytes come highest first. A stop byte gives its upper seven bits, and a set bit 0 ends the
// field; an unmarked byte gives all eight. With 0x33, 0x04 and 0x07 give 2 * 128 + 3 = 259 and
// stop; 0x04, 0x06, 0x0A give 259 * 256 + 10 = 0x1030A. The 0xF6 row yields more than 32 bits,
// 0x2040810708, of which the low 32 remain.
TEST(StopBitFields, DecodeAsTheDescriptorSays)
{
    struct Case {
        uint8_t descriptor;
        Bytes bytes;
        uint32_t value;
        // Bytes consumed, which is where the next field begins.
        uint32_t used;
    } cases[] = {
        {0x33, {0x05, 0xFF, 0xFF}, 2, 1},
        {0x33, {0x04, 0x07, 0xFF}, 259, 2},
        {0x33, {0x04, 0x06, 0x0A}, 0x1030A, 3},
        {0x03, {0x01, 0x02, 0x03}, 0x010203, 3}, // no stop bits: always n bytes
        {0x12, {0x01, 0xFF}, 0, 1},              // stop on byte 0 with bit 0 set
        {0x12, {0x02, 0x34}, 0x0134, 2},
        {0xF6, {0x02, 0x02, 0x02, 0x02, 0x07, 0x08}, 0x40810708, 6}, // bytes 4 and 5 carry no stop bit
    };
    for (const Case& c : cases) {
        uint32_t used = 0;
        EXPECT_EQ(DecodeStopBitField(c.descriptor, c.bytes.data(), used), c.value) << int(c.descriptor);
        EXPECT_EQ(used, c.used) << int(c.descriptor);
    }
}

TEST(StopBitFields, WriterAndReaderAgree)
{
    // Mostly values at the edge of a size: 0x3FFFFF has 22 bits and just fills descriptor 0x33
    // with its 7 + 7 + 8.
    const uint32_t values[] = {0, 1, 127, 128, 255, 256, 0x7FFF, 0x3FFFFF, 0x0FFFFFFF, 0xFFFFFFFFu};
    const uint8_t descriptors[] = {0x33, 0x03, 0x01, 0xF5, 0x24, 0x14, 0x04};
    for (uint8_t d : descriptors)
        for (uint32_t v : values) {
            Bytes bytes;
            if (!addresswriter::EncodeStopBitField(d, v, bytes))
                continue; // too large for the field
            // The filler gives the reader bytes beyond the field and shows that they do not change
            // the value.
            bytes.resize(16, 0xEE);
            uint32_t used = 0;
            EXPECT_EQ(DecodeStopBitField(d, bytes.data(), used), v) << int(d) << " " << v;
        }
    for (uint32_t v : values)
        for (bool stops : {false, true}) {
            // A chosen descriptor must always be wide enough for its value, with and without stop
            // bits, so here a refusal is a failure.
            const uint8_t d = addresswriter::ChooseFieldDescriptor(v, stops);
            Bytes bytes;
            ASSERT_TRUE(addresswriter::EncodeStopBitField(d, v, bytes)) << v;
        }
    Bytes bytes;
    EXPECT_FALSE(addresswriter::EncodeStopBitField(0x11, 128, bytes)); // 7 bits in one stop byte
}

class IndexTables : public RecordFileTest {
protected:
    // The path without ".itbl", as the table is opened.
    static std::wstring Base(const std::wstring& path) { return path.substr(0, path.size() - 5); }
    // All three values stay below 256, so each fits the one-byte descriptor 0x01 and a record has
    // 3 bytes. They change from record to record, which makes a read that is off by one visible.
    std::vector<std::vector<uint32_t>> Records(uint32_t count)
    {
        std::vector<std::vector<uint32_t>> records;
        for (uint32_t r = 0; r < count; ++r)
            records.push_back({r % 251, (r * 7) % 256, 255 - r % 200});
        return records;
    }
};

TEST_F(IndexTables, RecordsFillBlocksWithoutCrossingThem)
{
    // S = 3: 10916 records in block 0 after the header, 10922 in every later block.
    const auto records = Records(10916 + 10922 + 5);
    // The header takes 20 bytes: (32768 - 20) / 3 = 10916 records. A later block holds 10922 and
    // leaves 2 bytes over, since no record is split.
    uint8_t descriptors[3] = {0x01, 0x01, 0x01};
    Bytes bytes;
    ASSERT_TRUE(addresswriter::IndexTable(records, descriptors, bytes));
    // The third block has only 5 records but is written at full size.
    ASSERT_EQ(bytes.size(), 3u * 32768);
    EXPECT_EQ(bytes[32768], records[10916][0]); // record 10916 starts block 1
    EXPECT_EQ(bytes[2 * 32768], records[10916 + 10922][0]);

    IndexTableReader reader;
    EXPECT_FALSE(reader.IsOpen());
    ASSERT_TRUE(reader.Open(Base(Put("CStreets.itbl", bytes))));
    EXPECT_EQ(reader.GetRecordSize(), 3u);
    EXPECT_EQ(reader.GetRecordCount(), records.size());
    // First and last records of the blocks, then 7, which goes back to block 0 after block 2 was
    // read.
    for (uint32_t r : {0u, 10915u, 10916u, 10916u + 10921u, 10916u + 10922u, uint32_t(records.size() - 1), 7u}) {
        uint32_t values[3] = {};
        ASSERT_TRUE(reader.ReadRecord(r, values)) << r;
        EXPECT_EQ(std::vector<uint32_t>(values, values + 3), records[r]) << r;
    }
    uint32_t values[3] = {};
    EXPECT_FALSE(reader.ReadRecord(static_cast<uint32_t>(records.size()), values));
    // An index past the end is an ordinary "no" and sets no error, unlike a damaged block.
    EXPECT_EQ(LastCode(), 0);
}

TEST_F(IndexTables, StopBitTablesReadBack)
{
    std::vector<std::vector<uint32_t>> records = {{0, 0, 0}, {1, 300, 70000}, {0x0FFFFFFF, 127, 128}, {5, 0, 65536}};
    for (uint32_t r = 0; r < 20000; ++r)
        records.push_back({r * 13, r, r % 3 ? 0 : r * 1000});
    // The zeros ask the writer to choose; it stores its choice here, which the next check reads.
    uint8_t descriptors[3] = {}; // chosen by the writer, with stop bits
    Bytes bytes;
    ASSERT_TRUE(addresswriter::IndexTable(records, descriptors, bytes));
    EXPECT_NE(descriptors[0] & 0xF0, 0);
    IndexTableReader reader;
    ASSERT_TRUE(reader.Open(Base(Put("stops.itbl", bytes))));
    // A sample is enough: steps of 97 still pass through every block.
    for (uint32_t r = 0; r < records.size(); r += 97) {
        StreetRecordLinks links;
        ASSERT_TRUE(reader.ReadRecord(r, links));
        // The three columns arrive in the order areas, crossings, houseNumbers.
        EXPECT_EQ(links.areas, records[r][0]);
        EXPECT_EQ(links.crossings, records[r][1]);
        EXPECT_EQ(links.houseNumbers, records[r][2]);
    }
}

TEST_F(IndexTables, DamagedOrForeignTablesAreRefused)
{
    // The 50 extra records make a second block, which the cut below shortens.
    const auto records = Records(10916 + 50);
    uint8_t descriptors[3] = {0x01, 0x01, 0x01};
    Bytes bytes;
    ASSERT_TRUE(addresswriter::IndexTable(records, descriptors, bytes));

    // A last block shorter than a block: its records fail with 18, the others still read.
    Bytes cut(bytes.begin(), bytes.end() - 100);
    IndexTableReader reader;
    ASSERT_TRUE(reader.Open(Base(Put("cut.itbl", cut))));
    uint32_t values[3] = {};
    // The bytes of this record are still in the file, as only the block's tail is gone; an
    // incomplete block is refused as a whole.
    EXPECT_FALSE(reader.ReadRecord(10916, values));
    EXPECT_EQ(LastCode(), 18);
    ClearComponentError();
    EXPECT_FALSE(reader.ReadRecord(10917, values)); // the failed block is read again
    EXPECT_EQ(LastCode(), 18);
    // Block 0 is complete, so a failed block must not spoil the reader for the others.
    EXPECT_TRUE(reader.ReadRecord(10915, values));

    struct Case {
        const char* what;
        size_t at;
        uint8_t byte;
        bool opens;
        // 0 means the table counts as not there, 18 that it is damaged.
        int32_t code;
    } cases[] = {
        {"version 4 is absent", 0, 4, false, 0},
        {"field of no bytes", 12, 0x10, false, 18},
        {"all fields of no bytes", 8, 0x00, false, 18},
    };
    for (const Case& c : cases) {
        Bytes damaged = bytes;
        damaged[c.at] = c.byte;
        // The descriptors stand at 8, 12 and 16; this case needs all three to be 0, not just the
        // first.
        if (c.at == 8)
            damaged[12] = damaged[16] = 0;
        ClearComponentError();
        IndexTableReader table;
        EXPECT_EQ(table.Open(Base(Put("damaged.itbl", damaged))), c.opens) << c.what;
        EXPECT_FALSE(table.IsOpen()) << c.what;
        EXPECT_EQ(LastCode(), c.code) << c.what;
    }
    ClearComponentError();
    IndexTableReader missing;
    EXPECT_FALSE(missing.Open(L"\\Addr\\none"));
    EXPECT_EQ(LastCode(), 18);
    // A reader whose Open failed refuses to read and needs no check by its caller.
    EXPECT_FALSE(missing.ReadRecord(0, values));
    ClearComponentError();
    // One byte less than the header.
    EXPECT_FALSE(missing.Open(Base(Put("short.itbl", Bytes(bytes.begin(), bytes.begin() + 19)))));
    EXPECT_EQ(LastCode(), 18);
}

// A number has one spelling: "0" is accepted, but other texts with a leading zero are not, nor are
// signs, letters, empty text or null. The largest value is 4294967295.
TEST(HouseNumberText, ParsesDecimalNumbersOnly)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {L"0", true, 0},
        {L"123", true, 123},
        {L"4294967295", true, 4294967295u},
        {L"007", false, 0},
        {L"00", false, 0},
        {L"12a", false, 0},
        {L"", false, 0},
        {nullptr, false, 0},
        {L"-1", false, 0},
        // Beyond 32 bits: refused instead of wrapping to a wrong number.
        {L"4294967296", false, 0},
        {L"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 77;
        EXPECT_EQ(ParseHouseNumberText(c.text, value), c.ok) << (c.text ? c.text : L"(null)");
        // Only a successful call promises a value, so after a refusal it is not compared.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

} // namespace
