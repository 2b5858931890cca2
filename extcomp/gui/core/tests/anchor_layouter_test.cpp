// The anchor layouter and the hotkeys behaviour, built in code and streamed from compiled XML.
#include "extcomp/gui/core/gui_anchor_layouter.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_check_box.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_hotkeys_behaviour.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/recording_receiver.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

using AnchorLayouterTest = CompiledDialogTest;

struct AnchorCase {
    const char* name;
    bool right, left, bottom, top;
    // The parent grows by 80 x 40, which gives the four results below. An object held by its right
    // and bottom edges moves to 100 + 80 = 180 and 60 + 40 = 100. One held by opposite edges grows
    // to 50 + 80 = 130 and 30 + 40 = 70. Without anchors the position scales, 100 * 480 / 400 =
    // 120 and 60 * 340 / 300 = 68, while the size stays 50 x 30.
    int32_t x, y, width, height; // pixels after the parent grew from 400 x 300 to 480 x 340
};

// The object starts at (100, 60), 50 x 30.
const AnchorCase kAnchorCases[] = {
    {"top and left keep the object where it is", false, true, false, true, 100, 60, 50, 30},
    {"right and bottom move it with those edges", true, false, true, false, 180, 100, 50, 30},
    {"opposite edges stretch it", true, true, true, true, 100, 60, 130, 70},
    {"no anchor moves it in proportion", false, false, false, false, 120, 68, 50, 30},
};

// Each setter makes the layouter of a plain child follow at once, so the object is laid out first
// for the new width with the old height and then for both. The two axes must not disturb each
// other.
void Grow(CGUICompositeObject& parent)
{
    parent.SetWidth(Px(480));
    parent.SetHeight(Px(340));
}

void ExpectGeometry(const CGUIObject& object, const AnchorCase& c)
{
    EXPECT_EQ(object.GetX(), Px(c.x));
    EXPECT_EQ(object.GetY(), Px(c.y));
    EXPECT_EQ(object.GetWidth(), Px(c.width));
    EXPECT_EQ(object.GetHeight(), Px(c.height));
}

std::string Flag(bool value)
{
    return value ? "true" : "false";
}

TEST_F(AnchorLayouterTest, AnchorsBuiltInCode)
{
    for (const AnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.name);
        auto* parent = new CGUICompositeObject(0, 0, Px(400), Px(300), tree->root, 1);
        auto* object = new CGUIObject(Px(100), Px(60), Px(50), Px(30), parent, 2);
        auto* layouter = new CGUIAnchorLayouter(object);
        // The mask holds right as 8, left as 4, bottom as 2 and top as 1: right with bottom gives
        // 10, all four edges 15, none 0. The anchors have to be in place before the parent grows.
        layouter->SetAnchors(
            static_cast<uint8_t>((c.right ? 8 : 0) | (c.left ? 4 : 0) | (c.bottom ? 2 : 0) | (c.top ? 1 : 0)));
        Grow(*parent);
        ExpectGeometry(*object, c);
        delete parent;
    }
}

// A streamed layouter is read before its object has a parent; it starts from the geometry the
// object has when the dialog's record adds it, so the first resize after the load already works.
TEST_F(AnchorLayouterTest, AnchorsStreamedAndResizedAfterTheLoad)
{
    for (const AnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.name);
        const std::string layouter = "<CGUIAnchorLayouter Right='" + Flag(c.right) + "' Left='" + Flag(c.left) +
                                     "' Bottom='" + Flag(c.bottom) + "' Top='" + Flag(c.top) + "'/>";
        CGUIObject* root = Load(Compile("<Dialog><CGUICompositeObject ClassVersion='1' " +
                                        Obj("X='0' Y='0' Width='400' Height='300'", 1) + ">" + "<CGUIObject " +
                                        Obj("X='100' Y='60' Width='50' Height='30'", 2) + ">" + layouter +
                                        "</CGUIObject>" + "</CGUICompositeObject></Dialog>"));
        ASSERT_NE(root, nullptr);
        auto* dialog = static_cast<CGUICompositeObject*>(root);
        CGUIObject* object = dialog->GetObjectByID(2);
        auto* anchor = dynamic_cast<CGUIAnchorLayouter*>(object->GetLayouter());
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->GetObject(), object);
        // The distance runs from the object's far edge to the parent's: 400 - (100 + 50) = 250,
        // and below 300 - (60 + 30) = 210.
        EXPECT_EQ(anchor->GetRightDistance(), Px(250));
        EXPECT_EQ(anchor->GetBottomDistance(), Px(210));
        EXPECT_EQ(anchor->GetLastParentWidth(), Px(400));
        Grow(*dialog);
        ExpectGeometry(*object, c);
        delete root;
    }
}

