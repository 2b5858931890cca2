// The list dialogs' commands on kit list dialogs (stand-ins of the address book, recent
// destinations and load-route dialogs answering a counting filler): what each Do posts by
// action and option, the skip flag, a dialog without a filler, missing dialogs reported with
// earlier posts kept, the address book options' follow-up never posted, and the stream forms.
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destination_command_builders.h"
#include "app/commands/list_dialog_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/search_commands.h"
#include "app/dialog_table.h"
#include "app/dialogs/search_dialogs.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/route/stored_destination_cmds.h"
#include "navmgmt/route/stored_route_cmds.h"

namespace {

struct Probe {
    int runs = 0;
    bool deleted = false;
};

class CountingFiller : public CNavSearchDialogFiller {
public:
    explicit CountingFiller(std::shared_ptr<Probe> probe) : CNavSearchDialogFiller(0), probe(std::move(probe)) {}
    ~CountingFiller() override { probe->deleted = true; }
    void Do() override { ++probe->runs; }
    void SetApplyFocus(bool) override {}
    CGUIObject* GetOpenOptionsButton() override { return nullptr; }
    CGUIObject* GetCloseOptionsButton() override { return nullptr; }
    std::shared_ptr<Probe> probe;
};

class Counted : public CGUICommand {
public:
    explicit Counted(std::shared_ptr<Probe> probe) : CGUICommand(0), probe(std::move(probe)) {}
    ~Counted() override { probe->deleted = true; }
    void Do() override { ++probe->runs; }
    std::shared_ptr<Probe> probe;
};

// A list dialog answering the filler it is given (none for null).
class KitListDialog : public CNavListDialogBase {
public:
    KitListDialog(CGUICompositeObject* parent, int32_t id, CNavSearchDialogFiller* filler)
        : CNavListDialogBase(0, 0, 100, 100, parent, nullptr, id), filler(filler)
    {}
    CNavSearchDialogFiller* GetFiller() override { return filler; }
    CNavSearchDialogFiller* filler;
};

std::string Button(int32_t id, const std::string& command)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
}

class ListDialogCommandsTest : public testing::Test {
protected:
    ListDialogCommandsTest() { InstallDestinationCommandBuilders(); }
    ~ListDialogCommandsTest() override { UninstallDestinationCommandBuilders(); }

