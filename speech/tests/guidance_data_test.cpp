// The English guidance data: every key the advisor and the speech composer can look up is in
// the built tables, and the composer speaks English sentences from them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "advisor/country_rules.h"
#include "advisor/junction_classifier.h"
#include "advisor/manoeuvre_code.h"
#include "advisor/spoken_distance.h"
#include "advisor/street_words.h"
#include "platform/text.h"
#include "speech/tests/guidance_data_fixture.h"

namespace {

using Values = std::vector<std::wstring>;
// A condition of a decision table with the values tried for it. The name is compared as it stands
// with those the table declares, and name and value go to Evaluate unchanged.
struct Condition {
    const wchar_t* name;
    Values values;
};
// One decision table, named by its junction class or driverRequest. An empty conditions list is
// allowed and stands for a single combination without values.
struct ModuleValues {
    const wchar_t* module;
    std::vector<Condition> conditions;
};

const Values kLeftRight = {L"Left", L"Right"};
const Values kLeftRightStraight = {L"Left", L"Right", L"StraightAhead"};
const Values kTrueFalse = {L"True", L"False"};
const Values kYesNo = {L"Yes", L"No"};

// Every junction class the classifier chooses, with the values it can give each condition the
// class may name, and the driver's request of the composer.
const std::vector<ModuleValues>& Vocabulary()
{
    // Built on the first call and shared afterwards. The list is the reference for the key test: a
    // condition that a table declares but its entry lacks is reported there, while a value left
    // out here merely goes untried. Add new classifier values here together with their table rows.
    static const std::vector<ModuleValues> modules = {
        {L"IgnoreJunction", {}},
        {L"Destination",
         {{L"Kind_Of_Approaching_Destination",
           {L"Last_Item_Of_Route_Result", L"IS_Is_Part_Of_DS", L"Other_OS_Part_Of_DS", L"TS_Is_Part_Of_Roundabout",
            L"Approaching"}},
          {L"DestSide", {L"DestUnknown", L"DestLeft", L"DestRight"}}}},
        {L"LeavingHighway", {{L"Relative_Direction_Of_TS", kLeftRightStraight}}},
        {L"UTurn", {{L"DrivingSide_Of_Road", kLeftRight}, {L"TS_Is_DeadEndStreet", kTrueFalse}}},
        {L"T_Street", {{L"Relative_Direction_Of_TS", kLeftRightStraight}}},
        {L"Bifurcation",
         {{L"Relative_Direction_Of_TS", kLeftRightStraight}, {L"ForkType", {L"Simple_Fork", L"Multiple_Fork"}}}},
        {L"Look_Like_Bifurcation",
         {{L"Relative_Direction_Of_TS", kLeftRight},
          {L"SI_Of_TS_Compared_To_Other_Streets", {L"Higher", L"Lower", L"Equal"}},
          {L"TS_Has_Bigger_Angle_To_SAD", kTrueFalse},
          {L"TS_Is_SlipRoad", kYesNo},
          {L"Other_Street_Is_SlipRoad", kYesNo}}},
        {L"HighwayCrossings1",
         {{L"Relative_Direction_Of_TS", kLeftRightStraight},
          {L"Bifurcation", kYesNo},
          {L"Kind_Of_TS", {L"ConnectingHighway", L"Highway"}}}},
        {L"HighwayCrossings2",
         {{L"General_Direction_Of_TS", kLeftRightStraight},
          {L"Relative_Direction_Of_TS", kLeftRight},
          {L"Bifurcation", kYesNo},
          {L"Kind_Of_TS", {L"ConnectingHighway", L"Highway"}}}},
        {L"Roundabouts", {{L"More_Than_4Exits", {L"True"}}, {L"TS_Is_Part_Of_Roundabout", kTrueFalse}}},
        {L"Geometric_Setting_1",
         {{L"SI_Of_TS_Compared_To_Other_Streets", {L"Higher", L"Lower"}},
          {L"Angle_Of_TS_Is_Within_GS1Range", kTrueFalse}}},
        {L"Geometric_Setting_2",
         {{L"SI_Of_TS_Compared_To_Other_Streets", {L"Higher", L"Lower"}},
          {L"Angle_Of_TS_Is_Within_GS2Range", kTrueFalse}}},
        {L"Geometric_Setting_3", {{L"Absolute_Direction_Of_TS_Is_StraightAhead", kTrueFalse}}},
        {L"Priority_Manoeuvre",
         {{L"StreetType", {L"A", L"B", L"S", L""}},
          {L"TS_Is_PriorityStreet", kTrueFalse},
          {L"Absolute_Direction_Of_TS_Is_StraightAhead", kTrueFalse}}},
        {L"driverRequest",
         {{L"StreetType", {L"A", L"B", L"S"}}, {L"RN_Changes", kYesNo}, {L"IsDistanceMoreThanRange", kYesNo}}},
    };
    return modules;
}

// Calls back with every combination of the conditions' values.
template <typename F>
void ForEachCombination(const std::vector<Condition>& conditions, F&& f, std::map<std::wstring, std::wstring> so = {},
                        size_t i = 0)
{
    // All conditions have a value. For an empty list this is reached at once, so f is called one
    // time with an empty map, and IgnoreJunction is evaluated too.
    if (i == conditions.size()) {
        f(so);
        return;
    }
    // Gives condition i each value in turn and recurses for the rest, so the calls multiply:
    // Look_Like_Bifurcation has 2 * 3 * 2 * 2 * 2 = 48. A condition with no values would yield no
    // calls at all.
    for (const std::wstring& value : conditions[i].values) {
        so[conditions[i].name] = value;
        // The map is copied into the deeper call, so what is set there does not leak back into
        // this level. f is passed on as an lvalue because every branch calls the same object.
        ForEachCombination(conditions, f, so, i + 1);
    }
}

// The street types an advice can carry: the road category (or none) and town or country.
const Values kStreetTypes = {L"At", L"Ac", L"Bt", L"Bc", L"St", L"Sc", L"t", L"c"};
const Values kDirectionWords = {L"StraightAhead", L"SlightLeft", L"SlightRight", L"Left",
                                L"Right",         L"HardLeft",   L"HardRight",   L"UTurn"};
// The placeholders the composer fills, and the tags of signs and streets.
const std::set<std::wstring> kPlaceholders = {L"distance1",
                                              L"distance2",
                                              L"distance3",
                                              L"exit_number",
                                              L"distance_of_next_action",
                                              L"follow_distance",
                                              L"next_direction",
                                              L"priority_next_direction",
                                              L"roundabout_direction",
                                              L"Advice2b for next action",
                                              L"DS",
                                              L"RN",
                                              L"DI",
                                              L"SI",
                                              L"Sign",
                                              L"HwyExitNo",
                                              L"ToStreet"};

bool Has(const CAdvisorTables::TextMap& map, const std::wstring& key)
{
    // Asks only for the row; a key whose text is empty counts as present. operator[] cannot be
    // used on a const map and would otherwise insert the key.
    return map.count(key) != 0;
}

} // namespace

