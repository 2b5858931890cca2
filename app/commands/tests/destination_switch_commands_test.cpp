// The switches into choosing a destination on kit dialogs with streamed complex lists: the
// destination selection's first and later switches, the address input's lists, triggers,
// sources, levels and start button by trigger, the search and list dialogs' modes, POI
// contexts and start buttons, a dialog wired twice and then typed into, the stored routes'
// failure switching back; and the frame's search dialog refill and the wait popup's modal flag.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/country_list_commands.h"
#include "app/commands/destination_command_builders.h"
#include "app/commands/destination_switch_commands.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/requester.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/search_dialog_commands.h"
#include "app/commands/search_triggers.h"
#include "app/commands/start_flow_commands.h"
#include "app/commands/store_route_popups.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/config_reader.h"
#include "app/controls/complex_list.h"
#include "app/controls/demo_player.h"
#include "app/controls/picture_animator.h"
#include "app/dialogs/search_dialog_ids.h"
#include "app/dialogs/search_dialogs.h"
#include "app/interface_frame.h"
#include "app/tests/search_dialog_numbers.h"
#include "appcore/dialog_history.h"
#include "appcore/dialog_history_entries.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/search/destination_input_dlg_formatter.h"
#include "navmgmt/search/destination_input_formatter.h"
#include "navmgmt/search/poi_search_dialog_formatters.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/start/start_services.h"
#include "poi/result_item.h"

