#include "addresssearch/name_matcher_set.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mapdata/tests/table_test_support.h"

namespace {

// Name prefix at every grade, word prefix and word starts without accents: the mask of
// the street and city lists that let every typed word begin a word of the name.
constexpr uint32_t kWordStartsMask = 295;

int32_t MatchName(NameMatcherSet& set, const char* utf8Name)
{
    CharSet256 highlight;
    return set.Match(L1(utf8Name).c_str(), highlight, nullptr);
}

} // namespace

TEST(NameMatcherSet, ClassesAndKindsFromTheMask)
{
    struct Case {
        uint32_t mask;
        bool umlautForms;
        std::vector<int32_t> levels; // of the classes, in order
        std::vector<int32_t> grades;
        std::vector<MatchKind> kinds; // the matchers made
        MatchKind selected;
    };
    const Case cases[] = {
        {0x001, true, {0}, {0}, {MatchKind::Exact}, MatchKind::Exact},
        // Class 1 must also catch the unselected grades 1 and 2 of the name prefix.
        {0x009, true, {0, 1}, {0, 0}, {MatchKind::Exact, MatchKind::UmlautBase}, MatchKind::UmlautBase},
        {0x009, false, {0, 1}, {0, 0}, {MatchKind::Exact, MatchKind::Base}, MatchKind::Base},
        {0x003, true, {0, 0}, {0, 1}, {MatchKind::Exact, MatchKind::Umlaut}, MatchKind::Umlaut},
        {kWordStartsMask,
         true,
         {0, 0, 0, 1, 2},
         {0, 1, 2, 2, 2},
         {MatchKind::Exact, MatchKind::Umlaut, MatchKind::UmlautBase},
         MatchKind::UmlautBase},
        {2343, false, {0, 0, 1, 2, 3}, {0, 2, 2, 2, 2}, {MatchKind::Exact, MatchKind::Base}, MatchKind::Base},
        // Bits above 11 are ignored.
        {0xF000 | 0x200, true, {3}, {0}, {MatchKind::UmlautBase}, MatchKind::UmlautBase},
    };
    for (const Case& c : cases) {
        NameMatcherSet set("", c.mask, c.umlautForms);
        const std::string label = "mask " + std::to_string(c.mask) + (c.umlautForms ? " with" : " without");
        ASSERT_EQ(set.ClassCount(), static_cast<int32_t>(c.levels.size())) << label;
        for (int32_t i = 0; i < set.ClassCount(); ++i) {
            EXPECT_EQ(set.ClassLevel(i), c.levels[i]) << label << " class " << i;
            EXPECT_EQ(set.ClassGrade(i), c.grades[i]) << label << " class " << i;
        }
        for (int kind = 0; kind < 4; ++kind) {
            bool wanted = false;
            for (MatchKind k : c.kinds)
                wanted = wanted || static_cast<int>(k) == kind;
            EXPECT_EQ(set.KindNeeded(static_cast<MatchKind>(kind)), wanted) << label << " kind " << kind;
        }
        EXPECT_EQ(set.SelectedKind(), static_cast<int32_t>(c.selected)) << label;
        EXPECT_EQ(set.First(), 0);
        EXPECT_EQ(set.End(), set.ClassCount());
    }
}

TEST(NameMatcherSet, StricterLevelAtAnyGradeTakesTheClass)
{
    NameMatcherSet set("MUNCHEN", 0x009, true);
    EXPECT_EQ(MatchName(set, "MÜNCHEN"), 1); // name prefix without accents: stricter than class 1's level
    EXPECT_EQ(MatchName(set, "MUNCHEN NORD"), 0);
    EXPECT_EQ(MatchName(set, "BAD MUNCHEN"), 1);
    EXPECT_EQ(MatchName(set, "BAD MÜNCHEN"), -1); // a word prefix needs grade 0
    EXPECT_EQ(MatchName(set, "BERLIN"), -1);
}

