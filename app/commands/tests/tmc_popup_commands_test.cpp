#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/gps_popup_commands.h"
#include "app/commands/logbook_popup_commands.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/power_popup_commands.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tmc_popup_commands.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/settings_control.h"
#include "app/dialog_table.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/device/settings_dlg_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/tmc/tmc_message_cmds.h"
#include "navmgmt/tmc/tmc_settings_formatter.h"

namespace {

// Stands in for a TMC filler: records what it was built for and that it ran.
class KitTmcFiller : public CGUICommand {
public:
    KitTmcFiller(std::vector<std::string>& log, std::string name) : CGUICommand(0), log_(log), name_(std::move(name)) {}
    void Do() override { log_.push_back("run " + name_); }

private:
    // Refers to the fixture's log, so a filler must not run once the fixture is being torn down.
    // The fixture's destructor deletes the remaining commands first for that reason.
    std::vector<std::string>& log_;
    std::string name_;
};

// Builds a button of 10 by 10 pixels in 16.16 fixed point (10 << 16 is 655360) that has no command
// yet. A command found on it later was therefore bound by the handler under test.
CGUIButton* AddButton(int32_t id, CGUICompositeObject* parent)
{
    return new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, parent, id, nullptr);
}

class TmcPopupTest : public testing::Test {
protected:
    TmcPopupTest()
    {
        // The font parameter every code-built text reads.
        CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
        InstallPopupCommandBuilders();
        // The log line carries the target id: a filler built for 452 writes "run list 452" when it
        // runs, and nothing when it is merely built.
        GetSettingsFillerBuilders().tmcDialogFillerCmd.Install(
            [this](int32_t target) { return new KitTmcFiller(log, "list " + std::to_string(target)); });
        CTmcPopupFillerBuilders& tmc = GetTmcPopupFillerBuilders();
        // Logs both arguments, so a filler for container 461 and message 77 writes "run detail 461
        // 77".
        tmc.tmcDetailFillerCmd.Install([this](int32_t target, uint32_t message) {
            return new KitTmcFiller(log, "detail " + std::to_string(target) + " " + std::to_string(message));
        });
        tmc.tmcInformationSelectionFillerCmd.Install(
            [this](int32_t target) { return new KitTmcFiller(log, "filter " + std::to_string(target)); });
        tmc.tmcStatusPopupFillerCmd.Install([this](int32_t target, int32_t category) {
            return new KitTmcFiller(log, "status " + std::to_string(target) + " " + std::to_string(category));
        });
    }
    ~TmcPopupTest() override
    {
        kit.Handler().DeleteAllCommands();
        GetSettingsFillerBuilders().tmcDialogFillerCmd.Install({});
        CTmcPopupFillerBuilders& tmc = GetTmcPopupFillerBuilders();
        tmc.tmcDetailFillerCmd.Install({});
        tmc.tmcInformationSelectionFillerCmd.Install({});
        tmc.tmcStatusPopupFillerCmd.Install({});
        UninstallPopupCommandBuilders();
    }

    // Runs the handler directly instead of through the queue, so everything it posts is still
    // waiting when this returns and can be counted. The handler is then taken out of the command
    // handler, and callers must not use the pointer afterwards.
    template <class Handler> void RunOnce(Handler* handler)
    {
        handler->Do();
        kit.Handler().RemoveCommand(handler);
    }
    // Matches part of a traced text, so an expected message is also found when the trace puts
    // something before or after it.
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Null stands for several cases: no object with that id, an object that is not a button, a
    // button without a command, or a command of another type. Tests that expect a command
    // therefore check for null before reading from it.
    template <class T> T* CommandOf(int32_t buttonId)
    {
        auto* button = dynamic_cast<CGUIButton*>(kit.Object(buttonId));
        return button ? dynamic_cast<T*>(button->GetCommand()) : nullptr;
    }

    CommandTestKit kit;
    // Declared after kit and so destroyed before it, which is why the destructor above empties the
    // command handler explicitly instead of leaving that to the kit.
    std::vector<std::string> log;
};

