#include "addresssearch/name_matcher.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "mapdata/char_tables.h"
#include "mapdata/tests/table_test_support.h"

namespace {

CharSet256 SetOf(std::initializer_list<int> values)
{
    CharSet256 set;
    for (int v : values)
        set.Set(static_cast<uint32_t>(v));
    return set;
}

CharSet256 Range(int from, int to)
{
    CharSet256 set;
    for (int i = from; i <= to; ++i)
        set.Set(static_cast<uint32_t>(i));
    return set;
}

CharSet256 Union(const CharSet256& a, const CharSet256& b)
{
    CharSet256 out;
    for (int w = 0; w < 8; ++w)
        out.words[w] = a.words[w] | b.words[w];
    return out;
}

std::string Bits(const CharSet256& set)
{
    std::string out;
    for (int c = 0; c < 256; ++c) {
        if (set.Test(c))
            out += std::to_string(c) + " ";
    }
    return out;
}

// The outcome of one call at a level: the grade of every level up to it.
struct Outcome {
    MatchGrade grades[4] = {GradeNone, GradeNone, GradeNone, GradeNone};
    CharSet256 highlight;
    CharSet256 next;
};

Outcome MatchAt(NameMatcher& matcher, MatchLevel level, const char* name)
{
    Outcome o;
    MatchGrade* g = o.grades;
    switch (level) {
    case MatchLevel::NamePrefix:
        g[0] = matcher.MatchNamePrefix(name, o.highlight, &o.next);
        break;
    case MatchLevel::WordPrefix:
        g[1] = matcher.MatchWordPrefix(name, g[0], o.highlight, &o.next);
        break;
    case MatchLevel::WordStarts:
        g[2] = matcher.MatchWordStarts(name, g[0], g[1], o.highlight, &o.next);
        break;
    case MatchLevel::Anywhere:
        g[3] = matcher.MatchAnywhere(name, g[0], g[1], g[2], o.highlight, &o.next);
        break;
    }
    return o;
}

constexpr MatchGrade N = GradeNone;

} // namespace

TEST(NameMatcher, GradesHighlightsAndNextCharactersPerLevel)
{
    const MatchLevel Lv0 = MatchLevel::NamePrefix, Lv1 = MatchLevel::WordPrefix, Lv2 = MatchLevel::WordStarts,
                     Lv3 = MatchLevel::Anywhere;
    struct Case {
        MatchKind kind;
        const char* name;  // UTF-8 literal of Windows-1252 letters
        const char* typed; // the same
        MatchLevel level;
        MatchGrade grades[4]; // levels above the called one stay GradeNone
        CharSet256 highlight;
        CharSet256 next;
    };
    const MatchKind E = MatchKind::Exact, UB = MatchKind::UmlautBase;
    const Case cases[] = {
        {E, "BAD HOMBURG", "HOM", Lv0, {N, N, N, N}, {}, {}},
        {E, "BAD HOMBURG", "HOM", Lv1, {N, GradeExact, N, N}, Range(4, 6), SetOf({'B'})},
        {E, "BAD HOMBURG", "BAD", Lv1, {GradeExact, GradeExact, N, N}, Range(0, 2), SetOf({' '})},
        // Typed words in another order than the name's.
        {E, "AM ALTEN HAFEN", "HAF ALT", Lv1, {N, N, N, N}, {}, {}},
        {E,
         "AM ALTEN HAFEN",
         "HAF ALT",
         Lv2,
         {N, N, GradeExact, N},
         Union(Range(3, 5), Range(9, 11)),
         SetOf({'E', ' '})},
        // Inside a word only at the anywhere level.
        {E, "HALLE", "AL", Lv2, {N, N, N, N}, {}, {}},
        {E, "HALLE", "AL", Lv3, {N, N, N, GradeExact}, Range(1, 2), SetOf({'L', ' '})},
        // A trailing space: the next word's first letters and a further word.
        {E, "BAD HOMBURG", "BAD ", Lv2, {GradeExact, GradeExact, GradeExact, N}, Range(0, 3), SetOf({'H', ' '})},
        // Nothing typed matches everywhere; the next set offers what may begin the typing.
        {E, "KIEL", "", Lv0, {GradeExact, N, N, N}, {}, SetOf({'K'})},
        {E, "KIEL", "", Lv1, {GradeExact, GradeExact, N, N}, {}, SetOf({'K'})},
        {E, "KIEL", "", Lv2, {GradeExact, GradeExact, GradeExact, N}, {}, SetOf({'K', ' '})},
        {E, "KIEL", "", Lv3, {GradeExact, GradeExact, GradeExact, GradeExact}, {}, SetOf({'K', 'I', 'E', 'L', ' '})},
        // A chain is as good as its worst word.
        {UB,
         "ALTE MÜHLE",
         "MUHLE ALT",
         Lv2,
         {N, N, GradeBaseLetter, N},
         Union(Range(0, 2), Range(5, 9)),
         SetOf({'E', ' '})},
        {UB, "AM MÜHLENTEICH", "MUEHLEN", Lv1, {N, GradeUmlautForm, N, N}, Range(3, 8), SetOf({'T'})},
        // A word is found once per occurrence: the typed words never share a name character.
        {E, "HALLE", "L L", Lv3, {N, N, N, GradeExact}, Range(2, 3), SetOf({'E', ' '})},
        {E, "HALLE", "L L L", Lv3, {N, N, N, N}, {}, {}},
        {E, "AN DER AUE", "A A", Lv2, {N, N, GradeExact, N}, Union(Range(0, 0), Range(7, 7)), SetOf({'N', 'U', ' '})},
        {E, "AN DER AUE", "A A A", Lv2, {N, N, N, N}, {}, {}},
        // Places that touch are jumped over whole; a literal single jump would let "D" start
        // inside the place of "CD".
        {E, "ABCD", "AB CD D", Lv3, {N, N, N, N}, {}, {}},
    };
    for (const Case& c : cases) {
        NameMatcherPtr matcher = CreateNameMatcher(L1(c.typed), c.kind);
        ASSERT_TRUE(matcher);
        const std::string name = L1(c.name);
        const Outcome o = MatchAt(*matcher, c.level, name.c_str());
        const std::string label =
            std::string(c.typed) + " in " + c.name + " at level " + std::to_string(static_cast<int>(c.level));
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(o.grades[level], c.grades[level]) << label << ", grade of level " << level;
        EXPECT_EQ(Bits(o.highlight), Bits(c.highlight)) << label;
        EXPECT_EQ(Bits(o.next), Bits(c.next)) << label;
    }
}