TEST(NameMatcherSet, MaskWithoutClassesTakesNothing)
{
    NameMatcherSet set(L"M", 0x002, false);
    EXPECT_EQ(set.Mask(), 0u);
    EXPECT_EQ(set.ClassCount(), 0);
    EXPECT_EQ(set.SelectedKind(), NameMatcherSet::kNoKind);
    CharSet256 highlight = CharSet256{};
    highlight.Set(3);
    EXPECT_EQ(set.Match("M", highlight, nullptr), -1);
    EXPECT_TRUE(highlight.Test(3)); // no matcher was called
}

TEST(NameMatcherSet, SelectingClassRanges)
{
    NameMatcherSet set(std::wstring(L"MUELLER"), kWordStartsMask, true);
    set.SelectClasses(2, 100);
    EXPECT_EQ(set.First(), 2);
    EXPECT_EQ(set.End(), 5);
    set.SelectClasses(3, 3);
    EXPECT_EQ(set.SelectedKind(), NameMatcherSet::kNoKind);
    EXPECT_EQ(MatchName(set, "MUELLER"), -1);
    // A class before the range may be returned.
    set.SelectClasses(1, 2);
    EXPECT_EQ(set.SelectedKind(), static_cast<int32_t>(MatchKind::Umlaut));
    EXPECT_EQ(MatchName(set, "MUELLERSTRASSE"), 0);
}

// Scanning once per class lists every name once, best class first.
TEST(NameMatcherSet, ListingClassByClass)
{
    const char* names[] = {"AM MÜLLERTOR", "XAVER", "MÜLLÉR", "MÜLLERSTRASSE", "MUELLERSTRASSE", ""};
    NameMatcherSet set(L"m\u00fcller", kWordStartsMask, true);
    std::vector<std::vector<std::string>> passes;
    for (int32_t k = 0; k < set.ClassCount(); ++k) {
        set.SelectClasses(k, k + 1);
        passes.emplace_back();
        for (const char* name : names) {
            if (MatchName(set, name) == k)
                passes.back().push_back(name);
        }
    }
    const std::vector<std::vector<std::string>> expected = {
        {"MÜLLERSTRASSE"}, {"MUELLERSTRASSE"}, {"MÜLLÉR"}, {"AM MÜLLERTOR"}, {}};
    EXPECT_EQ(passes, expected);

    // Typed as two letters: the umlaut spellings swap classes; the accent costs grade 2.
    NameMatcherSet typedOut("MUELLER", kWordStartsMask, true);
    EXPECT_EQ(MatchName(typedOut, "MUELLERSTRASSE"), 0);
    EXPECT_EQ(MatchName(typedOut, "MÜLLERSTRASSE"), 1);
    EXPECT_EQ(MatchName(typedOut, "MÜLLÉR"), 2);
    EXPECT_EQ(MatchName(typedOut, "AM MÜLLERTOR"), 3);
    EXPECT_EQ(MatchName(typedOut, "XAVER"), -1);

    // Typed words that only begin words of the name, in another order.
    NameMatcherSet words("TOR MUELLER", kWordStartsMask, true);
    EXPECT_EQ(MatchName(words, "AM MÜLLERTOR"), -1);
    EXPECT_EQ(MatchName(words, "MÜLLER TOR"), 4);
}

TEST(NameMatcherSet, EmptyTextPutsEveryNameIntoTheFirstClass)
{
    for (uint32_t mask : {1u, 7u, 0x008u, 295u, 2343u}) {
        NameMatcherSet set("", mask, true);
        for (const char* name : {"", "A", "AM ALTEN HAFEN"})
            EXPECT_EQ(MatchName(set, name), 0) << mask << " " << name;
    }
}

TEST(NameMatcherSet, HighlightAndNextCharactersComeFromTheMatcher)
{
    NameMatcherSet set("HOM", 0x020 | 0x001, true);
    CharSet256 highlight;
    CharSet256 next;
    EXPECT_EQ(set.Match("BAD HOMBURG", highlight, &next), 1);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(highlight.Test(i), i >= 4 && i <= 6) << i;
    EXPECT_TRUE(next.Test('B'));
    EXPECT_FALSE(next.Test(0));
}