// Without a TMC manager no message is known. The box over the closing message popup answers by
// applying the choices over the map dialog (150) and by filling the list again over another.
TEST_F(TmcPopupTest, AMessageNoLongerKnownClosesThePopupWithABoxWhoseButtonFitsTheTopDialog)
{
    RequesterKit box(kit);
    box.AddMessageBoxDialogs(false);
    // Popup 36 is registered with an empty root object 360, so the dialog number resolves although
    // none of its buttons are needed here.
    kit.dialogs.Add(36, 360, KitDialogs::Dialog(360, ""));
    kit.dialogs.Install();
    // 150 is the map dialog, while 100 stands for a dialog that is not the map.
    for (int32_t top : {150, 100}) {
        log.clear();
        // The answer is chosen by the id of the dialog on top, so renaming the same dialog object
        // is enough to switch between the two cases.
        box.dialog->SetID(top);
        RunOnce(new CNavTmcPopupActionCmd(0, 77));
        // The action has only posted its result so far: one close of popup 36, with the message
        // box as its follow-up. The box can therefore appear only after the close command has run.
        std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
        ASSERT_EQ(closes.size(), 1u) << top;
        EXPECT_EQ(closes[0]->GetDialogNumber(), 36);
        // The value-initialised id is 0, meaning that no fade rectangle is named for this close.
        EXPECT_EQ(closes[0]->GetFadeRectangleId(), ui::ObjectId{});
        EXPECT_NE(dynamic_cast<CMessageBoxRequester*>(closes[0]->GetFollowUpCommand()), nullptr);
        ASSERT_TRUE(kit.PumpUntil([&] { return box.Popup() != nullptr; })) << top;

        // Latched inside the polling condition below, because the apply command can be seen only
        // while it waits. Once it has run it has left the queue, and a check after the loop would
        // miss it.
        bool applied = false;
        box.Click(0);
        // Polling ends when the box is gone and the queue is empty, so the checks below see the
        // final state of the log.
        kit.PumpUntil([&] {
            applied = applied || !kit.fillers.WaitingOf<CApplyTMCSelectionCmd>().empty();
            return box.Popup() == nullptr && kit.fillers.Waiting().empty();
        });
        EXPECT_EQ(applied, top == 150) << top;
        // With 150 on top the apply command was seen and the list filler did not run. With 100 it
        // is the other way round, and the log holds exactly "run list 452".
        EXPECT_EQ(log, top == 150 ? std::vector<std::string>{} : std::vector<std::string>{"run list 452"}) << top;
        // The popup was closed once, before the box opened, and answering the box must not leave a
        // further close waiting.
        EXPECT_TRUE(kit.fillers.WaitingOf<CNavDestroyPopupCmd>().empty());
    }
}

// Through the dialog history: its map entry sets up the map mode, which ends the input block,
// and a later back step leaves the map for the traffic messages. Straight to the map the
// block stayed and the history still named the traffic dialog as the one shown.
TEST_F(TmcPopupTest, ShowOnMapHandsTheMessageOverAndSwitchesToTheMapThroughTheHistory)
{
    // Run directly, so both the hand-over of the message and the dialog switch are still waiting
    // and can be inspected.
    RunOnce(new CNavTmcPopupActionCmd(CNavTmcPopupActionCmd::kShowOnMap, 77));
    EXPECT_EQ(kit.fillers.WaitingOf<NavigationManagement::CShowTmcMessageOnMapCmd>().size(), 1u);
    std::vector<CNavSwitchDialogCommand*> switches = kit.fillers.WaitingOf<CNavSwitchDialogCommand>();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0]->GetSourceDialog(), 13);
    EXPECT_EQ(switches[0]->GetTargetDialog(), 3);
    // 472 is the id that the show on map button has in popup 36, so the switch names that button
    // as its trigger.
    EXPECT_EQ(switches[0]->GetTriggerId(), 472);
    EXPECT_TRUE(switches[0]->GetCheck());
}

