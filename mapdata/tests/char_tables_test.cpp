/*
 * Checks the character tables and the name helpers against results worked out by hand. The tables
 * are globals that one static initialiser fills before the tests run, so the tests share them and
 * can run in any order. Letter groups are read out through GroupMembers, while names go through
 * TitleCaseName or ExpandUmlautVariants as whole strings.
 */
#include "mapdata/char_tables.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "mapdata/tests/table_test_support.h"

namespace {

const bool kInitialised = InitCharTables() == nullptr;

std::vector<uint8_t> GroupMembers(uint8_t c)
{
    std::vector<uint8_t> out;
    // A group number counts pairs of slots, so group 3 starts at slot 6. A zero byte ends the
    // list; the bound is tested first, so a group that runs to the end of the array is not read
    // past it.
    for (size_t slot = 2u * LetterGroupTable[c]; slot < kLetterGroupSlots && LetterGroupMembers[slot] != 0; ++slot)
        out.push_back(LetterGroupMembers[slot]);
    return out;
}

std::wstring TitleCase(std::wstring name)
{
    TitleCaseName(name);
    return name;
}

} // namespace

TEST(CharTables, DerivedTables)
{
    ASSERT_TRUE(kInitialised);
    struct Case {
        const CharTable* table;
        int c;
        int value;
    };
    // Codes follow Windows-1252. 196 and 228 lie 32 apart like ASCII letters, but 159 pairs with
    // 255, so a rule built on that distance alone would miss it. 223 stays itself in both
    // directions, while its base letter is S.
    const Case cases[] = {
        {&CharClassTable, 223, 5},       {&CharClassTable, 255, 5},       {&CharClassTable, 159, 4},
        {&CharClassTable, 196, 4},       {&CharClassTable, 222, 2},       {&CharClassTable, 254, 2},
        {&CharClassTable, '7', 3},       {&CharClassTable, ' ', 1},       {&CharClassTable, 10, 0},
        {&CharClassTable, '-', 2},       {&CharClassTable, 138, 4},       {&CharClassTable, 154, 5},
        {&CharClassTable, 170, 2},       {&FoldBaseTable, 230, 'A'},      {&FoldBaseTable, 223, 'S'},
        {&FoldBaseTable, '-', ' '},      {&FoldBaseTable, 255, 'Y'},      {&FoldUpperTable, 228, 196},
        {&FoldUpperTable, 223, 223},     {&FoldUpperTable, 139, ' '},     {&LowerCaseTable, 159, 255},
        {&LowerCaseTable, 'Q', 'q'},     {&LowerCaseTable, 223, 223},     {&UmlautPartnerTable, 'O', 214},
        {&UmlautPartnerTable, 223, 'S'}, {&UmlautPartnerTable, 'E', 'E'}, {&UmlautSecondTable, 220, 'E'},
        {&UmlautSecondTable, 'S', 'S'},  {&UmlautSecondTable, 'B', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ((*c.table)[c.c], c.value);
    }
}

TEST(CharTables, LetterGroupsListTheCapitalsOfABaseLetter)
{
    EXPECT_EQ(GroupMembers('a'), (std::vector<uint8_t>{'A', 192, 193, 194, 195, 196, 197, 198}));
    EXPECT_EQ(LetterGroupTable[230], LetterGroupTable['A']);
    EXPECT_EQ(GroupMembers(223), (std::vector<uint8_t>{'S', 138, 223}));
    EXPECT_EQ(GroupMembers(255), (std::vector<uint8_t>{'Y', 159, 221}));
    EXPECT_EQ(GroupMembers(254), (std::vector<uint8_t>{222}));
    EXPECT_EQ(GroupMembers('7'), (std::vector<uint8_t>{'7'}));
    // Groups follow their opening order and never share slots.
    std::set<uint8_t> heads;
    for (int c = 1; c < 256; ++c) {
        if (UpperCaseTable[BaseLetterTable[c]] == c) {
            EXPECT_TRUE(heads.insert(LetterGroupTable[c]).second) << c;
            EXPECT_GT(LetterGroupTable[c], LetterGroupTable[c - 1]) << c;
        }
    }
}

TEST(CharTables, SecondInitChangesNothing)
{
    const CharTable before = FoldBaseTable;
    const auto members = LetterGroupMembers;
    int marker = 0;
    EXPECT_EQ(InitCharTables(&marker), &marker);
    EXPECT_EQ(FoldBaseTable, before);
    EXPECT_EQ(LetterGroupMembers, members);
}

TEST(CharTables, TitleCase)
{
    EXPECT_EQ(TitleCase(L"SANKT-AUGUSTIN"), L"Sankt-Augustin");
    // AS and AD at the front come out in capitals when another word follows; AB does not, and AS
    // alone is an ordinary word.
    EXPECT_EQ(TitleCase(L"AS ELEKTRO"), L"AS Elektro");
    EXPECT_EQ(TitleCase(L"ad acta"), L"AD Acta");
    EXPECT_EQ(TitleCase(L"AB CD"), L"Ab Cd");
    EXPECT_EQ(TitleCase(L"AS"), L"As");
    EXPECT_EQ(TitleCase(L"ÜBER DIE BRÜCKE (NORD)/SÜD"), L"Über Die Brücke (Nord)/Süd");
    EXPECT_EQ(TitleCase(L"ÿSTAD"), L"\u0178stad");
    EXPECT_EQ(TitleCase(L"ŠKODA"), L"Škoda");
    EXPECT_EQ(TitleCase(L"\u0416A"), L"\u0416a"); // outside the code page: left alone
}

TEST(CharTables, UmlautVariants)
{
    struct Case {
        const char* name;
        std::vector<const char*> patterns;
    };
    // A pattern holds two characters a letter: a separator, then the letter, with '-' before
    // letters of a replaced spelling. Two replaceable places give 2 x 2 = 4 patterns, as in Grüße,
    // and the spelling as given comes first.
    const Case cases[] = {
        {"MÜLLER", {" M Ü L L E R", " M-U-E L L E R"}},
        {"MUELLER", {" M U E L L E R", " M-Ü L L E R"}},
        {"Strasse", {" S T R A S S E", " S T R A-ß E"}},
        {"Grüße", {" G R Ü ß E", " G R Ü-S-S E", " G R-U-E ß E", " G R-U-E-S-S E"}},
        {"Berg-1", {" B E R G   1"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (const char* p : c.patterns)
            expected.push_back(L1(p));
        // The old entry must be gone afterwards: the call replaces the list and does not append to
        // it.
        std::vector<std::string> patterns = {"old"};
        ExpandUmlautVariants(patterns, L1(c.name));
        EXPECT_EQ(patterns, expected);
    }
}
