// The slider and the image slider.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_slider.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Fixture whose sliders hang on tree->root and draw into tree->gfx, so a test learns the knob's
// place from the recorded calls. Lengths go in as 16.16 values through Px and come back as pixels
// from DrawnKnob.
class SliderTest : public CompiledDialogTest {
protected:
    void SetUp() override
    {
        // The base builds on its own first. Both properties must be set before a test makes a
        // slider, because the pixel positions expected below rest on an inset of 10.
        CompiledDialogTest::SetUp();
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(-11, 10); // inset
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(-12, 2);  // knob border
    }
    // 120 pixels wide at x 20: a track of 100 pixels from x 30 to 130.
    CGUISlider* Slider(int32_t value, int32_t minimum, int32_t maximum, int32_t width = 120)
    {
        // The parent, tree->root, deletes the slider, so the tests that call this do not.
        return new CGUISlider(Px(20), Px(10), Px(width), Px(20), value, minimum, maximum, tree->root, 1);
    }
    // The knob's left edge of the last drawing, in pixels.
    int32_t DrawnKnob(CGUIObject& slider)
    {
        // Drops the earlier calls, so the first ellipse found belongs to this drawing.
        tree->gfx.Clear();
        slider.DoDraw();
        // Skips the 12 characters of the name and its space; stoi then stops at the space after
        // x1. A recorded x1 of 1376256 gives 1376256 / 65536 = 21.
        for (const std::string& call : tree->gfx.calls)
            if (call.rfind("FillEllipse ", 0) == 0)
                return std::stoi(call.substr(12)) / 65536;
        // No ellipse was drawn: the result equals none of the expected positions, so the
        // comparison fails.
        return INT_MIN;
    }
    uint32_t Uses(int32_t imageId) { return CGUIResourceManager::GetInstance()->GetImageUseCount(imageId); }
    TraceRecorder trace;
};

