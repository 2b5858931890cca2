// The trip indicator's boxes by their records, and the route mode's labels over the map: the
// wraps growing and shrinking on the label dialogs, centred on their anchors, an anchor far off
// the view, an empty list, the flags' backgrounds; the trip formatter's one record mapped.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/info.h"
#include "app/fillers/map_mode_filler_builders.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "app/fillers/trip_info_fillers.h"
#include "app/mapscreen/map.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Control positions and sizes are 16.16 fixed point, so one pixel is 0x10000 and Px(100) is
// 6553600. The product fits int32_t only for pixels from -32768 to 32767.
constexpr int32_t Px(int32_t pixels)
{
    return pixels * 0x10000;
}

// Looks for a part of any text traced so far, so a prefix before the message does not matter, and
// a report from an earlier run in the same test still counts.
bool Reported(const FillerTestKit& kit, const std::string& text)
{
    return std::any_of(kit.trace.texts.begin(), kit.trace.texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

// A null text gives false, so the result of a failed lookup can be passed straight in and shows up
// as a failed expectation instead of a crash.
bool HasText(CGUIText* text, const char* expected)
{
    return text && text->GetText() == CTextString(expected);
}

// What a text built in code or streamed starts with: font, size, colour and font parameter.
void SetTextProperties()
{
    // The properties are global, so the fixtures write them in SetUp, before they build a control
    // or load a dialog that has text.
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.SetGlobalIntegerProperty(-21, 7);
    properties.SetGlobalIntegerProperty(-20, 12);
    properties.SetGlobalIntegerProperty(-29, 0x102030);
    properties.SetGlobalFloatProperty(-19, 0.0f);
}

// What of a trip box its record hides.
struct TripHidden {
    // Flags the whole box, while the three below flag its rows one by one. All default to shown,
    // so a case names just what it hides, as in Trip({.duration = true}).
    bool box = false;
    bool distance = false;
    bool duration = false;
    bool arrival = false;
};

// A hidden part still carries its text, so hiding has to follow the flags and cannot be read off
// an empty text.
TripInfoRecord Trip(const TripHidden& hidden = {})
{
    TripInfoRecord record;
    record.boxHidden = hidden.box;
    record.distanceHidden = hidden.distance;
    record.distanceValue = CTextString("12");
    record.distanceUnit = CTextString("km");
    record.durationHidden = hidden.duration;
    record.duration = CTextString("00:15");
    record.arrivalHidden = hidden.arrival;
    record.arrivalTime = CTextString("12:30");
    return record;
}

// The map dialog's part around object 170: the indicator in a panel, the next box (child 0)
// and the total box (child 1), each with a header and three rows.
class TripIndicator : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextProperties();
        // The boxes built further down are given images 11 to 16, so these get their sizes first.
        for (int32_t image = 11; image <= 16; ++image)
            kit.nav.tree->gfx.SetImageSize(image, 100, 40);
        map = new CNavMap(0, 0, Px(100), Px(100), kit.Root(), CNavMap::kObjectId, nullptr);
        map->SetMode(CNavMap::kNormalMode);
        panel = kit.AddComposite(164);
        // Run addresses its filler to id 170, so the two numbers must stay the same.
        indicator = kit.AddComposite(170, panel);
        // The order of these two lines decides which box becomes child 0. The record pair runs the
        // other way round, total first and next second, which is easy to mix up when a case is
        // added.
        next = Box(1);
        total = Box(2);
    }
    // Builds a box whose rows are children 1 to 3: distance, duration, arrival. Row ids come from
    // the box id, so box 2 has rows 21, 22 and 23. The rows start empty, so a text found in one
    // later was written by the filler.
    CNavInfo* Box(int32_t id)
    {
        const CNavInfo::Images images = {11, 12, 13, 14, 15, 16};
        auto* box = new CNavInfo(0, 0, Px(100), Px(60), indicator, id, 0, 0, images, CTextString("head"), Px(10));
        for (int32_t row = 1; row <= 3; ++row)
            new CNavTextInfo(0, 0, Px(100), Px(12), box, id * 10 + row, CTextString(""), CTextString(""), 0);
        return box;
    }
    CGUIObject* Row(CNavInfo* box, uint32_t row) { return box->GetObjectByIndex(row); }
    // Runs one fresh filler over one scripted answer. The command takes the formatter over through
    // the unique_ptr, so tests count calls on the shared probe, which the fixture keeps across
    // runs.
    void Run(const TripInfoPair& data)
    {
        auto* formatter = new ScriptedFormatter<TripInfoPair>(probe);
        formatter->Then(data);
        kit.Post(new CTripIndicatorFillerCmd(ui::ObjectId(170),
                                             std::unique_ptr<IFillerDataSource<TripInfoPair>>(formatter)));
        kit.Pass();
    }

    FillerTestKit kit;
    std::shared_ptr<FormatterProbe> probe = std::make_shared<FormatterProbe>();
    CNavMap* map = nullptr;
    CGUICompositeObject* panel = nullptr;
    CGUICompositeObject* indicator = nullptr;
    CNavInfo* next = nullptr;
    CNavInfo* total = nullptr;
};

