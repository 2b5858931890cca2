/*
 * Checks the small lookup and text helpers for countries and languages, and the rules by which a
 * MapObjectKey matches type numbers.
 */
#include <gtest/gtest.h>

#include "poi/country_codes.h"
#include "poi/map_object_key.h"

TEST(CountryCodesTest, CodeTexts)
{
    const std::pair<int32_t, const wchar_t*> cases[] = {
        {0, L""},    {71, L""},  {255, L""},  {-1, L""},    {17, L"D"},  {48, L"GB"},
        {33, L"NL"}, {1, L"AL"}, {37, L"RO"}, {64, L"ROM"}, {70, L"GE"},
    };
    for (auto [number, code] : cases) {
        // Starts non-empty, so the cases for unknown numbers, such as 0, 71 and -1, show that the
        // output is overwritten and not left alone.
        std::wstring out = L"x";
        CountryCodeText(out, number);
        EXPECT_EQ(out, code) << number;
    }
}

TEST(CountryCodesTest, LanguageFoldingAndTextHelpers)
{
    const std::pair<int32_t, int32_t> cases[] = {{21, 1}, {29, 1}, {1, 1},  {22, 4},
                                                 {26, 6}, {65, 7}, {67, 3}, {105, 105}};
    // Several codes fold to one, as 21 and 29 do to 1, while 105 comes back unchanged.
    for (auto [language, folded] : cases)
        EXPECT_EQ(MapLanguageCode(language), folded) << language;
    // The text must be longer than the ending, so equal strings do not match.
    EXPECT_FALSE(TextEndsWith(L"burg", L"burg"));
    EXPECT_TRUE(TextEndsWith(L"burg", L"Hamburg"));
    EXPECT_FALSE(TextEndsWith(L"burg", L"Hamburger"));
    EXPECT_FALSE(TextEndsWith(L"burg", L"urg"));
    std::wstring out = L"x";
    TextOrEmpty(out, nullptr);
    EXPECT_EQ(out, L"");
}

TEST(MapObjectKeyTest, SetAndRange)
{
    MapObjectKey none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Contains(0));
    EXPECT_FALSE(none.Contains(-1));
    EXPECT_EQ(none.GetIds(), (CategoryKey{-1, 0, 0}));

    // The upper bound is exclusive: 1090 is inside and 1091 is not.
    MapObjectKey range;
    range.rangeLow = 1001;
    range.rangeHigh = 1091;
    EXPECT_TRUE(range.IsValid());
    EXPECT_TRUE(range.Contains(1001));
    EXPECT_TRUE(range.Contains(1090));
    EXPECT_FALSE(range.Contains(1091));
    EXPECT_FALSE(range.Contains(1000));

    MapObjectKey set;
    set.types = {5, 7};
    set.rangeLow = 10;
    // The type set alone makes this key valid, and the lone lower bound of 10 does not make it
    // match 10.
    EXPECT_TRUE(set.IsValid());
    EXPECT_FALSE(set.Contains(10));
    EXPECT_TRUE(set.Contains(7));

    // The copy owns its set and name, so changing it leaves the source as it was.
    MapObjectKey copy = set;
    copy.types.insert(9);
    copy.SetName(L"Fuel");
    EXPECT_FALSE(set.Contains(9));
    EXPECT_EQ(set.GetName(), L"");
    copy.SetIds(3, 4, 5);
    EXPECT_EQ(copy.GetIds(), (CategoryKey{3, 4, 5}));
}
