// The save-target popup's handler on popup 26 built in code (name field 331, buttons 332, 333
// and 335, the yes/no control 334) with recording voice and GPS popup handlers: the set-up's
// bindings in the plain and the GPS flows with the save button greyed, saving by source dialog
// (0 without and with the stored list, the address book refreshes, the GPS popup's return,
// the sources that save nothing), the yes/no control, the way back to the GPS popup, a failure
// closing the popup, and the stream form without an origin.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/save_target_popup_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/db_text_field.h"
#include "app/controls/search_commands.h"
#include "app/controls/settings_control.h"
#include "app/dialogs/search_dialogs.h"
#include "app/fillers/target_selection_fillers.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/route/result_target_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// What a builder or a list dialog hands over, named.
class Note : public CGUICommand {
public:
    // Does nothing when run, so a test can see from the name alone which builder was called and
    // with which arguments.
    explicit Note(std::string name) : CGUICommand(0), name(std::move(name)) {}
    void Do() override {}
    std::string name;
};

// GetFiller has to return a CNavSearchDialogFiller, so a plain Note cannot be used there. The
// option buttons are null because the kit's list dialogs have none.
class NoteFiller : public CNavSearchDialogFiller {
public:
    explicit NoteFiller(std::string name) : CNavSearchDialogFiller(0), name(std::move(name)) {}
    void Do() override {}
    void SetApplyFocus(bool) override {}
    CGUIObject* GetOpenOptionsButton() override { return nullptr; }
    CGUIObject* GetCloseOptionsButton() override { return nullptr; }
    std::string name;
};

// A list dialog whose filler names the dialog it belongs to: for ID 137 the posted filler reads
// "refill 137". GetFiller hands out the same object on each call.
class KitListDialog : public CNavListDialogBase {
public:
    KitListDialog(CGUICompositeObject* parent, int32_t id)
        : CNavListDialogBase(0, 0, 100, 100, parent, nullptr, id),
          filler(new NoteFiller("refill " + std::to_string(id)))
    {}
    CNavSearchDialogFiller* GetFiller() override { return filler; }
    CNavSearchDialogFiller* filler;
};

using Kinds = std::vector<std::string>;

// Declared ahead because DescribeLoad and Describe call each other to follow chains of follow-up
// commands.
std::string Describe(CGUICommand* command);

// Gives, for example, "load 38 under 55 modal then gps 0 fade 2": dialog number, parent object,
// the modal mark only if set, then the follow-up.
std::string DescribeLoad(CNavLoadPopupCmd& load)
{
    return "load " + std::to_string(load.GetDialogNumber()) + " under " + std::to_string(load.GetParentObjectId()) +
           (load.GetSetModalDialog() ? " modal" : "") + " then " + Describe(load.GetFollowUpCommand());
}

// Turns a command into text that tests can compare, following follow-ups to the end of the chain.
// The first matching cast wins, and a class not listed gives "other", which makes an unexpected
// command stand out in a failed comparison.
std::string Describe(CGUICommand* command)
{
    // Ends the recursion: a closing command without a follow-up reads "close 26 then none".
    if (!command)
        return "none";
    if (auto* note = dynamic_cast<Note*>(command))
        return note->name;
    if (auto* filler = dynamic_cast<NoteFiller*>(command))
        return filler->name;
    // The source dialog is left out of the text, so a comparison checks the button value and
    // origin of a handler but not its source.
    if (auto* handler = dynamic_cast<CNavHandleSaveTargetPopupCmd*>(command))
        return "handler " + std::to_string(handler->GetButton()) + " origin " + std::to_string(handler->GetOrigin());
    if (auto* closing = dynamic_cast<CNavDestroyPopupCmd*>(command))
        return "close " + std::to_string(closing->GetDialogNumber()) + " then " +
               Describe(closing->GetFollowUpCommand());
    if (auto* load = dynamic_cast<CNavLoadPopupCmd*>(command))
        return DescribeLoad(*load);
    if (dynamic_cast<CSaveTargetFillerCmd*>(command))
        return "save target filler";
    if (auto* selection = dynamic_cast<CTargetSelectionFillerCmd*>(command))
        return "target selection filler " + std::to_string(selection->GetTargetID());
    if (dynamic_cast<CSetSelectedResultAsTargetCmd*>(command))
        return "result as target";
    if (dynamic_cast<CSaveTargetAsFavoriteCmd*>(command))
        return "save target";
    if (dynamic_cast<CSaveResultAsFavoriteCmd*>(command))
        return "save result";
    if (dynamic_cast<CFlagCmd*>(command))
        return "flag";
    if (dynamic_cast<CAddTargetToFavoritesCmd*>(command))
        return "home";
    return "other";
}