namespace {

// A search dialog filler stand-in: what it was built with, its runs, whether it still lives.
struct FillerProbe {
    // The first two come from the builder call and the formatter's class; Do and the destructor
    // change the last two. The array's 17 slots take what Numbers makes of the SearchDialogIds, in
    // that order, so a test can compare the whole set in one step.
    int32_t target = 0;
    std::string formatter;
    std::array<int32_t, 17> ids{};
    int runs = 0;
    bool deleted = false;
};

// Shares its probe with the fixture's list, so the record outlives the command. A test can
// therefore still read the run count and the deleted flag after the dialog has thrown the filler
// away, without touching freed memory.
class RecordingFiller : public CNavSearchDialogFiller {
public:
    explicit RecordingFiller(std::shared_ptr<FillerProbe> probe) : CNavSearchDialogFiller(0), probe(std::move(probe)) {}
    // The flag is the tests' evidence that a replaced or closed dialog really let go of its
    // filler.
    ~RecordingFiller() override { probe->deleted = true; }
    void Do() override { ++probe->runs; }
    void SetApplyFocus(bool) override {}
    CGUIObject* GetOpenOptionsButton() override { return nullptr; }
    CGUIObject* GetCloseOptionsButton() override { return nullptr; }
    std::shared_ptr<FillerProbe> probe;
};

// Names the formatter by a chain of casts in which the first match wins. A state formatter is
// tried before its plain partner and the street first pair before the city first pair, so an
// object that satisfies two casts gets the earlier name; swapping them could blur the two. It only
// looks at the pointer and does not take it over.
std::string FormatterName(const CNavSearchItemRequester* f)
{
    if (dynamic_cast<const CStreetFirstInputFormatter*>(f))
        return "street first state";
    if (dynamic_cast<const CStreetFirstInputDlgFormatter*>(f))
        return "street first";
    if (dynamic_cast<const CDestinationInputFormatter*>(f))
        return "city first state";
    if (dynamic_cast<const CDestinationInputDlgFormatter*>(f))
        return "city first";
    if (dynamic_cast<const CInACitySearchStateFormatter*>(f))
        return "in a city state";
    if (dynamic_cast<const CInACityDlgFormatter*>(f))
        return "in a city";
    if (dynamic_cast<const CInACountrySearchStateFormatter*>(f))
        return "in a country state";
    if (dynamic_cast<const CInACountryDlgFormatter*>(f))
        return "in a country";
    if (dynamic_cast<const CNearbySearchStateFormatter*>(f))
        return "nearby state";
    if (dynamic_cast<const CNearbyDlgFormatter*>(f))
        return "nearby";
    // Reached by a formatter outside the ten classes above, and also by null, since a dynamic_cast
    // of null yields null.
    return "list";
}

// A code-built filler the fakes hand back; the handler owns it.
class Plain : public CGUICommand {
public:
    Plain() : CGUICommand(0) {}
    void Do() override {}
};

// A complex list with its children, as the destination dialogs stream it.
std::string ComplexList(int32_t id, int32_t y, int32_t minLength = 1)
{
    // Callers vary the id, the y position and MinLength; everything else is fixed. The markup
    // refers to fonts 3 and 4, which the fixture's constructor registers, so the two places must
    // change together. The object itself is 180 by 30.
    return "<CNavComplexList ClassVersion='1' MinLength='" + std::to_string(minLength) +
           "' IdleImage='1' IdleTextImage='2' ActiveKeyImage='3' "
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

std::string Button(int32_t id, const std::string& command = "")
{
    // The command text is nested inside the button's element, so the button streams in with that
    // command. With the default empty text it has none, and a command found on it later was put
    // there by the switch.
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 200, 10, 10) + ">" + command + "</CGUIButton>";
}

std::string CountryButton()
{
    // The markup names list 54 but gives the command no filler; the tests check that the switch
    // hands one over.
    return Button(129, "<CNavOpenCloseCountryListCommand ClassVersion='1' ListID='54' Mode='0'/>");
}

std::string SearchDialog(const std::string& className, int32_t id, const std::string& children)
{
    // The class name serves as opening and closing tag, so the dialog object gets the very class
    // the tests then find as a CNavListDialogBase. The children's text goes inside unchanged.
    return "<Dialog><" + className + " ClassVersion='1' CompositeVersion='1' " +
           KitDialogs::Object(id, 0, 0, 320, 240) + ">" + children + "</" + className + "></Dialog>";
}

// What one call of the Address button's builder received. A pointer is null if the command passed
// in was of another class, which ExpectAddressButtonChoice asserts against. The pointers are
// borrowed: the fixture's held list keeps the same commands for removal.
struct EnterButton {
    int32_t button = 0;
    CNavCloseRollMenuCommand* close = nullptr;
    CNavSwitchDialogCommand* toInput = nullptr;
};

class DestinationSwitchTest : public testing::Test {
protected:
    // Prepares the process-wide state first, then the builders, the dialogs' markup and last the
    // start buttons. No dialog is opened here: a test that needs the destination selection on
    // screen begins with a switch from -1 to 9.
    DestinationSwitchTest()
    {
        // The session manager is shared by the whole process, so a search mode or selected result
        // left by an earlier test would otherwise decide what this one sees.
        CSearchSessionManager::RestartForTesting();
        // The selection's first switch behaves differently from later ones, and that memory
        // outlasts a test. Resetting it makes the first switch to dialog 9 in a test count as the
        // first, whatever order the tests run in.
        CNavSwitchToTargetSelectionDialogCommand::ResetFirstRunForTesting();
        // What the lists' texts and input fields read at construction.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalColorProperty(4, 0x00FF00);
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        kit.fillers.nav.tree->gfx.RegisterFont(4, "bold", 18, 0);

        InstallDestinationCommandBuilders();
        InstallMenuScrollCommandBuilders();
        // The start-up folder is where the kit keeps every dialog.
        savedStartFolder = StartDialogFolder;
        // A global, so the old value is kept in savedStartFolder and put back by the destructor.
        StartDialogFolder = CTextString("dlg/");
        CAppBuilders& app = GetAppBuilders();
        // Replaces the builder of search dialog fillers with one that records its arguments and
        // returns a RecordingFiller. No real search or list filling happens, and the tests can
        // tell which filler ended up in which place by comparing probes.
        app.searchDialogFillerCmd.Install(
            [this](int32_t target, CNavSearchItemRequester* formatter, const SearchDialogIds& ids) {
                auto probe = std::make_shared<FillerProbe>();
                probe->target = target;
                probe->formatter = FormatterName(formatter);
                probe->ids = Numbers(ids);
                // The builder takes over the formatter it is given, so this one has to delete it.
                // That must come after FormatterName, which inspects the object's class.
                delete formatter;
                // Probes are appended in the order of creation; Filler relies on that to find the
                // newest one.
                fillers.push_back(probe);
                return new RecordingFiller(probe);
            });
        // Records the two commands prepared for the Address button: the one for when its condition
        // is set and the one for when it is clear.
        app.enterDestinationButtonFillerCmd.Install([this](int32_t id, CGUICommand* whenSet, CGUICommand* whenClear) {
            enter.push_back({id, dynamic_cast<CNavCloseRollMenuCommand*>(whenSet),
                             dynamic_cast<CNavSwitchDialogCommand*>(whenClear)});
            // The Plain returned below does not know these two commands, so nothing would ever
            // release them. They are remembered here for the destructor to remove from the
            // handler.
            held.push_back(whenSet);
            held.push_back(whenClear);
            return new Plain();
        });
        // Like the two builders that follow, this appends a word and the id to one shared list, so
        // a test can check the order across different builders and not just that they were called.
        app.exitApplicationButtonFillerCmd.Install([this](int32_t id) {
            built.push_back("exit " + std::to_string(id));
            return new Plain();
        });
        CDestinationSwitchBuilders& own = GetDestinationSwitchBuilders();
        own.targetSelectionFiller.Install([this](int32_t id) {
            built.push_back("selection " + std::to_string(id));
            return new Plain();
        });
        own.fastAccessFiller.Install([this](int32_t id) {
            built.push_back("fast access " + std::to_string(id));
            return new Plain();
        });

        // The street list 51 gets minimum length 0 while the other four keep the default 1, which
        // lets a test see that a list's own value reaches its trigger. Button 41 is streamed
        // without a command.
        const std::string addressInput = ComplexList(54, 0) + ComplexList(134, 30) + ComplexList(51, 60, 0) +
                                         ComplexList(52, 90) + ComplexList(53, 120) + CountryButton() + Button(41);
        // The destination selection with one object greyed in its file.
        kit.dialogs.Add(9, 14, KitDialogs::Dialog(14, "<CGUIObject " + GreyedObject(15) + "/>"));
        kit.dialogs.Add(66, 660, KitDialogs::Dialog(660, ""));
        kit.dialogs.Add(74, 740, KitDialogs::Dialog(740, ""));
        kit.dialogs.Add(52, 520, KitDialogs::Dialog(520, ""));
        // Dialogs 7 and 8 stream the same markup into the same container 48, so whatever differs
        // between the two input orders comes from the switch and not from the file.
        kit.dialogs.Add(7, 48, SearchDialog("CNavTargetInputDialog", 48, addressInput));
        kit.dialogs.Add(8, 48, SearchDialog("CNavTargetInputDialog", 48, addressInput));
        kit.dialogs.Add(0, 137, SearchDialog("CNavAddressbookDialog", 137, ComplexList(143, 0)));
        kit.dialogs.Add(5, 336, SearchDialog("CNavRecentDestinationsDialog", 336, ComplexList(143, 0)));
        // List 143 occurs in three dialogs, so a lookup by that id finds the list of whichever
        // dialog is loaded. This one differs by its minimum length 0.
        kit.dialogs.Add(11, 479, SearchDialog("CNavLoadRouteDialog", 479, ComplexList(143, 0, 0)));
        kit.dialogs.Add(1, 132,
                        SearchDialog("CNavInACityDialog", 132,
                                     ComplexList(54, 0) + ComplexList(134, 30) + ComplexList(125, 60) +
                                         ComplexList(126, 90) + ComplexList(127, 120) + CountryButton()));
        // Compared with the dialog before it, this one lacks lists 134 and 126, so its remaining
        // lists sit at lower levels: 127 is at level 2 here and at level 4 there.
        kit.dialogs.Add(
            2, 135,
            SearchDialog("CNavInACountryDialog", 135,
                         ComplexList(54, 0) + ComplexList(125, 60) + ComplexList(127, 120) + CountryButton()));
        // Has neither list 134 nor a country button, which is why the rows for dialog 4 expect no
        // country filler.
        kit.dialogs.Add(
            4, 118,
            SearchDialog("CNavNearbyDialog", 118,
                         ComplexList(54, 0) + ComplexList(125, 60) + ComplexList(126, 90) + ComplexList(127, 120)));
        // Dialogs 3 and 6 are the targets the start buttons' switches lead to; empty ones are
        // enough.
        kit.dialogs.Add(3, 30, KitDialogs::Dialog(30, ""));
        kit.dialogs.Add(6, 60, KitDialogs::Dialog(60, ""));
        box.AddMessageBoxDialogs(false);
        // Comes after every Add above, so that the installed set is complete.
        kit.dialogs.Install();
        kit.RegisterSwitchTo("CNavSwitchToMapDialogCommand");
        kit.RegisterSwitchTo("CNavSwitchToRoutePlanningDialogCommand");
        // The start buttons lie outside the dialogs: they are looked up in the whole tree.
        for (int32_t id : {511, 512, 515, 516, 517, 518})
            new CGUIButton(0, 0, 10, 10, CTextString("Go"), kit.Root(), id, nullptr);
    }
    // Undoes the constructor's global changes, so that the next test, or another test file in the
    // same program, starts from the usual state.
    ~DestinationSwitchTest() override
    {
        StartDialogFolder = savedStartFolder;
        UninstallMenuScrollCommandBuilders();
        UninstallDestinationCommandBuilders();
        // The recording builders capture this fixture. Emptying these three slots keeps a later
        // caller from running a lambda whose fixture is gone.
        GetAppBuilders().searchDialogFillerCmd.Install({});
        GetAppBuilders().enterDestinationButtonFillerCmd.Install({});
        GetAppBuilders().exitApplicationButtonFillerCmd.Install({});
        // These commands were handed to recording builders that returned a Plain unconnected with
        // them, so they are taken out of the handler one by one here.
        for (CGUICommand* command : held)
            kit.Handler().RemoveCommand(command);
        CSearchSessionManager::RestartForTesting();
    }
    // Takes the kit's usual object attributes and flips one of them. The 17 is the length of
    // GrayedOut='false' with its quotes. If the kit's text ever stopped containing it, find would
    // return npos and replace would throw out_of_range, failing the test at once instead of
    // streaming an object that is not greyed.
    static std::string GreyedObject(int32_t id)
    {
        std::string object = KitDialogs::Object(id, 0, 0, 10, 10);
        object.replace(object.find("GrayedOut='false'"), 17, "GrayedOut='true'");
        return object;
    }

