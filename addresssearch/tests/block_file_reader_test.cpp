/*
 * Checks reading a file in blocks of 32768 bytes and decoding the packed and keyed lists stored in
 * them. The tests write byte records to a file, get back the offset of each, and pass an open
 * reader with an offset to ReadPackedList, ReadKeyList or KeyedList::Find. A list must end inside
 * the block it starts in. A keyed list is a key list followed directly by a value list that takes
 * its count from the keys. Locate fails without reporting an error, whereas the list functions
 * report code 18 for a list that is cut off.
 */
#include "addresssearch/block_file_reader.h"

#include <gtest/gtest.h>

#include "addresssearch/tests/record_file_fixture.h"

namespace {

using addresswriter::Bytes;

class BlockFiles : public RecordFileTest {};

TEST_F(BlockFiles, LocateReadsWholeBlocksOnly)
{
    // Two whole blocks and a tail of 100 bytes; byte 0 is also the file's format byte.
    Bytes bytes(2 * 32768 + 100, 0);
    bytes[0] = 7;
    bytes[32768 + 5] = 0xAB;
    const std::wstring path = Put("blocks.bin", bytes);
    BlockFileReader reader;
    EXPECT_FALSE(reader.IsOpen());
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetFormatByte(), 7);
    EXPECT_EQ(reader.GetSize(), bytes.size());

    uint32_t position = 0;
    // 32773 / 32768 gives block 1, and the remainder 5 is the position inside it.
    ASSERT_TRUE(reader.Locate(32768 + 5, position));
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(reader.GetBlock()[position], 0xAB);
    ASSERT_TRUE(reader.Locate(2 * 32768 - 1, position)); // same block: no second read
    EXPECT_EQ(position, 32767u);
    EXPECT_EQ(reader.GetBlockReads(), 1u);

    // The final partial block cannot be read whole; nothing is reported here.
    EXPECT_FALSE(reader.Locate(2 * 32768, position));
    EXPECT_FALSE(reader.Locate(static_cast<uint32_t>(bytes.size()), position));
    EXPECT_EQ(LastCode(), 0);
    // No block is current after a failure: the next locate reads again.
    ASSERT_TRUE(reader.Locate(32768, position));
    // The first two locates shared one read, the two failures account for one more, and this
    // locate adds the third although its block had been read before.
    EXPECT_EQ(reader.GetBlockReads(), 3u);

    // When the last block is whole, its last byte can be located.
    const std::wstring whole = Put("whole.bin", Bytes(32768, 1));
    ASSERT_TRUE(reader.Open(whole));
    EXPECT_TRUE(reader.Locate(32767, position));
    EXPECT_FALSE(reader.Locate(32768, position));
}

