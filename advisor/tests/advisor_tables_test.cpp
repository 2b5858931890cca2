/*
 * Pins down how the advisor's text tables are read, from single bytes up to whole files. The
 * AdvisorTableSyntax tests wrap a string in a BytesFile, hand it as a TableStream to the static
 * readers of CAdvisorTables and compare lines, fields, property maps or decision modules with the
 * expected ones. The AdvisorTableFiles tests put plain files and archives into the fixture's file
 * system and load them by folder, which adds the search order, the fallbacks and the error left
 * behind. A recurring rule is that a load can succeed and still yield nothing, so the tests check
 * the content as well as the return value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "advisor/advisor_errors.h"
#include "advisor/advisor_tables.h"
#include "advisor/tests/advisor_config_fixture.h"

namespace {

// A table file held in memory.
class BytesFile : public IFile {
public:
    explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
    bool Open(const std::wstring&, uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
    bool IsOpen() const override { return true; }
    bool Close() override { return true; }
    // Every seek is refused, so a parser under test gets the bytes once, in order from the front.
    uint32_t Seek(int32_t, uint32_t) override { return kInvalidFilePosition; }
    // Hands out at most what is left: with 5 bytes and a count of 4 the calls return 4, then 1,
    // then 0. position_ never passes the size, so the unsigned subtraction cannot wrap.
    uint32_t Read(void* buffer, uint32_t count) override
    {
        const size_t n = std::min<size_t>(count, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<uint32_t>(n);
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t GetSize() override { return static_cast<uint32_t>(bytes_.size()); }
    bool SetSize(uint32_t) override { return false; }

private:
    std::string bytes_;
    size_t position_ = 0;
};

// The file gets its own copy of the bytes and the stream gets the file, so the caller may pass a
// temporary string.
TableStream StreamOf(const std::string& bytes)
{
    return TableStream(std::make_unique<BytesFile>(bytes));
}

// Collects lines until ReadLine returns the text "EOF". That text marks the end of the data, but a
// line spelling EOF would stop the loop just the same, so no case may contain one.
std::vector<std::string> RawLines(const std::string& bytes)
{
    TableStream stream = StreamOf(bytes);
    std::vector<std::string> lines;
    for (std::string line = CAdvisorTables::ReadLine(stream); line != "EOF"; line = CAdvisorTables::ReadLine(stream))
        lines.push_back(line);
    return lines;
}

TEST(AdvisorTableSyntax, LinesEndWithCrLfOnly)
{
    using L = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        L lines;
    };
    // A line counts once its CR LF has been seen, which is why "a\r\nb" gives just "a" and a file
    // with bare LFs gives nothing. After a lone CR the next byte is taken as it is, without the
    // TAB check: "a\rb" becomes "ab", while in "a\r\tb" the TAB survives.
    const Case cases[] = {
        {"CR LF lines", "a;b\r\nc\r\n", L{"a;b", "c"}},
        {"LF alone is a byte of the line", "a\nb\r\n", L{"a\nb"}},
        {"LF-only file reads as empty", "a\nb\n", L{}},
        {"unterminated last line is lost", "a\r\nb", L{"a"}},
        {"TABs are removed", "\tk;\t-60\t\r\n", L{"k;-60"}},
        {"lone CR dropped, next byte kept", "a\rb\r\n", L{"ab"}},
        {"a TAB right after a lone CR stays", "a\r\tb\r\n", L{"a\tb"}},
        {"CR as the last byte ends the file", "a\r\nb\r", L{"a"}},
        {"bytes above 0x7F kept",
         "Stra\xDF"
         "e\r\n",
         L{"Stra\xDF"
           "e"}},
        {"empty lines are lines", "\r\n\r\nx\r\n", L{"", "", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawLines(c.bytes), c.lines) << c.what;
}

TEST(AdvisorTableSyntax, ContentLinesSkipCommentsAndEmptyLines)
{
    // Both '#' and ';' open a comment, so a row with an empty key cannot be written. The tabbed
    // comment is skipped too, because ReadLine has removed the TAB before the first character is
    // looked at.
    TableStream stream = StreamOf("# comment\r\n\r\n;also\r\n\t#tabbed comment\r\nkey;v\r\n");
    EXPECT_EQ(CAdvisorTables::ReadContentLine(stream), "key;v");
    EXPECT_EQ(CAdvisorTables::ReadContentLine(stream), "EOF");
}

TEST(AdvisorTableSyntax, FieldsSplitAtSemicolons)
{
    // Past the last field NextToken keeps returning the empty text, so a caller cannot tell an
    // empty field from a missing one.
    LineTokenizer two("a;b");
    EXPECT_EQ(two.NextToken(), "a");
    EXPECT_EQ(two.NextToken(), "b");
    EXPECT_EQ(two.NextToken(), "");
    LineTokenizer trailing("a ;;");
    EXPECT_EQ(trailing.NextToken(), "a "); // blanks belong to the field
    EXPECT_EQ(trailing.NextToken(), "");
    EXPECT_EQ(trailing.NextToken(), "");
    EXPECT_EQ(trailing.NextToken(), "");
}

// Columns count from 0 after the key: in "SOA;de;en;es" column 2 is "es". A row too short for the
// column, such as "Short;only", still enters its key with an empty value. The second SOA row
// changes nothing, and the EOF row ends the table before Late is reached.
TEST(AdvisorTableSyntax, PropertiesTakeTheirColumnAndTheFirstKeyWins)
{
    TableStream stream = StreamOf(
        "minAngleSlightLeft;\t-60\r\nCrossings ;3\r\nSOA;de;en;es\r\nShort;only\r\nSOA;again;x;y\r\nEOF\r\nLate;1\r\n");
    // An entry present before the call must survive, since parsing adds to the map instead of
    // replacing it. LoadSentences depends on this to merge several files.
    CAdvisorTables::TextMap map{{L"Preset", L"kept"}};
    EXPECT_TRUE(CAdvisorTables::ParseProperties(map, stream, 2));
    CAdvisorTables::TextMap expected{
        {L"minAngleSlightLeft", L""}, {L"Crossings ", L""}, {L"SOA", L"es"}, {L"Short", L""}, {L"Preset", L"kept"}};
    EXPECT_EQ(map, expected);

    // The same two rows read at column 0 now have values; the TAB before -60 is gone because
    // ReadLine drops it.
    TableStream column0 = StreamOf("minAngleSlightLeft;\t-60\r\nCrossings ;3\r\n");
    CAdvisorTables::TextMap general;
    CAdvisorTables::ParseProperties(general, column0, 0);
    EXPECT_EQ(general.at(L"minAngleSlightLeft"), L"-60");
    EXPECT_EQ(general.count(L"Crossings"), 0u); // its key keeps the blank
}

// A comparable copy of one parsed module. keys[i] and results[i] belong to the same Value row, and
// a key is the row's condition values joined by dots, as in "Left.True".
struct ModuleView {
    std::wstring name;
    std::vector<std::wstring> conditions;
    std::vector<std::wstring> keys;
    std::vector<std::wstring> results;
    // Lets EXPECT_EQ compare whole vectors of modules, order included.
    bool operator==(const ModuleView&) const = default;
};

// Parsing must report success even for input that yields no module, as several grammar cases do;
// the returned list alone tells whether anything was understood.
std::vector<ModuleView> Parse(const std::string& bytes)
{
    TableStream stream = StreamOf(bytes);
    DecisionTables tables;
    EXPECT_TRUE(CAdvisorTables::ParseDecisionTables(tables, stream));
    std::vector<ModuleView> out;
    for (const DecisionModule& m : tables.GetModules())
        out.push_back({m.GetName(), m.GetConditions(), m.GetRowKeys(), m.GetRowResults()});
    return out;
}

TEST(AdvisorTableSyntax, DecisionTableGrammar)
{
    using M = std::vector<ModuleView>;
    using W = std::vector<std::wstring>;
    struct Case {
        const char* what;
        std::string bytes;
        M modules;
    };
    // With the conditions Side and Turn, "Value;Right;True;KeepRight;extra" gives two fields to
    // the key, the third to the result and ignores the fourth. A Module line must be followed at
    // once by its Condition line: in "Module;A, Module;B, Condition;X" the second line is used up
    // as A's missing Condition line, so B is never opened. A line that is neither a comment nor a
    // Value row ends the rows, and Value rows outside a module are passed over.
    const Case cases[] = {
        {"two modules, CR LF",
         "Module;Fork\r\nCondition;Side;Turn\r\nValue;Left;True;KeepLeft\r\n# "
         "note\r\nValue;Right;True;KeepRight;extra\r\n"
         "Module;UTurn\r\nCondition;Exit\r\nValue;1;MakeUTurn\r\n",
         M{{L"Fork", W{L"Side", L"Turn"}, W{L"Left.True", L"Right.True"}, W{L"KeepLeft", L"KeepRight"}},
           {L"UTurn", W{L"Exit"}, W{L"1"}, W{L"MakeUTurn"}}}},
        {"LF-only file has no lines", "Module;Fork\nCondition;Side\nValue;Left;KeepLeft\n", M{}},
        {"conditions end at the first empty field", "Module;A\r\nCondition;Turn;Exit;;Ramp\r\nValue;x;y;R\r\n",
         M{{L"A", W{L"Turn", L"Exit"}, W{L"x.y"}, W{L"R"}}}},
        {"a Module line where the Condition line belongs drops both",
         "Module;A\r\nModule;B\r\nCondition;X\r\nValue;1;R\r\n", M{}},
        {"a short Value line leaves the later values and the result empty", "Module;A\r\nCondition;X;Y\r\nValue;1\r\n",
         M{{L"A", W{L"X", L"Y"}, W{L"1."}, W{L""}}}},
        {"Modules ends the rows and is then ignored",
         "Module;A\r\nCondition;X\r\nValue;1;R\r\nModules;B\r\nValue;2;S\r\n", M{{L"A", W{L"X"}, W{L"1"}, W{L"R"}}}},
        {"words compare with case", "module;A\r\nCondition;X\r\nModule;B\r\ncondition;X\r\nValue;1;R\r\n", M{}},
        {"a module without rows stays; duplicates are kept",
         "Module;A\r\nCondition;X\r\nModule;A\r\nCondition;Y\r\nValue;1;R\r\n",
         M{{L"A", W{L"X"}, W{}, W{}}, {L"A", W{L"Y"}, W{L"1"}, W{L"R"}}}},
        // Rows of a module that names no condition get the empty key instead of cutting a
        // character off an empty text.
        {"no conditions: rows keyed by the empty text", "Module;A\r\nCondition\r\nValue;Always\r\n",
         M{{L"A", W{}, W{L""}, W{L"Always"}}}},
        {"EOF ends the file", "Module;A\r\nCondition;X\r\nEOF\r\nValue;1;R\r\n", M{{L"A", W{L"X"}, W{}, W{}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.modules) << c.what;
}

TEST(AdvisorTableSyntax, ModuleWithoutConditionsEvaluatesItsRow)
{
    TableStream stream = StreamOf("Module;Destination\r\nCondition\r\nValue;Arrive\r\n");
    DecisionTables tables;
    CAdvisorTables::ParseDecisionTables(tables, stream);
    // The row was stored under the empty key, and an evaluation without any condition values must
    // arrive at that same key.
    EXPECT_EQ(tables.Evaluate(L"Destination", {}), L"Arrive");
}

// Gives the tests that load by path a suite of their own on top of the file system and error
// helpers of AdvisorConfigTest.
class AdvisorTableFiles : public AdvisorConfigTest {};

TEST_F(AdvisorTableFiles, PlainFileBeforeArchiveMember)
{
    PutArchive(L"\\Cfg\\Advisor.sfs", Files{{L"SOD.csv", Lines({"K;archive"})}, {L"SOA.csv", Lines({"K;member"})}});
    SfsArchiveSet set;
    ASSERT_TRUE(set.Mount(L"\\Cfg\\Advisor.sfs"));
    // The plain SOD.csv appears after the mount and still wins, so which copy is read is settled
    // when the table is loaded. SOA.csv has no plain copy and comes from the archive.
    PutFile(L"\\Cfg\\SOD.csv", Lines({"K;plain"}));
    CAdvisorTables tables;
    EXPECT_TRUE(tables.LoadSodTable(L"\\Cfg\\", 0));
    EXPECT_EQ(tables.GetDistances().at(L"K"), L"plain");
    EXPECT_TRUE(tables.LoadSentences(L"\\Cfg\\", 0, false));
    EXPECT_EQ(tables.GetSentences().at(L"K"), L"member");
}

TEST_F(AdvisorTableFiles, MissingFileRaisesTenWithItsPath)
{
    CAdvisorTables tables;
    EXPECT_FALSE(tables.LoadSodTable(L"\\Nowhere\\", 0));
    // The error is examined before the other loaders run, because each new error replaces the last
    // one.
    EXPECT_EQ(LastError(), kAdvisorErrorTableFile);
    EXPECT_EQ(LastErrorComponent(), 1);
    EXPECT_EQ(LastErrorText(), L"\\Nowhere\\SOD.csv");
    // The number stored with the error is compared exactly, so a changed value at the place that
    // raises it fails here.
    EXPECT_EQ(LastErrorLine(), 228);
    EXPECT_FALSE(tables.LoadStreetDirections(L"\\Nowhere\\", 0));
    EXPECT_FALSE(tables.LoadGeneralProperties(L"\\Nowhere\\"));
    DecisionTables modules;
    EXPECT_FALSE(tables.LoadDecisionTables(modules, L"\\Nowhere\\"));
}

// The files merge in the order SOA, SpokenDistances, RouteNumbers, and the first key wins across
// them: TurnLeft stays "izquierda" although SpokenDistances offers "nunca". An EOF row ends its
// own file only, so Lost is dropped while D100 from the next file arrives. With the last argument
// false the _TTS file is not consulted, hence no RN.
TEST_F(AdvisorTableFiles, SentenceFamiliesInOrder)
{
    PutFolder(L"\\Cfg", Files{
                            {L"SOA.csv", Lines({"TurnLeft;links;left;izquierda", "Solo;one", "EOF", "Lost;x;y;z"})},
                            {L"SpokenDistances.csv", Lines({"TurnLeft;nie;never;nunca", "D100;100 m;100 m;100 m"})},
                            {L"RouteNumbers_TTS.csv", Lines({"RN;tts;tts;tts"})},
                        });
    CAdvisorTables tables;
    EXPECT_TRUE(tables.LoadSentences(L"\\Cfg\\", 2, false));
    const CAdvisorTables::TextMap expected{
        {L"TurnLeft", L"izquierda"}, {L"Solo", L""}, {L"D100", L"100 m"}}; // RouteNumbers.csv is missing
    EXPECT_EQ(tables.GetSentences(), expected);
}

TEST_F(AdvisorTableFiles, MissingTextToSpeechVariantFallsBackWithoutError)
{
    PutFolder(L"\\Cfg", Files{{L"SOA.csv", Lines({"A;plain"})},
                              {L"SpokenDistances.csv", Lines({"B;plain"})},
                              {L"SpokenDistances_TTS.csv", Lines({"B;spoken"})},
                              {L"RouteNumbers.csv", Lines({"C;plain"})}});
    CAdvisorTables tables;
    // An error raised beforehand shows whether the load overwrites or clears the thread's last
    // error.
    RaiseComponentError(kComponentOnboardServer, 7, kSeverityError, L"earlier");
    EXPECT_TRUE(tables.LoadSentences(L"\\Cfg\\", 0, true));
    const CAdvisorTables::TextMap expected{{L"A", L"plain"}, {L"B", L"spoken"}, {L"C", L"plain"}};
    EXPECT_EQ(tables.GetSentences(), expected);
    // The plain tables stood in for the missing variants: that is no error, and the
    // thread's earlier error stays.
    EXPECT_EQ(LastErrorText(), L"earlier");
    // Run again from an empty error slot: the first pass could not tell an untouched error from
    // one that was never raised.
    ClearComponentError();
    EXPECT_TRUE(tables.LoadSentences(L"\\Cfg\\", 0, true));
    EXPECT_EQ(GetLastComponentError(), nullptr);
    // Both files missing is still reported.
    EXPECT_TRUE(tables.LoadSentences(L"\\Empty\\", 0, true));
    EXPECT_EQ(LastErrorText(), L"\\Empty\\RouteNumbers.csv");
    // Unlike the tables in the next test, the sentences loaded before do not outlive a load that
    // finds no file, and that load still returns true.
    EXPECT_TRUE(tables.GetSentences().empty());
}

TEST_F(AdvisorTableFiles, TablesKeptWhenTheirFileIsMissing)
{
    PutFolder(L"\\Cfg", Files{{L"SOD.csv", Lines({"K;800;0.5"})}, {L"StreetDirection_TTS.csv", Lines({"N*;nord"})}});
    CAdvisorTables tables;
    // Column 1 of "K;800;0.5" is 0.5, the value that must still be there after the failed load
    // from the other folder.
    ASSERT_TRUE(tables.LoadSodTable(L"\\Cfg\\", 1));
    ASSERT_TRUE(tables.LoadStreetDirections(L"\\Cfg\\", 0));
    EXPECT_FALSE(tables.LoadSodTable(L"\\Other\\", 0));
    EXPECT_FALSE(tables.LoadStreetDirections(L"\\Other\\", 0));
    EXPECT_EQ(tables.GetDistances().at(L"K"), L"0.5");
    EXPECT_EQ(tables.GetStreetDirections().size(), 1u);
}

// Language n reads fields 2n and 2n+1 of a line, so language 1 takes the third and fourth and a
// fifth is ignored. The lines are read raw: '#' starts no comment here, and an empty line becomes
// a pair of empty texts. The list keeps the file's order.
TEST_F(AdvisorTableFiles, StreetDirectionsReadRawLinesInPairs)
{
    PutFolder(L"\\Cfg", Files{{L"StreetDirection_TTS.csv",
                               Lines({"#North*;nach Norden;North*;northbound", "", "S*;sued;S*;south;ignored"})}});
    CAdvisorTables tables;
    ASSERT_TRUE(tables.LoadStreetDirections(L"\\Cfg\\", 0));
    const CAdvisorTables::DirectionList language0{{L"#North*", L"nach Norden"}, {L"", L""}, {L"S*", L"sued"}};
    EXPECT_EQ(tables.GetStreetDirections(), language0);
    // Loading again on the same object replaces the list instead of appending to it.
    ASSERT_TRUE(tables.LoadStreetDirections(L"\\Cfg\\", 1));
    const CAdvisorTables::DirectionList language1{{L"North*", L"northbound"}, {L"", L""}, {L"S*", L"south"}};
    EXPECT_EQ(tables.GetStreetDirections(), language1);
}

TEST_F(AdvisorTableFiles, VersionMustMatchExactlyAndIsReadOnce)
{
    struct Case {
        std::string content;
        bool ok;
    };
    // The first raw line must equal the version text completely. A trailing blank, a leading '#'
    // or an empty first line fails, and so does a bare LF, since then there is no line at all.
    const Case cases[] = {
        {Lines({"6.2.12"}), true},
        {Lines({"6.2.12 "}), false},
        {Lines({"#6.2.12"}), false},
        {"6.2.12\n", false},
        {"", false},
        {Lines({"", "6.2.12"}), false},
    };
    for (const Case& c : cases) {
        PutFile(L"\\Cfg\\Version.txt", c.content);
        // A new object for each case, because an object keeps the version text it read first.
        CAdvisorTables tables;
        EXPECT_EQ(tables.CheckVersion(L"\\Cfg\\"), c.ok) << testing::PrintToString(c.content);
    }
    CAdvisorTables tables;
    PutFile(L"\\Cfg\\Version.txt", Lines({"6.2.12"}));
    EXPECT_TRUE(tables.CheckVersion(L"\\Cfg\\"));
    PutFile(L"\\Cfg\\Version.txt", Lines({"7.0"}));
    EXPECT_TRUE(tables.CheckVersion(L"\\Cfg\\")); // the text read first stays
    CAdvisorTables missing;
    EXPECT_FALSE(missing.CheckVersion(L"\\Nowhere\\"));
    EXPECT_EQ(missing.GetVersionText(), "not found");
}

TEST_F(AdvisorTableFiles, GeneralPropertiesWithLfLineEndsLoadEmpty)
{
    PutFile(L"\\Cfg\\General.properties", "Crossings;3\nMaxDist;100\n");
    CAdvisorTables tables;
    // Success means that the file was opened: without a CR LF it has no complete line, so no
    // property arrives.
    EXPECT_TRUE(tables.LoadGeneralProperties(L"\\Cfg\\"));
    EXPECT_TRUE(tables.GetGeneral().empty());
}

} // namespace
