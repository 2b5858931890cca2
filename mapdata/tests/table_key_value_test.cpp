/*
 * Checks how a table key value holds its bytes: the size each type code gives it, how texts are
 * cut and zero-filled, and how numbers read back. The cases also fix what an invalid value looks
 * like: type 16, a null data pointer and size 0, reached by an unknown type code or by setting
 * text on a number.
 */
#include "mapdata/table_key_value.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "mapdata/table_field_list.h"

TEST(TableKeyValue, SizesByType)
{
    struct Case {
        uint32_t type;
        uint32_t size;
    };
    const Case cases[] = {{0, 1},  {1, 1},   {2, 2},   {3, 2},    {4, 4},    {5, 4},  {6, 4},  {7, 8},  {8, 8},
                          {9, 16}, {10, 32}, {11, 64}, {12, 128}, {13, 256}, {14, 8}, {15, 8}, {16, 0}, {200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TableKeyValue value;
        // Type 13 takes 256 bytes from the source, so the buffer has to be that long.
        const uint8_t raw[256] = {1, 2, 3, 4, 5, 6, 7, 8};
        value.Set(raw, c.type);
        const auto [data, size] = value.GetData();
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(data == nullptr, c.size == 0);
        EXPECT_EQ(value.GetType(), c.type < 16 ? c.type : 16u);
    }
}

TEST(TableKeyValue, TextsAreCutToTheirType)
{
    TableKeyValue value(kFieldText8);
    value.SetText(std::string_view("Hauptstrasse"));
    EXPECT_EQ(value.GetText(), "Hauptstr");
    EXPECT_EQ(value.GetData().second, 8u);

    value.SetText(std::wstring_view(L"Stra\u00DFe"));
    // The literal is split because a hex escape takes in every hex digit that follows, and the e
    // would become part of it.
    EXPECT_EQ(value.GetText(), "Stra\xDF"
                               "e");
    const auto [data, size] = value.GetData();
    EXPECT_EQ(data[6], 0); // the rest of the image is zero

    TableKeyValue number(kFieldInt32);
    number.SetText(std::string_view("12"));
    EXPECT_EQ(number.GetType(), 16);
    EXPECT_EQ(number.GetData().first, nullptr);

    // A stored text that fills its field has no zero byte: nothing behind it is read.
    uint8_t field[9];
    std::memcpy(field, "ABCDEFGHI", 9);
    value.Set(field, kFieldText8);
    EXPECT_EQ(value.GetText(), "ABCDEFGH");

    TableKeyValue copy;
    copy.Assign(value);
    EXPECT_EQ(copy.GetType(), kFieldText8);
    EXPECT_EQ(copy.GetText(), "ABCDEFGH");
    copy.Assign(TableKeyValue(99));
    EXPECT_FALSE(copy.IsValid());
}

TEST(TableKeyValue, Numbers)
{
    const uint8_t raw[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    TableKeyValue value;
    value.Set(raw, kFieldInt16);
    EXPECT_EQ(value.GetInt(), -2);
    value.Set(raw, kFieldUInt32);
    EXPECT_EQ(value.GetInt(), 0xFFFFFFFE);
    // The upper four bytes are zero, so 64 bits still read 4294967294, while the 16-bit 0xFFFE
    // above is sign-extended to -2.
    value.Set(raw, kFieldInt64);
    EXPECT_EQ(value.GetInt(), 0xFFFFFFFE);
    // Little-endian 0x3F000000, which is 0.5 as a single-precision float.
    const uint8_t half[4] = {0, 0, 0, 0x3F};
    value.Set(half, kFieldFloat);
    EXPECT_EQ(value.GetFloat(), 0.5);
}
