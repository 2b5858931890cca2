// The dialog sources: where they land, and the pictures they may name.
#include <string>

#include "tools/uiart/tests/ui_art_fixture.h"

namespace {

std::string Animator(const std::string& frames, int count)
{
    return "<Dialog><CNavPictureAnimator ClassVersion='1' ObjectVersion='1' X='0' Y='0' Width='40' Height='40' "
           "ID='@OBJ_BUSY_ANIMATION_ROOT' Focusable='false' Invisible='true' GrayedOut='false' Passive='true' "
           "HasNeighbours='false' Mode='2' ShowFirstFrame='false' FrameTime='100' FrameOffsetX='0' FrameOffsetY='0' "
           "FrameCount='" + std::to_string(count) + "' BackgroundImageID='0' BackgroundImageFile=''>" + frames +
           "</CNavPictureAnimator></Dialog>";
}

std::string Frame(const std::string& symbol, const std::string& file)
{
    return "<PictureFrame FrameID='@" + symbol + "' FrameFile='" + file + "'/>";
}

TEST(Dialogs, TheStartAndBusyAnimationsLieInTheirFolders)
{
    const GeneratedUi& ui = Generated();
    for (const char* name : {"start/StartAnimation.dlg", "start/StartAnimationEnd.dlg", "start/BusyAnimation.dlg",
                             "dialogs/BusyAnimation.dlg"})
        EXPECT_NE(ui.Member(name), nullptr) << name;
    EXPECT_EQ(ui.Member("dialogs/StartAnimation.dlg"), nullptr);
    // Their frames are drawn once, below the start folder, at the native size.
    EXPECT_NE(ui.Member("start/pictures/IMG_START_FRAME_1.png"), nullptr);
    EXPECT_EQ(ui.Member("800x480/pictures/IMG_START_FRAME_1.png"), nullptr);
}

TEST(Dialogs, PicturesADialogNamesMustHaveRecipesAndStartDialogsTheirOwnFiles)
{
    const GeneratedUi& ui = Generated();
    const std::string busy = "start/pictures/IMG_BUSY_FRAME_1.png";
    struct Case {
        std::string file, source, recipes, reason;
    } cases[] = {
        {"BusyAnimation.xml", Animator(Frame("IMG_HOME", "start/pictures/IMG_HOME.png"), 1),
         "IMG_BUSY_FRAME_1,40,40,spinner,4 0 2060A0\n", "image IMG_HOME has no recipe in pictures.csv"},
        {"BusyAnimation.xml", Animator(Frame("IMG_BUSY_FRAME_1", ""), 1), "IMG_BUSY_FRAME_1,40,40,spinner,4 0 2060A0\n",
         "picture start/pictures/IMG_BUSY_FRAME_1.png is named by no file field"},
        {"BusyAnimation.xml", Animator(Frame("IMG_BUSY_FRAME_1", "480x272/pictures/IMG_BUSY_FRAME_1.png"), 1),
         "IMG_BUSY_FRAME_1,40,40,spinner,4 0 2060A0\n",
         "picture file '480x272/pictures/IMG_BUSY_FRAME_1.png' is none of start/pictures/<image symbol>.png of the "
         "images it names"},
        {"Nowhere.xml", Animator(Frame("IMG_BUSY_FRAME_1", busy), 1), "IMG_BUSY_FRAME_1,40,40,spinner,4 0 2060A0\n",
         "no dialog of symbols/dialogs.csv has this file name"},
    };
    for (const Case& c : cases) {
        std::vector<guipack::Member> members;
        uires::Error error;
        EXPECT_FALSE(uiart::Generate(ui.tables, "symbol,width,height,recipe,parameters\n" + c.recipes,
                                     {{c.file, c.source}}, members, error));
        EXPECT_EQ(error.file, "dialogs/" + c.file);
        EXPECT_EQ(error.reason, c.reason);
    }
    std::vector<guipack::Member> members;
    uires::Error error;
    EXPECT_TRUE(uiart::Generate(ui.tables, "symbol,width,height,recipe,parameters\nIMG_BUSY_FRAME_1,40,40,spinner,4 0 2060A0\n",
                                {{"BusyAnimation.xml", Animator(Frame("IMG_BUSY_FRAME_1", busy), 1)}}, members, error))
        << error.Text();
}

} // namespace