    // A list dialog with a counting filler, whose probe is returned.
    std::shared_ptr<Probe> AddDialog(int32_t id, bool withFiller = true)
    {
        auto probe = std::make_shared<Probe>();
        new KitListDialog(kit.Root(), id, withFiller ? new CountingFiller(probe) : nullptr);
        return probe;
    }
    // Runs the command's Do and names what it posted, in running order; then runs those.
    std::vector<std::string> Posted(CGUICommand& command)
    {
        command.Do();
        std::vector<std::string> names;
        for (CGUICommand* waiting : kit.fillers.Waiting()) {
            if (dynamic_cast<CountingFiller*>(waiting))
                names.push_back("filler " + std::to_string(FillerOwner(waiting)));
            else
                names.push_back(typeid(*waiting).name());
        }
        kit.Pump();
        return names;
    }
    int32_t FillerOwner(CGUICommand* filler)
    {
        for (int32_t id : {137, 336, 479, 48})
            if (auto* dialog = dynamic_cast<KitListDialog*>(kit.Object(id)))
                if (dialog->filler == filler)
                    return id;
        return 0;
    }
    bool Reported(const std::string& text) const
    {
        const auto& texts = kit.fillers.trace.texts;
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    template <class T> static std::string Name() { return typeid(T).name(); }

    CommandTestKit kit;
};

TEST_F(ListDialogCommandsTest, DeleteDestinationByAction)
{
    AddDialog(137);
    AddDialog(336);
    struct Case {
        int32_t action;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {0, {Name<CDeleteStoredTargetCmd>(), "filler 336"}},
        {1, {Name<CClearStoredTargetsCmd>(), "filler 336"}},
        {2, {Name<CDeleteStoredTargetCmd>(), "filler 137"}},
        {3, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        auto* command = new CNavDeleteDestinationCmd(c.action);
        EXPECT_EQ(Posted(*command), c.posted) << c.action;
        kit.Handler().RemoveCommand(command);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(ListDialogCommandsTest, DeleteDestinationWithoutItsDialogKeepsTheDeletionAndReportsTheAction)
{
    auto* command = new CNavDeleteDestinationCmd(2);
    EXPECT_EQ(Posted(*command), std::vector<std::string>{Name<CDeleteStoredTargetCmd>()});
    EXPECT_TRUE(Reported("ERROR: CNavDeleteDestinationCmd::Do: Caught an exception. Action ID = 2.\n"));
    kit.Handler().RemoveCommand(command);
}

TEST_F(ListDialogCommandsTest, ExecSearchDialogFillerSkipsAndPostsOnlyAnExistingFiller)
{
    std::shared_ptr<Probe> probe = AddDialog(48);
    AddDialog(336, false);
    struct Case {
        int32_t dialog;
        bool skip;
        std::vector<std::string> posted;
        bool reported;
    };
    const Case cases[] = {
        {48, false, {"filler 48"}, false},
        {48, true, {}, false},
        {999, true, {}, false},  // never looked up
        {336, false, {}, false}, // the dialog has no filler
        {999, false, {}, true},
    };
    for (const Case& c : cases) {
        kit.fillers.trace.texts.clear();
        auto* command = new CNavExecSearchDiaFillerCmd(c.dialog, c.skip);
        EXPECT_EQ(Posted(*command), c.posted) << c.dialog << c.skip;
        EXPECT_EQ(Reported("ERROR: CNavExecSearchDiaFillerCmd::Do: Caught an exception.\n"), c.reported) << c.dialog;
        kit.Handler().RemoveCommand(command);
    }
    EXPECT_EQ(probe->runs, 1);
}

TEST_F(ListDialogCommandsTest, DeleteRouteAsksOnlyInTheLoadRouteDialog)
{
    auto* command = new CNavDeleteRouteCmd();
    EXPECT_TRUE(Posted(*command).empty());
    EXPECT_TRUE(Reported("ERROR: CNavDeleteRouteCmd::Do: Did not find the 'load route' dialog pointer.\n"));
    EXPECT_TRUE(Reported("ERROR: CNavDeleteRouteCmd::Do: Caught an exception.\n"));
    AddDialog(479);
    EXPECT_EQ(Posted(*command), std::vector<std::string>{Name<CDeleteStoredRouteCmd>()});
    kit.Handler().RemoveCommand(command);
}

TEST_F(ListDialogCommandsTest, AddressBookOptionsByOptionAndTheFollowUpNeverPosted)
{
    std::vector<std::pair<int32_t, int32_t>> voice;
    auto voiceRuns = std::make_shared<Probe>();
    GetAppBuilders().navHandleVoicePopupCmd.Install([&](int32_t state, int32_t parent) -> CGUICommand* {
        voice.emplace_back(state, parent);
        return new Counted(voiceRuns);
    });
    auto followUp = std::make_shared<Probe>();
    auto* favourite = new CNavAddressBookOptionsCmd(0, new Counted(followUp));
    // Without the address book the selection and the copy stay posted.
    EXPECT_EQ(Posted(*favourite),
              (std::vector<std::string>{Name<CSelectStoredTargetCmd>(), Name<CAddTargetToFavoritesCmd>()}));
    EXPECT_TRUE(Reported("ERROR: CNavHandleSaveTargetPopupCmd::ExecuteAddressbookFillerCmd: Pointer to dialog is "
                         "NULL.\n"));
    EXPECT_TRUE(Reported("ERROR: CNavAddressBookOptionsCmd::Do: An exception happens.\n"));
    AddDialog(137);
    EXPECT_EQ(Posted(*favourite), (std::vector<std::string>{Name<CSelectStoredTargetCmd>(),
                                                            Name<CAddTargetToFavoritesCmd>(), "filler 137"}));

    auto* voiceOption = new CNavAddressBookOptionsCmd(1, nullptr);
    Posted(*voiceOption);
    EXPECT_EQ(voice, (std::vector<std::pair<int32_t, int32_t>>{{8, 137}}));
    EXPECT_EQ(voiceRuns->runs, 1);
    EXPECT_TRUE(voiceRuns->deleted);
    auto* other = new CNavAddressBookOptionsCmd(5, nullptr);
    EXPECT_TRUE(Posted(*other).empty());

    EXPECT_EQ(followUp->runs, 0);
    kit.Handler().RemoveCommand(favourite);
    EXPECT_TRUE(followUp->deleted);
    kit.Handler().RemoveCommand(voiceOption);
    kit.Handler().RemoveCommand(other);
    GetAppBuilders().navHandleVoicePopupCmd.Install({});
}

TEST_F(ListDialogCommandsTest, StreamFormsReadTheirFieldsAndRefuseALaterVersion)
{
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(120, Button(121, "<CNavExecSearchDiaFillerCmd ClassVersion='1' DialogID='48' "
                                                        "Skip='1'/>") +
                                                Button(122, "<CNavDeleteDestinationCmd ClassVersion='1' Action='2'/>") +
                                                Button(123, "<CNavDeleteRouteCmd ClassVersion='1'/>") +
                                                Button(124, "<CNavAddressBookOptionsCmd ClassVersion='1' Option='1'>"
                                                            "<CNavDeleteRouteCmd ClassVersion='1'/>"
                                                            "</CNavAddressBookOptionsCmd>")));
    kit.dialogs.Add(13, 130,
                    KitDialogs::Dialog(130, Button(131, "<CNavDeleteDestinationCmd ClassVersion='2' Action='0'/>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto commandOf = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* exec = dynamic_cast<CNavExecSearchDiaFillerCmd*>(commandOf(121));
    ASSERT_NE(exec, nullptr);
    EXPECT_EQ(exec->GetDialogId(), 48);
    EXPECT_TRUE(exec->GetSkip());
    auto* remove = dynamic_cast<CNavDeleteDestinationCmd*>(commandOf(122));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->GetAction(), 2);
    EXPECT_NE(dynamic_cast<CNavDeleteRouteCmd*>(commandOf(123)), nullptr);
    auto* options = dynamic_cast<CNavAddressBookOptionsCmd*>(commandOf(124));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetOption(), 1);
    EXPECT_NE(dynamic_cast<CNavDeleteRouteCmd*>(options->GetFollowUp()), nullptr);

    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    delete refused;
    EXPECT_TRUE(Reported("ERROR: CNavDeleteDestinationCmd::ReadFromStream: Incompatible class version! Current "
                         "version is 1, read version is 2.\n"));
}

} // namespace
