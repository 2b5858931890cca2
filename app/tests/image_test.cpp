// Images with labels and the image animator: labels replaced in place, a label given to an
// image streamed without one, the frames by mode, and the frame list a stream must hold.
#include <algorithm>
#include <vector>
#include <memory>
#include <string>

#include "app/controls/image.h"
#include "app/tests/search_line_xml.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

// Shared helpers for the label checks; AnimatorTest builds on them as well. Positions and sizes
// are compared in the units Px yields, not in plain pixels.
class ImageTest : public ControlTest {
protected:
    // A missing label becomes "(none)", so comparing it with the wanted text fails with a readable
    // message instead of reading through a null pointer.
    static std::string S(const CGUIText* text) { return text ? text->GetText().GetData() : "(none)"; }
    // Alignment 1 on both axes is the centring every label here must have, so it is fixed rather
    // than passed in. The expectations are non-fatal, so one call reports each mismatch. The label
    // comes by reference, so a caller that may have none has to check for null first.
    static void ExpectPlacedLike(const CGUIText& label, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t font)
    {
        EXPECT_EQ(label.GetOffsetX(), x);
        EXPECT_EQ(label.GetOffsetY(), y);
        EXPECT_EQ(label.GetWidth(), width);
        EXPECT_EQ(label.GetHeight(), height);
        EXPECT_EQ(label.GetFont(), font);
        EXPECT_EQ(label.GetHorizontalAlignment(), 1);
        EXPECT_EQ(label.GetVerticalAlignment(), 1);
    }
};

TEST_F(ImageTest, ReplacedLabelsKeepPositionFontAndCentring)
{
    // In this constructor 5 is the id, 1 the text id of the label and 7 the picture. Text id 1
    // reads "Yes" and 2 reads "No" in the checks below.
    CNavImage image(0, 0, Px(80), Px(40), tree->root, 5, 1, 7);
    EXPECT_EQ(Uses(7), 1u);
    CGUIText* label = image.GetLabel();
    // The label's own font is passed as the expected one, so this call pins down just the geometry
    // and the centring.
    ExpectPlacedLike(*label, 0, 0, Px(80), Px(40), label->GetFont());
    // Font and offset are moved off their initial values. A replacement label built from defaults,
    // at offset 0, 0, would then fail the placement checks further down.
    label->SetFont(4);
    label->SetOffset(Px(2), Px(3));

    image.SetLabel(2); // an id label switches its id
    EXPECT_EQ(image.GetLabel(), label);
    EXPECT_EQ(S(image.GetLabel()), "No");

    image.SetLabelText("abc"); // an id label is replaced by a string label in its place
    ASSERT_NE(image.GetLabel(), nullptr);
    EXPECT_FALSE(image.GetLabel()->HasTextID());
    EXPECT_EQ(S(image.GetLabel()), "abc");
    EXPECT_EQ(image.GetLabel()->GetOwner(), &image);
    ExpectPlacedLike(*image.GetLabel(), Px(2), Px(3), Px(80), Px(40), 4);

    // The pointer is fetched again because the string label took the place of the object it
    // referred to. From here the kind of label stays the same, so a new string must keep the same
    // object.
    label = image.GetLabel();
    image.SetLabelText("def");
    EXPECT_EQ(image.GetLabel(), label);
    image.SetLabel(1); // and back
    EXPECT_TRUE(image.GetLabel()->HasTextID());
    EXPECT_EQ(S(image.GetLabel()), "Yes");
    ExpectPlacedLike(*image.GetLabel(), Px(2), Px(3), Px(80), Px(40), 4);

    // One drawn line shows that the replaced labels are gone from the drawing: a leftover "abc" or
    // "def" label would add a second one.
    const std::vector<TextLine> lines = Texts(image);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Yes");
}

TEST_F(ImageTest, AnImageStreamedWithoutLabelGetsTheCentredOne)
{
    // Both ways of giving a label start from an image that has none. Each pass loads its own
    // dialog and destroys it at the end, so the picture's use count is 1 in each pass and back to
    // 0 after the loop.
    for (bool byText : {true, false}) {
        std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(NavImage(At(10, 10, 80, 40), 5, 7)))));
        auto* image = dynamic_cast<CNavImage*>(dialog->GetObjectByID(5));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetLabel(), nullptr);
        EXPECT_EQ(Uses(7), 1u);
        if (byText)
            image->SetLabelText("abc");
        else
            image->SetLabel(2);
        ASSERT_NE(image->GetLabel(), nullptr);
        EXPECT_EQ(image->GetLabel()->GetOwner(), image);
        // With no earlier label to copy from, the new one has to cover the whole image from offset
        // 0, 0.
        ExpectPlacedLike(*image->GetLabel(), 0, 0, Px(80), Px(40), image->GetLabel()->GetFont());
        EXPECT_EQ(S(image->GetLabel()), byText ? "abc" : "No");
    }
    EXPECT_EQ(Uses(7), 0u);
}