// A box is expected to vanish by its own flag and also when its three rows are all hidden. Without
// a total the whole indicator goes, even if the next stop has a full record.
TEST_F(TripIndicator, BoxesFollowTheirRecords)
{
    struct Case {
        const char* name;
        TripInfoRecord total;
        TripInfoRecord next;
        bool indicatorShown, totalShown, headerShown, nextShown;
    };
    // In each case the total's header is expected exactly when the next box is. The cases share
    // the fixture's controls, so what one hides is the state the next one starts from.
    const Case cases[] = {
        {"both trips", Trip(), Trip(), true, true, true, true},
        {"no next stop", Trip(), Trip({.box = true}), true, true, false, false},
        {"next rows all hidden", Trip({.duration = true}), Trip({.distance = true, .duration = true, .arrival = true}),
         true, true, false, false},
        {"total rows all hidden", Trip({.distance = true, .duration = true, .arrival = true}), Trip(), false, false,
         false, false},
        {"total box hidden", Trip({.box = true}), Trip(), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run({c.total, c.next});
        EXPECT_EQ(!indicator->IsInvisible(), c.indicatorShown);
        EXPECT_EQ(!total->IsInvisible(), c.totalShown);
        EXPECT_EQ(!total->GetHeaderField()->IsInvisible(), c.headerShown);
        EXPECT_EQ(!next->IsInvisible(), c.nextShown);
    }
}

// Row 2, the duration, is the flagged one, so the arrival must stay in row 3 and not move up into
// the gap.
TEST_F(TripIndicator, VisibleRowsGetTheirTexts)
{
    Run({Trip({.duration = true}), Trip({.box = true})});
    auto* distance = dynamic_cast<CNavTextInfo*>(Row(total, 1));
    // Stops the test if the row is missing or of another type, since the lines below dereference
    // it.
    ASSERT_NE(distance, nullptr);
    EXPECT_TRUE(HasText(distance->GetFirstText(), "12"));
    EXPECT_TRUE(HasText(distance->GetSecondText(), "km"));
    EXPECT_TRUE(Row(total, 2)->IsInvisible());
    EXPECT_TRUE(HasText(dynamic_cast<CNavTextInfo*>(Row(total, 3))->GetFirstText(), "12:30"));
}

// The records hide everything, so if one were applied the indicator would vanish. That it stays
// visible with no call counted shows that the mode is checked before the source is asked. Both
// rounds share one probe, so the count covers both modes.
TEST_F(TripIndicator, OutsideTheNavigationModeTheFormatterIsNotAsked)
{
    for (int32_t mode : {CNavMap::kScrollingMode, CNavMap::kCalculateRouteMode}) {
        map->SetMode(mode);
        Run({Trip({.box = true, .distance = true, .duration = true, .arrival = true}),
             Trip({.box = true, .distance = true, .duration = true, .arrival = true})});
        EXPECT_FALSE(indicator->IsInvisible());
    }
    EXPECT_EQ(probe->calls, 0);
}

TEST_F(TripIndicator, MissingPartsAreReported)
{
    // Takes the duration row out of the next box while the records still show every part.
    delete Row(next, 2);
    Run({Trip(), Trip()});
    EXPECT_TRUE(Reported(kit, "CTripIndicatorFillerCmd::Do(), one of the infos within the total or next infos does "
                              "not exist.\n"));
    EXPECT_TRUE(Reported(kit, "CTripIndicatorFillerCmd::Do: Caught an exception.\n"));
    // The row is still missing in this second run, yet the absent map is what it reports. Neither
    // run gets as far as the source, so the count stays at zero.
    delete map;
    Run({Trip(), Trip()});
    EXPECT_TRUE(Reported(kit, "CTripIndicatorFillerCmd::Do: The map object pointer is NULL.\n"));
    EXPECT_EQ(probe->calls, 0);
}

// Calls the static mapping directly, so no kit or filler is needed. The record's flags are
// integers: hidden = 0 leaves the total box shown, and singleStop = 1 hides the next box. The next
// stop's arrival text is mapped all the same.
TEST(TripInfoSource, OneRecordMapsToTheDestinationAndTheNextStop)
{
    TripIndicatorData data;
    data.hidden = 0;
    data.totalDistanceValue = CTextString("80");
    data.totalTimeHidden = 1;
    data.singleStop = 1;
    data.nextArrival = CTextString("10:05");
    data.nextDistanceHidden = 1;
    TripInfoPair pair;
    CTripInfoSource::Map(data, pair);
    EXPECT_FALSE(pair.total.boxHidden);
    EXPECT_TRUE(pair.total.distanceValue == CTextString("80"));
    EXPECT_TRUE(pair.total.durationHidden);
    EXPECT_TRUE(pair.next.boxHidden);
    EXPECT_TRUE(pair.next.distanceHidden);
    EXPECT_TRUE(pair.next.arrivalTime == CTextString("10:05"));
}

// The label dialogs: a route section bubble of 40 x 20 pixels with its distance and time
// fields, a route point flag of 20 x 20 with background 7.
class RouteLabels : public ::testing::Test {
protected:
    // Markup for one field of a bubble. The two texts inside it are the ones GetFirstText and
    // GetSecondText give after loading; for a distance they hold the value and the unit.
    static std::string TextInfo(int32_t id)
    {
        return "<CNavTextInfo ClassVersion='1' BackgroundImage='0' " + KitDialogs::Object(id, 0, 0, 40, 10) + ">" +
               Text() + Text() + "</CNavTextInfo>";
    }
    // The text starts as '-', which no expected label uses, so a field the filler skipped cannot
    // pass.
    static std::string Text()
    {
        return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='0' FocusedColor='0' GrayedColor='0' "
               "PressedColor='0' Font='7' FontSize='12' FontParameter='0' SingleLine='true' VerticalAlignment='0' "
               "HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='40' TextHeight='10' TextID='-1' "
               "Text='-'/>";
    }
    void SetUp() override { SetTextProperties(); }
    // Kept out of SetUp because one test needs the dialogs to be missing. A test that expects
    // labels has to call it before it posts its filler.
    void InstallLabelDialogs()
    {
        // Dialog 68 is the bubble: field 574 takes the distance with its unit, field 575 the
        // duration.
        dialogs.Add(68, 680,
                    "<Dialog><CGUICompositeObject ClassVersion='1' " + KitDialogs::Object(680, 0, 0, 40, 20) + ">" +
                        TextInfo(574) + TextInfo(575) + "</CGUICompositeObject></Dialog>");
        // Dialog 67 is the flag. Its background 7 is what remains when the filler sets none of its
        // own.
        dialogs.Add(67, 670,
                    "<Dialog><CGUITextField ClassVersion='1' BackgroundImageID='7' " +
                        KitDialogs::Object(670, 0, 0, 20, 20) + ">" + Text() + "</CGUITextField></Dialog>");
        dialogs.Install();
    }
    // The anchor is in whole pixels here, unlike the fixed-point positions of the controls. The
    // leg's ends keep their defaults; the test that makes a label move sets from and to itself.
    static RouteSectionLabel Section(int32_t x, int32_t y, const char* value)
    {
        RouteSectionLabel label;
        label.value = CTextString(value);
        label.unit = CTextString("km");
        label.duration = CTextString("0:10");
        label.x = x;
        label.y = y;
        return label;
    }
    // The bubbles all come from one dialog and repeat the ids 574 and 575, so the search starts at
    // one child of the wrap and not at the wrap. The child must exist; a field of another type
    // comes back as null, which HasText turns into false.
    CGUIText* FirstTextOf(int32_t child, int32_t id)
    {
        auto* field = dynamic_cast<CNavTextInfo*>(wrap->GetObjectByIndex(child)->GetObjectByID(id));
        return field ? field->GetFirstText() : nullptr;
    }

    FillerTestKit kit;
    KitDialogs dialogs;
    CGUICompositeObject* wrap = nullptr;
};

TEST_F(RouteLabels, SectionsGrowAndShrinkCentredOnTheirAnchors)
{
    InstallLabelDialogs();
    wrap = kit.AddComposite(CNavMap::kRouteSectionInfoWrapId);
    // Hidden at the start, so the first run shows that the filler reveals the wrap even for an
    // empty list.
    wrap->SetInvisible(true);
    auto* formatter = new ScriptedFormatter<std::vector<RouteSectionLabel>>();
    formatter->Then({});
    formatter->Then({Section(100, 50, "1"), Section(200, 60, "2"), Section(300, 70, "3"), Section(400, 80, "4"),
                     Section(500, 90, "5")});
    formatter->Then({Section(40000, -40000, "a"), Section(110, 120, "b"), Section(130, 140, "c")});
    auto* filler = new CRouteSectionInfoFillerCmd(CNavMap::kRouteSectionInfoWrapId,
                                                  std::unique_ptr<RouteSectionSource>(formatter));
    // The loop below posts this one pointer three times, which works only if the filler outlives
    // each run.
    EXPECT_TRUE(filler->IsPersistent());
    // These follow the scripted answers in order: five bubbles are added, then two have to go
    // again.
    const uint32_t counts[] = {0, 5, 3};
    for (uint32_t count : counts) {
        kit.Post(filler);
        kit.Pass();
        EXPECT_FALSE(wrap->IsInvisible());
        EXPECT_EQ(wrap->GetNumberOfObjects(), count);
    }
    // Centred: half the bubble's 40 x 20 pixels off the anchor; far anchors are clamped, off
    // the view, instead of wrapping around.
    EXPECT_EQ(wrap->GetObjectByIndex(0)->GetX(), Px(16383 - 20));
    // 40000 pixels do not fit 16.16 in 32 bits and would wrap to 40000 - 65536 = -25536, on the
    // opposite side. With the clamp the corner is at 16383 - 20 = 16363 across and -16383 - 10 =
    // -16393 down.
    EXPECT_EQ(wrap->GetObjectByIndex(0)->GetY(), Px(-16383 - 10));
    EXPECT_EQ(wrap->GetObjectByIndex(2)->GetX(), Px(130 - 20));
    EXPECT_EQ(wrap->GetObjectByIndex(2)->GetY(), Px(140 - 10));
    // The second bubble must now hold the new list's text, not the "2" of the run before.
    EXPECT_TRUE(HasText(FirstTextOf(1, 574), "b"));
    auto* distance = dynamic_cast<CNavTextInfo*>(wrap->GetObjectByIndex(1)->GetObjectByID(574));
    EXPECT_TRUE(HasText(distance->GetSecondText(), "km"));
    EXPECT_TRUE(HasText(FirstTextOf(1, 575), "0:10"));
    EXPECT_TRUE(kit.trace.texts.empty());
}

// A leg that runs back along the one before: its half-way point lies under the first label,
// so its label moves along it until it clears the first, the texts going with it.
TEST_F(RouteLabels, ALabelThatWouldMeetTheOneBeforeMovesAlongItsLeg)
{
    InstallLabelDialogs();
    wrap = kit.AddComposite(CNavMap::kRouteSectionInfoWrapId);
    auto* formatter = new ScriptedFormatter<std::vector<RouteSectionLabel>>();
    // 40 x 20 labels in the 100 x 100 wrap.
    RouteSectionLabel out = Section(50, 30, "300");
    out.from = {10, 30};
    out.to = {90, 30};
    // Centred on its anchor this label would cover x 45 to 85 and y 30 to 50, which cuts into the
    // first one's x 30 to 70 and y 20 to 40.
    RouteSectionLabel back = Section(65, 40, "180");
    back.from = {90, 30};
    back.to = {40, 50};
    formatter->Then({out, back});
    kit.Post(new CRouteSectionInfoFillerCmd(CNavMap::kRouteSectionInfoWrapId,
                                            std::unique_ptr<RouteSectionSource>(formatter)));
    kit.Pass();
    ASSERT_EQ(wrap->GetNumberOfObjects(), 2u);
    EXPECT_EQ(wrap->GetObjectByIndex(0)->GetX(), Px(50 - 20));
    EXPECT_EQ(wrap->GetObjectByIndex(0)->GetY(), Px(30 - 10));
    // The first point clear of it is the leg's end (40, 50), its top where the first ends;
    // the other way the label would leave the wrap at the right.
    EXPECT_EQ(wrap->GetObjectByIndex(1)->GetX(), Px(40 - 20));
    EXPECT_EQ(wrap->GetObjectByIndex(1)->GetY(), Px(50 - 10));
    EXPECT_TRUE(HasText(FirstTextOf(1, 574), "180"));
    EXPECT_TRUE(kit.trace.texts.empty());
}

// A symbol holds its number, x, y and the value that picks the background, in that order. Unlike a
// bubble, a flag is not centred: the point (10, 20) is its top left corner.
TEST_F(RouteLabels, PointFlagsTakeTheirNumberAndBackground)
{
    InstallLabelDialogs();
    wrap = kit.AddComposite(CNavMap::kTargetIndexWrapId);
    wrap->SetInvisible(true);
    auto* formatter = new ScriptedFormatter<std::vector<RoutePointSymbol>>();
    formatter->Then({});
    formatter->Then({{0, 10, 20, 0}, {1, 30, 40, 1}, {2, 50, 60, 2}, {3, 70, 80, 3}});
    auto* filler =
        new CTargetIndexFillerCmd(CNavMap::kTargetIndexWrapId, std::unique_ptr<TargetIndexSource>(formatter));
    kit.Post(filler);
    kit.Pass();
    EXPECT_FALSE(wrap->IsInvisible());
    EXPECT_EQ(wrap->GetNumberOfObjects(), 0u);
    // The same filler runs again, now with four symbols, so it has to outlive the first run with
    // its empty list.
    kit.Post(filler);
    kit.Pass();
    ASSERT_EQ(wrap->GetNumberOfObjects(), 4u);
    // The symbol's last value decides: 0 gives 644, 1 and 2 give 645, and 3 leaves the dialog's
    // own 7.
    const int32_t backgrounds[] = {644, 645, 645, 7};
    for (uint32_t i = 0; i < 4; ++i) {
        auto* flag = dynamic_cast<CGUITextField*>(wrap->GetObjectByIndex(i));
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->GetX(), Px(10 + 20 * static_cast<int32_t>(i)));
        EXPECT_EQ(flag->GetY(), Px(20 + 20 * static_cast<int32_t>(i)));
        EXPECT_TRUE(HasText(flag->GetLabel(), std::to_string(i).c_str()));
        EXPECT_EQ(flag->GetBackgroundImage(), backgrounds[i]);
    }
}