TEST_F(GuidanceDataTest, EveryArchiveLoadsInEveryFormAndDistanceColumn)
{
    // LoadTables already expects the version check and each loader to succeed, for 2 forms and 6
    // distance columns per archive; the lines below only sample what was loaded.
    for (const guidancedata::AdvisorVariant& variant : guidancedata::kAdvisorVariants) {
        for (const bool tts : {false, true}) {
            for (int32_t column = 0; column < 6; ++column) {
                const AdvisorConfigSnapshotPtr tables = LoadTables(variant.archiveName, tts, column);
                EXPECT_EQ(tables->tables.GetVersionText(), "6.2.12");
                EXPECT_FALSE(tables->tables.GetSentences().empty());
                EXPECT_EQ(tables->tables.GetDistances().at(L"SOD.T_Street.Bt.d1").empty(), false) << column;
                EXPECT_EQ(tables->tables.GetStreetDirections().size(), 5u);
            }
        }
    }
    // The variants' own rows come first; the rest is the base configuration.
    const auto general = [&](const wchar_t* archive, const wchar_t* key) {
        // The lambda returns the text by value. The snapshot is a temporary that dies with this
        // statement, so a reference into its map would dangle.
        return LoadTables(archive, true)->tables.GetGeneral().at(key);
    };
    EXPECT_EQ(general(L"Advisor.SFS", L"IdleTimeS"), L"3000");
    EXPECT_EQ(general(L"Advisor_FSE.SFS", L"IdleTimeS"), L"6000");
    EXPECT_EQ(general(L"Advisor_FOOT.SFS", L"IdleTimeS"), L"500");
    EXPECT_EQ(general(L"Advisor_FOOT.SFS", L"minAngleReturn"), L"-170");
    EXPECT_EQ(LoadTables(L"Advisor_FOOT.SFS", true)->tables.GetSentences().at(L"StraightOn.A3"),
              L"Now walk straight on<DI><SI>");
    // The last argument picks the distance column: column 4 of the foot archive gives 200, column
    // 0 of the car archive 600 for the same key.
    EXPECT_EQ(LoadTables(L"Advisor_FOOT.SFS", true, 4)->tables.GetDistances().at(L"SOD.T_Street.St.d1"), L"200");
    EXPECT_EQ(LoadTables(L"Advisor.SFS", true, 0)->tables.GetDistances().at(L"SOD.T_Street.St.d1"), L"600");

    // The archives hold the tables in the code page with CR LF, and the encode table lies beside them.
    EXPECT_TRUE(std::filesystem::exists(Host(L"\\ConfigFiles\\encode.properties")));
    // The two UTF-8 bytes C3 A9 become the single byte E9 and each LF becomes CR LF, so the 7
    // bytes given come back as 8.
    const std::vector<uint8_t> bytes = guidancedata::ToTableBytes("a;\xc3\xa9\nb\n");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a;\xe9\r\nb\r\n");
}

