// The header of the information popup: groups and their numbering, the two layouts, the
// arrows at the ends of the list, the body filler posted for the shown entry, and the control
// read from compiled dialogs.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

using Body = std::tuple<int32_t, int32_t, int32_t, int32_t>; // handle, sub id, target, mode

constexpr int32_t kPopupId = 320;

class CyclicControlTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        std::vector<std::string> texts(388, "-");
        texts[134] = "of"; // 135
        LoadLanguage(texts);
        GetAppBuilders().infoPopupBodyFillerCmd.Install(
            [this](int32_t handle, int32_t sub, int32_t target, int32_t mode) {
                bodies.emplace_back(handle, sub, target, mode);
                return new CountingCommand();
            });
        GetAppBuilders().navHandleHorizontalCyclicCommands.Install([this](int32_t direction, bool resume) {
            arrows.emplace_back(direction, resume);
            return new CountingCommand();
        });
        popup = new CGUICompositeObject(0, 0, Px(320), Px(240), tree->root, kPopupId);
    }
    void TearDown() override
    {
        GetAppBuilders().infoPopupBodyFillerCmd.Install(nullptr);
        GetAppBuilders().navHandleHorizontalCyclicCommands.Install(nullptr);
        ControlTest::TearDown();
    }

    // 200 x 40 pixels: arrows 20 wide, image 40, texts from x 60, 120 wide in the arrow layout.
    CNavHorizontalCyclicControl* Make(bool compact)
    {
        return new CNavHorizontalCyclicControl(0, 0, Px(200), Px(40), popup, 346, compact);
    }
    static std::string Text1(CGUICompositeObject* layout)
    {
        return static_cast<CGUITextField*>(layout->GetObjectByIndex(1))->GetLabel()->GetText().GetData();
    }
    static std::string Text2(CGUICompositeObject* layout)
    {
        return static_cast<CGUITextField*>(layout->GetObjectByIndex(2))->GetLabel()->GetText().GetData();
    }
    static void Add(CNavHorizontalCyclicControl& c, const char* first, int32_t handle, int32_t sub = 0,
                    int32_t image = 7, bool numbered = true)
    {
        c.AddEntry(CTextString(first), CTextString("detail"), handle, sub, image, false, numbered);
    }

    CGUICompositeObject* popup = nullptr;
    std::vector<Body> bodies;
    std::vector<std::pair<int32_t, bool>> arrows;
};

TEST_F(CyclicControlTest, CodeBuiltArrowsAreGrayedAndClickTheirDirections)
{
    CNavHorizontalCyclicControl* c = Make(false);
    EXPECT_TRUE(c->GetCompactLayout()->IsInvisible());
    EXPECT_TRUE(c->GetArrowLayout()->IsInvisible());
    ASSERT_NE(c->GetLeftArrow(), nullptr);
    EXPECT_EQ(c->GetLeftArrow()->GetID(), 389);
    EXPECT_EQ(c->GetRightArrow()->GetID(), 390);
    EXPECT_TRUE(c->GetLeftArrow()->IsGrayedOut());
    EXPECT_TRUE(c->GetRightArrow()->IsGrayedOut());
    EXPECT_EQ(arrows, (std::vector<std::pair<int32_t, bool>>{{1, false}, {2, false}}));
    EXPECT_NE(c->GetLeftArrow()->GetCommand(), nullptr);
    // Before the popup sets a mode: mode 0 and no more entries expected.
    EXPECT_EQ(c->GetMode(), 0);
    EXPECT_FALSE(c->HasMoreEntries());
}

TEST_F(CyclicControlTest, GroupsFollowTheResultHandlesAndNumberNumberedEntries)
{
    CNavHorizontalCyclicControl* c = Make(false);
    Add(*c, "Inn", 11);
    // A lone group shows the first text alone.
    EXPECT_EQ(Text1(c->GetArrowLayout()), "Inn");
    Add(*c, "Inn", 11, 1);
    Add(*c, "", 12);
    EXPECT_EQ(c->GetGroupCount(), 2);
    const std::string expected[] = {"Inn 1 of 2", "Inn 1 of 2", "2 of 2"};
    for (uint32_t position = 1; position <= 3; ++position) {
        c->SetCurrentIndex(position);
        EXPECT_EQ(Text1(c->GetArrowLayout()), expected[position - 1]) << position;
        EXPECT_EQ(Text2(c->GetArrowLayout()), "detail");
    }
    // An entry that is not numbered keeps its first text among groups.
    Add(*c, "Plain", 13, 0, 7, false);
    c->SetCurrentIndex(4);
    EXPECT_EQ(Text1(c->GetArrowLayout()), "Plain");
    EXPECT_EQ(c->GetEntries().back().groupNumber, 3);
}

