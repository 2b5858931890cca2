// The image, text field, image button and check box controls.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_check_box.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/recording_receiver.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Drives the controls directly and judges them by two records: the drawing calls kept by the
// tree's graphics object, and the use counts kept by the resource manager. Most tests combine
// both, so a control has to show the right image and also hold it exactly once.
class ControlsTest : public CompiledDialogTest {
protected:
    // The number of requests currently held on an image id. It rises when a control takes an image
    // and falls when the control replaces the image or is deleted, so a leak leaves it above 0.
    uint32_t Uses(int32_t imageId) { return CGUIResourceManager::GetInstance()->GetImageUseCount(imageId); }
    // The drawing calls of one object's DoDraw, at its current place.
    std::vector<std::string> DrawCalls(CGUIObject& object)
    {
        // Without the clear, calls from earlier drawing would still be in the list, and the exact
        // comparisons and front() checks in the tests would see those instead.
        tree->gfx.Clear();
        object.DoDraw();
        return tree->gfx.calls;
    }
    // The text the recorder writes for one image drawn whole. The source size w and h goes in as
    // given, while the target place and size are pixels converted with Px. Tests that set no image
    // size expect a source of 0 by 0.
    static std::string Blit(int32_t id, int32_t w, int32_t h, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        return "BlitImage " + std::to_string(id) + " 0 0 " + std::to_string(w) + " " + std::to_string(h) + " " +
               std::to_string(Px(x)) + " " + std::to_string(Px(y)) + " " + std::to_string(Px(width)) + " " +
               std::to_string(Px(height)) + " 255";
    }
    // Being a member, it exists before SetUp runs and collects messages over the whole test. Tests
    // that look at the first message clear it just before the step they check.
    TraceRecorder trace;
};

// --- image ---

TEST_F(ControlsTest, AnImageIsCentredAtItsSizeOrStretchedOverTheObject)
{
    tree->gfx.SetImageSize(7, 40, 20);
    // Unstretched, the 40 by 20 image keeps its size and is centred: x is 10 + (100 - 40) / 2 = 40
    // and y is 10 + (100 - 20) / 2 = 50.
    auto* image = new CGUIImage(Px(10), Px(10), Px(100), Px(100), tree->root, nullptr, 1, 7, false);
    EXPECT_TRUE(image->IsPassive());
    EXPECT_EQ(DrawCalls(*image), (std::vector<std::string>{Blit(7, 40, 20, 40, 50, 40, 20)}));
    image->SetStretch(true);
    EXPECT_EQ(DrawCalls(*image), (std::vector<std::string>{Blit(7, 40, 20, 10, 10, 100, 100)}));

    // This constructor is given no size and takes it from the image, so the size has to be known
    // to the graphics object beforehand.
    auto* sized = new CGUIImage(0, 0, tree->root, nullptr, 2, 7, true);
    EXPECT_EQ(sized->GetWidth(), Px(40));
    EXPECT_EQ(sized->GetHeight(), Px(20));
}

TEST_F(ControlsTest, SetImageCountsEachIdOnce)
{
    auto* image = new CGUIImage(0, 0, Px(10), Px(10), tree->root, nullptr, 1, 7, true);
    EXPECT_EQ(Uses(7), 1u);
    image->SetImage(7, false); // the same id: neither given back nor requested again
    EXPECT_EQ(Uses(7), 1u);
    // A different id moves the single use from 7 to 8; deleting the image then gives back 8, the
    // id held last, and not the one it was built with.
    image->SetImage(8, false);
    EXPECT_EQ(Uses(7), 0u);
    EXPECT_EQ(Uses(8), 1u);
    delete image;
    EXPECT_EQ(Uses(8), 0u);
}

// --- text field ---

