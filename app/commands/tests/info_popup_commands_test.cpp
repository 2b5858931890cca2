// The info popup's handler and its select command on popup 320 built in code (the cyclic
// control 346 with its arrows, close, cancel and select buttons) over a kit dialog with two
// streamed complex lists: the fill's bindings by search mode, a refused mode, an arrow
// carrying a foreign command, show on map from every mode, select and close handing the focus
// back, and the stream form.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/info_popup_commands.h"
#include "app/commands/page_and_option_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/complex_list.h"
#include "app/controls/generic_button.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/fillers/info_popup_header_filler.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/route/result_target_cmds.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// Positions and sizes carry 16 fraction bits, so Px(200) is 200 << 16 = 13107200. A pixel count
// above 32767 no longer fits into int32_t once shifted.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr auto kParent = ui::ObjectId(120);
// The number under which the dialog with object id 120 is registered. The two are not
// interchangeable: commands take the parent as 120, while the switch to the map names its source
// dialog as 12.
constexpr int32_t kParentDialog = 12;

// A command without effect. It matches none of the casts in Run, so one that gets posted shows up
// there as "other" and fails the comparison.
class Idle : public CGUICommand {
public:
    Idle() : CGUICommand(0) {}
    void Do() override {}
};

// A complex list with its children, as the destination dialogs stream it.
std::string ComplexList(int32_t id, int32_t y)
{
    // The attribute text ends in a space because KitDialogs::Object adds the id and the frame to
    // the same opening tag, which is closed only after that.
    return "<CNavComplexList ClassVersion='1' MinLength='1' IdleImage='1' IdleTextImage='2' ActiveKeyImage='3' "
           "ActivePointerImage='4' PressedImage='5' ConfirmSymbolPressed='6' ConfirmSymbolNormal='7' "
           "ConfirmSymbolX='4' ConfirmSymbolY='2' ConfirmBackgroundPressed='8' ConfirmBackgroundNormal='9' "
           "TextAreaWidth='150' ConfirmY='5' HeaderHeight='30' Line0Y='2' LineCount='2' Line1InputY='14' "
           "InputFont='3' InputHeight='14' TitleFont='4' TitleHeight='12' TitleTextID='5' CursorWidth='2' "
           "ValueColor='111111' TitleColorIdle='222222' TitleColorGrayed='333333' TitleColorActive='444444' "
           "HighlightColor='555555' ValueFont='3' ValueHeight='12' Line1ValueY='16' Line2Y='24' LeftMargin='6' "
           "FullHeight='120' ListBackgroundImage='10' IconHeight='16' IconWidth='16' EntryLine0Font='3' "
           "EntryLine0Height='14' EntryLine1Font='3' EntryLine1Height='12' EntryLine1Y='14' EntryHeight='28' "
           "EntryTextColor='666666' EntryWidth='150' ListHeight='84' RepeatInterval='100' DownIconA='11' "
           "DownIconB='12' DownIconC='13' DownButtonY='60' ScrollIconX='3' ScrollIconY='4' ScrollFrameA='14' "
           "ScrollFrameB='15' ScrollFrameC='16' UpIconA='17' UpIconB='18' UpIconC='19' UpButtonY='0' "
           "ScrollBarWidth='20' ScrollBarX='160' OpenDuration='128' EntryX='4' ListY='30' MarqueeDuration='0' "
           "Reserved='0' SelectionColor='777777' ReservedOffset='0' SelectionRaise='2' SelectionRightInset='3' "
           "SelectionBottomInset='1' " +
           KitDialogs::Object(id, 0, y, 180, 30) + "></CNavComplexList>";
}