TEST_F(AnchorLayouterTest, ADialogRootRecordsWhenItJoinsItsParent)
{
    CGUIObject* root = Load(Compile("<Dialog><CGUICompositeObject ClassVersion='1' " +
                                    Obj("X='20' Y='10' Width='200' Height='100'", 1) +
                                    "><CGUIAnchorLayouter Right='true' Left='false' Bottom='false' Top='true'/>"
                                    "</CGUICompositeObject></Dialog>"));
    auto* anchor = static_cast<CGUIAnchorLayouter*>(root->GetLayouter());
    EXPECT_EQ(anchor->GetLastParentWidth(), 0); // no parent yet: nothing recorded
    auto* screen = new CGUICompositeObject(0, 0, Px(320), Px(240), tree->root, 5);
    // Joining a parent is what makes the layouter record: with X 20 and width 200 in a parent 320
    // wide, the right distance becomes 320 - 220 = 100. After the resize X is therefore 400 - 100
    // - 200 = 100.
    screen->AddObject(root);
    EXPECT_EQ(anchor->GetRightDistance(), Px(100));
    screen->SetWidth(Px(400));
    // A composite's own layouter is not run by its parent's resize; whoever lays it out calls it.
    anchor->DoLayout();
    EXPECT_EQ(root->GetX(), Px(100));
    EXPECT_EQ(root->GetY(), Px(10));
}

// The proportional step divides by the recorded parent size; while none is recorded it waits.
TEST_F(AnchorLayouterTest, WithoutARecordedParentSizeTheProportionalStepWaits)
{
    auto* object = new CGUIObject(Px(100), Px(60), Px(50), Px(30), nullptr, 2);
    auto* layouter = new CGUIAnchorLayouter(object);
    EXPECT_EQ(layouter->GetLastParentWidth(), 0);
    layouter->DoLayout(); // no parent: nothing to follow
    EXPECT_EQ(object->GetX(), Px(100));

    // A parent of size 0 x 0 leaves nothing to divide by when the object joins. The first resize
    // of each axis leaves the object in place and records the new size; after that 480 / 400
    // scales X from 100 to 120.
    auto* parent = new CGUICompositeObject(0, 0, 0, 0, tree->root, 1);
    parent->AddObject(object);
    parent->SetWidth(Px(400));
    parent->SetHeight(Px(300));
    EXPECT_EQ(object->GetX(), Px(100));
    EXPECT_EQ(object->GetY(), Px(60));
    parent->SetWidth(Px(480));
    EXPECT_EQ(object->GetX(), Px(120));
}

// --- hotkeys ---

class HotkeysTest : public CompiledDialogTest {
protected:
    // The event takes the way through the event handler, which starts at the focused object, so a
    // test sets the focus before it calls this.
    void Key(int32_t type, int32_t value)
    {
        CGUIKeyEvent event(type, value, CGUIEvent::kCharacter);
        tree->handler->HandleEvent(&event);
    }
    TraceRecorder trace;
};

// The 66 is the character code of 'B' and the 9 an ID that no object in these tests has, so this
// text must change together with the mappings.
const std::string kMissing =
    "ERROR: CGUIHotkeysBehaviour::HandleHotKeyContent: The mapped object with ID 9 for the key content 66 does not "
    "exist in the associated object.\n";
const std::string kCaught = "ERROR: CGUIHotkeysBehaviour::DoUserEvent: An Exception is caught.\n";

TEST_F(HotkeysTest, MappingsBuiltInCode)
{
    ReceiverLog log;
    auto* dialog = new Recording<CGUICompositeObject>("dialog", &log, 0, 0, Px(200), Px(100), tree->root, 1);
    auto* grayed = new Recording<CGUIObject>("grayed", &log, 0, 0, Px(20), Px(20), dialog, 2);
    new Recording<CGUIObject>("enabled", &log, Px(30), 0, Px(20), Px(20), dialog, 3);
    grayed->SetGrayedOut(true);
    auto* hotkeys = new CGUIHotkeysBehaviour(dialog);
    hotkeys->AddMapping('A', 2, false);
    // Mappings are tried in the order they were added. Object 2 is grayed out and its mapping does
    // not click regardless, so 'A' falls through to object 3.
    hotkeys->AddMapping('A', 3, false);
    hotkeys->AddMapping('B', 9, false);
    hotkeys->AddMapping('B', 3, true);
    // The focus lies on a child, while the mappings belong to the dialog: the key has to travel
    // from the child up to its parent to reach them.
    tree->handler->SetFocusedObject(dialog->GetObjectByID(3));

    Key(CGUIEvent::kKeyDown, 'A');
    EXPECT_EQ(log.lines, (std::vector<std::string>{"enabled.DoClick(-1,-1)"}));

    // The broken mapping stops the walk although the next one would match.
    log.lines.clear();
    Key(CGUIEvent::kKeyDown, 'B');
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(trace.texts, (std::vector<std::string>{kMissing, kCaught}));

    Key(CGUIEvent::kKeyUp, 'A');
    EXPECT_TRUE(log.lines.empty());
    // Clicking unconditionally reaches a grayed-out object too.
    hotkeys->AddMapping('C', 2, true);
    Key(CGUIEvent::kKeyDown, 'C');
    EXPECT_EQ(log.lines, (std::vector<std::string>{"grayed.DoClick(-1,-1)"}));
}