TEST_F(ControlsTest, ATextFieldDrawsItsBackgroundOnlyWhenItHasOne)
{
    auto* field = new CGUITextField(0, 0, Px(100), Px(20), tree->root, CTextString("Hi"), nullptr, 1, 0);
    EXPECT_FALSE(field->IsFocusable());
    std::vector<std::string> calls = DrawCalls(*field);
    // Stops the test here on an empty list, since back() below needs at least one call.
    ASSERT_FALSE(calls.empty());
    for (const std::string& call : calls)
        EXPECT_EQ(call.find("BlitImage"), std::string::npos) << call;
    EXPECT_NE(calls.back().find("Hi"), std::string::npos);

    field->SetBackgroundImage(5);
    EXPECT_EQ(Uses(5), 1u);
    // The background comes first, so the label is drawn over it, and it is stretched over the
    // whole 100 by 20 field.
    EXPECT_EQ(DrawCalls(*field).front(), Blit(5, 0, 0, 0, 0, 100, 20));
    // The label has to follow the field's new size, or its text would still be laid out in the old
    // 100 by 20 area.
    field->Reposition(0, 0, Px(50), Px(30), nullptr);
    EXPECT_EQ(field->GetLabel()->GetWidth(), Px(50));
    EXPECT_EQ(field->GetLabel()->GetHeight(), Px(30));
    delete field;
    EXPECT_EQ(Uses(5), 0u);
}

TEST_F(ControlsTest, SetLabelTakesTextIdsZeroTo858)
{
    auto* field = new CGUITextField(0, 0, Px(100), Px(20), tree->root, 1, nullptr, 1, 0);
    EXPECT_STREQ(field->GetLabel()->GetText().GetData(), "Yes");
    // The two ids just outside the range, one on each side. The exception is caught by hand
    // because its message is checked too, and the label must still carry id 1 after each refusal.
    for (int32_t id : {-1, 859}) {
        try {
            field->SetLabel(id);
            ADD_FAILURE() << id;
        } catch (const CGUIException& e) {
            EXPECT_STREQ(e.GetMessage().GetData(),
                         "ERROR: CGUITextField::SetLabel: The given text ID is out of range.\n");
        }
        EXPECT_EQ(field->GetLabel()->GetTextID(), 1);
    }
    field->SetLabel(0);
    EXPECT_EQ(field->GetLabel()->GetTextID(), 0);
    EXPECT_TRUE(DrawCalls(*field).empty()); // the empty text draws nothing

    // A default-constructed field has been given no text, so SetLabelText has to create the label
    // itself and make the field its owner.
    CGUITextField bare;
    bare.SetLabelText("made");
    ASSERT_NE(bare.GetLabel(), nullptr);
    EXPECT_EQ(bare.GetLabel()->GetOwner(), &bare);
}

// --- image button ---

struct StateCase {
    // One combination of states and the image id expected for it. The name only labels failures.
    const char* name;
    // Rows are filled by position, in this order. It differs from the order of the image ids,
    // where focused also comes last but normal comes first.
    bool pressed, highlighted, grayedOut, focused;
    int32_t image;
};

// Images: normal 1, pressed 2, highlighted 3, grayed out 4, focused 5.
const StateCase kButtonStates[] = {
    {"pressed before focused", true, false, false, true, 2},
    {"grayed out before focused", false, false, true, true, 4},
    {"highlighted before focused", false, true, false, true, 3},
    {"focused", false, false, false, true, 5},
    {"normal", false, false, false, false, 1},
};

// Puts the object in exactly the given state. Grayed out is kept on the object, while the other
// three are pointers in the handler. All four are written on each call, with null for a state that
// is off, so nothing carries over from the previous case.
void ApplyState(CGUIEventHandler& handler, CGUIObject& object, const StateCase& c)
{
    object.SetGrayedOut(c.grayedOut);
    handler.SetFocusedObject(c.focused ? &object : nullptr);
    handler.SetPressedObject(c.pressed ? &object : nullptr);
    handler.SetHighlightedObject(c.highlighted ? &object : nullptr);
}

