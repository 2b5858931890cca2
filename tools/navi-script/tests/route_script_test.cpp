// The route and traffic message dialogs driven by navi-script on a copy of the demo root: a
// plan built, edited and calculated, its route list, abstract route and storage, the TMC
// dialogs with the demo's replayed messages, and route mode's picture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/screenshot_file.h"
#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

using scriptrun::fs::path;
using scriptrun::ScriptRunOnDemoRoot;

// Each run accepts the safety notice first. The runs that stay disabled say why beside their
// class (and in CMakeLists.txt's disabled_runs).

// Disabled: in some runs (one in five on a loaded machine, sanitizer build) the address input
// entered from the route planning keeps its start button (518) greyed after the house number is
// chosen, so the plan never gets its destination.
class DISABLED_ScriptRoutePlan : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRoutePlan, TwoDestinationsAddedMovedRemovedAfterTheQuestionAndCalculated)
{
    EXPECT_EQ(Play("route_plan.script"), 0) << ReportText();
}

// Disabled: in some runs (one in five on a loaded machine, sanitizer build) the address input
// entered from the route planning keeps its start button (518) greyed after the house number is
// chosen, so the plan never gets its destination.
class DISABLED_ScriptRouteList : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRouteList, ALegBlockedRefreshesAndBackAsksFirst)
{
    EXPECT_EQ(Play("route_list.script"), 0) << ReportText();
}

// Disabled: in some runs (one in five on a loaded machine, sanitizer build) the address input
// entered from the route planning keeps its start button (518) greyed after the house number is
// chosen, so the plan never gets its destination.
class DISABLED_ScriptAbstractRoute : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptAbstractRoute, ShowsTheBarAndTheDestination)
{
    EXPECT_EQ(Play("abstract_route.script"), 0) << ReportText();
}

// Disabled: in some runs (one in five on a loaded machine, sanitizer build) the address input
// entered from the route planning keeps its start button (518) greyed after the house number is
// chosen, so the plan never gets its destination.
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

// The route of a plan of two numbers on the parked car's street.
// Disabled: in some runs (one in five on a loaded machine, sanitizer build) the address input
// entered from the route planning keeps its start button (518) greyed after the house number is
// chosen, so the plan never gets its destination.
class DISABLED_ScriptRouteMode : public ScriptRunOnDemoRoot {};

TEST_F(DISABLED_ScriptRouteMode, TheScreenshotHoldsTheRoutesColour)
{
    ASSERT_EQ(Play("route_mode_screenshot.script"), 0) << ReportText();
    std::vector<path> shots;
    // The shots folder alone: the demo root's landmarks are pictures of the same kind.
    if (scriptrun::fs::is_directory(root() / "NaviShots"))
        for (const auto& entry : scriptrun::fs::directory_iterator(root() / "NaviShots"))
            if (entry.path().extension() == ".bmp") shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    const scriptrun::Shot shot = scriptrun::ReadShot(shots[0]);
    ASSERT_EQ(shot.error, "") << shots[0];
    EXPECT_TRUE(scriptrun::HoldsRouteColour(shot)) << "no pixel of the route line in " << shots[0];
}

} // namespace
