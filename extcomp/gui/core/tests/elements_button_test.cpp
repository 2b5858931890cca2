// The elements button: a button face assembled from corner, edge and centre images.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_elements_button.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Fixture for the button's drawing. Blit and Fill build the text that the graphics double logs for
// a call, so a whole face can be compared as one ordered list of strings.
class ElementsButtonTest : public CompiledDialogTest {
protected:
    // The image and fill calls of one drawing.
    std::vector<std::string> Face(CGUIObject& button)
    {
        // Clearing first drops the calls of earlier drawings, so the list returned by Face belongs
        // to this one DoDraw.
        tree->gfx.Clear();
        button.DoDraw();
        std::vector<std::string> face;
        // rfind with position 0 matches only at the start of the text. The order of the calls is
        // kept, because the expected lists check it too.
        for (const std::string& call : tree->gfx.calls)
            if (call.rfind("BlitImage", 0) == 0 || call.rfind("FillRect", 0) == 0)
                face.push_back(call);
        return face;
    }
    // The source is the full 10x10 test image, and only the destination goes through Px. A
    // stretched edge such as Blit(1, 10, 0, 20, 10) therefore expects a 10x10 source on a 20x10
    // target.
    static std::string Blit(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        return "BlitImage " + std::to_string(id) + " 0 0 10 10 " + std::to_string(Px(x)) + " " + std::to_string(Px(y)) +
               " " + std::to_string(Px(width)) + " " + std::to_string(Px(height)) + " 255";
    }
    // Takes two corners, not a corner and a size: the centre is Fill(10, 10, 30, 30) here but 10,
    // 10, 20, 20 as a Blit.
    static std::string Fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        return "FillRect " + std::to_string(Px(x1)) + " " + std::to_string(Px(y1)) + " " + std::to_string(Px(x2)) +
               " " + std::to_string(Px(y2));
    }
    // Asks the shared resource manager and not the button, so it still answers after the button is
    // deleted.
    uint32_t Uses(int32_t imageId) { return CGUIResourceManager::GetInstance()->GetImageUseCount(imageId); }
    // Built anew with the fixture for each test, so its first text is the first one traced in that
    // test.
    TraceRecorder trace;
};