// Popup 36 built in code: show on map, avoid, ignore, close and the detail container.
TEST_F(TmcPopupTest, VariantOneHidesShowOnMapAndAppliesTheChoiceAtOnce)
{
    CGUICompositeObject* popup = kit.fillers.AddComposite(360);
    CGUIButton* showOnMap = AddButton(472, popup);
    AddButton(468, popup);
    AddButton(469, popup);
    AddButton(2304, popup);
    kit.fillers.AddObject(461, popup);

    // Action 1 is a set-up step: it hides one button, binds the other three and posts the detail
    // filler for message 77.
    RunOnce(new CNavTmcPopupActionCmd(1, 77));
    EXPECT_TRUE(showOnMap->IsInvisible());
    // Hiding is not the whole of it: the button also stays without a command, so nothing is left
    // on it to trigger.
    EXPECT_EQ(showOnMap->GetCommand(), nullptr);
    // Close answers the question as Ignore: left unanswered, no later message was asked.
    for (int32_t id : {468, 469, 2304}) {
        auto* close = CommandOf<CNavDestroyPopupCmd>(id);
        ASSERT_NE(close, nullptr) << id;
        EXPECT_EQ(close->GetDialogNumber(), 36);
        EXPECT_EQ(close->GetFadeRectangleId(), ui::ObjectId{});
        // The button's command is the close, and the action hangs on it as the follow-up. This
        // order takes the popup away before the choice is carried out.
        auto* action = dynamic_cast<CNavTmcPopupActionCmd*>(close->GetFollowUpCommand());
        ASSERT_NE(action, nullptr) << id;
        // Button 468 leads to action 4, while 469 and 2304 both lead to action 5.
        EXPECT_EQ(action->GetAction(), id == 468 ? 4 : 5) << "applied at once";
        EXPECT_EQ(action->GetMessageId(), 77u);
    }
    // The detail filler was only posted by the set-up. Pumping runs it, and the log shows
    // container 461 and message 77.
    kit.Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"run detail 461 77"}));

    // The choices: avoid and ignore refill the list, the variant 1 ones recalculate instead.
    struct Case {
        int32_t action;
        // Whether the TMC selection is applied at once. If so, the list filler must not run.
        bool applies;
    };
    // For action 2 one list selection command waits, no TMC one, and pumping logs "run list 452".
    // For action 4 one of both waits and the log stays empty.
    for (const Case& c : {Case{2, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
        log.clear();
        RunOnce(new CNavTmcPopupActionCmd(c.action, 77));
        EXPECT_EQ(kit.fillers.WaitingOf<CApplyListSelectionCmd>().size(), 1u) << c.action;
        EXPECT_EQ(kit.fillers.WaitingOf<CApplyTMCSelectionCmd>().size(), c.applies ? 1u : 0u) << c.action;
        // Also empties the queue for the next case. Without it the waiting list selection commands
        // would add up and the count of 1 above would fail.
        kit.Pump();
        EXPECT_EQ(log, c.applies ? std::vector<std::string>{} : std::vector<std::string>{"run list 452"}) << c.action;
    }
}

// Popup 37 built in code: close, apply and the filter list with two entries.
class TmcFilterPopupTest : public TmcPopupTest {
protected:
    TmcFilterPopupTest()
    {
        kit.dialogs.Add(37, 370, KitDialogs::Dialog(370, ""));
        kit.dialogs.Install();
    }
    // Must be called again for every round, because applying closes the popup and removes object
    // 370 together with its contents.
    void Build()
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(370);
        AddButton(445, popup);
        AddButton(446, popup);
        auto* list = new CNavScrollableList(0, 0, 100 << 16, 100 << 16, 0, popup, nullptr, {});
        // The constructor call above takes no id for the list, so it is set separately. The
        // handler finds the list by this number.
        list->SetID(444);
        for (int i = 0; i < 2; ++i) {
            entries[i] = new CNavSelectionControl();
            list->AddEntry(entries[i], -1);
        }
    }
    // Point into the popup built last. Build overwrites them, and they must not be used once that
    // popup has closed.
    CNavSelectionControl* entries[2] = {};
};