TEST_F(SliderTest, SetValueAndStepsKeepTheValueInTheRange)
{
    CGUISlider* slider = Slider(5, 0, 10);
    EXPECT_EQ(slider->GetStep(), 5);
    const struct {
        const char* name;
        int32_t value;
        int32_t stored;
    } cases[] = {{"above", 15, 10}, {"below", -3, 0}, {"inside", 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(slider->SetValue(c.value), c.stored);
        EXPECT_EQ(slider->GetValue(), c.stored);
    }
    // With the step of 5, 2 - 5 = -3 is held at 0. A second decrease changes nothing and still
    // returns true.
    slider->SetValue(2);
    EXPECT_TRUE(slider->DoDecrease());
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(slider->DoDecrease());
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(slider->DoIncrease());
    EXPECT_EQ(slider->GetValue(), 5);
    // Steps from the ends of the int range do not wrap.
    CGUISlider* wide = Slider(INT_MAX - 1, INT_MIN, INT_MAX);
    // INT_MAX - 1 + 10 does not fit in 32 bits, so the sum has to end at the maximum.
    wide->SetStep(10);
    wide->DoIncrease();
    EXPECT_EQ(wide->GetValue(), INT_MAX);
}

TEST_F(SliderTest, AClickOrDragSetsTheValueUnderThePointer)
{
    // Each pixel of the track is worth 200 / 100 = 2: x 80 lies 50 pixels in and gives 100. A
    // point beyond either end counts as that end.
    CGUISlider* slider = Slider(0, 0, 200);
    const struct {
        const char* name;
        int32_t x;
        int32_t value;
    } clicks[] = {
        {"left of the track", 5, 0}, {"track start", 30, 0},           {"middle", 80, 100},
        {"track end", 130, 200},     {"right of the track", 300, 200},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(slider->DoClick(Px(c.x), Px(15)));
        EXPECT_EQ(slider->GetValue(), c.value);
    }
    // The pointer's place decides, not the distance moved: x 55 lies 25 pixels into the track,
    // which is 25 % of 200 = 50, although the last click left the value at 200.
    EXPECT_TRUE(slider->DoDrag(Px(-10), 0, Px(55), Px(15)));
    EXPECT_EQ(slider->GetValue(), 50);
    CGUIKeyEvent right(CGUIEvent::kKeyDown, 0, CGUIEvent::kRight);
    EXPECT_FALSE(slider->DoUserEvent(right));
}

TEST_F(SliderTest, TheKnobMovesInStepsOfOnePerCent)
{
    CGUISlider* slider = Slider(0, 0, 200);
    // At the minimum the knob's left edge is the track start less the inset: 30 - 10 = 20.
    EXPECT_EQ(DrawnKnob(*slider), 20);
    // 1 of 200 is half a per cent and is cut to 0, so the knob stays. 2 of 200 is the first whole
    // per cent and moves it one pixel.
    slider->SetValue(1);
    EXPECT_EQ(DrawnKnob(*slider), 20);
    slider->SetValue(2);
    EXPECT_EQ(DrawnKnob(*slider), 21);
    slider->SetValue(200);
    EXPECT_EQ(DrawnKnob(*slider), 120);
    // The whole int range: (value - minimum) x 100 needs more than 32 bits.
    CGUISlider* wide = Slider(INT_MAX, INT_MIN, INT_MAX);
    EXPECT_EQ(DrawnKnob(*wide), 120);
    // 0 - INT_MIN is 2147483648, just over half of the range 4294967295. That is cut to 50 %, so
    // the knob stands at 20 + 50.
    wide->SetValue(0);
    EXPECT_EQ(DrawnKnob(*wide), 70);
}

// A range of one value and a slider too narrow for a track divide by nothing: the knob sits
// at the start and a click on the narrow slider leaves the value.
TEST_F(SliderTest, AnEmptyRangeOrNoTrackIsNoDivisionByZero)
{
    CGUISlider* single = Slider(4, 4, 4);
    EXPECT_EQ(DrawnKnob(*single), 20);
    EXPECT_TRUE(single->DoClick(Px(100), Px(15)));
    EXPECT_EQ(single->GetValue(), 4);

    // The inset of 10 on both sides uses up the width of 20 and leaves a track of length 0.
    CGUISlider* narrow = Slider(3, 0, 10, 20);
    EXPECT_TRUE(narrow->DoClick(Px(100), Px(15)));
    EXPECT_EQ(narrow->GetValue(), 3);
    // The position is not compared; the drawing only has to finish.
    DrawnKnob(*narrow);
}

TEST_F(SliderTest, AnImageSliderDrawsItsTrackAndTheKnobOfItsState)
{
    tree->gfx.SetImageSize(1, 50, 6);
    tree->gfx.SetImageSize(2, 20, 16);
    auto* slider = new CGUIImageSlider(0, 0, Px(120), Px(20), 50, 0, 100, tree->root, 1, 2, 3, 4, 9);
    EXPECT_EQ(slider->GetKnobWidth(), 20);
    EXPECT_EQ(slider->GetKnobHeight(), 16);
    EXPECT_EQ(slider->GetTrackHeight(), 6);
    EXPECT_EQ(slider->GetKnobImage(), 2);
    tree->handler->SetHighlightedObject(slider);
    EXPECT_EQ(slider->GetKnobImage(), 3);
    // The highlight has not been withdrawn, so this also shows that the pressed image goes before
    // the highlighted one.
    tree->handler->SetPressedObject(slider);
    EXPECT_EQ(slider->GetKnobImage(), 4);
    // Back to the plain state before drawing, and the handler is told to let go of the slider
    // before it is deleted below.
    tree->handler->SetPressedObject(nullptr);
    tree->handler->SetHighlightedObject(nullptr);
    tree->gfx.Clear();
    slider->DoDraw();
    // Track first, then knob. The assertion also guards the access to calls[1]. The knob's y of 2
    // centres its height of 16 in the 20 pixels.
    ASSERT_EQ(tree->gfx.calls.size(), 2u);
    // The knob's left edge at 50 % of 120 - 20 pixels.
    EXPECT_NE(tree->gfx.calls[1].find(" " + std::to_string(Px(50)) + " " + std::to_string(Px(2)) + " "),
              std::string::npos)
        << tree->gfx.calls[1];
    EXPECT_EQ(Uses(4), 1u);
    delete slider;
    EXPECT_EQ(Uses(4), 0u);
}

TEST_F(SliderTest, StreamedFromCompiledXml)
{
    // Image 12 is the KnobImage of the XML; the recorder reports 0 for an image whose size was not
    // set.
    tree->gfx.SetImageSize(12, 20, 16);
    const std::string at = "X='0' Y='0' Width='120' Height='20'";
    CGUIObject* root =
        Load(Compile("<Dialog><CGUICompositeObject ClassVersion='1' " + Obj("X='0' Y='0' Width='200' Height='200'", 1) +
                     ">" + "<CGUISlider ClassVersion='1' Value='15' Minimum='0' Maximum='10' " + Obj(at, 2) + "/>" +
                     "<CGUIImageSlider ClassVersion='1' TrackImage='11' KnobImage='12' HighlightedKnobImage='13' "
                     "PressedKnobImage='14' SliderVersion='1' Value='3' Minimum='0' Maximum='10' " +
                     Obj(at, 3) + "/>" + "</CGUICompositeObject></Dialog>"));
    ASSERT_NE(root, nullptr);
    auto* dialog = static_cast<CGUICompositeObject*>(root);
    auto* slider = dynamic_cast<CGUISlider*>(dialog->GetObjectByID(2));
    ASSERT_NE(slider, nullptr);
    // Kept outside the range, and drawn beyond the track, until the next SetValue.
    EXPECT_EQ(slider->GetValue(), 15);
    // 15 of 10 is 150 %, and on a track of 100 pixels that puts the knob 150 pixels from the
    // slider's x of 0.
    EXPECT_EQ(DrawnKnob(*slider), 150);
    // Even a change of 0 stores the value anew and so brings 15 down to the maximum.
    slider->ChangeValue(0);
    EXPECT_EQ(slider->GetValue(), 10);

    auto* image = dynamic_cast<CGUIImageSlider*>(dialog->GetObjectByID(3));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetValue(), 3);
    EXPECT_EQ(image->GetKnobWidth(), 20);
    EXPECT_EQ(image->GetKnobImage(), 12);
    EXPECT_EQ(Uses(14), 1u);
    delete root;
    EXPECT_EQ(Uses(14), 0u);

    for (const char* name : {"CGUISlider", "CGUIImageSlider"}) {
        SCOPED_TRACE(name);
        // Each pass needs an empty list, since front() must be the report of this load.
        trace.texts.clear();
        // SliderVersion stays at 1, so the version refused is the ClassVersion, and the report
        // carries the name of the class itself.
        const std::string images = std::string(name) == "CGUISlider"
                                       ? ""
                                       : "TrackImage='0' KnobImage='0' HighlightedKnobImage='0' PressedKnobImage='0' "
                                         "SliderVersion='1' ";
        LoadFails(Compile("<Dialog><" + std::string(name) + " ClassVersion='2' " + images +
                          "Value='0' Minimum='0' Maximum='1' " + Obj(at, 2) + "/></Dialog>"));
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_EQ(trace.texts.front(), "ERROR: " + std::string(name) +
                                           "::ReadFromStream: Incompatible class version! Current version is 1, read "
                                           "version is 2.\n");
    }
}

} // namespace
