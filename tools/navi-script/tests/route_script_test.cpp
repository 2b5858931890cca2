// The route and traffic message dialogs driven by navi-script on a copy of the demo root: a
// plan built, edited and calculated, its route list, abstract route and storage, the TMC
// dialogs with the demo's replayed messages, and route mode's picture.
#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/screenshot_file.h"
#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

using scriptrun::ScriptRunOnDemoRoot;
using scriptrun::fs::path;

// The pictures a run saved in its shots folder (none when it saved none). The folder alone:
// the demo root's landmarks are pictures of the same kind.
std::vector<path> ShotsIn(const path& folder)
{
    std::vector<path> shots;
    if (scriptrun::fs::is_directory(folder))
        for (const auto& entry : scriptrun::fs::directory_iterator(folder))
            if (entry.path().extension() == ".bmp")
                shots.push_back(entry.path());
    return shots;
}

// Each run accepts the safety notice first.

class ScriptRoutePlan : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRoutePlan, TwoDestinationsAddedMovedRemovedAfterTheQuestionAndCalculated)
{
    EXPECT_EQ(Play("route_plan.script"), 0) << ReportText();
}

class ScriptRouteList : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRouteList, ALegBlockedRefreshesAndBackAsksFirst)
{
    ASSERT_EQ(Play("route_list.script"), 0) << ReportText();
    // The first row's texts in the value's grey (at 480x272 the row lies in this rectangle, below
    // the summary's two lines): the entry's own button, drawn last over the whole row, left it a
    // blank field.
    EXPECT_GT(scriptrun::FrameColourCount(report() / "route-list.bmp", 0x303030, 10, 52, 340, 96), 20);
}

class ScriptAbstractRoute : public ScriptRunOnDemoRoot {};

// Before the plan is calculated the overview's screen would be empty: its button is greyed, its
// label drawn without the normal text colour that the route list beside it shows.
TEST_F(ScriptAbstractRoute, GreyedBeforeTheRouteThenShowsTheBarTheDestinationAndThePlaces)
{
    ASSERT_EQ(Play("abstract_route.script"), 0) << ReportText();
    const path options = report() / "options-before-route.bmp";
    EXPECT_GT(scriptrun::FrameColourCount(options, 0x303030, 4, 98, 100, 138), 20);
    EXPECT_EQ(scriptrun::FrameColourCount(options, 0x303030, 104, 98, 200, 138), 0);
}

class ScriptStoreRoute : public ScriptRunOnDemoRoot {};

TEST_F(ScriptStoreRoute, StoredUnderANameAndLoadedAgain)
{
    EXPECT_EQ(Play("store_route.script"), 0) << ReportText();
}

// The filter (7) stays greyed on the demo root: its parked position is a GPS log replay.
class ScriptTmc : public ScriptRunOnDemoRoot {};

TEST_F(ScriptTmc, ListStatusPopupAndMessageOnTheMap)
{
    EXPECT_EQ(Play("tmc.script"), 0) << ReportText();
}

// Mended: the status popup's two settings rows had no command, so a tap only took the focus.
// Each now opens its choices; what is chosen shows in the row and is stored (scan 2 keeps the
// station, recalculation 1 is on).
class ScriptTmcStatusTaps : public ScriptRunOnDemoRoot {};

TEST_F(ScriptTmcStatusTaps, EachRowChangesItsValueOnATapAtBothSizes)
{
    const path settings = root() / "Settings" / "UserSettings.xml";
    const std::string shipped = scriptrun::HostText(settings);
    ASSERT_NE(shipped.find("<RadioStationScan>0</RadioStationScan>"), std::string::npos);
    for (const char* size : {"800x480", "480x272"}) {
        std::ofstream(settings, std::ios::binary) << shipped;
        ASSERT_EQ(Play("tmc_status_taps.script", {"--size", size}), 0) << size << "\n" << ReportText();
        const std::string stored = scriptrun::HostText(settings);
        EXPECT_NE(stored.find("<RadioStationScan>2</RadioStationScan>"), std::string::npos) << size;
        EXPECT_NE(stored.find("<AutoRecalculation>1</AutoRecalculation>"), std::string::npos) << size;
        scriptrun::fs::remove_all(report());
    }
}

// The route of a plan of two numbers on the parked car's street.
class ScriptRouteMode : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRouteMode, TheScreenshotHoldsTheRoutesColour)
{
    ASSERT_EQ(Play("route_mode_screenshot.script"), 0) << ReportText();
    const std::vector<path> shots = ShotsIn(root() / "NaviShots");
    ASSERT_EQ(shots.size(), 1u);
    const scriptrun::Shot shot = scriptrun::ReadShot(shots[0]);
    ASSERT_EQ(shot.error, "") << shots[0];
    EXPECT_TRUE(scriptrun::HoldsRouteColour(shot)) << "no pixel of the route line in " << shots[0];
}