TEST_F(TmcFilterPopupTest, ApplySetsTheFirstSelectedFilterRefillsTheListAndCloses)
{
    // With -1 no index matches and both entries stay unselected. With 1 only the second entry is
    // selected, so the search has to go past the first.
    for (int selected : {-1, 1}) {
        Build();
        // Step 0 sets the popup up: it binds 445 to step 2 and 446 to step 1, and passes the fade
        // rectangle on to them.
        RunOnce(new CNavHandleTMCInformationSelectionPopupCmd(0, ui::OBJ_FADE_RECTANGLE));
        auto* onClose = CommandOf<CNavHandleTMCInformationSelectionPopupCmd>(445);
        auto* onApply = CommandOf<CNavHandleTMCInformationSelectionPopupCmd>(446);
        ASSERT_TRUE(onClose && onApply);
        EXPECT_EQ(onClose->GetButton(), 2);
        EXPECT_EQ(onApply->GetButton(), 1);
        EXPECT_EQ(onApply->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
        // Runs the posted filter filler before the apply step, so that the log can be cleared and
        // hold just what applying causes.
        kit.Pump();
        EXPECT_EQ(log, (std::vector<std::string>{"run filter 370"})) << "the filter buttons' counts";

        log.clear();
        for (int i = 0; i < 2; ++i)
            entries[i]->SetSelected(i == selected);
        RunOnce(new CNavHandleTMCInformationSelectionPopupCmd(1, ui::OBJ_FADE_RECTANGLE));
        // The filter command is posted only when an entry is selected: 0 for selected -1, 1 for
        // selected 1.
        EXPECT_EQ(kit.fillers.WaitingOf<CSelectTmcListCmd>().size(), selected < 0 ? 0u : 1u) << selected;
        // Applying does not close the popup itself. It leaves the close button's command, step 2,
        // waiting in the queue.
        std::vector<CNavHandleTMCInformationSelectionPopupCmd*> clicked =
            kit.fillers.WaitingOf<CNavHandleTMCInformationSelectionPopupCmd>();
        ASSERT_EQ(clicked.size(), 1u) << "the close button posts its command";
        EXPECT_EQ(clicked[0]->GetButton(), 2);
        // Runs the posted close step. The list is filled again and object 370 disappears in both
        // rounds, with or without a selected filter.
        kit.Pump();
        EXPECT_EQ(log, (std::vector<std::string>{"run list 452"})) << selected;
        EXPECT_EQ(kit.Object(370), nullptr) << "closed";
        log.clear();
    }
}

// Popup 35 built in code: the two closing buttons, the station search buttons, settings control
// 499 and, when asked, 500.
class TmcStatusPopupTest : public TmcPopupTest {
protected:
    // Leaves out either settings control on request, so the tests can tell which of the two the
    // set-up depends on. The four buttons are always built.
    void Build(bool with499, bool with500)
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(350);
        for (int32_t id : {497, 498, 493, 494})
            AddButton(id, popup);
        for (int32_t id : {499, 500})
            if ((id == 499 && with499) || (id == 500 && with500))
                controls.push_back(new CNavSettingsControl(0, 0, 400 << 16, 30 << 16, CTextString("c"), popup, id,
                                                           nullptr, 400 << 16));
    }
    // In the order built, so controls[0] is 499 whenever that one was asked for, and 500 only when
    // 499 was left out.
    std::vector<CNavSettingsControl*> controls;
};

