// The wait-for-GPS box with its real filler: built through the requesters' builder, subscribed
// to the GPS state, and gone with its box whichever way the box closes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/setting_requesters.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/state_filler_builders.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/commands/settings_commands.h"
#include "app/fillers/oem_image_filler.h"
#include "app/fillers/start_state_fillers.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui_command_handler.h"

namespace {

class StateFillerBuilders : public testing::Test {
protected:
    void SetUp() override
    {
        box.AddMessageBoxDialogs(false);
        kit.dialogs.Install();
        kit.fillers.trace.texts.clear();
        InstallStateFillerBuilders();
    }
    // Later suites in this process expect the settings' slot empty.
    void TearDown() override
    {
        GetSettingsFillerBuilders().startIntroStateFillerCmd.Install({});
        GetSettingsFillerBuilders().setAnimatedPopupImageIdCmd.Install({});
    }
    size_t GpsSubscribers() { return CNavEventHub::Instance()->GetSubscriberCount(HubEvent::StatusIndicators); }

    CommandTestKit kit;
    RequesterKit box{kit};
};

TEST_F(StateFillerBuilders, TheWaitBoxSubscribesItsRealFillerAndEndsItWhenClosed)
{
    const size_t subscribers = GpsSubscribers();
    const uint32_t registered = box.Registered();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        kit.Handler().AddCommand(new CWaitForGPSRequester(new LoggedAnswer(box.log, "follow-up")));
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr);
        EXPECT_EQ(GpsSubscribers(), subscribers + 1);
        // Without a position the state is not a fix: the box stays.
        CNavEventHub::Instance()->Fire(HubEvent::StatusIndicators);
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr);
        box.Click(0);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        EXPECT_EQ(GpsSubscribers(), subscribers);
        EXPECT_EQ(box.Registered(), registered);
        EXPECT_EQ(box.log->events, (std::vector<std::string>{"open", "close", "gone follow-up"}));
        box.log->events.clear();
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// The switch to the settings dialog subscribes what this builder gives to the GPS state.
TEST_F(StateFillerBuilders, TheSettingsDialogGetsTheStartStateFiller)
{
    CGUICommand* built = GetSettingsFillerBuilders().startIntroStateFillerCmd(ui::ObjectId(623));
    auto* filler = dynamic_cast<CStartIntroStateFillerCmd*>(built);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetTargetID(), 623);
    EXPECT_NE(filler->GetDataSource(), nullptr);
    kit.Handler().RemoveCommand(built);
}

// The settings' maker entry finds its filler installed (else it reports and opens nothing),
// reading the maker's picture through the formatter it hands over.
TEST_F(StateFillerBuilders, TheMakerEntryGetsThePictureFiller)
{
    ASSERT_TRUE(GetSettingsFillerBuilders().setAnimatedPopupImageIdCmd.IsInstalled());
    CGUICommand* built = GetSettingsFillerBuilders().setAnimatedPopupImageIdCmd(
        CNavHandleSettingsOptionsCmd::kMakerPictureId, new COemImageIdFormatter());
    auto* filler = dynamic_cast<CNavSetAnimatedPopupImageIdCmd*>(built);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetTargetID(), CNavHandleSettingsOptionsCmd::kMakerPictureId);
    auto* source = dynamic_cast<IFillerDataSource<int32_t>*>(filler->GetDataSource());
    ASSERT_NE(source, nullptr);
    int32_t imageId = 0;
    EXPECT_TRUE(source->GetData(imageId));
    EXPECT_EQ(imageId, COemImageIdFormatter::kImageId);
    kit.Handler().RemoveCommand(built);
}

} // namespace
