// The buttons and the selection control read from compiled dialogs through the application's
// factory.
#include <memory>
#include <string>
#include <vector>

#include "app/controls/generic_button.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/image_button.h"
#include "app/controls/selection_control.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Loads controls inside a compiled 320 x 240 dialog and checks what they read, how often they hold
// each image, and that every hold is given back when they go.
class ControlsStreamTest : public ControlTest {
protected:
    std::unique_ptr<CGUIObject> LoadDialog(const std::string& children)
    {
        // The children sit inside a composite object, so a test reaches its control with
        // GetObjectByID(5). The returned pointer owns the whole tree: letting it go destroys the
        // controls too, which is what makes the use counts checkable afterwards.
        return std::unique_ptr<CGUIObject>(Load(Compile(InDialog(children))));
    }
};

// ClassVersion must stay the first attribute, because Ext() renames it by overwriting the start of
// this string. The offsets and shifts are given before scaling.
std::string GenericFields(const std::string& version = "1")
{
    return "ClassVersion='" + version +
           "' IconNormal='11' IconPressed='12' IconHighlighted='13' IconGrayedOut='14' IconFocused='15' IconX='4' "
           "IconY='8' PressedShift='4' SecondPressedShift='8' Shadow='true' ";
}

// The label texts are written last one first: the child "First" at the end becomes GetLabel() and
// "Second" becomes GetSecondLabel(). Swapping them here would swap the labels the tests expect.
std::string Generic(const std::string& version = "1")
{
    return "<CNavGenericButton " + GenericFields(version) + ImageButtonPart(At(10, 20, 60, 30), 5) + ">" +
           StringText("Second") + StringText("First") + "</CNavGenericButton>";
}

std::string Ext(const std::string& version = "1")
{
    std::string generic = GenericFields();
    // In the extended button the ClassVersion attribute is its own, so the generic part's version
    // goes under another name. Only the leading 12 characters are replaced. The generic part keeps
    // version 1 whatever the parameter says, so Ext("2") is refused by the extension's check and
    // not by its base.
    generic.replace(0, std::string("ClassVersion").size(), "GenericButtonVersion");
    return "<CNavGenericButtonExt ClassVersion='" + version +
           "' ThirdNormal='31' ThirdPressed='32' ThirdHighlighted='33' ThirdGrayedOut='34' ThirdFocused='35' "
           "ThirdX='20' ThirdY='4' " +
           generic + ImageButtonPart(At(10, 20, 60, 30), 5) + ">" + StringText("Third") + StringText("Second") +
           StringText("First") + "</CNavGenericButtonExt>";
}

// The ids are consecutive within each group, 1 to 7 for the backgrounds and 11 to 15 for the
// icons, so a test can check just the ends of each group.
std::string Toggle(const std::string& version = "1")
{
    return "<CNavGenericButtonToggle ClassVersion='" + version +
           "' OffNormal='1' Disabled='2' OnNormal='3' OnFocused='4' OnPressed='5' OffFocused='6' OffPressed='7' "
           "IconOff='11' IconDisabled='12' IconOn='13' IconOnPressed='14' IconOffPressed='15' IconX='4' IconY='8' " +
           Obj(At(10, 20, 60, 30), 5) + ">" + StringText("Sound") + "</CNavGenericButtonToggle>";
}

std::string Selection(const std::string& version = "1")
{
    return "<CNavSelectionControl ClassVersion='" + version +
           "' CheckBox='true' UnselectedImage='79' SelectedImage='533' CheckX='4' CheckY='8' TickX='0' TickY='0' "
           "Icon='7' IconX='0' IconY='0' SpareX='0' SpareY='0' " +
           ImageButtonPart(At(10, 20, 60, 30), 5) + ">" + StringText("Second") + StringText("First") +
           "</CNavSelectionControl>";
}

std::string ImageButton(const std::string& version = "1")
{
    return "<CNavImageButton ClassVersion='" + version + "' " + ImageButtonPart(At(10, 20, 60, 30), 5) + "/>";
}