// The popup is built by hand and not streamed, so its children are plain objects under fixed ids
// that the tests reach through kit.Object. The parent dialog is streamed, because its two lists
// (134 and 51) are what select and close act on in search mode 1. A test runs the handler with
// Run, compares the posted kinds and then the texts in the trace.
class InfoPopupHandlerTest : public testing::Test {
protected:
    InfoPopupHandlerTest()
    {
        InstallPageAndOptionCommandBuilders();
        InstallInfoPopupCommandBuilders();
        GetAppBuilders().infoPopupBodyFillerCmd.Install([](int32_t, int32_t, int32_t, int32_t) { return new Idle(); });
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalColorProperty(4, 0x00FF00);
        // Fonts 3 and 4 are the ones the streamed list names (InputFont, ValueFont, TitleFont and
        // the entry lines), so they are registered before the dialog is opened.
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        kit.fillers.nav.tree->gfx.RegisterFont(4, "bold", 18, 0);
        // Each list is 30 high, so the offsets 0 and 40 keep them from overlapping. The dialog has
        // to be added and installed before Open can load it by its number.
        kit.dialogs.Add(kParentDialog, kParent, KitDialogs::Dialog(kParent, ComplexList(134, 0) + ComplexList(51, 40)));
        kit.dialogs.Install();
        parent = kit.dialogs.Open(kParentDialog);
        popup = new CGUICompositeObject(0, 0, Px(320), Px(240), kit.Root(), CNavHandleInfoPopupCmd::kPopupId);
        cyclic = new CNavHorizontalCyclicControl(0, 0, Px(200), Px(40), popup, CNavHandleInfoPopupCmd::kCyclicControlId,
                                                 false);
        for (int32_t id : {CNavHandleInfoPopupCmd::kCloseButtonId, CNavHandleInfoPopupCmd::kCancelButtonId,
                           CNavHandleInfoPopupCmd::kSelectButtonId})
            new CGUIButton(0, Px(200), Px(20), Px(20), -1, popup, id, nullptr);
        // Runs whatever the set-up left waiting and then empties the trace. The tests compare
        // whole lists of posted commands and texts, so leftovers from here would fail them.
        kit.Pump();
        kit.fillers.trace.texts.clear();
    }
    ~InfoPopupHandlerTest() override
    {
        // The builder slots are reached through GetAppBuilders and outlive the fixture, so they
        // are emptied for the tests that follow. This body runs before the members are destroyed,
        // so the kit goes with the builders already taken back. It does not touch popup, which one
        // test deletes itself.
        GetAppBuilders().infoPopupBodyFillerCmd.Install({});
        UninstallInfoPopupCommandBuilders();
        UninstallPageAndOptionCommandBuilders();
    }
    CGUICommand* CommandOf(int32_t id) const { return dynamic_cast<CGUIButton*>(kit.Object(id))->GetCommand(); }
    CNavComplexList* List(int32_t id) const { return dynamic_cast<CNavComplexList*>(kit.Object(id)); }
    void Activate(int32_t id)
    {
        // The list is made focusable before it is given the focus. The assertion below ends only
        // this helper and not the calling test, though the failure is still recorded.
        List(id)->SetFocusable(true);
        List(id)->SetFocus();
        ASSERT_TRUE(List(id)->IsActive());
    }
    // Runs the handler once by hand; what it posted stays waiting, named by kind.
    std::vector<std::string> Run(int32_t button, int32_t mode, int32_t entry = -1)
    {
        (new CNavHandleInfoPopupCmd(ui::DialogId{25}, kParent, ui::OBJ_FADE_RECTANGLE, button, mode, entry))->Do();
        // The kinds keep the order of posting, so a comparison checks the sequence as well as the
        // content. Nothing is taken out of the handler: a test that runs the handler again after
        // something was posted has to call kit.Pump() in between, or the second list would begin
        // with the first run's commands.
        std::vector<std::string> kinds;
        for (CGUICommand* posted : kit.fillers.Waiting()) {
            if (dynamic_cast<CStopSpeechCmd*>(posted))
                kinds.push_back("stop");
            else if (dynamic_cast<CUnsubscribeEventsCmd*>(posted))
                kinds.push_back("unsubscribe");
            else if (dynamic_cast<CSetSelectedIndexCmd*>(posted))
                kinds.push_back("selected index");
            else if (dynamic_cast<CSelectSearchResultCmd*>(posted))
                kinds.push_back("select result");
            else if (dynamic_cast<CSetSelectedResultAsTargetCmd*>(posted))
                kinds.push_back("result as target");
            else if (auto* entryTarget = dynamic_cast<CSetListEntryAsTargetCmd*>(posted))
                kinds.push_back("entry as target " + std::to_string(entryTarget->GetIndex()));
            else if (dynamic_cast<NavigationManagement::CRegisterToCurSearchCmd*>(posted))
                kinds.push_back("register");
            else if (auto* header = dynamic_cast<CInfoPopupHeaderFillerCmd*>(posted))
                kinds.push_back("header " + std::to_string(header->GetHeaderKind()) + " on " +
                                std::to_string(header->GetTargetID()));
            else if (auto* toMap = dynamic_cast<CNavSwitchDialogCommand*>(posted))
                kinds.push_back("switch " + std::to_string(toMap->GetSourceDialog()) + ">" +
                                std::to_string(toMap->GetTargetDialog()) + " by " +
                                std::to_string(toMap->GetTriggerId()) + (toMap->GetCheck() ? " checked" : ""));
            else
                kinds.push_back("other");
        }
        return kinds;
    }
    const std::vector<std::string>& Texts() const { return kit.fillers.trace.texts; }