TEST_F(CyclicControlTest, TheCompactLayoutShowsALoneEntryOnly)
{
    CNavHorizontalCyclicControl* c = Make(true);
    Add(*c, "Inn", 11);
    EXPECT_FALSE(c->GetCompactLayout()->IsInvisible());
    EXPECT_TRUE(c->GetArrowLayout()->IsInvisible());
    EXPECT_EQ(Text1(c->GetCompactLayout()), "Inn");
    Add(*c, "Bar", 12);
    EXPECT_TRUE(c->GetCompactLayout()->IsInvisible());
    EXPECT_FALSE(c->GetArrowLayout()->IsInvisible());
    EXPECT_EQ(c->GetCurrentIndex(), 1u);
    EXPECT_TRUE(c->GetLeftArrow()->IsGrayedOut());
    EXPECT_FALSE(c->GetRightArrow()->IsGrayedOut());

    // Without the flag a lone entry takes the arrow layout, both arrows grayed out.
    CNavHorizontalCyclicControl* plain = Make(false);
    Add(*plain, "Inn", 11);
    EXPECT_TRUE(plain->GetCompactLayout()->IsInvisible());
    EXPECT_FALSE(plain->GetArrowLayout()->IsInvisible());
    EXPECT_TRUE(plain->GetLeftArrow()->IsGrayedOut());
    EXPECT_TRUE(plain->GetRightArrow()->IsGrayedOut());
}

TEST_F(CyclicControlTest, OnTheLastOfThreeTheRightArrowWaitsForTheEndOfTheList)
{
    struct Case {
        int32_t mode;
        bool endOfList;
        bool callEnd;
        bool rightGrayed;
    };
    const Case cases[] = {
        {1, false, false, false}, // more to come: the right arrow stays usable
        {1, true, true, true},
        {4, false, false, true}, // other modes expect nothing more
        {1, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " end " << k.endOfList << " called " << k.callEnd);
        std::unique_ptr<CNavHorizontalCyclicControl> c(Make(false));
        c->SetMode(k.mode);
        for (int32_t handle : {11, 12, 13})
            Add(*c, "x", handle);
        c->SetCurrentIndex(2);
        EXPECT_FALSE(c->GetLeftArrow()->IsGrayedOut());
        EXPECT_FALSE(c->GetRightArrow()->IsGrayedOut());
        c->SetCurrentIndex(3);
        if (k.callEnd)
            c->SetEndOfList(k.endOfList);
        EXPECT_FALSE(c->GetLeftArrow()->IsGrayedOut());
        EXPECT_EQ(c->GetRightArrow()->IsGrayedOut(), k.rightGrayed);
        c->SetCurrentIndex(1);
        EXPECT_TRUE(c->GetLeftArrow()->IsGrayedOut());
        EXPECT_FALSE(c->GetRightArrow()->IsGrayedOut());
    }
}

TEST_F(CyclicControlTest, ClearingAndRefillingNumbersTheGroupsFromOneAgain)
{
    CNavHorizontalCyclicControl* c = Make(false);
    for (int32_t handle : {11, 12, 13})
        Add(*c, "Old", handle);
    c->SetCurrentIndex(3);
    bodies.clear();
    c->ClearEntries();
    EXPECT_EQ(c->GetEntryCount(), 0u);
    EXPECT_EQ(c->GetGroupCount(), 0);
    EXPECT_EQ(c->GetCurrentIndex(), 0u);
    // Nothing is redrawn: the old texts stay on screen.
    EXPECT_EQ(Text1(c->GetArrowLayout()), "Old 3 of 3");
    EXPECT_TRUE(bodies.empty());
    EXPECT_NE(Thrown([&] { c->GetCurrentResultID(); }), "");

    Add(*c, "New", 21);
    Add(*c, "New", 22);
    EXPECT_EQ(c->GetCurrentIndex(), 1u);
    EXPECT_EQ(Text1(c->GetArrowLayout()), "New 1 of 2");
    EXPECT_EQ(c->GetEntries().back().groupNumber, 2);
    EXPECT_EQ(bodies, (std::vector<Body>{{21, 0, kPopupId, 0}}));
}