// The two factors differ so that a mix-up shows. IconX 4 * 1.5 = 6 and IconY 8 * 1.25 = 10. Both
// pressed shifts follow the vertical factor: 4 becomes 5 and 8 becomes 10, where the horizontal
// one would give 6 and 12.
TEST_F(ControlsStreamTest, OffsetsAndShiftsAreScaledEachByItsOwnPositionFactor)
{
    ScaleX = 0x18000; // 1.5
    ScaleY = 0x14000; // 1.25
    tree->gfx.SetImageSize(13, 8, 8);
    {
        std::unique_ptr<CGUIObject> dialog = LoadDialog(Generic());
        auto* button = dynamic_cast<CNavGenericButton*>(dialog->GetObjectByID(5));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetIconOffsetX(), Px(6));
        EXPECT_EQ(button->GetIconOffsetY(), Px(10));
        EXPECT_EQ(button->m_firstPressedShift, Px(5));
        EXPECT_EQ(button->m_secondPressedShift, Px(10));
        EXPECT_TRUE(button->m_firstShadow);
        // The single Shadow attribute reaches the first label only.
        EXPECT_FALSE(button->m_secondShadow);
        EXPECT_EQ(button->GetLabel()->GetText().GetData(), std::string("First"));
        EXPECT_EQ(button->GetSecondLabel()->GetText().GetData(), std::string("Second"));
        EXPECT_EQ(button->GetSecondLabel()->GetOwner(), button);
        EXPECT_EQ(button->GetHighlightedImage(), 23);
        for (int32_t id : {11, 15, 21, 25})
            EXPECT_EQ(Uses(id), 1u) << id;
    }
    {
        std::unique_ptr<CGUIObject> dialog = LoadDialog(Toggle());
        auto* toggle = dynamic_cast<CNavGenericButtonToggle*>(dialog->GetObjectByID(5));
        ASSERT_NE(toggle, nullptr);
        EXPECT_FALSE(toggle->m_on);
        EXPECT_EQ(toggle->GetLabel()->GetOwner(), toggle);
        for (int32_t id : {1, 7, 11, 15})
            EXPECT_EQ(Uses(id), 1u) << id;
        // The icon "off" drawn at the object's place plus the scaled offset.
        tree->gfx.SetImageSize(11, 8, 8);
        const std::vector<Blit> blits = Blits(*toggle);
        ASSERT_EQ(blits.size(), 2u);
        // The object's own place is not scaled, only the offset: 10 + 4 * 1.5 = 16 and 20 + 8 *
        // 1.25 = 30. The size stays 8 x 8 because the image factors are still 1. The blit before
        // it, at index 0, is not the icon.
        EXPECT_EQ(blits[1], (Blit{11, Px(16), Px(30), Px(8), Px(8)}));
    }
    // Both dialogs went out of scope above, so a count left over here would mean a hold that was
    // never returned.
    for (int32_t id : {1, 7, 11, 15, 21, 25})
        EXPECT_EQ(Uses(id), 0u) << id;
}

// Each control must come out of the factory with its geometry read and one hold on each listed
// image, and must return to zero when its dialog is destroyed. Image 25, for example, goes from 1
// to 0 with dialog.reset().
TEST_F(ControlsStreamTest, EveryClassIsBuiltByItsIdAndGivesItsImagesBack)
{
    struct Case {
        const char* name;
        std::string xml;
        std::vector<int32_t> images; // held once each
    };
    const Case cases[] = {
        {"generic", Generic(), {11, 15, 21, 25}},
        {"extended", Ext(), {11, 15, 21, 25, 31, 35}},
        {"toggle", Toggle(), {1, 7, 11, 15}},
        {"selection", Selection(), {7, 79, 533, 21, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CGUIObject> dialog = LoadDialog(c.xml);
        ASSERT_NE(dialog, nullptr);
        CGUIObject* control = dialog->GetObjectByID(5);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetX(), Px(10));
        EXPECT_EQ(control->GetWidth(), Px(60));
        for (int32_t id : c.images)
            EXPECT_EQ(Uses(id), 1u) << id;
        dialog.reset();
        for (int32_t id : c.images)
            EXPECT_EQ(Uses(id), 0u) << id;
    }
    // The third label and image set belong to the extended class alone, so they are checked on a
    // separate load after the cast.
    std::unique_ptr<CGUIObject> dialog = LoadDialog(Ext());
    auto* ext = dynamic_cast<CNavGenericButtonExt*>(dialog->GetObjectByID(5));
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->GetThirdLabel()->GetText().GetData(), std::string("Third"));
    EXPECT_EQ(ext->GetSecondLabel()->GetText().GetData(), std::string("Second"));
    EXPECT_EQ(ext->GetThirdImages()[1], 32); // pressed
}