class SaveTargetPopupTest : public testing::Test {
protected:
    SaveTargetPopupTest()
    {
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalColorProperty(4, 0x00FF00);
        // Font 3 at size 14 matches the two integer properties set above, so texts built in code
        // find a registered font.
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        // Dialog n's root object is 1000 + n.
        for (int32_t dialog : {0, 1, 3, 5, 6, 9, 10, 13})
            kit.dialogs.Add(dialog, 1000 + dialog, KitDialogs::Dialog(1000 + dialog, ""));
        kit.dialogs.Install();
        // Both arguments end up in the name, so "voice 8 under 1001" shows state 8 and parent
        // 1001, the root of dialog 1.
        GetAppBuilders().navHandleVoicePopupCmd.Install([](int32_t state, int32_t parent) {
            return new Note("voice " + std::to_string(state) + " under " + std::to_string(parent));
        });
        GetMapOptionsBuilders().navHandleGPSPopupCmd.Install([](int32_t button, int32_t fade) {
            return new Note("gps " + std::to_string(button) + " fade " + std::to_string(fade));
        });
        popup = kit.fillers.AddComposite(CNavHandleSaveTargetPopupCmd::kTargetObjectId);
        for (int32_t id : {CNavHandleSaveTargetPopupCmd::kCancelButtonId, CNavHandleSaveTargetPopupCmd::kSaveButtonId,
                           CNavHandleSaveTargetPopupCmd::kVoiceButtonId})
            new CGUIButton(0, 0, 10, 10, CTextString("b"), popup, id, nullptr);
        new CNavExtended2LineTextField(0, 20, 100, 30, popup, CNavHandleSaveTargetPopupCmd::kNameFieldId, 0, 100,
                                       CTextString("Name"), false, CTextString("Harbour"), true, 0, 0, false, 0);
        home = new CNavSettingsControl(0, 60, 200 << 16, 30 << 16, CTextString("Home"), popup,
                                       CNavHandleSaveTargetPopupCmd::kHomeChoiceId, nullptr, 0);
        // The last argument is the entry's number: 0 is "no" and 1 is "yes". The tests choose
        // between them with SetCurrentEntry, and the default set here is "no".
        home->AddEntry(CTextString("no"), false, 0);
        home->AddEntry(CTextString("yes"), false, 1);
        home->SetCurrentEntry(0);
        // Construction work is finished and its reports are dropped, so each test judges only what
        // its own handler causes.
        kit.Pump();
        kit.fillers.trace.texts.clear();
    }
    // Both builders are process-wide; emptying them keeps the named notes out of later tests.
    ~SaveTargetPopupTest() override
    {
        GetAppBuilders().navHandleVoicePopupCmd.Install({});
        GetMapOptionsBuilders().navHandleGPSPopupCmd.Install({});
    }
    CGUIButton* Button(int32_t id) const { return dynamic_cast<CGUIButton*>(kit.Object(id)); }
    // Runs the handler once by hand; what it posted stays waiting, described.
    Kinds Run(int32_t button, int32_t source, int32_t origin = 0)
    {
        (new CNavHandleSaveTargetPopupCmd(button, source, ui::OBJ_FADE_RECTANGLE, true, origin))->Do();
        // Do was called directly and nothing has been pumped, so the posted commands are still
        // waiting, in the order in which they were posted. The list covers the whole queue:
        // commands left from an earlier run would appear in it too, so a test that runs the
        // handler repeatedly has to pump in between.
        Kinds kinds;
        for (CGUICommand* posted : kit.fillers.Waiting())
            kinds.push_back(Describe(posted));
        return kinds;
    }
    const std::vector<std::string>& Texts() const { return kit.fillers.trace.texts; }

