/*
 * Calls the navigation behaviours directly with hand-made keys and clicks, and checks what they
 * answer, what they do to the focus or to click counters, and which reports the trace recorder
 * collects. Answering false means the event goes on to others, so many cases expect an effect
 * together with false. Objects are built under the root of the fixture's tree and found again by
 * ID. The command builders, the command handler and the command counters outlive a single test, so
 * the fixture clears the builder and the tests compare counter differences. The last test loads
 * behaviours from compiled dialogs instead of constructing them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/behaviours.h"
#include "app/builders.h"
#include "app/controls/complex_list.h"
#include "app/my_factory.h"
#include "app/tests/app_fixture.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_hotkeys_behaviour.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"

namespace {

// The counters are static because the command is gone by the time a test checks it, so no instance
// is left to ask. Nothing resets them; take a value before the action and compare the difference.
class RunCountingCommand : public CGUICommand {
public:
    RunCountingCommand() : CGUICommand(0) { ++built; }
    ~RunCountingCommand() override { ++deleted; }
    void Do() override { ++runs; }
    static inline int built = 0;
    static inline int runs = 0;
    static inline int deleted = 0;
};

// The complex list as its header behaviour sees it, recording the clicks it gets.
class FakeComplexList : public CNavComplexList {
public:
    using CNavComplexList::CNavComplexList;
    // Stays null until the test sets entries, which can only be built after the list because they
    // take it as their parent.
    CGUIObject* GetScrollableList() override { return entries; }
    bool DoClick(int32_t x, int32_t y) override
    {
        // Records the point without calling the base class, so no real list logic runs. The answer
        // is true while the header behaviour is expected to answer false, which shows that it does
        // not pass the list's answer on.
        clicks.push_back({x, y});
        return true;
    }
    CGUIObject* entries = nullptr;
    std::vector<std::pair<int32_t, int32_t>> clicks;
};

// Replaces the base class's click handling, so the counter holds exactly the clicks that reached
// this object.
class ClickCountingObject : public TestObject {
public:
    using TestObject::TestObject;
    bool DoClick(int32_t, int32_t) override
    {
        ++clicks;
        return true;
    }
    int clicks = 0;
};

// Takes the key code before the value, while the event's constructor takes the value first. Both
// are int32_t, so swapped arguments compile without a warning. Key(kKeyDown, 0, 72) carries the
// value 72 and the key code 0.
CGUIKeyEvent Key(int32_t type, int32_t keyCode, int32_t value = 0)
{
    return CGUIKeyEvent(type, value, keyCode);
}

class BehaviourTest : public CompiledDialogTest {
protected:
    void TearDown() override
    {
        // Runs even when an ASSERT ends a test early, so the counting command cannot leak into
        // later tests through the shared builders.
        GetAppBuilders().navSelectorDescriptionCmd.Install(nullptr);
        CompiledDialogTest::TearDown();
    }
    CGUI* Root() { return tree->root; }
    // Looks for one whole text, line end included, anywhere among the reports. Tests that care
    // about order or about extra reports compare trace.texts itself.
    bool Reported(const std::string& text) const
    {
        return std::find(trace.texts.begin(), trace.texts.end(), text) != trace.texts.end();
    }

    // Texts pile up over the whole test, so loops clear them before each check.
    TraceRecorder trace;
};

// The closing report of a failed forwarding. It follows the one naming the cause, and the
// behaviour then answers false.
const std::string kCaught = "ERROR: CNavHotkeysIndirectBehaviour::DoUserEvent: An Exception is caught.\n";

TEST_F(BehaviourTest, IndirectHotkeysHandTheKeyToTheTargetsBehaviour)
{
    auto* box = new CGUICompositeObject(0, 0, 100, 100, Root(), 7);
    auto* button = new ClickCountingObject(0, 0, 20, 20, box, 8);
    auto* hotkeys = new CGUIHotkeysBehaviour(box);
    // Maps the value 72 to the button with ID 8. The key below goes from the indirect behaviour to
    // object 7, the box, then through the box's own behaviour to a click on object 8.
    hotkeys->AddMapping(72, 8, true);
    auto* owner = new CGUIObject(0, 0, 10, 10, Root(), 9);
    auto* indirect = new CNavHotkeysIndirectBehaviour(ui::ObjectId(7));
    owner->SetBehaviour(indirect);

    CGUIKeyEvent down = Key(CGUIEvent::kKeyDown, 0, 72);
    EXPECT_TRUE(indirect->DoUserEvent(down));
    EXPECT_EQ(button->clicks, 1);
    // Key ups are not hotkeys.
    CGUIKeyEvent up = Key(CGUIEvent::kKeyUp, 0, 72);
    EXPECT_FALSE(indirect->DoUserEvent(up));
    EXPECT_EQ(button->clicks, 1);
    // A key nobody maps is an ordinary false, not an error, so nothing may be reported up to here.
    EXPECT_TRUE(trace.texts.empty());

    // A target without a behaviour.
    box->SetBehaviour(nullptr);
    EXPECT_FALSE(indirect->DoUserEvent(down));
    EXPECT_EQ(trace.texts, (std::vector<std::string>{"ERROR: CNavHotkeysIndirectBehaviour::DoUserEvent: The hotkey "
                                                     "behaviour of the composite object with ID 7 does not exist.\n",
                                                     kCaught}));
}

TEST_F(BehaviourTest, IndirectHotkeysWithoutTargetReportTwiceAndLeaveTheKey)
{
    auto* owner = new CGUIObject(0, 0, 10, 10, Root(), 9);
    // No object has ID 99, so the lookup itself fails and the first report comes from the helper,
    // not from the check for a missing behaviour.
    auto* indirect = new CNavHotkeysIndirectBehaviour(ui::ObjectId(99));
    owner->SetBehaviour(indirect);
    CGUIKeyEvent down = Key(CGUIEvent::kKeyDown, 0, 72);
    EXPECT_FALSE(indirect->DoUserEvent(down));
    EXPECT_EQ(
        trace.texts,
        (std::vector<std::string>{
            "ERROR: CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID 99 is NULL.\n", kCaught}));
}

// Forwarding chains that come back: the behaviour reached again answers false with a report
// instead of handing the key on without end.
TEST_F(BehaviourTest, IndirectHotkeysThatComeBackAnswerFalse)
{
    auto* self = new CGUICompositeObject(0, 0, 50, 50, Root(), 10);
    auto* selfBehaviour = new CNavHotkeysIndirectBehaviour(ui::ObjectId(10));
    // The shortest loop: the object's behaviour targets the object itself.
    self->SetBehaviour(selfBehaviour);
    auto* first = new CGUICompositeObject(50, 0, 50, 50, Root(), 11);
    auto* second = new CGUICompositeObject(100, 0, 50, 50, Root(), 12);
    auto* firstBehaviour = new CNavHotkeysIndirectBehaviour(ui::ObjectId(12));
    first->SetBehaviour(firstBehaviour);
    // Closes a ring of two: 11 hands on to 12, and 12 hands back to 11.
    second->SetBehaviour(new CNavHotkeysIndirectBehaviour(ui::ObjectId(11)));

    struct Case {
        CGUIBehaviour* behaviour;
        // The ID in the report is the target of the behaviour reached twice. Starting at 11, the
        // key goes to 12 and returns to 11, whose target is 12, so 12 is named.
        int32_t loopId;
    };
    for (const Case& c : {Case{selfBehaviour, 10}, Case{firstBehaviour, 12}}) {
        trace.texts.clear();
        CGUIKeyEvent down = Key(CGUIEvent::kKeyDown, 0, 72);
        EXPECT_FALSE(c.behaviour->DoUserEvent(down));
        EXPECT_TRUE(Reported("ERROR: CNavHotkeysIndirectBehaviour::DoUserEvent: The hotkey behaviours from the "
                             "composite object with ID " +
                             std::to_string(c.loopId) + " lead back to a behaviour that hands the event on.\n"))
            << c.loopId;
        EXPECT_TRUE(Reported(kCaught));
        // The mark goes with the forwarding: the next key is handed on again.
        trace.texts.clear();
        EXPECT_FALSE(c.behaviour->DoUserEvent(down));
        EXPECT_TRUE(Reported(kCaught));
    }
}

TEST_F(BehaviourTest, SelectorDescriptionRunsItsCommandOnArrowsAndLetsThemThrough)
{
    GetAppBuilders().navSelectorDescriptionCmd.Install([] { return new RunCountingCommand(); });
    CNavSelectorDescriptionBehaviour behaviour;
    struct Case {
        int32_t type;
        int32_t keyCode;
        int commands;
    };
    // The row with type 0 runs the command as well, although the traffic behaviour below ignores
    // that type: a key down is not required here, but a key up runs nothing.
    const Case cases[] = {
        {CGUIEvent::kKeyDown, CGUIEvent::kEnter, 0},  {CGUIEvent::kKeyDown, CGUIEvent::kUp, 1},
        {CGUIEvent::kKeyDown, CGUIEvent::kDown, 1},   {0, CGUIEvent::kLeft, 1},
        {CGUIEvent::kKeyDown, CGUIEvent::kRight, 1},  {CGUIEvent::kKeyUp, CGUIEvent::kUp, 0},
        {CGUIEvent::kKeyDown, CGUIEvent::kEscape, 0},
    };
    for (const Case& c : cases) {
        const int built = RunCountingCommand::built;
        const int runs = RunCountingCommand::runs;
        const int deleted = RunCountingCommand::deleted;
        CGUIKeyEvent event = Key(c.type, c.keyCode);
        EXPECT_FALSE(behaviour.DoUserEvent(event));
        // Both passes come before the counters are read, so a command run in one pass and deleted
        // in a later one still counts as finished.
        CGUICommandHandler::GetInstance()->Process();
        CGUICommandHandler::GetInstance()->Process();
        // Equal differences in all three counters mean that each command built was run once and
        // deleted.
        EXPECT_EQ(RunCountingCommand::built - built, c.commands) << c.type << " " << c.keyCode;
        EXPECT_EQ(RunCountingCommand::runs - runs, c.commands) << c.type << " " << c.keyCode;
        EXPECT_EQ(RunCountingCommand::deleted - deleted, c.commands) << c.type << " " << c.keyCode;
    }
    EXPECT_TRUE(trace.texts.empty());

    // Without its command the key still goes on.
    GetAppBuilders().navSelectorDescriptionCmd.Install(nullptr);
    CGUIKeyEvent up = Key(CGUIEvent::kKeyDown, CGUIEvent::kUp);
    EXPECT_FALSE(behaviour.DoUserEvent(up));
    EXPECT_TRUE(Reported("ERROR: CNavSelectorDescriptionBehaviour::DoUserEvent: An exception is caught.\n"));
}

TEST_F(BehaviourTest, TrafficFocusTakesLeftAndRightOnKeyDownOnly)
{
    auto* left = new TestObject(Px(10), Px(10), Px(40), Px(20), Root(), 21);
    auto* right = new TestObject(Px(100), Px(10), Px(40), Px(20), Root(), 22);
    tree->Draw();
    ASSERT_TRUE(left->SetFocus());
    CNavTMCFocusBehaviour behaviour;
    struct Case {
        int32_t type;
        int32_t keyCode;
        bool consumed;
        // The focus after the row's key. Each row starts from the focus the previous one left, so
        // the rows cannot be reordered freely: right moves to the second object, left moves back.
        CGUIObject* focused;
    };
    const Case cases[] = {
        {CGUIEvent::kKeyUp, CGUIEvent::kRight, false, left},   {CGUIEvent::kKeyDown, CGUIEvent::kRight, true, right},
        {CGUIEvent::kKeyUp, CGUIEvent::kLeft, false, right},   {CGUIEvent::kKeyDown, CGUIEvent::kLeft, true, left},
        {CGUIEvent::kKeyDown, CGUIEvent::kUp, false, left},    {0, CGUIEvent::kRight, false, left},
        {CGUIEvent::kKeyDown, CGUIEvent::kEnter, false, left},
    };
    for (const Case& c : cases) {
        CGUIKeyEvent event = Key(c.type, c.keyCode);
        EXPECT_EQ(behaviour.DoUserEvent(event), c.consumed) << c.type << " " << c.keyCode;
        EXPECT_EQ(tree->Focused(), c.focused) << c.type << " " << c.keyCode;
    }
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(BehaviourTest, ClickFocusGivesTheFocusAndLetsTheClickThrough)
{
    auto* target = new TestObject(Px(10), Px(10), Px(40), Px(20), Root(), 31);
    auto* other = new TestObject(Px(100), Px(10), Px(40), Px(20), Root(), 32);
    // The focus starts on the other object, so both a wrong move and a missing one show.
    ASSERT_TRUE(other->SetFocus());

    CNavClickFocusBehaviour none(ui::ObjectId{});
    EXPECT_FALSE(none.DoClick(0, 0));
    EXPECT_EQ(tree->Focused(), other);
    // No object has ID 77. Unlike the indirect hotkeys, a missing target is no error here: the
    // focus stays and the empty trace at the end covers this call too.
    CNavClickFocusBehaviour missing(ui::ObjectId(77));
    EXPECT_FALSE(missing.DoClick(0, 0));
    EXPECT_EQ(tree->Focused(), other);
    CNavClickFocusBehaviour focus(ui::ObjectId(31));
    EXPECT_FALSE(focus.DoClick(0, 0));
    EXPECT_EQ(tree->Focused(), target);
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(BehaviourTest, HeaderReleaseClicksTheListWithTheEdgesInside)
{
    auto* list = new FakeComplexList(Px(20), Px(30), Px(200), Px(150), Root(), 40);
    auto* header = new ClickCountingObject(Px(0), Px(0), Px(100), Px(20), list, 41);
    auto* entries = new ClickCountingObject(Px(0), Px(10), Px(100), Px(100), list, 42);
    list->entries = entries;
    tree->Draw();
    CNavComplexListHeaderBehaviour behaviour(header, list);
    struct Case {
        // Screen coordinates in 16.16 fixed point, not relative to the list.
        int32_t x, y;
        size_t listClicks;
        int entryClicks;
    };
    // The header covers x 20..120 and y 30..50 on the screen, the entries y 40..140.
    const Case cases[] = {
        {Px(120), Px(35), 1, 0}, // right edge of the header
        {Px(20), Px(30), 1, 0},  // top left corner
        {Px(121), Px(35), 0, 0}, // just right of it
        {Px(60), Px(45), 1, 1},  // inside both
        {Px(60), Px(51), 0, 0},  // below the header, inside the entries
    };
    // The header decides first. At y 45 the point lies in header and entries, so both are clicked;
    // at y 51 it lies in the entries alone and neither is.
    for (const Case& c : cases) {
        list->clicks.clear();
        entries->clicks = 0;
        EXPECT_FALSE(behaviour.DoButtonUp(c.x, c.y));
        // Dividing by 65536 turns the fixed-point value back into pixels for the message, so
        // Px(120) prints as 120.
        EXPECT_EQ(list->clicks.size(), c.listClicks) << c.x / 65536.0 << " " << c.y / 65536.0;
        EXPECT_EQ(entries->clicks, c.entryClicks) << c.x / 65536.0 << " " << c.y / 65536.0;
    }
    // The point used below lies inside the real header, so only the null header can keep the click
    // from the list.
    CNavComplexListHeaderBehaviour unset(nullptr, list);
    list->clicks.clear();
    EXPECT_FALSE(unset.DoButtonUp(Px(30), Px(35)));
    EXPECT_TRUE(list->clicks.empty());
    // Never reset in the loop, so this covers every release above: the header itself gets no
    // click.
    EXPECT_EQ(header->clicks, 0);
}

TEST_F(BehaviourTest, StreamedBehavioursComeFromCompiledDialogs)
{
    // Installed before the first load, since the dialogs name the application's own classes.
    InstallUserFactory(new CMyFactory());
    auto dialog = [](const std::string& behaviour) {
        return "<Dialog><CGUICompositeObject ClassVersion='1' " + Obj("X='0' Y='0' Width='100' Height='100'", 1) + ">" +
               behaviour + "</CGUICompositeObject></Dialog>";
    };
    CGUIObject* loaded = Load(Compile(dialog("<CNavHotkeysIndirectBehaviour ClassVersion='1' TargetObjectID='7'/>")));
    ASSERT_NE(loaded, nullptr);
    auto* indirect = dynamic_cast<CNavHotkeysIndirectBehaviour*>(loaded->GetBehaviour());
    ASSERT_NE(indirect, nullptr);
    // The dialog holds no object with ID 7. Loading only keeps the number; the target is looked up
    // when a key arrives.
    EXPECT_EQ(indirect->GetTargetId(), 7);
    // The loaded object was never added to the tree, so the test deletes it.
    delete loaded;
    loaded = Load(Compile(dialog("<CNavSelectorDescriptionBehaviour ClassVersion='1'/>")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(dynamic_cast<CNavSelectorDescriptionBehaviour*>(loaded->GetBehaviour()), nullptr);
    delete loaded;

    for (const char* name : {"CNavHotkeysIndirectBehaviour", "CNavSelectorDescriptionBehaviour"}) {
        trace.texts.clear();
        const std::string extra = std::string(name) == "CNavHotkeysIndirectBehaviour" ? " TargetObjectID='7'" : "";
        EXPECT_NE(LoadFails(Compile(dialog("<" + std::string(name) + " ClassVersion='2'" + extra + "/>"))), "");
        // The run of blanks belongs to the reported text, and the comparison is exact.
        EXPECT_TRUE(Reported("ERROR: " + std::string(name) +
                             "::ReadFromStream:             Incompatible class version! Current version is 1, read "
                             "version is 2.\n"))
            << name;
    }
}

} // namespace
