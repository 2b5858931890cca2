// The map options menu and the volume bar over an open core whose Routing answers guidance as
// the test sets it: what each menu entry posts, the navigation options' roll menu by route
// state with its close button bound afresh, the volume bar's countdown and its save of the
// user settings, and the stream forms of the map screen's three commands.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/map_click_commands.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/map_popup_handler.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/settings_popup_handlers.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/countdown.h"
#include "app/controls/roll_menu.h"
#include "app/dialog_table.h"
#include "app/fillers/start_check_fillers.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "navmgmt/route/route_blocking_cmds.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/tests/route_fixture.h"

namespace {

// A command that does nothing but carry a label. The fixture's builders return it with their
// arguments written into the label, so a test can compare a whole call as one string.
class Named : public CGUICommand {
public:
    explicit Named(std::string name) : CGUICommand(0), name(std::move(name)) {}
    void Do() override {}
    std::string name;
};

// Turns a command into text with its type and arguments, so that expectations are plain strings: a
// dialog switch from 3 to 19 with trigger 624 and its check reads "switch 3 19 624 check". Null
// gives "none" and a type not listed here "unknown", which makes an unexpected command fail a
// comparison instead of going unnoticed.
std::string Describe(CGUICommand* command)
{
    if (!command)
        return "none";
    if (auto* c = dynamic_cast<Named*>(command))
        return c->name;
    if (dynamic_cast<CStartSearchCmd*>(command))
        return "start search";
    if (dynamic_cast<CStartRoutePlanCmd*>(command))
        return "start plan";
    if (auto* c = dynamic_cast<CCheckSimulationFillerCmd*>(command))
        return "simulation check " + std::to_string(c->GetTargetID());
    if (auto* c = dynamic_cast<CNavHandleSettingsPopupCmd*>(command))
        return "settings popup " + std::to_string(c->GetPageObject()) + " " + std::to_string(c->GetButton()) + " " +
               std::to_string(c->GetFadeRectangle());
    if (auto* c = dynamic_cast<CNavSwitchDialogCommand*>(command))
        return "switch " + std::to_string(c->GetSourceDialog()) + " " + std::to_string(c->GetTargetDialog()) + " " +
               std::to_string(c->GetTriggerId()) + (c->GetCheck() ? " check" : "");
    if (auto* c = dynamic_cast<CNavOpenRollMenuCommand*>(command))
        return "open roll " + std::to_string(c->GetMenuId()) + " new " + std::to_string(c->GetNewButtonId()) + " old " +
               std::to_string(c->GetOldButtonId()) + " fade " + std::to_string(c->GetFadeRectangleId()) +
               (c->GetParentDisable() ? " disable" : "");
    // The follow-up is described by a nested call, so a close command without one ends in "then
    // none".
    if (auto* c = dynamic_cast<CNavCloseRollMenuCommand*>(command))
        return "close roll " + std::to_string(c->GetMenuId()) + " new " + std::to_string(c->GetNewButtonId()) +
               " old " + std::to_string(c->GetOldButtonId()) + " fade " + std::to_string(c->GetFadeRectangleId()) +
               " then " + Describe(c->GetFollowUpCommand());
    return "unknown";
}

// Gives the tests an open core with a recording Routing, an empty parent dialog for the controls
// they need, and builders that return labelled commands in place of popups.
class MapOptionsTest : public testing::Test {
public:
    // Options() runs before any member is constructed, so it may store this in a callback but must
    // not use kit or routing itself.
    MapOptionsTest() : kit(Options())
    {
        CAppBuilders& b = GetAppBuilders();
        // The popup's follow-up is folded into the label, so one string checks both the popup and
        // what is to run after it.
        b.navLoadPopupCmd.Install([this](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp,
                                         PopupLoadOptions options) {
            // The keyboard flag has its own word; the other three share "flag". An expected text
            // without "flag" therefore demands that all three are off.
            const auto [keyboard, invisible, stopWait, popupParent] = options;
            std::string name = "load " + std::to_string(dialog) + " " + std::to_string(parent) + " " +
                               std::to_string(fade) + (keyboard ? " keyboard" : "") +
                               (invisible || stopWait || popupParent ? " flag" : "") + " then " + Describe(followUp);
            // The follow-up will not be run by a real popup, so it is taken out of the handler
            // here. This must come after Describe, which still reads it.
            kit.Handler().RemoveCommand(followUp);
            return new Named(name);
        });
        // The second argument has no name and is left out of the label, so these tests do not
        // check it.
        b.navHandleSaveTargetPopupCmd.Install([](int32_t button, int32_t, int32_t fade, bool keyboard, int32_t origin) {
            return new Named("save target " + std::to_string(button) + " " + std::to_string(fade) +
                             (keyboard ? " keyboard " : " ") + std::to_string(origin));
        });
        b.navHandleStoreRoutePopupCmd.Install([](int32_t button, int32_t mode, int32_t fade, bool keyboard) {
            return new Named("store route " + std::to_string(button) + " " + std::to_string(mode) + " " +
                             std::to_string(fade) + (keyboard ? " keyboard" : ""));
        });
        CMapOptionsBuilders& o = GetMapOptionsBuilders();
        o.addOnsPopupFillerCmd.Install([](int32_t target) { return new Named("add-ons " + std::to_string(target)); });
        o.navHandleGPSPopupCmd.Install([](int32_t button, int32_t fade) {
            return new Named("gps popup " + std::to_string(button) + " " + std::to_string(fade));
        });
        o.navOpenLogbookCmd.Install([](int32_t kind) { return new Named("open logbook " + std::to_string(kind)); });
    }
    // The builder tables outlive the fixture, and one of the installed lambdas holds this.
    // Installing empty functions keeps a later test from calling into a destroyed fixture.
    ~MapOptionsTest() override
    {
        CAppBuilders& b = GetAppBuilders();
        b.navLoadPopupCmd.Install({});
        b.navHandleSaveTargetPopupCmd.Install({});
        b.navHandleStoreRoutePopupCmd.Install({});
        CMapOptionsBuilders& o = GetMapOptionsBuilders();
        o.addOnsPopupFillerCmd.Install({});
        o.navHandleGPSPopupCmd.Install({});
        o.navOpenLogbookCmd.Install({});
    }