TEST_F(ControlsTest, AnImageButtonShowsTheImageOfItsState)
{
    auto* button = new CGUIImageButton(0, 0, Px(60), Px(30), CTextString("Go"), tree->root, 1, nullptr);
    button->SetImages(1, 2, 3, 4, 5);
    for (int32_t id = 1; id <= 5; ++id)
        EXPECT_EQ(Uses(id), 1u);
    // The first three rows set focus together with one other state, so the image drawn tells which
    // of the two wins. Rows with pressed, highlighted and grayed out set against each other are
    // not covered.
    for (const StateCase& c : kButtonStates) {
        SCOPED_TRACE(c.name);
        ApplyState(*tree->handler, *button, c);
        EXPECT_EQ(button->GetStateImage(), c.image);
        const std::vector<std::string> calls = DrawCalls(*button);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), Blit(c.image, 0, 0, 0, 0, 60, 30));
        EXPECT_NE(calls.back().find("Go"), std::string::npos); // the label over the image
    }
    // Row 4 is the normal state. Applying it sets the handler's three pointers to null, so none of
    // them refers to the button once it is deleted. The index has to follow the row if the table
    // is reordered.
    ApplyState(*tree->handler, *button, kButtonStates[4]);
    delete button;
    for (int32_t id = 1; id <= 5; ++id)
        EXPECT_EQ(Uses(id), 0u);
}

// An id outside the image table is refused; the control keeps exactly what it had requested.
TEST_F(ControlsTest, AnIdOutsideTheTableLeavesTheHeldImagesAsTheyWere)
{
    auto* button = new CGUIImageButton(0, 0, Px(60), Px(30), 0, tree->root, 1, nullptr);
    button->SetImages(1, 2, 3, 4, 5);
    // The bad id is the third of five, so two good ids come before it. Their counts must end at 0,
    // and the old set must stay both counted and shown: the call takes effect as a whole or not at
    // all.
    EXPECT_THROW(button->SetImages(6, 7, 5000, 8, 9), CGUIException);
    EXPECT_EQ(Uses(6), 0u);
    EXPECT_EQ(Uses(7), 0u);
    EXPECT_EQ(Uses(1), 1u);
    EXPECT_EQ(button->GetStateImage(), 1);
    delete button;
    EXPECT_EQ(Uses(1), 0u);
}

// --- check boxes ---

TEST_F(ControlsTest, AClickTogglesACheckBoxAndGoesOnToTheParent)
{
    ReceiverLog log;
    auto* parent = new Recording<CGUICompositeObject>("parent", &log, 0, 0, Px(200), Px(100), tree->root, 1);
    auto* box = new CGUICheckBox(Px(10), Px(10), Px(40), Px(40), parent, nullptr, 2);
    auto* imageBox = new CGUIImageCheckBox(Px(60), Px(10), Px(40), Px(40), parent, nullptr, 3, true);
    EXPECT_FALSE(box->IsChecked());
    // False means the click was not used up, which lets the handler offer it to the parent. Called
    // directly like this, DoClick toggles the box without reaching the parent.
    EXPECT_FALSE(box->DoClick(Px(20), Px(20)));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(imageBox->DoClick(Px(70), Px(20)));
    EXPECT_FALSE(imageBox->IsChecked());

    // Enter on the focused box: the handler clicks it at (-1, -1) and the click bubbles.
    for (CGUIObject* focused : std::vector<CGUIObject*>{box, imageBox}) {
        tree->handler->SetFocusedObject(focused);
        CGUIKeyEvent enter(CGUIEvent::kKeyDown, 0, CGUIEvent::kEnter);
        tree->handler->HandleEvent(&enter);
    }
    // Each box has been toggled twice by now: box went from false to true and back, imageBox from
    // true to false and back. The log holds only the two Enter clicks, as the direct calls were
    // not passed on.
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(imageBox->IsChecked());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"parent.DoClick(-1,-1)", "parent.DoClick(-1,-1)"}));
}

TEST_F(ControlsTest, SetCheckedWithTheCurrentStateDoesNotRedraw)
{
    auto* box = new CGUICheckBox(0, 0, Px(40), Px(40), tree->root, nullptr, 2);
    auto* imageBox = new CGUIImageCheckBox(0, 0, Px(40), Px(40), tree->root, nullptr, 3, true);
    // Read after both boxes are built, so redraws asked for during construction don't count.
    const int before = tree->gfx.invalidations;
    box->SetChecked(false);
    imageBox->SetChecked(true);
    EXPECT_EQ(tree->gfx.invalidations, before);
    box->SetChecked(true);
    // Only a rise is required, so the control may invalidate more than once for a change.
    EXPECT_GT(tree->gfx.invalidations, before);
}