// Mended: a route that first runs away from its flag, round a block the other way, ran off the
// top of the route's overview, which was fitted to the box of its ends before it was calculated.
class ScriptRouteOverviewWhole : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRouteOverviewWhole, TheOverviewShowsTheWholeLineAtBothSizes)
{
    for (const char* size : {"480x272", "800x480"}) {
        SCOPED_TRACE(size);
        scriptrun::fs::remove_all(root() / "NaviShots");
        ASSERT_EQ(Play("route_overview_whole.script", {"--size", size}), 0) << ReportText();
        const std::vector<path> shots = ShotsIn(root() / "NaviShots");
        ASSERT_EQ(shots.size(), 1u);
        const scriptrun::Shot shot = scriptrun::ReadShot(shots[0]);
        ASSERT_EQ(shot.error, "") << shots[0];
        const uint16_t route = scriptrun::StyleColourPixel(scriptrun::kRouteColour);
        size_t drawn = 0, atEdge = 0;
        for (int32_t y = 0; y < shot.height; ++y)
            for (int32_t x = 0; x < shot.width; ++x)
                if (shot.At(x, y) == route) {
                    ++drawn;
                    atEdge += x < 2 || y < 2 || x >= shot.width - 2 || y >= shot.height - 2;
                }
        EXPECT_GT(drawn, 100u) << "no route line in " << shots[0];
        EXPECT_EQ(atEdge, 0u) << "the route line reaches the screen's edge in " << shots[0];
        scriptrun::fs::remove_all(report());
    }
}

// Back on the recent destinations, which list what was stored, leads out on its first press;
// it emptied the list and stayed, as on a search dialog with typed input.
class ScriptRecentBack : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRecentBack, OnePressLeadsOutOfTheListedDestinations)
{
    ASSERT_EQ(Play("recent_store.script"), 0) << ReportText();
    EXPECT_EQ(Play("recent_back.script"), 0) << ReportText();
}

// Mended: the country the city input completes became a recent destination, a blank entry
// that "cannot be used", listed first after a restart.
class ScriptRecentCountry : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRecentCountry, TheCompletedCountryIsNoRecentDestination)
{
    ASSERT_EQ(Play("recent_country.script"), 0) << ReportText();
    // UTF-16LE: a record's first bracket is the byte '['.
    const std::string text = scriptrun::HostText(root() / "Settings" / "Recent.storage");
    EXPECT_EQ(text.find('['), std::string::npos) << text.size() << " bytes";
}

// Mended: the same house number chosen town first and then street first was listed twice,
// "42 Quinashton Street / Rostorford" over itself, the two searches naming it by different chains.
class ScriptRecentBothSearches : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRecentBothSearches, OneAddressFoundBothWaysIsListedOnce)
{
    ASSERT_EQ(Play("recent_both_searches.script"), 0) << ReportText();
    // UTF-16LE, a record a line.
    const std::string text = scriptrun::HostText(root() / "Settings" / "Recent.storage");
    size_t records = 0;
    for (size_t at = text.find(std::string("\n\0", 2)); at != std::string::npos;
         at = text.find(std::string("\n\0", 2), at + 2))
        ++records;
    EXPECT_EQ(records, 1u) << text.size() << " bytes";
}

// A tap on the recent destinations takes the result it lands on, at once, at both sizes: the
// header's (40, 130 m) or the entry's below it (42, 140 m). Clicked at the middle of the whole
// open list, a tap lands on the entry, not the header.
class ScriptRecentTap : public ScriptRunOnDemoRoot {
protected:
    void PlayAtBothSizes(const char* tail)
    {
        const path played = root().parent_path() / tail;
        std::ofstream(played, std::ios::binary)
            << scriptrun::HostText(path(NAV_SCRIPTS_DIR) / "recent_two_stored.fragment")
            << scriptrun::HostText(path(NAV_SCRIPTS_DIR) / tail);
        for (const char* size : {"480x272", "800x480"}) {
            SCOPED_TRACE(size);
            // Each size stores its two destinations on a fresh copy.
            scriptrun::fs::remove_all(root());
            scriptrun::fs::copy(SourceRoot(), root(), scriptrun::fs::copy_options::recursive);
            EXPECT_EQ(PlayFile(played.string(), {"--size", size}), 0) << ReportText();
            scriptrun::fs::remove_all(report());
        }
    }
};

TEST_F(ScriptRecentTap, OneTapOnTheHeaderTakesItsResult)
{
    PlayAtBothSizes("recent_header_tap.script");
}

TEST_F(ScriptRecentTap, OneTapOnTheEntryBelowTakesThatEntry)
{
    PlayAtBothSizes("recent_entry_tap.script");
}