TEST_F(CyclicControlTest, SelectingPostsTheBodyOnlyWhenTheShownEntryChanges)
{
    CNavHorizontalCyclicControl* c = Make(false);
    c->SetMode(5);
    Add(*c, "a", 11, 0);
    Add(*c, "b", 11, 1);
    Add(*c, "c", 12, 4);
    // Only the first entry posted its body, with the popup's id and the mode.
    EXPECT_EQ(bodies, (std::vector<Body>{{11, 0, kPopupId, 5}}));

    c->SelectEntry(12, 5); // no such key
    c->SelectEntry(99, 0);
    c->SelectEntry(11, 0); // the current entry
    EXPECT_EQ(c->GetCurrentIndex(), 1u);
    EXPECT_EQ(bodies.size(), 1u);

    c->SelectEntry(12, 4);
    EXPECT_EQ(c->GetCurrentIndex(), 3u);
    EXPECT_EQ(c->GetCurrentResultID(), 12);
    EXPECT_EQ(bodies.back(), (Body{12, 4, kPopupId, 5}));
    EXPECT_EQ(c->GetEntrySecondText(11, 1).GetData(), std::string("detail"));
    EXPECT_NE(Thrown([&] { c->GetEntrySecondText(11, 2); }), "");
}

TEST_F(CyclicControlTest, AnEntryWithoutImageGivesItsRoomToTheTexts)
{
    CNavHorizontalCyclicControl* c = Make(false);
    Add(*c, "pic", 11, 0, 7);
    Add(*c, "none", 12, 0, 0);
    CGUICompositeObject* layout = c->GetArrowLayout();
    auto* image = static_cast<CGUIImage*>(layout->GetObjectByIndex(0));
    auto* text1 = static_cast<CGUITextField*>(layout->GetObjectByIndex(1));
    auto* text2 = static_cast<CGUITextField*>(layout->GetObjectByIndex(2));
    EXPECT_FALSE(image->IsInvisible());
    EXPECT_EQ(image->GetImage(), 7);
    EXPECT_EQ(text1->GetX(), Px(60));
    EXPECT_EQ(text1->GetWidth(), Px(120));

    c->SetCurrentIndex(2);
    EXPECT_TRUE(image->IsInvisible());
    for (CGUITextField* field : {text1, text2}) {
        EXPECT_EQ(field->GetX(), Px(20));      // the image's x
        EXPECT_EQ(field->GetWidth(), Px(160)); // right edge kept at 180
    }
    c->SetCurrentIndex(1);
    EXPECT_FALSE(image->IsInvisible());
    EXPECT_EQ(text2->GetX(), Px(60));
    EXPECT_EQ(text2->GetWidth(), Px(120));
}

TEST_F(CyclicControlTest, TheSecondTextsCutIsMeasuredAndTheShownTextKept)
{
    CNavHorizontalCyclicControl* c = Make(false);
    c->AddEntry(CTextString("a"), CTextString("short"), 11, 0, 7, false, false);
    c->AddEntry(CTextString("b"), CTextString("a second text far too long for the field"), 12, 0, 7, false, false);
    EXPECT_FALSE(c->IsSecondTextCut(11, 0));
    EXPECT_TRUE(c->IsSecondTextCut(12, 0));
    EXPECT_EQ(Text2(c->GetArrowLayout()), "short");
    EXPECT_NE(Thrown([&] { c->IsSecondTextCut(13, 0); }), "");
}