    CommandTestKit kit;
    CGUICompositeObject* popup = nullptr;
    CNavSettingsControl* home = nullptr;
};

TEST_F(SaveTargetPopupTest, PrepareBindsThePlainFlowAndGreysTheSaveButton)
{
    // Source 1 is the plain flow: besides the filler, the found result is made the target. The
    // cases of the next test post the filler alone.
    EXPECT_EQ(Run(CNavHandleSaveTargetPopupCmd::kPrepare, 1), (Kinds{"save target filler", "result as target"}));
    // Cancel only closes the popup and runs the flag command, without going through the handler
    // again. Save goes through a new handler with button value 1.
    EXPECT_EQ(Describe(Button(332)->GetCommand()), "close 26 then flag");
    EXPECT_EQ(Describe(Button(333)->GetCommand()), "handler 1 origin 0");
    // The parent is the root of the source dialog: 1000 + 1.
    EXPECT_EQ(Describe(Button(335)->GetCommand()), "voice 8 under 1001");
    EXPECT_TRUE(Button(333)->IsGrayedOut());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(SaveTargetPopupTest, TheGpsFlowsLeadTheCancelButtonBackToTheGpsPopup)
{
    struct Case {
        int32_t source, origin;
        bool gps;
    };
    // Sources 9, 6 and 13 take the GPS flow even with origin 0, while source 3 does so only with
    // origin 365. Source 10 stays out of it although its origin is 365, so the origin alone does
    // not decide.
    const Case cases[] = {{9, 0, true}, {6, 0, true}, {13, 0, true}, {3, 365, true}, {3, 0, false}, {10, 365, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Run(CNavHandleSaveTargetPopupCmd::kPrepare, c.source, c.origin), (Kinds{"save target filler"}))
            << c.source;
        EXPECT_EQ(Describe(Button(332)->GetCommand()), c.gps ? "handler 3 origin 0" : "close 26 then flag") << c.source;
        // In the GPS flow the save handler gets origin 365 even where the set-up was called with
        // 0, as for source 9. In the other flow it gets 0 even where 365 was passed, as for source
        // 10.
        EXPECT_EQ(Describe(Button(333)->GetCommand()), c.gps ? "handler 1 origin 365" : "handler 1 origin 0")
            << c.source;
        EXPECT_TRUE(Button(333)->IsGrayedOut());
        // Runs the waiting filler, which empties the queue before the next pass compares it.
        kit.Pump();
        // The filler takes the voice button away while voice input is not offered.
        if (!kit.Object(335))
            new CGUIButton(0, 0, 10, 10, CTextString("b"), popup, 335, nullptr);
    }
    EXPECT_TRUE(Texts().empty());
}

// One way of saving: the source dialog and origin, whether the stored list exists, the state of
// the yes/no control, and the exact commands expected in order. The name becomes part of the
// test's name.
struct SaveCase {
    const char* name;
    int32_t source, origin;
    bool storedList;
    bool homeChosen;
    Kinds posted;
};

class SaveTest : public SaveTargetPopupTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, SavesAsTheSourceDialogSays)
{
    const SaveCase& c = GetParam();
    // Both list dialogs exist in every case, so a case shows which one is refilled: 137 for source
    // 0 with the stored list, 336 for source 5, and neither for the rest.
    for (int32_t id : {137, 336})
        new KitListDialog(kit.Root(), id);
    // Object 143 stands for the stored list. Its presence decides for source 0 whether anything is
    // posted.
    if (c.storedList)
        kit.fillers.AddObject(143);
    // The choice is made before the handler runs, since Run calls Do at once.
    home->SetCurrentEntry(c.homeChosen ? 1 : 0);
    EXPECT_EQ(Run(CNavHandleSaveTargetPopupCmd::kSave, c.source, c.origin), c.posted);
    EXPECT_TRUE(Texts().empty());
}