TEST(NameMatcher, TextFormsFoldAlike)
{
    const std::string name = L1("MÜNCHEN");
    const NameMatcherPtr matchers[] = {
        CreateNameMatcher(L1("münchen").c_str(), MatchKind::Exact),
        CreateNameMatcher(L1("münchen"), MatchKind::Exact),
        CreateNameMatcher(L"m\u00fcnchen", MatchKind::Exact),
        CreateNameMatcher(std::wstring(L"M\u00dcNCHEN"), MatchKind::Exact),
    };
    for (const NameMatcherPtr& m : matchers) {
        CharSet256 highlight;
        EXPECT_EQ(m->MatchNamePrefix(name.c_str(), highlight, nullptr), GradeExact);
        EXPECT_EQ(Bits(highlight), Bits(Range(0, 6)));
    }
}

TEST(NameMatcher, LongNamesAtEachLevel)
{
    // 258 characters: the words-anywhere levels see only the first 256.
    const std::string name = std::string(250, 'X') + " HOMBURG";
    NameMatcherPtr m = CreateNameMatcher("HOMBURG", MatchKind::Exact);
    const Outcome wordPrefix = MatchAt(*m, MatchLevel::WordPrefix, name.c_str());
    EXPECT_EQ(wordPrefix.grades[1], GradeExact);
    // Highlight positions wrap at 256.
    EXPECT_EQ(Bits(wordPrefix.highlight), Bits(Union(Range(251, 255), Range(0, 1))));
    const Outcome wordStarts = MatchAt(*m, MatchLevel::WordStarts, name.c_str());
    EXPECT_EQ(wordStarts.grades[2], GradeNone);
    EXPECT_EQ(wordStarts.grades[1], GradeNone);
    NameMatcherPtr partial = CreateNameMatcher("HOMB", MatchKind::Exact);
    EXPECT_EQ(MatchAt(*partial, MatchLevel::Anywhere, name.c_str()).grades[3], GradeExact);
}

TEST(NameMatcher, MissingNameAndNullMatcher)
{
    NameMatcherPtr m = CreateNameMatcher("A", MatchKind::Umlaut);
    CharSet256 highlight = SetOf({5});
    CharSet256 next = SetOf({'Q'});
    MatchGrade g0 = GradeExact, g1 = GradeExact, g2 = GradeExact;
    EXPECT_EQ(m->MatchAnywhere(nullptr, g0, g1, g2, highlight, &next), GradeNone);
    EXPECT_EQ(g0, GradeExact); // out grades untouched
    EXPECT_TRUE(highlight.IsEmpty());
    EXPECT_EQ(Bits(next), Bits(SetOf({'Q'})));

    for (int kind : {-1, 4, 5}) {
        NameMatcherPtr null = CreateNameMatcher("A", static_cast<MatchKind>(kind));
        ASSERT_TRUE(null);
        highlight = SetOf({5});
        g0 = g1 = g2 = GradeExact;
        EXPECT_EQ(null->MatchNamePrefix("A", highlight, &next), GradeNone);
        EXPECT_EQ(null->MatchWordPrefix("A", g0, highlight, &next), GradeNone);
        EXPECT_EQ(null->MatchWordStarts("A", g0, g1, highlight, &next), GradeNone);
        g0 = g1 = g2 = GradeExact;
        EXPECT_EQ(null->MatchAnywhere("A", g0, g1, g2, highlight, &next), GradeNone);
        EXPECT_EQ(g0, GradeNone);
        EXPECT_EQ(g1, GradeNone);
        EXPECT_EQ(g2, GradeNone);
        EXPECT_EQ(Bits(highlight), Bits(SetOf({5})));
        EXPECT_EQ(Bits(next), Bits(SetOf({'Q'})));
    }
}

