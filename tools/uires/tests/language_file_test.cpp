// The English language file through the real localisation handler.
#include <algorithm>

#include "extcomp/gui/core/gui_localisation_handler.h"
#include "tools/uires/tests/ui_resources_fixture.h"

namespace {

// Reads the generated language file back through CGUILocalisationHandler and compares it with the
// authored tables. The base fixture parses the tables and opens the pack, this one then loads the
// language file from it, and the tests fetch each text by id through Text. The last test needs no
// handler: it generates the members in memory and looks at the raw bytes.
class LanguageFileTest : public UiPackFixture {
protected:
    void SetUp() override
    {
        // The language file is a member of the pack, so the base fixture has to open the pack
        // before the handler loads from it.
        UiPackFixture::SetUp();
        CGUILocalisationHandler::CreateInstance();
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile(CTextString(uires::kLanguageName));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the handler goes while the resource reader it loaded through
        // still exists.
        CGUILocalisationHandler::DeleteInstance();
        UiPackFixture::TearDown();
    }
    static std::string Text(int32_t id) { return CGUILocalisationHandler::GetInstance()->GetText(id).GetData(); }
};

// The tables write a line break as the two characters backslash and n, while the handler returns a
// real one. For a, backslash, n, b the match is at 1, the pair shrinks to one character, and the
// search resumes at 2, behind the new line break.
std::string Unescaped(std::string text)
{
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

TEST_F(LanguageFileTest, EveryTextOfTheTableIsItsLineAndNonEmpty)
{
    // A floor on the table's size, so that the loop below cannot pass by having next to nothing to
    // compare.
    ASSERT_GT(tables.texts.size(), 300u);
    std::set<int32_t> ids;
    for (const uires::Text& t : tables.texts) {
        SCOPED_TRACE(t.symbol);
        ids.insert(t.id);
        const std::string text = Text(t.id);
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(t.usedBy.empty());
        EXPECT_EQ(text, Unescaped(t.text));
        EXPECT_EQ(text.find('\r'), std::string::npos);
        size_t placeholders = 0;
        for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
            ++placeholders;
        EXPECT_EQ(placeholders, static_cast<size_t>(uires::PlaceholdersOf(t.id)));
        // Only our own substitution fills texts: no printf-style conversion besides "%s".
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
            EXPECT_EQ(text.compare(at, 2, "%s"), 0) << text;
    }
    // Ids without a text are empty lines.
    for (int32_t id = 0; id <= uires::kLastText; ++id)
        if (!ids.count(id))
            EXPECT_TRUE(Text(id).empty()) << id;
    // One known text pins the expected count to a number, since the loop only compares the text
    // with PlaceholdersOf.
    EXPECT_EQ(uires::PlaceholdersOf(313), 1);
    // Checked last, so it also covers the ids without a text: asking for them must not report an
    // error.
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(LanguageFileTest, TheIdsTheProgramAsksForAreThere)
{
    // Both ends belong to the range: {31, 31} is one id, {129, 130} is two.
    struct Range {
        int32_t first, last;
    };
    // Answers, start, compass, units, route summary and errors, language names, simulation,
    // the fatal stop, the information box, PIN, logbook columns and the town's country.
    const Range used[] = {{31, 31},   {116, 116}, {129, 130}, {371, 372}, {824, 824}, {110, 111}, {144, 144},
                          {238, 238}, {98, 105},  {185, 188}, {47, 47},   {261, 261}, {352, 353}, {542, 564},
                          {616, 634}, {778, 779}, {830, 850}, {605, 605}, {611, 611}, {684, 684}, {759, 759},
                          {792, 792}, {610, 610}, {758, 758}, {250, 250}, {256, 256}, {301, 301}, {305, 306},
                          {734, 752}, {782, 787}, {810, 812}, {822, 823}, {854, 854}, {856, 856}, {858, 858},
                          {595, 599}, {607, 607}, {829, 829}, {263, 268}, {270, 271}, {361, 361}, {567, 567},
                          {608, 609}, {313, 313}, {447, 447}, {519, 519}};
    for (const Range& r : used)
        for (int32_t id = r.first; id <= r.last; ++id)
            EXPECT_FALSE(Text(id).empty()) << id;
}

TEST(LanguageFileBytes, SignatureThenAtMost858LinesWithoutCarriageReturns)
{
    uires::Tables tables;
    std::vector<guipack::Member> members;
    uires::Error error;
    ASSERT_TRUE(uires::Parse(DataFiles(), tables, error)) << error.Text();
    ASSERT_TRUE(uires::Generate(tables, members, error)) << error.Text();
    const auto it = std::find_if(members.begin(), members.end(),
                                 [](const guipack::Member& m) { return m.name == uires::kLanguageName; });
    ASSERT_NE(it, members.end());
    const std::string bytes(it->data.begin(), it->data.end());
    ASSERT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);
    // As the last byte is a line break too, counting the breaks counts the lines: one missing or
    // surplus line makes this fail.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), uires::kLastText);
    EXPECT_EQ(bytes.back(), '\n');
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

} // namespace
