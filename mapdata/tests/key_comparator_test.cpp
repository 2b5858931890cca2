/*
 * Checks how table keys and names are ordered: the weight tables, the comparators for single
 * fields, the lists of them for keys of several fields, the substring search and the functions for
 * whole texts. A text comparison looks up a weight for each character and lets the first
 * difference decide, so the orders expected further down follow from the weights in the first
 * test. The end of a text is treated in two ways: a key of variant 6 that ends early equals the
 * longer entry, while CompareNameText puts the shorter text first.
 */
#include "mapdata/key_comparator.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mapdata/collation_tables.h"
#include "mapdata/tests/table_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Lays a text out as a fixed-width field. Zeros fill the rest; a text as long as the field or
// longer has no zero to mark its end.
Bytes Field(const std::string& text, size_t width)
{
    Bytes out(width, 0);
    std::memcpy(out.data(), text.data(), std::min(text.size(), width));
    return out;
}

// A comparison may return the size of a weight difference, such as 32 * 'B', so just its sign can
// be checked against -1, 0 and 1.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Key and entry get the same width, so a short key ends at a zero byte within the field and not at
// the end of its buffer.
int TextOrder(uint32_t variant, bool prefix, const std::string& key, const std::string& entry, size_t width = 32)
{
    const Bytes k = Field(key, width);
    const Bytes e = Field(entry, width);
    const KeyComparator* c = SelectKeyComparator(kFieldText32, variant, prefix);
    return Sign(c->Compare(k.data(), k.size(), e.data(), e.size()));
}

} // namespace

// In variants 0 to 5 a weight is 32 times a base code plus a small rank for the accent, which
// keeps accented letters between their base and the next letter. Variant 4 has Ä at 32 * 65 + 1 =
// 2081 and À at 2082, both below 32 * 66 = 2112.
TEST(CollationTables, WeightsOfTheRules)
{
    // Variants 1, 3 and 5 fold case; 0, 2 and 4 do not. Variant 5 gives punctuation the weight of
    // a blank, 32 * 32 = 1024, and keeps 0 for the text's end. Variant 6 holds folded characters
    // without the factor, so é is simply E.
    struct Case {
        uint32_t variant;
        int c;
        int32_t weight;
    };
    const Case cases[] = {
        {0, 'a', 32 * 97},
        {1, 'a', 32 * 65},
        {1, 233, 32 * 201},
        {1, 247, 32 * 247},
        {1, 253, 32 * 253},
        {2, 196, 32 * 65 + 1},
        {2, 228, 32 * 97 + 1},
        {2, 223, 32 * 115 + 1},
        {3, 228, 32 * 65 + 1},
        {3, 252, 32 * 85 + 1},
        {3, 223, 32 * 115 + 1},
        {3, 'z', 32 * 90},
        {4, 192, 32 * 65 + 2},
        {4, 196, 32 * 65 + 1},
        {4, 216, 32 * 79 + 6},
        {4, 208, 32 * 68 + 1},
        {4, 224, 32 * 97 + 2},
        {4, 240, 32 * 240},
        {4, 255, 32 * 121 + 2},
        {4, 215, 32 * 215},
        {4, 223, 32 * 83 + 1},
        {5, '.', 1024},
        {5, ' ', 1024},
        {5, 'a', 32 * 65},
        {5, '7', 32 * 55},
        {5, 224, 32 * 65 + 2},
        {5, 255, 32 * 89 + 2},
        {5, 208, 1024},
        {5, 240, 1024},
        {5, 138, 1024},
        {5, 223, 32 * 83 + 1},
        {5, 0, 0},
        {6, 233, 'E'},
        {6, '-', ' '},
        {6, 215, ' '},
        {6, 'q', 'Q'},
        {6, 5, 5},
        {6, 223, 'S'},
        {6, 255, 'Y'},
        {6, 180, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "W" << c.variant << "(" << c.c << ")");
        EXPECT_EQ(GetCollationTable(c.variant)[c.c], c.weight);
    }
    // The folding table and variant 6 must agree on all 256 codes, so neither can change alone.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(GetFoldingTable()[c], GetCollationTable(6)[c]);
}