TEST_F(GuidanceDataTest, EveryKeyTheAdvisorAndComposerLookUpIsInTheTables)
{
    for (const guidancedata::AdvisorVariant& variant : guidancedata::kAdvisorVariants) {
        for (const bool tts : {false, true}) {
            SCOPED_TRACE(testing::Message() << plat::WideToUtf8(variant.archiveName) << (tts ? " tts" : " recorded"));
            // The distance column is left at its default of 0 here, so the distance checks below
            // cover that column.
            const AdvisorConfigSnapshotPtr snapshot = LoadTables(variant.archiveName, tts);
            const CAdvisorTables& tables = snapshot->tables;
            const auto& sentences = tables.GetSentences();

            // Decision tables: each class names only conditions it has, and every combination of
            // their values gives an advice whose four phases and route description are there.
            std::set<std::wstring> outcomes;
            for (const ModuleValues& module : Vocabulary()) {
                std::set<std::wstring> known;
                for (const Condition& condition : module.conditions)
                    known.insert(condition.name);
                // The table must name no condition unknown to the vocabulary, since no combination
                // below would give it a value. The first check catches a class whose table
                // declares nothing although conditions are listed for it.
                const Values declared = snapshot->decisionTables.GetConditions(module.module);
                EXPECT_FALSE(declared.empty() && !module.conditions.empty()) << plat::WideToUtf8(module.module);
                for (const std::wstring& name : declared)
                    EXPECT_TRUE(known.count(name)) << plat::WideToUtf8(module.module) << " " << plat::WideToUtf8(name);
                ForEachCombination(module.conditions, [&](const std::map<std::wstring, std::wstring>& values) {
                    std::wstring outcome = snapshot->decisionTables.Evaluate(module.module, values);
                    bool suffix = false;
                    // The outcome passes through here before it is stored, so the sentence keys
                    // below are built from what this call leaves in it. The flag is not needed.
                    TakeOutcomeSuffixCode(outcome, suffix);
                    EXPECT_FALSE(outcome.empty()) << plat::WideToUtf8(module.module);
                    outcomes.insert(outcome);
                });
            }
            for (const std::wstring& outcome : outcomes) {
                if (outcome == L"NoAdvice")
                    continue;
                // Requests have one sentence under the outcome itself, such as Request.Near, and
                // no phases.
                if (outcome.starts_with(L"Request.")) {
                    EXPECT_TRUE(Has(sentences, outcome)) << plat::WideToUtf8(outcome);
                    continue;
                }
                // An outcome TurnLeft needs TurnLeft.A1, A2a, A2b, A3 and Static: the phases on
                // the way, the form used after a connector (A2b) and the route description.
                for (const wchar_t* form : {L".A1", L".A2a", L".A2b", L".A3", L".Static"})
                    EXPECT_TRUE(Has(sentences, outcome + form)) << plat::WideToUtf8(outcome + form);
            }

            // Announcement distances of every class and street type, and the pairs of close manoeuvres.
            for (const ModuleValues& module : Vocabulary()) {
                const std::wstring name = module.module;
                // These two are evaluated like junction classes but are asked for no announcement
                // distances.
                if (name == L"IgnoreJunction" || name == L"driverRequest")
                    continue;
                // Keys are put together as in SOD.T_Street.Bt.d1; eight street types and three
                // distances make 24 rows for each class.
                for (const std::wstring& type : kStreetTypes)
                    for (const wchar_t* d : {L".d1", L".d2", L".d3"})
                        EXPECT_TRUE(Has(tables.GetDistances(), L"SOD." + name + L"." + type + d))
                            << plat::WideToUtf8(name + L"." + type + d);
            }
            // All nine ordered pairs of road classes need both limits. The composer joins nothing
            // for a pair without its ShortDBA row, so a gap would only show as a missing connector
            // in the speech.
            for (const wchar_t* c1 : {L"A", L"B", L"S"})
                for (const wchar_t* c2 : {L"A", L"B", L"S"})
                    for (const wchar_t* pair : {L".ShortDBA", L".NormalDBA"})
                        EXPECT_TRUE(Has(tables.GetDistances(), std::wstring(c1) + L"2" + c2 + pair));

            // The fixed sentence keys, the direction words and their priority forms.
            for (const wchar_t* key : {L"DestinationAdvice", L"AppendingDestinationAdvice", L"SOA.IdleTime.NoRN",
                                       L"SOA.IdleTime.TypeAB.NoChangeOfRN", L"DI_onto", L"DI_stay", L"Destination.Left",
                                       L"Destination.Right", L"Destination.Unknown", L"SI_RealSignpost", L"SI_Exit_No",
                                       L"SI_Exit", L"ShortCA", L"NormalCA"})
                EXPECT_TRUE(Has(sentences, key)) << plat::WideToUtf8(key);
            for (const std::wstring& word : kDirectionWords) {
                EXPECT_TRUE(Has(sentences, word)) << plat::WideToUtf8(word);
                EXPECT_TRUE(Has(sentences, L"Priority" + word)) << plat::WideToUtf8(word);
            }

            // Spoken distances with their unit up to 100 km or miles, and follow distances of any
            // length through the rows for rougher figures.
            for (int32_t metres = 0; metres <= 160000; metres += 10) {
                // 160000 m is a little under 100 miles, which is why the imperial keys run to the
                // end while the metric ones stop at 100 km.
                for (const bool imperial : {false, true}) {
                    if (imperial || metres <= 100000) {
                        const std::wstring key = SpokenDistanceWithUnit(metres, imperial);
                        EXPECT_TRUE(Has(sentences, key)) << plat::WideToUtf8(key);
                    }
                    // Ten times the distance is taken, so the follow distances reach 1600 km in
                    // steps of 100 m.
                    std::wstring key = SpokenDistanceNumber(metres * 10, imperial) + (imperial ? L"mls" : L"km");
                    bool found = Has(sentences, key);
                    // Rows for rougher figures have "v" in place of leading digits. The digits are
                    // replaced from the left until a row is found, 345km giving v45km, vv5km and
                    // vvvkm; the loop stops at the first character that is not a digit, so a
                    // decimal part is kept.
                    for (size_t i = 0; !found && i < key.size() && key[i] >= L'0' && key[i] <= L'9'; ++i) {
                        key[i] = L'v';
                        found = Has(sentences, key);
                    }
                    EXPECT_TRUE(found) << plat::WideToUtf8(key);
                }
            }

            // Road number digit patterns of up to four digits, plain and in parentheses.
            for (const wchar_t mode : {L'x', L'z'})
                for (int32_t length = 1; length <= 4; ++length)
                    for (int32_t bits = 0; bits < (1 << length); ++bits) {
                        std::wstring pattern;
                        // Bit i decides position i from the left: a set bit puts a 0 there, a
                        // clear one the mode letter. For length 3 and bits 2 (binary 010) the x
                        // pattern is x0x.
                        for (int32_t i = 0; i < length; ++i)
                            pattern += (bits >> i & 1) ? L'0' : mode;
                        EXPECT_TRUE(Has(sentences, pattern)) << plat::WideToUtf8(pattern);
                    }

            // Every "<name>" in a sentence is a placeholder or a key of the table.
            for (const auto& [key, text] : sentences) {
                // Takes each "<" in turn and reads up to the next ">", so "turn left<DI><SI>"
                // yields DI and SI.
                for (size_t open = text.find(L'<'); open != std::wstring::npos; open = text.find(L'<', open + 1)) {
                    const size_t close = text.find(L'>', open);
                    // An unclosed tag must end the test here, because the length for substr is
                    // computed from close.
                    ASSERT_NE(close, std::wstring::npos) << plat::WideToUtf8(key);
                    const std::wstring name = text.substr(open + 1, close - open - 1);
                    EXPECT_TRUE(kPlaceholders.count(name) || Has(sentences, name))
                        << plat::WideToUtf8(key) << ": " << plat::WideToUtf8(name);
                }
            }

            // General settings: idle distances, every angle key, and each country's road letters
            // and driving side.
            const auto& general = tables.GetGeneral();
            for (const wchar_t* key : {L"IdleTimeA", L"IdleTimeB", L"IdleTimeS", L"SignPostInfo", L"Crossings"})
                EXPECT_TRUE(Has(general, key)) << plat::WideToUtf8(key);
            for (const wchar_t* key : AdvisorGeneralSettings::kAngleKeys)
                EXPECT_TRUE(Has(general, key)) << plat::WideToUtf8(key);
            for (int32_t number = 0; number < 100; ++number) {
                const std::wstring country = CountryNameOf(number);
                for (const wchar_t* suffix : {L".RoadA", L".RoadB", L".Drivingside"})
                    EXPECT_TRUE(Has(general, country + suffix)) << plat::WideToUtf8(country + suffix);
            }
        }
    }
}