    // A switch as a button starts it, run to its end.
    void Switch(int32_t source, int32_t target, int32_t trigger)
    {
        // A source of -1 stands for no source dialog; the tests use it for the start's switch and
        // to wire a dialog again that is still loaded.
        kit.PostOnce(new CNavSwitchDialogCommand(ui::DialogId(source), ui::DialogId(target), ui::ObjectId(trigger),
                                                 nullptr, false));
        // Runs the posted command and what it posts in turn, so a caller can check the result
        // right after Switch returns.
        kit.Pump();
    }
    // Searches from the newest probe back, since a dialog opened twice leaves two probes with the
    // same name and the tests mean the latest. Returns null if no such filler was built since the
    // list was last cleared.
    std::shared_ptr<FillerProbe> Filler(const std::string& formatter) const
    {
        for (auto it = fillers.rbegin(); it != fillers.rend(); ++it)
            if ((*it)->formatter == formatter)
                return *it;
        return nullptr;
    }
    // Null both when no object has the id and when the object is of another class.
    CNavComplexList* List(int32_t id) const { return dynamic_cast<CNavComplexList*>(kit.Object(id)); }
    // Null when the list is missing, has no search command, or has one that is not a T. Asking for
    // a base class such as CNavSearchTriggerCmd accepts the derived triggers too.
    template <class T> T* TriggerOf(int32_t id) const
    {
        CNavComplexList* list = List(id);
        return list ? dynamic_cast<T*>(list->GetSearchCommand()) : nullptr;
    }
    // The Address button's two prepared commands: the menu of both input orders, the city input.
    static void ExpectAddressButtonChoice(const EnterButton& enter)
    {
        EXPECT_EQ(enter.button, 26);
        // An ASSERT leaves only this function, not the test that called it. It is here to protect
        // the dereferences below.
        ASSERT_TRUE(enter.close && enter.toInput);
        EXPECT_EQ(enter.close->GetNewButtonId(), 17);
        EXPECT_EQ(enter.close->GetMenuId(), 23);
        EXPECT_EQ(enter.close->GetOldButtonId(), 16);
        // The two menu steps are chained by their button ids: closing menu 23 leads from 16 to 17,
        // and the follow-up that opens menu 383 starts at 17 and leads to 18.
        auto* open = dynamic_cast<CNavOpenRollMenuCommand*>(enter.close->GetFollowUpCommand());
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->GetMenuId(), 383);
        EXPECT_EQ(open->GetNewButtonId(), 18);
        EXPECT_EQ(open->GetOldButtonId(), 17);
        EXPECT_TRUE(open->GetParentDisable());
        EXPECT_EQ(enter.toInput->GetSourceDialog(), 9);
        EXPECT_EQ(enter.toInput->GetTargetDialog(), 7);
        // The prepared switch names the Address button itself as its trigger, the same 26 as the
        // button checked at the top.
        EXPECT_EQ(enter.toInput->GetTriggerId(), 26);
        EXPECT_TRUE(enter.toInput->GetCheck());
    }
    CGUIButton* ButtonOf(int32_t id) const { return dynamic_cast<CGUIButton*>(kit.Object(id)); }
    // Looks for one whole reported text, so the expected string must include the prefix and the
    // final line break.
    bool Reported(const std::string& text) const
    {
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Joins the reported texts into one string. Comparing it with an empty string checks that
    // nothing was reported, and a failure then prints the messages themselves.
    std::string Trace() const
    {
        std::string all;
        for (const std::string& t : kit.fillers.trace.texts)
            all += t;
        return all;
    }

    // Declared before box, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the kit is there for as long as box needs it.
    CommandTestKit kit;
    RequesterKit box{kit};
    std::vector<std::shared_ptr<FillerProbe>> fillers;
    std::vector<EnterButton> enter;
    std::vector<std::string> built;
    std::vector<CGUICommand*> held; // the enter button's prepared commands, the handler's
    CTextString savedStartFolder;
};

// The first switch (from the start animation) ends both start animators, also one that could
// not make its thread, hangs dialog 74 under the root and leaves the dialog's greyed objects
// as they are; the next switch un-greys them. Both set up the same fillers and buttons.
TEST_F(DestinationSwitchTest, TheFirstSwitchToTheSelectionEndsTheStartAnimationAndLaterOnesUngreyTheDialog)
{
    // The maker returns an empty pointer, so both animators are left without a thread when they
    // start. The switch has to cope with that as well as with a running animation.
    CNavPictureAnimator::SetThreadMaker([](std::function<uint32_t()>) { return std::shared_ptr<plat::Thread>(); });
    for (int32_t id : {378, 380}) {
        auto* animator = new CNavPictureAnimator(0, 0, 10 << 16, 10 << 16, kit.Root(), id, 2, 2, 50, false, nullptr);
        animator->StartAnimation(true); // reports that it has no thread
    }
    CNavPictureAnimator::SetThreadMaker(nullptr); // the busy animation has its thread
    // Drops the reports the two animators have just made, so that the empty trace expected below
    // speaks for the switch alone.
    kit.fillers.trace.texts.clear();
    struct Case {
        int32_t source;
        bool greyedAfter;
    };
    // The order of the rows is the point: the first switch finds object 15 greyed by its file and
    // leaves it so, the second, from 9 to 9, ends with it not greyed.
    for (const Case& c : {Case{-1, true}, Case{9, false}}) {
        SCOPED_TRACE(c.source);
        // Both records are cleared for each round, because the checks below compare the complete
        // list and an exact count of one.
        built.clear();
        enter.clear();
        Switch(c.source, 9, 0);
        EXPECT_EQ(Trace(), "");
        // In the second round the animators are long gone; the check then shows that another
        // switch does not bring them back.
        EXPECT_EQ(kit.Object(378), nullptr);
        EXPECT_EQ(kit.Object(380), nullptr);
        // Dialog 74 hangs directly under the root, while dialog 66 becomes a child of the
        // selection's own container 14.
        ASSERT_NE(kit.Object(740), nullptr);
        EXPECT_EQ(kit.Object(740)->GetParent(), kit.Root());
        ASSERT_NE(kit.Object(660), nullptr);
        EXPECT_EQ(kit.Object(660)->GetParent(), kit.Object(14));
        EXPECT_EQ(kit.Object(15)->IsGrayedOut(), c.greyedAfter);
        EXPECT_FALSE(kit.Busy()->IsRunning());

        // The whole sequence is compared, so an extra, missing or reordered filler fails. The
        // selection's filler is built twice per switch, in the first round as in the second.
        EXPECT_EQ(built, (std::vector<std::string>{"selection 14", "selection 14", "exit 25", "fast access 23"}));
        ASSERT_EQ(enter.size(), 1u);
        ExpectAddressButtonChoice(enter[0]);

        CGUIObject* player = kit.Object(588);
        ASSERT_NE(player, nullptr);
        // The player has to be there but hidden, and not passive: the two flags are separate and
        // both matter.
        EXPECT_TRUE(player->IsInvisible());
        EXPECT_FALSE(player->IsPassive());
    }
}

// A map opened after the selection was built chooses the Address button's input again, with
// the switch's own commands; with no selection on screen there is nothing to choose for.
TEST_F(DestinationSwitchTest, TheStartFlowRemakesTheAddressButtonsFillerOnlyWhileItIsShown)
{
    InstallStartFlowCommands();
    const std::shared_ptr<IStartFlowCommands> commands = ServiceSlot<IStartFlowCommands>::Get();
    ASSERT_NE(commands, nullptr);
    // No object 26 exists yet, so the answer is null and the builder is not even called, as the
    // empty record in the next check shows.
    EXPECT_EQ(commands->MakeEnterDestinationButtonFiller(), nullptr);
    EXPECT_TRUE(enter.empty());
    auto* button = new CGUIButton(0, 0, 10, 10, CTextString("Address"), kit.Root(), 26, nullptr);
    CGUICommand* filler = commands->MakeEnterDestinationButtonFiller();
    EXPECT_NE(filler, nullptr);
    ASSERT_EQ(enter.size(), 1u);
    ExpectAddressButtonChoice(enter[0]);
    // The filler was requested directly and never posted, so the test takes it out of the handler
    // itself.
    kit.Handler().RemoveCommand(filler);
    delete button;
    UninstallStartFlowCommands();
}

// The start's switch reaches dialog 9 without the history, whose root entry it shows: it
// activates that entry once (the start flow runs there); a later switch activates nothing.
TEST_F(DestinationSwitchTest, OnlyTheStartsSwitchActivatesTheHistorysRootEntry)
{
    std::vector<int32_t> activated;
    // Notes the type of the entry being activated and returns true. It refers to a local vector,
    // so it must be taken out again before the test ends.
    SetStartFlow([&activated](CDialogHistoryEntry& entry) {
        activated.push_back(entry.GetType());
        return true;
    });
    // Entries of type 9 are made by this factory, so it has to be set before the history is asked
    // to create its root.
    CDialogHistory::SetEntryFactory(9, [](int32_t type, int32_t parameter) -> DialogHistoryEntryPtr {
        return std::make_shared<CTargetSelectionHistoryEntry>(type, parameter);
    });
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    DialogHistoryEntryPtr root;
    // The history is shared by the process. If an earlier test left a root entry, it is reset to
    // that; otherwise the root is created here with the factory just set.
    if (history->GetEntry(0, root))
        history->ResetToRoot();
    else
        history->CreatePendingEntry(9, 0); // the history was made before any entry class
    ASSERT_TRUE(history->GetEntry(0, root));

    Switch(-1, 9, 0);
    // One activation, of type 9, and the history's current index follows to 9. The second switch
    // leaves the list at this single element.
    EXPECT_EQ(activated, std::vector<int32_t>{9});
    EXPECT_EQ(history->GetCurrentIndex(), 9);
    Switch(9, 9, 0);
    EXPECT_EQ(activated, std::vector<int32_t>{9});

    // Takes out the start flow and the factory and sets the history back with index -1, so later
    // tests see none of this one's entry class or position.
    SetStartFlow({});
    CDialogHistory::SetEntryFactory(9, {});
    history->ResetToRoot();
    history->SetCurrentIndex(-1);
}

// Both input orders with a trigger that wires the city list again, and one that matches no row.
TEST_F(DestinationSwitchTest, TheAddressInputWiresItsListsAndSetsTheStartButtonByTrigger)
{
    Switch(-1, 9, 0);
    kit.fillers.trace.texts.clear();
    struct Case {
        // The two names are those FormatterName gives: one for the dialog's own filler, one for
        // the filler its search triggers keep pending.
        int32_t dialog;
        int32_t trigger;
        const char* own;
        const char* pending;
        int32_t label; // 0: unchanged
        int32_t target;
    };
    // The row with trigger 26 must stay first. Start button 518 lies outside the dialogs and keeps
    // its label and command from row to row, so the check that it is unchanged holds only before
    // another row has set it. Trigger 20 then gives label 144 and target 3.
    const Case cases[] = {
        {7, 26, "city first", "city first state", 0, 0},
        {8, 20, "street first", "street first state", 144, 3},
        {7, 77, "city first", "city first state", 111, 6},
        {8, 226, "street first", "street first state", 238, 3},
    };
    // Each row leaves the dialog the previous one opened, so the path is 9, 7, 8, 7, 8 and both
    // input orders are entered from one another.
    int32_t current = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        kit.fillers.trace.texts.clear();
        Switch(current, c.dialog, c.trigger);
        current = c.dialog;
        EXPECT_EQ(Trace(), "");
        EXPECT_FALSE(kit.Busy()->IsRunning());

        std::shared_ptr<FillerProbe> own = Filler(c.own);
        std::shared_ptr<FillerProbe> pending = Filler(c.pending);
        ASSERT_TRUE(own && pending);
        auto* dialog = dynamic_cast<CNavListDialogBase*>(kit.Object(48));
        ASSERT_NE(dialog, nullptr);
        CNavSearchDialogFiller* dialogFiller = dialog->GetFiller();
        // Compares probes and not names, so it proves the dialog holds the very filler built last
        // for this switch and not an older one with the same formatter.
        EXPECT_EQ(static_cast<RecordingFiller*>(dialogFiller)->probe, own);
        // Read from list 53 and used below as the reference: the triggers of all five lists must
        // hold this same command object.
        CGUICommand* pendingFiller = TriggerOf<CNavSearchTriggerCmd>(53)->GetPendingCommand();
        ASSERT_NE(pendingFiller, nullptr);
        EXPECT_EQ(static_cast<RecordingFiller*>(pendingFiller)->probe, pending);
        EXPECT_EQ(own->target, 48);
        EXPECT_EQ(pending->target, 48);
        const bool streetFirst = c.dialog == 8;
        using Ids = std::array<int32_t, 17>;
        // The two orders differ only in where the city list 134 stands: at index 3, before 51, 52
        // and 53, with the city first, and at index 6, after them, with the street first. The last
        // three slots stay 0.
        const Ids ids = streetFirst ? Ids{123, 129, 54, 51, 52, 53, 134, 518, 22, 41, 329, 121, 524, 122, 0, 0, 0}
                                    : Ids{123, 129, 54, 134, 51, 52, 53, 518, 22, 41, 329, 121, 524, 122, 0, 0, 0};
        EXPECT_EQ(pending->ids, ids);

        // List, level, the keyboard's value, the trigger's class.
        EXPECT_NE(TriggerOf<CNavCrossingSearchTriggerCmd>(53), nullptr);
        EXPECT_NE(TriggerOf<CNavHouseNumberSearchTriggerCmd>(52), nullptr);
        EXPECT_NE(TriggerOf<CNavStreetSearchTriggerCmd>(51), nullptr);
        EXPECT_NE(TriggerOf<CNavCitySearchTriggerCmd>(134), nullptr);
        EXPECT_NE(TriggerOf<CNavCountrySearchTriggerCmd>(54), nullptr);
        struct ListCase {
            int32_t id, level, source;
        };
        // Levels run from 0 for the country list 54 to 4 for list 53 and are the same in both
        // input orders. The house number list 52 is the one with source 2.
        for (const ListCase& l :
             {ListCase{53, 4, 1}, ListCase{52, 3, 2}, ListCase{51, 2, 1}, ListCase{134, 1, 1}, ListCase{54, 0, 1}}) {
            CNavComplexList* list = List(l.id);
            ASSERT_NE(list, nullptr) << l.id;
            EXPECT_EQ(list->GetLevel(), l.level) << l.id;
            EXPECT_EQ(list->GetListSourceLayout(), l.source) << l.id;
            EXPECT_EQ(list->GetDialog(), dialogFiller) << l.id;
            EXPECT_EQ(static_cast<CNavSearchTriggerCmd*>(list->GetSearchCommand())->GetPendingCommand(), pendingFiller)
                << l.id;
        }
        // The street list's own minimum length 0 passes to its trigger; the others keep 1.
        EXPECT_EQ(TriggerOf<CNavSearchTriggerCmd>(51)->GetMinimumLength(), 0);
        EXPECT_EQ(TriggerOf<CNavSearchTriggerCmd>(52)->GetMinimumLength(), 1);

        // Here the country button shares the dialog's own filler; in the in a city and in a
        // country dialogs it is checked against a filler found by its formatter.
        auto* country = dynamic_cast<CNavOpenCloseCountryListCommand*>(ButtonOf(129)->GetCommand());
        ASSERT_NE(country, nullptr);
        EXPECT_EQ(country->GetFiller(), dialogFiller);
        // Button 41 was streamed without a command, so this one comes from the switch.
        auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(ButtonOf(41)->GetCommand());
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetNewButtonId(), 22);
        EXPECT_EQ(close->GetMenuId(), 329);
        EXPECT_EQ(close->GetOldButtonId(), 41);
        EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);

        CGUIButton* start = ButtonOf(518);
        auto* check = dynamic_cast<CNavValidateIntermediateSearchResultStreamableCmd*>(start->GetCommand());
        // A trigger that matched no row must leave the button as the constructor made it, with
        // plain text and no command; the checks after this block do not apply to it.
        if (c.label == 0) {
            EXPECT_EQ(start->GetCommand(), nullptr);
            EXPECT_FALSE(start->GetLabel()->HasTextID());
            continue;
        }
        EXPECT_EQ(start->GetLabel()->GetTextID(), c.label);
        ASSERT_NE(check, nullptr);
        // The start button does not switch directly. Its command holds two alternatives: the
        // switch for a valid search result and the message box for an invalid one.
        auto* valid = dynamic_cast<CNavSwitchDialogCommand*>(check->GetValidCommand());
        ASSERT_NE(valid, nullptr);
        // The source is 7 in every row that sets the button, also when dialog 8 is the one on
        // screen.
        EXPECT_EQ(valid->GetSourceDialog(), 7);
        EXPECT_EQ(valid->GetTargetDialog(), c.target);
        EXPECT_EQ(valid->GetTriggerId(), 518);
        EXPECT_TRUE(valid->GetCheck());
        EXPECT_NE(dynamic_cast<CMessageBoxRequester*>(check->GetInvalidCommand()), nullptr);
    }
}

