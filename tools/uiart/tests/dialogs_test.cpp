// The dialog sources: where they land, and the pictures they may name.
#include <algorithm>
#include <string>

#include "tools/uiart/tests/ui_art_fixture.h"

namespace {

std::string Animator(const std::string& frames, int count)
{
    return "<Dialog><CNavPictureAnimator ClassVersion='1' ObjectVersion='1' X='0' Y='0' Width='40' Height='40' "
           "ID='@OBJ_BUSY_ANIMATION_ROOT' Focusable='false' Invisible='true' GrayedOut='false' Passive='true' "
           "HasNeighbours='false' Mode='2' ShowFirstFrame='false' FrameTime='100' FrameOffsetX='0' FrameOffsetY='0' "
           "FrameCount='" +
           std::to_string(count) + "' BackgroundImageID='0' BackgroundImageFile=''>" + frames +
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
    EXPECT_TRUE(uiart::Generate(ui.tables,
                                "symbol,width,height,recipe,parameters\nIMG_BUSY_FRAME_1,40,40,spinner,4 0 2060A0\n",
                                {{"BusyAnimation.xml", Animator(Frame("IMG_BUSY_FRAME_1", busy), 1)}}, members, error))
        << error.Text();
}

TEST(Dialogs, ATemplateSourceLiesBesideTheDialogsUnderItsOwnName)
{
    const GeneratedUi& ui = Generated();
    // The key sets name the repository's own.
    EXPECT_NE(ui.Member("dialogs/KeyTemplate.tpl"), nullptr);
    const std::string recipes = "symbol,width,height,recipe,parameters\nIMG_KEY,40,30,panel,F0F0F0 909090\n";
    auto button = [](const std::string& root, const std::string& image) {
        return "<" + root +
               " ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' IconGrayedOut='0' "
               "IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' Shadow='false' "
               "ImageButtonVersion='1' NormalImage='" +
               image +
               "' HighlightedImage='0' PressedImage='0' "
               "GrayedOutImage='0' FocusedImage='0' ButtonVersion='1' ObjectVersion='1' X='0' Y='0' Width='40' "
               "Height='30' ID='0' Focusable='false' Invisible='false' GrayedOut='false' Passive='false' "
               "HasNeighbours='false'/>";
    };
    std::vector<guipack::Member> members;
    uires::Error error;
    ASSERT_TRUE(uiart::Generate(ui.tables, recipes,
                                {{"Key.xml", "<!-- a key -->" + button("KeyboardButtonTemplate", "@IMG_KEY")}}, members,
                                error))
        << error.Text();
    EXPECT_TRUE(std::any_of(members.begin(), members.end(),
                            [](const guipack::Member& m) { return m.name == "dialogs/Key.tpl"; }));
    // A template's pictures need their recipes as a dialog's do; a control that is no template
    // is no dialog of the table either.
    const struct {
        std::string source, reason;
    } refused[] = {
        {button("KeyboardButtonTemplate", "@IMG_HOME"), "image IMG_HOME has no recipe in pictures.csv"},
        {"<Dialog>" + button("CNavGenericButton", "@IMG_KEY") + "</Dialog>",
         "no dialog of symbols/dialogs.csv has this file name"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(uiart::Generate(ui.tables, recipes, {{"Key.xml", r.source}}, members, error));
        EXPECT_EQ(error.file, "dialogs/Key.xml");
        EXPECT_EQ(error.reason, r.reason);
    }
}

} // namespace