// InstallLabelDialogs is not called here, so the bubble for the one section cannot be loaded. The
// exception ends in a report, and the wrap is left without a half-built label.
TEST_F(RouteLabels, ALabelDialogThatDoesNotLoadEndsTheRun)
{
    wrap = kit.AddComposite(CNavMap::kRouteSectionInfoWrapId);
    auto* formatter = new ScriptedFormatter<std::vector<RouteSectionLabel>>();
    formatter->Then({Section(1, 2, "1")});
    kit.Post(new CRouteSectionInfoFillerCmd(CNavMap::kRouteSectionInfoWrapId,
                                            std::unique_ptr<RouteSectionSource>(formatter)));
    kit.Pass();
    EXPECT_EQ(wrap->GetNumberOfObjects(), 0u);
    EXPECT_TRUE(Reported(kit, "CRouteSectionInfoFillerCmd::Do: Caught an exception.\n"));
}

// The wrap exists and the script has an answer, so the id alone is the ground for refusal. The
// zero count shows that it is checked before the source is asked.
TEST_F(RouteLabels, AWrapWithAnotherIdIsRefused)
{
    wrap = kit.AddComposite(CNavMap::kTargetIndexWrapId);
    auto* formatter = new ScriptedFormatter<std::vector<RouteSectionLabel>>();
    formatter->Then({});
    kit.Post(
        new CRouteSectionInfoFillerCmd(CNavMap::kTargetIndexWrapId, std::unique_ptr<RouteSectionSource>(formatter)));
    kit.Pass();
    // The report names the filler's own class.
    EXPECT_TRUE(
        Reported(kit, "CRouteSectionInfoFillerCmd::Do: The given object ID is not OBJ_ROUTE_SECTION_INFO_WRAP"));
    EXPECT_EQ(formatter->probe->calls, 0);
}

} // namespace