// Has to stand above the case table: the table's entries are built from it during initialisation,
// which follows the order of definition within a file.
const std::string kGpsUnder = "gps 0 fade 2";
// Most cases share an end: the flag, the home command if "yes" is chosen, and the closing of popup
// 26. What comes before depends on the source. From the map with origin 365 the popup is closed
// once with the GPS popup as follow-up and once more at the end, while sources 6, 9 and 13 load
// popup 38 directly under a fixed parent such as 55. Source 0 without the stored list posts
// nothing, not even the closing, although "yes" is chosen.
const SaveCase kSaveCases[] = {
    {.name = "StoredListMissingLeavesThePopupOpen",
     .source = 0,
     .origin = 0,
     .storedList = false,
     .homeChosen = true,
     .posted = {}},
    {.name = "AddressBookRefreshedAfterTheClosing",
     .source = 0,
     .origin = 0,
     .storedList = true,
     .homeChosen = false,
     .posted = {"save result", "refill 137", "flag", "close 26 then handler 2 origin 0"}},
    {.name = "SearchResult",
     .source = 1,
     .origin = 0,
     .storedList = false,
     .homeChosen = false,
     .posted = {"save target", "flag", "close 26 then none"}},
    {.name = "HomeChosen",
     .source = 8,
     .origin = 0,
     .storedList = false,
     .homeChosen = true,
     .posted = {"save target", "flag", "home", "close 26 then none"}},
    {.name = "MapWithoutGpsOrigin",
     .source = 3,
     .origin = 0,
     .storedList = false,
     .homeChosen = false,
     .posted = {"save target", "flag", "close 26 then none"}},
    {.name = "MapFromTheGpsPopupClosesTwice",
     .source = 3,
     .origin = 365,
     .storedList = false,
     .homeChosen = false,
     .posted = {"save target", "close 26 then load 38 under 1003 then " + kGpsUnder, "flag", "close 26 then none"}},
    {.name = "RecentDestinations",
     .source = 5,
     .origin = 0,
     .storedList = false,
     .homeChosen = false,
     .posted = {"save result", "refill 336", "flag", "close 26 then none"}},
    {.name = "RoutePlanning",
     .source = 6,
     .origin = 0,
     .storedList = false,
     .homeChosen = false,
     .posted = {"save target", "load 38 under 55 modal then " + kGpsUnder, "flag", "close 26 then none"}},
    {.name = "DestinationSelection",
     .source = 9,
     .origin = 0,
     .storedList = false,
     .homeChosen = false,
     .posted = {"save target", "load 38 under 14 modal then " + kGpsUnder, "target selection filler 14", "flag",
                "close 26 then none"}},
    {.name = "TrafficMessages",
     .source = 13,
     .origin = 0,
     .storedList = false,
     .homeChosen = false,
     .posted = {"save target", "load 38 under 452 then " + kGpsUnder, "flag", "close 26 then none"}},
    {.name = "NothingSavedFromTenButTheChoiceHonoured",
     .source = 10,
     .origin = 0,
     .storedList = false,
     .homeChosen = true,
     .posted = {"flag", "home", "close 26 then none"}},
    {.name = "NothingSavedFromTwelve",
     .source = 12,
     .origin = 0,
     .storedList = false,
     .homeChosen = false,
     .posted = {"flag", "close 26 then none"}},
};
// GoogleTest accepts only letters, digits and underscores in these names and needs them to differ,
// so a new case needs its own name in that form.
INSTANTIATE_TEST_SUITE_P(Sources, SaveTest, testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag command never removes itself: run once, it must not stay with the handler.
TEST_F(SaveTargetPopupTest, ASaveLeavesNothingRegisteredButTheHandler)
{
    kit.Pump();
    // Idle and waiting commands are added together, because a command that has run may stay
    // registered as idle; looking at the waiting ones alone would miss it. The pump before this
    // settles what the fixture left behind.
    const uint32_t before = kit.Handler().GetIdleCount() + kit.Handler().GetWaitingCount();
    auto* handler =
        new CNavHandleSaveTargetPopupCmd(CNavHandleSaveTargetPopupCmd::kSave, 12, ui::OBJ_FADE_RECTANGLE, true, 0);
    // Source 12 saves nothing, so the flag command and the closing are what gets posted.
    handler->Do();
    kit.Pump();
    // The one extra command is the handler itself. A flag command that stayed behind would make it
    // two.
    EXPECT_EQ(kit.Handler().GetIdleCount() + kit.Handler().GetWaitingCount(), before + 1);
}

TEST_F(SaveTargetPopupTest, BackLeadsToTheGpsPopupUnderTheSourceDialog)
{
    // The loading hangs on the closing as its follow-up, so the save popup goes before the GPS
    // popup comes. Its parent is the root of the source dialog: 1000 + 9 gives 1009.
    EXPECT_EQ(Run(CNavHandleSaveTargetPopupCmd::kBackToGps, 9),
              (Kinds{"flag", "close 26 then load 38 under 1009 then " + kGpsUnder}));
    EXPECT_TRUE(Texts().empty());
}

// The save is posted before the list dialog is looked up, so it stays in the queue when the lookup
// fails. The flag command is missing from the result because the failure skips it, yet the closing
// is still posted.
TEST_F(SaveTargetPopupTest, AFailureIsReportedAndClosesThePopup)
{
    // The recent destinations' list dialog is missing.
    EXPECT_EQ(Run(CNavHandleSaveTargetPopupCmd::kSave, 5), (Kinds{"save result", "close 26 then none"}));
    // Two reports in this order: the first from the step that missed the dialog, the second from
    // Do, which catches the exception and names its button value, 1 for saving.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CNavHandleSaveTargetPopupCmd::ExecuteAddressbookFillerCmd: Pointer to dialog is "
                           "NULL.\n",
                           "ERROR: CNavHandleSaveTargetPopupCmd::Do(): Caught an exception while executing this "
                           "command with given ID 1 .\n"}));
}