// The angle ranges leave no angle between them unnamed: only turning back is a U-turn.
TEST_F(GuidanceDataTest, AngleRangesNameEveryTurn)
{
    const AdvisorConfigSnapshotPtr snapshot = LoadTables(L"Advisor.SFS", true);
    CCountrySpecifics country;
    country.SetGeneralSettings(snapshot->tables.GetGeneral());
    CJunctionClassifier classifier;
    classifier.ReadAngleRanges(country);
    // Angles left of straight on are negative. Each side is sampled once per word, and both ends
    // near 180 give UTurn.
    const std::map<int, std::wstring> expected = {{-175, L"UTurn"},     {-150, L"HardLeft"},   {-90, L"Left"},
                                                  {-30, L"SlightLeft"}, {0, L"StraightAhead"}, {30, L"SlightRight"},
                                                  {90, L"Right"},       {150, L"HardRight"},   {175, L"UTurn"}};
    for (const auto& [angle, word] : expected) {
        std::wstring got;
        classifier.DirectionWordForAngle(static_cast<float>(angle), angle < 0 ? L"Left" : L"Right", false, got);
        EXPECT_EQ(got, word) << angle;
    }
    // Walks whole degrees between the two U-turn zones. A result of -1 would mean that no range
    // took the angle, that is, a gap between neighbouring ranges.
    for (int angle = -169; angle <= 169; ++angle) {
        std::wstring got;
        EXPECT_NE(
            classifier.DirectionWordForAngle(static_cast<float>(angle), angle < 0 ? L"Left" : L"Right", false, got), -1)
            << angle;
        EXPECT_NE(got, L"UTurn") << angle;
    }
}