    CommandTestKit kit;
    CGUIObject* parent = nullptr;
    CGUICompositeObject* popup = nullptr;
    CNavHorizontalCyclicControl* cyclic = nullptr;
};

using Kinds = std::vector<std::string>;

// A closing of popup 25 with the keyboard kept, handing over to the handler in search mode 1.
void ExpectClosingHandsOver(CGUICommand* command, int32_t button)
{
    auto* closing = dynamic_cast<CNavDestroyPopupCmd*>(command);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->GetDialogNumber(), 25);
    EXPECT_EQ(closing->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_FALSE(closing->GetDestroyKeyboard());
    auto* next = dynamic_cast<CNavHandleInfoPopupCmd*>(closing->GetFollowUpCommand());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetButton(), button);
    // The search mode is 1 and the entry index -1 whatever the fill was given: the caller fills
    // with modes 1 to 5 and entry 2, and the handler behind the closing still carries 1 and -1.
    EXPECT_EQ(next->GetSearchMode(), CNavHandleInfoPopupCmd::kRunningSearch);
    EXPECT_EQ(next->GetEntryIndex(), -1);
    EXPECT_EQ(next->GetParentId(), kParent);
    EXPECT_EQ(next->GetPopup(), 25);
}

TEST_F(InfoPopupHandlerTest, FillSetsTheHeaderAndHandsEveryButtonOverInSearchModeOne)
{
    struct Case {
        int32_t mode, headerKind;
        Kinds posted;
    };
    // The header kind is a mapping of its own and not the mode number: mode 2 gives 5, mode 3
    // gives 7. Only mode 1 registers to the current search, and it does so before the header is
    // filled.
    const Case cases[] = {{1, 1, {"register", "header 1 on 120"}},
                          {2, 5, {"header 5 on 120"}},
                          {3, 7, {"header 7 on 120"}},
                          {4, 6, {"header 6 on 120"}},
                          {5, 4, {"header 4 on 120"}}};
    for (const Case& c : cases) {
        EXPECT_EQ(Run(CNavHandleInfoPopupCmd::kFill, c.mode, 2), c.posted) << c.mode;
        EXPECT_EQ(cyclic->GetMode(), c.headerKind);
        // Both arrows are told whether stepping may resume the search, which holds only for the
        // running search, mode 1.
        for (CNavGenericButton* arrow : {cyclic->GetLeftArrow(), cyclic->GetRightArrow()}) {
            auto* step = dynamic_cast<CNavHandleHorizontalCyclicCommands*>(arrow->GetCommand());
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->GetResumeSearch(), c.mode == 1) << c.mode;
        }
        ExpectClosingHandsOver(CommandOf(CNavHandleInfoPopupCmd::kCloseButtonId), CNavHandleInfoPopupCmd::kClose);
        ExpectClosingHandsOver(CommandOf(CNavHandleInfoPopupCmd::kCancelButtonId), CNavHandleInfoPopupCmd::kClose);
        // Select has one link more than close and cancel: the report command comes first and holds
        // the closing as its follow-up, which in turn holds the handler with kSelect.
        auto* report =
            dynamic_cast<CNavReportSelectionOfInfoPopupCommand*>(CommandOf(CNavHandleInfoPopupCmd::kSelectButtonId));
        ASSERT_NE(report, nullptr);
        ExpectClosingHandsOver(report->GetFollowUp(), CNavHandleInfoPopupCmd::kSelect);
        // Empties the handler so that the next mode's list starts from nothing. The popup and its
        // buttons stay, so each further fill works on buttons that already carry commands.
        kit.Pump();
    }
}

