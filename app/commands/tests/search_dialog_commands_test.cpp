// The search dialogs' back button and confirm check: the back button on two streamed complex
// lists of a kit dialog clearing one list with results per press before its follow-up runs,
// and the confirm check posting its valid or invalid command through navigation management,
// keeping both for the next click; both read from a dialog stream.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/commands/destination_command_builders.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/scroll_commands.h"
#include "app/commands/search_dialog_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/complex_list.h"
#include "app/dialog_table.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/search/search_session_manager.h"

namespace {

// What a Counted reports. It is held by shared pointer so that a test can still read it after the
// command has been deleted.
struct Probe {
    int runs = 0;
    bool deleted = false;
};
// Counts its runs and notes its own deletion, which lets tests check both how often a command ran
// and who still owns it.
class Counted : public CGUICommand {
public:
    explicit Counted(std::shared_ptr<Probe> probe) : CGUICommand(0), probe(std::move(probe)) {}
    ~Counted() override { probe->deleted = true; }
    void Do() override { ++probe->runs; }
    std::shared_ptr<Probe> probe;
};

// A complex list with its children, as the destination dialogs stream it.
std::string ComplexList(int32_t id, int32_t y)
{
    // Only the ID and the vertical position vary. The fonts named here, 3 and 4, are the two the
    // fixture registers, so a new font number in this text needs a registration as well.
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

// Wraps a command in a button of its own, so that a test can get at the loaded command through the
// button's ID.
std::string Button(int32_t id, const std::string& command)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 200, 10, 10) + ">" + command + "</CGUIButton>";
}

