/*
 * Checks how CSpeechComposer turns an advice into phrases and expands sentence templates with
 * them. UseTables gives the fixture's composer its CSV tables and settings, which hold until the
 * next UseTables call in that test. FillPlaceholders then writes a phrase for each key into a map,
 * and ExpandTemplate replaces keys, products, distances and parentheses in a text in place.
 * Phrases in the map may still contain keys such as <RN>, since only the expansion resolves them,
 * so the tests of the filling expect them unexpanded.
 */
#include <string>
#include <gtest/gtest.h>

#include "speech/tests/composer_fixture.h"

namespace {

using SentenceTemplates = ComposerTest;

struct ExpandCase {
    const wchar_t* text;
    const wchar_t* expected;
};

TEST_F(SentenceTemplates, ExpandsKeysProductsDistancesAndParentheses)
{
    UseTables(EnglishTables());
    CSpeechComposer::Placeholders map = {{L"RN", L"A7"}, {L"DI", L" onto <RN>"}};
    // Products are cut to whole numbers: 3 x 1.5 = 4.5 gives 4. Distances are made coarser before
    // they are looked up or written: 250 becomes 200, and 1999 becomes 1, counted in kilometres.
    // Parentheses vanish around a route number but stay around a distance, and empty ones count as
    // 0.
    const ExpandCase cases[] = {
        {L"Take <RN>", L"Take A7"},
        {L"Turn left<DI>", L"Turn left onto A7"},       // a value's own keys in the same pass
        {L"Say <Unknown> here", L"Say <Unknown> here"}, // neither map has it
        {L"$3*1.5$ and $10*0.5$", L"4 and 5"},
        {L"{in 250}", L"200 metres"}, // the table's text of 200m
        {L"{in 150}", L"150m"},       // no table text
        {L"{1999}", L"1"},
        {L"(A7)", L"A7"},
        {L"(250)", L"(200)"},
        {L"()", L"(0)"},
        {L"(A7) and (250)", L"A7 and (200)"},
        // Malformed marks are left as they are and end the expansion.
        {L"Costs $5 here", L"Costs $5 here"},
        {L"Take <RN> or <RN", L"Take A7 or <RN"},
        {L"} then {250}", L"} then 200"}, // a "}" before its "{" is a stray mark
        {L"In {250", L"In {250"},
        {L"(A7", L"(A7"},
    };
    for (const ExpandCase& c : cases) {
        // ExpandTemplate rewrites its argument, so each case works on a copy.
        std::wstring text = c.text;
        composer.ExpandTemplate(map, text);
        EXPECT_EQ(text, c.expected) << "template: " << testing::PrintToString(std::wstring(c.text));
    }
}

TEST_F(SentenceTemplates, SelfReferencingValuesEndAfterBoundedReplacements)
{
    // Each would repeat for ever: a key naming itself, directly or through a table row whose
    // spoken distance names braces again.
    UseTables(Plus(EnglishTables(), L"SOA.csv", Lines({"Loop;again <Loop>"})));
    // The passed map is empty, so the key is found in the SOA.csv row. Each replacement adds one
    // "again " and leaves <Loop> standing, so only the bound on replacements ends it, with the key
    // still in the text.
    std::wstring text = L"Say <Loop>";
    composer.ExpandTemplate({}, text);
    EXPECT_TRUE(text.starts_with(L"Say again again"));
    EXPECT_NE(text.find(L"<Loop>"), std::wstring::npos);

    UseTables(With(EnglishTables(), L"SpokenDistances.csv", Lines({"200m;{in 250}"})));
    // 250 is looked up as 200m, whose text is "{in 250}" again. Every replacement restores the
    // same text, so the result equals the input however many are made.
    text = L"In {in 250} turn";
    composer.ExpandTemplate({}, text);
    EXPECT_EQ(text, L"In {in 250} turn");

    CSpeechComposer::Placeholders map = {{L"A", L"<B>"}, {L"B", L"x<A>"}};
    text = L"<A>";
    CSpeechComposer::ReplaceKeys(map, text);
    // The text runs <A>, <B>, x<A>, x<B>, xx<A>: two replacements for each x. Ending on <A> relies
    // on kMaxReplacements being even; an odd bound would stop at <B>.
    EXPECT_EQ(text, std::wstring(CSpeechComposer::kMaxReplacements / 2, L'x') + L"<A>");

    // A long value naming itself twice stops growing at the length bound.
    map = {{L"A", std::wstring(1000, L'x') + L"<A><A>"}};
    text = L"<A>";
    CSpeechComposer::ReplaceKeys(map, text);
    // Each replacement swaps 3 characters for 1006, so the text grows from 3 to 1006, 2009 and
    // 3012. More than 3000 shows that at least three were made before the length bound stopped it.
    EXPECT_GT(text.size(), 3000u);
    EXPECT_LE(text.size(), CSpeechComposer::kMaxTextLength);
}

TEST_F(SentenceTemplates, ImperialDistancesSayYardsAndMiles)
{
    GuidanceSettings imperial;
    imperial.distanceColumn = 1;
    UseTables(EnglishTables(), imperial);
    // The unit belongs to the form with "in"; the bare {250} gives the number alone, as it does in
    // metric units.
    std::wstring text = L"{in 250} or {in 3300} or {250}";
    composer.ExpandTemplate({}, text);
    EXPECT_EQ(text, L"200yd or 2.0mls or 200");
}

TEST_F(SentenceTemplates, ProductsBeyondThirtyTwoBitsAreHeldAtTheLimit)
{
    UseTables(EnglishTables());
    // The first two products, 1e35 and -1e35, must be limited before the conversion, as converting
    // a floating-point value that does not fit an integer type is undefined in C++. "$7$" has no
    // factor and gives 0.
    std::wstring text = L"$100000*1e30$ $-100000*1e30$ $7$";
    composer.ExpandTemplate({}, text);
    EXPECT_EQ(text, L"2147483647 -2147483648 0");
}

TEST(RouteNumber, LooksLikeABareRouteNumber)
{
    // The accepted texts are one or two letters, an optional hyphen, and digits up to the end.
    for (const wchar_t* yes : {L"A7", L"B27", L"E45", L"I-95", L"A100", L"US-101"})
        EXPECT_TRUE(CSpeechComposer::IsRouteNumber(yes)) << testing::PrintToString(std::wstring(yes));
    // The refused ones are empty, start with a digit, lack letters or digits, go on after the
    // digits, contain a space, or have too many letters, as ABCD5 with four.
    for (const wchar_t* no : {L"", L"7A", L"95", L"Main", L"A7a", L"A 7", L"ABCD5", L"Ring 2"})
        EXPECT_FALSE(CSpeechComposer::IsRouteNumber(no)) << testing::PrintToString(std::wstring(no));
}

TEST_F(SentenceTemplates, FillWritesTheFourteenKeys)
{
    UseTables(Plus(EnglishTables(), L"SOA.csv",
                   Lines({"PriorityStraight;keep straight on", "Straight;straight", "Exit2;the second exit"})));
    Advice advice = MakeAdvice(L"TurnLeft", 4, 1200);
    // The negative number is written out with its sign. The spoken roundabout exit comes from
    // extraText instead, through the "Exit2" row.
    advice.details.exitNumber = -2;
    advice.details.nextDirection.Set(L"Straight");
    advice.details.extraText.Set(L"Exit2");
    advice.details.routeNumber.Set(L"B27");
    // The same number before and after the turn selects the "staying on" phrase; the second half
    // of the test changes it to B3 and gets "onto".
    advice.details.previousRouteNumber.Set(L"B27");
    advice.details.destinationSide.Set(L"DestLeft");

    // An entry left from an earlier advice must not survive, so filling has to empty the map
    // first. This lets callers reuse one map.
    CSpeechComposer::Placeholders map = {{L"stale", L"x"}};
    composer.FillPlaceholders(map, advice, nullptr);
    EXPECT_EQ(map.size(), 14u);
    EXPECT_EQ(map.count(L"stale"), 0u);
    EXPECT_EQ(map[L"exit_number"], L"-2");
    EXPECT_EQ(map[L"distance_of_next_action"], L"1200");
    EXPECT_EQ(map[L"follow_distance"], L"a few kilometres"); // "1km" missing, "vkm" found
    EXPECT_EQ(map[L"next_direction"], L"straight");
    // Looked up under the direction's name with "Priority" in front, here PriorityStraight.
    EXPECT_EQ(map[L"priority_next_direction"], L"keep straight on");
    EXPECT_EQ(map[L"roundabout_direction"], L"the second exit");
    EXPECT_EQ(map[L"Advice2b for next action"], L"turn left<DI><SI>"); // not expanded
    EXPECT_EQ(map[L"DS"], L" on the left");
    EXPECT_EQ(map[L"RN"], L"B27");
    EXPECT_EQ(map[L"DI"], L" staying on <RN>");
    EXPECT_EQ(map[L"SI"], L""); // text-to-speech is off

    advice.details.previousRouteNumber.Set(L"B3");
    // A direction without a table row is spoken by its own name, but its priority form becomes
    // empty.
    advice.details.nextDirection.Set(L"Unlisted");
    // The sign's fields count only when found is set.
    advice.signpost.found = 1;
    advice.signpost.routeNumber.Set(L"A7");
    composer.FillPlaceholders(map, advice, nullptr);
    EXPECT_EQ(map[L"RN"], L"A7"); // the sign's route number comes first
    EXPECT_EQ(map[L"DI"], L" onto <RN>");
    EXPECT_EQ(map[L"next_direction"], L"Unlisted");
    EXPECT_EQ(map[L"priority_next_direction"], L"");
}

TEST_F(SentenceTemplates, FollowDistanceTriesTheBaseDigitsOnlyAsInTheExample)
{
    // 25000 m in metric units tries 25km, v5km and vvkm, then gives up: "vvvm" (the index
    // equal to the base's length) is not tried.
    struct Case {
        const char* row;
        const wchar_t* expected;
    } const cases[] = {
        {"25km;twenty-five kilometres", L"twenty-five kilometres"},
        {"v5km;some five kilometres", L"some five kilometres"},
        {"vvkm;many kilometres", L"many kilometres"},
        {"vvvm;never", L""},
    };
    Advice advice = MakeAdvice(L"TurnLeft", 1, 25000);
    for (const Case& c : cases) {
        // Each case gives the distance table this one row, so the result shows whether its key is
        // among those tried for 25000 m.
        UseTables(With(EnglishTables(), L"SpokenDistances.csv", Lines({c.row})));
        CSpeechComposer::Placeholders map;
        composer.FillPlaceholders(map, advice, nullptr);
        EXPECT_EQ(map[L"follow_distance"], c.expected) << c.row;
    }
}

TEST_F(SentenceTemplates, WithoutTextToSpeechNoSignSentenceAndRouteNumberKeepsItsCase)
{
    UseTables(EnglishTables(), GuidanceSettings());
    Advice advice = MakeAdvice(L"TurnLeft", 1, 500);
    advice.base.countryName.Set(L"USA");
    advice.signpost.found = 1;
    advice.signpost.text.Set(L"Springfield");
    advice.signpost.routeNumber.Set(L"I-95");
    CSpeechComposer::Placeholders map;
    composer.FillPlaceholders(map, advice, nullptr);
    EXPECT_EQ(map[L"SI"], L"");
    EXPECT_EQ(map[L"RN"], L"I-95");

    // The advice is unchanged; only the settings differ. With text-to-speech on, the sign is
    // spoken, and its text and the route number are both lower-cased.
    UseTables(EnglishTables(), TextToSpeech(1));
    composer.FillPlaceholders(map, advice, nullptr);
    EXPECT_EQ(map[L"SI"], L" towards springfield");
    EXPECT_EQ(map[L"RN"], L"i-95");
}

TEST_F(SentenceTemplates, ExitSentenceWithoutExitNumberFallsBackToTheExit)
{
    UseTables(EnglishTables(), TextToSpeech(1));
    Advice advice = MakeAdvice(L"LeavingHighway", 1, 500);
    advice.signpost.found = 1;
    advice.signpost.text.Set(L"Northtown");
    advice.signpost.exitNumber.Set(L"12");
    CSpeechComposer::Placeholders map;
    composer.FillPlaceholders(map, advice, nullptr);
    EXPECT_EQ(map[L"SI"], L" at exit 12 towards northtown");

    // An empty exit number selects another sentence, so that no "at exit" is spoken with a gap
    // behind it.
    advice.signpost.exitNumber.Set(L"");
    composer.FillPlaceholders(map, advice, nullptr);
    EXPECT_EQ(map[L"SI"], L" at the exit towards northtown");

    // Signposts suppressed: option 1 clear, or option 2 with a language the voice does not speak.
    UseTables(EnglishTables(), TextToSpeech(0));
    // The advice still carries a found sign with text, so the empty phrase comes from the option
    // alone.
    composer.FillPlaceholders(map, advice, nullptr);
    EXPECT_EQ(map[L"SI"], L"");
}

// The recorded voice has no recordings of the sign's names, but its digits say a motorway
// exit's number: "SI" holds the recorded row's exit phrase (it used to stay empty without
// text-to-speech).
TEST_F(SentenceTemplates, TheRecordedVoiceSaysTheNumberOfAMotorwayExit)
{
    // The defaults describe an exit with number 12 that stays silent. Each case names just what
    // differs, and one that sets no expected text requires SI to be empty.
    struct Case {
        const char* what;
        const wchar_t* decision = L"LeavingHighway";
        const wchar_t* exitNumber = L"12";
        uint32_t options = 1;
        // The blank after the semicolon is part of the phrase: it separates the phrase from the
        // words before it, so the expected texts start with it too.
        const char* row = "SI_Exit_No; [at] [exit] #<HwyExitNo>#";
        const wchar_t* expected = L"";
    } const cases[] = {
        {.what = "an exit with its number", .expected = L" [at] [exit] #12#"},
        {.what = "signposts only in the voice's language", .options = 2, .expected = L" [at] [exit] #12#"},
        {.what = "an exit without a number", .exitNumber = L""},
        {.what = "a junction that is no exit", .decision = L"TurnLeft"},
        {.what = "signposts not spoken", .options = 4},
        {.what = "a row that names the sign", .row = "SI_Exit_No; [at] [exit] #<HwyExitNo># [towards] #<Sign>#"},
    };
    for (const Case& c : cases) {
        // Default settings leave text-to-speech off, which makes this the recorded voice; the
        // street-name options are the only change.
        GuidanceSettings recorded;
        recorded.streetNameOptions = c.options;
        UseTables(Plus(EnglishTables(), L"SOA.csv", Lines({c.row})), recorded);
        Advice advice = MakeAdvice(c.decision, 1, 500);
        advice.signpost.found = 1;
        advice.signpost.text.Set(L"Northtown");
        advice.signpost.exitNumber.Set(c.exitNumber);
        CSpeechComposer::Placeholders map;
        composer.FillPlaceholders(map, advice, nullptr);
        EXPECT_EQ(map[L"SI"], c.expected) << c.what;
    }
}

TEST_F(SentenceTemplates, StreetDirectionPatternsFirstMatchInFileOrder)
{
    // Option 4 has street names spoken, while option 1, used at the end of this test, covers
    // signposts only.
    UseTables(EnglishTables(), TextToSpeech(4));
    // Order decides: "North Avenue" would fit the catch-all as well, but the prefix pattern stands
    // earlier in the file. A catch-all placed first would hide every other pattern.
    struct Case {
        const wchar_t* street;
        const wchar_t* expected;
    } const cases[] = {
        {L"North Avenue", L" northwards on north avenue"}, // prefix pattern (the text is lower-cased)
        {L"Mill Road", L" along mill road"},               // suffix pattern
        {L"Station Street", L" onto station street"},      // the catch-all
        {L"B27", L""},                                     // a route number becomes RN instead
    };
    for (const Case& c : cases) {
        Advice advice = MakeAdvice(L"TurnLeft", 1, 500);
        // This one field holds either a street's name or a route number. A text like B27 is taken
        // as a number, so it fills RN and leaves SI empty.
        advice.base.toStreetRouteNumber.Set(c.street);
        CSpeechComposer::Placeholders map;
        composer.FillPlaceholders(map, advice, nullptr);
        EXPECT_EQ(map[L"SI"], c.expected) << testing::PrintToString(std::wstring(c.street));
    }
    Advice numbered = MakeAdvice(L"TurnLeft", 1, 500);
    numbered.base.toStreetRouteNumber.Set(L"B27");
    CSpeechComposer::Placeholders map;
    composer.FillPlaceholders(map, numbered, nullptr);
    EXPECT_EQ(map[L"RN"], L"b27");

    // Without a street-name option the street is not spoken.
    UseTables(EnglishTables(), TextToSpeech(1));
    Advice named = MakeAdvice(L"TurnLeft", 1, 500);
    named.base.toStreetRouteNumber.Set(L"Mill Road");
    composer.FillPlaceholders(map, named, nullptr);
    EXPECT_EQ(map[L"SI"], L"");
}

} // namespace