TEST_F(InfoPopupHandlerTest, AModeOutsideOneToFiveIsRefused)
{
    // 0 and 6 are the direct neighbours of the accepted range. Each refused run posts nothing and
    // leaves two texts, the reason and then the general one, which makes four for both modes.
    for (int32_t mode : {0, 6})
        EXPECT_TRUE(Run(CNavHandleInfoPopupCmd::kFill, mode).empty());
    const std::string refused = "ERROR: CNavHandleInfoPopupCmd::Do: Unknown search mode.\n";
    const std::string caught = "ERROR: CNavHandleInfoPopupCmd::Do: An exception occurred.\n";
    EXPECT_EQ(Texts(), (std::vector<std::string>{refused, caught, refused, caught}));
}

// The dialog file decides what an arrow carries: another command is left alone, never written
// into as if it stepped the pages.
TEST_F(InfoPopupHandlerTest, AnArrowCarryingAnotherCommandIsReportedAndLeftAlone)
{
    auto* foreign = new Idle();
    cyclic->GetRightArrow()->SetCommand(foreign);
    // In mode 1 a good fill posts a register and a header. The empty list shows that the arrows
    // are checked before anything is posted, so a refused fill leaves no half-done work behind.
    EXPECT_TRUE(Run(CNavHandleInfoPopupCmd::kFill, 1).empty());
    EXPECT_EQ(cyclic->GetRightArrow()->GetCommand(), foreign);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ERROR: CNavHandleInfoPopupCmd::Do: Command of 'arrow right' button "
                                                 "is NULL.\n",
                                                 "ERROR: CNavHandleInfoPopupCmd::Do: An exception occurred.\n"}));
}

struct ShowCase {
    const char* name;
    int32_t mode;
    Kinds posted;
};

class ShowOnMapTest : public InfoPopupHandlerTest, public testing::WithParamInterface<ShowCase> {};

// Modes 2, 3 and 5 switch to the map without changing the target.
TEST_P(ShowOnMapTest, ChangesTheTargetOnlyFromASearchOrAList)
{
    // The shown entry has the number 7. Mode 4 counts list entries from one, so the target command
    // gets index 7 - 1 = 6, which is the "entry as target 6" below.
    cyclic->AddEntry(CTextString("a"), CTextString("b"), 7, 0, 0, false, false);
    kit.Pump();
    EXPECT_EQ(Run(CNavHandleInfoPopupCmd::kShowOnMap, GetParam().mode), GetParam().posted);
    EXPECT_TRUE(Texts().empty());
}

// Spelled as Run writes it: source dialog 12, target dialog 3, trigger 395, check set. It must
// stay above kShowCases, whose rows copy it while the file's constants are initialized from top to
// bottom.
const std::string kToMap = "switch 12>3 by 395 checked";
const ShowCase kShowCases[] = {
    {"RunningSearch", 1, {"stop", "unsubscribe", "selected index", "select result", "result as target", kToMap}},
    {"ApplicationCore", 2, {"stop", kToMap}},
    {"SelectedResult", 3, {"stop", kToMap}},
    {"ListEntryNumberedFromOne", 4, {"stop", "entry as target 6", kToMap}},
    {"MapPopup", 5, {"stop", kToMap}},
};
// The name becomes part of the test's name, where googletest accepts only letters, digits and
// underscores; the readable case names are therefore written without spaces.
INSTANTIATE_TEST_SUITE_P(Modes, ShowOnMapTest, testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoPopupHandlerTest, ShowOnMapWithoutAShownEntrySwitchesNowhere)
{
    // The stop is posted before the entry is looked up, so it remains although the run then fails.
    // Neither a target nor a switch follows it.
    EXPECT_EQ(Run(CNavHandleInfoPopupCmd::kShowOnMap, 4), (Kinds{"stop"}));
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), "ERROR: CNavHandleInfoPopupCmd::Do: An exception occurred.\n");
}