TEST_F(SaveTargetPopupTest, AStreamedHandlerHasNoOrigin)
{
    // The builders have to be in place before the dialog is opened, because loading creates the
    // handler by its class name.
    InstallSaveTargetPopupCommandBuilders();
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(120, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(121, 0, 0, 10, 10) +
                                                "><CNavHandleSaveTargetPopupCmd ClassVersion='1' Button='1' "
                                                "SourceDialog='3' FadeRectangleID='2' DestroyKeyboard='true'/>"
                                                "</CGUIButton>"));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto* handler = dynamic_cast<CNavHandleSaveTargetPopupCmd*>(
        dynamic_cast<CGUIButton*>(loaded->GetObjectByID(121))->GetCommand());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetButton(), CNavHandleSaveTargetPopupCmd::kSave);
    EXPECT_EQ(handler->GetSourceDialog(), 3);
    // The stream's 2 is compared with the named constant, so this also ties the constant to the
    // number used in streams.
    EXPECT_EQ(handler->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(handler->GetDestroyKeyboard());
    // The stream has no attribute for the origin, so a handler read from it starts with 0.
    EXPECT_EQ(handler->GetOrigin(), 0);
    EXPECT_TRUE(Texts().empty());
    UninstallSaveTargetPopupCommandBuilders();
}

} // namespace