namespace {

// Takes whole pixels, so the case table below can be read in pixels.
tripinfo::FixedPoint At(int32_t x, int32_t y)
{
    return {Px(x), Px(y)};
}

// A 64 x 32 label offered at its leg's half-way point.
tripinfo::LegLabel Leg(tripinfo::FixedPoint from, tripinfo::FixedPoint to)
{
    // The midpoint is taken in fixed point, so an odd sum keeps its half pixel. At(0, 40) to
    // At(200, 40) gives the centre (100, 40), and half of 64 x 32 off that gives the corner (68,
    // 24).
    return {Px(64), Px(32), {(from.x + to.x) / 2, (from.y + to.y) / 2}, from, to};
}

// The screen defaults let a case name a size only when its result turns on it. The corners are the
// expected top left ones, one for each label in the same order.
struct PlaceCase {
    const char* name = "";
    std::vector<tripinfo::LegLabel> labels;
    std::vector<std::pair<int32_t, int32_t>> corners; // pixels
    int32_t screenWidth = 480;
    int32_t screenHeight = 272;
};

// An earlier label stays put and the later one gives way. It looks along its own leg first, then
// directly below the label it would meet, then above it. Labels that share an edge do not count as
// meeting.
TEST(LegLabelPlaces, EachLabelTakesTheNearestPlaceThatMeetsNoOther)
{
    // In the drive case the first label covers x 155 to 219 and y 53 to 85; the second would start
    // at (190.5, 77), so it slides right to 219. On the 190 pixel screen a label moved right would
    // end at 132 + 64 = 196, so it goes left to 68 - 64 = 4. A 10 pixel leg cannot clear a 64
    // pixel label: the corner drops to 84 + 32 = 116, or rises to 234 - 32 = 202 where the bottom
    // would reach 298, past 272.
    const PlaceCase cases[] = {
        {.name = "labels apart stay centred on their half-way points, one partly off the screen too",
         .labels = {Leg(At(0, 40), At(200, 40)), Leg(At(300, 200), At(600, 260))},
         .corners = {{68, 24}, {418, 214}}},
        // The multi-stop drive at 480x272: from the car to stop 1, then back west along the
        // road to stop 2. The half-way points lie 35 pixels apart across and 24 down.
        {.name = "a leg running back along the one before moves its label east along the road",
         .labels = {Leg(At(78, 45), At(296, 93)), Leg(At(296, 93), At(149, 93))},
         .corners = {{155, 53}, {219, 77}}},
        {.name = "the nearest free point off the screen is passed over for the other way",
         .labels = {Leg(At(0, 100), At(200, 100)), Leg(At(0, 100), At(200, 100))},
         .corners = {{68, 84}, {4, 84}},
         .screenWidth = 190},
        {.name = "a leg with no free point puts its label below the one it would meet",
         .labels = {Leg(At(0, 100), At(200, 100)), Leg(At(95, 100), At(105, 100))},
         .corners = {{68, 84}, {68, 116}}},
        {.name = "and above it when below would leave the screen",
         .labels = {Leg(At(0, 250), At(200, 250)), Leg(At(95, 250), At(105, 250))},
         .corners = {{68, 234}, {68, 202}}},
        {.name = "beside, a side another label holds is passed over",
         .labels = {Leg(At(0, 100), At(200, 100)), Leg(At(100, 132), At(100, 132)), Leg(At(95, 100), At(105, 100))},
         .corners = {{68, 84}, {68, 116}, {68, 52}}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<tripinfo::FixedPoint> placed =
            tripinfo::PlaceLegLabels(c.labels, Px(c.screenWidth), Px(c.screenHeight));
        // The places come back in fixed point; the division drops any fraction, so the comparison
        // is in whole pixels.
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const tripinfo::FixedPoint& p : placed)
            got.emplace_back(static_cast<int32_t>(p.x / 0x10000), static_cast<int32_t>(p.y / 0x10000));
        EXPECT_EQ(got, c.corners);
    }
}

} // namespace

