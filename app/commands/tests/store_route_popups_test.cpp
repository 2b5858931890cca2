// The store-route and wait-for-search popup handlers on popups built in code, with recording
// builders of the popup loading and closing: the set-up's bindings, storing and renaming after
// the close (mode 2 closes only, an empty name handed on), the wait popup's open, fill and
// close with and without its text and animation objects, and the stream forms.
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destination_command_builders.h"
#include "app/commands/store_route_popups.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/db_text_field.h"
#include "app/controls/image.h"
#include "app/controls/search_input_field.h"
#include "app/dialog_table.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "navmgmt/route/stored_route_cmds.h"

namespace {

// What the recording builders were asked for; a follow-up is named and kept for the test.
struct PopupCall {
    // The flag goes through to_string like the numbers, so it ends the text as 1 or 0: dialog 31,
    // fade 2 and true give "destroy 31 2 1".
    std::string kind; // "destroy <dialog> <fade> <keyboard>" or "load <dialog> <parent> <fade>"
    // Holds the typeid name of the command, or "none" for null. The spelling depends on the
    // toolchain, so expectations compare it with typeid(...).name() and not with a literal.
    std::string followUp;
};

// What both recording builders return. Its Do is empty, so a popup built by a test stays in the
// tree after a "close", and finding an Idle on a button shows that the button's command came from
// a builder.
class Idle : public CGUICommand {
public:
    Idle() : CGUICommand(0) {}
    void Do() override {}
};

// The constructor fills builder slots that are reached through global accessors with lambdas
// capturing this, and the destructor empties them again. A slot left filled would call into a
// fixture that is gone.
class PopupHandlersTest : public testing::Test {
protected:
    PopupHandlersTest()
    {
        InstallDestinationCommandBuilders();
        // What the fields' texts and input lines read at construction.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalColorProperty(4, 0x00FF00);
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        CAppBuilders& builders = GetAppBuilders();
        // Records the request and hands back a fresh Idle instead of closing anything. The
        // follow-up is named at once, while it is certainly alive, and is kept because Idle never
        // takes it over.
        builders.navDestroyPopupCmd.Install([this](int32_t dialog, int32_t fade, bool keyboard, CGUICommand* followUp) {
            calls.push_back(
                {"destroy " + std::to_string(dialog) + " " + std::to_string(fade) + " " + std::to_string(keyboard),
                 Name(followUp)});
            Keep(followUp);
            return new Idle;
        });
        // The load options are not recorded, so a test on "load" says nothing about them.
        builders.navLoadPopupCmd.Install(
            [this](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp, PopupLoadOptions) {
                calls.push_back(
                    {"load " + std::to_string(dialog) + " " + std::to_string(parent) + " " + std::to_string(fade),
                     Name(followUp)});
                Keep(followUp);
                return new Idle;
            });
    }
    ~PopupHandlersTest() override
    {
        GetAppBuilders().navDestroyPopupCmd.Install({});
        GetAppBuilders().navLoadPopupCmd.Install({});
        UninstallDestinationCommandBuilders();
    }
    // Dereferencing makes typeid report the dynamic class, as commands are polymorphic. Null is
    // tested first because typeid of a dereferenced null pointer throws.
    static std::string Name(CGUICommand* command) { return command ? typeid(*command).name() : "none"; }
    // Null follow-ups are left out, so an index into followUps need not match the index into
    // calls.
    void Keep(CGUICommand* command)
    {
        if (command)
            followUps.push_back(command);
    }
    // Runs a handler once as a button's follow-up would post it.
    void Run(CGUICommand* command)
    {
        // Pump returns once nothing waits or works in the handler, so a test may check the results
        // straight after Run.
        kit.PostOnce(command);
        kit.Pump();
    }
    bool Reported(const std::string& text) const
    {
        // Compares whole strings, so the expected text needs the exact wording and the closing
        // newline. The trace keeps earlier messages until a test clears it.
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The store-route popup: cancel and store buttons and the name field holding the name.
    CNavExtended2LineTextField* BuildStorePopup(const char* name)
    {
        // The buttons get no command here, so that what set-up binds to them is visible. Ids 476
        // to 478 are the same each time: delete the popup before building another in the same
        // test.
        CGUICompositeObject* popup = kit.fillers.AddComposite(310);
        new CGUIButton(0, 0, 10, 10, CTextString("Cancel"), popup, 478, nullptr);
        new CGUIButton(0, 0, 10, 10, CTextString("Store"), popup, 477, nullptr);
        auto* field = new CNavExtended2LineTextField(0, 20, 100, 30, popup, 476, 0, 100, CTextString("Name"), false,
                                                     CTextString(name), true, 0, 0, false, 0);
        return field;
    }
    CGUIButton* Button(int32_t id) { return dynamic_cast<CGUIButton*>(kit.Object(id)); }

    CommandTestKit kit;
    std::vector<PopupCall> calls;
    std::vector<CGUICommand*> followUps; // the handler's
};

TEST_F(PopupHandlersTest, SetUpBindsTheButtonsAndFocusesTheNameLine)
{
    CNavExtended2LineTextField* field = BuildStorePopup("Trip");
    // Button 0 asks for the set-up. The handler puts a second command of its own class on the
    // store button, with button 1 and the same mode, fade and keyboard flag.
    Run(new CNavHandleStoreRoutePopupCmd(0, 1, ui::OBJ_FADE_RECTANGLE, true));
    // This one call is the making of the cancel button's command, not a closing of the popup. The
    // fade rectangle arrives as 2 and the keyboard flag as 1.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "destroy 31 2 1");
    EXPECT_EQ(calls[0].followUp, "none");
    EXPECT_NE(dynamic_cast<Idle*>(Button(478)->GetCommand()), nullptr);
    auto* store = dynamic_cast<CNavHandleStoreRoutePopupCmd*>(Button(477)->GetCommand());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetButton(), 1);
    EXPECT_EQ(store->GetMode(), 1);
    EXPECT_EQ(store->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(store->GetDestroyKeyboard());
    EXPECT_EQ(CGUIEventHandler::GetInstance()->GetFocusedObject(),
              static_cast<CGUIObject*>(field->GetDoubleTextField()->GetLine(1)));
}

TEST_F(PopupHandlersTest, SetUpWithoutAButtonReportsAndCloses)
{
    // No popup is built, so the lookup of the buttons fails. Both messages are expected, the null
    // pointer first and then the caught exception, and the popup is still asked to close.
    Run(new CNavHandleStoreRoutePopupCmd(0, 0, ui::OBJ_FADE_RECTANGLE, true));
    EXPECT_TRUE(Reported("ERROR: CNavHandleStoreRoutePopupCmd::Do: One of the pointers is NULL.\n"));
    EXPECT_TRUE(Reported("ERROR: CNavHandleStoreRoutePopupCmd::Do: Caught an exception while executingthis "
                         "command with given ID 0 .\n"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "destroy 31 2 1");
}

TEST_F(PopupHandlersTest, StoreClosesThePopupWithTheStorageCommandByMode)
{
    struct Case {
        int32_t mode;
        const char* name;
        std::string followUp;
    };
    // The mode alone picks the follow-up: 0 stores, 1 renames and 2 hands on none. The last row
    // shows that an empty name does not change this choice.
    const Case cases[] = {
        {0, "Trip", typeid(CStoreRouteCmd).name()},
        {1, "Trip", typeid(CRenameStoredRouteCmd).name()},
        {2, "Trip", "none"},
        // The route storage refuses an empty name itself.
        {0, "", typeid(CStoreRouteCmd).name()},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since each expects exactly one call.
        calls.clear();
        CNavExtended2LineTextField* field = BuildStorePopup(c.name);
        Run(new CNavHandleStoreRoutePopupCmd(1, c.mode, ui::ObjectId{3}, false));
        ASSERT_EQ(calls.size(), 1u) << c.mode;
        EXPECT_EQ(calls[0].kind, "destroy 31 3 0") << c.mode;
        EXPECT_EQ(calls[0].followUp, c.followUp) << c.mode << c.name;
        // Takes the popup down with its buttons and field; otherwise the next case would have two
        // objects for each id.
        delete field->GetParent();
    }
    // The Idle commands never run or release these, so the test does it. Three of the four cases
    // leave one, as mode 2 has no follow-up.
    for (CGUICommand* command : followUps)
        kit.Handler().RemoveCommand(command);
}

TEST_F(PopupHandlersTest, StoreWithoutTheNameFieldStoresNothing)
{
    // With no field there is no name to store: the handler reports this and closes without a
    // follow-up.
    Run(new CNavHandleStoreRoutePopupCmd(1, 0, ui::ObjectId{3}, true));
    EXPECT_TRUE(Reported("ERROR: CNavHandleStoreRoutePopupCmd::Do: Did not find the name text field object.\n"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].followUp, "none");
}

TEST_F(PopupHandlersTest, WaitPopupOpensFillsAndClosesWithAndWithoutItsObjects)
{
    // Action 0 opens dialog 46 under parent 14. The text is not set yet but travels in a follow-up
    // of the same class with action 2 and text id 77, to run when the popup exists.
    Run(new CNavHandleWaitForSearchPopupCmd(0, 77, ui::ObjectId{5}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "load 46 14 5");
    ASSERT_EQ(followUps.size(), 1u);
    auto* fill = dynamic_cast<CNavHandleWaitForSearchPopupCmd*>(followUps[0]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetAction(), 2);
    EXPECT_EQ(fill->GetTextId(), 77);
    EXPECT_EQ(fill->GetFadeRectangle(), ui::ObjectId{});

    // Without object 604 the fill reports and closes.
    calls.clear();
    kit.PostOnce(fill);
    kit.Pump();
    EXPECT_TRUE(Reported("ERROR: CNavHandleWaitForSearchPopupCmd::Do: One of the pointers is NULL.\n"));
    ASSERT_EQ(calls.size(), 1u);
    // The follow-up carries the default fade id, which appears here as 0, and not the 5 used for
    // opening.
    EXPECT_EQ(calls[0].kind, "destroy 46 0 0");

    // Without the animation it fills and closes all the same; with it, it starts and stops it.
    auto* text = new CGUITextField(0, 0, 50, 10, kit.Root(), CTextString("-"), nullptr, 604, 0);
    // The case without animation must come first: the animator made in the second round stays
    // under the root.
    for (bool animated : {false, true}) {
        CNavImageAnimator* animation = animated ? new CNavImageAnimator(0, 0, 10, 10, kit.Root(), 619) : nullptr;
        calls.clear();
        // Action 2 only fills: the label becomes "T77" for text id 77, and neither builder is
        // called.
        Run(new CNavHandleWaitForSearchPopupCmd(2, 77, ui::ObjectId{}));
        EXPECT_EQ(text->GetLabel()->GetText(), CTextString("T77"));
        EXPECT_TRUE(calls.empty());
        if (animation)
            EXPECT_TRUE(animation->IsRunning());
        // Action 1 closes with the fade it was given, hence 5 in the recorded call.
        Run(new CNavHandleWaitForSearchPopupCmd(1, 77, ui::ObjectId{5}));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, "destroy 46 5 0");
        if (animation)
            EXPECT_FALSE(animation->IsRunning());
    }
}

TEST_F(PopupHandlersTest, StreamFormsReadTheirFieldsAndRefuseALaterVersion)
{
    auto button = [](int32_t id, const std::string& command) {
        return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
    };
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(120, button(121, "<CNavHandleStoreRoutePopupCmd ClassVersion='1' Button='1' "
                                                        "Mode='1' FadeRectangleID='9' DestroyKeyboard='1'/>") +
                                                button(122, "<CNavHandleWaitForSearchPopupCmd ClassVersion='1' "
                                                            "Action='2' FadeRectangleID='8' TextID='77'/>")));
    kit.dialogs.Add(13, 130,
                    KitDialogs::Dialog(130, button(131, "<CNavHandleWaitForSearchPopupCmd ClassVersion='2' "
                                                        "Action='2' FadeRectangleID='8' TextID='77'/>")));
    // Installed after both dialogs have been added, so that numbers 12 and 13 can be opened.
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto commandOf = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* store = dynamic_cast<CNavHandleStoreRoutePopupCmd*>(commandOf(121));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetButton(), 1);
    EXPECT_EQ(store->GetMode(), 1);
    EXPECT_EQ(store->GetFadeRectangle(), 9);
    EXPECT_TRUE(store->GetDestroyKeyboard());
    auto* wait = dynamic_cast<CNavHandleWaitForSearchPopupCmd*>(commandOf(122));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->GetAction(), 2);
    EXPECT_EQ(wait->GetFadeRectangle(), 8);
    EXPECT_EQ(wait->GetTextId(), 77);

    // Emptied so that the version message can only come from the load that follows.
    kit.fillers.trace.texts.clear();
    // Stays null if the load throws, so the test accepts a refusal by exception as well as by a
    // null result.
    CGUIObject* refused = nullptr;
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    // Does nothing after a refusal; it frees the tree if the load succeeded against expectation.
    delete refused;
    EXPECT_TRUE(Reported("ERROR: CNavHandleWaitForSearchPopupCmd::ReadFromStream: Incompatible class version! "
                         "Current version is 1, read version is 2.\n"));
}

} // namespace