TEST_F(InfoPopupHandlerTest, SelectAndCloseLeaveTheParentListsAloneOutsideSearchModeOne)
{
    Activate(51);
    for (int32_t button :
         {CNavHandleInfoPopupCmd::kSelect, CNavHandleInfoPopupCmd::kClose, CNavHandleInfoPopupCmd::kLeave}) {
        // Mode 4 posts no unsubscribe, unlike mode 1 further down, and list 51 is still active
        // after all three buttons.
        EXPECT_EQ(Run(button, 4), (Kinds{"stop"})) << button;
        kit.Pump();
    }
    EXPECT_TRUE(List(51)->IsActive());
    EXPECT_EQ(Run(CNavHandleInfoPopupCmd::kLeave, 1), (Kinds{"stop", "unsubscribe"}));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InfoPopupHandlerTest, SelectConfirmsTheActiveListAndCloseGivesItTheFocusBack)
{
    // The popup's button took the focus; the list stays active while the popup shows.
    Activate(51);
    // Moves the focus away from list 51 while the list stays active. Close must therefore find the
    // list by its active state, since the focused object is now the button.
    auto* close = dynamic_cast<CGUIButton*>(kit.Object(CNavHandleInfoPopupCmd::kCloseButtonId));
    close->SetFocusable(true);
    close->SetFocus();
    ASSERT_TRUE(List(51)->IsActive());
    EXPECT_EQ(Run(CNavHandleInfoPopupCmd::kClose, 1), (Kinds{"stop", "unsubscribe"}));
    // Checked before the pump: the handler gives the focus back itself, not through one of the
    // commands it posted.
    EXPECT_EQ(CGUIEventHandler::GetInstance()->GetFocusedObject(), List(51));
    kit.Pump();

    Run(CNavHandleInfoPopupCmd::kSelect, 1);
    EXPECT_FALSE(List(51)->IsActive());
    EXPECT_FALSE(List(134)->IsActive());
    kit.Pump();
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InfoPopupHandlerTest, WithoutAnActiveListSelectAndCloseOnlyStopAndUnsubscribe)
{
    // A missing active list is no error in mode 1: the same two commands are posted and no text is
    // written.
    for (int32_t button : {CNavHandleInfoPopupCmd::kSelect, CNavHandleInfoPopupCmd::kClose}) {
        EXPECT_EQ(Run(button, 1), (Kinds{"stop", "unsubscribe"})) << button;
        kit.Pump();
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(InfoPopupHandlerTest, TheSelectionIsReportedBeforeTheStoredCommandRuns)
{
    cyclic->AddEntry(CTextString("a"), CTextString("b"), 9, 0, 0, false, false);
    kit.Pump();
    auto* stored = new Idle();
    (new CNavReportSelectionOfInfoPopupCommand(stored))->Do();
    const std::vector<CGUICommand*> posted = kit.fillers.Waiting();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_NE(dynamic_cast<CSetSelectedIndexCmd*>(posted[0]), nullptr);
    // The follow-up is posted as the very object that was handed in, behind the selected index, so
    // it runs when the selection is already known.
    EXPECT_EQ(posted[1], stored);
    kit.Pump();

    // Without the popup there is no selection to report, and the stored command is not posted
    // either. The first text carries the handler's name although the report command ran; the
    // second is the report command's own.
    delete popup;
    (new CNavReportSelectionOfInfoPopupCommand(new Idle()))->Do();
    EXPECT_TRUE(kit.fillers.Waiting().empty());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CNavHandleInfoPopupCmd::Do: Pointer to pop-up is NULL.\n",
                           "ERROR: CNavReportSelectionOfInfoPopupCommand::Do: An exception was caught. The command "
                           "failed.\n"}));
}

TEST(InfoPopupStreamTest, TheStreamGivesTheSearchModeAndNoEntryIndex)
{
    CommandTestKit kit;
    // Installed before the dialog is opened, because the button's child element is turned into a
    // command while the dialog loads.
    InstallInfoPopupCommandBuilders();
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(120, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(121, 0, 0, 10, 10) +
                                                "><CNavHandleInfoPopupCmd ClassVersion='1' Popup='25' ParentID='14' "
                                                "FadeRectangleID='2' Button='2' SearchMode='3'/></CGUIButton>"));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto* handler =
        dynamic_cast<CNavHandleInfoPopupCmd*>(dynamic_cast<CGUIButton*>(loaded->GetObjectByID(121))->GetCommand());
    ASSERT_NE(handler, nullptr);
    // The fields are only read here and the command is not run, so ParentID 14 need not name an
    // object that exists. Button 2 is kShowOnMap, and the entry index, for which the element has
    // no attribute, stays -1.
    EXPECT_EQ(handler->GetPopup(), 25);
    EXPECT_EQ(handler->GetParentId(), 14);
    EXPECT_EQ(handler->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_EQ(handler->GetButton(), CNavHandleInfoPopupCmd::kShowOnMap);
    EXPECT_EQ(handler->GetSearchMode(), 3);
    EXPECT_EQ(handler->GetEntryIndex(), -1);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
    UninstallInfoPopupCommandBuilders();
}

} // namespace
