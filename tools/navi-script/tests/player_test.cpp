// What the player reads off the interface for its waits and its report.
#include "tools/navi-script/player.h"

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"

namespace {

constexpr int32_t kOne = 0x10000;

TEST(ScriptPlayerReading, LabelsOfButtonsAndNoneOfPlainObjects)
{
    CGUICompositeObject dialog(0, 0, 100 * kOne, 100 * kOne, nullptr, 2);
    CGUIButton labelled(0, 0, 40 * kOne, 20 * kOne, CTextString("Drive safely"), &dialog, 3, nullptr);
    CGUIButton bare(0, 30 * kOne, 40 * kOne, 20 * kOne, CTextString(""), &dialog, 4, nullptr);
    CGUIObject plain(0, 60 * kOne, 40 * kOne, 20 * kOne, &dialog, 5);
    EXPECT_EQ(naviscript::CScriptPlayer::LabelOf(labelled), "Drive safely");
    EXPECT_EQ(naviscript::CScriptPlayer::LabelOf(bare), "");
    EXPECT_EQ(naviscript::CScriptPlayer::LabelOf(plain), "");
}

TEST(ScriptPlayerReading, AnObjectIsShownOnlyWithEveryParentShown)
{
    CGUICompositeObject dialog(0, 0, 100 * kOne, 100 * kOne, nullptr, 2);
    CGUICompositeObject group(0, 0, 50 * kOne, 50 * kOne, &dialog, 3);
    CGUIObject button(0, 0, 10 * kOne, 10 * kOne, &group, 4);
    EXPECT_TRUE(naviscript::CScriptPlayer::IsShown(button));
    group.SetInvisible(true);
    EXPECT_FALSE(naviscript::CScriptPlayer::IsShown(button));
    group.SetInvisible(false);
    button.SetInvisible(true);
    EXPECT_FALSE(naviscript::CScriptPlayer::IsShown(button));
}

} // namespace
