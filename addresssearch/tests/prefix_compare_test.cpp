#include "addresssearch/prefix_compare.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "mapdata/char_tables.h"
#include "mapdata/tests/table_test_support.h"

namespace {

const bool kTables = InitCharTables() == nullptr;

CharSet256 SetOf(std::initializer_list<int> values)
{
    CharSet256 set;
    for (int v : values)
        set.Set(static_cast<uint32_t>(v));
    return set;
}

std::string Describe(const CharSet256& set)
{
    std::string out;
    for (int c = 0; c < 256; ++c) {
        if (set.Test(c))
            out += c == 0     ? std::string("<end>")
                   : c == ' ' ? std::string("<sp>")
                              : std::string(1, static_cast<char>(c));
    }
    return out;
}

} // namespace

TEST(CharSet256, BitsOfLowByteInEightWords)
{
    CharSet256 set;
    EXPECT_TRUE(set.IsEmpty());
    SetCharBit(set, 0x21);
    SetCharBit(set, 0x1FF); // low byte 0xFF
    EXPECT_EQ(set.words[1], 2u);
    EXPECT_EQ(set.words[7], 0x80000000u);
    EXPECT_TRUE(set.Test(0xFF));
    EXPECT_TRUE(set.Test(257 + 0x20)); // position 289 is bit 33
    set.Reset(0x21);
    EXPECT_FALSE(set.Test(0x21));
    set.Fill();
    for (uint32_t w : set.words)
        EXPECT_EQ(w, 0xFFFFFFFFu);
    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
}

