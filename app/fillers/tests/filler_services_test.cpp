// What the lower layers reach of a filler through their narrow interfaces: the hub's
// persistence, a search model's listener and its formatter, and the filler's target.
#include "app/fillers/filler_services.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/fillers/filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "appcore/nav_event_hub.h"
#include "base/service_slot.h"
#include "navmgmt/frame/interface_services.h"

namespace {

// Runs fillers through three interfaces held by lower layers: the event hub's Subscribe, the
// search command queue and the interface frame. Each test pairs a filler with a counterexample,
// such as an object id of 0, a source that is no CNavFormatter or a command that is no filler. The
// commands are raw pointers, so each test ends by unsubscribing them, running them or removing
// them from the handler.
struct PlainSource : IFillerDataSource<int> {
    bool GetData(int&) override { return false; }
};

class Plain : public CGUICommand {
public:
    Plain() : CGUICommand(0) {}
    void Do() override {}
};

class FillerServices : public testing::Test {
protected:
    FillerTestKit kit;
};

TEST_F(FillerServices, TheHubMakesFillersPersistentOnlyForAnObject)
{
    auto* withObject = new CFillerCmd(ui::ObjectId(12), nullptr);
    auto* withoutObject = new CFillerCmd(ui::ObjectId(13), nullptr);
    auto* plain = new Plain;
    const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcQuestion, withObject, 12));
    // The id passed to Subscribe decides, not the filler's own target: this one targets 13, yet
    // with 0 here it is subscribed and stays one-shot.
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcQuestion, withoutObject, 0));
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcQuestion, plain, 14));
    EXPECT_TRUE(withObject->IsPersistent());
    EXPECT_FALSE(withoutObject->IsPersistent());
    hub->UnsubscribeCommand(HubEvent::Every, withObject);
    hub->UnsubscribeCommand(HubEvent::Every, withoutObject);
    hub->UnsubscribeCommand(HubEvent::Every, plain);
}

TEST_F(FillerServices, ASearchModelReachesTheFormatterAndPostsItsFiller)
{
    auto formatter = std::make_unique<ScriptedFormatter<int>>();
    // Taken before the move below empties the unique_ptr, so GetFormatter can be compared with the
    // very object the filler owns.
    CNavFormatter* listener = formatter.get();
    auto* listening = new CFillerCmdOf<int>(ui::ObjectId(30), std::move(formatter));
    auto* plainSource = new CFillerCmdOf<int>(ui::ObjectId(31), std::make_unique<PlainSource>());
    auto* none = new CFillerCmd(ui::ObjectId(32), nullptr);
    EXPECT_EQ(listening->GetFormatter(), listener);
    EXPECT_EQ(plainSource->GetFormatter(), nullptr);
    EXPECT_EQ(none->GetFormatter(), nullptr);

    ServiceSlot<ISearchCommandQueue>::Get()->AddCommand(listening);
    // Only the posted filler waits; creating the other two queued nothing.
    EXPECT_EQ(kit.Waiting(), (std::vector<CGUICommand*>{listening}));
    // One-shot, so the pass deletes it: listening must not be used afterwards.
    kit.Pass();
    kit.Handler().RemoveCommand(plainSource);
    kit.Handler().RemoveCommand(none);
}

TEST_F(FillerServices, TheFrameAnswersAFillersTarget)
{
    ServiceSlot<INavInterfaceFrame>::InstallObject(std::make_shared<CFillerInterfaceFrame>());
    auto* filler = new CFillerCmd(ui::ObjectId(170), nullptr);
    auto* plain = new Plain;
    EXPECT_EQ(navmgmt::GetTargetID(filler), 170);
    EXPECT_EQ(navmgmt::GetTargetID(plain), 0);
    EXPECT_EQ(navmgmt::GetTargetID(nullptr), 0);
    kit.Handler().RemoveCommand(filler);
    kit.Handler().RemoveCommand(plain);
    // Puts the kit's own frame back in the slot, which the test had replaced.
    ServiceSlot<INavInterfaceFrame>::InstallObject(kit.nav.frame);
}

} // namespace
