/*
 * Writes name files entry by entry and reads them back as names, route names, full texts, words
 * and raw bytes. An id is the byte position of its entry, and entries do not run over the end of
 * an 8192 byte page, so the tests can place entries at chosen spots and compute ids that hit
 * damaged or unused bytes. A test adds its entries first, then calls OpenWith, which puts the
 * writer's bytes into the device folder, and reads through names.
 */
#include <gtest/gtest.h>

#include "mapdata/name_file.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/objects/object_writer.h"

using objectwriter::NameFileWriter;

namespace {

class NameFileTest : public MapFileTest {
protected:
    void TearDown() override
    {
        // Closed first, so the file is no longer open when the base class tears down.
        names.Close();
        MapFileTest::TearDown();
    }
    void OpenWith(const NameFileWriter& writer)
    {
        Put(L"\\Maps\\Names.nam", writer.GetBytes());
        // Open takes the path without its extension and finds Names.nam itself.
        ASSERT_TRUE(names.Open(L"\\Maps\\Names"));
    }
    // Has to stay declared before names, whose initializer uses it; members are set up in order of
    // declaration.
    MapFileCachePtr cache = MapFileCache::Create(256);
    NameFile names{cache};
};

std::vector<NameWord> Words(NameFile& names, int32_t id, bool filtered, bool baseOnly)
{
    std::vector<NameWord> words;
    EXPECT_TRUE(names.GetNameWords(id, words, filtered, baseOnly));
    return words;
}

} // namespace

TEST_F(NameFileTest, NamesRouteNamesAndAllNames)
{
    NameFileWriter writer;
    struct Case {
        std::vector<NameFileWriter::Part> parts;
        const wchar_t* name;
        const wchar_t* route; // nullptr: none
        const wchar_t* all;
    };
    // Several parts are joined by a backslash in the full text. A route name runs on past a later
    // separator: "Haupt/B27\Ost" gives "B27\Ost". Leading separators do not make the name empty,
    // so "/A9" is named "A9".
    const Case cases[] = {
        {{{L"Abc", 7}}, L"Abc", nullptr, L"Abc"},
        {{{L"/A9", 1}}, L"A9", L"A9", L"/A9"},
        {{{L"High~Street", 1}}, L"High", nullptr, L"High~Street"},
        {{{L"Ring", 1}, {L"B10", 2}}, L"Ring", nullptr, L"Ring\\B10"},
        {{{L"Haupt/B27\\Ost", 1}}, L"Haupt", L"B27\\Ost", L"Haupt/B27\\Ost"},
        {{{L"~Berg", 1}}, L"Berg", nullptr, L"~Berg"},
        {{{L"\\~Tal", 1}}, L"Tal", nullptr, L"\\~Tal"},
        {{{L"Stra\u00dfe", 1}}, L"Stra\u00dfe", nullptr, L"Stra\u00dfe"},
    };
    std::vector<int32_t> ids;
    for (const Case& c : cases) {
        ids.push_back(writer.Add(c.parts));
        ASSERT_GE(ids.back(), 0);
    }
    OpenWith(writer);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // The preset text shows whether a getter that fails leaves its output alone.
        std::wstring out = L"unchanged";
        EXPECT_TRUE(names.GetName(ids[i], out));
        EXPECT_EQ(out, c.name);
        out = L"unchanged";
        EXPECT_EQ(names.GetRouteName(ids[i], out), c.route != nullptr);
        EXPECT_EQ(out, c.route ? c.route : L"unchanged");
        EXPECT_TRUE(names.GetAllNames(ids[i], out));
        EXPECT_EQ(out, c.all);
    }
    std::vector<uint8_t> raw;
    ASSERT_TRUE(names.GetRawEntry(ids[0], raw));
    // A part is stored as length byte, characters and code, and the end flag closes the entry: 3,
    // Abc, 7, | are six bytes.
    EXPECT_EQ(raw, (std::vector<uint8_t>{3, 'A', 'b', 'c', 7, '|'}));

    std::wstring out = L"x";
    std::vector<NameWord> words;
    EXPECT_FALSE(names.GetName(-1, out));
    EXPECT_FALSE(names.GetRouteName(-1, out));
    EXPECT_FALSE(names.GetAllNames(-1, out));
    EXPECT_FALSE(names.GetNameWords(-1, words, false, false));
    EXPECT_FALSE(names.GetRawEntry(-1, raw));
    EXPECT_EQ(out, L"x");
}

TEST_F(NameFileTest, WordsWithTheirCodesAndBaseNames)
{
    NameFileWriter writer;
    const int32_t abc = writer.Add(L"Abc", 7);
    const int32_t lone = writer.Add({{L"Am~Ring", 3}, {L"/~Main\\~Side", 5}, {L"Ost", 6}});
    OpenWith(writer);
    // Words of the first part report their code plus 100, so 7 reads as 107 and 3 as 103, while 5
    // and 6 of the later parts stay as stored.
    EXPECT_EQ(Words(names, abc, false, false), (std::vector<NameWord>{{L"Abc", 107}}));
    // "Ring" follows a base flag (a lone base word); "Main" and "Side" are full base words.
    EXPECT_EQ(Words(names, lone, false, false),
              (std::vector<NameWord>{{L"Am", 103}, {L"Main", 5}, {L"Side", 5}, {L"Ost", 6}}));
    // With filtered and baseOnly, the words behind a base flag are left: "Am" and "Ost" drop out,
    // and "Ring" is now included.
    EXPECT_EQ(Words(names, lone, true, true), (std::vector<NameWord>{{L"Ring", 103}, {L"Main", 5}, {L"Side", 5}}));
    EXPECT_EQ(Words(names, lone, true, false),
              (std::vector<NameWord>{{L"Am", 103}, {L"Ring", 103}, {L"Main", 5}, {L"Side", 5}, {L"Ost", 6}}));
}