// The five list dialogs by the button the user came by: the mode each posts, the lists'
// triggers with their POI context and level, the fillers, and the start button's label and
// switch; a trigger of no row leaves the start button as it is, and the switch still ends
// with the busy animation stopped.
TEST_F(DestinationSwitchTest, TheListDialogsSetModeListsAndStartButtonByTrigger)
{
    Switch(-1, 9, 0);
    kit.fillers.trace.texts.clear();
    struct ListCase {
        int32_t id, level, context; // context -1: no POI trigger
    };
    struct Case {
        int32_t dialog, trigger, container, startButton;
        int32_t label, target;          // label 0: the row matched nothing
        int32_t searchMode, nearbyMode; // -1: not set
        const char* pending;            // the triggers' pending filler, "" for none
        const char* countryFiller;      // the country button's filler, "" for none
        std::vector<ListCase> lists;
    };
    // The three tables differ in the POI context, 2 in a city, 0 in a country and 1 nearby, and in
    // the levels, which are counted anew for the lists each dialog has.
    const std::vector<ListCase> inACity = {{127, 4, 2}, {126, 3, 2}, {125, 2, 2}, {134, 1, -1}, {54, 0, -1}};
    const std::vector<ListCase> inACountry = {{127, 2, 0}, {125, 1, 0}, {54, 0, -1}};
    const std::vector<ListCase> nearby = {{127, 3, 1}, {126, 2, 1}, {125, 1, 1}, {54, 0, -1}};
    const Case cases[] = {
        {1, 223, 132, 515, 238, 3, -1, -1, "in a city state", "in a city", inACity},
        {1, 88, 132, 515, 111, 6, -1, -1, "in a city state", "in a city", inACity},
        {1, 500, 132, 515, 0, 0, -1, -1, "in a city state", "in a city", inACity},
        {2, 95, 135, 516, 110, 6, -1, -1, "in a country state", "in a country", inACountry},
        {4, 229, 118, 511, 0, 0, -1, 1, "nearby state", "", nearby},
        {4, 222, 118, 511, 238, 3, -1, 0, "nearby state", "", nearby},
        {0, 20, 137, 512, 144, 3, 1, -1, "", "", {{143, 1, -1}}},
        {5, 102, 336, 517, 110, 6, 0, -1, "", "", {{143, 1, -1}}},
    };
    int32_t current = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + " " + std::to_string(c.trigger));
        // Drops the previous row's probes, so that Filler cannot answer with a filler of the same
        // name from an earlier switch. Fillers still alive keep their own reference to their
        // probe.
        fillers.clear();
        // With both modes at -1 beforehand, the values checked after the switch must have been set
        // by it.
        CSearchSessionManager::Instance()->SetSearchMode(-1);
        CSearchSessionManager::Instance()->SetNearbySearchMode(-1);
        CGUIButton* start = ButtonOf(c.startButton);
        // The first three rows share button 515. The third, with trigger 500, expects no text id
        // and no command, which can only be seen if what the first two rows put there is removed
        // first.
        start->SetLabelText(CTextString("Go"));
        start->SetCommand(nullptr);
        Switch(current, c.dialog, c.trigger);
        current = c.dialog;
        EXPECT_EQ(Trace(), "");
        EXPECT_FALSE(kit.Busy()->IsRunning());
        if (c.searchMode >= 0)
            EXPECT_EQ(CSearchSessionManager::Instance()->GetSearchMode(), c.searchMode);
        if (c.nearbyMode >= 0)
            EXPECT_EQ(CSearchSessionManager::Instance()->GetNearbySearchMode(), c.nearbyMode);

        auto* dialog = dynamic_cast<CNavListDialogBase*>(kit.Object(c.container));
        ASSERT_NE(dialog, nullptr);
        CGUICommand* pending = nullptr;
        // Tests the first character, so an empty string means the row has no pending filler to
        // check.
        if (*c.pending) {
            std::shared_ptr<FillerProbe> probe = Filler(c.pending);
            ASSERT_NE(probe, nullptr);
            EXPECT_EQ(probe->target, c.container);
            pending = TriggerOf<CNavSearchTriggerCmd>(c.lists[0].id)->GetPendingCommand();
            ASSERT_NE(pending, nullptr);
            EXPECT_EQ(static_cast<RecordingFiller*>(pending)->probe, probe);
        }
        for (const ListCase& l : c.lists) {
            CNavComplexList* list = List(l.id);
            ASSERT_NE(list, nullptr) << l.id;
            EXPECT_EQ(list->GetLevel(), l.level) << l.id;
            EXPECT_EQ(list->GetListSourceLayout(), 1) << l.id;
            EXPECT_EQ(list->GetDialog(), dialog->GetFiller()) << l.id;
            CGUICommand* trigger = list->GetSearchCommand();
            ASSERT_NE(trigger, nullptr) << l.id;
            // Stays -1 unless the trigger is one of the three POI classes tried below, which
            // matches the tables' entry for country, city and stored target lists.
            int32_t context = -1;
            if (auto* poi = dynamic_cast<CNavPoiSearchTriggerCmd*>(trigger))
                context = poi->GetContext();
            if (auto* sub = dynamic_cast<CNavPoiSubcategorySearchTriggerCmd*>(trigger))
                context = sub->GetContext();
            if (auto* category = dynamic_cast<CNavPoiCategorySearchTriggerCmd*>(trigger))
                context = category->GetContext();
            EXPECT_EQ(context, l.context) << l.id;
        }
        if (c.dialog == 0 || c.dialog == 5)
            EXPECT_NE(TriggerOf<CNavStoredTargetSearchTriggerCmd>(143), nullptr);
        if (*c.countryFiller) {
            std::shared_ptr<FillerProbe> second = Filler(c.countryFiller);
            ASSERT_NE(second, nullptr);
            auto* country = dynamic_cast<CNavOpenCloseCountryListCommand*>(ButtonOf(129)->GetCommand());
            ASSERT_NE(country, nullptr);
            EXPECT_EQ(static_cast<RecordingFiller*>(country->GetFiller())->probe, second);
        }
        // Re-entered while still loaded, the recent destinations post their own filler once more.
        if (c.dialog == 5) {
            // Holds the probe before the second switch, so the run count is compared for the same
            // filler object and not for a new one.
            std::shared_ptr<FillerProbe> own = static_cast<RecordingFiller*>(dialog->GetFiller())->probe;
            const int runs = own->runs;
            Switch(-1, 5, c.trigger);
            // The same dialog object is still there: without a source the switch used the loaded
            // one and did not stream another.
            EXPECT_EQ(kit.Object(336), dialog);
            EXPECT_EQ(own->runs, runs + 1);
        }

        if (c.label == 0) {
            EXPECT_FALSE(start->GetLabel()->HasTextID());
            EXPECT_EQ(start->GetCommand(), nullptr);
            continue;
        }
        EXPECT_EQ(start->GetLabel()->GetTextID(), c.label);
        // Unlike the address input's button, this one carries the switch itself, with no check of
        // the search result in between. Its source is the dialog on screen and its trigger the
        // button's own id.
        auto* toNext = dynamic_cast<CNavSwitchDialogCommand*>(start->GetCommand());
        ASSERT_NE(toNext, nullptr);
        EXPECT_EQ(toNext->GetSourceDialog(), c.dialog);
        EXPECT_EQ(toNext->GetTargetDialog(), c.target);
        EXPECT_EQ(toNext->GetTriggerId(), c.startButton);
        EXPECT_TRUE(toNext->GetCheck());
    }
}