    FillerTestKitOptions Options()
    {
        FillerTestKitOptions options;
        options.nav.withCore = true;
        // The stored volume starts at 3, a value no test writes, so a 7, 8 or 9 found in the file
        // must come from a save.
        options.nav.userSettings = "<Volume>3</Volume>";
        // Runs when the core first creates its Routing, not here. The core's reference keeps the
        // object alive; the fixture keeps a plain pointer through which tests set the guidance
        // answer.
        options.nav.factories.createRouting = [this](const CoreContext&) {
            routing = new RecordingRouting;
            return six::RefCntPtr<ICoreRouting>(routing);
        };
        return options;
    }
    void SetUp() override
    {
        ASSERT_TRUE(kit.fillers.nav.core && kit.fillers.nav.core->Open());
        // Asking for Routing makes the core call the factory above, which fills in routing. This
        // has to happen after construction: routing's own initializer runs after kit's and would
        // reset an earlier value to null.
        ASSERT_TRUE(kit.fillers.nav.core->GetRouting(true));
        ASSERT_NE(routing, nullptr);
        // The commands look for their controls under this id, so buttons, countdown and volume bar
        // are created as children of this dialog.
        dialog = kit.fillers.AddComposite(CNavHandleMapOptionsCmd::kParentId);
    }