TEST_F(CyclicControlTest, RefusedCallsKeepTheirOrder)
{
    CNavHorizontalCyclicControl* c = Make(false);
    EXPECT_EQ(
        Thrown([&] { Add(*c, "zero", 0); }),
        "ERROR: CNavHorizontalCyclicControl::AddEntry: An entry with result ID 0 was added. This violates the  calling "
        "convention for the parameters.\n");
    EXPECT_EQ(c->GetEntryCount(), 0u);
    EXPECT_EQ(Thrown([&] { c->Show(false); }), "ERROR: CNavHorizontalCyclicControl::GetCurrentEntryIter: Internal "
                                               "error. Accidentially jumped outside of list.\n");

    // Without a parent the layout changes first, then the error.
    std::unique_ptr<CNavHorizontalCyclicControl> orphan(
        new CNavHorizontalCyclicControl(0, 0, Px(200), Px(40), nullptr, 346, false));
    EXPECT_EQ(Thrown([&] { Add(*orphan, "lost", 11); }),
              "ERROR: CNavHorizontalCyclicControl::Show: Could not find the associated dialog.\n");
    EXPECT_EQ(Text1(orphan->GetArrowLayout()), "lost");
    EXPECT_FALSE(orphan->GetArrowLayout()->IsInvisible());
    EXPECT_TRUE(bodies.empty());
}

// A layout of the stream: image, two text fields and, for the arrow layout, two buttons.
std::string Layout(int id, bool arrows, const std::string& imageClass = "CGUIImage")
{
    std::string parts;
    if (imageClass == "CGUIImage")
        parts += "<CGUIImage ClassVersion='1' ImageID='0' Stretch='true' " + Obj(At(20, 0, 40, 40), 0) + "/>";
    else
        parts += "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(At(20, 0, 40, 40), 0) + ">" +
                 StringText("") + "</CGUITextField>";
    for (int y : {0, 20})
        parts += "<CGUITextField ClassVersion='1' BackgroundImageID='0' " + Obj(At(64, y, 110, 20), 0) + ">" +
                 StringText("", 0, 110) + "</CGUITextField>";
    if (arrows)
        for (int x : {0, 180})
            parts += "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' "
                     "IconGrayedOut='0' IconFocused='0' IconX='0' IconY='0' PressedShift='0' "
                     "SecondPressedShift='0' Shadow='false' " +
                     ImageButtonPart(At(x, 0, 20, 40), 389 + x / 180) + "/>";
    return "<CGUICompositeObject ClassVersion='1' " + Obj(At(0, 0, 200, 40), id) + ">" + parts +
           "</CGUICompositeObject>";
}

std::string Cyclic(const std::string& compactLayout, const std::string& version = "1")
{
    return "<CGUICompositeObject ClassVersion='1' " + Obj(At(0, 0, 320, 240), kPopupId) +
           "><CNavHorizontalCyclicControl ClassVersion='" + version + "' CompositeVersion='1' Compact='true' " +
           Obj(At(0, 0, 200, 40), 346) + ">" + compactLayout + Layout(2, true) +
           "</CNavHorizontalCyclicControl></CGUICompositeObject>";
}

TEST_F(CyclicControlTest, AStreamedControlTakesItsPartsAndTheirTextPlaces)
{
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(Cyclic(Layout(1, false))))));
    ASSERT_NE(dialog, nullptr);
    auto* c = dynamic_cast<CNavHorizontalCyclicControl*>(dialog->GetObjectByID(346));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetLeftArrow()->GetID(), 389);
    EXPECT_EQ(c->GetRightArrow()->GetID(), 390);
    Add(*c, "only", 11, 0, 0);
    EXPECT_FALSE(c->GetCompactLayout()->IsInvisible());
    auto* text1 = static_cast<CGUITextField*>(c->GetCompactLayout()->GetObjectByIndex(1));
    EXPECT_EQ(text1->GetX(), Px(20));
    EXPECT_EQ(text1->GetWidth(), Px(154)); // 64 + 110 - 20
    EXPECT_EQ(bodies, (std::vector<Body>{{11, 0, kPopupId, 0}}));
}

TEST_F(CyclicControlTest, AStreamWithAPartOfAnotherClassOrALaterVersionIsRefused)
{
    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(Cyclic(Layout(1, false, "CGUITextField"))))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(),
              "ERROR: CNavHorizontalCyclicControl::ReadFromStream: The image of the compact layout is no CGUIImage.\n");

    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(Cyclic(Layout(1, false), "2")))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CNavHorizontalCyclicControl::ReadFromStream: Incompatible class version! "
                                   "Current version is 1, read version is 2.\n");
}

} // namespace