// Wiring a dialog that is still loaded once more (a switch without a source finds it) hands
// every list a new trigger and the triggers a new pending filler: the first wiring's triggers
// and filler go, and typing then runs the new filler (AddressSanitizer watches the old ones).
TEST_F(DestinationSwitchTest, ADialogWiredTwiceKeepsItsPendingFillerForTyping)
{
    Switch(-1, 9, 0);
    struct Case {
        int32_t dialog, trigger, typedList;
        const char* pending;
    };
    for (const Case& c : {Case{8, 20, 134, "street first state"}, Case{1, 223, 134, "in a city state"}}) {
        SCOPED_TRACE(c.dialog);
        Switch(9, c.dialog, c.trigger);
        // Keeps the first wiring's probe alive, so its deleted flag can be read after the second
        // wiring has freed the filler.
        std::shared_ptr<FillerProbe> first = Filler(c.pending);
        ASSERT_NE(first, nullptr);
        Switch(-1, c.dialog, c.trigger);
        std::shared_ptr<FillerProbe> second = Filler(c.pending);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(first, second);
        EXPECT_TRUE(first->deleted);
        EXPECT_FALSE(second->deleted);

        // One letter in the city list, then in the country list: each posts the filler once.
        for (int32_t list : {c.typedList, 54}) {
            auto* trigger = TriggerOf<CNavSearchTriggerCmd>(list);
            ASSERT_NE(trigger, nullptr) << list;
            // Does what typing a letter does for the list: sets the text and the list as target,
            // then runs the trigger, which posts the pending filler.
            trigger->SetSearchText(CTextString("L"));
            trigger->SetTargetId(ui::ObjectId(list));
            trigger->Do();
            kit.Pump();
        }
        // Two lists with one letter each make two runs of the one filler they share. It must
        // outlive the first run, or the second letter would post a deleted command.
        EXPECT_EQ(second->runs, 2);
        EXPECT_FALSE(second->deleted);
        // Leaving for the selection closes the dialog and must release the filler too.
        Switch(c.dialog, 9, 0);
        EXPECT_TRUE(second->deleted);
    }
}

