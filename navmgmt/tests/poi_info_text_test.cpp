/*
 * Checks how values are read from the texts attached to a POI. The info text is a row of records
 * closed by "~", in which "section=" opens a group and a value counts only inside the group asked
 * for. The contact text is split by "|", and there the last entry needs no closing sign. What is
 * missing gives a default or an empty text.
 */
#include "navmgmt/frame/poi_info_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A null text leaves the attribute unset, which is a different case from setting it to an empty
// text.
ResultItemPtr Poi(const wchar_t* infoText)
{
    ResultItemPtr poi = CreateResultItem(kResultPoi, 0);
    AsResultItemImpl(poi)->SetName(L"Museum");
    if (infoText)
        AsResultItemImpl(poi)->Values().SetText(ResultAttributeExtended, infoText);
    return poi;
}

TEST(PoiInfoText, ExtPoiIds)
{
    struct Case {
        const wchar_t* text; // null: no info text
        int32_t id;
    };
    // An ID counts only after the ExtPoi section has opened and before another one does: ID=5
    // under Other is passed over. The number 4294967313 is 2^32 + 17, so a reading that wrapped
    // would return 17, a believable ID.
    const Case cases[] = {
        {L"section=ExtPoi~ID=17~", 17},
        {L"section=ExtPoi~ID=17", 0}, // the ID record never closed
        {L"section=Other~ID=5~section=ExtPoi~", 0},
        {L"section=Other~ID=5~section=ExtPoi~ID=6~", 6},
        {L"section=ExtPoi~Name=x~ID=40~section=PoiWarner~ID=1~", 40},
        {L"section=ExtPoi~ID=abc~", 0},
        {L"section=ExtPoi~ID=~", 0},
        {L"section=ExtPoi~ID=12ab~", 12},
        {L"section=ExtPoi~ID=-3~", -3},
        {L"ID=9~", 0}, // no section at all
        {L"", 0},
        {nullptr, 0},
        // Too many digits for an int: the reading stops at the limit instead of wrapping.
        {L"section=ExtPoi~ID=99999999999999999999~", std::numeric_limits<int32_t>::max()},
        {L"section=ExtPoi~ID=4294967313~", std::numeric_limits<int32_t>::max()},
        {L"section=ExtPoi~ID=-99999999999~", std::numeric_limits<int32_t>::min()},
        {L"section=ExtPoi~ID=2147483647~", std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadExtPoiId(Poi(c.text)), c.id) << (c.text ? c.text : L"(none)");
    EXPECT_EQ(ReadExtPoiId(ResultItemPtr()), 0);
}

TEST(PoiInfoText, SectionValuesReadOnlyClosedRecords)
{
    const ResultItemPtr poi = Poi(L"section=PoiWarner~Type=1~Speed=50");
    std::wstring value;
    BuildResultTextList(value, poi, L"PoiWarner", L"Type", L"0");
    EXPECT_EQ(value, L"1");
    // The last argument is the default. Speed has no closing "~", so -1 comes back and not 50.
    BuildResultTextList(value, poi, L"PoiWarner", L"Speed", L"-1");
    EXPECT_EQ(value, L"-1");
    EXPECT_EQ(GetPoiInfoText(poi), L"section=PoiWarner~Type=1~Speed=50");
}

TEST(PoiInfoText, ContactForm)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* phone;
        const wchar_t* www;
        const wchar_t* fax;
    };
    // Names must match whole and in case, so "Phone" and "xphone" give nothing, and the first of
    // two equal names wins.
    const Case cases[] = {
        {L"phone=+49 30 1234|www=www.example.org|fax=+49 30 1235", L"+49 30 1234", L"www.example.org", L"+49 30 1235"},
        {L"open=9-17|www=a.example|", L"", L"a.example", L""},
        {L"phone=1|phone=2", L"1", L"", L""},
        {L"Phone=1|xphone=2|phone=", L"", L"", L""},
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        const PoiContactData data = ReadPoiContactData(c.text);
        EXPECT_EQ(data.phone, c.phone) << c.text;
        EXPECT_EQ(data.www, c.www) << c.text;
        EXPECT_EQ(data.fax, c.fax) << c.text;
    }
}

} // namespace
