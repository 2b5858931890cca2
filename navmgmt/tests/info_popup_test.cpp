/*
 * Checks what the info popup, the pages it steps through and the GPS display show for a given
 * result, target or position. The page tests drive a CInfoPageFormatter through Walk, which asks
 * for page after page until the end page. The body tests make a new CInfoPopupFormatter for each
 * check, and the GPS tests set a position and read one GPSInfoData. The formatters find most of
 * their input in the session and the search manager, so a test has to set that state before it
 * calls GetData.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mapdata/map_object.h"
#include "navmgmt/info/gps_info_formatter.h"
#include "navmgmt/info/info_page_formatter.h"
#include "navmgmt/info/info_popup_formatter.h"
#include "navmgmt/tests/info_popup_fixture.h"
#include "platform/nav_time.h"
#include "platform/zone_file.h"
#include "tools/zonewriter/zone_image.h"

namespace {

using InfoPages = InfoPopupTest;
using InfoBody = InfoPopupTest;

// The fields of InfoPageData that the tests compare, with the texts narrowed so that they can be
// checked against plain literals.
struct Page {
    int32_t handle;
    int32_t number;
    int first;
    int start;
    std::string subtitle;
    std::string text;
    int32_t picture;
};

// Pages until GetData gives false or the end page (recorded with handle 0), at most limit.
std::vector<Page> Walk(CInfoPageFormatter& formatter, bool& lastResult, int limit = 12)
{
    std::vector<Page> pages;
    // Tells the caller how the walk ended: false only when GetData refused, true at the end page
    // or at the limit.
    lastResult = true;
    for (int i = 0; i < limit; ++i) {
        // New in each round, so a field that GetData does not set cannot show the value of the
        // page before.
        InfoPageData data;
        lastResult = formatter.GetData(data);
        if (!lastResult)
            break;
        pages.push_back({data.pageHandle, data.pageNumber, data.first, data.start, Narrow(data.subtitle),
                         Narrow(data.pageText), data.picture});
        // Tested after the push, so the end page is part of the result: one real page gives a size
        // of 2.
        if (data.pageHandle == 0)
            break;
    }
    return pages;
}

TEST_F(InfoPages, SingleItemKindsGiveOnePageThenTheEndPage)
{
    // Each kind reads another source, so each gets its own names. 1 and 3 take the selected
    // result, Lindau; 4 takes the session's target, Hauptstr.; 5 takes the country of the current
    // position, Usa.
    const ResultItemPtr city = Element(kResultCity, L"Lindau", Country(L"Deutschland", 1));
    CSearchSessionManager::Instance()->SetSelectedResult(city);
    session->SetTarget(TargetOf(Element(kResultStreet, L"Hauptstr.", city)));
    Locate(Element(kResultStreet, L"Hafen", Element(kResultCity, L"Bregenz", Country(L"Usa", 82))));
    struct Case {
        int32_t kind;
        const char* text;
        const char* subtitle;
        int32_t picture;
    };
    // The subtitle is the name of the element above, so the city shows its country and the street
    // its city. Kind 5 shows only the country, without a subtitle but with a picture.
    const Case cases[] = {
        {1, "Lindau", "Deutschland", 0}, // no current search: the selected result
        {3, "Lindau", "Deutschland", 0},
        {4, "Hauptstr.", "Lindau", 0},
        {5, "USA", "", 330},
    };
    for (const Case& c : cases) {
        CInfoPageFormatter formatter(c.kind, 0);
        bool last = false;
        const std::vector<Page> pages = Walk(formatter, last);
        ASSERT_EQ(pages.size(), 2u) << c.kind;
        EXPECT_EQ(pages[0].handle, 1);
        EXPECT_EQ(pages[0].first, 1);
        EXPECT_EQ(pages[0].start, 1);
        EXPECT_EQ(pages[0].text, c.text) << c.kind;
        EXPECT_EQ(pages[0].subtitle, c.subtitle) << c.kind;
        EXPECT_EQ(pages[0].picture, c.picture) << c.kind;
        EXPECT_EQ(pages[1].handle, 0);
    }
}

TEST_F(InfoPages, AnAddressPointNamedByItsHouseNumberIsSubtitledWithItsStreet)
{
    // The element above the address point is a house number of the same name, so taking the next
    // element as subtitle would show "10" twice. The subtitle passes over it and comes from the
    // street.
    const ResultItemPtr street = Element(kResultStreet, L"Rosashton Avenue", Element(kResultCity, L"Rostorford"));
    CSearchSessionManager::Instance()->SetSelectedResult(
        Element(kResultAddressPoint, L"10", Element(kResultHouseNumber, L"10", street)));
    CInfoPageFormatter formatter(3, 0);
    bool last = false;
    const std::vector<Page> pages = Walk(formatter, last);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].text, "10");
    EXPECT_EQ(pages[0].subtitle, "Rosashton Avenue");
}

TEST_F(InfoPages, FixedPagesThenTheEndPage)
{
    // Kind 7 needs no result, target or position: its five pages are fixed.
    CInfoPageFormatter formatter(7, 0);
    bool last = false;
    const std::vector<Page> pages = Walk(formatter, last);
    ASSERT_EQ(pages.size(), 6u);
    for (int32_t i = 0; i < 5; ++i) {
        // All five pages share handle 1, so only the page number tells them apart. Handle 0 is
        // kept for the end page.
        EXPECT_EQ(pages[i].handle, 1);
        EXPECT_EQ(pages[i].number, i);
        EXPECT_EQ(pages[i].first, i == 0 ? 1 : 0);
        EXPECT_EQ(pages[i].start, i == 0 ? 1 : 0);
        EXPECT_EQ(pages[i].subtitle, "T288");
        // The texts run from T289 on page 0 to T293 on page 4, all under the subtitle T288.
        EXPECT_EQ(pages[i].text, "T" + std::to_string(289 + i));
        EXPECT_EQ(pages[i].picture, 801);
    }
    EXPECT_EQ(pages[5].handle, 0);
}

TEST_F(InfoPages, SearchHandlesArePagedAsTheyArriveAndMinusOneEnds)
{
    const ResultItemPtr country = Country(L"Deutschland", 1);
    const uint32_t a = Register(Element(kResultCity, L"Lindau", country));
    const uint32_t b = Register(Element(kResultCity, L"Wangen", country));
    // Selects the second result, to show that first and start are separate flags: first marks the
    // page that arrives first, start the page whose handle is the selected index.
    CSearchSessionManager::Instance()->SetSelectedIndex(static_cast<int32_t>(b));
    CInfoPageFormatter formatter(2, 0);
    InfoPageData data;
    // False here does not end the paging. The same formatter gives pages once handles have
    // arrived, so a caller may ask again.
    EXPECT_FALSE(formatter.GetData(data)); // nothing arrived yet
    formatter.OnResultHandle(true, a);
    formatter.OnResultHandle(false, b);
    // Handle 0 closes the list of results and comes out as the end page, which makes three pages
    // from two results.
    formatter.OnResultHandle(false, 0);
    bool last = false;
    const std::vector<Page> pages = Walk(formatter, last);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].text, "Lindau");
    EXPECT_EQ(pages[0].first, 1);
    EXPECT_EQ(pages[0].start, 0);
    EXPECT_EQ(pages[1].text, "Wangen");
    EXPECT_EQ(pages[1].start, 1); // the selected index
    EXPECT_EQ(pages[2].handle, 0);

    CInfoPageFormatter more(2, 0);
    // As a signed 32-bit number this is -1. Unlike handle 0 it gives no end page: GetData just
    // returns false.
    more.OnResultHandle(true, 0xFFFFFFFFu);
    EXPECT_FALSE(more.GetData(data));
}

TEST_F(InfoPages, RoutePlanPointsSkipThePositionAndFlagTheStartPoint)
{
    const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
    ASSERT_TRUE(plan);
    const ResultItemPtr country = Country(L"Deutschland", 1);
    // Plan index 0 is the current position, 1 is Lindau and 2 is Wangen. The position gets no
    // page, so Lindau is the first page although its index is 1.
    ASSERT_TRUE(plan->Insert(TargetOf(ResultItemPtr(), kTargetCurrentPosition), 0));
    ASSERT_TRUE(plan->Insert(TargetOf(Element(kResultCity, L"Lindau", country)), 1));
    ASSERT_TRUE(plan->Insert(TargetOf(Element(kResultCity, L"Wangen", country)), 2));
    // The second argument is the plan index of the start point, here Wangen. Page handles are the
    // plan index plus one, which keeps 0 free for the end page: Lindau at 1 has handle 2, Wangen
    // at 2 has handle 3.
    CInfoPageFormatter formatter(6, 2);
    bool last = false;
    const std::vector<Page> pages = Walk(formatter, last);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].handle, 2);
    EXPECT_EQ(pages[0].text, "Lindau");
    EXPECT_EQ(pages[0].first, 1);
    EXPECT_EQ(pages[0].start, 0);
    EXPECT_EQ(pages[1].handle, 3);
    EXPECT_EQ(pages[1].start, 1);
    EXPECT_EQ(pages[1].first, 0);
    EXPECT_EQ(pages[2].handle, 0);
}

TEST_F(InfoPages, CountryPicturesByNumber)
{
    struct Case {
        int32_t number;
        bool result;
        int32_t picture;
    };
    // The picture is 248 plus the country number: 1 gives 249 and 82 gives 330. Number 83 still
    // gives a page but picture 0. With -1 the country has no number at all, and then there is no
    // page.
    const Case cases[] = {{1, true, 249}, {82, true, 330}, {83, true, 0}, {-1, false, 0}};
    for (const Case& c : cases) {
        CSearchSessionManager::Instance()->SetSelectedResult(Country(L"Land", c.number));
        CInfoPageFormatter formatter(3, 0);
        InfoPageData data;
        ASSERT_EQ(formatter.GetData(data), c.result) << c.number;
        // Checked after a refusal as well: the picture must then still be 0.
        EXPECT_EQ(data.picture, c.picture) << c.number;
    }
}

TEST_F(InfoPages, ExtPoiEntriesArePages)
{
    const ResultItemPtr city = Element(kResultCity, L"Lindau", Country(L"Deutschland", 1));
    // Makes a POI whose text under key 7 names the ExtPoi entry by its id. The name has to begin
    // with "Ext", or the fake store gives no key for it.
    const auto poi = [&](int32_t id) {
        ResultItemPtr item = Element(kResultPoi, L"ExtMuseum", city);
        SetPayloadText(item, 7, L"section=ExtPoi~ID=" + std::to_wstring(id) + L"~");
        return item;
    };
    // Three entries for id 3, one for id 1 below and none for id 9, the three cases that the POIs
    // of this test ask for.
    ext->pages[3] = {ExtEntry(11, L"Rooms", L"Guide"), ExtEntry(0, L"Prices", L"Guide"),
                     ExtEntry(12, L"Hours", L"Guide")};
    ext->pages[1] = {ExtEntry(13, L"", L"Guide")};

    CSearchSessionManager::Instance()->SetSelectedResult(poi(3));
    CInfoPageFormatter three(3, 0);
    bool last = false;
    const std::vector<Page> pages = Walk(three, last);
    ASSERT_EQ(pages.size(), 4u);
    // With several entries each line gets a counter, and the POI's name follows the entry's title
    // in the subtitle.
    const char* texts[] = {"Rooms 1 / 3", "Prices 2 / 3", "Hours 3 / 3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].text, texts[i]);
        EXPECT_EQ(pages[i].subtitle, "Guide ExtMuseum");
        EXPECT_EQ(pages[i].number, i);
        EXPECT_EQ(pages[i].first, i == 0 ? 1 : 0);
    }
    EXPECT_EQ(pages[0].picture, 11);
    EXPECT_EQ(pages[3].handle, 0);

    CSearchSessionManager::Instance()->SetSelectedResult(poi(1));
    CInfoPageFormatter one(3, 0);
    const std::vector<Page> single = Walk(one, last);
    ASSERT_EQ(single.size(), 2u);
    // The single entry has no line text. The POI's name takes its place without a counter, and the
    // subtitle is the entry's title alone.
    EXPECT_EQ(single[0].text, "ExtMuseum");
    EXPECT_EQ(single[0].subtitle, "Guide");
    EXPECT_EQ(single[0].picture, 13);

    // An ExtPoi reference without stored pages gives no page at all; the formatter does not fall
    // back to a plain page with the POI's name.
    CSearchSessionManager::Instance()->SetSelectedResult(poi(9));
    CInfoPageFormatter none(3, 0);
    InfoPageData data;
    EXPECT_FALSE(none.GetData(data));
}

TEST_F(InfoBody, ContactTokensTheLaterOfAKindWinning)
{
    struct Case {
        const wchar_t* text;
        const char* phone;
        const char* www;
        const char* fax;
    };
    // Tokens are split at the bar. In "phone=1|phone=2" the second replaces the first, and a kind
    // that does not occur gives an empty text.
    const Case cases[] = {
        {L"phone=0831 1|www=a.de|fax=0831 2", "0831 1", "a.de", "0831 2"},
        {L"phone=1|phone=2|www=x|www=y", "2", "y", ""},
        {L"no tokens here", "", "", ""},
    };
    for (const Case& c : cases) {
        ResultItemPtr poi = Element(kResultPoi, L"Krone", Element(kResultCity, L"Lindau"));
        SetPayloadText(poi, 7, c.text);
        SetPayloadText(poi, 10, L"Hauptstr. 1");
        CSearchSessionManager::Instance()->SetSelectedResult(poi);
        // An old number is put in first, to show that a POI without a phone token empties it;
        // otherwise the number of the place shown before would stay current.
        SetCurrentPhoneNumber(CTextString(L"old"));
        InfoPopupData data;
        // The second argument is the page, counted from 0, and the third the kind of source, where
        // 3 is the selected result as in the page formatter.
        ASSERT_TRUE(CInfoPopupFormatter(0, 0, 3).GetData(data));
        EXPECT_EQ(data.kind, InfoPopupData::kContact);
        EXPECT_EQ(Narrow(GetCurrentPhoneNumber()), c.phone);
        EXPECT_EQ(Narrow(data.www), c.www);
        EXPECT_EQ(Narrow(data.fax), c.fax);
        // rfind from position 0 compares only the beginning, so the lines after the street line
        // are left open here.
        EXPECT_EQ(Narrow(data.address).rfind("\n \nHauptstr. 1\n", 0), 0u) << Narrow(data.address);
    }
}

// The page names the place above its address: the address lines leave its name out and keep
// where it is.
TEST_F(InfoBody, TheContactAddressLeavesOutThePlacesOwnName)
{
    ResultItemPtr poi = Element(kResultPoi, L"Krone", Element(kResultCity, L"Lindau"));
    SetPayloadText(poi, 10, L"Hauptstr. 1");
    CSearchSessionManager::Instance()->SetSelectedResult(poi);
    InfoPopupData data;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 3).GetData(data));
    const std::string address = Narrow(data.address);
    EXPECT_EQ(address.rfind("\n \nHauptstr. 1\n", 0), 0u) << address;
    // Only the POI's own name is dropped. The city comes from the chain and must stay, or the
    // address would no longer say where the place is.
    EXPECT_EQ(address.find("Krone"), std::string::npos) << address;
    EXPECT_NE(address.find("Lindau"), std::string::npos) << address;
}

TEST_F(InfoBody, ElementTextsFromTheCountryUp)
{
    // This country has number 1 and not the 82 used in the page test, yet the line reads "USA":
    // the spelling follows the name, not the number.
    const ResultItemPtr usa = Country(L"Usa", 1);
    CSearchSessionManager::Instance()->SetSelectedResult(
        Element(kResultStreet, L"Main St", Element(kResultCity, L"Boston", usa)));
    InfoPopupData data;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 3).GetData(data));
    EXPECT_EQ(data.kind, InfoPopupData::kElementTexts);
    // The chain leads from the street up to the country, but the lines come out the other way
    // round, country first.
    EXPECT_EQ(Lines(data.elementTexts), (std::vector<std::string>{"USA", "Boston", "Main St"}));

    // A named address point hides the streets below it; a position named as the element
    // below it is left out.
    const ResultItemPtr city = Element(kResultCity, L"Lindau", Country(L"Deutschland", 1));
    CSearchSessionManager::Instance()->SetSelectedResult(
        Element(kResultAddressPoint, L"Hof", Element(kResultStreet, L"Weg", city)));
    InfoPopupData hidden;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 3).GetData(hidden));
    EXPECT_EQ(Lines(hidden.elementTexts), (std::vector<std::string>{"Deutschland", "Lindau", "Hof"}));
    CSearchSessionManager::Instance()->SetSelectedResult(
        Element(kResultPosition, L"Weg", Element(kResultStreet, L"Weg", city)));
    InfoPopupData twice;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 3).GetData(twice));
    EXPECT_EQ(Lines(twice.elementTexts), (std::vector<std::string>{"Deutschland", "Lindau", "Weg"}));
}

TEST_F(InfoBody, ElementTextsNameEachPlaceOnce)
{
    // A house number found in its town: the address point is named by the house number, its
    // text is the town, and the town's area has the town's name.
    const ResultItemPtr street =
        Element(kResultStreet, L"Rosashton Avenue",
                Element(kResultCity, L"Rostorford",
                        Element(kResultArea3, L"Rostorford", Element(kResultFederalState, L"Aldermoor"))));
    // The chain says Rostorford three times, as the address point's text, as city and as area, and
    // "10" twice. Six elements must therefore come out as four lines.
    CSearchSessionManager::Instance()->SetSelectedResult(
        Element(kResultAddressPoint, L"10", Element(kResultHouseNumber, L"10", street), L"Rostorford"));
    InfoPopupData found;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 3).GetData(found));
    EXPECT_EQ(Lines(found.elementTexts),
              (std::vector<std::string>{"Aldermoor", "Rostorford", "Rosashton Avenue", "10"}));

    // A district of another name still heads its town's line.
    CSearchSessionManager::Instance()->SetSelectedResult(
        Element(kResultStreet, L"Weg", Element(kResultCity, L"Lindau", Country(L"Deutschland", 1)), L"Aeschach"));
    InfoPopupData district;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 3).GetData(district));
    // The street's own text, Aeschach, differs from the town's name. It is set before the town in
    // the same line and gets no line of its own.
    EXPECT_EQ(Lines(district.elementTexts), (std::vector<std::string>{"Deutschland", "Aeschach Lindau", "Weg"}));
}

TEST_F(InfoBody, CountryInformationFromTheSettings)
{
    // The position's target is a city, so the formatter has to go up the chain to find the
    // country. Its number 49 picks the Country element with that ID in the settings.
    Locate(Element(kResultCity, L"Lindau", Country(L"Deutschland", 49)));
    InfoPopupData data;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 5).GetData(data));
    EXPECT_EQ(data.kind, InfoPopupData::kCountry);
    EXPECT_EQ(data.countryId, 49);
    EXPECT_EQ(data.unitKind, 2);
    EXPECT_EQ(Narrow(data.townSpeed), "50");
    EXPECT_EQ(Narrow(data.outsideTownSpeed), "100");
    EXPECT_EQ(Narrow(data.motorwaySpeed), "130");
    // The icons have a fixed order of their own: the settings list vest before bulb, the result
    // has bulb first. The light is 0 and gets no icon.
    EXPECT_EQ(data.equipmentIcons, (std::vector<int32_t>{246, 245})); // bulb, vest
    EXPECT_EQ(Narrow(data.countryTextA), "T447");
    EXPECT_EQ(Narrow(data.countryTextB), "T519");

    Locate(Country(L"Oesterreich", 40));
    InfoPopupData alcohol;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 5).GetData(alcohol));
    EXPECT_EQ(alcohol.unitKind, 1);
    EXPECT_EQ(Narrow(alcohol.alcoholLimit), "0.5");
    // Here too the order is not that of the settings, which name alcohol before tow.
    EXPECT_EQ(alcohol.equipmentIcons, (std::vector<int32_t>{242, 244})); // tow, alcohol
    EXPECT_TRUE(alcohol.townSpeed.GetLength() == 0);

    // A country without a number cannot be matched with the settings, so there is nothing to show
    // and GetData returns false.
    Locate(Country(L"Nirgendwo", -1));
    InfoPopupData none;
    EXPECT_FALSE(CInfoPopupFormatter(0, 0, 5).GetData(none));
}

TEST_F(InfoBody, FixedPagesExtPoiBlocksAndTheMapContext)
{
    for (int32_t page = 0; page < 6; ++page) {
        InfoPopupData data;
        // Pages 0 to 4 give T294 to T298. Page 5 is past the end: GetData returns false and the
        // text stays empty, but mapContext is set all the same.
        EXPECT_EQ(CInfoPopupFormatter(0, page, 7).GetData(data), page < 5) << page;
        EXPECT_EQ(Narrow(data.pageText), page < 5 ? "T" + std::to_string(294 + page) : "");
        EXPECT_EQ(data.mapContext, 1);
    }
    // mapContext follows the current dialog: it was 1 in the loop above and is 0 once dialog 3 is
    // current.
    CDialogHistory::Instance()->SetCurrentIndex(3);
    InfoPopupData map;
    ASSERT_TRUE(CInfoPopupFormatter(0, 0, 7).GetData(map));
    EXPECT_EQ(map.mapContext, 0);

    ResultItemPtr poi = Element(kResultPoi, L"ExtMuseum", Element(kResultCity, L"Lindau"));
    SetPayloadText(poi, 7, L"section=ExtPoi~ID=3~");
    ext->pages[3] = {ExtEntry(0, L"Rooms", L"Guide")};
    CSearchSessionManager::Instance()->SetSelectedResult(poi);
    InfoPopupData blocks;
    ASSERT_TRUE(CInfoPopupFormatter(0, 1, 1).GetData(blocks)); // mode 1 without a search: 3
    EXPECT_EQ(blocks.kind, InfoPopupData::kExtPoi);
    ASSERT_TRUE(blocks.extPoiBlocks);
    // The formatter counts pages from 0 and the store from 1, so page 1 is asked for as 2. Id 3
    // has a single entry here, so the request does not depend on how many entries are stored.
    EXPECT_EQ(ext->asked, (std::vector<std::string>{"3/2"}));
}

// The displayed times depend on the zone folder and the 24-hour flag, which are shared by the
// whole process. The fixture saves both, sets known values and puts them back. The zone folder
// holds one generated file, Test/Central, so the results do not depend on the zone data of the
// machine.
class GpsInfo : public InfoPopupTest {
protected:
    void SetUp() override
    {
        InfoPopupTest::SetUp();
        zoneFolder_ = plat::GetZoneFolder();
        const std::filesystem::path zones = kit.root.Path() / "zoneinfo";
        std::filesystem::create_directories(zones / "Test");
        const std::vector<uint8_t> bytes = zonetest::WriteZoneFile(zonetest::CentralEurope());
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete before the zone folder is switched to it.
        std::ofstream(zones / "Test" / "Central", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        plat::SetZoneFolder(zones);
        hours24_ = plat::CNavTime::get24Hours();
        plat::CNavTime::set24Hours(true);
    }
    void TearDown() override
    {
        // Put back before the base is torn down, because the zone folder lies inside the kit's own
        // root folder.
        plat::CNavTime::set24Hours(hours24_);
        plat::SetZoneFolder(zoneFolder_);
        InfoPopupTest::TearDown();
    }
    void Imperial(bool on) { kit.core->GetAppFunctionalityImpl()->SetDistanceUnit(on ? 1 : 0); }

    std::filesystem::path zoneFolder_;
    bool hours24_ = true;
};

// A position on a road of the test zone.
class ZonedPosition : public ChainPosition {
public:
    using ChainPosition::ChainPosition;
    // The road is how the formatter learns the time zone of the position. A position without one
    // has no zone, and its local time stays the same as its position time.
    bool QueryLinkObject(MapObjectPtr& out) override
    {
        out = MapObjectPtr(new ZonedRoad);
        return true;
    }

private:
    class ZonedRoad : public MapObject {
    public:
        ZonedRoad() : MapObject(DatasetLinkPtr(), 0, ShapeRecord{}) {}
        bool GetTimeZone(TimeZoneInfoPtr& out) override
        {
            const std::string zone = "Test/Central";
            // Six bytes, here all zero, then the zone name and a closing zero byte: 6 + 12 + 1 =
            // 19 bytes.
            std::vector<uint8_t> record(6, 0);
            record.insert(record.end(), zone.begin(), zone.end());
            record.push_back(0);
            return ReplaceTimeZoneInfo(out, record.data(), record.size());
        }
    };
};

TEST_F(GpsInfo, NoPositionGivesEmptyTextsAndNoAddress)
{
    GPSInfoData data;
    // Old values are put in first, to show that GetData empties the texts and the address list
    // when there is no position, instead of leaving them as they were.
    data.speed = CTextString(L"old");
    data.address.PushBack(CTextString(L"old"));
    ASSERT_TRUE(CGPSInfoFormatter(3).GetData(data));
    // The states used in these tests are 0 for a sample without data, 1 for no fix and 2 for a
    // valid fix. Having no position at all counts as 1, not as 0.
    EXPECT_EQ(data.fixState, 1);
    EXPECT_EQ(data.noAddress, 1);
    EXPECT_EQ(data.speed.GetLength(), 0);
    EXPECT_TRUE(data.address.IsEmpty());
}

TEST_F(GpsInfo, TimesByZoneAndFormat)
{
    // 2024-06-15 10:20:30 UTC: summer time in the test zone, two hours ahead.
    const uint32_t fixTime = 1718446830;
    six::RefCntPtr<FakePosition> plain = Position(kGpsValidFix);
    plain->info.fixTime = fixTime;
    GPSInfoData data;
    ASSERT_TRUE(CGPSInfoFormatter(3).GetData(data));
    EXPECT_EQ(Narrow(data.positionTime), "10:20:30"); // no long format in the settings
    // This position gives no road, so no zone is known and the local time repeats the position
    // time.
    EXPECT_EQ(Narrow(data.localTime), "10:20:30");

    six::RefCntPtr<ZonedPosition> zoned(new ZonedPosition(kit.core, ResultItemPtr()));
    zoned->info.fixTime = fixTime;
    session->SetPosition(GpsPositionPtr(six::RefCntPtr<IGPSPosition>(zoned)));
    GPSInfoData local;
    ASSERT_TRUE(CGPSInfoFormatter(3).GetData(local));
    EXPECT_EQ(Narrow(local.positionTime), "10:20:30");
    // Only the local time moves by the two hours; the position time above stays in UTC.
    EXPECT_EQ(Narrow(local.localTime), "12:20:30");
}

TEST_F(GpsInfo, SpeedsHeightsAndTheOtherTexts)
{
    struct Case {
        bool imperial;
        int32_t speed;
        int32_t altitude;
        const char* speedText;
        const char* altitudeText;
    };
    // Speeds are given in km/h and heights in metres. 100 km/h is about 62.1 mph and 250 m about
    // 820.2 ft, both shown without decimals. A speed of 0 has no unit, and a height below sea
    // level keeps its sign.
    const Case cases[] = {
        {false, 0, 250, "0", "250m"},
        {false, 5, 250, "5km/h", "250m"},
        {false, 57, -3, "57km/h", "-3m"},
        {true, 100, 250, "62mph", "820ft"},
    };
    for (const Case& c : cases) {
        Imperial(c.imperial);
        six::RefCntPtr<FakePosition> position = Position(kGpsNoFix, 7, 271);
        // The values are filled in after the position was made current. That works because the
        // session holds the same object and the formatter reads it only in GetData.
        position->info.speed = c.speed;
        position->info.altitude = c.altitude;
        position->info.hdop = 1.25f;
        position->info.longitude = 9.5f;
        position->info.latitude = 47.25f;
        GPSInfoData data;
        ASSERT_TRUE(CGPSInfoFormatter(3).GetData(data));
        EXPECT_EQ(data.fixState, 1);
        // Without a fix the address is held back, while the measured values below are still shown.
        EXPECT_EQ(data.noAddress, 1);
        EXPECT_EQ(Narrow(data.speed), c.speedText) << c.speed;
        EXPECT_EQ(Narrow(data.altitude), c.altitudeText) << c.altitude;
        // Compared as wide text, because the degree sign is not an ASCII character.
        EXPECT_EQ(ToWString(data.heading), L"271\u00B0");
        EXPECT_EQ(Narrow(data.satellites), "7");
        // 1.25 lies exactly between two values and comes out as 1.2, not 1.3.
        EXPECT_EQ(Narrow(data.dilution), "1.2");
        EXPECT_EQ(Narrow(data.longitude), "9.500000");
        EXPECT_EQ(Narrow(data.latitude), "47.250000");
    }
}

// Mended: between two rounds of a replayed recording the receiver's empty sample showed its
// placeholders as values ("00:00:00", 4294967295 satellites, "-2.0", "-5000m"). The empty sample
// shows nothing; a fix without position leaves empty what the receiver did not send.
TEST_F(GpsInfo, PlaceholdersOfMissingDataAreNeverShown)
{
    six::RefCntPtr<FakePosition> empty = Position(kGpsNoData, -1, 0);
    empty->info.hdop = -2.0f;
    empty->info.altitude = -5000;
    GPSInfoData data;
    // An empty sample is a state to show and not a failure, so GetData still returns true.
    ASSERT_TRUE(CGPSInfoFormatter(3).GetData(data));
    EXPECT_EQ(data.fixState, 0);
    for (const CTextString* text : {&data.positionTime, &data.localTime, &data.longitude, &data.latitude,
                                    &data.altitude, &data.heading, &data.satellites, &data.dilution, &data.speed})
        EXPECT_EQ(text->GetLength(), 0) << Narrow(*text);

    struct Case {
        int32_t satellites;
        float hdop;
        int32_t altitude;
        const char* satellitesText;
        const char* dilutionText;
        const char* altitudeText;
    };
    // A dilution of -3 or less is a real value moved down by 3: -4.5 gives 4.5 - 3 = 1.5 and -3.0
    // gives 0.0, while -1.0 means that none was sent. In the same way 0 satellites and height 0
    // are real and shown, and only -1 and -5000 stay empty.
    const Case cases[] = {
        {-1, -1.0f, -5000, "", "", ""},
        // Fix quality 0 with the receiver's HDOP 1.5 keeps it as -4.5.
        {3, -4.5f, 12, "3", "1.5", "12m"},
        {0, -3.0f, 0, "0", "0.0", "0m"},
    };
    for (const Case& c : cases) {
        six::RefCntPtr<FakePosition> position = Position(kGpsNoFix, c.satellites, 90);
        position->info.hdop = c.hdop;
        position->info.altitude = c.altitude;
        GPSInfoData shown;
        ASSERT_TRUE(CGPSInfoFormatter(3).GetData(shown));
        EXPECT_EQ(shown.fixState, 1);
        EXPECT_EQ(Narrow(shown.satellites), c.satellitesText) << c.satellites;
        EXPECT_EQ(Narrow(shown.dilution), c.dilutionText) << c.hdop;
        EXPECT_EQ(Narrow(shown.altitude), c.altitudeText) << c.altitude;
    }
}

TEST_F(GpsInfo, AddressOnlyWithAValidFixAndThePositionAsTarget)
{
    // One chain serves both halves of the test: it gives the address lines, and then the name that
    // the new target must carry.
    const ResultItemPtr street = Element(kResultStreet, L"Hafen", Element(kResultCity, L"Lindau", Country(L"D", 1)));
    six::RefCntPtr<ChainPosition> position(new ChainPosition(kit.core, street));
    session->SetPosition(GpsPositionPtr(six::RefCntPtr<IGPSPosition>(position)));
    GPSInfoData data;
    ASSERT_TRUE(CGPSInfoFormatter(3).GetData(data));
    EXPECT_EQ(data.fixState, 2);
    EXPECT_EQ(data.noAddress, 0);
    EXPECT_FALSE(data.address.IsEmpty());

    // The command runs only when the handler is pumped, so the target may be read only after Pump.
    kit.Handler().AddCommand(new CUsePositionAsTargetCmd);
    kit.Pump();
    const TargetPtr target = session->GetTarget();
    ASSERT_TRUE(target);
    EXPECT_EQ(std::wstring(target->GetResultChain(false)->GetName()), L"Hafen");

    // The target is taken away first, so a target found below could only come from the second
    // command. A valid fix alone is not enough: this position is made without a chain, and the
    // command then sets no target.
    session->SetTarget(TargetPtr());
    Position(kGpsValidFix);
    kit.Handler().AddCommand(new CUsePositionAsTargetCmd);
    kit.Pump();
    EXPECT_FALSE(session->GetTarget());
}

} // namespace