// A stored routes switch that fails (its source dialog is not on screen) reports and switches
// back to the dialog it came from; one that works wires its list with the route filter.
TEST_F(DestinationSwitchTest, TheStoredRoutesWireTheirFilterOrSwitchBackOnAFailure)
{
    Switch(-1, 9, 0);
    kit.fillers.trace.texts.clear();
    // Dialog 5 has not been opened, so the switch finds no source, reports the two errors and
    // falls back to opening dialog 5.
    Switch(5, 11, 0);
    EXPECT_TRUE(Reported("ERROR: CNavBaseSwitchDialogCommand::Do: The old dialog pointer is NULL.\n"));
    EXPECT_TRUE(Reported("ERROR: CNavSwitchToLoadRouteCommand::Do: Caught an exception.\n"));
    EXPECT_EQ(kit.Object(479), nullptr);
    EXPECT_NE(kit.Object(336), nullptr) << "back to the recent destinations";

    kit.fillers.trace.texts.clear();
    // The same switch now works, because the fallback above left its source on screen. The two
    // halves of the test cannot be swapped.
    Switch(5, 11, 0);
    EXPECT_EQ(Trace(), "");
    EXPECT_NE(kit.Object(479), nullptr);
    auto* filter = TriggerOf<CNavNearbyResultFilterTriggerCmd>(143);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetMinimumLength(), 0) << "the list's own minimum length is 0";
    // List 143 sits at level 0 here, against level 1 in the address book and the recent
    // destinations.
    EXPECT_EQ(List(143)->GetLevel(), 0);
    EXPECT_EQ(List(143)->GetListSourceLayout(), 1);
}

