/*
 * Checks the commands that step through a paged header, act on a chosen option, or are read from
 * dialog streams. The stepping tests share a fixture that builds a small popup, calls the
 * command's Do directly and then looks at the control's index and at the commands left waiting.
 * The other tests build their own kit and install the builders they need. Builders are reached
 * through global accessors, so whatever a test installs there is taken out again at its end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/page_and_option_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/dialog_table.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// Converts whole pixels to 16.16 fixed point, where one pixel is 65536: Px(10) is 655360. Results
// fit an int32_t up to 32767 pixels.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// A command without effect, returned by the stub builders so that their callers get a real object
// to post.
class Note : public CGUICommand {
public:
    Note() : CGUICommand(0) {}
    void Do() override {}
};

// A page view stand-in (object 347) and a header of three entries (346) in a popup.
class PageSteppingTest : public testing::Test {
protected:
    PageSteppingTest()
    {
        CAppBuilders& builders = GetAppBuilders();
        // The stubs go in before the control is built and filled, so that commands requested
        // during set-up come from them.
        builders.navHandleHorizontalCyclicCommands.Install([](int32_t, bool) { return new Note(); });
        builders.infoPopupBodyFillerCmd.Install([](int32_t, int32_t, int32_t, int32_t) { return new Note(); });
        // What a text built in code starts with: font, size, colour and font parameter.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        auto* popup = new CGUICompositeObject(0, 0, Px(320), Px(240), kit.Root(), 5000);
        // The control and the page view take their ids from the command's own constants, because
        // the command looks them up by id.
        cyclic = new CNavHorizontalCyclicControl(0, 0, Px(200), Px(40), popup,
                                                 CNavHandleHorizontalCyclicCommands::kControlId, false);
        pageView = new CGUICompositeObject(0, Px(50), Px(300), Px(150), popup,
                                           CNavHandleHorizontalCyclicCommands::kPageViewId);
        // Three entries give the indexes 1 to 3; the index counts from 1, not 0.
        for (int32_t handle : {11, 12, 13})
            cyclic->AddEntry("a", "b", handle, 0, 0, false, false);
        // Lets the commands posted during set-up run, so that the tests start without them.
        kit.Pump();
    }
    ~PageSteppingTest() override
    {
        // The builder table outlives the fixture, so the stubs are removed here and later tests do
        // not get them.
        GetAppBuilders().navHandleHorizontalCyclicCommands.Install(nullptr);
        GetAppBuilders().infoPopupBodyFillerCmd.Install(nullptr);
    }
    // Runs in place: the speech stop it posts stays waiting.
    size_t Step(int32_t direction)
    {
        // Stops posted by earlier steps are still waiting, so the result is the difference: with
        // two waiting before and three after, this step posted one.
        const size_t before = kit.fillers.WaitingOf<CStopSpeechCmd>().size();
        (new CNavHandleHorizontalCyclicCommands(direction))->Do();
        return kit.fillers.WaitingOf<CStopSpeechCmd>().size() - before;
    }

    CommandTestKit kit;
    CNavHorizontalCyclicControl* cyclic = nullptr;
    CGUICompositeObject* pageView = nullptr;
};

TEST_F(PageSteppingTest, StepsWithinTheEntriesWithoutWrapping)
{
    // Direction 1 goes back and 2 goes forward; 0 and 3 do nothing. A speech stop is expected just
    // when the index changes: from 2 forward gives 3 and one stop, while from 3 forward stays at 3
    // with none.
    struct Case {
        uint32_t from;
        int32_t direction;
        uint32_t to;
        size_t speechStops;
    };
    const Case cases[] = {
        {1, 1, 1, 0}, {2, 1, 1, 1}, {3, 2, 3, 0}, {2, 2, 3, 1}, {1, 2, 2, 1}, {2, 0, 2, 0}, {2, 3, 2, 0},
    };
    for (const Case& c : cases) {
        cyclic->SetCurrentIndex(c.from);
        ASSERT_EQ(cyclic->GetCurrentIndex(), c.from);
        EXPECT_EQ(Step(c.direction), c.speechStops) << c.from << " " << c.direction;
        EXPECT_EQ(cyclic->GetCurrentIndex(), c.to) << c.from << " " << c.direction;
    }
    // Steps refused at an end and unknown directions are silent: they are not reported as errors.
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(PageSteppingTest, APageViewWithoutItsObjectIsNotStepped)
{
    // Removes one of the two objects the command needs while the header stays, so an unchanged
    // index shows that the command gave up before stepping.
    delete pageView;
    cyclic->SetCurrentIndex(2);
    for (int32_t direction : {1, 2}) {
        kit.fillers.trace.texts.clear();
        EXPECT_EQ(Step(direction), 0u);
        EXPECT_EQ(cyclic->GetCurrentIndex(), 2u);
        // One failure leaves two reports, first the missing object and then the exception. The
        // exception does not leave Do, or the test would stop here.
        EXPECT_EQ(kit.fillers.trace.texts,
                  (std::vector<std::string>{
                      "ERROR: CNavHandleHorizontalCyclicCommands::Do: Could not find all of the necessary objects.\n",
                      "ERROR: CNavHandleHorizontalCyclicCommands::Do: An exception occurred while executing this "
                      "command.\n"}));
    }
}

// Only a step onto the last entry with the resume flag set asks the running search for more.
TEST_F(PageSteppingTest, AStepOntoTheLastEntryResumesTheSearchWhenAsked)
{
    struct Case {
        uint32_t from;
        int32_t direction;
        bool resume;
        size_t resumed;
    };
    // From 2 forward lands on 3, the last entry, and resumes. From 1 it lands on 2, which is not
    // the last; from 3 forward there is no step, and from 3 back it leaves the last entry, so none
    // of these resume even with the flag set.
    const Case cases[] = {{2, 2, true, 1}, {1, 2, true, 0}, {2, 2, false, 0}, {3, 2, true, 0}, {3, 1, true, 0}};
    for (const Case& c : cases) {
        cyclic->SetCurrentIndex(c.from);
        // Earlier resume commands remain waiting, so this case is again measured by the
        // difference.
        const size_t before = kit.fillers.WaitingOf<NavigationManagement::CResumeCurSearchCmd>().size();
        (new CNavHandleHorizontalCyclicCommands(c.direction, c.resume))->Do();
        EXPECT_EQ(kit.fillers.WaitingOf<NavigationManagement::CResumeCurSearchCmd>().size() - before, c.resumed)
            << c.from << " " << c.direction << " " << c.resume;
    }
}

TEST(SettingOptionsTest, OptionsPostTheirCommandsAndOthersNothing)
{
    CommandTestKit kit;
    std::vector<std::pair<int32_t, int32_t>> pinFillers;
    // The builder writes to a local vector by reference, so it must be uninstalled before this
    // test returns.
    GetPageAndOptionBuilders().showPinInfoFiller.Install([&](int32_t id, int32_t value) {
        pinFillers.emplace_back(id, value);
        return new Note();
    });
    (new CHandleSettingOptionsCommands(0, ui::ObjectId(623)))->Do();
    // Option 0 passes on the object id it was given, 623, together with the fixed value 2.
    EXPECT_EQ(pinFillers, (std::vector<std::pair<int32_t, int32_t>>{{623, 2}}));
    for (int32_t option : {2, -1})
        (new CHandleSettingOptionsCommands(option, ui::ObjectId(623)))->Do();
    (new CHandleSettingOptionsCommands())->Do();
    // Still the one entry from option 0: options 2 and -1 and the default-constructed command did
    // not call the builder.
    EXPECT_EQ(pinFillers.size(), 1u);

    // Dialog 20 has no row: the switch reports and ends its own input block.
    kit.PostOnce(new CHandleSettingOptionsCommands(1, ui::ObjectId{}));
    kit.Pump();
    EXPECT_EQ(kit.fillers.trace.texts,
              (std::vector<std::string>{"ERROR: CNavSwitchDialogCommand::Do: Unknown dialog to switch to.\n"}));
    EXPECT_FALSE(kit.InputLocked());
    GetPageAndOptionBuilders().showPinInfoFiller.Install({});
}

// Wraps a command's markup in a button with a known id, so that a test can find the loaded command
// through its button.
std::string Button(int32_t id, const std::string& command)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
}

TEST(SmallStreamedCommandsTest, ReadTheirFieldsAndRefuseANewerVersion)
{
    CommandTestKit kit;
    // Must come before the dialogs are loaded, since the factory needs these builders to create
    // the commands named in the markup.
    InstallPageAndOptionCommandBuilders();
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(120, Button(121, "<CNavHandleHorizontalCyclicCommands ClassVersion='1' "
                                                        "Direction='2'/>") +
                                                Button(122, "<CHandleSettingOptionsCommands ClassVersion='1' "
                                                            "Option='0' ObjectID='623'/>") +
                                                Button(123, "<CNavHandleContactsCmd ClassVersion='1' First='3' "
                                                            "Second='4'/>") +
                                                Button(124, "<CDialerCmd ClassVersion='1'/>")));
    // The same command as in button 121 but with class version 2, so the version is the one thing
    // that can cause the refusal.
    kit.dialogs.Add(13, 130,
                    KitDialogs::Dialog(130, Button(131, "<CNavHandleHorizontalCyclicCommands ClassVersion='2' "
                                                        "Direction='2'/>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto commandOf = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* cyclic = dynamic_cast<CNavHandleHorizontalCyclicCommands*>(commandOf(121));
    ASSERT_NE(cyclic, nullptr);
    EXPECT_EQ(cyclic->GetDirection(), 2);
    auto* option = dynamic_cast<CHandleSettingOptionsCommands*>(commandOf(122));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->GetOption(), 0);
    EXPECT_EQ(option->GetObjectId(), 623);
    auto* contacts = dynamic_cast<CNavHandleContactsCmd*>(commandOf(123));
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->GetFirst(), 3);
    EXPECT_EQ(contacts->GetSecond(), 4);
    EXPECT_NE(dynamic_cast<CDialerCmd*>(commandOf(124)), nullptr);

    kit.fillers.trace.texts.clear();
    // Starts as null because a refusal may show as an exception, in which case the assignment
    // never happens; a null result is accepted as well.
    CGUIObject* refused = nullptr;
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    // Does nothing after a refusal; if the load wrongly succeeded, it frees the dialog after the
    // failed check.
    delete refused;
    ASSERT_FALSE(kit.fillers.trace.texts.empty());
    // Compares the first report alone, as the failed load may add further ones while it unwinds.
    EXPECT_EQ(kit.fillers.trace.texts.front(), "ERROR: CNavKeyboardCommand::ReadFromStream:             Incompatible "
                                               "class version! Current version is 1, read version is2.\n");
    UninstallPageAndOptionCommandBuilders();
}

} // namespace
