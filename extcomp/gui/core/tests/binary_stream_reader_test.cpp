/*
 * Checks the binary stream reader against byte strings written out in the tests. A fixture wraps
 * the bytes in a memory file, and the tables check both the value read and the file position after
 * it, since a read of the wrong size would shift all that follows. A further test runs off the end
 * of the data. The last one creates and deletes the binary and the XML reader in turn and follows
 * the shared CurrentStreamReader pointer.
 */
#include "extcomp/gui/core/gui_binary_stream_reader.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_file.h"
#include "extcomp/gui/core/gui_xml_stream_reader.h"

namespace {

// A reader over bytes given in the test.
struct BinaryFixture {
    explicit BinaryFixture(std::string data)
        : bytes(std::move(data)), file(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead)
    {
        reader.AttachFile(&file);
    }
    uint32_t Consumed() { return file.GetPosition(); }
    // The file is built from the data pointer of this string and members are initialised in
    // declaration order, so bytes must stay declared before file.
    std::string bytes;
    CMemoryFile file;
    CGUIBinaryStreamReader reader;
};

TEST(BinaryStreamReader, NumbersAreLittleEndianWithoutSwapping)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::function<int64_t(CGUIStreamReader&)> read;
        int64_t expected;
        uint32_t consumed;
    };
    // Bytes that contain zeros are given with their length, because a string built from a bare
    // literal ends at the first NUL. The float bytes form 0x3FC00000, which is 1.5; the factor 10
    // keeps the fraction visible in an integer.
    const Case cases[] = {
        {"int 1", std::string("\x01\x00\x00\x00", 4), [](auto& r) { return r.ReadInt(nullptr); }, 1, 4},
        {"int -1", "\xFF\xFF\xFF\xFF", [](auto& r) { return r.ReadInt(nullptr); }, -1, 4},
        {"hex as int", "\x78\x56\x34\x12", [](auto& r) { return r.ReadHex("colour"); }, 0x12345678, 4},
        {"short -2, sign-extended", "\xFE\xFF", [](auto& r) { return r.ReadShort(nullptr); }, -2, 2},
        {"short 0x7FFF", "\xFF\x7F", [](auto& r) { return r.ReadShort(nullptr); }, 0x7FFF, 2},
        {"bool byte 2 stays 2", "\x02", [](auto& r) { return r.ReadBool(nullptr); }, 2, 1},
        {"bool byte 0xFF", "\xFF", [](auto& r) { return r.ReadBool(nullptr); }, 255, 1},
        {"float 1.5", std::string("\x00\x00\xC0\x3F", 4),
         [](auto& r) { return static_cast<int64_t>(r.ReadFloat(nullptr) * 10); }, 15, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra bytes show that a read stops after its own size and does not mark the end.
        BinaryFixture f(c.bytes + "rest");
        EXPECT_EQ(c.read(f.reader), c.expected);
        EXPECT_EQ(f.Consumed(), c.consumed);
        EXPECT_FALSE(f.reader.IsEndOfData());
    }
}

TEST(BinaryStreamReader, StringsEndAtNulOrLineEnd)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
        uint32_t consumed;
    };
    const std::string long1500(1500, 'x');
    // The literal is split after \x9f because the e would otherwise be read as part of the hex
    // escape. For the long string the reader stops after 1024 bytes, not at the NUL behind the
    // 1500th, so a following read would start inside the text.
    const Case cases[] = {
        {"lone NUL", std::string("\0rest", 5), "", 1},
        {"UTF-8",
         std::string("Stra\xc3\x9f"
                     "e\0rest",
                     9),
         "Stra\xc3\x9f"
         "e",
         8},
        {"CR LF takes both", "ab\r\nrest", "ab", 4},
        {"LF swallows the next byte", "ab\nXrest", "ab", 4},
        {"1023 bytes kept, the 1024th dropped", long1500 + std::string("\0", 1), std::string(1023, 'x'), 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryFixture f(c.bytes);
        EXPECT_STREQ(f.reader.ReadString(nullptr).GetData(), c.expected.c_str());
        EXPECT_EQ(f.Consumed(), c.consumed);
        EXPECT_FALSE(f.reader.IsEndOfData());
    }
}

TEST(BinaryStreamReader, ReadsPastTheEndGiveZeroAndMarkTheReader)
{
    BinaryFixture f(std::string("\x05\x00\x00\x00\x07\x00"
                                "ab",
                                8));
    f.reader.SkipTag("anything");
    EXPECT_EQ(f.reader.ReadInt(nullptr), 5);
    EXPECT_EQ(f.reader.ReadShort(nullptr), 7);
    EXPECT_EQ(f.reader.GetLineNumber(), 1);
    EXPECT_FALSE(f.reader.IsEndOfData());
    EXPECT_STREQ(f.reader.ReadString(nullptr).GetData(), "ab") << "cut before its NUL";
    EXPECT_TRUE(f.reader.IsEndOfData());
    EXPECT_EQ(f.reader.ReadInt(nullptr), 0);
    EXPECT_EQ(f.reader.ReadFloat(nullptr), 0.0f);
    EXPECT_EQ(f.reader.ReadBool(nullptr), 0);
    EXPECT_EQ(f.reader.GetLineNumber(), 1);

    // A new file clears the mark; a short value sets it again.
    std::string more("\x01\x00\x00", 3);
    CMemoryFile file(more.data(), 3, CFileBase::kModeRead);
    f.reader.AttachFile(&file);
    EXPECT_FALSE(f.reader.IsEndOfData());
    // Three of the four bytes are there, yet the result is 0 and not 1: an incomplete value is
    // dropped whole.
    EXPECT_EQ(f.reader.ReadInt(nullptr), 0);
    EXPECT_TRUE(f.reader.IsEndOfData());

    f.reader.DetachFile();
    EXPECT_EQ(f.reader.ReadInt(nullptr), 0);
}

TEST(BinaryStreamReader, SingleInstanceAndTheCurrentReader)
{
    ASSERT_TRUE(CGUIBinaryStreamReader::CreateInstance());
    CGUIStreamReader* binary = CurrentStreamReader;
    EXPECT_EQ(binary, CGUIBinaryStreamReader::GetInstance());
    ASSERT_TRUE(CGUIXmlStreamReader::CreateInstance());
    // This refused creation leaves the XML reader current, which became so when it was created.
    EXPECT_FALSE(CGUIBinaryStreamReader::CreateInstance());
    EXPECT_EQ(CurrentStreamReader, CGUIXmlStreamReader::GetInstance()) << "a second creation keeps the current reader";
    EXPECT_TRUE(CGUIBinaryStreamReader::MakeCurrent());
    EXPECT_EQ(CurrentStreamReader, binary);

    CGUIXmlStreamReader::MakeCurrent();
    // Deleting a reader clears the pointer only if it is the current one, as the XML reader is
    // further down.
    CGUIBinaryStreamReader::DeleteInstance();
    EXPECT_EQ(CurrentStreamReader, CGUIXmlStreamReader::GetInstance());
    EXPECT_FALSE(CGUIBinaryStreamReader::MakeCurrent());
    CGUIXmlStreamReader::DeleteInstance();
    EXPECT_EQ(CurrentStreamReader, nullptr);

    CGUIBinaryStreamReader::CreateInstance();
    CGUIBinaryStreamReader::DeleteInstance();
    EXPECT_EQ(CurrentStreamReader, nullptr);
}

} // namespace