// Navigation management's refill request runs the list dialog's refill once; a value other
// than 0 is its skip flag.
TEST_F(DestinationSwitchTest, TheFramesRefillPostsTheDialogsFillerUnlessSkipped)
{
    Switch(-1, 9, 0);
    Switch(9, 5, 98);
    auto* dialog = dynamic_cast<CNavListDialogBase*>(kit.Object(336));
    ASSERT_NE(dialog, nullptr);
    std::shared_ptr<FillerProbe> own = static_cast<RecordingFiller*>(dialog->GetFiller())->probe;
    // Opening the dialog may already have run the filler, so the checks count from here.
    const int before = own->runs;
    // The frame service is shared by the process; it is put back at the end. No ASSERT stands
    // between the exchange and that line, so a failed check cannot skip it.
    std::shared_ptr<INavInterfaceFrame> saved = ServiceSlot<INavInterfaceFrame>::Get();
    ServiceSlot<INavInterfaceFrame>::InstallObject(std::make_shared<CAppInterfaceFrame>());
    navmgmt::RefillSearchDialog(336, 1);
    kit.Pump();
    EXPECT_EQ(own->runs, before);
    navmgmt::RefillSearchDialog(336, 0);
    kit.Pump();
    EXPECT_EQ(own->runs, before + 1);
    ServiceSlot<INavInterfaceFrame>::InstallObject(saved);
}

