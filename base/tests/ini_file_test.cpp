/*
 * Checks reading and writing of ini files against real files below a temporary device root, and
 * against members of a mounted archive. Text is put there with the host helpers, the ini functions
 * are called with device paths, and results are compared with the returned values or with the
 * exact bytes on disk. Writes are also made to fail, to show that the old file survives and no
 * temporary file stays behind. The last test holds IniDocument to the answers of the single reads,
 * so a change to the parsing rules of one has to be made in the other too.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "base/sfs.h"
#include "base/tests/file_test_archive.h"
#include "base/tests/file_test_root.h"
#include "base/text_stream.h"

namespace {

// Adds nothing to the base; the name becomes the test suite's name. Each TEST_F gets its own
// object and so an empty root.
class IniFile : public FileTestRoot {};

TEST_F(IniFile, ReadsValuesOfPlainFiles)
{
    const std::string longValue(3000, 'v');
    // "x=" and 1021 letters make 1023 characters, so a reader that takes lines in pieces of a 1024
    // byte buffer would start its next piece at "[Fake]" and see a header there. The NUL line is
    // built with an explicit length of 11, since the literal would otherwise end at "bad"; the key
    // after it must still be found.
    WriteHost("Main.ini", "; comment\r\n"
                          "[Main]\r\n"
                          "size = 12\r\n"
                          ";hidden=1\r\n"
                          "no equals sign\r\n"
                          "hex=0x1F\r\n"
                          "oct=010\r\n"
                          "mixed=12abc\r\n"
                          "empty=\r\n"
                          "real= 1.5 \r\n"
                          "word=abc\r\n"
                          "tabbed\t= x\r\n"
                          "[ Spaced ]\r\n"
                          "a=1\r\n"
                          "[\tTabbed]\r\n"
                          "b=2\r\n"
                          "[Main]\r\n"
                          "second=1\r\n"
                          "[Long]\r\n"
                          "x=" +
                              std::string(1021, 'a') +
                              "[Fake]\r\n"
                              "after=" +
                              longValue +
                              "\r\n"
                              "[LF]\n"
                              "lf=yes\n"
                              "[Nul]\r\n" +
                              std::string("bad\0key=1\r\n", 11) +
                              "good=2\r\n"
                              "[Last]\r\n"
                              "end=7");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        bool found;
        std::wstring value;
    };
    // A key with nothing after the equals sign counts as found and gives an empty string instead
    // of the default. A commented key, a line without an equals sign and an empty section or key
    // name are not found.
    const Case cases[] = {
        {L"main", L"SIZE", true, L"12"},
        {L"Main", L"hidden", false, L""},
        {L"Main", L"no equals sign", false, L""},
        {L"Main", L"empty", true, L""},
        {L"Main", L"tabbed\t", true, L"x"}, // only spaces are trimmed
        {L"Main", L"second", false, L""},   // the first [Main] decides
        {L"Main", L"a", false, L""},        // the next header ends the section
        {L"Spaced", L"a", true, L"1"},
        {L"Tabbed", L"b", false, L""},
        {L"Main", L"", false, L""},
        {L"", L"size", false, L""},
        {L"Missing", L"size", false, L""},
        {L"Fake", L"after", false, L""}, // a long line is one line, never a header
        {L"Long", L"after", true, std::wstring(longValue.begin(), longValue.end())},
        {L"LF", L"lf", true, L"yes"},
        {L"Nul", L"good", true, L"2"},
        {L"Last", L"end", true, L"7"}, // no line end at the end of the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << testing::PrintToString(std::wstring(c.section)) << "] "
                                        << testing::PrintToString(std::wstring(c.key)));
        // The marker proves that the output is written in both outcomes: a miss has to replace it
        // with the default.
        std::wstring value = L"unchanged";
        // The file was written as Main.ini, so this spelling also checks that the path is matched
        // without regard to case.
        EXPECT_EQ(IniGetString(value, c.section, c.key, L"\\main.INI", L"dflt"), c.found);
        EXPECT_EQ(value, c.found ? c.value : L"dflt");
    }
    std::wstring value;
    // A null default stands for an empty string, whether the key or the whole file is missing.
    IniGetString(value, L"Main", L"missing", L"\\Main.ini", nullptr);
    EXPECT_EQ(value, L"");
    IniGetString(value, L"Main", L"size", L"\\None.ini", nullptr);
    EXPECT_EQ(value, L"");

    struct Number {
        const wchar_t* key;
        int32_t integer;
        double real;
    };
    // Integers and reals part ways on some texts. "010" is octal 8 as an integer but 10.0 as a
    // real. An empty value or a word gives 0 as an integer, while the real falls back to its
    // default, -1.0. Trailing letters are ignored by both, and the integer of "1.5" is 1.
    const Number numbers[] = {
        {L"size", 12, 12.0}, {L"hex", 31, 31.0}, {L"oct", 8, 10.0},  {L"mixed", 12, 12.0},
        {L"empty", 0, -1.0}, {L"real", 1, 1.5},  {L"word", 0, -1.0}, {L"missing", -1, -1.0},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(n.key)));
        EXPECT_EQ(IniGetInt(L"Main", n.key, L"\\Main.ini", -1), n.integer);
        EXPECT_EQ(IniGetDouble(L"Main", n.key, L"\\Main.ini", -1.0), n.real);
        EXPECT_EQ(IniGetFloat(L"Main", n.key, L"\\Main.ini", -1.0f), static_cast<float>(n.real));
        // With false as the last argument the Ex functions read the plain file, so they must agree
        // with the simple ones.
        double viaEx = IniGetDoubleEx(L"Main", n.key, L"\\Main.ini", -1.0, false);
        EXPECT_EQ(viaEx, n.real);
        EXPECT_EQ(IniGetIntEx(L"Main", n.key, L"\\Main.ini", -1, false), n.integer);
    }
}

TEST_F(IniFile, RewriteKeepsCommentsAndReplacesTheKeyInPlace)
{
    WriteHost("cfg.ini", "; top comment\r\n"
                         "[ Name ]\r\n"
                         "first = 1\r\n"
                         "[Main]\r\n"
                         "; keep me\r\n"
                         "Color = red\r\n"
                         "size = 12\r\n"
                         "other line\r\n"
                         "after = x\r\n"
                         "[Tail ]\r\n"
                         " z = 9 \r\n");
    // Lookup ignores case, but the caller's spelling is what gets written, for the section header
    // as well as the key. Up to the replaced key, headers lose their inner spaces and "Color =
    // red" in the target section becomes "Color=red"; comments, other lines and keys of other
    // sections stay. After the replaced key everything is copied byte for byte, even "[Tail ]" and
    // " z = 9 ".
    EXPECT_TRUE(IniSetString(L"MAIN", L"Size", L"13", L"\\cfg.ini"));
    EXPECT_EQ(ReadHost("cfg.ini"), "; top comment\r\n"
                                   "[Name]\r\n"
                                   "first = 1\r\n"
                                   "[MAIN]\r\n"
                                   "; keep me\r\n"
                                   "Color=red\r\n"
                                   "Size=13\r\n"
                                   "other line\r\n"
                                   "after = x\r\n"
                                   "[Tail ]\r\n"
                                   " z = 9 \r\n");
    EXPECT_EQ(IniGetInt(L"main", L"size", L"\\cfg.ini", 0), 13);
}

TEST_F(IniFile, NewKeysAndSectionsAndFiles)
{
    WriteHost("a.ini", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    // A new key goes to the end of its section, directly before the next header and so after the
    // blank line that stood there.
    EXPECT_TRUE(IniSetString(L"a", L"new", L"v", L"\\a.ini"));
    // No section C exists, so header and key are added at the end of the file.
    EXPECT_TRUE(IniSetInt(L"C", L"n", -5, L"\\a.ini"));
    EXPECT_EQ(ReadHost("a.ini"), "[a]\r\nx=1\r\n\r\nnew=v\r\n[B]\r\ny=2\r\n[C]\r\nn=-5\r\n");

    EXPECT_FALSE(IniSetString(L"Main", L"k", L"v", L"\\Sub\\created.ini"));
    EXPECT_FALSE(HostExists("Sub")); // the folder is not made
    std::filesystem::create_directories(root_ / "Sub");
    // The file itself may be missing: once its folder exists, the same call creates it.
    EXPECT_TRUE(IniSetString(L"Main", L"k", L"v", L"\\Sub\\created.ini"));
    EXPECT_EQ(ReadHost("Sub/created.ini"), "[Main]\r\nk=v\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "Sub"), {}), 1); // no temporary left

    // A last line without line end stays apart from what follows it.
    WriteHost("open.ini", "[A]\r\n;last");
    EXPECT_TRUE(IniSetString(L"A", L"k", L"1", L"\\open.ini"));
    EXPECT_EQ(ReadHost("open.ini"), "[A]\r\n;last\r\nk=1\r\n");
    WriteHost("open2.ini", "[A]\r\nk=0\r\n;last");
    // The same holds when a whole new section follows: its header must not be glued to ";last".
    EXPECT_TRUE(IniSetString(L"B", L"k", L"1", L"\\open2.ini"));
    EXPECT_EQ(ReadHost("open2.ini"), "[A]\r\nk=0\r\n;last\r\n[B]\r\nk=1\r\n");
}

TEST_F(IniFile, RewriteKeepsLongLinesWhole)
{
    // "note=" and 1018 letters are again 1023 characters, which puts "[Fake]" at the start of a
    // second 1024 byte buffer. The rewrite must neither split the line there nor take the rest for
    // a header.
    const std::string longLine = "note=" + std::string(1018, 'n') + "[Fake]=1";
    WriteHost("long.ini", "[A]\r\n" + longLine + "\r\n");
    EXPECT_TRUE(IniSetString(L"A", L"k", L"1", L"\\long.ini"));
    EXPECT_EQ(ReadHost("long.ini"), "[A]\r\n" + longLine + "\r\nk=1\r\n");
    std::wstring value;
    // The new key belongs to section A. Finding it under "Fake" would mean that the long line had
    // been broken up.
    EXPECT_FALSE(IniGetString(value, L"Fake", L"k", L"\\long.ini", nullptr));
}

TEST_F(IniFile, RefusedWritesReportFailureAndKeepTheFile)
{
    const std::string original = "[A]\r\nk=0\r\n";
    WriteHost("keep.ini", original);
    // An empty section or key name is refused and the existing file keeps its bytes.
    EXPECT_FALSE(IniSetString(L"", L"k", L"1", L"\\keep.ini"));
    EXPECT_FALSE(IniSetString(L"A", L"", L"1", L"\\keep.ini"));
    EXPECT_EQ(ReadHost("keep.ini"), original);

    // A read-only file cannot be replaced: the call says so and the old text stays.
    WriteHost("ro.ini", original);
    std::filesystem::permissions(root_ / "ro.ini", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(IniSetString(L"A", L"k", L"1", L"\\ro.ini"));
    EXPECT_EQ(ReadHost("ro.ini"), original);

    // A folder in the file's place is not a missing file.
    std::filesystem::create_directories(root_ / "dir.ini");
    EXPECT_FALSE(IniSetString(L"A", L"k", L"1", L"\\dir.ini"));
    // The three entries are keep.ini, ro.ini and dir.ini; a temporary file left by one of the
    // refused writes would be a fourth.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 3); // nothing else left
}

TEST_F(IniFile, WriteFailingHalfWayLeavesTheOldFile)
{
    // 2000 keys make a file of 28895 bytes, big enough for the write to break at the very start,
    // early on and well into the text.
    std::string original = "[A]\r\n";
    for (int i = 0; i < 2000; ++i)
        original += "key" + std::to_string(i) + "=value\r\n";
    WriteHost("Config/big.ini", original);
    for (const int64_t faultAfter : {int64_t{0}, int64_t{100}, int64_t{9000}}) {
        SCOPED_TRACE(faultAfter);
        TextStream::SetWriteFaultForTest(faultAfter);
        const bool written = IniSetString(L"A", L"key5", L"changed", L"\\Config\\big.ini");
        // The fault setting is static and outlives the call, so it is switched off before anything
        // else happens; left on, it would also hit later writes, including the one after the loop
        // that has to succeed.
        TextStream::SetWriteFaultForTest(-1);
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadHost("Config/big.ini"), original);
        // Only big.ini may remain: the half written text must be gone as well as unused.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "Config"), {}), 1);
    }
    EXPECT_TRUE(IniSetString(L"A", L"key5", L"changed", L"\\Config\\big.ini"));
    std::wstring value;
    // Folder and file are spelled in another case than on disk, and the changed value must still
    // be found.
    EXPECT_TRUE(IniGetString(value, L"A", L"key5", L"\\config\\BIG.ini", nullptr));
    EXPECT_EQ(value, L"changed");
}

// Temporary files a kill left beside an ini file go with the next write into that folder;
// other files of the folder stay.
TEST_F(IniFile, StaleTemporaryFilesAreRemovedByTheNextWrite)
{
    WriteHost("Config/a.ini", "[A]\r\nx=1\r\n");
    WriteHost("Config/pro1A2B3.tmp", "[A]\r\nx=");
    WriteHost("Config/proFFFFF.tmp", "");
    // This name also starts with "pro" and ends in ".tmp", but "gram" is no hex number like the
    // 1A2B3 and FFFFF of the two names above, so the file has to stay.
    WriteHost("Config/program.tmp", "kept");
    EXPECT_TRUE(IniSetString(L"A", L"x", L"2", L"\\Config\\a.ini"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "Config"))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "program.tmp"}));
}

TEST_F(IniFile, FloatTextIsNeverCut)
{
    // With six decimals the largest float takes 39 digits, a point and 6 more digits, 46
    // characters in all. A text buffer sized for ordinary numbers would cut it.
    EXPECT_TRUE(IniSetFloat(L"F", L"big", FLT_MAX, L"\\f.ini"));
    EXPECT_TRUE(IniSetFloat(L"F", L"small", -0.25f, L"\\f.ini"));
    EXPECT_EQ(ReadHost("f.ini"), "[F]\r\nbig=340282346638528859811704183484516925440.000000\r\nsmall=-0.250000\r\n");
    // The full text has to parse back to the very same float.
    EXPECT_EQ(IniGetFloat(L"F", L"big", L"\\f.ini", 0.0f), FLT_MAX);
}

TEST_F(IniFile, ExReadsServeArchiveMembersFirst)
{
    WriteHost("Map/MapInfo.txt", "[MapImport]\r\nVersion=plain\r\n");
    WriteHost("Map/plain.ini", "[A]\r\nk=from plain\r\n");
    // Members are addressed as if they lay in the archive's own folder: "MapInfo.txt" in
    // Map/map.sfs is read as \Map\MapInfo.txt. A plain file with that path exists too and holds
    // another version, so the value tells which of the two was read.
    ASSERT_TRUE(
        PutTestArchive(root_ / "Map" / "map.sfs",
                       {{L"MapInfo.txt",
                         "[General]\r\nPOIOvermapType = 0x2\r\nScale=2.5\r\n\r\n[ MapImport ]\r\nVersion = 6.3.1 \r\n"},
                        {L"lf.txt", "[A]\nk=1\n"},
                        {L"long.txt", "[A]\r\nx=" + std::string(1030, 'a') + "[B]\r\nk=1\r\n"},
                        {L"open.txt", "[A]\r\nk=end"}}));
    SfsArchiveSet archives;
    // The reads below get no reference to the set; mounting is what makes its members visible to
    // them, so it has to come first.
    ASSERT_TRUE(archives.Mount(L"\\Map\\map.sfs"));

    std::wstring value;
    EXPECT_TRUE(IniGetStringEx(value, L"mapimport", L"version", L"\\Map\\MapInfo.txt", L"", true));
    EXPECT_EQ(value, L"6.3.1");
    // With false the archive is passed over, although it is mounted and has a member of this name.
    EXPECT_TRUE(IniGetStringEx(value, L"MapImport", L"Version", L"\\Map\\MapInfo.txt", L"", false));
    EXPECT_EQ(value, L"plain");
    EXPECT_EQ(IniGetIntEx(L"General", L"POIOvermapType", L"\\Map\\MapInfo.txt", 0, true), 2);
    EXPECT_EQ(IniGetDoubleEx(L"General", L"Scale", L"\\Map\\MapInfo.txt", 0.0, true), 2.5);
    // The member exists but lacks the key, and the default comes back.
    EXPECT_EQ(IniGetDoubleEx(L"General", L"none", L"\\Map\\MapInfo.txt", -1.0, true), -1.0);

    struct Case {
        const wchar_t* path;
        const wchar_t* section;
        bool found;
        const wchar_t* value;
    };
    // In lf.txt the whole text is one line, so section A is never seen. In long.txt "[B]" stands
    // in the middle of a line, so k still belongs to A. The last line of open.txt counts although
    // no line end follows it.
    const Case cases[] = {
        {L"\\Map\\plain.ini", L"A", true, L"from plain"}, // no member: the plain file
        {L"\\Map\\lf.txt", L"A", false, L"d"},            // LF alone ends no line
        {L"\\Map\\long.txt", L"A", true, L"1"},           // a long line stays one line
        {L"\\Map\\long.txt", L"B", false, L"d"},
        {L"\\Map\\open.txt", L"A", true, L"end"},
        {L"\\Map\\none.txt", L"A", false, L"d"},
        {L"\\Map\\open.txt", L"", false, L"d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(IniGetStringEx(value, c.section, L"k", c.path, L"d", true), c.found);
        EXPECT_EQ(value, c.value);
    }
}

// A document read once answers every value as the single reads of the same file do, plain
// and through an archive, whose line ends differ.
TEST_F(IniFile, DocumentAnswersAsTheSingleReads)
{
    using namespace std::string_literals; // the NUL byte stays in the text
    // The s suffix applies to all the joined pieces before it, so the text does not stop at "bad".
    // Besides ordinary entries it holds a repeated key and section, a header without closing
    // bracket, an empty header, a header with a lone carriage return in its name, and lines that
    // end in a line feed alone.
    const std::string text = "; comment\r\n[Main]\r\nsize = 12\r\n;hidden=1\r\nno equals sign\r\n"
                             "hex=0x1F\r\nempty=\r\nreal= 1.5 \r\nword=abc\r\nSIZE=99\r\n"
                             "[ Spaced ]\r\na=1\r\n[\tTabbed]\r\nb=2\r\n[main]\r\nsecond=1\r\n"
                             "[broken\r\nc=3\r\n[Long]\r\nx=aaaa[Fake]\r\nafter=9\r\n"
                             "[LF]\nlf=yes\n[Nul]\r\nbad\0key=1\r\ngood=2\r\n"s +
                             "[lone\rcr]\r\nk=4\r\n[]\r\nk=5\r\n[Last]\r\nend=7";
    WriteHost("Doc/plain.ini", text);
    ASSERT_TRUE(PutTestArchive(root_ / "Doc" / "doc.sfs", {{L"member.ini", text}}));
    SfsArchiveSet archives;
    ASSERT_TRUE(archives.Mount(L"\\Doc\\doc.sfs"));

    // Each of the 15 section names is tried with each of the 19 keys on both files, 570 lookups in
    // all. Most combinations do not exist, which checks that misses agree as well as hits.
    const std::wstring sections[] = {L"Main",     L"MAIN", L"Spaced", L"Tabbed", L"\tTabbed",
                                     L"broken",   L"Long", L"Fake",   L"LF",     L"Nul",
                                     L"lone\rcr", L"lone", L"",       L"Last",   L"Missing"};
    const std::wstring keys[] = {
        L"size", L"hidden", L"no equals sign", L"hex", L"empty", L"real", L"word", L"a",   L"b", L"second",
        L"c",    L"x",      L"after",          L"lf",  L"bad",   L"good", L"k",    L"end", L""};
    const struct {
        const wchar_t* path;
        bool archive;
    } files[] = {{L"\\Doc\\plain.ini", false}, {L"\\Doc\\member.ini", true}};
    // Counts the hits. Without it the comparison would also pass if both ways of reading found
    // nothing at all.
    size_t found = 0;
    for (const auto& file : files) {
        IniDocument document;
        ASSERT_TRUE(document.Load(file.path, file.archive));
        for (const std::wstring& section : sections) {
            for (const std::wstring& key : keys) {
                SCOPED_TRACE(testing::Message() << file.archive << " [" << testing::PrintToString(section) << "] "
                                                << testing::PrintToString(key));
                std::wstring single = L"unchanged", fromDocument = L"unchanged";
                // The single read is the reference: the document must agree on the found flag, on
                // the text and on the converted numbers. The numeric defaults -7 and -7.5 do not
                // occur in the text, so falling back to the default cannot be taken for a stored
                // value.
                const bool inFile = IniGetStringEx(single, section, key, file.path, L"d", file.archive);
                EXPECT_EQ(document.GetString(fromDocument, section, key, L"d"), inFile);
                EXPECT_EQ(fromDocument, single);
                EXPECT_EQ(document.GetInt(section, key, -7), IniGetIntEx(section, key, file.path, -7, file.archive));
                EXPECT_EQ(document.GetDouble(section, key, -7.5),
                          IniGetDoubleEx(section, key, file.path, -7.5, file.archive));
                found += inFile;
            }
        }
    }
    EXPECT_GT(found, 20u) << "the files answer";

    IniDocument plain;
    ASSERT_TRUE(plain.Load(L"\\Doc\\plain.ini", false));
    for (const wchar_t* section : {L"main", L"Spaced", L"LONG", L"lone\rcr", L"Nul", L"Last"})
        EXPECT_TRUE(plain.HasSection(section)) << section;
    // A header without closing bracket opens no section, an empty name is never reported, and the
    // tab in "[\tTabbed]" is part of the name, so plain "Tabbed" is absent.
    for (const wchar_t* section : {L"broken", L"Fake", L"", L"Tabbed", L"lone", L"Missing"})
        EXPECT_FALSE(plain.HasSection(section)) << section;
    IniDocument member;
    ASSERT_TRUE(member.Load(L"\\Doc\\member.ini", true));
    EXPECT_FALSE(member.HasSection(L"Nul")) << "a LF alone ends no line in an archive";

    IniDocument missing;
    EXPECT_FALSE(missing.Load(L"\\Doc\\none.ini", false));
    EXPECT_FALSE(missing.Load(L"\\Doc\\none.ini", true));
    std::wstring value;
    // After a failed Load the document can still be asked: it finds nothing and hands back the
    // defaults, with null again standing for an empty string.
    EXPECT_FALSE(missing.GetString(value, L"Main", L"size", nullptr));
    EXPECT_EQ(value, L"");
    EXPECT_EQ(missing.GetInt(L"Main", L"size", 3), 3);
}

} // namespace