// Routing ends guidance on the destination sign "@" of an advice text: the arrival sentence
// ends with it in every table, and no other sentence holds it, or guidance would end before
// the destination (and a simulated drive would never stop).
TEST_F(GuidanceDataTest, OnlyTheArrivalSentenceEndsWithTheDestinationSign)
{
    for (const guidancedata::AdvisorVariant& variant : guidancedata::kAdvisorVariants) {
        for (const bool tts : {false, true}) {
            SCOPED_TRACE(plat::WideToUtf8(variant.archiveName) + (tts ? " TTS" : " recorded"));
            const AdvisorConfigSnapshotPtr tables = LoadTables(variant.archiveName, tts);
            for (const auto& [key, text] : tables->tables.GetSentences()) {
                // find gives the first "@", so requiring it at the last position also rules out an
                // earlier one. Every other key, phases of the destination included, must hold
                // none.
                if (key == L"Destination.A3")
                    EXPECT_EQ(text.find(L'@'), text.size() - 1) << plat::WideToUtf8(text);
                else
                    EXPECT_EQ(text.find(L'@'), std::wstring::npos) << plat::WideToUtf8(key);
            }
        }
    }
}

// Road numbers in the recorded form are spelled and read digit by digit, the last token in its
// closing form: every token is one of the recorded voice's.
TEST_F(GuidanceDataTest, RecordedRoadNumbersUseRecordedTokens)
{
    const AdvisorConfigSnapshotPtr snapshot = LoadTables(L"Advisor.SFS", false);
    std::vector<std::pair<std::string, std::string>> tokens;
    std::string error;
    ASSERT_TRUE(guidancedata::VoiceTokens(NAV_GUIDANCE_DATA_DIR, tokens, error)) << error;
    std::set<std::wstring> recordings;
    // Upper case on both sides makes the comparison independent of letter case; the spoken text of
    // a token is not needed.
    for (const auto& [token, says] : tokens)
        recordings.insert(plat::ToUpperWide(plat::Utf8ToWide(token)));
    StreetWords words;
    // Covers marked numbers with and without a space, one in parentheses, two within a sentence
    // and one with a letter at the end.
    for (const wchar_t* number : {L"#A7#", L"#B 304#", L"(L1234)", L"towards #A 10# and #E45#", L"#M25a#"}) {
        std::wstring text = number;
        // Rewrites text in place, leaving the road number as tokens in square brackets, which the
        // loop below reads out.
        words.ExpandPlaceholders(text, snapshot->tables.GetSentences(), false, kEnglish, false);
        SCOPED_TRACE(plat::WideToUtf8(text));
        size_t count = 0;
        for (size_t open = text.find(L'['); open != std::wstring::npos; open = text.find(L'[', open + 1)) {
            const size_t close = text.find(L']', open);
            ASSERT_NE(close, std::wstring::npos);
            EXPECT_TRUE(recordings.count(plat::ToUpperWide(text.substr(open + 1, close - open - 1))))
                << plat::WideToUtf8(text.substr(open + 1, close - open - 1));
            ++count;
        }
        // Each number has at least a letter and a digit, so at least two tokens are expected.
        // Without this the loop would pass on a text with no brackets at all.
        EXPECT_GE(count, 2u);
    }
}