// Mended: after a restart the recent entry of a house number at a junction was routed "90 m", to
// a point half a block short of its flag on the crossing street, where the address typed by hand
// is 140 m to the flag. Read back, it routes as it did when stored: the same length and the same
// line from the same parked car.
class ScriptRecentAfterRestart : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRecentAfterRestart, TheStoredHouseNumberRoutesAsItDidWhenStored)
{
    ASSERT_EQ(Play("recent_store.script"), 0) << ReportText();
    ASSERT_EQ(Play("recent_after_restart.script"), 0) << ReportText();
    std::vector<path> shots;
    for (const auto& entry : scriptrun::fs::directory_iterator(root() / "NaviShots"))
        if (entry.path().extension() == ".bmp")
            shots.push_back(entry.path());
    std::sort(shots.begin(), shots.end());
    ASSERT_EQ(shots.size(), 2u);
    const scriptrun::Shot stored = scriptrun::ReadShot(shots[0]), read = scriptrun::ReadShot(shots[1]);
    ASSERT_EQ(stored.error, "");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(stored.pixels.size(), read.pixels.size());
    const uint16_t route = scriptrun::StyleColourPixel(scriptrun::kRouteColour);
    // The car's arrow (tools/demoroot's fill, R 0xE0, G 0x10, B 0x10) may cover the line's start
    // in one shot and not in the other: the line is compared outside the arrow's box.
    const uint16_t arrow = scriptrun::StyleColourPixel(0x1010E0);
    int32_t x0 = stored.width, y0 = stored.height, x1 = -1, y1 = -1;
    for (const scriptrun::Shot* shot : {&stored, &read})
        for (int32_t y = 0; y < shot->height; ++y)
            for (int32_t x = 0; x < shot->width; ++x)
                if (shot->At(x, y) == arrow) {
                    x0 = std::min(x0, x - 4);
                    y0 = std::min(y0, y - 4);
                    x1 = std::max(x1, x + 4);
                    y1 = std::max(y1, y + 4);
                }
    size_t drawn = 0, differing = 0;
    for (int32_t y = 0; y < stored.height; ++y)
        for (int32_t x = 0; x < stored.width; ++x) {
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                continue;
            drawn += stored.At(x, y) == route;
            differing += (stored.At(x, y) == route) != (read.At(x, y) == route);
        }
    EXPECT_GT(drawn, 100u) << "no route line in " << shots[0];
    // Read back, the house may stand on the corner street's end of the junction: the line's end
    // cap differs by a pixel or two. The old route's last 50 m down the corner street were some
    // 250 pixels.
    EXPECT_LT(differing, 60u) << "the route lines of " << shots[0] << " and " << shots[1] << " differ";
}

// A house number on the road after the parked car's, then the same address from the recent
// destinations and from the favourites: each route's length shows and its line is drawn.
class ScriptRouteDestinations : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRouteDestinations, AnAddressItsRecentEntryAndItsFavouriteShowTheRoutesLength)
{
    ASSERT_EQ(Play("route_destinations.script"), 0) << ReportText();
    std::vector<path> shots;
    if (scriptrun::fs::is_directory(root() / "NaviShots"))
        for (const auto& entry : scriptrun::fs::directory_iterator(root() / "NaviShots"))
            if (entry.path().extension() == ".bmp")
                shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 3u);
    for (const path& file : shots) {
        const scriptrun::Shot shot = scriptrun::ReadShot(file);
        ASSERT_EQ(shot.error, "") << file;
        EXPECT_TRUE(scriptrun::HoldsRouteColour(shot)) << "no pixel of the route line in " << file;
    }
}

// A fuel station found through Nearby: "Start navigation" and its favourite, then the place
// shown on the map with "Go here" and "Navigate" (which had no route at all: "error 1"). Each
// route's length shows and its line is drawn.
class ScriptRoutePoi : public ScriptRunOnDemoRoot {};

TEST_F(ScriptRoutePoi, StartNavigationItsFavouriteAndGoHereShowTheRoutesLength)
{
    for (const auto& [script, count] :
         {std::pair<const char*, size_t>{"route_poi.script", 2}, {"route_poi_map.script", 1}}) {
        SCOPED_TRACE(script);
        if (scriptrun::fs::is_directory(root() / "NaviShots"))
            scriptrun::fs::remove_all(root() / "NaviShots");
        ASSERT_EQ(Play(script), 0) << ReportText();
        std::vector<path> shots;
        if (scriptrun::fs::is_directory(root() / "NaviShots"))
            for (const auto& entry : scriptrun::fs::directory_iterator(root() / "NaviShots"))
                if (entry.path().extension() == ".bmp")
                    shots.push_back(entry.path());
        ASSERT_EQ(shots.size(), count);
        for (const path& file : shots) {
            const scriptrun::Shot shot = scriptrun::ReadShot(file);
            ASSERT_EQ(shot.error, "") << file;
            EXPECT_TRUE(scriptrun::HoldsRouteColour(shot)) << "no pixel of the route line in " << file;
        }
    }
}

} // namespace