TEST_F(NameFileTest, EachDataSetSplitsWithItsOwnSeparators)
{
    const NameSeparators own{'#', '%', '^', '!'};
    NameFileWriter writer(own);
    const int32_t id = writer.Add({{L"Ring#B7^West", 2}, {L"Alt/Name", 3}});
    OpenWith(writer);
    // The reader needs the writer's separators before it splits anything; the defaults would cut
    // at "/".
    names.SetSeparators(own);
    std::wstring out;
    ASSERT_TRUE(names.GetRouteName(id, out));
    EXPECT_EQ(out, L"B7^West");
    ASSERT_TRUE(names.GetName(id, out));
    EXPECT_EQ(out, L"Ring");
    ASSERT_TRUE(names.GetAllNames(id, out));
    EXPECT_EQ(out, L"Ring#B7^West%Alt/Name"); // "/" is plain text here
}

TEST_F(NameFileTest, DamagedEntriesAndIdsOutsideTheFileReadNothing)
{
    NameFileWriter writer;
    const int32_t good = writer.Add(L"Abc", 7);
    // A length byte equal to the end flag ends the entry there.
    const int32_t cut = writer.AddRaw({3, 'A', 'b', 'c', 7, '|', 'x', 'y'});
    // The rest of page 0 filled with parts that never end.
    std::vector<uint8_t> endless;
    while (writer.GetBytes().size() + endless.size() + 3 <= 8192)
        endless.insert(endless.end(), {1, 'a', 0});
    // good takes 6 bytes and cut 8, so 2726 triples fill page 0 exactly: 14 + 3 * 2726 = 8192. No
    // end flag follows on this page.
    const int32_t runaway = writer.AddRaw(endless);
    const int32_t lastGood = writer.Add(L"Zed", 1); // page 1
    const int32_t empty = writer.AddRaw({'|'});
    writer.Add(L"Next", 1);
    OpenWith(writer);
    ASSERT_EQ(lastGood, 8192);

    // An entry without parts is an empty name; its raw bytes are its end flag alone.
    std::wstring name = L"unchanged";
    EXPECT_TRUE(names.GetName(empty, name));
    EXPECT_EQ(name, L"");
    EXPECT_FALSE(names.GetRouteName(empty, name));
    std::vector<uint8_t> emptyRaw;
    ASSERT_TRUE(names.GetRawEntry(empty, emptyRaw));
    EXPECT_EQ(emptyRaw, std::vector<uint8_t>{'|'});

    std::wstring out;
    ASSERT_TRUE(names.GetAllNames(cut, out));
    EXPECT_EQ(out, L"Abc");
    struct Case {
        const char* name;
        int32_t id;
    };
    // Page 5 starts at 5 << 13 = 40960, while the file has pages 0 and 1.
    const Case cases[] = {
        {"entry without end flag before its page's end", runaway},
        {"page past the file", 5 << 13},
        {"negative id other than -1", -2},
        {"zero-filled rest of the last page", lastGood + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NameWord> words;
        std::vector<uint8_t> raw;
        out = L"unchanged";
        for (int op = 0; op < 5; ++op) {
            // Cleared before each call, so the error code checked below comes from that getter and
            // not from the one before.
            ClearComponentError();
            bool result = true;
            switch (op) {
            case 0:
                result = names.GetName(c.id, out);
                break;
            case 1:
                result = names.GetRouteName(c.id, out);
                break;
            case 2:
                result = names.GetAllNames(c.id, out);
                break;
            case 3:
                result = names.GetNameWords(c.id, words, false, false);
                break;
            case 4:
                result = names.GetRawEntry(c.id, raw);
                break;
            }
            EXPECT_FALSE(result) << op;
            EXPECT_EQ(LastErrorCode(), NameFile::kErrorNameFile) << op;
        }
        EXPECT_EQ(out, L"unchanged");
        EXPECT_TRUE(words.empty());
    }
    ASSERT_TRUE(names.GetName(good, out));
    EXPECT_EQ(out, L"Abc");
    ASSERT_TRUE(names.GetName(lastGood, out));
    EXPECT_EQ(out, L"Zed");
}

TEST_F(NameFileTest, MissingFileAndWriterLimits)
{
    ClearComponentError();
    EXPECT_FALSE(names.Open(L"\\Maps\\None"));
    EXPECT_FALSE(names.IsOpen());
    EXPECT_EQ(LastErrorCode(), NameFile::kErrorNameFile);

    NameFileWriter writer;
    // 256 characters do not fit the one length byte. Refused names take no room, so the first one
    // accepted, of 125 characters, gets id 0.
    EXPECT_EQ(writer.Add(std::wstring(256, L'a')), -1);
    EXPECT_EQ(writer.Add(std::wstring(124, L'a')), -1); // its length byte would read as the end flag
    EXPECT_EQ(writer.Add(L"a|b"), -1);
    EXPECT_EQ(writer.Add(std::wstring(125, L'a')), 0);
    // An entry that does not fit the rest of its page starts the next one.
    while (writer.GetBytes().size() < 8000)
        writer.Add(std::wstring(200, L'b'));
    // An entry takes its text plus 3 bytes. 128 + 39 * 203 = 8045 bytes are used here, and 253
    // more would pass 8192.
    const int32_t next = writer.Add(std::wstring(250, L'c'));
    EXPECT_EQ(next, 8192);
    OpenWith(writer);
    std::wstring out;
    ASSERT_TRUE(names.GetName(next, out));
    EXPECT_EQ(out, std::wstring(250, L'c'));
}
