// The route and traffic message dialogs driven by navi-script on a copy of the demo root: a
// plan built, edited and calculated, its route list, abstract route and storage, the TMC
// dialogs with the demo's replayed messages, and route mode's picture.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

using scriptrun::fs::path;
using scriptrun::ScriptRunOnDemoRoot;

// Each run accepts the safety notice first. The runs that stay disabled say why beside their
// class (and in CMakeLists.txt's disabled_runs).

// Disabled: the first destination never reaches the plan: choosing the town in the address
// input shows its place notice (761), and each close refills the input, which shows it again
// (the demo town's result has the position 0, 0, which the notice takes for "none").
class DISABLED_ScriptRoutePlan : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRoutePlan, TwoDestinationsAddedMovedRemovedAfterTheQuestionAndCalculated)
{
    EXPECT_EQ(Play("route_plan.script"), 0) << ReportText();
}

// Disabled: it needs a destination in the plan, which the address input does not add yet (see
// the plan run).
class DISABLED_ScriptRouteList : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRouteList, ALegBlockedRefreshesAndBackAsksFirst)
{
    EXPECT_EQ(Play("route_list.script"), 0) << ReportText();
}

// Disabled: it needs a destination in the plan, which the address input does not add yet (see
// the plan run).
class DISABLED_ScriptAbstractRoute : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptAbstractRoute, ShowsTheBarAndTheDestination)
{
    EXPECT_EQ(Play("abstract_route.script"), 0) << ReportText();
}

// Disabled: it needs destinations in the plan, which the address input does not add yet (see
// the plan run).
class DISABLED_ScriptStoreRoute : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptStoreRoute, StoredUnderANameAndLoadedAgain)
{
    EXPECT_EQ(Play("store_route.script"), 0) << ReportText();
}

// The filter (7) stays greyed on the demo root: its parked position is a GPS log replay.
class ScriptTmc : public ScriptRunOnDemoRoot {};

TEST_F(ScriptTmc, ListStatusPopupAndMessageOnTheMap)
{
    EXPECT_EQ(Play("tmc.script"), 0) << ReportText();
}

// The route line of the town's day style (tools/mplwriter/town_styles.cpp).
constexpr uint32_t kRouteColour = 0xD04010;

// Disabled: it needs destinations in the plan, which the address input does not add yet (see
// the plan run).
class DISABLED_ScriptRouteMode : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRouteMode, TheScreenshotHoldsTheRoutesColour)
{
    ASSERT_EQ(Play("route_mode_screenshot.script"), 0) << ReportText();
    std::vector<path> shots;
    for (const auto& entry : scriptrun::fs::recursive_directory_iterator(root()))
        if (entry.path().extension() == ".bmp") shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    SDL_Surface* loaded = SDL_LoadBMP(shots[0].c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    int routePixels = 0;
    for (int y = 0; y < shot->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch);
        for (int x = 0; x < shot->w; ++x) routePixels += (row[x] & 0xFFFFFF) == kRouteColour;
    }
    SDL_FreeSurface(shot);
    EXPECT_GT(routePixels, 0);
}

} // namespace