// In variant 5, St. Peter and St Peter tie at the third character, 1024 each. Then a blank (1024)
// meets P (32 * 80 = 2560), so the text with the full stop comes first.
TEST(KeyComparator, TextOrders)
{
    // In variant 3 ß weighs 32 * 115 + 1 = 3681 against 2880 for Z and 2656 for S, which puts
    // Straße behind Straz and Strasse before it.
    struct Case {
        uint32_t variant;
        bool prefix;
        const char* key;
        const char* entry;
        int order;
    };
    // Variant 6 is not symmetric: Ber as key equals the entry Berlin, but Berlin as key is greater
    // than the entry Ber. Key and entry must therefore not be swapped in a call.
    const Case cases[] = {
        // The sharp s keeps its weight above every letter folded to upper case.
        {3, false, "Straße", "Straz", 1},
        {3, false, "Strasse", "Straz", -1},
        {3, false, "STRÄSSE", "strässe", 0},
        // Full stop and blank weigh alike, but one text has a character more.
        {5, false, "St. Peter", "St Peter", -1},
        {5, false, "ST-PETER", "st peter", 0},
        // The key's end decides.
        {6, false, "Ber", "Berlin", 0},
        {6, false, "Berlin", "Ber", 1},
        {6, false, "", "Anything", 0},
        {6, false, "berlin", "BERLIN", 0},
        {6, false, "Müller", "MULLER", 0},
        {6, false, "Sankt-Augustin", "SANKT AUGUSTIN", 0},
        // Prefix keys of variant 6 keep accents behind their base letter.
        {6, true, "Mü", "Mu", 1},
        {6, true, "Mü", "Mv", -1},
        {6, true, "mü", "MÜ", 0},
        {4, false, "Muz", "Mü", -1},
        {4, false, "mü", "MÜ", 1},
        {0, false, "a", "B", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << (c.prefix ? " prefix " : " ") << c.key << " / " << c.entry);
        EXPECT_EQ(TextOrder(c.variant, c.prefix, L1(c.key), L1(c.entry)), c.order);
    }
}

// Values are stored low byte first, and the type decides whether the top bit is a sign: 0xFF is -1
// as kFieldInt8 but 255 as kFieldUInt8.
TEST(KeyComparator, NumbersCompareByValue)
{
    struct Case {
        uint32_t type;
        Bytes key;
        Bytes entry;
        int order;
    };
    // When the high words are equal, the low words compare unsigned: 1 stays below 0x80000000,
    // which a signed comparison would reverse. NaN is neither less nor greater, so it comes out as
    // equal.
    const Case cases[] = {
        {kFieldInt8, {0xFF}, {0x01}, -1},
        {kFieldUInt8, {0xFF}, {0x01}, 1},
        {kFieldInt16, {0x00, 0x80}, {0xFF, 0x7F}, -1},
        {kFieldUInt32, {0, 0, 0, 0x80}, {0xFF, 0xFF, 0xFF, 0x7F}, 1},
        // Low word first: the high word decides, signed for Int64.
        {kFieldInt64, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, -1},
        {kFieldUInt64, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 1},
        {kFieldInt64, {1, 0, 0, 0, 5, 0, 0, 0}, {0, 0, 0, 0x80, 5, 0, 0, 0}, -1},
        {kFieldFloat, {0, 0, 0x80, 0xBF}, {0, 0, 0, 0}, -1},                             // -1.0 < 0.0
        {kFieldFloat, {0, 0, 0xC0, 0x7F}, {0, 0, 0x80, 0x3F}, 0},                        // NaN equals 1.0
        {kFieldDouble, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {0, 0, 0, 0, 0, 0, 0, 0x40}, -1}, // 1.0 < 2.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const KeyComparator* comparator = SelectKeyComparator(c.type, 6, false);
        ASSERT_NE(comparator, nullptr);
        EXPECT_EQ(Sign(comparator->Compare(c.key.data(), c.key.size(), c.entry.data(), c.entry.size())), c.order);
    }
    // A type without a comparator yields null, which a caller has to check before calling Compare.
    EXPECT_EQ(SelectKeyComparator(kFieldBytes100, 0, false), nullptr);
    EXPECT_EQ(SelectKeyComparator(17, 0, false), nullptr);
}