TEST_F(ControlsTest, A40By40CheckBoxDrawsItsBoxAndTick)
{
    auto* box = new CGUICheckBox(Px(5), Px(5), Px(40), Px(40), tree->root, nullptr, 2);
    // The expected coordinates are absolute: the box's own offset of 5 pixels is added to each
    // point, which is given relative to the box.
    auto at = [](int32_t x, int32_t y) { return std::to_string(Px(5) + x) + " " + std::to_string(Px(5) + y); };
    // Divided after the conversion to keep the fraction; Px(40 / 3) would give 13 whole pixels and
    // miss the drawn point.
    const int32_t third = Px(40) / 3;          // 13.33 pixels
    const int32_t lower = Px(40) - Px(40) / 6; // 33.33 pixels
    // The box fills the lower left 30 by 30 pixels of the control, from (0, 10) to (30, 40). The
    // second rectangle is inset by 2 pixels on each side, which leaves a blue frame around it.
    const std::string box1 = "FillRect " + at(0, Px(10)) + " " + at(Px(30), Px(40));
    const std::string box2 = "FillRect " + at(Px(2), Px(12)) + " " + at(Px(28), Px(38));
    EXPECT_EQ(DrawCalls(*box), (std::vector<std::string>{"Colour 0 0 255", box1, "Colour 55 55 55", box2}));

    box->SetChecked(true);
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return "DrawLine " + at(x1, y1) + " " + at(x2, y2);
    };
    // The tick is drawn twice: first in gray and 2 pixels lower as a shadow, then in blue on top.
    // It runs from (2, 20) down to (13.33, 33.33) and up to (40, 0), past the top of the box,
    // which starts at 10.
    const std::vector<std::string> expected = {"Colour 0 0 255",
                                               box1,
                                               "Colour 55 55 55",
                                               box2,
                                               "Colour 100 100 100",
                                               line(Px(2), Px(22), third, lower + Px(2)),
                                               line(third, lower + Px(2), Px(40), Px(2)),
                                               "Colour 0 0 255",
                                               line(Px(2), Px(20), third, lower),
                                               line(third, lower, Px(40), 0)};
    EXPECT_EQ(DrawCalls(*box), expected);
    EXPECT_EQ(tree->gfx.GetLineWidth(), Px(1)); // restored
}

// Images: checked normal 1, pressed 2, highlighted 3, grayed out 4, focused 5; unchecked 11 to 15.
TEST_F(ControlsTest, AnImageCheckBoxShowsTheImageOfItsStateAndGroup)
{
    auto* box = new CGUIImageCheckBox(0, 0, Px(40), Px(40), tree->root, nullptr, 3, true);
    box->SetImages(1, 2, 3, 4, 5, 11, 12, 13, 14, 15);
    tree->handler->SetHighlightedObject(box);
    EXPECT_EQ(box->GetStateImage(), 3);
    EXPECT_EQ(DrawCalls(*box), (std::vector<std::string>{Blit(3, 0, 0, 0, 0, 40, 40)}));
    tree->handler->SetHighlightedObject(nullptr);
    // The highlight was cleared first, so only grayed out and focused compete here. Grayed out
    // wins, in the unchecked group: image 14, not 15 or 4.
    box->SetChecked(false);
    box->SetGrayedOut(true);
    tree->handler->SetFocusedObject(box);
    EXPECT_EQ(box->GetStateImage(), 14);
    tree->handler->SetFocusedObject(nullptr);
    // Setting all ten ids to 0 gives back the images held so far, without deleting the control.
    box->SetImages(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Uses(3), 0u);
}

// --- streamed ---