class SearchDialogCommandsTest : public testing::Test {
protected:
    SearchDialogCommandsTest()
    {
        // The session manager is shared by the whole process. Restarting it here and in the
        // destructor keeps a search result from one test out of the next.
        CSearchSessionManager::RestartForTesting();
        // Both sets are needed before dialogs 12 to 14 are read: the commands under test have
        // CNavScrollCmd children in their streams.
        InstallDestinationCommandBuilders();
        InstallMenuScrollCommandBuilders();
        // What the list's texts and input fields read at construction.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalColorProperty(4, 0x00FF00);
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        kit.fillers.nav.tree->gfx.RegisterFont(4, "bold", 18, 0);
        // List 134 comes before list 51 in the dialog, which matters for the test that passes the
        // IDs the other way round.
        kit.dialogs.Add(12, 120, KitDialogs::Dialog(120, ComplexList(134, 0) + ComplexList(51, 40)));
        // Each ID is used once here, so a mixed-up field shows. The children of the confirm check
        // are told apart by position alone: the first, for list 61, is the valid command and the
        // second, for list 62, the invalid one.
        kit.dialogs.Add(
            13, 130,
            KitDialogs::Dialog(
                130, Button(131, "<CNavSearchDialogBackButtonCmd ClassVersion='1' ListID1='134' "
                                 "ListID2='51' ListID3='0' ListID4='7'><CNavScrollCmd "
                                 "ClassVersion='1' ListID='60' ScrollType='3'/>"
                                 "</CNavSearchDialogBackButtonCmd>") +
                         Button(132, "<CNavValidateIntermediateSearchResultStreamableCmd "
                                     "ClassVersion='1'><CNavScrollCmd ClassVersion='1' ListID='61' "
                                     "ScrollType='0'/><CNavScrollCmd ClassVersion='1' ListID='62' "
                                     "ScrollType='1'/></CNavValidateIntermediateSearchResultStreamableCmd>")));
        // Differs from dialog 13 in its class version, 2, which the back button command must
        // refuse.
        kit.dialogs.Add(14, 140,
                        KitDialogs::Dialog(140, Button(141, "<CNavSearchDialogBackButtonCmd ClassVersion='2' "
                                                            "ListID1='0' ListID2='0' ListID3='0' ListID4='0'>"
                                                            "</CNavSearchDialogBackButtonCmd>")));
        kit.dialogs.Install();
    }
    // Takes the builders out in the reverse order of their installation.
    ~SearchDialogCommandsTest() override
    {
        UninstallMenuScrollCommandBuilders();
        UninstallDestinationCommandBuilders();
        CSearchSessionManager::RestartForTesting();
    }
    // Gives null if the object is not there or is not a complex list, so callers check it first or
    // open dialog 12 beforehand.
    CNavComplexList* List(int32_t id) { return dynamic_cast<CNavComplexList*>(kit.Object(id)); }
    // Compares whole texts, so the wording and the line break at the end have to match exactly.
    bool Reported(const std::string& text) const
    {
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    CommandTestKit kit;
};

TEST_F(SearchDialogCommandsTest, BackClearsOneListWithResultsPerPressThenRunsTheFollowUp)
{
    ASSERT_NE(kit.dialogs.Open(12), nullptr);
    CNavComplexList* cities = List(134);
    CNavComplexList* streets = List(51);
    ASSERT_TRUE(cities && streets && cities->GetList() && streets->GetList());
    auto probe = std::make_shared<Probe>();
    // The second list's id comes first: list order, not tree order, decides.
    auto* back = new CNavSearchDialogBackButtonCmd(51, 0, 134, 0, new Counted(probe));
    cities->Expand();
    streets->Expand();
    // Expanding takes effect through the command handler, hence the pump before the state is
    // checked.
    kit.Pump();
    ASSERT_TRUE(cities->IsExpanded() && streets->IsExpanded());
    // A list not opened (its search delivered nothing yet) counts as empty.
    struct Press {
        bool citiesExpanded, streetsExpanded;
        int followUps;
    };
    // The command was given 51, 0, 134, 0. The first press collapses 51 and leaves 134 open, the
    // second collapses 134, and the third finds nothing left and runs the follow-up. The fourth
    // runs it again, so the follow-up is not used up. The zeros are skipped.
    const Press presses[] = {{true, false, 0}, {false, false, 0}, {false, false, 1}, {false, false, 2}};
    for (const Press& p : presses) {
        // The same object is posted for each press, as a button would do with its command.
        kit.fillers.Post(back);
        kit.Pump();
        EXPECT_EQ(cities->IsExpanded(), p.citiesExpanded);
        EXPECT_EQ(streets->IsExpanded(), p.streetsExpanded);
        EXPECT_EQ(probe->runs, p.followUps);
    }
    // The back command owns its follow-up: it survives both runs and is deleted together with its
    // owner, once that is removed from the handler.
    EXPECT_FALSE(probe->deleted);
    kit.Handler().RemoveCommand(back);
    EXPECT_TRUE(probe->deleted);
}

TEST_F(SearchDialogCommandsTest, BackWithoutListsRunsTheFollowUpAndAMissingListDoesNothing)
{
    auto probe = std::make_shared<Probe>();
    // Zero means no list in that place. With four zeros there is nothing to clear, so each post
    // runs the follow-up at once.
    auto* none = new CNavSearchDialogBackButtonCmd(0, 0, 0, 0, new Counted(probe));
    kit.fillers.Post(none);
    kit.Pump();
    kit.fillers.Post(none);
    kit.Pump();
    EXPECT_EQ(probe->runs, 2);

    ASSERT_NE(kit.dialogs.Open(12), nullptr);
    List(134)->Expand();
    auto missingProbe = std::make_shared<Probe>();
    // The missing ID 999 stands before 134 on purpose: the lookup fails first, so 134 stays
    // expanded although it could have been cleared, and the follow-up does not run either.
    auto* missing = new CNavSearchDialogBackButtonCmd(999, 134, 0, 0, new Counted(missingProbe));
    kit.fillers.Post(missing);
    kit.Pump();
    // The exception ends inside Do and shows up only as this report.
    EXPECT_TRUE(Reported("ERROR: CNavSearchDialogBackButtonCmd::Do: Caught an exception.\n"));
    EXPECT_TRUE(List(134)->IsExpanded());
    EXPECT_EQ(missingProbe->runs, 0);
    // Neither command removes itself after running, so the test takes them out.
    kit.Handler().RemoveCommand(none);
    kit.Handler().RemoveCommand(missing);
}

TEST_F(SearchDialogCommandsTest, ConfirmPostsTheInvalidCommandWithoutASelectedResultAndKeepsBoth)
{
    auto valid = std::make_shared<Probe>();
    auto invalid = std::make_shared<Probe>();
    // The fixture has just restarted the session manager, so no result is selected and the check
    // must choose the invalid command.
    auto* confirm = new CNavValidateIntermediateSearchResultStreamableCmd(new Counted(valid), new Counted(invalid));
    for (int click = 1; click <= 2; ++click) {
        kit.fillers.Post(confirm);
        kit.Pump();
        EXPECT_EQ(valid->runs, 0);
        // The count grows with each click: the posted command is kept and can be posted again, not
        // handed over for good.
        EXPECT_EQ(invalid->runs, click);
    }
    // Lost commands are handed on as none: nothing is posted.
    auto* empty = new CNavValidateIntermediateSearchResultStreamableCmd(nullptr, nullptr);
    // Passes if a check without commands runs through the pump without trouble; there is no count
    // to compare.
    kit.fillers.Post(empty);
    kit.Pump();
    kit.Handler().RemoveCommand(empty);
    kit.Handler().RemoveCommand(confirm);
    // The valid command never ran but belongs to the check all the same, so both go when the check
    // is removed.
    EXPECT_TRUE(valid->deleted);
    EXPECT_TRUE(invalid->deleted);
}

TEST_F(SearchDialogCommandsTest, BothReadTheirFieldsFromTheDialogStreamAndRefuseALaterVersion)
{
    CGUIObject* loaded = kit.dialogs.Open(13);
    ASSERT_NE(loaded, nullptr);
    // Expects a button with this ID in the loaded dialog; the result of the cast is used without a
    // test for null.
    auto commandOf = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* back = dynamic_cast<CNavSearchDialogBackButtonCmd*>(commandOf(131));
    ASSERT_NE(back, nullptr);
    // The four positions follow ListID1 to ListID4, so index 0 is ListID1. The 0 in third place is
    // kept and does not make the 7 move up.
    EXPECT_EQ(back->GetListId(0), 134);
    EXPECT_EQ(back->GetListId(1), 51);
    EXPECT_EQ(back->GetListId(2), 0);
    EXPECT_EQ(back->GetListId(3), 7);
    auto* followUp = dynamic_cast<CNavScrollCmd*>(back->GetFollowUp());
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->GetListId(), 60);
    auto* confirm = dynamic_cast<CNavValidateIntermediateSearchResultStreamableCmd*>(commandOf(132));
    ASSERT_NE(confirm, nullptr);
    auto* valid = dynamic_cast<CNavScrollCmd*>(confirm->GetValidCommand());
    auto* invalid = dynamic_cast<CNavScrollCmd*>(confirm->GetInvalidCommand());
    ASSERT_TRUE(valid && invalid);
    // List 61 was the first child in the stream and 62 the second, which confirms that the order
    // decides their roles.
    EXPECT_EQ(valid->GetListId(), 61);
    EXPECT_EQ(invalid->GetListId(), 62);

    // Reports from opening dialog 13 are dropped, so the one found below comes from the refused
    // load.
    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    // The factory is called directly with the file name from the dialog table. The load may refuse
    // either by throwing or by returning null; both leave the pointer null, and the report is what
    // tells the reason.
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(14));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    // Has an effect only if the dialog was loaded against expectation; deleting null does nothing.
    delete refused;
    EXPECT_TRUE(Reported("ERROR: CNavSearchDialogBackButtonCmd::ReadFromStream: Incompatible class version! "
                         "Current version is 1, read version is 2.\n"));
}

} // namespace
