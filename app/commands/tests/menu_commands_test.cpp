// The roll and enlarge menu commands on kit menus and a driven clock: the passes of each
// command, the edge cases of both menus, the failure command of the roll commands, a dialog
// replaced while a menu moves, and the stream forms.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/enlarge_menu.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/reposition_composite_object.h"
#include "app/controls/roll_menu.h"
#include "app/dialog_table.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"

namespace {

// Counts its runs; the handler's like any other command.
class Counted : public CGUICommand {
public:
    // Both the counter and the flag belong to the test and must outlive the command: the counter
    // is held by reference and the flag is written in the destructor.
    explicit Counted(int& runs, bool* deleted = nullptr) : CGUICommand(0), runs(runs), deleted(deleted) {}
    ~Counted() override
    {
        if (deleted)
            *deleted = true;
    }
    void Do() override { ++runs; }
    int& runs;
    bool* deleted;
};

constexpr int32_t kDialog = 100;
constexpr auto kMenu = ui::ObjectId(20);
constexpr auto kSecondMenu = ui::ObjectId(21);
constexpr auto kOpenButton = ui::ObjectId(30);  // shown while the menu is closed
constexpr auto kCloseButton = ui::ObjectId(31); // shown while it is open
constexpr auto kFade = ui::ObjectId(2);
constexpr auto kEnlarge = ui::ObjectId(40);

// Under the root: a dialog (100) with two roll menus rolling down over 100 ms, an enlarge menu
// and the two buttons; the fade rectangle (2) over it, fading in a second.
class MenuCommandsTest : public testing::Test {
public:
    // Property 2 belongs to a singleton shared with other tests, so its value is kept here and put
    // back in the destructor. Without animations a menu would have no moving phase for the tests
    // to look into.
    MenuCommandsTest()
    {
        animations = CGUIProperties::GetInstance()->GetGlobalIntegerProperty(2);
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, 1); // animations on
        InstallMenuScrollCommandBuilders();
        BuildDialog();
        fade = new CNavFadeRectangle(0, 0, Px(480), Px(272), kit.Root(), kFade, 200, 1000);
    }
    ~MenuCommandsTest() override
    {
        UninstallMenuScrollCommandBuilders();
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, animations);
    }

    // Overwrites the pointers to the dialog and its children without deleting anything, so a
    // caller that replaces a dialog has to delete the old one first. The IDs are the same each
    // time, which lets a command that looks objects up by ID find the new ones.
    void BuildDialog()
    {
        dialog = kit.fillers.AddComposite(kDialog);
        menu = new CNavRollMenu(Px(10), Px(10), Px(100), Px(40), dialog, kMenu, CNavRollMenu::kDown, 100, 0, 0);
        second =
            new CNavRollMenu(Px(200), Px(10), Px(100), Px(40), dialog, kSecondMenu, CNavRollMenu::kDown, 100, 0, 0);
        enlarge = new CNavEnlargeMenu(Px(10), Px(100), Px(80), Px(40), CNavEnlargeMenu::kRight, Px(4), 10, 5, dialog,
                                      kEnlarge);
        openButton = kit.fillers.AddObject(kOpenButton, dialog);
        closeButton = kit.fillers.AddObject(kCloseButton, dialog);
        // Matches the closed menus: the opening button is on screen and the closing one is hidden
        // until a command swaps them.
        closeButton->SetInvisible(true);
    }
    // A fresh dialog and fade rectangle for the next case of a table.
    void Reset()
    {
        // The dialog takes its menus and buttons with it. The fade rectangle hangs under the root
        // beside the dialog, so it needs a delete of its own.
        delete dialog;
        delete fade;
        kit.Pump();
        BuildDialog();
        fade = new CNavFadeRectangle(0, 0, Px(480), Px(272), kit.Root(), kFade, 200, 1000);
        // Cleared last, so that nothing reported during the rebuild counts against the next case.
        kit.fillers.trace.texts.clear();
    }
    // Rolls a menu fully open or shut with its own animation, outside any command.
    void RollOpen(CNavRollMenu* m)
    {
        m->StartOpen();
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(kit.PumpUntil([&] { return m->IsOpen(); }));
    }
    // A command posted as a button posts its own: it stays registered with the handler.
    template <class T> T* Post(T* command)
    {
        // Posting doesn't run the command; that takes a pass. The caller can therefore still set a
        // follow-up or failure command on the returned pointer, and can read its state until it
        // removes the command from the handler.
        kit.fillers.Post(command);
        return command;
    }
    bool Reported(const std::string& text) const
    {
        // Compares whole texts, so the expected strings need the trailing newline and the exact
        // spacing of the message.
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    CGUIObject* Focused() const { return CGUIEventHandler::GetInstance()->GetFocusedObject(); }

    int32_t animations = 0;
    CommandTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    CNavRollMenu* menu = nullptr;
    CNavRollMenu* second = nullptr;
    CNavEnlargeMenu* enlarge = nullptr;
    CGUIObject* openButton = nullptr;
    CGUIObject* closeButton = nullptr;
    CNavFadeRectangle* fade = nullptr;
};

