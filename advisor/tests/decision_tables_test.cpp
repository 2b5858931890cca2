/*
 * Checks the decision tables through their public calls: small modules are built in memory, added
 * to a DecisionTables and asked for their conditions and results. Evaluate takes named values,
 * joins them with dots in the order of the module's conditions and looks the joined text up among
 * the row keys, so the order of the condition list is part of each key. An empty string stands for
 * no result, whether the module or the row is missing.
 */
#include <gtest/gtest.h>

#include "advisor/decision_tables.h"

namespace {

// Splits the rows into two lists of equal length, as Init pairs a key with the result at the same
// index. Init's return value is dropped here; the test that needs it calls Init itself.
DecisionModule Module(const std::wstring& name, std::vector<std::wstring> conditions,
                      std::vector<std::pair<std::wstring, std::wstring>> rows)
{
    std::vector<std::wstring> keys;
    std::vector<std::wstring> results;
    for (auto& [key, result] : rows) {
        keys.push_back(key);
        results.push_back(result);
    }
    DecisionModule module;
    module.Init(name, std::move(conditions), std::move(keys), std::move(results));
    return module;
}

TEST(DecisionTables, EvaluatesTheJoinedConditionValues)
{
    DecisionTables tables;
    tables.AddModule(
        Module(L"Crossing",
               {L"SI_Of_TS_Compared_To_Other_Streets", L"TS_Has_Bigger_Angle_To_SAD", L"Relative_Direction_Of_TS"},
               {{L"Higher.True.Left", L"TurnLeft"}, {L"Higher..Left", L"KeepLeft"}}));
    struct Case {
        std::map<std::wstring, std::wstring> values;
        const wchar_t* result;
    };
    const Case cases[] = {
        {{{L"SI_Of_TS_Compared_To_Other_Streets", L"Higher"},
          {L"TS_Has_Bigger_Angle_To_SAD", L"True"},
          {L"Relative_Direction_Of_TS", L"Left"}},
         L"TurnLeft"},
        // A missing condition is the empty value between two dots.
        {{{L"SI_Of_TS_Compared_To_Other_Streets", L"Higher"}, {L"Relative_Direction_Of_TS", L"Left"}}, L"KeepLeft"},
        // Values match exactly: no case folding, no wildcard.
        {{{L"SI_Of_TS_Compared_To_Other_Streets", L"higher"},
          {L"TS_Has_Bigger_Angle_To_SAD", L"True"},
          {L"Relative_Direction_Of_TS", L"Left"}},
         L""},
        {{}, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tables.Evaluate(L"Crossing", c.values), c.result);
}

TEST(DecisionTables, ModuleNamesMatchWithoutCaseAndTheFirstWins)
{
    DecisionTables tables;
    tables.AddModule(Module(L"Roundabouts", {L"Exit"}, {{L"2", L"SecondExit"}}));
    tables.AddModule(Module(L"Roundabouts", {L"Other"}, {{L"2", L"Later"}}));
    EXPECT_EQ(tables.GetConditions(L"ROUNDABOUTS"), std::vector<std::wstring>{L"Exit"});
    EXPECT_EQ(tables.GetConditions(L"roundabouts"), std::vector<std::wstring>{L"Exit"});
    EXPECT_EQ(tables.Evaluate(L"rOUNDABOUTS", {{L"Exit", L"2"}}), L"SecondExit");
    // Had the later module replaced the first or been merged into it, this would give Later. The
    // first module does not know the condition Other, so Exit counts as missing, the key is empty
    // and no row fits.
    EXPECT_EQ(tables.Evaluate(L"roundabouts", {{L"Other", L"2"}}), L"");
    EXPECT_TRUE(tables.GetConditions(L"UTurn").empty());
    EXPECT_EQ(tables.Evaluate(L"UTurn", {}), L"");
}

TEST(DecisionTables, ModuleWithoutRowsAndDuplicateRows)
{
    DecisionModule empty;
    // Init reports false for a table without rows but still keeps the name and the conditions,
    // which the tables return below.
    EXPECT_FALSE(empty.Init(L"Fork", {L"Side"}, {}, {}));
    DecisionTables tables;
    tables.AddModule(empty);
    EXPECT_EQ(tables.GetConditions(L"Fork"), std::vector<std::wstring>{L"Side"});
    EXPECT_EQ(tables.Evaluate(L"Fork", {{L"Side", L"Left"}}), L"");

    DecisionModule twice = Module(L"Exit", {L"Side"}, {{L"Left", L"First"}, {L"Left", L"Second"}});
    EXPECT_EQ(twice.Lookup(L"Left"), L"First");
    EXPECT_EQ(twice.GetRowKeys().size(), 2u); // the later row stays in the lists
    tables.Clear();
    EXPECT_TRUE(tables.GetModules().empty());
}

TEST(DecisionTables, DecisionListKeepsOrder)
{
    DecisionResultList list;
    DecisionResult a;
    a.SetKey(L"IgnoreJunction");
    a.SetValue(3);
    DecisionResult b;
    b.SetKey(L"Roundabouts");
    b.SetParameters({{L"Exit", L"1"}});
    list.Add(a);
    list.Add(b);
    ASSERT_EQ(list.GetResults().size(), 2u);
    EXPECT_EQ(list.GetResults()[0].GetKey(), L"IgnoreJunction");
    EXPECT_EQ(list.GetResults()[0].GetValue(), 3);
    EXPECT_EQ(list.GetResults()[1].GetParameters().at(L"Exit"), L"1");
    list.Clear();
    EXPECT_TRUE(list.GetResults().empty());
}

} // namespace
