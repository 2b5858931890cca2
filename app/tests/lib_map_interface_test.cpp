// The map control bridge: the interaction calls reach the map view manager, the block meter
// keeps six distances and refuses other indexes, and the pending command runs once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/interface_frame.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/tests/app_fixture.h"
#include "app/tests/control_fixture.h"
#include "app/tests/map_screen_fakes.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/frame/interface_services.h"

namespace {

class LibMapInterfaceTest : public testing::Test {
protected:
    // The bridge outlives the test, while the tree member is destroyed after TearDown. A command
    // still held must go first, while its handler exists.
    void TearDown() override { GetNavLibMapInterface().SetPendingCommand(nullptr); }
    void Pump()
    {
        // More passes than one command needs, so that a command wrongly left in the queue would
        // run again and show up in the log.
        for (int pass = 0; pass < 3; ++pass)
            CGUICommandHandler::GetInstance()->Process();
    }

    GuiTestTree tree;
    TraceRecorder trace;
};

TEST_F(LibMapInterfaceTest, InteractionCallsReachTheMapViewManager)
{
    FakeMapViewsScope fake;
    CNavLibMapInterface& bridge = GetNavLibMapInterface();
    bridge.PrepareMapInteraction();
    bridge.ClearMapInteraction();
    bridge.RedrawMap();
    // Clearing the interaction must arrive as a plain end; the fake would log end redraw if the
    // bridge asked for a redraw along with it.
    EXPECT_EQ(fake.views->calls, (std::vector<std::string>{"begin", "end", "redraw"}));
}

TEST_F(LibMapInterfaceTest, TheBlockMeterKeepsSixDistancesAndRefusesOtherIndexes)
{
    // A bridge of its own, so the distances set here do not stay behind in the shared one.
    CNavLibMapInterface bridge;
    EXPECT_EQ(bridge.GetBlockMeter(0), 0);
    for (uint32_t i = 0; i < 6; ++i)
        bridge.SetBlockMeter(i, 100 * static_cast<int32_t>(i + 1));
    const std::string refusal =
        "ERROR: CNavLibMapInterface::SetBlockMeter: The index given for set the block meter is too large.\n";
    EXPECT_EQ(Thrown([&] { bridge.SetBlockMeter(6, 7); }), refusal);
    // This is -1 seen as an unsigned number, the largest index possible.
    EXPECT_EQ(Thrown([&] { bridge.SetBlockMeter(0xFFFFFFFFu, 7); }), refusal);
    // Reading with a bad index is refused with the same text as writing, although that text names
    // the setter.
    for (int32_t index : {-1, 6, 7})
        EXPECT_EQ(Thrown([&] { bridge.GetBlockMeter(index); }), refusal) << index;
    // The six values 100 to 600 must have survived the refused writes of 7.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(bridge.GetBlockMeter(i), 100 * (i + 1)) << i;
    // One trace for each refusal: two from writing and three from reading.
    EXPECT_EQ(trace.texts.size(), 5u);
}

TEST_F(LibMapInterfaceTest, ThePendingCommandRunsOnceAndAReplacedOneGoes)
{
    CNavLibMapInterface& bridge = GetNavLibMapInterface();
    // Taken before any command exists; the same count at the end shows that neither command is
    // still held by the handler.
    const uint32_t idle = CGUICommandHandler::GetInstance()->GetIdleCount();
    bridge.RunPendingCommand(); // nothing held: nothing happens
    Pump();
    EXPECT_TRUE(trace.texts.empty());

    std::vector<std::string> runs;
    bridge.SetPendingCommand(new LoggedCommand(runs, "replaced"));
    bridge.SetPendingCommand(new LoggedCommand(runs, "pending"));
    Pump();
    EXPECT_TRUE(runs.empty()); // held, not posted

    bridge.RunPendingCommand();
    // The bridge gives up the command when it posts it, before it has run, so the second call
    // finds nothing to post.
    EXPECT_EQ(bridge.GetPendingCommand(), nullptr);
    bridge.RunPendingCommand();
    Pump();
    EXPECT_EQ(runs, std::vector<std::string>{"pending"});
    // The replaced one went back to the handler, the run one was deleted after its run.
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetIdleCount(), idle);
}

TEST_F(LibMapInterfaceTest, NavigationManagementLeavesItsPendingCommandWithTheBridge)
{
    InstallInterfaceFrame();
    auto* pending = new CountingCommand();
    navmgmt::SetPendingMapCommand(pending);
    EXPECT_EQ(GetNavLibMapInterface().GetPendingCommand(), pending);
    // The installed services are process-wide and would otherwise reach into later tests. The
    // command itself is dropped by TearDown.
    ServiceSlot<INavMapDialog>::Clear();
    ServiceSlot<INavInterfaceFrame>::Clear();
}

} // namespace