// Frame images in the setters' order: top, bottom, left, right, top-left, top-right,
// bottom-left, bottom-right; state n uses ids 10 n + 1 to 10 n + 8.
TEST_F(ElementsButtonTest, A40By40ButtonWith10By10CornersHas20PixelEdgesAndCentre)
{
    // The image size gives the corners their extent: 40 - 2 * 10 leaves 20 for the edges and the
    // centre.
    for (int32_t id = 1; id <= 48; ++id)
        tree->gfx.SetImageSize(id, 10, 10);
    auto* button = new CGUIElementsButton(0, 0, Px(40), Px(40), "", tree->root, 1, nullptr);
    button->SetNormalImages(1, 2, 3, 4, 5, 6, 7, 8);
    button->SetHighlightedImages(11, 12, 13, 14, 15, 16, 17, 18);
    button->SetPressedImages(21, 22, 23, 24, 25, 26, 27, 28);
    button->SetGrayedOutImages(31, 32, 33, 34, 35, 36, 37, 38);
    // A centre colour never set fills with 0.
    EXPECT_EQ(Face(*button),
              (std::vector<std::string>{Fill(10, 10, 30, 30), Blit(5, 0, 0, 10, 10), Blit(1, 10, 0, 20, 10),
                                        Blit(6, 30, 0, 10, 10), Blit(3, 0, 10, 10, 20), Blit(4, 30, 10, 10, 20),
                                        Blit(7, 0, 30, 10, 10), Blit(2, 10, 30, 20, 10), Blit(8, 30, 30, 10, 10)}));
    // Only the pressed state gets a centre image. The other states keep the fill, so a face has
    // nine calls either way: one centre and eight frame images.
    button->SetPressedCenterImage(40);
    // The top-left id is 10 n + 5, so it tells which image set was drawn. The first row is both
    // pressed and focused and shows that pressed wins.
    const struct {
        const char* name;
        bool pressed;
        bool focused;
        bool grayed;
        CGUIElementsButton::State state;
        int32_t topLeft;
    } cases[] = {
        {"pressed and focused", true, true, false, CGUIElementsButton::kPressed, 25},
        {"focused", false, true, false, CGUIElementsButton::kHighlighted, 15},
        {"grayed out", false, false, true, CGUIElementsButton::kGrayedOut, 35},
        {"normal", false, false, false, CGUIElementsButton::kNormal, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lifted before the focus is asked for, since a grayed out object does not take it, and
        // set again only once focus and press are in place.
        button->SetGrayedOut(false);
        if (c.focused)
            ASSERT_TRUE(button->SetFocus());
        else
            tree->handler->SetFocusedObject(nullptr);
        // Null also removes the press that an earlier row left behind.
        tree->handler->SetPressedObject(c.pressed ? button : nullptr);
        button->SetGrayedOut(c.grayed);
        EXPECT_EQ(button->GetState(), c.state);
        const std::vector<std::string> face = Face(*button);
        // Stops the test before the indexes below could run past the end of a shorter face.
        ASSERT_EQ(face.size(), 9u);
        // Index 0 is the centre and index 1 the top-left corner, as in the full list above.
        EXPECT_EQ(face[1], Blit(c.topLeft, 0, 0, 10, 10));
        if (c.state == CGUIElementsButton::kPressed) {
            EXPECT_EQ(face[0], Blit(40, 10, 10, 20, 20));
        }
    }
    tree->handler->SetPressedObject(nullptr);
    // One setter call holds one use. Deleting the button must bring the centre image and the frame
    // images back to 0.
    EXPECT_EQ(Uses(40), 1u);
    delete button;
    EXPECT_EQ(Uses(40), 0u);
    EXPECT_EQ(Uses(1), 0u);
}

TEST_F(ElementsButtonTest, AButtonWithoutImagesStillDrawsItsLabel)
{
    auto* button = new CGUIElementsButton(0, 0, Px(80), Px(40), "Go", tree->root, 1, nullptr);
    tree->gfx.Clear();
    button->DoDraw();
    bool label = false;
    for (const std::string& call : tree->gfx.calls)
        label = label || call.find("DrawText") == 0;
    EXPECT_TRUE(label);
    // Nothing here sets the alignment, so both values come with the newly made button.
    EXPECT_EQ(button->GetLabel()->GetHorizontalAlignment(), 1);
    EXPECT_EQ(button->GetLabel()->GetVerticalAlignment(), 1);
}

// Builds the attributes for all images. With base 100, GrayedOutBottomRight is 100 + 10 * 3 + 7 =
// 137 and PressedCenter is 100 + 40 + 2 = 142; base 0 makes all ids 0.
std::string Frames(int base)
{
    // The positions in both arrays go into the ids, so reordering them changes the numbers the
    // streaming test expects. The frame order differs from that of the setters.
    static const char* const states[] = {"Normal", "Highlighted", "Pressed", "GrayedOut"};
    static const char* const frames[] = {"Bottom",     "Top",     "Left",     "Right",
                                         "BottomLeft", "TopLeft", "TopRight", "BottomRight"};
    std::string attributes;
    for (int s = 0; s < 4; ++s)
        for (int f = 0; f < 8; ++f)
            attributes +=
                std::string(states[s]) + frames[f] + "='" + std::to_string(base ? base + 10 * s + f : 0) + "' ";
    for (int s = 0; s < 4; ++s)
        attributes += std::string(states[s]) + "Center='" + std::to_string(base ? base + 40 + s : 0) + "' ";
    return attributes;
}

TEST_F(ElementsButtonTest, StreamedFromCompiledXml)
{
    const std::string at = Obj("X='0' Y='0' Width='40' Height='40'", 2);
    CGUIObject* root = Load(Compile("<Dialog><CGUIElementsButton ClassVersion='1' " + Frames(100) +
                                    "ButtonVersion='1' " + at + "/></Dialog>"));
    // The cast also proves that the element name produced an elements button.
    auto* button = dynamic_cast<CGUIElementsButton*>(root);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetFrameImage(CGUIElementsButton::kNormal, CGUIElementsButton::kBottom), 100);
    EXPECT_EQ(button->GetFrameImage(CGUIElementsButton::kGrayedOut, CGUIElementsButton::kBottomRight), 137);
    EXPECT_EQ(button->GetCenterImage(CGUIElementsButton::kPressed), 142);
    // With base 100 no id occurs twice, so one use each is exact.
    for (int32_t id : {100, 137, 142})
        EXPECT_EQ(Uses(id), 1u) << id;
    delete root;
    for (int32_t id : {100, 137, 142})
        EXPECT_EQ(Uses(id), 0u) << id;

    // Only the class version differs in kind from the element that loaded: 2 is refused, and the
    // refusal is traced.
    LoadFails(Compile("<Dialog><CGUIElementsButton ClassVersion='2' " + Frames(0) + "ButtonVersion='1' " + at +
                      "/></Dialog>"));
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CGUIElementsButton::ReadFromStream: Incompatible class version! Current "
                                   "version is 1, read version is 2.\n");
}

} // namespace
