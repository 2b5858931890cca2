/*
 * Checks how house numbers are parsed, ordered, matched against the two sides of a street and
 * listed as texts. The first tests run on tables built with H and Side, and the text streamed
 * after an expectation names the case that broke. The last two take a generated town instead: they
 * pick a road, fetch its map object by the id at the same index, let it fill a HouseNumberQuery
 * and compare the answers with the road's own first and last numbers.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "mapdata/house_number.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/town_fixture.h"

namespace {

// Letter 0 means no letter: H(12) is plain 12, H(12, 'B') is 12B.
HouseNumber H(uint32_t number, uint16_t letter = 0)
{
    return HouseNumber{number, letter};
}

// Fills the left side alone, so hits are expected on side 0. With position mode 0 a hit between
// two entries reports just position 0 of 1.
HouseNumberQuery Side(uint32_t scheme, std::vector<HouseNumber> numbers, uint32_t positionMode = 1)
{
    HouseNumberQuery q;
    q.leftScheme = scheme;
    q.leftNumbers = std::move(numbers);
    q.positionMode = positionMode;
    return q;
}

// Parse stores the letter but returns a pointer to it, not past it: 12b gives 12 and B with two
// characters consumed. A caller that wants the text behind the letter has to step over it.
TEST(HouseNumberTest, ParseReadsTheNumberAndLooksAtTheLetter)
{
    // A leading blank counts as consumed. The letter is stored in upper case, é as 0x00C9, and is
    // ignored behind a zero, so 0a leaves letter 0.
    struct Case {
        const wchar_t* text;
        uint32_t number;
        uint16_t letter;
        size_t consumed;
    } cases[] = {
        {L"12b", 12, L'B', 2}, {L"12B-14", 12, L'B', 2}, {L" 7", 7, 0, 2},           {L"0a", 0, 0, 1},
        {L"31", 31, 0, 2},     {L"x", 0, 0, 0},          {L"5\u00e9", 5, 0x00C9, 1},
    };
    for (const Case& c : cases) {
        HouseNumber h;
        const wchar_t* rest = h.Parse(c.text);
        EXPECT_EQ(h.number, c.number) << c.text;
        EXPECT_EQ(h.letter, c.letter) << c.text;
        EXPECT_EQ(rest - c.text, ptrdiff_t(c.consumed)) << c.text;
    }
    // A text without a letter leaves the old one in place, so an object used for a second text has
    // to be reset first.
    HouseNumber keeps{0, L'C'};
    keeps.Parse(L"4");
    EXPECT_EQ(keeps.letter, L'C') << "the letter is not cleared";
    EXPECT_EQ(HouseNumber{}.Parse(nullptr), nullptr);
}

TEST(HouseNumberTest, OrderDifferenceAndParity)
{
    EXPECT_TRUE(H(12) < H(12, 'A'));
    EXPECT_TRUE(H(12, 'A') < H(12, 'B'));
    EXPECT_TRUE(H(12, 'B') < H(13));
    EXPECT_TRUE(H(13) > H(12, 'Z'));
    EXPECT_TRUE(H(12, 'A') <= H(12, 'A'));
    EXPECT_TRUE(H(12, 'A') >= H(12));
    EXPECT_TRUE(H(12, 'A') != H(12));
    EXPECT_TRUE(H(13).IsOdd());
    // Parity looks at the number alone; the code of A is 65 and must not make 12A odd.
    EXPECT_FALSE(H(12, 'A').IsOdd());
    // No letter counts as 0 and A as 1: 12C against 12A gives 3 - 1 = 2, and 13B against 11 gives
    // 2 for the numbers plus 2 for the B.
    struct Case {
        HouseNumber a, b;
        int32_t diff;
    } cases[] = {
        {H(12, 'C'), H(12, 'A'), 2}, {H(12, 'A'), H(12), 1}, {H(15), H(11), 4},
        {H(13, 'B'), H(11), 4},      {H(11), H(15), -4},     {H(12), H(12), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HouseNumberDiff(c.a, c.b), c.diff) << c.a.number << char(c.a.letter) << " " << c.b.number;
}

// Membership is more than two comparisons: 3A sorts between 2 and 4B and is still outside. In
// these rows a letter is accepted just where the number is that of an end of the range.
TEST(HouseNumberTest, RangeMembership)
{
    struct Case {
        HouseNumber h, low, high;
        bool in;
    } cases[] = {
        {H(12, 'B'), H(12, 'A'), H(12, 'D'), true},
        {H(12), H(12, 'A'), H(12, 'D'), false},
        {H(12, 'E'), H(12, 'A'), H(12, 'D'), false},
        {H(12, 'A'), H(12, 'A'), H(12, 'D'), true},
        {H(10, 'A'), H(10, 'A'), H(14), true},
        // the listing of 10A to 14 holds 11, so the range does too
        {H(11), H(10, 'A'), H(14), true},
        {H(14), H(10, 'A'), H(14), true},
        {H(10), H(10, 'A'), H(14), false},
        {H(15), H(10, 'A'), H(14), false},
        {H(4, 'B'), H(2), H(4, 'B'), true},
        {H(4), H(2), H(4, 'B'), true},
        {H(3, 'A'), H(2), H(4, 'B'), false},
        {H(1), H(2), H(4), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HouseNumberRange::Contains(c.h, c.low, c.high), c.in)
            << c.h.number << char(c.h.letter) << " in " << c.low.number << char(c.low.letter) << "-" << c.high.number
            << char(c.high.letter);
}

// Position counts steps from the first entry in the direction the side is written. Among odd
// numbers, 51 in 1 to 99 is (51 - 1) / 2 = 25, but in 99 to 1 it is (99 - 51) / 2 = 24.
TEST(HouseNumberTest, MatchPlacesTheNumberAlongItsSide)
{
    // A letter at an end makes the step one even under scheme 3, so 3 lies two steps into the five
    // numbers from 1A to 5. The row for 25 expects its index in the list, 2 of 3, not a distance.
    struct Case {
        const char* what;
        HouseNumberQuery query;
        HouseNumber h;
        bool found;
        uint32_t position, count;
        uint8_t side;
    } cases[] = {
        {"odd range", Side(3, {H(1), H(99)}), H(51), true, 25, 50, 0},
        {"odd range against an even number", Side(3, {H(1), H(99)}), H(52), false, 0, 0, 0},
        {"descending odd range", Side(3, {H(99), H(1)}), H(51), true, 24, 50, 0},
        {"even range", Side(12, {H(2), H(20)}), H(8), true, 3, 10, 0},
        {"explicit list", Side(5, {H(4), H(8), H(15)}), H(8), true, 1, 3, 0},
        {"explicit list misses", Side(15, {H(4), H(8), H(15)}), H(9), false, 0, 0, 0},
        {"all numbers", Side(4, {H(10), H(20)}), H(13), true, 3, 11, 0},
        {"all numbers, listed beyond the range", Side(4, {H(10), H(20), H(25)}), H(25), true, 2, 3, 0},
        {"range with letters steps by one", Side(3, {H(1, 'A'), H(5)}), H(3), true, 2, 5, 0},
        {"range from the last two entries", Side(4, {H(0), H(0), H(30), H(40)}), H(35), true, 5, 11, 0},
        {"no range", Side(3, {H(0), H(7), H(0)}), H(7), false, 0, 0, 0},
        {"single entry", Side(3, {H(7)}), H(7), true, 0, 1, 0},
        {"single entry misses", Side(3, {H(7)}), H(9), false, 0, 0, 0},
        {"empty side", Side(4, {}), H(7), false, 0, 0, 0},
        {"unknown scheme", Side(7, {H(1), H(9)}), H(3), false, 0, 0, 0},
        {"between entries without position", Side(3, {H(9), H(1)}, 0), H(5), true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        HouseNumberMatch m;
        // A stale value planted before the call shows that Match resets the result even when it
        // finds nothing.
        m.reserved[1] = 9;
        ASSERT_EQ(c.query.Match(c.h, m), c.found) << c.what;
        EXPECT_EQ(m.reserved[1], 0) << c.what;
        if (!c.found)
            continue;
        EXPECT_EQ(m.position, c.position) << c.what;
        EXPECT_EQ(m.count, c.count) << c.what;
        EXPECT_EQ(m.side, c.side) << c.what;
    }
}

TEST(HouseNumberTest, SidesAndCombinedSchemes)
{
    HouseNumberQuery q;
    q.leftScheme = 3;
    q.leftNumbers = {H(1), H(19)};
    q.rightScheme = 2;
    q.rightNumbers = {H(2), H(20)};
    HouseNumberMatch m;
    ASSERT_TRUE(q.Match(H(7), m));
    EXPECT_EQ(m.side, 0);
    ASSERT_TRUE(q.Match(H(8), m));
    EXPECT_EQ(m.side, 1);
    EXPECT_EQ(m.position, 3u);
    // 21 lies one odd step past the left end at 19 and has the wrong parity for the right side.
    EXPECT_FALSE(q.Match(H(21), m));

    // one scheme for both sides: 3 sends a number to the list of its parity
    q.combinedScheme = 3;
    // The lists swap parity while the side schemes stay 3 and 2. That 8 is now found on the left
    // shows that the combined scheme decides and that the side follows the lists' contents.
    q.leftNumbers = {H(2), H(20)};
    q.rightNumbers = {H(1), H(19)};
    ASSERT_TRUE(q.Match(H(8), m));
    EXPECT_EQ(m.side, 0);
    ASSERT_TRUE(q.Match(H(7), m));
    EXPECT_EQ(m.side, 1);
    EXPECT_EQ(m.position, 3u);
    // 7 lies within both lists, 2 to 20 and 1 to 19, so the number alone does not settle the side.
    q.combinedScheme = 4;
    ASSERT_TRUE(q.Match(H(7), m));
    EXPECT_EQ(m.side, 0) << "either list, always side 0";
    q.combinedScheme = 9;
    EXPECT_FALSE(q.Match(H(7), m));

    // Zeros are skipped as empty entries, which is why 1 and 0 still count as all odd. An empty
    // list answers false to both questions.
    EXPECT_TRUE(HouseNumberList::AllEven({H(2), H(0), H(8)}));
    EXPECT_FALSE(HouseNumberList::AllEven({H(2), H(3)}));
    EXPECT_TRUE(HouseNumberList::AllOdd({H(1), H(0)}));
    EXPECT_FALSE(HouseNumberList::AllOdd({}));
    EXPECT_FALSE(HouseNumberList::AllEven({}));
}

TEST(HouseNumberTest, ListNumbersOfEachScheme)
{
    using Texts = std::vector<std::wstring>;
    // Sorting by character puts 10 and 12 before 8. A letter at the high end is reached through
    // those before it (4, 4A, 4B), but 10A to 12 goes straight on to 11 and lists no 10B.
    struct Case {
        const char* what;
        uint32_t scheme;
        std::vector<HouseNumber> numbers;
        Texts texts; // sorted by character
    } cases[] = {
        {"all numbers up to a letter", 4, {H(2), H(4, 'B')}, {L"2", L"3", L"4", L"4A", L"4B"}},
        {"odd range", 3, {H(1), H(9)}, {L"1", L"3", L"5", L"7", L"9"}},
        {"even range, descending", 12, {H(12), H(8)}, {L"10", L"12", L"8"}},
        {"same number, letters", 14, {H(12, 'A'), H(12, 'C')}, {L"12A", L"12B", L"12C"}},
        {"same number, one letter", 4, {H(12), H(12, 'C')}, {L"12", L"12C"}},
        {"low end with a letter", 4, {H(10, 'A'), H(12)}, {L"10A", L"11", L"12"}},
        {"explicit list", 5, {H(4), H(0), H(15, 'A')}, {L"15A", L"4"}},
        {"last two entries", 4, {H(0), H(5), H(6)}, {L"5", L"6"}},
        {"fewer than two entries", 4, {H(5)}, {}},
        {"unknown scheme", 9, {H(1), H(3)}, {}},
        // a damaged record: no street section holds four billion numbers
        {"range too long", 4, {H(1), H(0xFFFFFFF0u)}, {}},
        {"letters too many", 14, {H(3), H(5, 0xFFFF)}, {}},
    };
    for (const Case& c : cases) {
        const HouseNumberQuery q = Side(c.scheme, c.numbers);
        Texts texts;
        EXPECT_EQ(q.ListNumbers(texts), !c.texts.empty()) << c.what;
        EXPECT_EQ(texts, c.texts) << c.what;
    }
    // both sides, added to what the list held, sorted together
    HouseNumberQuery q = Side(3, {H(1), H(3)});
    q.rightScheme = 2;
    q.rightNumbers = {H(2), H(4)};
    Texts texts = {L"0"};
    ASSERT_TRUE(q.ListNumbers(texts));
    EXPECT_EQ(texts, (Texts{L"0", L"1", L"2", L"3", L"4"}));
}

// Listing and matching must agree: each text, read back with Parse, has to be found by the query
// that produced it. The ranges include letters at either end and a descending one.
TEST(HouseNumberTest, EveryListedNumberMatches)
{
    const std::vector<std::vector<HouseNumber>> ranges = {
        {H(10, 'A'), H(14)}, {H(2), H(4, 'B')}, {H(12, 'A'), H(12, 'D')}, {H(20), H(10)}};
    for (uint32_t scheme : {4u, 14u}) {
        for (const auto& range : ranges) {
            // Scheme 4 runs without positions and scheme 14 with them, so both modes of Match are
            // covered.
            const HouseNumberQuery q = Side(scheme, range, scheme > 9 ? 1 : 0);
            std::vector<std::wstring> texts;
            ASSERT_TRUE(q.ListNumbers(texts));
            for (const std::wstring& text : texts) {
                // A fresh object for each text, since Parse would keep the letter of the one
                // before.
                HouseNumber h;
                h.Parse(text.c_str());
                HouseNumberMatch m;
                EXPECT_TRUE(q.Match(h, m)) << scheme << " " << std::string(text.begin(), text.end());
                EXPECT_LT(m.position, m.count);
            }
        }
    }
}

using TownHouseNumberTest = OpenTownTest;

TEST_F(TownHouseNumberTest, StreetsMatchOddLeftAndEvenRight)
{
    size_t r = 0;
    while (r < town.roads.size() && town.roads[r].left.scheme != 3)
        ++r;
    // If no road has the scheme, r equals the size and must not be used as an index.
    ASSERT_LT(r, town.roads.size());
    const mapgen::Road& road = town.roads[r];
    MapObjectPtr object;
    dataset->GetObject(object, files.roadIds[r]);
    ASSERT_TRUE(object);
    HouseNumberQuery query;
    ASSERT_TRUE(object->FindHouseNumbers(query, 1000));
    // A road may be numbered downwards, so its ends are sorted first. minmax returns references to
    // the road's fields, which stay valid as long as town.roads is not changed.
    const auto [oddLow, oddHigh] = std::minmax(road.left.first, road.left.last);
    const auto [evenLow, evenHigh] = std::minmax(road.right.first, road.right.last);
    struct Case {
        uint32_t number;
        bool found;
        uint8_t side;
    } cases[] = {
        {oddLow, true, 0},  {oddHigh, true, 0},  {oddLow + 2, true, 0},
        {evenLow, true, 1}, {evenHigh, true, 1}, {evenHigh + 2, false, 0},
    };
    for (const Case& c : cases) {
        HouseNumberMatch m;
        EXPECT_EQ(query.Match(H(c.number), m), c.found) << c.number;
        if (c.found) {
            EXPECT_EQ(m.side, c.side) << c.number;
        }
    }
    std::vector<std::wstring> texts;
    ASSERT_TRUE(query.ListNumbers(texts));
    // A side from 1 to 19 holds (19 - 1) / 2 + 1 = 10 numbers. The two sides differ in parity, so
    // none is counted twice.
    EXPECT_EQ(texts.size(), size_t((oddHigh - oddLow) / 2 + 1 + (evenHigh - evenLow) / 2 + 1));
}

// Schemes of 10 and more keep the map's positions: a match tells where along the side it lies.
TEST_F(TownHouseNumberTest, PositionSchemesPlaceTheHouseAlongTheStreet)
{
    // The schemes have to change before the folder is written. A side with scheme 0 is left alone,
    // as adding 10 would give it a scheme.
    for (mapgen::Road& road : town.roads) {
        if (road.left.scheme != 0)
            road.left.scheme += 10;
        if (road.right.scheme != 0)
            road.right.scheme += 10;
    }
    ASSERT_TRUE(mapgen::WriteTownFolder(town, {}, Host(L"\\Maps\\Town13"), files));
    // The lookup needs a dataset opened on the folder just written, with the ids that this writing
    // put into files.
    dataset = MapDataset::Create(cache);
    ASSERT_TRUE(dataset->Open(L"\\Maps\\Town13\\Town.lvl", 0));
    size_t r = 0;
    while (r < town.roads.size() && town.roads[r].left.scheme != 13)
        ++r;
    ASSERT_LT(r, town.roads.size());
    const mapgen::Road& road = town.roads[r];
    MapObjectPtr object;
    dataset->GetObject(object, files.roadIds[r]);
    ASSERT_TRUE(object);
    HouseNumberQuery query;
    ASSERT_TRUE(object->FindHouseNumbers(query, 1000));
    EXPECT_EQ(query.positionMode, 1u);
    HouseNumberMatch m;
    // the second odd number from the start of the left side, the last even number on the right
    const uint32_t second = road.left.first < road.left.last ? road.left.first + 2 : road.left.first - 2;
    ASSERT_TRUE(query.Match(H(second), m));
    EXPECT_EQ(m.side, 0);
    EXPECT_EQ(m.position, 1u);
    // Larger minus smaller keeps the unsigned difference from wrapping on a road numbered
    // downwards.
    EXPECT_EQ(m.count, (std::max(road.left.first, road.left.last) - std::min(road.left.first, road.left.last)) / 2 + 1);
    ASSERT_TRUE(query.Match(H(road.right.last), m));
    EXPECT_EQ(m.side, 1);
    // Positions start at 0 at the road's first number, so its last one is at count - 1 in either
    // direction.
    EXPECT_EQ(m.position, m.count - 1);
}

} // namespace