TEST_F(MenuCommandsTest, OpeningAndClosingARollMenuSwapTheButtonsAndPostTheFollowUpsAtTheEnd)
{
    int opened = 0;
    int closed = 0;
    // The button to hide comes first, then the one to show, the menu, the fade rectangle and the
    // parent-disable flag.
    auto* open = Post(new CNavOpenRollMenuCommand(kOpenButton, kCloseButton, kMenu, kFade, true));
    open->SetFollowUpCommand(new Counted(opened));
    kit.Pass();
    // The first pass: the roll started, the buttons swapped, all passive until the end.
    EXPECT_FALSE(open->IsFinished());
    EXPECT_TRUE(openButton->IsInvisible());
    EXPECT_FALSE(closeButton->IsInvisible());
    EXPECT_TRUE(closeButton->IsPassive());
    EXPECT_TRUE(dialog->IsPassive());
    EXPECT_TRUE(fade->IsFadingIn());
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(kit.PumpUntil([&] { return open->IsFinished(); }));
    // The follow-up is posted when the roll ends, so it still needs a pass of its own after the
    // command reports that it has finished.
    kit.Pump();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(closeButton->IsPassive());
    EXPECT_EQ(Focused(), closeButton);
    EXPECT_TRUE(fade->IsPassive());
    // The parent-disable flag keeps the dialog under the menu passive while it is open.
    EXPECT_TRUE(dialog->IsPassive());

    // Here the menu stands between the two buttons: first the one to hide, then the menu, then the
    // one to show. Mixing this up with the order of the open command would compile, as the
    // arguments are all IDs.
    auto* close = Post(new CNavCloseRollMenuCommand(kCloseButton, kMenu, kOpenButton, kFade, new Counted(closed)));
    ASSERT_TRUE(kit.PumpUntil([&] { return close->IsFinished() && closed == 1; }, 300));
    EXPECT_TRUE(menu->IsClosed());
    EXPECT_TRUE(fade->IsInvisible());
    EXPECT_TRUE(closeButton->IsInvisible());
    EXPECT_FALSE(openButton->IsInvisible());
    EXPECT_EQ(Focused(), openButton);
    // Closing also undoes what the parent-disable flag of the open command left behind: the dialog
    // takes input again.
    EXPECT_FALSE(dialog->IsPassive());
    // The follow-up of the open command must not run a second time when the menu closes.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(MenuCommandsTest, RollMenuEdgeCases)
{
    struct Case {
        const char* name;
        std::function<void(MenuCommandsTest&)> run;
    };
    // The lambdas capture nothing and reach the fixture through their parameter. They have to read
    // its pointers when they run, because Reset replaces the menus and buttons before each case.
    const Case cases[] = {
        {"an open command on an open menu finishes on its first pass",
         [](MenuCommandsTest& t) {
             t.RollOpen(t.menu);
             int followUps = 0;
             auto* open = t.Post(new CNavOpenRollMenuCommand(kOpenButton, kCloseButton, kMenu, ui::ObjectId{}, false));
             open->SetFollowUpCommand(new Counted(followUps));
             // With the menu open there is no roll to wait for, so this pass completes the
             // command. The follow-up is only posted in it and runs in the next one, hence the
             // second pass before the count.
             t.kit.Pass();
             EXPECT_TRUE(open->IsFinished());
             t.kit.Pass();
             EXPECT_EQ(followUps, 1);
             EXPECT_EQ(t.Focused(), t.closeButton);
         }},
        {"a close command with a fade rectangle waits for the menu and the fade-out",
         [](MenuCommandsTest& t) {
             t.RollOpen(t.menu);
             t.fade->StartFadeIn();
             // Lets the rectangle reach its full alpha of 200 first, so that the fade-out is long
             // enough to outlast the 100 ms roll.
             ASSERT_TRUE(t.kit.PumpUntil([&] { return !t.fade->IsFadingIn() || t.fade->GetAlpha() == 200; }));
             auto* close = t.Post(new CNavCloseRollMenuCommand(kCloseButton, kMenu, kOpenButton, kFade, nullptr));
             // The menu rolls in within 100 ms, the rectangle fades out within 300.
             ASSERT_TRUE(t.kit.PumpUntil([&] { return t.menu->IsClosed(); }));
             t.kit.Pass();
             EXPECT_FALSE(t.fade->IsInvisible());
             // The menu is closed by now and the command has had another pass, yet the rectangle
             // is still visible. The command must therefore be waiting for the slower of the two.
             EXPECT_FALSE(close->IsFinished());
             ASSERT_TRUE(t.kit.PumpUntil([&] { return close->IsFinished(); }, 300));
             EXPECT_TRUE(t.fade->IsInvisible());
             EXPECT_TRUE(t.kit.fillers.trace.texts.empty());
         }},
        {"a close command without a fade rectangle ends with the menu",
         [](MenuCommandsTest& t) {
             t.RollOpen(t.menu);
             auto* close =
                 t.Post(new CNavCloseRollMenuCommand(kCloseButton, kMenu, kOpenButton, ui::ObjectId{}, nullptr));
             ASSERT_TRUE(t.kit.PumpUntil([&] { return t.menu->IsClosed(); }));
             // The menu closes on its own animation; the command notices it in its next pass, so
             // this one is needed before it can be finished.
             t.kit.Pass();
             EXPECT_TRUE(close->IsFinished());
         }},
        {"a close-open command whose second menu is missing finishes at once without a change",
         [](MenuCommandsTest& t) {
             t.RollOpen(t.menu);
             // No object has ID 77. The command has to find this out before it starts the first
             // roll, otherwise the open menu would close with nothing to follow it. It ends
             // without any report.
             auto* both =
                 t.Post(new CNavCloseOpenRollMenuCommand(kOpenButton, kMenu, kCloseButton, ui::ObjectId(77), false));
             t.kit.Pass();
             EXPECT_TRUE(both->IsFinished());
             t.kit.Pump();
             EXPECT_TRUE(t.menu->IsOpen());
             EXPECT_FALSE(t.openButton->IsInvisible());
             EXPECT_TRUE(t.kit.fillers.trace.texts.empty());
         }},
        {"a close-open command rolls one in, then the other out",
         [](MenuCommandsTest& t) {
             t.RollOpen(t.menu);
             // The order is the button to hide, the menu to close, the button to show and the menu
             // to open.
             auto* both =
                 t.Post(new CNavCloseOpenRollMenuCommand(kOpenButton, kMenu, kCloseButton, kSecondMenu, false));
             t.kit.Pass();
             ASSERT_TRUE(t.kit.PumpUntil([&] { return both->IsFinished(); }));
             EXPECT_TRUE(t.menu->IsClosed());
             EXPECT_TRUE(t.second->IsOpen());
             EXPECT_TRUE(t.openButton->IsInvisible());
             EXPECT_EQ(t.Focused(), t.closeButton);
         }},
        {"Cancel mid-run: the first roll ends on its own, the second menu stays closed",
         [](MenuCommandsTest& t) {
             t.RollOpen(t.menu);
             auto* both =
                 t.Post(new CNavCloseOpenRollMenuCommand(kOpenButton, kMenu, kCloseButton, kSecondMenu, false));
             t.kit.Pass();
             ASSERT_FALSE(both->IsFinished());
             // The first pass has already started the roll of the open menu, which then runs
             // without the command. Cancel just drops the second half, so the other menu and the
             // closing button stay hidden.
             both->Cancel();
             EXPECT_TRUE(both->IsFinished());
             ASSERT_TRUE(t.kit.PumpUntil([&] { return t.menu->IsClosed(); }));
             t.kit.Pump();
             EXPECT_TRUE(t.second->IsClosed());
             EXPECT_TRUE(t.second->IsInvisible());
             EXPECT_TRUE(t.closeButton->IsInvisible());
             // The skipped run was the handler's pending one: a new post works again.
             t.RollOpen(t.menu);
             // The first menu had to be rolled open again because the command starts by closing
             // it. The same object is posted, so a cancelled command must not stay cancelled.
             t.kit.fillers.Post(both);
             ASSERT_TRUE(t.kit.PumpUntil([&] { return t.second->IsOpen(); }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.run(*this);
    }
}

// A tap right after a keyboard's mode key lands while the key sets roll: a key on screen
// must take it. A menu's entries stay passive until the roll ends.
TEST_F(MenuCommandsTest, EntriesUsableWhileRollingTakeInputThroughBothRollsOfACloseOpen)
{
    for (const bool usable : {false, true}) {
        SCOPED_TRACE(usable ? "keys" : "menu entries");
        Reset();
        // Both menus need the setting: the first is the one that moves in the first roll, the
        // second in the second.
        menu->SetEntriesUsableWhileRolling(usable);
        second->SetEntriesUsableWhileRolling(usable);
        CGUIObject* closingKey = kit.fillers.AddObject(41, menu->GetEntries());
        CGUIObject* openingKey = kit.fillers.AddObject(42, second->GetEntries());
        RollOpen(menu);
        // Empty IDs stand for both buttons, so this run has nothing to hide or show and just moves
        // the menus.
        auto* both = Post(new CNavCloseOpenRollMenuCommand(ui::ObjectId{}, kMenu, ui::ObjectId{}, kSecondMenu, true));
        kit.Pass();
        // Makes sure the key is looked at while its menu is still moving. After the roll the check
        // would say nothing about input during it.
        ASSERT_FALSE(menu->IsClosed());
        EXPECT_EQ(closingKey->IsPassive(), !usable) << "rolling out";
        // Stops as soon as the second menu has left its closed state. The ASSERT that follows
        // makes sure it hasn't arrived yet, so the key is again checked in mid-roll.
        ASSERT_TRUE(kit.PumpUntil([&] { return !second->IsClosed(); }));
        ASSERT_FALSE(second->IsOpen());
        EXPECT_EQ(openingKey->IsPassive(), !usable) << "rolling in";
        ASSERT_TRUE(kit.PumpUntil([&] { return both->IsFinished(); }));
        // Once the command is done the entries take input under either setting.
        EXPECT_FALSE(openingKey->IsPassive());
    }
}

TEST_F(MenuCommandsTest, AFailedRollCommandPostsItsFailureCommandOnce)
{
    struct Case {
        const char* name;
        // Each case builds its command and sets the failure command on the concrete type, because
        // the loop sees just a CGUICommand.
        std::function<CGUICommand*(CGUICommand* failure)> make;
        std::string text;
    };
    const Case cases[] = {
        {"open, menu missing",
         [](CGUICommand* failure) {
             auto* c = new CNavOpenRollMenuCommand(kOpenButton, kCloseButton, ui::ObjectId(77), ui::ObjectId{}, false);
             c->SetFailureCommand(failure);
             return c;
         },
         "ERROR: CNavOpenRollMenuCommand::Do: An exception happens by trying toopen the roll menu with ID 77.\n"},
        {"open, old button missing",
         [](CGUICommand* failure) {
             // The menu exists here and the button with ID 78 doesn't. This takes another path
             // than a missing menu and reports a text without an ID.
             auto* c = new CNavOpenRollMenuCommand(ui::ObjectId(78), kCloseButton, kMenu, ui::ObjectId{}, false);
             c->SetFailureCommand(failure);
             return c;
         },
         "ERROR: CNavOpenRollMenuCommand::Do: The old button pointer is NULL.\n"},
        {"close, menu missing",
         [](CGUICommand* failure) {
             auto* c =
                 new CNavCloseRollMenuCommand(kCloseButton, ui::ObjectId(77), kOpenButton, ui::ObjectId{}, nullptr);
             c->SetFailureCommand(failure);
             return c;
         },
         "ERROR: CNavCloseRollMenuCommand::Do: The new roll menu pointer is NULL.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.fillers.trace.texts.clear();
        int failures = 0;
        CGUICommand* command = Post(c.make(new Counted(failures)));
        // Pumps more than the failing pass, so a command that failed again and again would raise
        // the count above 1.
        kit.Pump();
        EXPECT_TRUE(command->IsFinished());
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(Reported(c.text));
        // The failure command counts into a local of this loop turn, so its owner is removed
        // before that variable goes out of scope.
        kit.Handler().RemoveCommand(command);
        kit.Pump();
    }
    // Without a failure command nothing more happens.
    auto* plain = Post(new CNavOpenRollMenuCommand(kOpenButton, kCloseButton, ui::ObjectId(77), ui::ObjectId{}, false));
    // The command must still come to an end by itself, or it would keep running with a menu it
    // can't find.
    kit.Pump();
    EXPECT_TRUE(plain->IsFinished());
}

TEST_F(MenuCommandsTest, FollowUpsAreOwnedAndReplaced)
{
    int first = 0;
    // This counter hides the fixture's second menu within the test.
    int second = 0;
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* open = Post(new CNavOpenRollMenuCommand(kOpenButton, kCloseButton, kMenu, ui::ObjectId{}, false));
    auto* a = new Counted(first, &firstDeleted);
    open->SetFollowUpCommand(a);
    // The setter has to compare before it deletes: deleting the old follow-up first would destroy
    // the very command it was given.
    open->SetFollowUpCommand(a); // the same one is kept
    EXPECT_FALSE(firstDeleted);
    EXPECT_EQ(open->GetFollowUpCommand(), a);
    // A different command replaces the old one at once. The flag is set before any pass has run.
    open->SetFollowUpCommand(new Counted(second, &secondDeleted));
    EXPECT_TRUE(firstDeleted);
    kit.Pass();
    ASSERT_TRUE(kit.PumpUntil([&] { return open->IsFinished(); }));
    kit.Pump();
    EXPECT_EQ(second, 1);
    // The owner's removal takes the follow-up with it.
    EXPECT_FALSE(secondDeleted);
    // The follow-up has run and is still alive at this point, because running it doesn't end the
    // ownership. It can serve again if the owner is posted again.
    kit.Handler().RemoveCommand(open);
    kit.Pump();
    EXPECT_TRUE(secondDeleted);
}

// Fault: the open commands kept the menu and its buttons from their first pass; a dialog
// replaced while the menu moved (the back key is not blocked meanwhile) deleted them and the
// next pass worked on freed objects. Now each kept object is held through the deletion watch:
// the command ends through its catch, and a later post finds the new dialog's objects.
TEST_F(MenuCommandsTest, ADialogReplacedWhileAMenuMovesEndsTheCommand)
{
    struct Case {
        const char* name;
        std::function<CGUICommand*(MenuCommandsTest&)> make;
        // Tells whether the right kind of menu is open after the second post, which proves that
        // the command worked on the new dialog and didn't merely finish.
        std::function<bool(MenuCommandsTest&)> opened;
        std::string text;
    };
    const Case cases[] = {
        {"roll menu, by ids",
         [](MenuCommandsTest&) -> CGUICommand* {
             return new CNavOpenRollMenuCommand(kOpenButton, kCloseButton, kMenu, kFade, true);
         },
         [](MenuCommandsTest& t) { return t.menu->IsOpen(); },
         "ERROR: CNavOpenRollMenuCommand::Do: An exception happens by trying toopen the roll menu with ID 20.\n"},
        {"enlarge menu, by ids",
         [](MenuCommandsTest&) -> CGUICommand* {
             return new CNavOpenEnlargeMenuCommand(kOpenButton, kCloseButton, kEnlarge, kFade);
         },
         [](MenuCommandsTest& t) { return t.enlarge->IsOpen(); },
         "ERROR: CNavOpenEnlargeMenuCommand::Do: An exception happens by trying toopen the enlarge menu with ID "
         "40.\n"},
        {"enlarge menu, by objects",
         [](MenuCommandsTest& t) -> CGUICommand* {
             // This variant is given pointers, not IDs. It still has to know the IDs: its report
             // names menu 40, and its second post must find the objects of the rebuilt dialog.
             return new CNavOpenEnlargeMenuCommand(t.openButton, t.closeButton, t.enlarge, ui::ObjectId{});
         },
         [](MenuCommandsTest& t) { return t.enlarge->IsOpen(); },
         "ERROR: CNavOpenEnlargeMenuCommand::Do: An exception happens by trying toopen the enlarge menu with ID "
         "40.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.fillers.trace.texts.clear();
        int failures = 0;
        CGUICommand* command = Post(c.make(*this));
        // Just the roll command is given a failure command here, so the count is checked for that
        // case alone further down.
        if (auto* roll = dynamic_cast<CNavOpenRollMenuCommand*>(command))
            roll->SetFailureCommand(new Counted(failures));
        kit.Pass();
        // The menu must still be moving when the dialog goes; a finished command would no longer
        // touch its objects and the case would prove nothing.
        ASSERT_FALSE(command->IsFinished());
        delete dialog; // the dialog switch replaces it
        dialog = nullptr;
        kit.Pass(); // AddressSanitizer: no access to the freed menu or buttons
        EXPECT_TRUE(command->IsFinished());
        EXPECT_TRUE(Reported(c.text));
        kit.Pump();
        if (dynamic_cast<CNavOpenRollMenuCommand*>(command))
            EXPECT_EQ(failures, 1);
        // The new dialog's objects under the same ids serve the next post.
        BuildDialog();
        // The very same command object is posted again. It must have dropped what it held of the
        // old dialog and look its objects up anew, or this run would fail like the last one.
        kit.fillers.Post(command);
        EXPECT_TRUE(kit.PumpUntil([&] { return command->IsFinished() && c.opened(*this); }));
        kit.Handler().RemoveCommand(command);
        kit.Pump();
        // The menu that was just opened would make the next command finish on its first pass, so
        // the dialog is replaced once more by one with closed menus.
        delete dialog;
        BuildDialog();
        // The rectangle is not part of the dialog and survives its replacement, so what the cases
        // with a fade rectangle left on screen is faded out here.
        fade->StartFadeOut();
        kit.Pump();
    }
}

TEST_F(MenuCommandsTest, ADialogReplacedWhileTheEnlargeMenuClosesEndsTheCommand)
{
    int followUps = 0;
    auto* open = Post(new CNavOpenEnlargeMenuCommand(openButton, closeButton, enlarge, ui::ObjectId{}));
    kit.Pass();
    ASSERT_TRUE(kit.PumpUntil([&] { return open->IsFinished(); }));
    // The form that takes objects has both buttons first and the menu third, while the form that
    // takes IDs puts the menu between the buttons.
    auto* close = Post(new CNavCloseEnlargeMenuCommand(closeButton, openButton, enlarge, ui::ObjectId{}));
    close->SetFollowUpCommand(new Counted(followUps));
    kit.Pass();
    ASSERT_FALSE(close->IsFinished());
    delete dialog;
    dialog = nullptr;
    kit.Pump();
    EXPECT_TRUE(close->IsFinished());
    // The menu never got as far as closed, so the follow-up, which belongs to a completed close,
    // must not have run.
    EXPECT_EQ(followUps, 0);
    EXPECT_TRUE(Reported("ERROR: CNavCloseEnlargeMenuCommand::Do: Caught an exception while trying to close the "
                         "enlarge menu with ID 40.\n"));
}

TEST_F(MenuCommandsTest, EnlargeMenuEdgeCases)
{
    struct Case {
        const char* name;
        bool withFade;
    };
    // Closing, without and with the fade rectangle: it waits for the menu and the fade-out.
    for (const Case& c : {Case{"without fade rectangle", false}, Case{"with fade rectangle", true}}) {
        SCOPED_TRACE(c.name);
        // An empty ID means that the command works without a fade rectangle.
        const ui::ObjectId fadeId = c.withFade ? kFade : ui::ObjectId{};
        auto* open = Post(new CNavOpenEnlargeMenuCommand(kOpenButton, kCloseButton, kEnlarge, fadeId));
        kit.Pass();
        EXPECT_FALSE(open->IsFinished());
        EXPECT_TRUE(dialog->IsPassive());
        EXPECT_TRUE(closeButton->IsPassive());
        ASSERT_TRUE(kit.PumpUntil([&] { return open->IsFinished(); }));
        EXPECT_TRUE(openButton->IsInvisible());
        EXPECT_EQ(Focused(), closeButton);
        // Closing starts from the full alpha, so that the fade-out outlasts the menu in the check
        // below.
        if (c.withFade)
            ASSERT_TRUE(kit.PumpUntil([&] { return !fade->IsFadingIn() || fade->GetAlpha() == 200; }));

        int followUps = 0;
        auto* close =
            Post(new CNavCloseEnlargeMenuCommand(kCloseButton, kEnlarge, kOpenButton, fadeId, new Counted(followUps)));
        ASSERT_TRUE(kit.PumpUntil([&] { return enlarge->IsClosed(); }));
        kit.Pass();
        // The menu is closed in both cases. Without a rectangle that completes the command; with
        // one it must still be waiting for the fade-out.
        EXPECT_EQ(close->IsFinished(), !c.withFade);
        ASSERT_TRUE(kit.PumpUntil([&] { return close->IsFinished(); }, 300));
        kit.Pump();
        EXPECT_EQ(followUps, 1);
        EXPECT_TRUE(enlarge->IsInvisible());
        EXPECT_TRUE(closeButton->IsInvisible());
        EXPECT_EQ(Focused(), openButton);
        EXPECT_FALSE(dialog->IsPassive());
        // The follow-up of the close command refers to a counter that ends with this loop turn, so
        // both commands are removed before it does.
        kit.Handler().RemoveCommand(open);
        kit.Handler().RemoveCommand(close);
        kit.Pump();
    }
    // Opening a menu that is already open completes on the first pass.
    auto* open = Post(new CNavOpenEnlargeMenuCommand(kOpenButton, kCloseButton, kEnlarge, ui::ObjectId{}));
    kit.Pass();
    ASSERT_TRUE(kit.PumpUntil([&] { return open->IsFinished(); }));
    ASSERT_TRUE(enlarge->IsOpen());
    // Posts the finished command a second time while its menu is open; a single pass has to be
    // enough.
    kit.fillers.Post(open);
    kit.Pass();
    EXPECT_TRUE(open->IsFinished());
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(MenuCommandsTest, StreamedMenuCommandsReadTheirFieldsInOrder)
{
    // Nests the command's element inside the button's, so the command is read as the button's own
    // and can be fetched with GetCommand afterwards.
    auto button = [](int32_t id, const std::string& command) {
        return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
    };
    // Within one command the IDs differ from each other, 20, 31, 30 and 2 in the first, so two
    // fields read in the wrong order show up in the checks. The close command nested in the open
    // one is expected back as its follow-up.
    kit.dialogs.Add(
        12, 120,
        KitDialogs::Dialog(
            120, button(121, "<CNavOpenRollMenuCommand ClassVersion='1' MenuID='20' NewButtonID='31' OldButtonID='30' "
                             "FadeRectangleID='2' ParentDisable='1'><CNavCloseRollMenuCommand ClassVersion='1' "
                             "NewButtonID='30' MenuID='20' OldButtonID='31' FadeRectangleID='0'/>"
                             "</CNavOpenRollMenuCommand>") +
                     button(122, "<CNavCloseOpenRollMenuCommand ClassVersion='1' CloseMenuID='20' "
                                 "HiddenButtonID='30' OpenMenuID='21' NewButtonID='31' ParentDisable='1'/>") +
                     button(123, "<CNavCloseEnlargeMenuCommand ClassVersion='1' NewButtonID='30' MenuID='40' "
                                 "OldButtonID='31' FadeRectangleID='2'/>")));
    // The command with class version 2 sits in a file of its own, as the refused command makes the
    // load of its whole dialog fail.
    kit.dialogs.Add(13, 130,
                    KitDialogs::Dialog(130, button(131, "<CNavOpenEnlargeMenuCommand ClassVersion='2' MenuID='40' "
                                                        "NewButtonID='31' OldButtonID='30' FadeRectangleID='2'/>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto commandOf = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };

    auto* open = dynamic_cast<CNavOpenRollMenuCommand*>(commandOf(121));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetMenuId(), 20);
    EXPECT_EQ(open->GetNewButtonId(), 31);
    EXPECT_EQ(open->GetOldButtonId(), 30);
    EXPECT_EQ(open->GetFadeRectangleId(), kFade);
    EXPECT_TRUE(open->GetParentDisable());
    auto* nested = dynamic_cast<CNavCloseRollMenuCommand*>(open->GetFollowUpCommand());
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetNewButtonId(), 30);
    EXPECT_EQ(nested->GetOldButtonId(), 31);

    auto* both = dynamic_cast<CNavCloseOpenRollMenuCommand*>(commandOf(122));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetClosingMenuId(), 20);
    EXPECT_EQ(both->GetHiddenButtonId(), 30);
    EXPECT_EQ(both->GetOpeningMenuId(), 21);
    EXPECT_EQ(both->GetNewButtonId(), 31);
    EXPECT_TRUE(both->GetParentDisable());

    auto* close = dynamic_cast<CNavCloseEnlargeMenuCommand*>(commandOf(123));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetNewButtonId(), 30);
    EXPECT_EQ(close->GetMenuId(), 40);
    EXPECT_EQ(close->GetOldButtonId(), 31);
    EXPECT_EQ(close->GetFadeRectangleId(), kFade);
    // An element without a nested command leaves the follow-up null.
    EXPECT_EQ(close->GetFollowUpCommand(), nullptr);

    // A newer class version is refused with the command's own text.
    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    // The load may end in an exception or return null; either way the pointer stays null, and the
    // reported text is what tells the reason.
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    // Does nothing for the expected null. Had the load gone through, the dialog would be freed
    // here after the failed check.
    delete refused;
    EXPECT_TRUE(Reported("ERROR: CNavOpenEnlargeMenuCommand::ReadFromStream: Incompatible class version! Current "
                         "version is 1, read version is 2.\n"));
}

} // namespace
