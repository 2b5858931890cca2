// The multi-toggle button: one face shown at a time, stepped by clicks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_multi_toggle_button.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

class MultiToggleTest : public CompiledDialogTest {
protected:
    // A click as the event handler delivers it: the pressed object is the one under the point.
    void Click(CGUIMultiToggleButton& toggle, CGUIObject* pressed)
    {
        tree->handler->SetPressedObject(pressed);
        EXPECT_FALSE(toggle.DoClick(0, 0));
        tree->handler->SetPressedObject(nullptr);
    }
    static std::vector<bool> Shown(CGUIMultiToggleButton& toggle)
    {
        std::vector<bool> shown;
        for (uint32_t i = 0; i < toggle.GetNumberOfObjects(); ++i)
            shown.push_back(!toggle.GetObjectByIndex(i)->IsInvisible());
        return shown;
    }
    TraceRecorder trace;
};

TEST_F(MultiToggleTest, ClicksStepThroughTheFacesAndWrap)
{
    auto* toggle = new CGUIMultiToggleButton(0, 0, Px(40), Px(40), tree->root, 1);
    for (int i = 0; i < 3; ++i)
        new TestObject(0, 0, Px(40), Px(40), toggle, 10 + i);
    EXPECT_EQ(Shown(*toggle), (std::vector<bool>{true, false, false}));
    for (int32_t expected : {1, 2, 0, 1}) {
        Click(*toggle, toggle->GetVisibleChild());
        EXPECT_EQ(toggle->GetIndexOfVisibleChild(), expected);
        EXPECT_EQ(Shown(*toggle)[static_cast<size_t>(expected)], true);
    }
    EXPECT_EQ(Shown(*toggle), (std::vector<bool>{false, true, false}));
    // Shown by other means: the first visible child in child order counts.
    toggle->GetObjectByIndex(0)->SetInvisible(false);
    EXPECT_EQ(toggle->GetIndexOfVisibleChild(), 0);
    // No pressed object, or the toggle itself pressed: nothing.
    Click(*toggle, nullptr);
    Click(*toggle, toggle);
    EXPECT_EQ(Shown(*toggle), (std::vector<bool>{true, true, false}));
}

TEST_F(MultiToggleTest, ASingleFaceIgnoresClicks)
{
    auto* toggle = new CGUIMultiToggleButton(0, 0, Px(40), Px(40), tree->root, 1);
    auto* face = new TestObject(0, 0, Px(40), Px(40), toggle, 10);
    Click(*toggle, face);
    EXPECT_FALSE(face->IsInvisible());
}

// The clicked descendant of a composite face stays as it was; the face itself is hidden, so
// exactly one face is shown.
TEST_F(MultiToggleTest, AClickOnACompositeFaceHidesTheFaceNotTheClickedPart)
{
    auto* toggle = new CGUIMultiToggleButton(0, 0, Px(40), Px(40), tree->root, 1);
    auto* composite = new CGUICompositeObject(0, 0, Px(40), Px(40), toggle, 10);
    auto* part = new TestObject(0, 0, Px(20), Px(20), composite, 11);
    new TestObject(0, 0, Px(40), Px(40), toggle, 12);
    Click(*toggle, part);
    EXPECT_EQ(Shown(*toggle), (std::vector<bool>{false, true}));
    EXPECT_FALSE(part->IsInvisible());
    Click(*toggle, toggle->GetVisibleChild());
    EXPECT_EQ(Shown(*toggle), (std::vector<bool>{true, false}));
}

// The getter keeps its error; a click on a toggle with every face hidden shows the first
// face instead of throwing out of the run loop.
TEST_F(MultiToggleTest, WithEveryFaceHiddenAClickShowsTheFirst)
{
    auto* toggle = new CGUIMultiToggleButton(0, 0, Px(40), Px(40), tree->root, 1);
    auto* first = new TestObject(0, 0, Px(40), Px(40), toggle, 10);
    new TestObject(0, 0, Px(40), Px(40), toggle, 11);
    first->SetInvisible(true);
    EXPECT_THROW(toggle->GetIndexOfVisibleChild(), CGUIException);
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.back(),
              "ERROR: CGUIMultiToggleButton::GetIndexOfVisibleChild: Error, all childs are invisible\n");
    Click(*toggle, first);
    EXPECT_EQ(Shown(*toggle), (std::vector<bool>{true, false}));
}

TEST_F(MultiToggleTest, StreamedOnlyTheFirstChildIsShown)
{
    const std::string face = "X='0' Y='0' Width='40' Height='40'";
    CGUIObject* root = Load(Compile("<Dialog><CGUIMultiToggleButton ClassVersion='1' CompositeVersion='1' " +
                                    Obj(face, 1) + "><CGUIObject " + Obj(face, 2, "HasNeighbours='false'") +
                                    "/><CGUIObject " + Obj(face, 3) + "/></CGUIMultiToggleButton></Dialog>"));
    auto* toggle = dynamic_cast<CGUIMultiToggleButton*>(root);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(Shown(*toggle), (std::vector<bool>{true, false}));
    delete root;

    trace.texts.clear();
    LoadFails(Compile("<Dialog><CGUIMultiToggleButton ClassVersion='2' CompositeVersion='1' " + Obj(face, 1) +
                      "/></Dialog>"));
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CGUIMultiToggleButton::ReadFromStream: Incompatible class version! "
                                   "Current version is 1, read version is 2.\n");
}

} // namespace
