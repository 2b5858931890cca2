/*
 * Checks how one stored street text is split into name parts and road numbers, and how road
 * numbers are put into an order that depends on the country number. Both split functions run on
 * the same text, so a table row shows what each of them takes from it.
 */
#include "mapdata/map_object_names.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::wstring>;

// With the default separators: "/" route name, "\" alternate name, "~" base name.
TEST(MapObjectNames, PartsAndRoadNumbers)
{
    struct Case {
        const wchar_t* text;
        Words parts;
        Words numbers;
    };
    // A route mark counts even with nothing behind it: "Weg/" yields one empty road number.
    const Case cases[] = {
        {L"/A9\\Hauptstraße", {L"Hauptstraße"}, {L"A9"}},
        {L"Bahnhofstraße/B12~Nord", {L"Bahnhofstraße"}, {L"B12"}},
        {L"Hauptstraße\\/B12", {L"Hauptstraße", L"/B12"}, {L"B12"}},
        {L"~Ring", {L"Ring"}, {}},
        {L"\\Ring", {L"\\Ring"}, {}},
        {L"/~E45\\~Allee", {L"Allee"}, {L"E45"}},
        {L"/A1/B2", {}, {L"A1", L"B2"}},
        {L"Weg/", {L"Weg"}, {L""}},
        {L"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.text).size() << " chars");
        EXPECT_EQ(SplitNameParts(c.text, {}), c.parts);
        EXPECT_EQ(SplitRoadNumbers(c.text, {}), c.numbers);
    }
}

TEST(MapObjectNames, RoadNumbersInTheCountrysOrder)
{
    struct Case {
        uint16_t country;
        Words in;
        Words out;
    };
    const Case cases[] = {
        {4, {L"S 6", L"A 4", L"B 1", L"A 21"}, {L"A 4", L"A 21", L"S 6", L"B 1"}},
        {16, {L"N1", L"A1"}, {L"A1", L"N1"}},
        {49, {L"US-1", L"I-95", L"SR 7"}, {L"I-95", L"US-1", L"SR 7"}},
        {20, {L"BB", L"A"}, {L"A", L"BB"}}, // a row without prefixes: shorter first
        {99, {L"S 6", L"A 4"}, {L"S 6", L"A 4"}},
        {36, {L"IP3", L"Ip3"}, {L"Ip3", L"IP3"}}, // prefixes compare with their case
    };
    // Each row is copied, since the sort works in place on c.in while the table is const.
    for (Case c : cases) {
        SortRoadNumbers(c.in, c.country);
        EXPECT_EQ(c.in, c.out) << c.country;
    }
}

} // namespace