    // One handler pass: what the command posted waits, in running order. Commands an earlier
    // run left waiting are not its own.
    std::vector<std::string> Run(CGUICommand* command)
    {
        // Remembers what was waiting beforehand. Commands are told apart by address, so two with
        // the same description still count separately.
        const std::vector<CGUICommand*> before = kit.fillers.Waiting();
        kit.PostOnce(command);
        kit.fillers.Pass();
        std::vector<std::string> posted;
        for (CGUICommand* waiting : kit.fillers.Waiting())
            if (std::find(before.begin(), before.end(), waiting) == before.end())
                posted.push_back(Describe(waiting));
        return posted;
    }
    // Looks for part of a report, so a test can check the name of a missing control without
    // quoting the whole message.
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Joins the reports for the output of a failed check, which would otherwise say no more than
    // that the trace was not empty.
    std::string AllTexts() const
    {
        std::string all;
        for (const std::string& t : kit.fillers.trace.texts)
            all += t;
        return all;
    }
    // Reads the file on disk and not the settings in memory, which is how a test tells a saved
    // value from one that was merely set. A file that cannot be opened gives an empty string, so a
    // search in it finds nothing.
    std::string UserFile() const
    {
        std::ifstream in(kit.fillers.nav.root.Path() / "App" / "User" / "UserSettings.xml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CommandTestKit kit;
    RecordingRouting* routing = nullptr; // the core's
    CGUICompositeObject* dialog = nullptr;
};

// One click on the options menu: the button's value and the descriptions of the commands it must
// post. An empty list means that the click posts nothing.
struct EntryCase {
    int32_t button;
    std::vector<std::string> posted; // in running order
};

// googletest finds this overload by the argument's type and uses it to print the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << "button " << c.button;
}

// The fixture already derives from testing::Test, so it takes the parameter through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EachMenuEntry : public MapOptionsTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(EachMenuEntry, OpensItsPopupOrPostsItsCommand)
{
    // Comparing whole lists checks number, order and arguments together. Button 4 must give the
    // single entry "load 31 150 2 keyboard then store route 0 0 2 keyboard": popup 31 with parent
    // 150 and fade rectangle 2, followed by the store command.
    EXPECT_EQ(Run(new CNavHandleMapOptionsCmd(GetParam().button)), GetParam().posted);
    EXPECT_TRUE(kit.fillers.trace.texts.empty()) << AllTexts();
}

// Value 7 is absent because it needs the close button, and has a test of its own below. The values
// -1 and 10 lie outside the menu: they post nothing and, as the test also requires an empty trace,
// report nothing.
INSTANTIATE_TEST_SUITE_P(MapOptions, EachMenuEntry,
                         testing::Values(EntryCase{0, {"load 41 150 2 then start search"}},
                                         EntryCase{1, {"load 38 150 2 then gps popup 0 2"}},
                                         EntryCase{2, {"open logbook 0"}}, EntryCase{3, {"simulation check 218"}},
                                         EntryCase{4, {"load 31 150 2 keyboard then store route 0 0 2 keyboard"}},
                                         EntryCase{5, {"load 26 150 2 keyboard then save target 0 2 keyboard 0"}},
                                         EntryCase{6, {"start plan"}}, EntryCase{8, {"switch 3 19 624 check"}},
                                         EntryCase{9, {"load 32 150 2 then settings popup 5 3 2"}}, EntryCase{-1, {}},
                                         EntryCase{10, {}}));

TEST_F(MapOptionsTest, AnEntryWhoseBuilderIsMissingIsReportedWithItsValue)
{
    // Takes back the builder that the fixture's constructor installed, for this one entry.
    GetMapOptionsBuilders().navHandleGPSPopupCmd.Install({});
    // The exception stays inside the command: the pass ends normally with nothing posted. Two
    // reports remain, one naming the builder and one giving the entry's value.
    EXPECT_TRUE(Run(new CNavHandleMapOptionsCmd(1)).empty());
    EXPECT_TRUE(Reported("CNavHandleGPSPopupCmd: no builder installed.\n"));
    EXPECT_TRUE(Reported("ERROR: CNavHandleMapOptionsCmd::Do: Caught an exception while trying to handle the clicked "
                         "button event with enum ID 1.\n"));
}

TEST_F(MapOptionsTest, NavigationOptionsOpenTheRouteStatesMenuAndRebindTheCloseButtonEachClick)
{
    auto* close = new CGUIButton(Px(0), Px(0), Px(30), Px(30), 0, dialog, 640, nullptr);
    // A command from elsewhere is bound first, to show that the click replaces whatever the button
    // held.
    close->SetCommand(new Named("dialog file's close"));
    // Guidance selects menu 215, no guidance 318. The repeated true row matters: the menu is the
    // same as before, yet a new close command must still be bound.
    const struct {
        bool guidance;
        int32_t menu;
    } cases[] = {{false, 318}, {true, 215}, {true, 215}, {false, 318}};
    CGUICommand* previous = close->GetCommand();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guidance);
        // Set before the run, because the command asks for the route state when it is executed.
        routing->guidance = c.guidance;
        const std::string menu = std::to_string(c.menu);
        EXPECT_EQ(Run(new CNavHandleMapOptionsCmd(7)),
                  std::vector<std::string>{"open roll " + menu + " new 640 old 238 fade 243 disable"});
        // The close command reverses the open one: opening brings in button 640 for 238, closing
        // brings back 238 for 640, both with fade rectangle 243 and the same menu.
        EXPECT_EQ(Describe(close->GetCommand()), "close roll " + menu + " new 238 old 640 fade 243 then none");
        EXPECT_NE(close->GetCommand(), previous);
        // Kept as an address to compare with in the next round. It is not dereferenced, since the
        // command behind it may be gone once the button has a new one.
        previous = close->GetCommand();
        // Only the handler's own reports: the roll menus it opened are not in this dialog.
        EXPECT_FALSE(Reported("CNavHandleMapOptionsCmd")) << AllTexts();
    }

