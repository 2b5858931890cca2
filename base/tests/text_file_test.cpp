/*
 * Checks how bytes become wide text and how text files are read: whole, line by line, or by
 * section and key, from plain files and from members of mounted archives. The TextFiles fixture
 * adds archive mounting to a temporary root. A test first writes or mounts its content and then
 * opens a reader on the matching device path. Some tests rewrite the file under an open reader,
 * which tells values kept in memory from values read again.
 */
#include "base/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/sfs.h"
#include "base/tests/file_test_archive.h"
#include "base/tests/file_test_root.h"
#include "base/text_file_reader.h"

namespace {

using namespace std::string_literals;

std::wstring Decode(const std::string& bytes, bool force)
{
    // The starting text shows that DecodeText replaces the output even when the result is empty.
    std::wstring out = L"unchanged";
    DecodeText(out, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), force);
    return out;
}

TEST(DecodeText, ChoosesEncodingByMark)
{
    struct Case {
        // Bytes that contain zeros are given with their length, since a plain literal would end at
        // the first one.
        std::string bytes;
        bool force;
        std::wstring text;
    };
    // Without a mark, force selects UTF-8: C3 A9 becomes U+00E9. The units D83D DE00 join as
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Some literals are split because a hex escape would
    // otherwise swallow a following letter such as "a" or "b" as a further digit.
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "ab",
         false, L"ab"},
        {"ab", true, L"ab"},
        {"\xC3\xA9t\xC3\xA9", true, L"\u00E9t\u00E9"},
        {std::string("\xFF\xFE", 2), false, L""},
        {std::string("\xFF\xFE\x41\x00", 4), false, L"A"},
        {std::string("\xFE\xFF\x00\x41", 4), false, L"A"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), false, L"\U0001F600"},
        {std::string("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8), false, L"A"}, // up to the first zero unit
        {"\xFF\xFE\x41", false,
         L"\u00FF\u00FE"
         L"A"},                               // odd size: 8-bit text
        {"\xEF\xBB", false, L"\u00EF\u00BB"}, // cut mark: 8-bit text
        {"\xEF\xBB\xBF", false, L""},
        {"\xEF\xBB\xBF"
         "a\x80",
         false, L""}, // a byte that cannot lead: nothing
        {"\xEF\xBB\xBF"
         "ab\xE2",
         false, L"ab"},                               // ends in a lead byte
        {"caf\xE9 \x80", false, L"caf\u00E9 \u20AC"}, // the platform's code page
        {std::string("ab\0cd", 5), false, L"ab"},
        {"", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Decode(c.bytes, c.force), c.text);
    }
}

class TextFiles : public FileTestRoot {
protected:
    void TearDown() override
    {
        // Unmounts first, while the base class has not yet taken down the root that holds the
        // archive files.
        archives_.UnmountAll();
        FileTestRoot::TearDown();
    }
    void MountArchive(const std::string& hostName, const std::vector<TestMember>& members)
    {
        ASSERT_TRUE(PutTestArchive(root_ / hostName, members));
        // Turns "Data/pack.sfs" into "\Data\pack.sfs". Widening char by char is right for ASCII
        // names only.
        std::wstring device = L"\\" + std::wstring(hostName.begin(), hostName.end());
        for (wchar_t& c : device)
            if (c == L'/')
                c = L'\\';
        ASSERT_TRUE(archives_.Mount(device));
    }
    SfsArchiveSet archives_;
};

TEST_F(TextFiles, ReadTextFilePrefersThePlainFile)
{
    WriteHost("Data/both.txt", "plain");
    // The members appear in the archive's own folder, so both.txt exists twice under the same
    // device path.
    MountArchive("Data/pack.sfs", {{L"both.txt", "member"}, {L"only.txt", "\xEF\xBB\xBF\xC3\xA9"}, {L"empty.txt", ""}});
    std::wstring text;
    EXPECT_TRUE(ReadTextFile(text, L"\\data\\BOTH.txt", false));
    EXPECT_EQ(text, L"plain");
    EXPECT_TRUE(ReadTextFile(text, L"\\Data\\only.txt", false));
    EXPECT_EQ(text, L"\u00E9");
    // An empty member counts as a failure just like a missing file, and in both cases the text is
    // cleared.
    EXPECT_FALSE(ReadTextFile(text, L"\\Data\\empty.txt", false));
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(ReadTextFile(text, L"\\Data\\none.txt", false));
    EXPECT_EQ(text, L"");
}

