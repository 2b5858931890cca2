// The kit's own promises that the fillers' tests rely on: the screen and scale factors it is
// asked for, given back afterwards, and the reader of what a Do posted.
#include "app/fillers/tests/support/filler_test_kit.h"

#include <gtest/gtest.h>

#include "app/config_reader.h"
#include "app/dialog_table.h"
#include "appcore/nav_unblock_input_cmd.h"

namespace {

TEST(FillerTestKit, ScreenAndScaleFactorsAreSetAndGivenBack)
{
    {
        FillerTestKitOptions options;
        options.nav.screenWidth = 240;
        options.nav.screenHeight = 320;
        options.scaleX = 0x18000;
        options.scaleY = 0x14000;
        FillerTestKit kit(options);
        EXPECT_FALSE(IsLandscapeScreen());
        EXPECT_EQ(ScaleX, 0x18000);
        EXPECT_EQ(ImageScaleY, 0x14000);
    }
    EXPECT_EQ(ScaleX, 0x10000);
    EXPECT_EQ(ImageScaleY, 0x10000);
    FillerTestKit kit;
    EXPECT_TRUE(IsLandscapeScreen());
}

// A command that posts, as a filler posts its follow-ups.
class Posting : public CGUICommand {
public:
    Posting() : CGUICommand(0) {}
    void Do() override
    {
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        handler->AddCommand(new CNavUnblockInputCmd);
        handler->RemoveCommand(this);
    }
};

TEST(FillerTestKit, WaitingShowsWhatADoPostedUntilItRuns)
{
    FillerTestKit kit;
    kit.Post(new Posting);
    EXPECT_TRUE(kit.WaitingOf<CNavUnblockInputCmd>().empty());
    kit.Pass();
    const std::vector<CNavUnblockInputCmd*> posted = kit.WaitingOf<CNavUnblockInputCmd>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(kit.Waiting().size(), 1u);
    kit.Handler().RemoveCommand(posted[0]);
    kit.Pump();
    EXPECT_TRUE(kit.Waiting().empty());
}

} // namespace
