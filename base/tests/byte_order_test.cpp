/*
 * Checks the fixed-width reads and writes in both byte orders, the append helpers, and the checked
 * forms that test a field against the buffer's size. Expected values are spelled out as bytes,
 * since a round trip alone would also pass if reader and writer shared the same wrong order.
 */
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace byteorder;

TEST(ByteOrder, ReadsBothOrdersAtAnOffset)
{
    // The leading 0xEE must not show up at offset 1; it appears only in the read without an
    // offset.
    const uint8_t bytes[] = {0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(ReadLE16(bytes, 1), 0x0201u);
    EXPECT_EQ(ReadLE24(bytes, 1), 0x030201u);
    EXPECT_EQ(ReadLE32(bytes, 1), 0x04030201u);
    EXPECT_EQ(ReadLE64(bytes, 1), 0x0807060504030201ull);
    EXPECT_EQ(ReadBE16(bytes, 1), 0x0102u);
    EXPECT_EQ(ReadBE32(bytes, 1), 0x01020304u);
    EXPECT_EQ(ReadBE64(bytes, 1), 0x0102030405060708ull);
    EXPECT_EQ(ReadLE32(bytes), 0x030201EEu);
    const uint8_t minusTwo[] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadLEInt16(minusTwo), -2);
    EXPECT_EQ(ReadLEInt32(minusTwo), -2);
    const uint8_t one[] = {0x00, 0x00, 0x80, 0x3F}; // 1.0f
    EXPECT_EQ(ReadLEFloat(one), 1.0f);
    const uint8_t nan[] = {0x00, 0x00, 0xC0, 0x7F};
    // NaN compares unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(ReadLEFloat(nan)));
}

TEST(ByteOrder, WritesWhatItReads)
{
    uint8_t bytes[10] = {};
    WriteLE16(bytes, 0, 0xBEEF);
    WriteLE32(bytes, 2, 0xDEADBEEFu);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{0xEF, 0xBE, 0xEF, 0xBE, 0xAD, 0xDE}));
    WriteBE32(bytes, 6, 0x01020304u);
    EXPECT_EQ(std::vector<uint8_t>(bytes + 6, bytes + 10), (std::vector<uint8_t>{1, 2, 3, 4}));
    uint8_t wide[8];
    WriteLE64(wide, 0, 0x1122334455667788ull);
    EXPECT_EQ(ReadLE64(wide), 0x1122334455667788ull);
    WriteBE64(wide, 0, 0x1122334455667788ull);
    // The highest byte comes first in big-endian order.
    EXPECT_EQ(wide[0], 0x11);
    EXPECT_EQ(ReadBE64(wide), 0x1122334455667788ull);
    WriteBE16(wide, 6, 0xA1B2);
    EXPECT_EQ(ReadBE16(wide, 6), 0xA1B2u);
}

// Appended fields keep what was there and take only their own width of the value.
TEST(ByteOrder, AppendsBehindWhatIsThere)
{
    std::vector<uint8_t> out{0xAA};
    // Three bytes of 0xFF030201 are 01 02 03, and the top FF is dropped. Two big-endian bytes of
    // 0xFF0102 are 01 02, and width 0 appends nothing.
    AppendLE(out, 3, 0xFF030201u);
    AppendBE(out, 2, 0xFF0102u);
    AppendLE(out, 0, 0x55);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xAA, 0x01, 0x02, 0x03, 0x01, 0x02}));
}

TEST(ByteOrder, CheckedFormsRefuseFieldsOutsideTheBuffer)
{
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    struct Case {
        size_t offset;
        bool inside;
    };
    // A four-byte field in five bytes fits up to offset 1. SIZE_MAX - 1 plus 4 wraps round to 2,
    // so a bounds check that adds offset and width would let it through.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {5, false}, {SIZE_MAX - 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        uint32_t value = 77;
        EXPECT_EQ(ReadLE(bytes, c.offset, value), c.inside);
        // A refused read leaves the caller's 77 untouched. The unchecked read runs only for
        // offsets inside the buffer.
        EXPECT_EQ(value, c.inside ? ReadLE32(bytes.data(), c.offset) : 77u);
        uint32_t big = 77;
        EXPECT_EQ(ReadBE(bytes, c.offset, big), c.inside);
    }
    int16_t negative = 0;
    const std::vector<uint8_t> minus = {0xFE, 0xFF};
    ASSERT_TRUE(ReadLE(minus, 0, negative));
    EXPECT_EQ(negative, -2);

    std::vector<uint8_t> out(3, 0);
    EXPECT_FALSE(WriteLE<uint32_t>(out, 0, 0xFFFFFFFFu));
    EXPECT_EQ(out, std::vector<uint8_t>(3, 0)) << "nothing written";
    // Offset 1 plus two bytes ends exactly at the buffer's size and is accepted; offset 2 would
    // end one byte past it.
    EXPECT_TRUE(WriteBE<uint16_t>(out, 1, 0x0102));
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_FALSE(WriteBE<uint16_t>(out, 2, 0x0102));
}

} // namespace