TEST_F(ControlsTest, EveryControlStreamedFromCompiledXml)
{
    const std::string at = "X='0' Y='0' Width='40' Height='40'";
    const std::string look = "Template='NO_TEMPLATE' NormalColor='FF0000' FocusedColor='00FF00' "
                             "GrayedColor='0000FF' PressedColor='123456' Font='4' FontSize='18' FontParameter='0.5'";
    // One dialog holds all five controls, each with its own object id from 2 to 6 for the lookup
    // below. The image ids all differ, so a value read into the wrong member shows up. The root
    // returned by Load is deleted by the test.
    CGUIObject* root = Load(
        Compile("<Dialog><CGUICompositeObject ClassVersion='1' " + Obj("X='0' Y='0' Width='200' Height='200'", 1) +
                ">" + "<CGUIImage ClassVersion='1' ImageID='7' Stretch='false' " + Obj(at, 2) + "/>" +
                "<CGUITextField ClassVersion='1' BackgroundImageID='8' " + Obj(at, 3) + ">" + Text(look, "TextID='2'") +
                "</CGUITextField>" +
                "<CGUIImageButton ClassVersion='1' NormalImage='21' HighlightedImage='22' PressedImage='23' "
                "GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
                Obj(at, 4) + ">" + Text(look, "TextID='-1' Text='Go'") + "</CGUIImageButton>" +
                "<CGUICheckBox ClassVersion='1' Checked='true' " + Obj(at, 5) + "/>" +
                "<CGUIImageCheckBox ClassVersion='1' CheckedNormal='31' CheckedHighlighted='32' CheckedPressed='33' "
                "CheckedGrayedOut='34' CheckedFocused='35' UncheckedNormal='41' UncheckedHighlighted='42' "
                "UncheckedPressed='43' UncheckedGrayedOut='44' UncheckedFocused='45' Checked='false' " +
                Obj(at, 6) + "/>" + "</CGUICompositeObject></Dialog>"));
    ASSERT_NE(root, nullptr);
    auto* dialog = static_cast<CGUICompositeObject*>(root);

    // The cast checks that the factory built the right class for the record, not just some object
    // with that id.
    auto* image = dynamic_cast<CGUIImage*>(dialog->GetObjectByID(2));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImage(), 7);
    EXPECT_FALSE(image->IsStretched());
    EXPECT_EQ(image->GetWidth(), Px(40));

    auto* field = dynamic_cast<CGUITextField*>(dialog->GetObjectByID(3));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetBackgroundImage(), 8);
    ASSERT_NE(field->GetLabel(), nullptr);
    EXPECT_EQ(field->GetLabel()->GetOwner(), field);
    // Text id 2 is looked up in the text table. The button's label below has id -1 and carries its
    // own text instead.
    EXPECT_STREQ(field->GetLabel()->GetText().GetData(), "No");

    auto* button = dynamic_cast<CGUIImageButton*>(dialog->GetObjectByID(4));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetLabel(), nullptr);
    EXPECT_STREQ(button->GetLabel()->GetText().GetData(), "Go");
    // The record names highlighted before pressed, while StateCase and this list have pressed
    // first. So 23 stands before 22 here, and a reader that swapped the two would fail.
    const int32_t buttonImages[] = {21, 23, 22, 24, 25}; // normal, pressed, highlighted, grayed out, focused
    for (int i = 0; i < 5; ++i) {
        // For i = 0 no flag is set, which gives the normal state. The last value is not used, as
        // the expected id comes from buttonImages.
        const StateCase c = {"", i == 1, i == 2, i == 3, i == 4, 0};
        ApplyState(*tree->handler, *button, c);
        EXPECT_EQ(button->GetStateImage(), buttonImages[i]) << i;
    }
    ApplyState(*tree->handler, *button, kButtonStates[4]);

    auto* box = dynamic_cast<CGUICheckBox*>(dialog->GetObjectByID(5));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());

    auto* imageBox = dynamic_cast<CGUIImageCheckBox*>(dialog->GetObjectByID(6));
    ASSERT_NE(imageBox, nullptr);
    EXPECT_FALSE(imageBox->IsChecked());
    EXPECT_EQ(imageBox->GetStateImage(), 41);
    tree->handler->SetPressedObject(imageBox);
    EXPECT_EQ(imageBox->GetStateImage(), 43);
    // Checked while still pressed: the image must change group and keep its state, from 43 to 33.
    imageBox->SetChecked(true);
    EXPECT_EQ(imageBox->GetStateImage(), 33);
    tree->handler->SetPressedObject(nullptr);

    // Samples from each control that has images, with the first and last id of the button and of
    // the check box. Deleting the root must give back the images of its children as well.
    for (int32_t id : {7, 8, 21, 25, 31, 45})
        EXPECT_EQ(Uses(id), 1u) << id;
    delete root;
    for (int32_t id : {7, 8, 21, 25, 31, 45})
        EXPECT_EQ(Uses(id), 0u) << id;
}