TEST_F(TmcStatusPopupTest, SetUpWorksWithoutControl500)
{
    Build(true, false);
    // Step 0 with 7 as the context, a number that can be followed into the settings control and
    // the apply button below.
    RunOnce(new CNavHandleTMCStatusPopupCmd(0, ui::ObjectId{7}, ui::OBJ_FADE_RECTANGLE));
    // Control 500 is optional: its absence must not leave a single text in the trace.
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
    // The handler passes its context on to control 499 as the parent object id.
    EXPECT_EQ(controls[0]->GetParentObjectID(), 7);
    EXPECT_NE(CommandOf<CTmcStationScanCmd>(493), nullptr);
    EXPECT_NE(CommandOf<CTmcStationScanCmd>(494), nullptr);
    auto* onChanged = CommandOf<CNavHandleTMCStatusPopupCmd>(497);
    auto* onApply = CommandOf<CNavHandleTMCStatusPopupCmd>(498);
    ASSERT_TRUE(onChanged && onApply);
    // As in the filter popup, step 2 sits on the first closing button and step 1 on the apply
    // button.
    EXPECT_EQ(onChanged->GetButton(), 2);
    EXPECT_EQ(onApply->GetButton(), 1);
    EXPECT_EQ(onApply->GetContext(), 7);
    EXPECT_EQ(onApply->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_EQ(kit.fillers.WaitingOf<CSubscribeEventCmd>().size(), 2u) << "on settings changes and station scans";
}

TEST_F(TmcStatusPopupTest, WithoutControl499ItReportsAndCloses)
{
    // Control 500 is present this time, so the failure can come only from the missing 499.
    Build(false, true);
    RunOnce(new CNavHandleTMCStatusPopupCmd(0, ui::ObjectId{7}, ui::OBJ_FADE_RECTANGLE));
    EXPECT_TRUE(Reported("CNavHandleSettingsPopupCmd::Do: One of the pointers is NULL.\n"));
    EXPECT_TRUE(Reported("CNavHandleTMCStatusPopupCmd::Do: Caught an exception while executingthis command with given "
                         "ID 0 .\n"));
    // After the failure the handler still posts the close of popup 35 with the fade rectangle it
    // was given, so the half-prepared popup does not stay open.
    std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->GetDialogNumber(), 35);
    EXPECT_EQ(closes[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    // Asking for the base type finds a command of whatever class, so null here means that the
    // button was not bound at all.
    EXPECT_EQ(CommandOf<CGUICommand>(497), nullptr);
    // The set-up fails before it subscribes, so no subscription is left behind for a popup that is
    // about to close.
    EXPECT_TRUE(kit.fillers.WaitingOf<CSubscribeEventCmd>().empty());
}

} // namespace

namespace {

// The streamed handlers of this family, read from dialog buttons through the command factory.
class PopupHandlerStreamTest : public testing::Test {
protected:
    // The kit is a member and so exists before this body runs. The record tests need these
    // builders installed before a dialog is loaded.
    PopupHandlerStreamTest() { InstallPopupHandlerBuilders(); }
    ~PopupHandlerStreamTest() override { UninstallPopupHandlerBuilders(); }

    // Nests the command record inside a button record. After loading, the handler can be read back
    // through the button's GetCommand.
    static std::string Button(int32_t id, const std::string& command)
    {
        return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
    }
    // Compares whole texts, unlike the fixture above, because the spacing and line end of the
    // messages are part of what is checked.
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t == text)
                return true;
        return false;
    }
    CommandTestKit kit;
};

TEST_F(PopupHandlerStreamTest, RecordsAreReadInTheirOrder)
{
    // Five buttons, 121 to 125, hold one record each. The numbers within a record differ, for
    // example Button 5 with FadeRectangleID 8, so fields read in the wrong order would show up.
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(
                        120, Button(121, "<CNavHandleGPSPopupCmd ClassVersion='1' Button='1' FadeRectangleID='9'/>") +
                                 Button(122, "<CNavHandleGPSDetectionPopupCmd ClassVersion='1' Button='5' "
                                             "FadeRectangleID='8'/>") +
                                 Button(123, "<CNavHandleTMCStatusPopupCmd ClassVersion='1' Button='2' Context='7' "
                                             "FadeRectangleID='6'/>") +
                                 Button(124, "<CNavHandleLogbookPopupsCmd ClassVersion='1' Button='2' "
                                             "PopupObjectID='440'/>") +
                                 Button(125, "<CNavHandlePowerWarningPopupCmd ClassVersion='1' Button='1' "
                                             "FadeRectangleID='2' WarningText='low' WarningState='3'/>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    // Expects the id to name a button of the loaded dialog, since the result of the cast is used
    // without a null check.
    auto commandOf = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* gps = dynamic_cast<CNavHandleGPSPopupCmd*>(commandOf(121));
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->GetButton(), 1);
    EXPECT_EQ(gps->GetFadeRectangle(), 9);
    auto* question = dynamic_cast<CNavHandleGPSDetectionPopupCmd*>(commandOf(122));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetButton(), 5);
    EXPECT_EQ(question->GetFadeRectangle(), 8);
    auto* status = dynamic_cast<CNavHandleTMCStatusPopupCmd*>(commandOf(123));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetButton(), 2);
    EXPECT_EQ(status->GetContext(), 7);
    EXPECT_EQ(status->GetFadeRectangle(), 6);
    auto* logbook = dynamic_cast<CNavHandleLogbookPopupsCmd*>(commandOf(124));
    ASSERT_NE(logbook, nullptr);
    EXPECT_EQ(logbook->GetButton(), 2);
    EXPECT_EQ(logbook->GetPopupObject(), 440);
    auto* power = dynamic_cast<CNavHandlePowerWarningPopupCmd*>(commandOf(125));
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->GetButton(), 1);
    // The record holds '2', which is the value of this constant.
    EXPECT_EQ(power->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_STREQ(power->GetWarningText().GetData(), "low");
    EXPECT_EQ(power->GetWarningState(), 3);
}