namespace {

// The other layouts' navigation views: each field's texts from the record, in the navigation
// mode only, and a view of the wrong id refused.
class OtherLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextProperties();
        map = new CNavMap(0, 0, Px(100), Px(100), kit.Root(), CNavMap::kObjectId, nullptr);
        map->SetMode(CNavMap::kNormalMode);
    }
    // Both texts start as "-", so a text the filler leaves alone can be told from one it writes or
    // clears.
    CNavTextInfo* Field(CGUICompositeObject* view, int32_t id)
    {
        return new CNavTextInfo(0, 0, Px(50), Px(10), view, id, CTextString("-"), CTextString("-"), 0);
    }

    FillerTestKit kit;
    CNavMap* map = nullptr;
};

TEST_F(OtherLayouts, DriveInfoShowsTheDestinationsTrip)
{
    CGUICompositeObject* view = kit.AddComposite(252);
    CNavTextInfo* arrival = Field(view, 253);
    CNavTextInfo* duration = Field(view, 639);
    CNavTextInfo* distance = Field(view, 254);
    auto* formatter = new ScriptedFormatter<TripInfoPair>();
    // The first answer hides the next stop, so the texts found must come from the total. The
    // second hides the total, which is what makes the view vanish at the end.
    formatter->Then({Trip(), Trip({.box = true, .distance = true, .duration = true, .arrival = true})});
    formatter->Then({Trip({.box = true}), TripInfoRecord()});
    auto* filler =
        new CMapDriveInfoFillerCmd(ui::ObjectId(252), std::unique_ptr<IFillerDataSource<TripInfoPair>>(formatter));
    // The filler is posted three times, so it must not be disposed of after its first run.
    filler->SetPersistent(true);
    kit.Post(filler);
    kit.Pass();
    EXPECT_FALSE(view->IsInvisible());
    EXPECT_TRUE(HasText(arrival->GetFirstText(), "12:30"));
    EXPECT_TRUE(HasText(duration->GetFirstText(), "00:15"));
    EXPECT_TRUE(HasText(distance->GetFirstText(), "12"));
    EXPECT_TRUE(HasText(distance->GetSecondText(), "km"));
    // In this mode the run ends before the source is asked: the count stays at 1, and the second
    // answer is still in the script for the run after.
    map->SetMode(CNavMap::kScrollingMode);
    kit.Post(filler);
    kit.Pass();
    EXPECT_EQ(formatter->probe->calls, 1);
    map->SetMode(CNavMap::kNormalMode);
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(view->IsInvisible());
}