TEST(NameMatcher, ReachesNameEnd)
{
    struct Case {
        MatchKind kind;
        const char* typed;
        const char* name;
        bool reaches;
        CharSet256 set; // what the set holds afterwards
    };
    const Case cases[] = {
        {MatchKind::Exact, "HAUPTSTR", "HAUPT", true, {}},           {MatchKind::Exact, "HAUPT", "haupt", true, {}},
        {MatchKind::Exact, "HAU", "HAUPT", false, SetOf({'P'})},     {MatchKind::Exact, "HAUX", "HAUPT", false, {}},
        {MatchKind::Umlaut, "MUENCHENER", "MÜNCHEN", true, {}},      {MatchKind::Base, "CAFES", "café", true, {}},
        {static_cast<MatchKind>(9), "HAUPTSTR", "HAUPT", false, {}},
    };
    for (const Case& c : cases) {
        NameEndMatcherPtr m = CreateNameEndMatcher(L1(c.typed).c_str(), c.kind);
        ASSERT_TRUE(m);
        CharSet256 set = SetOf({0});
        EXPECT_EQ(m->ReachesNameEnd(L1(c.name).c_str(), set), c.reaches) << c.typed << " / " << c.name;
        if (static_cast<int>(c.kind) <= 3) { // the null matcher leaves the set alone
            EXPECT_EQ(Bits(set), Bits(c.set)) << c.typed << " / " << c.name;
        }
    }
    CharSet256 set;
    EXPECT_FALSE(CreateNameEndMatcher(L"HAU", MatchKind::Exact)->ReachesNameEnd(nullptr, set));
    EXPECT_TRUE(CreateNameEndMatcher(std::wstring(L"HAU"), MatchKind::Exact)->ReachesNameEnd("HAU", set));
}

// Six one-letter words against a name of 256 characters: the later words are tried in
// more ways than any keystroke can wait for. The work per name is capped; the grades of
// the name and word prefixes stay complete, and so does what the first chains found.
TEST(NameMatcher, PathologicalNameStopsAtTheWorkCap)
{
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += "A ";
    name += "XY"; // 256 characters
    ASSERT_EQ(name.size(), 256u);

    PrefixNameMatcher found(MatchKind::UmlautBase, FoldQueryText("a a a a a x"));
    const Outcome starts = MatchAt(found, MatchLevel::WordStarts, name.c_str());
    EXPECT_TRUE(found.WorkCapReached());
    EXPECT_EQ(starts.grades[0], GradeNone);
    EXPECT_EQ(starts.grades[1], GradeExact); // "A A A A A X" begins at 244
    EXPECT_EQ(starts.grades[2], GradeExact);
    EXPECT_EQ(Bits(starts.highlight), Bits(Range(244, 254)));
    const Outcome wordPrefix = MatchAt(found, MatchLevel::WordPrefix, name.c_str());
    EXPECT_EQ(Bits(wordPrefix.highlight), Bits(starts.highlight));

    const Outcome anywhere = MatchAt(found, MatchLevel::Anywhere, name.c_str());
    EXPECT_TRUE(found.WorkCapReached());
    EXPECT_EQ(anywhere.grades[3], GradeExact);
    EXPECT_TRUE(anywhere.next.Test(' '));

    // Nowhere to be found: the search gives up at the cap instead of trying every chain.
    PrefixNameMatcher missing(MatchKind::UmlautBase, FoldQueryText("a a a a a z"));
    const Outcome none = MatchAt(missing, MatchLevel::Anywhere, name.c_str());
    EXPECT_TRUE(missing.WorkCapReached());
    EXPECT_EQ(none.grades[3], GradeNone);
    EXPECT_TRUE(none.highlight.IsEmpty());
}

TEST(NameMatcher, RealNamesStayBelowTheWorkCap)
{
    struct Case {
        const char* name;
        const char* typed;
    };
    const Case cases[] = {
        {"AN DER ALTEN AUGUSTUSBRUECKE ZWISCHEN ALTSTADT UND AUSSENHAFEN", "A A A "},
        {"STRASSE DES 17. JUNI", "S S D "},
        {"AM ALTEN ANGER AN DER ALTEN AUE BEI DER ALTEN ABTEI", "AL AN A "},
        {"BUNDESAUTOBAHN A 7 ANSCHLUSSSTELLE HAMBURG-BAHRENFELD AUSFAHRT", "A A B "},
    };
    for (const Case& c : cases) {
        PrefixNameMatcher m(MatchKind::UmlautBase, FoldQueryText(c.typed));
        const Outcome o = MatchAt(m, MatchLevel::Anywhere, c.name);
        EXPECT_FALSE(m.WorkCapReached()) << c.typed << " in " << c.name;
        EXPECT_EQ(o.grades[3], GradeExact) << c.typed << " in " << c.name;
    }
}