TEST_F(BlockFiles, OpenFailureLeavesTheReaderClosed)
{
    BlockFileReader reader;
    EXPECT_FALSE(reader.Open(L"\\Addr\\missing.bin"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.GetFormatByte(), -1);
    EXPECT_EQ(LastComponent(), 12);
    EXPECT_EQ(LastCode(), 18);
    const std::wstring empty = Put("empty.bin", {});
    EXPECT_FALSE(reader.Open(empty)); // no format byte
    EXPECT_EQ(LastCode(), 18);
}

TEST_F(BlockFiles, PackedListsDecodeBothCodings)
{
    // The first byte of a list describes the rest. Its top two bits are the coding (01 centred, 10
    // ascending), the next two the byte width of the count, then the delta width less one, and the
    // lowest two the base width less one: 0x93 is ascending with a one-byte count, one-byte deltas
    // and a four-byte base. Ascending deltas add up from value to value. Centred deltas each apply
    // to the base, the lower half subtracted first: 100 with 7, 3, 2, 9 gives 93, 97, 100, 102,
    // 109.
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<uint32_t> values;
    } cases[] = {
        {"centred n=1", {0x50, 1, 7}, {7}},
        {"centred n=2 has no base value", {0x50, 2, 10, 3, 4}, {7, 14}},
        {"centred n=5", {0x50, 5, 100, 7, 3, 2, 9}, {93, 97, 100, 102, 109}},
        {"ascending n=3", {0x90, 3, 10, 5, 1}, {10, 15, 16}},
        {"count width 0", {0x43, 0xFF, 0xFF, 0xFF}, {}},
        {"coding 00", {0x10, 3, 1, 2, 3}, {}},
        {"coding 11", {0xD0, 3, 1, 2, 3}, {}},
        {"two-byte base and deltas", {0x55, 3, 0x34, 0x12, 0x02, 0x01, 0x01, 0x02}, {0x1132, 0x1234, 0x1435}},
        {"sums wrap modulo 2^32", {0x93, 2, 0xFF, 0xFF, 0xFF, 0xFF, 2}, {0xFFFFFFFFu, 1}},
        {"three-byte count", {0xB0, 2, 0, 0, 4, 1}, {4, 5}},
    };
    std::vector<Bytes> records;
    for (const Case& c : cases)
        records.push_back(c.bytes);
    std::vector<uint32_t> offsets;
    BlockFileReader reader;
    ASSERT_TRUE(reader.Open(PutRecords("lists.bin", records, offsets)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The 99 must disappear, since a read replaces the vector. Codings 00 and 11 count as a
        // successful read of an empty list.
        std::vector<uint32_t> values = {99};
        ASSERT_TRUE(ReadPackedList(reader, offsets[i], values)) << cases[i].what;
        EXPECT_EQ(values, cases[i].values) << cases[i].what;
    }
}

TEST_F(BlockFiles, WrittenListsReadBack)
{
    // The last gap in the fifth list, 0xFFFFFFFF - 0x01000000, needs four-byte deltas, while the
    // empty and the one-value lists have no deltas at all.
    const std::vector<std::vector<uint32_t>> lists = {
        {}, {0}, {5, 9}, {1, 2, 3, 4}, {0, 300, 70000, 0x01000000, 0xFFFFFFFFu}, {12, 13, 14, 15, 16, 17, 18}};
    std::vector<Bytes> records;
    for (const auto& values : lists)
        for (addresswriter::Coding coding : {addresswriter::Coding::kCentred, addresswriter::Coding::kAscending}) {
            Bytes bytes;
            ASSERT_TRUE(addresswriter::PackedList(values, coding, bytes));
            records.push_back(bytes);
        }
    std::vector<uint32_t> offsets;
    BlockFileReader reader;
    ASSERT_TRUE(reader.Open(PutRecords("written.bin", records, offsets)));
    for (size_t i = 0; i < records.size(); ++i) {
        std::vector<uint32_t> values;
        ASSERT_TRUE(ReadPackedList(reader, offsets[i], values));
        // Each list was written twice in a row, once per coding, so records 4 and 5 both hold
        // lists[2].
        EXPECT_EQ(values, lists[i / 2]) << i;
    }
}

TEST_F(BlockFiles, KeyedListFindsTheValueOfEachKey)
{
    using addresswriter::Coding;
    using addresswriter::ValueCoding;
    const std::vector<uint32_t> keys = {93, 97, 100, 102, 109};
    std::vector<Bytes> records;
    for (Coding keyCoding : {Coding::kCentred, Coding::kAscending})
        for (ValueCoding valueCoding : {ValueCoding::kCentred, ValueCoding::kSignedSteps}) {
            std::vector<std::pair<uint32_t, uint32_t>> entries;
            // The values run 2000, 999, 2002, 997, 2004: unlike keys they may fall as well as
            // rise, so signed steps are needed in both directions.
            for (size_t i = 0; i < keys.size(); ++i)
                entries.push_back({keys[i], static_cast<uint32_t>(i % 2 ? 1000 - i : 2000 + i)});
            Bytes bytes;
            ASSERT_TRUE(addresswriter::KeyedList(entries, keyCoding, valueCoding, bytes));
            records.push_back(bytes);
        }
    std::vector<uint32_t> offsets;
    BlockFileReader reader;
    ASSERT_TRUE(reader.Open(PutRecords("keyed.bin", records, offsets)));
    for (size_t r = 0; r < records.size(); ++r) {
        for (size_t i = 0; i < keys.size(); ++i) {
            uint32_t value = 0;
            bool found = false;
            ASSERT_TRUE(KeyedList::Find(reader, offsets[r], keys[i], value, found));
            EXPECT_TRUE(found);
            EXPECT_EQ(value, i % 2 ? 1000 - i : 2000 + i) << r << " " << keys[i];
        }
        // These keys lie below the first key, between 100 and 102, and above the last. An absent
        // key is a normal outcome: Find returns true and must itself set found to false, as it
        // starts out true here.
        for (uint32_t missing : {0u, 92u, 101u, 110u}) {
            uint32_t value = 0;
            bool found = true;
            ASSERT_TRUE(KeyedList::Find(reader, offsets[r], missing, value, found));
            EXPECT_FALSE(found) << missing;
        }
    }
}

TEST_F(BlockFiles, KeyedListEdgeCases)
{
    // The keys of 0x50, 2, 15, 5, 5 are 15 - 5 = 10 and 15 + 5 = 20, and the values of 0x40, 7, 1,
    // 2 are 7 - 1 = 6 and 7 + 2 = 9, so key 20 yields 9. The two failing rows differ in what they
    // report: a list without keys sets code 22, an unreadable value coding sets none.
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t key;
        bool result;
        bool found;
        uint32_t value;
        int32_t code;
    } cases[] = {
        // Base 10, value steps 5, then 0 3 (a step down by 3).
        {"signed steps, first", {0x90, 3, 1, 1, 1, 0x80, 10, 5, 0, 3}, 1, true, true, 10, 0},
        {"signed steps, up", {0x90, 3, 1, 1, 1, 0x80, 10, 5, 0, 3}, 2, true, true, 15, 0},
        {"signed steps, down", {0x90, 3, 1, 1, 1, 0x80, 10, 5, 0, 3}, 3, true, true, 12, 0},
        // Centred keys [10, 20] around base 15: the base is no key (the value would be index 1).
        {"even count, base is no key", {0x50, 2, 15, 5, 5, 0x40, 1, 1, 1}, 15, true, false, 0, 0},
        {"even count, upper key", {0x50, 2, 15, 5, 5, 0x40, 7, 1, 2}, 20, true, true, 9, 0},
        // Keys [10, 11] around base 10: the base is a key through its lower delta 0.
        {"even count, base through delta 0", {0x50, 2, 10, 0, 1, 0x40, 7, 1, 2}, 10, true, true, 6, 0},
        {"no keys", {0x50, 0}, 5, false, false, 0, 22},
        {"keys without values (coding 00)", {0x10, 1, 5}, 5, true, false, 0, 0},
        {"unreadable value list", {0x50, 1, 5, 0xC0, 1}, 5, false, true, 0, 0},
    };
    std::vector<Bytes> records;
    for (const Case& c : cases)
        records.push_back(c.bytes);
    std::vector<uint32_t> offsets;
    BlockFileReader reader;
    ASSERT_TRUE(reader.Open(PutRecords("keyed-edges.bin", records, offsets)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ClearComponentError();
        uint32_t value = 0;
        bool found = false;
        EXPECT_EQ(KeyedList::Find(reader, offsets[i], c.key, value, found), c.result) << c.what;
        // After a failed call found carries no meaning, and value has one just when the key was
        // found.
        if (c.result) {
            EXPECT_EQ(found, c.found) << c.what;
        }
        if (c.result && c.found) {
            EXPECT_EQ(value, c.value) << c.what;
        }
        EXPECT_EQ(LastCode(), c.code) << c.what;
    }
}

// Keys are stored each once in ascending order, so a key list that does not ascend is damage:
// read as keys or searched it is refused, while the same bytes still read as plain values.
TEST_F(BlockFiles, KeyListsThatDoNotAscendAreRefused)
{
    // Sums wrap modulo 2^32, so 5 - 9 becomes 0xFFFFFFFC and 0xFFFFFFFE + 9 becomes 7. As plain
    // values these are accepted; as keys they break the ascending order just as a repeated or
    // swapped key does.
    const struct {
        const char* what;
        Bytes bytes;
        uint32_t key; // a key the damaged list still finds
        std::vector<uint32_t> values;
    } cases[] = {
        {"centred, a lower delta of 0 repeats the base", {0x50, 3, 10, 0, 5, 0x40, 1, 1, 1}, 15, {10, 10, 15}},
        {"centred, lower deltas that grow",
         {0x50, 5, 100, 3, 7, 2, 9, 0x40, 1, 1, 1, 1, 1},
         109,
         {97, 93, 100, 102, 109}},
        {"centred, upper deltas that shrink",
         {0x50, 5, 100, 7, 3, 9, 2, 0x40, 1, 1, 1, 1, 1},
         93,
         {93, 97, 100, 109, 102}},
        {"centred, a lower delta below 0", {0x50, 3, 5, 9, 1, 0x40, 1, 1, 1}, 5, {0xFFFFFFFCu, 5, 6}},
        {"centred, an upper delta past 2^32",
         {0x53, 3, 0xFE, 0xFF, 0xFF, 0xFF, 1, 9, 0x40, 1, 1, 1},
         0xFFFFFFFEu,
         {0xFFFFFFFDu, 0xFFFFFFFEu, 7}},
        {"ascending, a delta of 0", {0x90, 3, 1, 1, 0, 0x80, 10, 5, 0, 3}, 1, {1, 2, 2}},
    };
    std::vector<Bytes> records;
    for (const auto& c : cases)
        records.push_back(c.bytes);
    std::vector<uint32_t> offsets;
    BlockFileReader reader;
    ASSERT_TRUE(reader.Open(PutRecords("unordered-keys.bin", records, offsets)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::vector<uint32_t> values;
        EXPECT_TRUE(ReadPackedList(reader, offsets[i], values));
        EXPECT_EQ(values, cases[i].values);
        ClearComponentError();
        // The vector still holds the plain values at this point, so finding it empty afterwards
        // shows that a refusal clears it.
        EXPECT_FALSE(ReadKeyList(reader, offsets[i], values));
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(LastCode(), 18);
        ClearComponentError();
        uint32_t value = 0;
        bool found = false;
        // The wanted key is present, often well away from the damage: 109 is in the upper half
        // while the lower deltas are the ones out of order. Find must therefore check the order of
        // the whole key list and not stop at a match.
        EXPECT_FALSE(KeyedList::Find(reader, offsets[i], cases[i].key, value, found));
        EXPECT_EQ(LastCode(), 18);
    }
    // The same keys in order are read.
    Bytes sound;
    ASSERT_TRUE(addresswriter::KeyedList({{93, 1}, {97, 2}, {100, 3}, {102, 4}, {109, 5}},
                                         addresswriter::Coding::kCentred, addresswriter::ValueCoding::kCentred, sound));
    ASSERT_TRUE(reader.Open(PutRecords("ordered-keys.bin", {sound}, offsets)));
    std::vector<uint32_t> keys;
    EXPECT_TRUE(ReadKeyList(reader, offsets[0], keys));
    EXPECT_EQ(keys, (std::vector<uint32_t>{93, 97, 100, 102, 109}));
}

TEST_F(BlockFiles, ListsRunningPastTheirBlockAreRefused)
{
    // Records placed at the end of block 0: each claims more than the block holds.
    Bytes bytes(2 * 32768, 0);
    // The copy does not grow the buffer, so a record must fit between its offset and byte 65535;
    // the seven bytes placed at 65529 end exactly there. Block 1 follows block 0 in full, so the
    // lists in block 0 are refused for leaving their block, not for reaching the end of the file.
    const auto place = [&bytes](uint32_t at, const Bytes& record) {
        std::copy(record.begin(), record.end(), bytes.begin() + at);
    };
    place(32700, {0x70, 0xFF, 0xFF, 0xFF, 1});   // 16 million values, one-byte deltas
    place(32760, {0x50, 200, 1});                // 200 values in 8 bytes
    place(32766, {0x55, 1});                     // a base cut by the block end
    place(65529, {0x50, 3, 100, 1, 1, 0x40, 5}); // the value list's base ends block 1
    const std::wstring path = Put("damaged.bin", bytes);
    BlockFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    for (uint32_t offset : {32700u, 32760u, 32766u}) {
        ClearComponentError();
        std::vector<uint32_t> values = {1};
        EXPECT_FALSE(ReadPackedList(reader, offset, values)) << offset;
        EXPECT_TRUE(values.empty());
        EXPECT_EQ(LastCode(), 18) << offset;
        uint32_t value = 0;
        bool found = false;
        ClearComponentError();
        EXPECT_FALSE(KeyedList::Find(reader, offset, 1, value, found)) << offset;
        EXPECT_EQ(LastCode(), 18) << offset;
    }
    // Keys 99, 100, 101 read; the value list's deltas lie beyond the block.
    uint32_t value = 0;
    bool found = false;
    ClearComponentError();
    // Key 101 has index 2, so its value is the base 5 plus the second delta, which would lie at
    // offset 65537.
    EXPECT_FALSE(KeyedList::Find(reader, 65529, 101, value, found));
    EXPECT_EQ(LastCode(), 18);
    // Beyond the file: the caller reports 18.
    ClearComponentError();
    std::vector<uint32_t> values;
    EXPECT_FALSE(ReadPackedList(reader, 70000, values));
    EXPECT_EQ(LastCode(), 18);
}

// ValueAt picks one value out of a buffer in memory. The caller passes the count along with the
// index, because a value list does not store it.
TEST(PackedValueList, ValueAtReadsBothFormsAndRefusesOthers)
{
    const uint8_t centred[] = {0x40, 100, 7, 3, 2, 9};
    const uint32_t expected[] = {93, 97, 100, 102, 109};
    for (uint32_t i = 0; i < 5; ++i) {
        uint32_t value = 0;
        ASSERT_TRUE(PackedList::ValueAt(centred, sizeof centred, 0, 5, i, value));
        EXPECT_EQ(value, expected[i]);
    }
    // A step byte of 0 means that the following step goes down, so the steps are +5, -3 and -20.
    const uint8_t steps[] = {0x80, 10, 5, 0, 3, 0, 20};
    uint32_t value = 0;
    ASSERT_TRUE(PackedList::ValueAt(steps, sizeof steps, 0, 4, 3, value));
    EXPECT_EQ(value, 0xFFFFFFF8u); // 10 + 5 - 3 - 20, modulo 2^32
    const uint8_t other[] = {0x20, 1, 1};
    EXPECT_FALSE(PackedList::ValueAt(other, sizeof other, 0, 2, 0, value));
    // The flag tells two failures apart. Index 5 of 5 values is a wrong request and must reset the
    // flag to false; a size of 4 ends the data after both lower deltas, so index 4 has no delta to
    // read and the list counts as damaged.
    bool damaged = true;
    EXPECT_FALSE(PackedList::ValueAt(centred, sizeof centred, 0, 5, 5, value, &damaged)); // index beyond the count
    EXPECT_FALSE(damaged);
    EXPECT_FALSE(PackedList::ValueAt(centred, 4, 0, 5, 4, value, &damaged)); // deltas cut off
    EXPECT_TRUE(damaged);
}

} // namespace