TEST_F(OtherLayouts, InfoViewFillsItsFiveFields)
{
    CGUICompositeObject* view = kit.AddComposite(248);
    // The ids 256 to 260 stand for speed, distance, duration, arrival and target. The record below
    // is filled in another order, so the expected table has to follow the ids.
    CNavTextInfo* fields[5];
    for (int32_t i = 0; i < 5; ++i)
        fields[i] = Field(view, 256 + i);
    MapInfoViewRecord record;
    record.speedValue = CTextString("50");
    record.speedUnit = CTextString("km/h");
    record.arrivalTime = CTextString("12:30");
    record.distanceValue = CTextString("8");
    record.distanceUnit = CTextString("km");
    record.duration = CTextString("00:09");
    record.targetLine1 = CTextString("Main St");
    record.targetLine2 = CTextString("Town");
    auto* formatter = new ScriptedFormatter<MapInfoViewRecord>();
    formatter->Then(record);
    kit.Post(
        new CMapInfoViewFillerCmd(ui::ObjectId(248), std::unique_ptr<IFillerDataSource<MapInfoViewRecord>>(formatter)));
    kit.Pass();
    // A "-" marks a second text that must stay as it was built, since duration and arrival come
    // without a unit.
    const char* expected[5][2] = {{"50", "km/h"}, {"8", "km"}, {"00:09", "-"}, {"12:30", "-"}, {"Main St", "Town"}};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(256 + i);
        EXPECT_TRUE(HasText(fields[i]->GetFirstText(), expected[i][0]));
        EXPECT_TRUE(HasText(fields[i]->GetSecondText(), expected[i][1]));
    }
}