TEST_F(TextFiles, ReaderFindsValuesAndCachesThem)
{
    WriteHost("cfg.txt", "[MAIN]\r\nsize = 12\r\nname=a=b\r\n[Other]\r\nsize=1\r\n");
    TextFileReader reader(L"\\cfg.txt", false, false);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_FALSE(reader.IsArchive());
    std::wstring value;
    EXPECT_TRUE(reader.GetValue(L"[Main]", L"Size", value));
    EXPECT_EQ(value, L"12");
    // A failed lookup clears the value left by the one before.
    EXPECT_FALSE(reader.GetValue(L"[Main]", L"missing", value));
    EXPECT_EQ(value, L"");

    // The file changes under the open reader: found values come from the cache, others
    // from the file.
    WriteHost("cfg.txt", "[MAIN]\r\nsize = 99\r\nlate=1\r\n");
    EXPECT_TRUE(reader.GetValue(L"[main]", L"SIZE", value));
    EXPECT_EQ(value, L"12");
    // The line was added after the reader opened, so a name not yet in the cache is looked up in
    // the current file.
    EXPECT_TRUE(reader.GetValue(L"[Main]", L"late", value));

    // At this moment the file has no [Other] section. It counts as loaded all the same, so the
    // line written next is not looked for.
    reader.LoadSection(L"[Other]", false);
    WriteHost("cfg.txt", "[Other]\r\nnew=1\r\n");
    EXPECT_FALSE(reader.GetValue(L"[Other]", L"new", value)); // loaded: missing means missing
}

TEST_F(TextFiles, LoadSectionTakesWholeSection)
{
    // Two blanks before the header are enough to keep the section from being found.
    WriteHost("s.txt", "x=0\r\n  [Sec] trailing\r\n\r\n; note\r\n a = 1 \r\n=novalue\r\n\tb=2\r\n[Next]\r\nc=3\r\n");
    TextFileReader reader(L"\\s.txt", false, false);
    reader.LoadSection(L"[Sec]", false); // the untrimmed line must begin with the header
    std::wstring value;
    EXPECT_FALSE(reader.GetValue(L"[Sec]", L"a", value));

    WriteHost("t.txt", "[Sec] trailing\r\n\r\n; note\r\n a = 1 \r\n=novalue\r\n\tb=2\r\n[Next]\r\nc=3\r\n");
    TextFileReader second(L"\\t.txt", false, false);
    second.LoadSection(L"[SEC]", false);
    // Emptying the file proves that the values below come from the loaded section. The blank line,
    // the note and the line without a key did not end it; [Next] did, so "c" is not part of it.
    WriteHost("t.txt", "");
    EXPECT_TRUE(second.GetValue(L"[Sec]", L"a", value));
    EXPECT_EQ(value, L"1");
    EXPECT_TRUE(second.GetValue(L"[Sec]", L"B", value));
    EXPECT_EQ(value, L"2");
    EXPECT_FALSE(second.GetValue(L"[Sec]", L"c", value));
}