    // Without the close button nothing opens.
    delete close;
    // Reports from the clicks above are dropped, so the two checks that follow can be met by this
    // click alone.
    kit.fillers.trace.texts.clear();
    EXPECT_TRUE(Run(new CNavHandleMapOptionsCmd(7)).empty());
    EXPECT_TRUE(Reported("CloseNavigationOptionsButton"));
    EXPECT_TRUE(Reported("with enum ID 7.\n"));
}

TEST_F(MapOptionsTest, RestartingTheCountdownGoesBackToItsStartAndKeepsCounting)
{
    // The font parameter a text is made with.
    CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 0.0f);
    // The last argument is the length in seconds; the remaining time is read in milliseconds, so
    // the start shows as 10000.
    auto* countdown = new CNavCountdown(0, 0, Px(40), Px(20), dialog, nullptr, 305, nullptr, 1, 2, 10);
    countdown->Reset();
    countdown->StartOneSecondTimer();
    // Three passes of one second each bring the remaining time below its start. Without this the
    // later check for 10000 would also hold if the command did nothing.
    for (int i = 0; i < 3; ++i)
        kit.Pass(1000);
    ASSERT_LT(countdown->GetRemaining(), 10000u);

    // Action 3 acts on the countdown directly and posts no command.
    EXPECT_TRUE(Run(new CNavAdjustVolumeBarCmd(3)).empty());
    EXPECT_EQ(countdown->GetRemaining(), 10000u);
    // Shows that the timer still runs after the restart: a countdown that was reset but stopped
    // would stay at 10000.
    kit.Pass(1000);
    kit.Pass(1000);
    EXPECT_LT(countdown->GetRemaining(), 10000u);
    EXPECT_TRUE(kit.fillers.trace.texts.empty()) << AllTexts();
}

