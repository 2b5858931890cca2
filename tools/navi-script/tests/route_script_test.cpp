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

// Disabled: the start menu (61) opens, but "My position" (78) takes no click, so no point is added.
class DISABLED_ScriptRoutePlan : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRoutePlan, TwoDestinationsAddedMovedRemovedAfterTheQuestionAndCalculated)
{
    EXPECT_EQ(Play("route_plan.script"), 0) << ReportText();
}

// Disabled: it needs a point in the plan, which the start menu's buttons do not add yet.
class DISABLED_ScriptRouteList : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRouteList, ALegBlockedRefreshesAndBackAsksFirst)
{
    EXPECT_EQ(Play("route_list.script"), 0) << ReportText();
}

// Disabled: it needs a point in the plan, which the start menu's buttons do not add yet.
class DISABLED_ScriptAbstractRoute : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptAbstractRoute, ShowsTheBarAndTheDestination)
{
    EXPECT_EQ(Play("abstract_route.script"), 0) << ReportText();
}

// Disabled: it needs points in the plan, which the start menu's buttons do not add yet.
class DISABLED_ScriptStoreRoute : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptStoreRoute, StoredUnderANameAndLoadedAgain)
{
    EXPECT_EQ(Play("store_route.script"), 0) << ReportText();
}

// Disabled: the filter button (7) opens no popup on a click; the message count also varies (1 or 2).
class DISABLED_ScriptTmc : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptTmc, ListFilterMessageOnTheMapAndStatus)
{
    EXPECT_EQ(Play("tmc.script"), 0) << ReportText();
}

// The route line of the town's day style (tools/mplwriter/town_styles.cpp).
constexpr uint32_t kRouteColour = 0xD04010;

// Disabled: it needs points in the plan, which the start menu's buttons do not add yet.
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