// Some handlers' texts are the program's own, naming another class or spaced as they are.
TEST_F(PopupHandlerStreamTest, ALaterVersionIsRefusedWithTheHandlersText)
{
    struct Case {
        int32_t dialog;
        const char* record;
        const char* text;
    };
    // Every record has a class version above the supported 1, with its fields otherwise present,
    // and the expected text repeats the version read.
    const Case cases[] = {
        {13,
         "<CNavHandlePowerWarningPopupCmd ClassVersion='2' Button='1' FadeRectangleID='2' WarningText='' "
         "WarningState='3'/>",
         "ERROR: CNavHandleWaitForSearchPopupCmd::ReadFromStream: Incompatible class version! Current version is 1, "
         "read version is 2.\n"},
        {14, "<CNavHandleLogbookPopupsCmd ClassVersion='3' Button='2' PopupObjectID='440'/>",
         "ERROR: CNavHandleLogbookPopupsCmd::ReadFromStream: Incompatible class version! Current version is 1, read "
         "version is 3! \n"},
        {15, "<CNavHandleTMCInformationSelectionPopupCmd ClassVersion='2' Button='1' FadeRectangleID='2'/>",
         "ERROR: CNavHandleSettings2PopupCmd::ReadFromStream: Incompatible class version! Current version is 1, "
         "read version is 2.\n"},
        {16, "<CNavHandleHardwareKeyPopupCmd ClassVersion='2' First='1' Second='2'/>",
         "ERROR: CNavHandleHardwareKeyPopupCmd::ReadFromStream: Incompatible class version!             Current "
         "version is 1, read version is 2.\n"},
    };
    // Root ids follow from the dialog number, so dialog 13 gets root 130. All four are added
    // before the single Install below.
    for (const Case& c : cases)
        kit.dialogs.Add(c.dialog, c.dialog * 10, KitDialogs::Dialog(c.dialog * 10, Button(1, c.record)));
    kit.dialogs.Install();
    for (const Case& c : cases) {
        // Without this a text left by an earlier case could satisfy the check.
        kit.fillers.trace.texts.clear();
        CGUIObject* refused = nullptr;
        // A refusal may arrive as an exception or as a null result. If the call throws, the
        // assignment does not happen and the pointer keeps its initial null, so both end in the
        // same check.
        try {
            refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(c.dialog));
        } catch (const CGUIException&) {
        }
        EXPECT_EQ(refused, nullptr) << c.dialog;
        // Does nothing for the expected null. It frees the dialog if a load succeeds after all and
        // the check above has failed.
        delete refused;
        EXPECT_TRUE(Reported(c.text)) << c.dialog;
    }
}

// The map options' GPS entry and the save-target popup's way back build the handler in code.
TEST_F(PopupHandlerStreamTest, TheGpsPopupsCodeBuiltHandlerIsInstalledWithItsButtonAndFade)
{
    // The command handler owns every command.
    auto* handler =
        dynamic_cast<CNavHandleGPSPopupCmd*>(GetMapOptionsBuilders().navHandleGPSPopupCmd(0, ui::OBJ_FADE_RECTANGLE));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetButton(), 0);
    EXPECT_EQ(handler->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
    // The fixture's destructor uninstalls again, so uninstalling has to tolerate a second call.
    UninstallPopupHandlerBuilders();
    EXPECT_FALSE(GetMapOptionsBuilders().navHandleGPSPopupCmd.IsInstalled());
}

} // namespace