TEST_F(ImageTest, TheTwoLabelImageLaysItsLabelsOverTheHalves)
{
    // The height of 40 is split into two bands of 20: the first label covers 0 to 20 and the
    // second starts at 20. The first label comes from text id 1, the second from a string.
    CNavImage2 image(0, 0, Px(80), Px(40), tree->root, 5, 7, 1, "below");
    ExpectPlacedLike(*image.GetLabel(), 0, 0, Px(80), Px(20), image.GetLabel()->GetFont());
    ExpectPlacedLike(*image.GetSecondLabel(), 0, Px(20), Px(80), Px(20), image.GetSecondLabel()->GetFont());
    // A new rectangle must lay out both labels again. A height of 60 gives bands of 30, so the
    // second label moves from offset 20 to 30 and both take the width of 100.
    image.SetRect(Px(5), Px(6), Px(100), Px(60));
    EXPECT_EQ(image.GetX(), Px(5));
    EXPECT_EQ(image.GetSecondLabel()->GetOffsetY(), Px(30));
    EXPECT_EQ(image.GetLabel()->GetHeight(), Px(30));
    EXPECT_EQ(image.GetSecondLabel()->GetWidth(), Px(100));

    // The stream holds the second label before the first. Swapping the two children would swap
    // what GetLabel and GetSecondLabel return.
    std::unique_ptr<CGUIObject> dialog(Load(Compile(
        InDialog("<CNavImage2 ClassVersion='1' NavImageVersion='1' ImageVersion='1' ImageID='7' Stretch='true' " +
                 Obj(At(0, 0, 80, 40), 6) + ">" + StringText("second") + StringText("first") + "</CNavImage2>"))));
    auto* streamed = dynamic_cast<CNavImage2*>(dialog->GetObjectByID(6));
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(S(streamed->GetSecondLabel()), "second");
    EXPECT_EQ(S(streamed->GetLabel()), "first");
    EXPECT_EQ(streamed->GetSecondLabel()->GetOwner(), streamed);
}

// Adds a clock moved by hand and a way to get an animator out of a stream. Time stands still
// between calls of Tick, which makes the frame after each interval predictable.
class AnimatorTest : public ImageTest {
protected:
    // Loads an animator with id 9 over base picture 3, 40 by 40 at (10, 10), with an interval of
    // 100 and one AnimatorFrame child for each entry of the list. An empty list gives an animator
    // without frames. The caller owns the result.
    std::unique_ptr<CNavImageAnimator> Make(int32_t mode, const std::vector<int32_t>& frames)
    {
        std::string xml = "<CNavImageAnimator ClassVersion='1' ImageVersion='1' ImageID='3' Stretch='true' " +
                          Obj(At(10, 10, 40, 40), 9) + " Mode='" + std::to_string(mode) + "' Interval='100'>";
        for (int32_t frame : frames)
            xml += "<AnimatorFrame FrameID='" + std::to_string(frame) + "'/>";
        dialog.reset(Load(Compile(InDialog(xml + "</CNavImageAnimator>"))));
        auto* animator = dynamic_cast<CNavImageAnimator*>(dialog->GetObjectByID(9));
        EXPECT_NE(animator, nullptr);
        // The dialog has to give the animator up before the unique_ptr takes it; otherwise both
        // would delete it.
        static_cast<CGUICompositeObject*>(dialog.get())->RemoveObject(animator);
        return std::unique_ptr<CNavImageAnimator>(animator);
    }
    // The clock must move before the timer is processed, or the timer would still see the old
    // time. Each call makes a single timer pass, however many intervals it skips.
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    }
    // The frame drawn over the base image, 0 for none.
    int32_t DrawnFrame(CNavImageAnimator& animator)
    {
        int32_t frame = 0;
        // Base picture 3 is drawn too, so it is skipped. If several other pictures were drawn, the
        // last one would be returned.
        for (const Blit& b : Blits(animator))
            if (b.id != 3)
                frame = b.id;
        return frame;
    }

    DrivenClock clock;
    std::unique_ptr<CGUIObject> dialog;
};

TEST_F(AnimatorTest, FramesByModeAndCount)
{
    tree->gfx.SetImageSize(11, 20, 10);
    // Mode 2 runs through the list and starts over: with three frames the fourth tick shows 11
    // again. A single frame repeats, an empty list draws none, and modes 4 and 0 draw no frame
    // although the animator counts as running after Start.
    struct Case {
        int32_t mode;
        std::vector<int32_t> frames;
        std::vector<int32_t> drawn; // after each of five ticks
    } const cases[] = {
        {2, {11, 12, 13}, {11, 12, 13, 11, 12}}, {2, {11}, {11, 11, 11, 11, 11}}, {2, {}, {0, 0, 0, 0, 0}},
        {4, {11, 12}, {0, 0, 0, 0, 0}},          {0, {11}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto animator = Make(c.mode, c.frames);
        animator->Start();
        EXPECT_TRUE(animator->IsRunning());
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            Tick(100);
            EXPECT_EQ(DrawnFrame(*animator), c.drawn[i]) << "mode " << c.mode << " tick " << i;
        }
    }
    // No animator was stopped by hand; each was destroyed at the end of its pass. Destruction
    // alone must therefore release the frame pictures and take the entry out of the timer, which
    // would otherwise keep a pointer to a dead object.
    EXPECT_EQ(Uses(11), 0u);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
}