TEST_F(MapOptionsTest, ClosingTheVolumeBarSavesPendingChangesOnceAndClicksCloseOnlyWhileTheBarIsOut)
{
    // The command reaches this button by its id, 154. Its labelled command makes a click visible
    // as "close bar" among the posted ones.
    auto* closeBar = new CGUIButton(Px(0), Px(0), Px(30), Px(30), 0, dialog, 154, nullptr);
    closeBar->SetCommand(new Named("close bar"));
    CSettingsManager& settings = *kit.fillers.nav.settings;

    // Pending: saved, and the flag taken.
    ASSERT_TRUE(settings.SetInt(kSettingsUser, L"/Settings/Volume", 7));
    // Setting a value does not by itself lead to a save; the pending flag does. The step with 9
    // further down leaves the flag out and finds the file unchanged.
    settings.SetSavePending();
    // No roll menu 163 exists at this point, and the button is clicked all the same. A missing bar
    // therefore does not count as a closed one.
    EXPECT_EQ(Run(new CNavAdjustVolumeBarCmd(4)), std::vector<std::string>{"close bar"});
    EXPECT_NE(UserFile().find("<Volume>7</Volume>"), std::string::npos);
    // Taking the flag also clears it, so a false here shows that the command took it and that the
    // next step begins with nothing pending.
    EXPECT_FALSE(settings.TakeSavePending());
    kit.fillers.Pass();

    // Nothing pending: the change stays in memory only.
    ASSERT_TRUE(settings.SetInt(kSettingsUser, L"/Settings/Volume", 9));
    // Saving and closing are independent: the button is clicked although there was nothing to
    // save.
    EXPECT_EQ(Run(new CNavAdjustVolumeBarCmd(4)), std::vector<std::string>{"close bar"});
    EXPECT_EQ(UserFile().find("<Volume>9</Volume>"), std::string::npos);
    kit.fillers.Pass();

    // A bar closed by hand hides its close button; the countdown's end then saves only.
    closeBar->SetInvisible(true);
    // The file holds 7 at this point, so finding 8 afterwards proves that this run saved, even
    // though it clicked nothing.
    ASSERT_TRUE(settings.SetInt(kSettingsUser, L"/Settings/Volume", 8));
    settings.SetSavePending();
    EXPECT_TRUE(Run(new CNavAdjustVolumeBarCmd(4)).empty());
    EXPECT_NE(UserFile().find("<Volume>8</Volume>"), std::string::npos);
    // The button is visible again, so in the next steps the state of the bar alone decides whether
    // it is clicked.
    closeBar->SetInvisible(false);
    kit.fillers.Pass();
    ASSERT_TRUE(settings.SetInt(kSettingsUser, L"/Settings/Volume", 9));

    // Mended: the countdown's end after the bar's own Close clicked it again, and so took the
    // focus back to the volume button from the menu or popup opened since. Rolled in, the bar
    // is only saved; rolling out, it is closed.
    auto* bar = new CNavRollMenu(Px(0), Px(40), Px(60), Px(100), dialog, 163, CNavRollMenu::kUp, 100, 0, 0);
    // A new bar starts rolled in, which is the state the next run needs; the check guards that
    // assumption.
    ASSERT_TRUE(bar->IsClosed());
    settings.SetSavePending();
    EXPECT_TRUE(Run(new CNavAdjustVolumeBarCmd(4)).empty());
    EXPECT_FALSE(settings.TakeSavePending()) << "saved all the same";
    bar->StartOpen();
    // StartOpen has merely begun the movement, and that is enough for the bar to count as out: the
    // button is clicked again.
    EXPECT_EQ(Run(new CNavAdjustVolumeBarCmd(4)), std::vector<std::string>{"close bar"});
    kit.fillers.Pass();
    delete bar;

    // Other actions do nothing, even with changes pending.
    settings.SetSavePending();
    // Action 3 restarts the countdown and 4 closes the bar; these values lie around the two and
    // must have no effect.
    for (int32_t action : {0, 2, 5})
        EXPECT_TRUE(Run(new CNavAdjustVolumeBarCmd(action)).empty()) << action;
    // The flag is still set, so none of the three actions saved. Taking it also clears it for the
    // last step.
    EXPECT_TRUE(settings.TakeSavePending());
    EXPECT_TRUE(kit.fillers.trace.texts.empty()) << AllTexts();

    // Without its close button the bar still saves, then reports.
    delete closeBar;
    // The save comes before the search for the button, so a missing button costs the click but not
    // the user's changes.
    settings.SetSavePending();
    EXPECT_TRUE(Run(new CNavAdjustVolumeBarCmd(4)).empty());
    EXPECT_NE(UserFile().find("<Volume>9</Volume>"), std::string::npos);
    EXPECT_TRUE(Reported("ButtonClosingVolumeBar"));
    EXPECT_TRUE(Reported("ERROR: CNavAdjustVolumeBarCmd::Do: Caught an exception.\n"));
}

