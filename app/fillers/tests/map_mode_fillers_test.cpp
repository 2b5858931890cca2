// The map modes' panel fillers: the route panel with its start of guidance by itself (at most
// once, never under a popup or an open, moving or missing options menu), the toolbox button
// while calculating, the scrolling mode's fields and cross-hair, and the queue of traffic
// messages colliding with the route; the route overview's record mapped.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/controls/info.h"
#include "app/controls/roll_menu.h"
#include "app/fillers/map_mode_filler_builders.h"
#include "app/fillers/map_mode_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/kit_dialogs.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/mapscreen/map.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/map/map_overlay_formatters.h"
#include "navmgmt/mapscreen/trip_formatters.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// Whole pixels as 16.16 fixed point: Px(10) is 0xA0000 and Px(-30) is -1966080. The product has to
// fit an int32_t, so the argument must stay within -32768 to 32767.
constexpr int32_t Px(int32_t pixels)
{
    return pixels * 0x10000;
}

// Searches the kit's recorded trace for the text as a substring, so a prefix or suffix around the
// message does not matter. Neither the position nor the number of matches is checked.
bool Reported(const FillerTestKit& kit, const std::string& text)
{
    return std::any_of(kit.trace.texts.begin(), kit.trace.texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

// Writes to the shared properties instance, not to a fixture's own state. Both fixtures call it
// before they create their first control.
void SetTextProperties()
{
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.SetGlobalIntegerProperty(-21, 7);
    properties.SetGlobalIntegerProperty(-20, 12);
    properties.SetGlobalIntegerProperty(-29, 0x102030);
    properties.SetGlobalFloatProperty(-19, 0.0f);
}

// A button that counts the clicks it gets from code.
class ClickCounter : public CGUIObject {
public:
    ClickCounter(CGUICompositeObject* parent, int32_t id) : CGUIObject(0, 0, Px(10), Px(10), parent, id) {}
    bool DoClick(int32_t x, int32_t y) override
    {
        // Counts only a click at (-1, -1), the coordinates that mark one sent by code. A click at
        // a real position is accepted as well but leaves the counter alone, so a count of 0 says
        // nothing about touches.
        if (x == -1 && y == -1)
            ++clicks;
        return true;
    }
    int clicks = 0;
};

// How far the options menu gets before the filler runs: kMenuOpening has been told to open but
// gets no animation step, kMenuOpen is animated until it reports open, and kMenuAbsent is never
// created.
enum MenuState { kMenuClosed, kMenuOpen, kMenuOpening, kMenuAbsent };

// The map dialog in route mode around panel 208: options 209, start 513, calculate 211, trip
// box 210 with its three rows, the common controls 22, 155 and 153 and options menu 217.
struct RoutePanel {
    explicit RoutePanel(MenuState menuState = kMenuClosed)
    {
        SetTextProperties();
        // Gives sizes to the six images that the trip box is built with below; the options menu
        // uses image 11 too.
        for (int32_t image = 11; image <= 16; ++image)
            kit.nav.tree->gfx.SetImageSize(image, 100, 40);
        map = new CNavMap(0, 0, Px(100), Px(100), kit.Root(), CNavMap::kObjectId, nullptr);
        // The filler reads its data only in this mode; a test that wants another mode changes it
        // after construction.
        map->SetMode(CNavMap::kCalculateRouteMode);
        panel = kit.AddComposite(208);
        options = kit.AddObject(209, panel);
        start = new ClickCounter(panel, 513);
        calculate = kit.AddObject(211, panel);
        box = new CNavInfo(0, 0, Px(100), Px(60), panel, 210, 0, 0, CNavInfo::Images{11, 12, 13, 14, 15, 16},
                           CTextString(""), Px(10));
        // The rows get the ids 2101 to 2103, derived from the box's id 210 times ten plus the row
        // number.
        for (int32_t row = 1; row <= 3; ++row)
            new CNavTextInfo(0, 0, Px(100), Px(12), box, 2100 + row, CTextString(""), CTextString(""), 0);
        for (int32_t id : {22, 155, 153})
            common.push_back(kit.AddObject(id));
        if (menuState != kMenuAbsent) {
            menu = new CNavRollMenu(0, 0, Px(50), Px(50), kit.Root(), 217, CNavRollMenu::kUp, 200, 11, 0);
            if (menuState != kMenuClosed)
                menu->StartOpen();
            // Steps the animation by hand until the menu reports open. The limit of 1000 steps
            // ends the loop if it never does, so that a broken animation cannot hang the test.
            if (menuState == kMenuOpen)
                for (int step = 0; step < 1000 && !menu->IsOpen(); ++step)
                    menu->DoAnimate(1000);
        }
        // The filler takes ownership of the formatter. The raw pointer in this struct is kept for
        // scripting records and reading the probe, and is valid only while the filler lives.
        filler = new CCalculateRouteModeFillerCmd(ui::ObjectId(208),
                                                  std::unique_ptr<IFillerDataSource<RouteModeRecord>>(formatter));
        filler->SetPersistent(true); // as its subscription makes it
    }
    // Scripts one record, posts the filler and lets the kit make one pass. The record has to be
    // queued first because the filler fetches it during the pass. Outside the route mode the
    // record is not fetched at all.
    void Run(const RouteModeRecord& record)
    {
        formatter->Then(record);
        kit.Post(filler);
        kit.Pass();
    }
    // This and CommonClear are not opposites: if only some of the three controls are greyed, both
    // return false. A test that expects one of them to be true therefore checks all three
    // controls.
    bool CommonGreyed() const
    {
        return std::all_of(common.begin(), common.end(), [](CGUIObject* o) { return o->IsGrayedOut(); });
    }
    bool CommonClear() const
    {
        return std::none_of(common.begin(), common.end(), [](CGUIObject* o) { return o->IsGrayedOut(); });
    }

    // Declared first so that it exists before the constructor body adds controls to it, and is
    // destroyed after the other members.
    FillerTestKit kit;
    CNavMap* map = nullptr;
    CGUICompositeObject* panel = nullptr;
    CGUIObject* options = nullptr;
    ClickCounter* start = nullptr;
    CGUIObject* calculate = nullptr;
    CNavInfo* box = nullptr;
    CNavRollMenu* menu = nullptr;
    std::vector<CGUIObject*> common;
    // Created by the member initializer, before the constructor body hands it to the filler.
    ScriptedFormatter<RouteModeRecord>* formatter = new ScriptedFormatter<RouteModeRecord>();
    CCalculateRouteModeFillerCmd* filler = nullptr;
};

// The route mode's state as a record gives it; a plan exists in every case.
struct RouteModeState {
    int32_t noRouteKind = 0;
    bool ready = false;
    bool calculating = false;
    bool tripShown = true;
    bool rowsShown = true;
};

RouteModeRecord Route(const RouteModeState& state = {})
{
    RouteModeRecord record;
    record.noRouteKind = state.noRouteKind;
    record.ready = state.ready;
    record.planFlag = true;
    // Both calculation flags move together here; the mapping test further down is the one that
    // sets them apart.
    record.calculating = record.calculatingAgain = state.calculating;
    record.trip.boxHidden = !state.tripShown;
    record.trip.distanceValue = CTextString("5");
    // The three rows are hidden or shown together, independently of the box flag. With rowsShown
    // false and tripShown true the record leaves the box itself unhidden.
    record.trip.distanceHidden = record.trip.durationHidden = record.trip.arrivalHidden = !state.rowsShown;
    return record;
}

TEST(CalculateRouteModeFiller, PanelFollowsTheRoute)
{
    struct Case {
        const char* name;
        RouteModeRecord record;
        bool startShown, calculateShown, actionGreyed, optionsGreyed, commonGreyed, tripShown;
    };
    // In the case with all trip rows hidden, boxHidden is false and yet the box is expected to be
    // invisible: a box without a visible row is hidden too. A missing route greys the options
    // button even when nothing is being calculated, while the common controls are greyed only
    // during a calculation.
    const Case cases[] = {
        {"no route, a plan", Route({.noRouteKind = 1}), false, true, false, true, false, true},
        {"no route, calculating",
         Route({.noRouteKind = 1, .calculating = true, .tripShown = false, .rowsShown = false}), false, true, true,
         true, true, false},
        {"trip rows all hidden", Route({.rowsShown = false}), true, false, false, false, false, false},
        {"route", Route(), true, false, false, false, false, true},
        {"route, calculating again", Route({.calculating = true}), true, false, true, false, true, true},
        {"ready without a route-entry request", Route({.ready = true}), true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutePanel panel;
        panel.Run(c.record);
        EXPECT_EQ(!panel.start->IsInvisible(), c.startShown);
        EXPECT_EQ(!panel.calculate->IsInvisible(), c.calculateShown);
        // Start and calculate are never shown together in these cases, so the greyed state is
        // checked on whichever one the case expects to see.
        CGUIObject* action = c.startShown ? static_cast<CGUIObject*>(panel.start) : panel.calculate;
        EXPECT_EQ(action->IsGrayedOut(), c.actionGreyed);
        EXPECT_EQ(panel.options->IsGrayedOut(), c.optionsGreyed);
        EXPECT_EQ(panel.CommonGreyed(), c.commonGreyed);
        EXPECT_EQ(!panel.box->IsInvisible(), c.tripShown);
        // No case calls SetRouteEntry, so even the ready route must not click the start button by
        // itself.
        EXPECT_EQ(panel.start->clicks, 0);
    }
}

// A refill that only changes a row's text, as the arrival time does each minute, still has the
// box drawn again.
TEST(CalculateRouteModeFiller, ARefilledTripBoxIsDrawnAgain)
{
    RoutePanel panel;
    panel.Run(Route());
    ASSERT_FALSE(panel.box->IsInvisible());
    // Forgets the area left invalid by the first run, so that a valid area at the end can come
    // only from the second one. The box stays visible throughout, which rules out a change of
    // visibility as the cause.
    CurrentGfxWrap->ResetInvalidArea();
    RouteModeRecord later = Route();
    later.trip.arrivalTime = CTextString("12:01");
    panel.Run(later);
    EXPECT_TRUE(CurrentGfxWrap->GetInvalidArea().IsValid());
}

TEST(CalculateRouteModeFiller, StartsGuidanceOnlyWhenNothingCoversTheMap)
{
    struct Case {
        const char* name;
        MenuState menu;
        int32_t popup; // 0: none
        int clicks;
    };
    // Each case changes one thing against the first: a popup object with the given id, or the
    // state of the options menu. Only the first case may click.
    const Case cases[] = {
        {"nothing in front", kMenuClosed, 0, 1}, {"popup 365", kMenuClosed, 365, 0},
        {"popup 319", kMenuClosed, 319, 0},      {"popup 436", kMenuClosed, 436, 0},
        {"menu open", kMenuOpen, 0, 0},          {"menu rolling out", kMenuOpening, 0, 0},
        {"no menu", kMenuAbsent, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutePanel panel(c.menu);
        if (c.popup)
            panel.kit.AddObject(c.popup);
        // The request that guidance should start by itself. Without it a ready route only
        // refreshes the panel, as the cases above show.
        panel.map->SetRouteEntry(true);
        // Greyed beforehand so that finding them clear proves that the filler cleared them. This
        // is expected only where it also clicked.
        for (CGUIObject* o : panel.common)
            o->SetGrayedOut(true);
        panel.start->SetInvisible(true); // a refreshed panel would show it
        panel.Run(Route({.ready = true}));
        EXPECT_EQ(panel.start->clicks, c.clicks);
        // Holds in the blocked cases as well: while the request waits for the map to be uncovered,
        // the panel is not refreshed either.
        EXPECT_TRUE(panel.start->IsInvisible());
        EXPECT_EQ(panel.CommonClear(), c.clicks == 1);
        // A blocked start does not count as done.
        EXPECT_EQ(panel.filler->IsAutoStartDone(), c.clicks == 1);
    }
}

TEST(CalculateRouteModeFiller, StartsGuidanceAtMostOnce)
{
    RoutePanel panel;
    panel.map->SetRouteEntry(true);
    panel.Run(Route({.ready = true}));
    ASSERT_EQ(panel.start->clicks, 1);
    // The request stays set: a second ready route neither clicks nor refreshes the panel.
    panel.start->SetInvisible(true);
    panel.Run(Route({.ready = true}));
    // Handled normally, this record would show the calculate button and grey the common controls.
    // After the automatic start it changes neither the start button nor the common controls.
    panel.Run(Route({.noRouteKind = 1, .calculating = true}));
    EXPECT_EQ(panel.start->clicks, 1);
    EXPECT_TRUE(panel.start->IsInvisible());
    EXPECT_TRUE(panel.CommonClear());
    // The formatter is still asked on each of the three runs; it is the result that goes unused
    // after the first.
    EXPECT_EQ(panel.formatter->probe->calls, 3);
}

TEST(CalculateRouteModeFiller, OutsideTheRouteModeAndWithPartsMissing)
{
    {
        RoutePanel panel;
        panel.map->SetMode(CNavMap::kNormalMode);
        panel.Run(Route({.ready = true}));
        // The mode is checked before the data is fetched, so the scripted record is never read.
        EXPECT_EQ(panel.formatter->probe->calls, 0);
    }
    {
        RoutePanel panel;
        // Takes the button out of the tree, so the filler's lookup finds nothing. The missing
        // control is reported first and then the exception that ends the run.
        delete panel.calculate;
        panel.Run(Route({.ready = true}));
        EXPECT_TRUE(Reported(panel.kit, "CCalculateRouteModeFillerCmd::Do: One of the pointers is NULL.\n"));
        EXPECT_TRUE(Reported(panel.kit, "CCalculateRouteModeFillerCmd::Do: Caught an exception.\n"));
    }
    {
        RoutePanel panel;
        // The map is missing here rather than a control of the panel, and this has a message of
        // its own.
        delete panel.map;
        panel.Run(Route({.ready = true}));
        EXPECT_TRUE(Reported(panel.kit, "CCalculateRouteModeFillerCmd::Do: The map object pointer is NULL.\n"));
    }
}

TEST(RouteModeSource, OverviewMapsToThePanelRecord)
{
    RouteOverviewData data;
    // The source and the record name things differently: moving becomes ready, calculatedRoute
    // becomes planFlag, spare1 becomes actionButtonHidden and valuesHidden becomes trip.boxHidden.
    data.noRoute = 1;
    data.moving = 1;
    data.calculatedRoute = 1;
    // Set differently from calculatingAgain, so that swapping the two flags in the mapping would
    // fail the checks below.
    data.calculating = 0;
    data.spare1 = 1;
    data.calculatingAgain = 1;
    data.valuesHidden = 1;
    data.arrivalTime = CTextString("9:00");
    RouteModeRecord record;
    CRouteModeSource::Map(data, record);
    EXPECT_EQ(record.noRouteKind, 1);
    EXPECT_TRUE(record.ready);
    EXPECT_TRUE(record.planFlag);
    EXPECT_FALSE(record.calculating);
    EXPECT_TRUE(record.actionButtonHidden);
    EXPECT_TRUE(record.calculatingAgain);
    EXPECT_FALSE(record.button209Hidden);
    EXPECT_TRUE(record.trip.boxHidden);
    EXPECT_TRUE(record.trip.arrivalTime == CTextString("9:00"));
}

class ScrollingPanel : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so a mode or reference point set by one test does
    // not reach the next through this map.
    void SetUp() override
    {
        SetTextProperties();
        map = new CNavMap(0, 0, Px(100), Px(100), kit.Root(), CNavMap::kObjectId, nullptr);
        map->SetMode(CNavMap::kScrollingMode);
    }
    FillerTestKit kit;
    CNavMap* map = nullptr;
};

TEST_F(ScrollingPanel, CheckCalculationGreysTheToolboxButtonInAnyMode)
{
    CGUIObject* toolbox = kit.AddObject(155);
    // Leaves the scrolling mode set by the fixture, to show that this filler, unlike the one for
    // button 193, does not depend on it.
    map->SetMode(CNavMap::kNormalMode);
    auto* formatter = new ScriptedFormatter<uint8_t>();
    formatter->Then(1).Then(0);
    auto* filler =
        new CCheckCalculationFillerCmd(ui::ObjectId(155), std::unique_ptr<IFillerDataSource<uint8_t>>(formatter));
    filler->SetPersistent(true);
    // The expected values follow the scripted ones: 1 greys the button and 0 clears it again.
    for (bool greyed : {true, false}) {
        kit.Post(filler);
        kit.Pass();
        EXPECT_EQ(toolbox->IsGrayedOut(), greyed);
    }
}

TEST_F(ScrollingPanel, CentreOnPositionFollowsTheFixInScrollingModeOnly)
{
    CGUIObject* button = kit.AddObject(193);
    auto* formatter = new ScriptedFormatter<uint8_t>();
    formatter->Then(1).Then(0);
    auto* filler = new CCenterGPSFillerCmd(ui::ObjectId(193), std::unique_ptr<IFillerDataSource<uint8_t>>(formatter));
    filler->SetPersistent(true);
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(button->IsGrayedOut());
    map->SetMode(CNavMap::kNormalMode);
    kit.Post(filler);
    kit.Pass();
    // The second scripted value, 0, would have cleared the button. It stays greyed because outside
    // the scrolling mode the filler does not fetch the value, hence the single call.
    EXPECT_TRUE(button->IsGrayedOut());
    EXPECT_EQ(formatter->probe->calls, 1);
}

TEST_F(ScrollingPanel, SelectedTargetFieldShowsGreysAndHides)
{
    CGUICompositeObject* field = kit.AddComposite(194);
    auto* coordinates = new CNavTextInfo(0, 0, Px(100), Px(12), field, 195, CTextString(""), CTextString(""), 0);
    CGUIObject* inner = kit.AddObject(196, field);
    OnMapTargetData shown;
    // With valid set, this flag greys the field instead of hiding it. It is the default record,
    // used for the second run, that makes the field invisible.
    shown.hidden = 1;
    shown.valid = 1;
    shown.coordinates = CTextString("N 48");
    shown.name = CTextString("Home");
    OnMapTargetData gone;
    auto* formatter = new ScriptedFormatter<OnMapTargetData>();
    formatter->Then(shown).Then(gone);
    auto* filler = new COnMapSelectedTargetFillerCmd(ui::ObjectId(194),
                                                     std::unique_ptr<IFillerDataSource<OnMapTargetData>>(formatter));
    filler->SetPersistent(true);
    // Hidden beforehand, so that the first run has to show the field for the check to pass.
    field->SetInvisible(true);
    kit.Post(filler);
    kit.Pass();
    EXPECT_FALSE(field->IsInvisible());
    EXPECT_TRUE(field->IsGrayedOut());
    // Greying the field reaches the objects inside it.
    EXPECT_TRUE(inner->IsGrayedOut());
    EXPECT_TRUE(coordinates->GetFirstText()->GetText() == CTextString("N 48"));
    EXPECT_TRUE(coordinates->GetSecondText()->GetText() == CTextString("Home"));
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(field->IsInvisible());
}

// The scroll position formatter's contract: the plan flag written whether or not there is a
// point; false while the point is (0, 0).
class ScrollPosition : public IFillerDataSource<ScrollingModeData> {
public:
    ScrollPosition(int32_t x, int32_t y, bool noRoute, bool* destroyed, bool fail = false)
        : m_x(x), m_y(y), m_noRoute(noRoute), m_destroyed(destroyed), m_fail(fail)
    {}
    // Lets a test see when the filler has released its source. The flag belongs to the test and
    // must outlive this object.
    ~ScrollPosition() override { *m_destroyed = true; }
    bool GetData(ScrollingModeData& record) override
    {
        // Thrown before the record is touched, so a failing source delivers nothing, not even the
        // plan flag.
        if (m_fail)
            throw CGUIException(CTextString("scripted failure"));
        record.noRoute = m_noRoute ? 1 : 0;
        // Only both coordinates at zero mean that there is no point; (-30, 0) is a valid one.
        if (m_x == 0 && m_y == 0)
            return false;
        record.x = m_x;
        record.y = m_y;
        return true;
    }

private:
    int32_t m_x, m_y;
    bool m_noRoute;
    bool* m_destroyed;
    bool m_fail;
};

TEST_F(ScrollingPanel, ScrollingModeSetsTheCrossHairAndGoes)
{
    CGUIObject* routeButton = kit.AddObject(192);
    struct Case {
        int32_t x, y;
        bool noRoute;
        int32_t fixedX, fixedY;
    };
    // The second case has no point, so GetData returns false, yet the cross-hair is still expected
    // to go to (0, 0) and the button to follow the plan flag. The third shows that negative
    // coordinates are converted too: -30 becomes Px(-30).
    const Case cases[] = {{10, 20, false, Px(10), Px(20)}, {0, 0, true, 0, 0}, {-30, 0, false, Px(-30), 0}};
    for (const Case& c : cases) {
        // Starts from a point that no case expects, so that a result of (0, 0) must have been
        // written by the filler.
        map->SetTapReferencePoint(Px(5), Px(5));
        bool destroyed = false;
        // A new filler for each case, since one run uses it up; the destroyed flag below confirms
        // that its source went with it.
        kit.Post(new CScrollingModeFillerCmd(CNavMap::kObjectId,
                                             std::make_unique<ScrollPosition>(c.x, c.y, c.noRoute, &destroyed)));
        kit.Pass();
        EXPECT_EQ(map->GetTapReferenceX(), c.fixedX);
        EXPECT_EQ(map->GetTapReferenceY(), c.fixedY);
        EXPECT_EQ(routeButton->IsGrayedOut(), c.noRoute);
        EXPECT_TRUE(destroyed);
    }
}

TEST_F(ScrollingPanel, ScrollingModeGoesAfterAFailureToo)
{
    kit.AddObject(192);
    bool destroyed = false;
    // The last argument makes GetData throw, so the point (1, 1) is never delivered.
    auto* filler = new CScrollingModeFillerCmd(CNavMap::kObjectId,
                                               std::make_unique<ScrollPosition>(1, 1, false, &destroyed, true));
    // Subscribed by mistake, it still runs once only.
    filler->SetPersistent(true);
    kit.Post(filler);
    kit.Pass();
    EXPECT_TRUE(Reported(kit, "CScrollingModeFillerCmd::Do: Caught an exception.\n"));
    EXPECT_TRUE(destroyed);
}

// Counts the map interaction starts.
class CountingViews : public IMapScreenViews {
public:
    bool GetCurrentMapBitmap(eRGL_Bitmap*& frame) override
    {
        frame = nullptr;
        return false;
    }
    void ReleaseCurrentMapBitmap() override {}
    void BeginMapInteraction() override { ++interactions; }
    void EndMapInteraction(bool) override {}
    void RedrawMap() override {}
    bool GetSchematicBitmap(int32_t, eRGL_Bitmap*& colour, eRGL_Bitmap*& alpha) override
    {
        colour = alpha = nullptr;
        return false;
    }
    void ReleaseSchematicBitmap(int32_t) override {}
    bool GetSchematicArea(int32_t, Rect&) override { return false; }
    int interactions = 0;
};

// A command that does nothing and is told apart by its name, so the test can see which builder
// made it.
class NoteCommand : public CGUICommand {
public:
    explicit NoteCommand(std::string name) : CGUICommand(0), name(std::move(name)) {}
    void Do() override {}
    std::string name;
};

TEST_F(ScrollingPanel, CollisionQueueShowsEachMessageThenAppliesTheSelection)
{
    // The builders and the map interface are global, and the installed lambdas refer to locals of
    // this test. The destructor uninstalls them on an early return from a failed ASSERT as well.
    struct Restore {
        ~Restore()
        {
            GetAppBuilders().navLoadShownPopupCmd.Install(nullptr);
            GetAppBuilders().navTmcPopupActionCmd.Install(nullptr);
            GetNavLibMapInterface().SetViews(nullptr);
        }
    } restore;
    auto views = std::make_shared<CountingViews>();
    GetNavLibMapInterface().SetViews(views);
    struct Load {
        int32_t dialog, parent, fade;
        bool keyboard;
        CGUICommand* followUp;
        bool invisible, stopWait, popupParent, loaded;
    };
    std::vector<Load> loads;
    std::vector<std::pair<int32_t, uint32_t>> actions;
    CAppBuilders& builders = GetAppBuilders();
    // Only records its arguments. The follow-up command is stored, neither run nor deleted here,
    // because the checks at the end still look at its name.
    builders.navLoadShownPopupCmd.Install([&](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp,
                                              PopupLoadOptions options, bool loaded) {
        // The bindings follow the member order of PopupLoadOptions, so reordering that struct
        // would silently swap the flags here.
        const auto [keyboard, invisible, stopWait, popupParent] = options;
        loads.push_back({dialog, parent, fade, keyboard, followUp, invisible, stopWait, popupParent, loaded});
        return new NoteCommand("load");
    });
    builders.navTmcPopupActionCmd.Install([&](int32_t button, uint32_t message) {
        actions.emplace_back(button, message);
        return new NoteCommand("action");
    });
    kit.AddComposite(184);
    auto* formatter = new ScriptedFormatter<uint32_t>();
    // Two messages, so the third run finds the script used up; that is how the queue becomes
    // empty.
    formatter->Then(7).Then(9);
    auto* filler = new CTMCNextManualCollisionFillerCmd(ui::ObjectId(184),
                                                        std::unique_ptr<IFillerDataSource<uint32_t>>(formatter));
    filler->SetPersistent(true);
    // The first message finds no popup and loads it; the next one finds it shown and works on it.
    KitDialogs dialogs;
    // Makes the popup known to the kit before the filler is first posted, so that the first run
    // can open it.
    dialogs.Add(ui::DLG_TMC_MESSAGE_POPUP, ui::OBJ_TMC_MESSAGE_POPUP_ROOT,
                KitDialogs::Dialog(ui::OBJ_TMC_MESSAGE_POPUP_ROOT, ""));
    dialogs.Install();
    kit.Post(filler);
    kit.Pass();
    // The second run depends on the popup being open, so the test stops here if it is not.
    ASSERT_NE(dialogs.Open(ui::DLG_TMC_MESSAGE_POPUP), nullptr);
    kit.Post(filler);
    kit.Pass();
    ASSERT_EQ(loads.size(), 2u);
    // Message 7 found no popup, so loaded is false; message 9 found the one opened for 7, so it is
    // true.
    EXPECT_FALSE(loads[0].loaded);
    EXPECT_TRUE(loads[1].loaded);
    ASSERT_EQ(actions.size(), 2u);
    // Each message builds one action for button 1, carrying the message's own number.
    EXPECT_EQ(actions[0], (std::pair<int32_t, uint32_t>{1, 7}));
    EXPECT_EQ(actions[1], (std::pair<int32_t, uint32_t>{1, 9}));
    for (const Load& load : loads) {
        EXPECT_EQ(load.dialog, 36);
        EXPECT_EQ(load.parent, 150);
        EXPECT_EQ(load.fade, 0);
        EXPECT_FALSE(load.keyboard || load.invisible || load.stopWait || load.popupParent);
        auto* followUp = dynamic_cast<NoteCommand*>(load.followUp);
        ASSERT_NE(followUp, nullptr);
        EXPECT_EQ(followUp->name, "action");
    }
    EXPECT_EQ(views->interactions, 2);
    // While messages are still coming, no selection may be waiting to be applied.
    EXPECT_TRUE(kit.WaitingOf<CApplyTMCSelectionCmd>().empty());
    // The queue is empty: one selection applied per run.
    kit.Post(filler);
    kit.Pass();
    EXPECT_EQ(kit.WaitingOf<CApplyTMCSelectionCmd>().size(), 1u);
    // The run on the empty queue queues the selection but loads no further popup.
    EXPECT_EQ(loads.size(), 2u);
}

} // namespace

namespace {

TEST(MapModeFillerBuilders, BuildTheFillersOverTheirFormatters)
{
    FillerTestKit kit;
    InstallMapModeFillerBuilders();
    CAppBuilders& builders = GetAppBuilders();
    // Each builder's result is paired with whether it should come back persistent. Only the two
    // builders that take no formatter argument are expected to give persistent fillers.
    const std::vector<std::pair<CGUICommand*, bool>> built = {
        {builders.tripIndicatorFillerCmd(ui::ObjectId(170), new CTripIndicatorFormatter()), false},
        {builders.targetIndexFillerCmd(ui::ObjectId(576)), true},
        {builders.routeSectionInfoFillerCmd(ui::ObjectId(577)), true},
        {builders.calculateRouteModeFillerCmd(ui::ObjectId(208), new CRouteOverviewFormatter()), false},
        {builders.checkCalculationFillerCmd(ui::ObjectId(155), new CCalculationStateFormatter()), false},
        {builders.centerGPSFillerCmd(ui::ObjectId(193), new CCentreGpsFormatter()), false},
        {builders.onMapSelectedTargetFillerCmd(ui::ObjectId(194), new COnMapTargetFormatter()), false},
        {builders.tmcNextManualCollisionFillerCmd(ui::ObjectId(164), new CManualCollisionFormatter()), false},
    };
    // The indexes follow the order of the list above, so an entry inserted there shifts these
    // checks.
    EXPECT_NE(dynamic_cast<CTripIndicatorFillerCmd*>(built[0].first), nullptr);
    EXPECT_NE(dynamic_cast<CTargetIndexFillerCmd*>(built[1].first), nullptr);
    EXPECT_NE(dynamic_cast<CRouteSectionInfoFillerCmd*>(built[2].first), nullptr);
    EXPECT_NE(dynamic_cast<CCalculateRouteModeFillerCmd*>(built[3].first), nullptr);
    EXPECT_NE(dynamic_cast<CCheckCalculationFillerCmd*>(built[4].first), nullptr);
    EXPECT_NE(dynamic_cast<CCenterGPSFillerCmd*>(built[5].first), nullptr);
    EXPECT_NE(dynamic_cast<COnMapSelectedTargetFillerCmd*>(built[6].first), nullptr);
    EXPECT_NE(dynamic_cast<CTMCNextManualCollisionFillerCmd*>(built[7].first), nullptr);
    for (const auto& [command, persistent] : built) {
        auto* filler = dynamic_cast<CFillerCmd*>(command);
        ASSERT_NE(filler, nullptr);
        // Also holds for the two fillers built without a formatter argument: their builders supply
        // the data source themselves.
        EXPECT_NE(filler->GetDataSource(), nullptr);
        EXPECT_EQ(filler->IsPersistent(), persistent);
        kit.Handler().RemoveCommand(command); // idle: deleted with its formatter
    }
    // The builders are global, so the installed ones are removed again and do not carry over into
    // other tests in the same process.
    builders.targetIndexFillerCmd.Install(nullptr);
    builders.routeSectionInfoFillerCmd.Install(nullptr);
    builders.tripIndicatorFillerCmd.Install(nullptr);
    builders.calculateRouteModeFillerCmd.Install(nullptr);
    builders.checkCalculationFillerCmd.Install(nullptr);
    builders.centerGPSFillerCmd.Install(nullptr);
    builders.onMapSelectedTargetFillerCmd.Install(nullptr);
    builders.tmcNextManualCollisionFillerCmd.Install(nullptr);
}

} // namespace