TEST_F(OtherLayouts, AViewOfAnotherIdIsRefused)
{
    // The view does exist under id 249, so the refusal comes from the id and not from a missing
    // object.
    kit.AddComposite(249);
    auto* formatter = new ScriptedFormatter<MapInfoViewRecord>();
    formatter->Then(MapInfoViewRecord());
    kit.Post(
        new CMapInfoViewFillerCmd(ui::ObjectId(249), std::unique_ptr<IFillerDataSource<MapInfoViewRecord>>(formatter)));
    kit.Pass();
    // The report names the filler's own class.
    EXPECT_TRUE(Reported(kit, "CMapInfoViewFillerCmd::Do: The given ID is not OBJ_NAVIGATION_INFO_SUBVIEW"));
    EXPECT_TRUE(Reported(kit, "CMapInfoViewFillerCmd::Do: Caught an exception.\n"));

    // The drive view's catch text names its class once.
    auto* drive = new ScriptedFormatter<TripInfoPair>();
    drive->Then({TripInfoRecord(), TripInfoRecord()});
    kit.Post(new CMapDriveInfoFillerCmd(ui::ObjectId(249), std::unique_ptr<IFillerDataSource<TripInfoPair>>(drive)));
    kit.Pass();
    EXPECT_TRUE(Reported(kit, "CMapDriveInfoFillerCmd::Do: The given ID is not OBJ_NAVIGATION_VIEW"));
    // Compares the whole last text, because a search for a part of it would also accept a class
    // name written twice.
    EXPECT_EQ(kit.trace.texts.back(), "ERROR: CMapDriveInfoFillerCmd::Do: Caught an exception.\n");
}

} // namespace
