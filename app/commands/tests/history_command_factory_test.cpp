// The dialog history's command factory that the program installs: what the history's entries
// post when an address is taken into the route plan.
#include <memory>

#include <gtest/gtest.h>

#include "app/commands/tests/support/command_test_kit.h"
#include "appcore/history_services.h"
#include "base/service_slot.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/route/route_plan_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// The route planning's way back from an address input posts a stop and an add to the route;
// commands the factory does not make would be skipped, and the plan would stay as it was.
TEST(HistoryCommandFactory, StopsNavigationAndAddsTheTargetToTheRoute)
{
    CommandTestKit kit; // installs the program's switch builders and the history's factory
    const std::shared_ptr<IHistoryCommandFactory> commands = ServiceSlot<IHistoryCommandFactory>::Get();
    ASSERT_TRUE(commands);
    // Posted, not run: they wait in the handler until the kit goes.
    CGUICommand* stop = commands->MakeStopNavigationCommand(nullptr);
    EXPECT_NE(dynamic_cast<CStopNavigationCmd*>(stop), nullptr);
    kit.Handler().AddCommand(stop);
    for (int32_t position : {-1, -3}) {
        CGUICommand* add = commands->MakeAddTargetToRouteCommand(position);
        EXPECT_NE(dynamic_cast<CAddTargetToRouteCmd*>(add), nullptr) << position;
        kit.Handler().AddCommand(add);
    }
}

// The back step out of the route planning with a plan clears it and then switches on; a factory
// that made no delete command left the dialog with input blocked and no way out.
TEST(HistoryCommandFactory, MakesTheDeleteRouteWithItsFollowUp)
{
    CommandTestKit kit;
    const std::shared_ptr<IHistoryCommandFactory> commands = ServiceSlot<IHistoryCommandFactory>::Get();
    ASSERT_TRUE(commands);
    for (int32_t mode : {0, 1}) {
        CGUICommand* clear = commands->MakeDeleteRouteCommand(mode, nullptr);
        EXPECT_NE(dynamic_cast<CDeleteRouteCmd*>(clear), nullptr) << mode;
        kit.Handler().AddCommand(clear);
    }
}

} // namespace