// The count of 3 for image 21 is two holds of the button plus one of the CGUIImage. Images 22 to
// 25 are held by the button alone and so stand at 2.
TEST_F(ControlsStreamTest, AStreamedImageButtonHoldsItsImagesTwiceAndGivesBothBack)
{
    // Another control holds image 21 as well.
    std::unique_ptr<CGUIObject> dialog = LoadDialog(
        ImageButton() + "<CGUIImage ClassVersion='1' ImageID='21' Stretch='true' " + Obj(At(0, 0, 10, 10), 6) + "/>");
    ASSERT_NE(dynamic_cast<CNavImageButton*>(dialog->GetObjectByID(5)), nullptr);
    EXPECT_EQ(Uses(21), 3u);
    for (int32_t id = 22; id <= 25; ++id)
        EXPECT_EQ(Uses(id), 2u) << id;
    // Only the button is deleted while the dialog lives on. Image 21 must fall from 3 to 1: a
    // button returning one hold would leave 2, and one returning too many would take the hold of
    // the CGUIImage.
    delete dialog->GetObjectByID(5);
    EXPECT_EQ(Uses(21), 1u);
    for (int32_t id = 22; id <= 25; ++id)
        EXPECT_EQ(Uses(id), 0u) << id;

    // Built in code it holds nothing, and images set later are given back once.
    auto* button = new CNavImageButton(0, 0, Px(10), Px(10), tree->root, 8, nullptr);
    button->SetImages(30, 31, 32, 33, 34);
    EXPECT_EQ(Uses(30), 1u);
    delete button;
    EXPECT_EQ(Uses(30), 0u);
}

// The messages are compared character by character, and the classes differ in spacing and closing
// punctuation. That is why the shared tail stops before the final mark and each case adds its own.
TEST_F(ControlsStreamTest, VersionTwoIsRefusedWithTheClassesText)
{
    const std::string tail = "Current version is 1, read version is 2";
    struct Case {
        std::string xml;
        std::string text;
    };
    const Case cases[] = {
        {Generic("2"), "ERROR: CNavGenericButton::ReadFromStream: Incompatible class version! " + tail + ".\n"},
        {Ext("2"), "ERROR: CNavGenericButtonExt::ReadFromStream: Incompatible class version! " + tail + ".\n"},
        {Toggle("2"), "ERROR: CNavGenericButtonToggle::ReadFromStream: Incompatible class version! " + tail + ".\n"},
        {Selection("2"),
         "ERROR: CNavSelectionControl::ReadFromStream: Incompatible class version!             " + tail + ". \n"},
        {ImageButton("2"), "ERROR: CNavImageButton::ReadFromStream: Incompatible class version! " + tail + "! \n"},
    };
    for (const Case& c : cases) {
        // Texts of the case before must go first, since the check below looks at the front of the
        // list.
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(c.xml))), "");
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_EQ(trace.texts.front(), c.text);
    }
    // A refused load must leave no image held either, so one id from each image group is looked at
    // after all five failures.
    for (int32_t id : {7, 11, 21, 31, 79})
        EXPECT_EQ(Uses(id), 0u) << id;
}

} // namespace