// The fields lie back to back: the number in bytes 0 to 3, the text in 4 to 19 and the short
// number in 20 and 21, which makes 22 bytes.
TEST(KeyComparator, PartialKeysMatchOnTheirLeadingFields)
{
    TableFieldList fields;
    ASSERT_TRUE(fields.Append(kFieldInt32));
    ASSERT_TRUE(fields.Append(kFieldText16));
    ASSERT_TRUE(fields.Append(kFieldUInt16));
    fields.keyFieldCount = 3;
    // The list holds one comparator for each key field, in field order, so entries[1] belongs to
    // the text. It is compared by address below, which needs SelectKeyComparator to return the
    // same object for the same type and rule.
    const KeyComparatorListPtr list = BuildKeyComparators(fields, 6, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->entries.size(), 3u);

    Bytes entry(22, 0);
    entry[0] = 7;
    std::memcpy(entry.data() + 4, "BERLIN", 6);
    entry[20] = 3;

    // Four bytes hold the first field alone, so an equal number matches whatever follows in the
    // entry.
    Bytes key = {7, 0, 0, 0};
    EXPECT_EQ(CompareKey(*list, key.data(), key.size(), entry.data(), entry.size()), 0);
    key[0] = 8;
    EXPECT_GT(CompareKey(*list, key.data(), key.size(), entry.data(), entry.size()), 0);

    // The key ends inside the text field: its missing bytes are the text's end.
    Bytes textKey = {7, 0, 0, 0, 'B', 'e', 'r'};
    EXPECT_EQ(CompareKey(*list, textKey.data(), textKey.size(), entry.data(), entry.size()), 0);
    // The x folds to X and meets the L of BERLIN, so the key is now greater.
    textKey.push_back('x');
    EXPECT_GT(CompareKey(*list, textKey.data(), textKey.size(), entry.data(), entry.size()), 0);

    // A number cut by the key's end compares equal instead of reading past it.
    Bytes full = entry;
    // 21 bytes leave one of the two bytes of the last number.
    full.resize(21);
    EXPECT_EQ(CompareKey(*list, full.data(), full.size(), entry.data(), entry.size()), 0);
    // An entry shorter than the key (a directory entry of 6 bytes) compares its leading fields.
    Bytes later = entry;
    // Six bytes of the entry are the number 7 and BE, so C against B decides within the part that
    // both have.
    later[4] = 'C';
    EXPECT_GT(CompareKey(*list, later.data(), later.size(), entry.data(), 6), 0);

    // Prefix lists of variant 6 use the accent order; contains lists only the last key field.
    EXPECT_EQ(BuildKeyComparators(fields, 6, true)->entries[1].comparator, SelectKeyComparator(kFieldText16, 5, false));
    const KeyComparatorListPtr contains = BuildContainsComparators(fields);
    EXPECT_TRUE(contains->lastFieldOnly);
}

// Ü matches UE and ß matches SS in both directions, anywhere in the entry. The folding of variant
// 6 would not do here: it turns ü into U, which leaves the E of MUELLER without a partner.
TEST(KeyComparator, ContainsMatcherToleratesUmlautSpellings)
{
    struct Case {
        const char* key;
        const char* entry;
        bool found;
    };
    // MILLER must still fail, as the tolerance covers spellings and not other vowels. A key with
    // characters left at the entry's end, like BERLINER in Berlin, is a miss.
    const Case cases[] = {
        {"MUELLER", "Müller", true},
        {"Müller", "MUELLER", true},
        {"BAECKER", "Bäcker", true},
        {"GRUSS", "Grüße", true},
        {"STRASSE", "Hauptstraße", true},
        {"straße", "Am Strassenende", true},
        {"platz", "Marktplatz 1", true},
        {"", "x", true},
        {"MILLER", "Müller", false},
        {"BERLINER", "Berlin", false},
        {"e", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " in " << c.entry);
        const std::string k = L1(c.key);
        const std::string e = L1(c.entry);
        EXPECT_EQ(ContainsText(reinterpret_cast<const uint8_t*>(k.data()), k.size(),
                               reinterpret_cast<const uint8_t*>(e.data()), e.size()),
                  c.found);
    }
}

// A null text compares equal, so 0 does not prove that two texts are alike. Otherwise the result
// is the difference of the first unequal weights, with 0 for the end: ab against a gives 32 * 66 =
// 2112. The euro sign weighs 32 * 128 = 4096 and U+0080 65664, hence -61568.
TEST(KeyComparator, NameTextOrders)
{
    EXPECT_EQ(CompareNameText(nullptr, "a"), 0);
    EXPECT_EQ(CompareNameText("abc", "ABC"), 0);
    EXPECT_LT(CompareNameText("St. Peter", "St Petera"), 0);
    EXPECT_GT(CompareNameText("ab", "a"), 0);
    EXPECT_EQ(CompareNameText("ab", "a"), 32 * 'B');
    EXPECT_EQ(CompareNameText("a", "ab"), -32 * 'B');
    EXPECT_EQ(CompareTextNoCase(L"Zürich", nullptr), 0);
    EXPECT_EQ(CompareTextNoCase(L"ZÜRICH", L"zürich"), 0);
    EXPECT_EQ(CompareTextAccents(L"ZÜRICH", L"ZÜRICH"), 0);
    EXPECT_GT(CompareTextAccents(L"zürich", L"ZÜRICH"), 0);
    // Characters of the code page above 127 count by their byte: the euro sign is 128.
    EXPECT_EQ(CompareTextAccents(L"\u20AC", L"\u0080"), 32 * 128 - (0x10000 + 0x80));
    // Characters the code page lacks follow every 8-bit character, case-folded.
    EXPECT_GT(CompareTextNoCase(L"\u0430", L"\u00FF"), 0);
    EXPECT_EQ(CompareTextNoCase(L"\u0430", L"\u0410"), 0);
}