TEST_F(MapOptionsTest, StreamFormsReadTheirValueAndRefuseANewerVersion)
{
    InstallMapOptionsCommandBuilders();
    // Wraps a command in a button element of version 1. The version under test is then the
    // command's own, and a refusal cannot come from the button.
    auto button = [](int32_t id, const std::string& command) {
        return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
    };
    kit.dialogs.Add(40, 400,
                    KitDialogs::Dialog(400, button(401, "<CNavCloseMapPopupAdditionalCommand ClassVersion='1' "
                                                        "ButtonID='19'/>") +
                                                button(402, "<CNavHandleMapOptionsCmd ClassVersion='1' Button='7'/>") +
                                                button(403, "<CNavAdjustVolumeBarCmd ClassVersion='1' Action='4'/>")));
    // Each command with a version above 1. The dialog's number gives the other ids: 41 has root
    // object 410 and button 411.
    const std::pair<int32_t, std::string> refused[] = {
        {41, "<CNavCloseMapPopupAdditionalCommand ClassVersion='2' ButtonID='19'/>"},
        {42, "<CNavHandleMapOptionsCmd ClassVersion='2' Button='7'/>"},
        {43, "<CNavAdjustVolumeBarCmd ClassVersion='3' Action='4'/>"},
    };
    for (const auto& [number, command] : refused)
        kit.dialogs.Add(number, number * 10, KitDialogs::Dialog(number * 10, button(number * 10 + 1, command)));
    kit.dialogs.Install();

    CGUIObject* loaded = kit.dialogs.Open(40);
    ASSERT_NE(loaded, nullptr);
    // The unchecked cast relies on ids 401 to 403 being buttons, as the dialog text above declares
    // them.
    auto command = [&](int32_t id) { return static_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* popup = dynamic_cast<CNavCloseMapPopupAdditionalCommand*>(command(401));
    auto* options = dynamic_cast<CNavHandleMapOptionsCmd*>(command(402));
    auto* volume = dynamic_cast<CNavAdjustVolumeBarCmd*>(command(403));
    // A command of the wrong type gives null from its cast, and the test stops before the getters
    // are called.
    ASSERT_TRUE(popup && options && volume);
    EXPECT_EQ(popup->GetButton(), 19);
    EXPECT_EQ(options->GetButton(), 7);
    EXPECT_EQ(volume->GetAction(), 4);

    // In the same order as the refused dialogs, since one index runs through both. The texts are
    // compared whole, including the run of spaces in the first.
    const std::string texts[] = {
        "ERROR: CNavCloseMapPopupAdditionalCommand::ReadFromStream:             Incompatible class version! Current "
        "version is 1, read version is 2.\n",
        "ERROR: CNavHandleMapOptionsCmd::ReadFromStream: Incompatible class version! Current version is 1, read "
        "version is 2.\n",
        "ERROR: CNavAdjustVolumeBarCmd::ReadFromStream: Incompatible class version! Current version is 1, read "
        "version is 3.\n",
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(refused[i].first);
        // Emptied for each dialog, so that the first text in the trace belongs to this load.
        kit.fillers.trace.texts.clear();
        CGUIObject* failed = nullptr;
        // The load may end by an exception or by returning null. In both cases failed is null
        // afterwards, and the exception itself is not what is checked.
        try {
            const CTextString file = GetDialogTable().GetDialogFilename(refused[i].first);
            failed = CGUIFactory::GetInstance()->LoadDialogFromFile(file);
        } catch (const CGUIException&) {
        }
        EXPECT_EQ(failed, nullptr);
        // Does nothing on null; should a dialog have been loaded against expectation, it is freed
        // here.
        delete failed;
        // Must stop the test when nothing was reported, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(kit.fillers.trace.texts.empty());
        EXPECT_EQ(kit.fillers.trace.texts.front(), texts[i]);
    }

    // The map switch's options command is the real one once installed.
    ASSERT_TRUE(GetMapClickBuilders().navHandleMapOptionsCmd.IsInstalled());
    CGUICommand* fromSwitch = GetMapClickBuilders().navHandleMapOptionsCmd(5);
    ASSERT_NE(dynamic_cast<CNavHandleMapOptionsCmd*>(fromSwitch), nullptr);
    EXPECT_EQ(static_cast<CNavHandleMapOptionsCmd*>(fromSwitch)->GetButton(), 5);
    // The command was built directly and not posted, so no pass will deal with it and the test
    // takes it out of the handler itself.
    kit.Handler().RemoveCommand(fromSwitch);
    // The builder tables are global; what this test installed must not reach the tests after it.
    UninstallMapOptionsCommandBuilders();
}

} // namespace