// The wait-for-search popup opens modal under the destination selection.
TEST_F(DestinationSwitchTest, TheWaitPopupOpensModal)
{
    // The defaults are the opposite of what is expected, modal false and started true, so the
    // checks also fail if the builder is never called.
    struct Load {
        int32_t dialog = 0, parent = 0, fade = 0;
        bool modal = false, started = true;
    } load;
    GetAppBuilders().navLoadPopupCmdSetUp.Install([&](int32_t dialog, int32_t parent, int32_t fade,
                                                      CGUICommand* followUp, PopupLoadOptions, bool modal,
                                                      bool started) {
        load = {dialog, parent, fade, modal, started};
        // The Plain returned does not take the follow-up, so the destructor removes it.
        held.push_back(followUp);
        return new Plain();
    });
    kit.PostOnce(new CNavHandleWaitForSearchPopupCmd(0, 77, ui::ObjectId{5}));
    kit.Pump();
    // The builder refers to the local record, so it is taken out before the test ends.
    GetAppBuilders().navLoadPopupCmdSetUp.Install({});
    EXPECT_EQ(load.dialog, 46);
    EXPECT_EQ(load.parent, 14);
    EXPECT_EQ(load.fade, 5);
    EXPECT_TRUE(load.modal);
    EXPECT_FALSE(load.started);
}

// Without a usable selected result the start button of the address input shows the message
// box, and again on the next press: the box is its button's for good, and its answer refills
// the address input each time. With a place selected it switches to the map.
TEST_F(DestinationSwitchTest, TheStartButtonShowsTheInvalidAddressBoxOnEveryPressAndGoesOnWithAPlace)
{
    Switch(-1, 9, 0);
    // Trigger 20 is a row that gives the start button its validating command, with dialog 3 as the
    // target for a valid result.
    Switch(9, 8, 20);
    auto* dialog = dynamic_cast<CNavListDialogBase*>(kit.Object(48));
    ASSERT_NE(dialog, nullptr);
    std::shared_ptr<FillerProbe> own = static_cast<RecordingFiller*>(dialog->GetFiller())->probe;
    box.dialog = dialog;
    kit.Pump();
    // Counted after the pump above, so what the opening itself posted is not mistaken for a refill
    // by the box.
    const int runs = own->runs;
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        kit.fillers.trace.texts.clear();
        ButtonOf(518)->DoClick(-1, -1);
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr) << Trace();
        box.Click(0);
        kit.Pump();
        // The log is never cleared, so the number of openings equals the number of presses: 1,
        // then 2. The refills grow in the same step.
        EXPECT_EQ(std::count(box.log->events.begin(), box.log->events.end(), "open"), press);
        EXPECT_EQ(own->runs, runs + press);
        EXPECT_EQ(Trace(), "");
    }

    CSearchSessionManager::Instance()->SetSelectedResult(CreateResultItem(kResultCity, 0));
    // Forgets the switches built on the way here, so exactly one is expected after the click.
    kit.built.clear();
    ButtonOf(518)->DoClick(-1, -1);
    kit.Pump();
    ASSERT_EQ(kit.built.size(), 1u);
    EXPECT_EQ(kit.built[0].source, 7);
    EXPECT_EQ(kit.built[0].target, 3);
    EXPECT_EQ(kit.built[0].trigger, 518);
    // Still 2 from the two presses before: with a place selected the third press opens no box.
    EXPECT_EQ(std::count(box.log->events.begin(), box.log->events.end(), "open"), 2);
}

} // namespace
