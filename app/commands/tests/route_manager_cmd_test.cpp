/*
 * Checks a command that turns a button value into a route plan command, and the reading of that
 * command from a dialog stream. The first test runs the command directly for each value and looks
 * at what was added to the handler's waiting list. The second loads two dialogs that differ in the
 * command's class version: the first must yield the value, the other must be refused with a trace
 * message. The route command builders have to be installed before a dialog is loaded.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/route_manager_cmd.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/dialog_table.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "navmgmt/route/route_plan_cmds.h"

namespace {

// Wraps the command's markup in a button, so that a loaded dialog gives the command back through
// the button's GetCommand.
std::string Button(int32_t id, const std::string& command)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
}

TEST(RouteManagerCmdTest, EachValuePostsItsRoutePlanCommand)
{
    CommandTestKit kit;
    kit.Pump();
    // A null predicate marks a value that must post nothing; otherwise the predicate tests the
    // posted command's type. Captureless lambdas convert to the plain function pointer.
    struct Case {
        int32_t value;
        bool (*is)(CGUICommand*);
    };
    const Case cases[] = {
        {0, [](CGUICommand* c) { return dynamic_cast<CReplaceRoutePointCmd*>(c) != nullptr; }},
        {1, [](CGUICommand* c) { return dynamic_cast<CRoutePlanActionCmd*>(c) != nullptr; }},
        {2, [](CGUICommand* c) { return dynamic_cast<CReplaceRoutePointCmd*>(c) != nullptr; }},
        {3, [](CGUICommand* c) { return dynamic_cast<CDeleteRouteCmd*>(c) != nullptr; }},
        {4, [](CGUICommand* c) { return dynamic_cast<CDeleteRouteCmd*>(c) != nullptr; }},
        {5, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        // Run in place: what it posts stays waiting until the kit goes.
        const size_t before = kit.Handler().GetWaitingCommands().size();
        // Earlier rounds leave their commands waiting, so the check is on growth against the count
        // taken before: one more command for 0 to 4, none for 5 and -1.
        auto* command = new CNavHandleRouteManagerCmd(c.value);
        command->Do();
        std::vector<CGUICommand*> waiting = kit.Handler().GetWaitingCommands();
        if (!c.is) {
            EXPECT_EQ(waiting.size(), before) << c.value;
        } else {
            // Fatal, since back() below is the new command only if exactly one was added.
            ASSERT_EQ(waiting.size(), before + 1) << c.value;
            EXPECT_TRUE(c.is(waiting.back())) << c.value;
        }
    }
    // Values outside the range are passed over in silence, without a trace message.
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST(RouteManagerCmdTest, TheStreamCarriesTheValueAndRefusesANewerVersion)
{
    CommandTestKit kit;
    InstallRouteCommandBuilders();
    kit.dialogs.Add(
        12, 120, KitDialogs::Dialog(120, Button(121, "<CNavHandleRouteManagerCmd ClassVersion='1' ButtonValue='4'/>")));
    kit.dialogs.Add(
        13, 130, KitDialogs::Dialog(130, Button(131, "<CNavHandleRouteManagerCmd ClassVersion='2' ButtonValue='4'/>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto* command =
        dynamic_cast<CNavHandleRouteManagerCmd*>(dynamic_cast<CGUIButton*>(loaded->GetObjectByID(121))->GetCommand());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetButtonValue(), 4);

    // Emptied so that front() below is the first message of the refused load.
    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    // The load may fail by exception or by returning null; either way the pointer stays null, and
    // the trace text tells that the version was the reason.
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    delete refused;
    ASSERT_FALSE(kit.fillers.trace.texts.empty());
    EXPECT_EQ(kit.fillers.trace.texts.front(), "ERROR: CNavHandleRouteManagerCmd::ReadFromStream: Incompatible class "
                                               "version! Current version is 1, read version is 2.\n");
    UninstallRouteCommandBuilders();
}

} // namespace