TEST_F(HotkeysTest, MappingsStreamed)
{
    auto box = [](int id, const char* x, bool grayed) {
        std::string attributes = Obj(std::string("X='") + x + "' Y='0' Width='20' Height='20'", id);
        // Obj writes the flag as false; the 17 characters of that attribute are swapped for the
        // true form. Were the text not found, replace would throw std::out_of_range.
        if (grayed)
            attributes.replace(attributes.find("GrayedOut='false'"), 17, "GrayedOut='true'");
        return "<CGUICheckBox ClassVersion='1' Checked='false' " + attributes + "/>";
    };
    // The mappings stand before the boxes they name and hold mere IDs, so a target is looked up
    // when the key comes and not during the load. ID 9 therefore loads without complaint.
    CGUIObject* root = Load(Compile("<Dialog><CGUICompositeObject ClassVersion='1' " +
                                    Obj("X='0' Y='0' Width='200' Height='100'", 1) + ">" +
                                    "<CGUIHotkeysBehaviour ClassVersion='1'>"
                                    "<Hotkey KeyContent='65' ObjectID='2' ClickAlways='false'/>"
                                    "<Hotkey KeyContent='65' ObjectID='3' ClickAlways='false'/>"
                                    "<Hotkey KeyContent='66' ObjectID='9' ClickAlways='false'/>"
                                    "<Hotkey KeyContent='66' ObjectID='3' ClickAlways='true'/>"
                                    "</CGUIHotkeysBehaviour>" +
                                    box(2, "0", true) + box(3, "30", false) + "</CGUICompositeObject></Dialog>"));
    ASSERT_NE(root, nullptr);
    auto* dialog = static_cast<CGUICompositeObject*>(root);
    auto* hotkeys = dynamic_cast<CGUIHotkeysBehaviour*>(dialog->GetBehaviour());
    ASSERT_NE(hotkeys, nullptr);
    EXPECT_EQ(hotkeys->GetObject(), dialog);
    ASSERT_EQ(hotkeys->GetMappings().size(), 4u);
    tree->root->AddObject(dialog);
    auto* grayed = static_cast<CGUICheckBox*>(dialog->GetObjectByID(2));
    auto* enabled = static_cast<CGUICheckBox*>(dialog->GetObjectByID(3));
    tree->handler->SetFocusedObject(enabled);

    Key(CGUIEvent::kKeyDown, 'A');
    EXPECT_FALSE(grayed->IsChecked());
    // A click toggles a check box, so the checked box stands for one click. A second one, from the
    // release of 'A' or from the last mapping of 'B', would clear it again, which is why the later
    // checks still expect it to be checked.
    EXPECT_TRUE(enabled->IsChecked());
    Key(CGUIEvent::kKeyUp, 'A');
    EXPECT_TRUE(enabled->IsChecked());
    Key(CGUIEvent::kKeyDown, 'B');
    EXPECT_TRUE(enabled->IsChecked());
    EXPECT_EQ(trace.texts, (std::vector<std::string>{kMissing, kCaught}));
}

TEST_F(HotkeysTest, NoOwnerOrAnOwnerWithoutChildrenIsAnError)
{
    CGUIHotkeysBehaviour alone;
    alone.AddMapping('A', 2, true);
    CGUIKeyEvent key(CGUIEvent::kKeyDown, 'A', CGUIEvent::kCharacter);
    EXPECT_FALSE(alone.DoUserEvent(key));
    auto* plain = new CGUIObject(0, 0, Px(10), Px(10), tree->root, 2);
    auto* onPlain = new CGUIHotkeysBehaviour(plain);
    // The mapping names the owner's own ID, yet that does not count: the owner must be a composite
    // before a target is sought at all.
    onPlain->AddMapping('A', 2, true);
    EXPECT_FALSE(onPlain->DoUserEvent(key));
    EXPECT_EQ(trace.texts,
              (std::vector<std::string>{
                  "ERROR: CGUIHotkeysBehaviour::HandleHotKeyContent: The associated object does not exist.\n", kCaught,
                  "ERROR: CGUIHotkeysBehaviour::HandleHotKeyContent: The associated object is not a composite "
                  "object.\n",
                  kCaught}));
}

} // namespace
