#include <gtest/gtest.h>

#include <string>

#include "navmgmt/mapscreen/header_formatter.h"
#include "navmgmt/mapscreen/speed_limit_formatter.h"
#include "navmgmt/tests/mapscreen_fixture.h"
#include "poi/poi_warner.h"
#include "poi/result_item.h"

namespace {

// A warned POI with the info text; isTmc: a traffic message, which has no POI.
PoiWarningPtr Warning(const wchar_t* infoText, bool isTmc = false)
{
    PoiWarningPtr warning(new PoiWarning);
    warning->isTmc = isTmc;
    ResultItemPtr poi = CreateResultItem(kResultPoi, 0);
    AsResultItemImpl(poi)->SetName(L"Camera");
    AsResultItemImpl(poi)->Values().SetText(ResultAttributeExtended, infoText);
    warning->resultItem = poi;
    return warning;
}

// Country 49: black on yellow motorway signs; a main road sign without a background; white on
// blue for other roads.
std::string SignColours()
{
    return "<SignPostInfo><Country ID=\"49\">"
           "<Highway><FG>ffffff</FG><BG>ff</BG></Highway>"
           "<MainRoad><FG>0</FG></MainRoad>"
           "<Basic><FG>0</FG><BG>ffff00</BG></Basic>"
           "</Country></SignPostInfo>";
}

class MapScreenFields : public MapScreenTest {
protected:
    MapScreenFields() : MapScreenTest(JunctionViewScreen("", "0") + SignColours()) {}

    void Warnings(std::initializer_list<PoiWarningPtr> list)
    {
        PoiWarningsPtr warnings(new PoiWarnings);
        warnings->warnings = list;
        warnings->hasWarnings = list.size() != 0;
        session->SetPoiWarnings(warnings);
    }
    void Country(int32_t number)
    {
        six::RefCntPtr<FakePosition> position = Position(kGpsValidFix, 7);
        position->road.countryNumber = number;
    }
    void Limit(int32_t limit, int32_t kind, bool alert)
    {
        RoadInfo info;
        info.attributes.speedLimit = limit;
        info.attributes.limitQualifier = kind;
        info.overLimit = alert;
        session->SetRoadInfo(info);
    }
    void Modes(int32_t speedLimits, int32_t partSpeedLimits)
    {
        ASSERT_TRUE(kit.settings->SetInt(kSettingsUser, L"/Settings/Display/SpeedLimits", speedLimits));
        ASSERT_TRUE(kit.settings->SetInt(kSettingsUser, L"/Settings/Display/PartSpeedLimits", partSpeedLimits));
    }
    SpeedLimitData Sign()
    {
        SpeedLimitData data;
        EXPECT_TRUE(CSpeedLimitFormatter().GetData(data));
        return data;
    }
    void Road(int32_t kind, std::vector<std::wstring> names, int32_t objectId = 12, const wchar_t* number = L"A9")
    {
        MapObjectDescription road;
        road.primaryText = number;
        road.secondaryText = L"Nuremberg";
        road.names = std::move(names);
        road.objectId = objectId;
        road.kind = kind;
        session->SetCurrentRoad(road);
    }
    HeaderSignData Header()
    {
        HeaderSignData data;
        EXPECT_TRUE(CHeaderFormatter().GetData(data));
        return data;
    }
};

} // namespace

TEST_F(MapScreenFields, CamerasGiveTheirSmallestSpeed)
{
    Country(49);
    Warnings({Warning(L"section=PoiWarner~Type=1~Speed=80~"), Warning(L"section=PoiWarner~Type=1~Speed=60~")});
    SpeedLimitData sign = Sign();
    EXPECT_EQ(Narrow(sign.text), "60");
    EXPECT_EQ(sign.source, 1);
    EXPECT_EQ(sign.style, 1);
    EXPECT_EQ(sign.alertStyle, 1);
    EXPECT_EQ(sign.signKind, 4);

    // A camera without a speed, and one whose speed is a digit string far beyond an int: it
    // saturates instead of wrapping to a small or negative number.
    Country(7);
    struct Case {
        const wchar_t* info;
        const char* text;
    };
    const Case cases[] = {
        {L"section=PoiWarner~Type=1~", "!"},
        {L"section=PoiWarner~Type=1~Speed=0~", "!"},
        {L"section=PoiWarner~Type=1~Speed=123456789012345678901234567890~", "2147483647"},
        {L"section=PoiWarner~Type=1~Speed=4294967326~", "2147483647"},
    };
    for (const Case& c : cases) {
        Warnings({Warning(c.info)});
        sign = Sign();
        EXPECT_EQ(Narrow(sign.text), c.text) << Narrow(CTextString(c.info));
        EXPECT_EQ(sign.source, 1);
        EXPECT_EQ(sign.style, 0);
    }
}

TEST_F(MapScreenFields, TrafficWarningsAndOtherTypesLeaveTheRoadLimit)
{
    Limit(50, 0, false);
    Warnings({Warning(L"section=PoiWarner~Type=1~Speed=30~", true), Warning(L"section=PoiWarner~Type=3~")});
    SpeedLimitData sign = Sign();
    EXPECT_EQ(sign.source, 2);
    EXPECT_EQ(Narrow(sign.text), "50");

    // Another warned place wins the source and keeps the camera's text.
    Warnings({Warning(L"section=PoiWarner~Type=1~Speed=30~"), Warning(L"section=PoiWarner~Type=2~")});
    sign = Sign();
    EXPECT_EQ(sign.source, 0);
    EXPECT_EQ(Narrow(sign.text), "30");
}