TEST(PrefixCompare, FoldsTypedTextInEveryForm)
{
    ASSERT_TRUE(kTables);
    EXPECT_EQ(FoldQueryText("stra\xDF"
                            "e"),
              L1("STRAßE")); // ß has no upper case of its own
    EXPECT_EQ(FoldQueryText(std::string("Bad-Homburg v.d.H.")), "BAD HOMBURG V D H ");
    EXPECT_EQ(FoldQueryText(L"m\u00fcnchen"), L1("MÜNCHEN"));
    EXPECT_EQ(FoldQueryText(std::wstring(L"\u00e4\u00f6\u00fc\u00e9\u00ff")), L1("ÄÖÜÉ") + "\x9F");
    // A 16-bit character counts by its low byte only: Ł (0x141) is A, ā (0x101) is a control.
    EXPECT_EQ(FoldQueryText(L"\u0141"), "A");
    EXPECT_EQ(FoldQueryText(std::wstring(L"A\u0100B")), std::string("A\0B", 3));
    EXPECT_EQ(FoldQueryText(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(FoldQueryText(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(PrefixCompare, SplitsWords)
{
    struct Case {
        const char* text;
        const char* rest;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", "", {""}},
        {"   ", "", {""}},
        {"HAF ALT", "HAF ALT", {"HAF", "ALT"}},
        {"  AM  ALTEN", "AM  ALTEN", {"AM", "ALTEN"}},
        {"BAD ", "BAD ", {"BAD", ""}}, // trailing space: a further word is on its way
        {"BAD   ", "BAD   ", {"BAD", ""}},
    };
    for (const Case& c : cases) {
        std::string rest = "old";
        std::vector<std::string> words = {"old"};
        SplitQueryWords(c.text, rest, words);
        EXPECT_EQ(rest, c.rest) << '"' << c.text << '"';
        EXPECT_EQ(words, c.words) << '"' << c.text << '"';
    }
}

TEST(PrefixCompare, GradesConsumedAndOfferedCharacters)
{
    ASSERT_TRUE(kTables);
    const MatchKind E = MatchKind::Exact, U = MatchKind::Umlaut, UB = MatchKind::UmlautBase, B = MatchKind::Base;
    struct Case {
        MatchKind kind;
        const char* name;  // UTF-8 literal of Windows-1252 letters
        const char* typed; // the same
        bool allowEnd;
        MatchGrade grade;
        int consumed; // checked unless the grade is GradeNone
        std::initializer_list<int> offered;
    };
    const Case cases[] = {
        // Two-letter forms of the umlauts.
        {E, "MÜNCHEN", "MUENCHEN", false, GradeNone, 0, {}},
        {U, "MÜNCHEN", "MUENCHEN", false, GradeUmlautForm, 7, {0}},
        {UB, "MÜNCHEN", "MUENCHEN", false, GradeUmlautForm, 7, {0}},
        {B, "MÜNCHEN", "MUENCHEN", false, GradeNone, 0, {}},
        {U, "MUENCHEN", "MÜNCHEN", false, GradeUmlautForm, 8, {0}},
        {U, "MÜNCHEN", "MUX", false, GradeNone, 0, {}},
        // Without accents.
        {U, "MÜNCHEN", "MUNCHEN", false, GradeNone, 0, {}},
        {UB, "MÜNCHEN", "MUNCHEN", false, GradeBaseLetter, 7, {0}},
        {B, "MÜNCHEN", "MUNCHEN", false, GradeBaseLetter, 7, {0}},
        {B, "café", "CAFE", false, GradeBaseLetter, 4, {0}},
        {B, "CAFE", "CAFÉ", false, GradeBaseLetter, 4, {0}},
        {B, "Renée", "RENE", false, GradeBaseLetter, 4, {'E'}},
        {UB, "Renée", "RENE", false, GradeBaseLetter, 4, {'E'}},
        {E, "café", "CAFE", false, GradeNone, 0, {}},
        // Typing stops inside a two-letter form: the second letter is offered.
        {U, "MÜNCHEN", "MU", false, GradeUmlautForm, 2, {'E'}},
        {UB, "MÜNCHEN", "MU", false, GradeUmlautForm, 2, {'E', 'N'}},
        {U, "MUENCHEN", "MÜ", false, GradeUmlautForm, 3, {'N'}},
        {UB, "MAENNER", "MÄ", false, GradeUmlautForm, 3, {'E', 'N'}},
        // One E too many on either side is tolerated without accents.
        {UB, "MÄENNER", "MAEN", false, GradeBaseLetter, 4, {'N'}},
        {UB, "MÄENNER", "MAE", false, GradeUmlautForm, 2, {'E', 'N'}}, // the E may be the umlaut's or the name's
        {UB, "MAENNER", "MÄEN", false, GradeBaseLetter, 4, {'N'}},
        // Sharp s: one name letter for two typed, two name letters for one typed.
        {U, "STRAßE", "STRASSE", false, GradeUmlautForm, 6, {0}},
        {U, "STRASSE", "STRAßE", false, GradeUmlautForm, 7, {0}},
        {UB, "STRAßE", "STRASSE", false, GradeUmlautForm, 6, {0}},
        {U, "STRAßE", "STRAS", false, GradeUmlautForm, 5, {'S'}},
        // Offered letters at the end of the typing.
        {U, "ARNSBERG", "A", false, GradeExact, 1, {'R'}},
        {U, "AEBI", "", false, GradeExact, 0, {'A', 0xC4}},
        {U, "ÄRGER", "", false, GradeExact, 0, {0xC4, 'A'}},
        {UB, "ÄRGER", "", false, GradeExact, 0, {0xC4, 'A'}},
        {E, "kiel", "", false, GradeExact, 0, {'K'}},
        {B, "kiel", "", false, GradeExact, 0, {'K'}},
        {E, "BAD-HOMBURG", "BAD", false, GradeExact, 3, {'-', ' '}},
        {B, "Ölberg", "", false, GradeExact, 0, {0xD6, 'O'}},
        // The end bit: the typing covers the name, or stops before a plain A, O, U or S
        // that ends the name.
        {E, "KIEL", "KIEL", false, GradeExact, 4, {0}},
        {U, "GRAU", "GRA", false, GradeExact, 3, {'U', 0}},
        {UB, "GRAU", "GRA", false, GradeExact, 3, {'U', 0}},
        {E, "GRAU", "GRA", false, GradeExact, 3, {'U'}},
        // Typed text beyond the name's end.
        {E, "HAUPT", "HAUPTSTR", false, GradeNone, 0, {}},
        {E, "HAUPT", "HAUPTSTR", true, GradeExact, 5, {0}},
        {B, "HAUPT", "HÄUPTSTR", true, GradeBaseLetter, 5, {0}},
        {U, "MU", "MÜ", false, GradeNone, 0, {}},
        {U, "MU", "MÜ", true, GradeUmlautForm, 2, {0}},
        {UB, "MU", "MÜ", true, GradeUmlautForm, 2, {0}},
        // Any separator in the name equals any typed separator.
        {E, "BAD-HOMBURG", "BAD HOM", false, GradeExact, 7, {'B'}},
        {E, "ST.PAULI", "ST/P", false, GradeExact, 4, {'A'}},
        {U, "A/B", "A-B", false, GradeExact, 3, {0}},
        {E, "ABC", "ABD", false, GradeNone, 0, {}},
    };
    for (const Case& c : cases) {
        const std::string name = L1(c.name);
        const std::string query = FoldQueryText(L1(c.typed));
        int32_t consumed = -1;
        CharSet256 next;
        const MatchGrade grade = ComparePrefix(c.kind, name.c_str(), query.c_str(), consumed, &next, c.allowEnd);
        const std::string label = std::string(c.typed) + " against " + c.name + " kind " +
                                  std::to_string(static_cast<int>(c.kind)) + (c.allowEnd ? " allowEnd" : "");
        EXPECT_EQ(grade, c.grade) << label;
        if (c.grade != GradeNone) {
            EXPECT_EQ(consumed, c.consumed) << label;
        }
        EXPECT_EQ(Describe(next), Describe(SetOf(c.offered))) << label;
        // Without a next set the result is the same.
        int32_t consumedAlone = -1;
        EXPECT_EQ(ComparePrefix(c.kind, name.c_str(), query.c_str(), consumedAlone, nullptr, c.allowEnd), c.grade)
            << label;
    }
}

TEST(PrefixCompare, EmptyQueryMatchesEveryNameExactly)
{
    for (MatchKind kind : {MatchKind::Exact, MatchKind::Umlaut, MatchKind::UmlautBase, MatchKind::Base}) {
        for (const char* name : {"", "Z", "AUE"}) {
            int32_t consumed = -1;
            EXPECT_EQ(ComparePrefix(kind, name, "", consumed, nullptr, false), GradeExact);
            EXPECT_EQ(consumed, 0);
        }
    }
}

TEST(PrefixCompare, NextSetBitsAreOnlyAdded)
{
    CharSet256 next = SetOf({'Q'});
    int32_t consumed = 0;
    EXPECT_EQ(ComparePrefix(MatchKind::Exact, "ABC", "AB", consumed, &next, false), GradeExact);
    EXPECT_EQ(Describe(next), "CQ");
    // A failed comparison adds nothing.
    EXPECT_EQ(ComparePrefix(MatchKind::Exact, "ABC", "AX", consumed, &next, false), GradeNone);
    EXPECT_EQ(Describe(next), "CQ");
}

TEST(PrefixCompare, ZeroInTypedTextEndsTheComparison)
{
    const std::string query = FoldQueryText(std::wstring(L"A\u0100B"));
    int32_t consumed = -1;
    EXPECT_EQ(ComparePrefix(MatchKind::Exact, "AX", query.c_str(), consumed, nullptr, false), GradeExact);
    EXPECT_EQ(consumed, 1);
}