// Digests can stand in for a comparison only if texts that compare equal also share their digest,
// so each pair is tried. The loop does not demand the reverse: different texts may share one.
TEST(KeyComparator, TextsThatCompareEqualWithoutCaseShareTheirDigest)
{
    // Every 8-bit character, the Latin letters beyond and a few the code page lacks, in the
    // middle and at the end of texts that differ in case and length.
    std::vector<std::wstring> texts = {L"ring", L"Rang", L"ringe"};
    std::vector<wchar_t> chars;
    // Starts at 1 because a zero would end the text passed through c_str().
    for (wchar_t c = 1; c < 0x250; ++c)
        chars.push_back(c);
    for (wchar_t c : {0x410, 0x430, 0x20AC, 0x2122})
        chars.push_back(c);
    for (wchar_t c : chars) {
        texts.push_back(std::wstring(L"ring") + c);
        texts.push_back(std::wstring(L"RiNG") + c + L"weg");
        texts.push_back(std::wstring(L"Ring") + c + c);
    }
    // Computed once for each text, as the loop below visits about 1.6 million pairs.
    std::vector<uint64_t> digests;
    for (const std::wstring& t : texts)
        digests.push_back(TextNoCaseDigest(t.c_str()));
    size_t equalPairs = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (CompareTextNoCase(texts[i].c_str(), texts[j].c_str()) != 0)
                continue;
            ++equalPairs;
            EXPECT_EQ(digests[i], digests[j]) << i << " " << j;
        }
    }
    // If the comparison never returned 0, the loop would pass without checking a single digest.
    EXPECT_GT(equalPairs, 26u); // the case pairs at least
    EXPECT_EQ(TextNoCaseDigest(L"ZÜRICH"), TextNoCaseDigest(L"zürich"));
    // A constant digest would satisfy the loop above; these pairs demand that a changed letter or
    // length shows.
    EXPECT_NE(TextNoCaseDigest(L"Ring"), TextNoCaseDigest(L"Rang"));
    EXPECT_NE(TextNoCaseDigest(L"Ring"), TextNoCaseDigest(L"Ringe"));
    EXPECT_NE(TextNoCaseDigest(L"Ring"), TextNoCaseDigest(L""));
}

// An accent counts where it stands, not as a tie-break after the whole text: Ä weighs a little
// more than A, so Azur precedes Ärzte although z follows r.
TEST(KeyComparator, AccentedAndUmlautNamesSortAfterTheirBaseLetter)
{
    // Result lists: accents just behind their base letter, case ignored, punctuation a blank.
    std::vector<std::string> names = {L1("Zürich"), L1("Zug"),    L1("Zurich"), L1("Ärzte"), L1("Arzt"),
                                      L1("Azur"),   L1("Éclair"), L1("Eclair"), L1("ecke"),  L1("Bremen")};
    // The sort needs a strict order, hence < 0 and not <= 0; names that compare equal keep their
    // input order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareNameText(a.c_str(), b.c_str()) < 0;
    });
    const std::vector<std::string> expected = {L1("Arzt"),   L1("Azur"),   L1("Ärzte"), L1("Bremen"), L1("ecke"),
                                               L1("Eclair"), L1("Éclair"), L1("Zug"),   L1("Zurich"), L1("Zürich")};
    EXPECT_EQ(names, expected);

    // CompareTextAccents does not fold case, so ost comes after the names with a capital O or Ö.
    std::vector<std::wstring> wide = {L"Österreich", L"Ostende", L"Ozean", L"Öl", L"ost"};
    std::stable_sort(wide.begin(), wide.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareTextAccents(a.c_str(), b.c_str()) < 0;
    });
    const std::vector<std::wstring> wideExpected = {L"Ostende", L"Ozean", L"Öl", L"Österreich", L"ost"};
    EXPECT_EQ(wide, wideExpected);
}
