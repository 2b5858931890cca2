// The maker's information popup takes the formatter's image id; a formatter answering false
// leaves the popup's picture as it was, one that throws is reported.
#include <gtest/gtest.h>

#include <memory>

#include "app/controls/animated_popup.h"
#include "app/fillers/oem_image_filler.h"
#include "app/fillers/tests/support/filler_test_kit.h"

namespace {

// Pixels to 16.16 fixed point, the unit of the control's coordinates: Px(100) is 6553600.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr int32_t kOemPopup = 646;

TEST(OemImageFiller, ThePopupTakesTheMakersPictureOnlyWhenGiven)
{
    FillerTestKit kit;
    auto* popup = new CNavAnimatedPopup(0, 0, 0, 0, Px(100), Px(100), Px(50), Px(40), 0, kit.Root(), kOemPopup, false);
    struct Case {
        bool given;
        int32_t expected;
    };
    // The refusing formatter has to come first: the popup still has its initial 0 then, whereas
    // after the second case it would hold 206.
    for (const Case& c : {Case{false, 0}, Case{true, 206}}) {
        auto* formatter = new ScriptedFormatter<int32_t>();
        if (c.given)
            formatter->Then(206);
        else
            formatter->ThenFalse();
        kit.PostOnce(new CNavSetAnimatedPopupImageIdCmd(ui::ObjectId(kOemPopup),
                                                        std::unique_ptr<IFillerDataSource<int32_t>>(formatter)));
        kit.Pump();
        EXPECT_EQ(popup->GetImageId(), c.expected);
    }
    // A formatter that answers false is a normal outcome and must not be traced as an error.
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST(OemImageFiller, AFailingFormatterIsReportedUnderTheFillersOwnName)
{
    FillerTestKit kit;
    auto* popup = new CNavAnimatedPopup(0, 0, 0, 0, Px(100), Px(100), Px(50), Px(40), 0, kit.Root(), kOemPopup, false);
    auto* formatter = new ScriptedFormatter<int32_t>();
    // The exception must end inside the command: the picture stays 0 and a single line is traced.
    formatter->ThenThrow();
    kit.PostOnce(new CNavSetAnimatedPopupImageIdCmd(ui::ObjectId(kOemPopup),
                                                    std::unique_ptr<IFillerDataSource<int32_t>>(formatter)));
    kit.Pump();
    EXPECT_EQ(popup->GetImageId(), 0);
    ASSERT_EQ(kit.trace.texts.size(), 1u);
    // An exact comparison, so the command's name, the wording and the newline are all fixed by
    // this test.
    EXPECT_EQ(kit.trace.texts[0], "ERROR: CNavSetAnimatedPopupImageIdCmd::Do: Caught an exception.\n");
}

} // namespace