TEST_F(ControlsTest, ANewerClassVersionIsRefused)
{
    const std::string at = Obj("X='0' Y='0' Width='40' Height='40'", 2);
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"CGUIImage", "<CGUIImage ClassVersion='2' ImageID='0' Stretch='true' " + at + "/>"},
        {"CGUITextField", "<CGUITextField ClassVersion='2' BackgroundImageID='0' " + at + "/>"},
        {"CGUIImageButton", "<CGUIImageButton ClassVersion='2' NormalImage='0' HighlightedImage='0' PressedImage='0' "
                            "GrayedOutImage='0' FocusedImage='0' ButtonVersion='1' " +
                                at + "/>"},
        {"CGUICheckBox", "<CGUICheckBox ClassVersion='2' Checked='true' " + at + "/>"},
        {"CGUIImageCheckBox", "<CGUIImageCheckBox ClassVersion='2' CheckedNormal='0' CheckedHighlighted='0' "
                              "CheckedPressed='0' CheckedGrayedOut='0' CheckedFocused='0' UncheckedNormal='0' "
                              "UncheckedHighlighted='0' UncheckedPressed='0' UncheckedGrayedOut='0' "
                              "UncheckedFocused='0' Checked='false' " +
                                  at + "/>"},
    };
    // Apart from the version the records hold ordinary values. The first message is the one
    // compared, since more may follow as the failure travels up, and the clear keeps out those of
    // the previous case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile("<Dialog>" + c.xml + "</Dialog>")), "");
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_EQ(trace.texts.front(), "ERROR: " + std::string(c.name) +
                                           "::ReadFromStream: Incompatible class version! Current version is 1, read "
                                           "version is 2.\n");
    }
    // Kept out of the table because this record has to sit inside a composite object and its
    // message has a wide run of spaces, which must match exactly.
    trace.texts.clear();
    LoadFails(Compile("<Dialog><CGUICompositeObject ClassVersion='1' " + at +
                      "><CGUIHotkeysBehaviour ClassVersion='2'/></CGUICompositeObject></Dialog>"));
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CGUIHotkeysBehaviour::ReadFromStream:             Incompatible class "
                                   "version! Current version is 1, read version is 2.\n");
}

// A record with an id outside the image table fails to load; the ids requested before it are
// given back once, and deleting the half-read control throws nothing.
TEST_F(ControlsTest, AStreamedIdOutsideTheTableFailsTheLoadCleanly)
{
    const std::string at = Obj("X='0' Y='0' Width='40' Height='40'", 2);
    EXPECT_NE(LoadFails(Compile("<Dialog><CGUIImageCheckBox ClassVersion='1' CheckedNormal='31' "
                                "CheckedHighlighted='32' CheckedPressed='5000' CheckedGrayedOut='34' "
                                "CheckedFocused='35' UncheckedNormal='41' UncheckedHighlighted='42' "
                                "UncheckedPressed='43' UncheckedGrayedOut='44' UncheckedFocused='45' Checked='false' " +
                                at + "/></Dialog>")),
              "");
    // 31 and 32 are named before the bad id, 34 and 45 after it. None may stay counted, whether it
    // had been requested or not.
    for (int32_t id : {31, 32, 34, 45})
        EXPECT_EQ(Uses(id), 0u) << id;
    EXPECT_NE(
        LoadFails(Compile("<Dialog><CGUIImage ClassVersion='1' ImageID='-48' Stretch='true' " + at + "/></Dialog>")),
        "");
    // Searches all messages, because those of the first failed load are still in the list and the
    // wanted one need not be at the front.
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(),
                        "ERROR: CGUIResourceManager::RequestImageResource: Invalid image ID -48.\n"),
              trace.texts.end());
}

} // namespace