TEST_F(AnimatorTest, AFrameIsDrawnCentredAtItsSizeAndStopKeepsTheIndex)
{
    tree->gfx.SetImageSize(11, 20, 10);
    auto animator = Make(2, {11, 12, 13});
    // Frame 12 is held from loading on, before any tick has shown it.
    EXPECT_EQ(Uses(12), 1u);
    animator->Start();
    Tick(100);
    const std::vector<Blit> blits = Blits(*animator);
    ASSERT_EQ(blits.size(), 2u);
    // The image spans 10 to 50 on both axes, so its centre is (30, 30). A frame of 20 by 10 starts
    // at 30 - 10 = 20 and 30 - 5 = 25. The frame comes second because it lies over the base
    // picture.
    EXPECT_EQ(blits[1], (Blit{11, Px(20), Px(25), Px(20), Px(10)}));

    Tick(100); // frame 12 shown, 13 next
    animator->Stop();
    EXPECT_EQ(animator->GetCurrentFrame(), 0);
    EXPECT_EQ(DrawnFrame(*animator), 0);
    // Three intervals pass while stopped. The index must stay at 2, the place of frame 13, so that
    // the next start goes on with 13 instead of 11.
    Tick(300);
    EXPECT_EQ(animator->GetFrameIndex(), 2);
    animator->Start();
    Tick(100);
    EXPECT_EQ(animator->GetCurrentFrame(), 13);
    // A second start does not double the ticks.
    animator->Start();
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 1u);
    // Changing to mode 4 while running stops the animator and removes its timer entry, unlike
    // Start in mode 4, after which it counts as running.
    animator->SetMode(4);
    EXPECT_FALSE(animator->IsRunning());
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
}

TEST_F(AnimatorTest, AFrameCountTheStreamDoesNotHoldIsRefused)
{
    const std::string xml = "<CNavImageAnimator ClassVersion='1' ImageVersion='1' ImageID='3' Stretch='true' " +
                            Obj(At(10, 10, 40, 40), 9) +
                            " Mode='2' Interval='100'><AnimatorFrame FrameID='901'/><AnimatorFrame "
                            "FrameID='902'/></CNavImageAnimator>";
    const std::vector<uint8_t> good = Compile(InDialog(xml));
    // The count and the two ids, little-endian.
    const uint8_t run[] = {2, 0, 0, 0, 0x85, 3, 0, 0, 0x86, 3, 0, 0};
    auto at = std::search(good.begin(), good.end(), std::begin(run), std::end(run));
    ASSERT_NE(at, good.end());
    // -1 becomes four bytes of 0xFF, 3 is one more than the frames present, and 1000 is far beyond
    // the data.
    for (int32_t count : {-1, 3, 1000}) {
        std::vector<uint8_t> bad = good;
        const uint32_t raw = static_cast<uint32_t>(count);
        // The position is worked out in the good bytes and applied to the copy, which has the same
        // layout. The count is written low byte first, as the stream stores it.
        for (int i = 0; i < 4; ++i)
            bad[static_cast<size_t>(at - good.begin()) + i] = static_cast<uint8_t>(raw >> (8 * i));
        trace.texts.clear();
        // A refusal must also let go of what was read before it: neither the first frame nor base
        // picture 3 may stay in use.
        EXPECT_NE(LoadFails(bad), "") << count;
        EXPECT_EQ(Uses(901), 0u) << count;
        EXPECT_EQ(Uses(3), 0u) << count;
    }
    // The untouched bytes load, so the refusals above come from the changed count and not from the
    // rest of the stream.
    EXPECT_EQ(LoadFails(good), "");
}

TEST_F(ImageTest, VersionTwoIsRefusedWithEachClassesText)
{
    // The three messages differ in their ending and in the blanks before this shared part, and
    // they are compared to the letter. In the second case the inherited NavImageVersion stays 1,
    // so the refusal has to come from the derived class.
    const std::string tail = "Current version is 1, read version is 2";
    const std::string image = "ImageVersion='1' ImageID='0' Stretch='true' " + Obj(At(0, 0, 10, 10), 5);
    struct Case {
        std::string xml, text;
    } const cases[] = {
        {"<CNavImage NavImageVersion='2' " + image + "/>",
         "ERROR: CNavImage::ReadFromStream: Incompatible class version! " + tail + ". \n"},
        {"<CNavImage2 ClassVersion='2' NavImageVersion='1' " + image + "/>",
         "ERROR: CNavImage2::ReadFromStream: Incompatible class version! " + tail + "! \n"},
        {"<CNavImageAnimator ClassVersion='2' " + image + " Mode='2' Interval='1'/>",
         "ERROR: CNavImageAnimator::ReadFromStream: Incompatible class version!             " + tail + ". \n"},
    };
    for (const Case& c : cases) {
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(c.xml))), "");
        // Fatal, because reading the front of an empty list is undefined.
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_EQ(trace.texts.front(), c.text);
    }
}

} // namespace