TEST_F(TextFiles, ReadLineOfPlainFiles)
{
    // The s suffix keeps the zero byte and what follows it in the string.
    WriteHost("l.txt", "abcdef\r\n\x80z\r\nn\0ul\nlast"s);
    TextFileReader reader(L"\\l.txt", false, false);
    std::wstring line;
    // The steps share one reader and go on where the last one stopped. Capacity counts the end
    // mark, so 4 gives "abc" and leaves "def" for the next call. Raw reading turns byte 0x80 into
    // U+0080 without the code page, CR LF becomes one line feed, and a last line without one is
    // still returned.
    const struct {
        size_t capacity;
        bool raw;
        std::wstring line;
    } steps[] = {
        {4, false, L"abc"},     {100, false, L"def\n"}, {100, true, L"\u0080z\n"},
        {100, false, L"nul\n"}, {100, false, L"last"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(reader.ReadLine(line, step.capacity, step.raw));
        EXPECT_EQ(line, step.line);
    }
    EXPECT_FALSE(reader.ReadLine(line, 100, false));
}

TEST_F(TextFiles, ReadLineOfArchiveMembers)
{
    MountArchive("Pack/p.sfs", {{L"m.txt", "[A]\r\nk=\x80\r\n\0\0x=1\r\n"s + std::string(40, 'w') + "\nend"}});
    TextFileReader reader(L"\\PACK\\m.txt", true, false);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.IsArchive());
    std::wstring line;
    // Capacity 11 takes 10 of the 40 letters, and the next call gets the other 30 with the line
    // feed.
    const struct {
        size_t capacity;
        bool raw;
        std::wstring line;
    } steps[] = {
        {100, false, L"[A]\n"},
        {100, false, L"k=\u20AC\n"},
        {100, false, L"x=1\n"}, // NUL bytes are passed over
        {11, false, std::wstring(10, L'w')},
        {100, true, std::wstring(30, L'w') + L"\n"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(reader.ReadLine(line, step.capacity, step.raw));
        EXPECT_EQ(line, step.line);
    }
    EXPECT_FALSE(reader.ReadLine(line, 100, false)); // "end" has no line feed
    // Room for the end mark alone: the call succeeds with an empty line although the one before it
    // failed.
    EXPECT_TRUE(reader.ReadLine(line, 1, false));
    EXPECT_EQ(line, L"");

    std::wstring value;
    // The lines have been read to the end by now, yet the lookup still finds a key near the start:
    // it does not depend on the reading position.
    EXPECT_TRUE(reader.GetValue(L"[a]", L"x", value));
    EXPECT_EQ(value, L"1");
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.IsArchive());
}

TEST_F(TextFiles, ArchiveReaderServesTheMemberBeforeThePlainFile)
{
    WriteHost("Pack/cfg.ini", "[A]\r\nk=plain\r\n");
    MountArchive("Pack/p.sfs", {{L"cfg.ini", "[A]\r\nk=member\r\nend=1"}});
    std::wstring value;
    {
        // With the archive flag the member hides the plain file of the same path, the opposite of
        // ReadTextFile.
        TextFileReader archived(L"\\Pack\\cfg.ini", true, false);
        EXPECT_TRUE(archived.GetValue(L"[A]", L"k", value));
        EXPECT_EQ(value, L"member");
        EXPECT_FALSE(archived.GetValue(L"[A]", L"end", value)); // last line without line feed
    }
    TextFileReader plain(L"\\Pack\\cfg.ini", false, false);
    EXPECT_TRUE(plain.GetValue(L"[A]", L"k", value));
    EXPECT_EQ(value, L"plain");
}

TEST_F(TextFiles, ReferencesAndCreation)
{
    // A reader that could not open holds no reference, and lookups on it simply fail.
    TextFileReader missing(L"\\none.txt", false, false);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetRefCount(), 0);
    std::wstring value;
    EXPECT_FALSE(missing.GetValue(L"[A]", L"k", value));

    // The third argument creates a missing file. It starts empty, so the lookups before and after
    // LoadSection must cope with a file without lines.
    TextFileReader created(L"\\made.txt", false, true);
    ASSERT_TRUE(created.IsOpen());
    EXPECT_TRUE(HostExists("made.txt"));
    EXPECT_FALSE(created.GetValue(L"[A]", L"k", value));
    created.LoadSection(L"[A]", false);
    EXPECT_FALSE(created.GetValue(L"[A]", L"k", value));

    WriteHost("r.txt", "[A]\r\nk=1\r\n");
    TextFileReader reader(L"\\r.txt", false, false);
    EXPECT_EQ(reader.GetRefCount(), 1);
    EXPECT_TRUE(reader.AddRef());
    // Opening counted as the first reference and AddRef as the second, so this release leaves one
    // and the next closes the file.
    reader.Release(false);
    EXPECT_TRUE(reader.IsOpen());
    reader.Release(false);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.AddRef()); // opens again
    EXPECT_TRUE(reader.AddRef());
    // Closes at once although two references are held, and sets the count to 0.
    reader.Release(true);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.GetRefCount(), 0);
}

} // namespace