TEST_F(MapScreenFields, RoadLimitByModeKindAndJunctionView)
{
    Country(7);
    struct Case {
        int32_t mode;
        int32_t kind;
        bool alert;
        bool junctionView; // shown with SpeedWarning "0" for the screen
        int32_t style;
        int32_t signKind;
        int32_t alertStyle;
    };
    const Case cases[] = {
        {0, 0, false, false, 2, 4, 2},
        {0, 3, true, false, 2, 4, 2},
        {1, 0, false, false, 0, 4, 2},
        {1, 0, true, false, 0, 4, 0},
        {1, 3, false, false, 0, 3, 2},
        {2, 0, false, false, 2, 4, 2},
        {2, 0, true, false, 0, 4, 0},
        {2, 3, false, false, 0, 3, 2},
        {1, 0, false, true, 2, 4, 2},
        {2, 0, true, true, 2, 4, 2},
        // Conditional limits ignore the junction view's switch.
        {1, 3, false, true, 0, 3, 2},
    };
    for (const Case& c : cases) {
        Modes(c.mode, 1);
        Limit(50, c.kind, c.alert);
        JunctionView(c.junctionView, false);
        const SpeedLimitData sign = Sign();
        const std::string label = "mode " + std::to_string(c.mode) + " kind " + std::to_string(c.kind) + " alert " +
                                  std::to_string(c.alert) + " junction view " + std::to_string(c.junctionView);
        EXPECT_EQ(sign.style, c.style) << label;
        EXPECT_EQ(sign.signKind, c.signKind) << label;
        EXPECT_EQ(sign.alertStyle, c.alertStyle) << label;
        EXPECT_EQ(sign.source, 2) << label;
        EXPECT_EQ(Narrow(sign.text), c.style == 2 ? "" : "50") << label;
    }
}

TEST_F(MapScreenFields, ConditionalKindsAndCountry49)
{
    Modes(1, 1);
    struct Case {
        int32_t kind;
        int32_t signKind;
    };
    const Case cases[] = {{2, 1}, {3, 3}, {4, 0}, {5, 2}, {7, 4}};
    for (const Case& c : cases) {
        Limit(30, c.kind, false);
        EXPECT_EQ(Sign().signKind, c.signKind) << c.kind;
    }
    // Without conditional signs a conditional limit is shown only as a plain one would be.
    Modes(1, 0);
    Limit(30, 3, false);
    EXPECT_EQ(Sign().style, 2);

    Modes(1, 1);
    Country(49);
    Limit(50, 0, true);
    const SpeedLimitData sign = Sign();
    EXPECT_EQ(sign.style, 1);
    EXPECT_EQ(sign.alertStyle, 1);

    // No limit: nothing shown.
    Limit(-1, 0, true);
    const SpeedLimitData none = Sign();
    EXPECT_EQ(none.style, 2);
    EXPECT_EQ(none.alertStyle, 2);
    EXPECT_EQ(none.source, 2);
    EXPECT_EQ(none.signKind, 4);
}

TEST_F(MapScreenFields, HeaderColoursByRoadKind)
{
    Country(49);
    struct Case {
        int32_t kind;
        uint32_t foreground;
        uint32_t background;
    };
    const Case cases[] = {
        {0, 0xFFFFFF, 0xFF},
        {1, 0xFFFFFF, 0}, // no BG key: white on black though FG is there
        {2, 0, 0xFFFF00},
        {5, 0xFFFFFF, 0},
    };
    for (const Case& c : cases) {
        Road(c.kind, {L"Autobahn"});
        const HeaderSignData header = Header();
        EXPECT_EQ(header.hidden, 0) << c.kind;
        EXPECT_EQ(header.foreground, c.foreground) << c.kind;
        EXPECT_EQ(header.background, c.background) << c.kind;
    }
}

TEST_F(MapScreenFields, HeaderTextsAndHiding)
{
    Country(49);
    Road(0, {L"Munich", L"Berlin"});
    HeaderSignData header = Header();
    EXPECT_EQ(Narrow(header.nameLine), "A9 Munich");
    EXPECT_EQ(Narrow(header.objectText), "Nuremberg");
    Road(0, {});
    EXPECT_EQ(Narrow(Header().nameLine), "A9");
    // An exit ramp without a number: the sign's destination without a leading blank, and the
    // exit's number behind the exit word, as the street line shows it.
    Road(0, {L"Northtown [3]"}, 12, L"");
    EXPECT_EQ(Narrow(Header().nameLine), "Northtown T614 3");
    // A ramp without name, number, place or sign shows no blank sign.
    MapObjectDescription ramp;
    ramp.names = {L""};
    ramp.objectId = 13;
    session->SetCurrentRoad(ramp);
    EXPECT_EQ(Header().hidden, 1);
    ramp.secondaryText = L"Nuremberg";
    session->SetCurrentRoad(ramp);
    EXPECT_EQ(Header().hidden, 0) << "the place alone";

    // The junction view with its picture hides the sign unless the user dismissed it.
    session->SetJunctionPictureAvailable(true);
    JunctionView(true, false);
    EXPECT_EQ(Header().hidden, 1);
    JunctionView(true, true);
    EXPECT_EQ(Header().hidden, 0);
    JunctionView(false, false);

    ASSERT_TRUE(kit.settings->SetBool(kSettingsUser, L"/Settings/Display/TrafficSigns", false));
    EXPECT_EQ(Header().hidden, 1);
    ASSERT_TRUE(kit.settings->SetBool(kSettingsUser, L"/Settings/Display/TrafficSigns", true));
    EXPECT_EQ(Header().hidden, 0);

    Road(0, {L"Munich"}, -1);
    EXPECT_EQ(Header().hidden, 1) << "no object selected";
}
