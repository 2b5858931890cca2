// The dialog history's entries and their commands through full switch cycles over the real
// command handler, with navigation management's commands faked: the switch command reports
// its dialog as shown, the other commands write what they are when they run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appcore/dialog_history.h"
#include "appcore/dialog_history_cmds.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/history_services.h"
#include "appcore/nav_session_state.h"
#include "appcore/session_cmds.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"

namespace {

std::vector<std::string> g_log;

class LoggedCommand : public CGUICommand {
public:
    LoggedCommand(std::string what, CGUICommand* followUp = nullptr)
        : CGUICommand(0), what_(std::move(what)), followUp_(followUp)
    {
    }
    void Do() override
    {
        g_log.push_back(what_);
        if (CGUICommand* followUp = std::exchange(followUp_, nullptr))
            CGUICommandHandler::GetInstance()->AddCommand(followUp);
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    std::string what_;
    CGUICommand* followUp_;
};

// The switch: with the check flag it goes through the history's Push; otherwise the dialog
// is shown and the follow-up runs.
class FakeSwitch : public CGUICommand {
public:
    FakeSwitch(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp, bool check)
        : CGUICommand(0), from_(from), to_(to), focus_(focus), followUp_(followUp), check_(check)
    {
    }
    void Do() override
    {
        g_log.push_back((check_ ? "push " : "switch ") + std::to_string(from_) + ">" + std::to_string(to_) + "/" +
                        std::to_string(focus_));
        // Through Push the new entry shows itself; the follow-up shows the old one again only
        // when the history refused the step.
        CGUICommand* followUp = std::exchange(followUp_, nullptr);
        if (check_ && CDialogHistory::Instance()->Push(to_, focus_)) {
            if (followUp)
                CGUICommandHandler::GetInstance()->RemoveCommand(followUp);
        } else if (followUp) {
            CGUICommandHandler::GetInstance()->AddCommand(followUp);
        }
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    int32_t from_, to_, focus_;
    CGUICommand* followUp_;
    bool check_;
};

struct FakeCommands : IHistoryCommandFactory {
    CGUICommand* boxRight = nullptr;
    CChooseOneOfTwoCmd* choice = nullptr;
    CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp,
                                         bool check) override
    {
        return new FakeSwitch(from, to, focus, followUp, check);
    }
    CGUICommand* MakeUnblockInputCommand() override { return new LoggedCommand("unblock"); }
    CGUICommand* MakeSetSelectedResultAsTargetCommand() override { return new LoggedCommand("select result"); }
    CGUICommand* MakeSelectStoredTargetCommand() override { return new LoggedCommand("select stored"); }
    CGUICommand* MakeDeleteRouteCommand(int32_t mode, CGUICommand* followUp) override
    {
        return new LoggedCommand("delete route " + std::to_string(mode), followUp);
    }
    CGUICommand* MakeStopNavigationCommand(CGUICommand* followUp) override
    {
        return new LoggedCommand("stop", followUp);
    }
    CGUICommand* MakeAddTargetToRouteCommand(int32_t position) override
    {
        return new LoggedCommand("add " + std::to_string(position));
    }
    CGUICommand* MakeSetHomeTargetCommand() override { return new LoggedCommand("set home"); }
    CGUICommand* MakeSetMapViewModeCommand(int32_t mode, CGUICommand* followUp) override
    {
        return new LoggedCommand("map view " + std::to_string(mode), followUp);
    }
    CGUICommand* MakeStartTmcRecalculationCommand() override { return new LoggedCommand("tmc recalculation"); }
    void PostMessageBox(const std::vector<int32_t>& textIds, int32_t, int32_t, CGUICommand*, int32_t,
                        CGUICommand* right) override
    {
        g_log.push_back("message " + std::to_string(textIds.back()));
        boxRight = right;
    }
    void PostSettingRequester(const std::vector<int32_t>& textIds, int32_t, int32_t, CGUICommand*, int32_t,
                              CGUICommand* choiceCommand, const std::vector<int32_t>&) override
    {
        g_log.push_back("requester " + std::to_string(textIds.back()));
        choice = static_cast<CChooseOneOfTwoCmd*>(choiceCommand);
    }
};

class DialogHistoryEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        CGUICommandHandler::CreateInstance();
        ServiceSlot<IHistoryCommandFactory>::InstallObject(commands);
        CNavSessionState::Create();
        RegisterDialogHistoryEntries();
        ResetParameterBorrow();
        history()->ResetToRoot();
        // A history left empty by a suite without factories gets its root here.
        DialogHistoryEntryPtr root;
        if (!history()->GetEntry(0, root) && history()->CreatePendingEntry(9, 0))
            history()->CommitPending();
        history()->SetCurrentIndex(9);
    }
    void TearDown() override
    {
        ServiceSlot<IHistoryCommandFactory>::Clear();
        history()->ResetToRoot();
        // The other suites of this program install factories of their own.
        for (int32_t type = 0; type <= CDialogHistory::kLastDialog; ++type)
            CDialogHistory::SetEntryFactory(type, nullptr);
        CDialogHistory::SetEntryFactory(nullptr);
        CNavSessionState::Release();
        CGUICommandHandler::DeleteInstance();
    }
    static std::shared_ptr<CDialogHistory> history() { return CDialogHistory::Instance(); }
    void Run()
    {
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        for (int pass = 0; pass < 50 && handler->GetWaitingCount() + handler->GetWorkingCount() > 0; ++pass)
            handler->Process();
    }
    // Opens a dialog as a button of the current dialog does, and runs the switch to its end.
    void Open(int32_t type, int32_t parameter)
    {
        history()->Push(type, parameter);
        Run();
    }
    // Types and parameters from the bottom, "type/parameter".
    std::vector<std::string> Stack()
    {
        std::vector<std::string> out;
        DialogHistoryEntryPtr entry;
        for (int32_t i = 0; history()->GetEntry(i, entry); ++i)
            out.push_back(std::to_string(entry->GetType()) + "/" + std::to_string(entry->GetParameter()));
        return out;
    }
    std::shared_ptr<FakeCommands> commands = std::make_shared<FakeCommands>();
};

using Lines = std::vector<std::string>;

TEST_F(DialogHistoryEntries, OpeningADialogSwitchesActivatesAndReleasesTheInput)
{
    Open(10, 5);
    EXPECT_EQ(g_log, (Lines{"switch 9>10/5", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "10/5"}));
    EXPECT_EQ(GetDialogHistoryCurrentType(), 10);
}

TEST_F(DialogHistoryEntries, TheSameDialogTwiceInARowReturnsToTheFirstWithTheSecondsFocus)
{
    Open(10, 5);
    g_log.clear();
    Open(10, 6);
    // Shown with the later focus object, then given its own parameter back.
    EXPECT_EQ(g_log, (Lines{"switch 10>10/6", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "10/5"}));
    EXPECT_FALSE(IsParameterBorrowed());
}

TEST_F(DialogHistoryEntries, ALoopWithTheSamePredecessorsCollapsesToTheEarlierEntry)
{
    Open(12, 1);
    Open(10, 2);
    Open(12, 3);
    g_log.clear();
    Open(10, 4);
    EXPECT_EQ(g_log, (Lines{"switch 12>10/4", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "12/1", "10/2"}));
}

TEST_F(DialogHistoryEntries, ASecondBorrowBeforeTheNextActivateDoesNothing)
{
    CDialogHistoryEntry earlier(10, 5), later(10, 6), third(10, 7);
    EXPECT_TRUE(earlier.BorrowParameter(earlier, later));
    EXPECT_FALSE(earlier.BorrowParameter(earlier, third));
    EXPECT_EQ(earlier.GetParameter(), 6);
    EXPECT_TRUE(earlier.RestoreParameter());
    EXPECT_EQ(earlier.GetParameter(), 5);
    EXPECT_FALSE(earlier.RestoreParameter());
}

TEST_F(DialogHistoryEntries, TheMapFromTheHomeButtonWithoutHomeOrFavouritesOffersOnlyTheDestinationInput)
{
    Open(3, 20);
    // The map is not opened; the message's button goes to the destination input by object 20.
    EXPECT_EQ(g_log, (Lines{"message 315"}));
    EXPECT_EQ(Stack(), (Lines{"9/0"}));
    ASSERT_NE(commands->boxRight, nullptr);
    g_log.clear();
    CGUICommandHandler::GetInstance()->AddCommand(commands->boxRight);
    Run();
    EXPECT_EQ(g_log, (Lines{"push 9>7/20", "switch 9>7/20", "unblock"}));
    EXPECT_EQ(Stack(), (Lines{"9/0", "7/20"}));
}

TEST_F(DialogHistoryEntries, AShowCommandOfACutEntryShowsNothingEvenWhenANewEntryTookItsPlace)
{
    Open(10, 5);
    DialogHistoryEntryPtr entry;
    ASSERT_TRUE(history()->GetEntry(1, entry));
    CGUICommand* show = CreateHistorySwitchCommand(entry.get(), 10, 5);
    auto* direct = new CShowHistoryEntryCmd(entry);
    CutDialogHistoryAfter(entry.get());
    history()->ResetToRoot();
    entry.reset();
    // A new entry of the same kind, possibly where the old one lived.
    Open(10, 5);
    g_log.clear();
    CGUICommandHandler::GetInstance()->AddCommand(direct);
    Run();
    EXPECT_EQ(g_log, Lines{});
    CGUICommandHandler::GetInstance()->RemoveCommand(show);
}

TEST_F(DialogHistoryEntries, TheActivationOfAnEntryNoLongerInTheHistoryDoesNothing)
{
    auto entry = std::make_shared<CDialogHistoryEntry>(10, 5);
    CGUICommandHandler::GetInstance()->AddCommand(new CActivateHistoryEntryCmd(entry));
    Run();
    EXPECT_EQ(g_log, Lines{});
    EXPECT_EQ(GetDialogHistoryCurrentType(), 9);
}

TEST_F(DialogHistoryEntries, AChoiceOtherThanZeroOrOnePostsNeitherCommand)
{
    struct Case {
        int32_t choice;
        Lines log;
    } cases[] = {{0, {"first"}}, {1, {"second"}}, {2, {}}, {-1, {}}};
    for (const Case& c : cases) {
        g_log.clear();
        auto* first = new LoggedCommand("first");
        auto* second = new LoggedCommand("second");
        auto* choose = new CChooseOneOfTwoCmd(first, second);
        choose->SetChoice(c.choice);
        CGUICommandHandler::GetInstance()->AddCommand(choose);
        Run();
        EXPECT_EQ(g_log, c.log) << c.choice;
        if (c.choice != 0 && c.choice != 1) {
            CGUICommandHandler::GetInstance()->RemoveCommand(first);
            CGUICommandHandler::GetInstance()->RemoveCommand(second);
        }
    }
}

TEST_F(DialogHistoryEntries, AConditionalCommandPostsTheChosenOneAndStaysWithoutTheRemoveFlag)
{
    struct No : CConditionalCmd {
        using CConditionalCmd::CConditionalCmd;
        bool Condition() override { return false; }
    };
    auto* stays = new No(new LoggedCommand("first"), nullptr, false);
    CGUICommandHandler::GetInstance()->AddCommand(stays);
    Run();
    EXPECT_EQ(g_log, Lines{});
    // Still registered: the handler takes it back without complaint.
    CGUICommandHandler::GetInstance()->RemoveCommand(stays);
    CGUICommandHandler::GetInstance()->AddCommand(new CConditionalCmd(new LoggedCommand("first"), nullptr, true));
    Run();
    EXPECT_EQ(g_log, Lines{"first"});
}

TEST_F(DialogHistoryEntries, TheAccessFunctionsAnswerMinusOneOrEmptyForWhatIsNotThere)
{
    Open(10, 5);
    EXPECT_EQ(FindDialogHistoryIndexOfType(10), 1);
    EXPECT_EQ(FindDialogHistoryIndexOfType(24), -1);
    EXPECT_EQ(FindDialogHistoryIndexOfType(11), -1);
    CDialogHistoryEntry stranger(10, 5);
    EXPECT_EQ(GetDialogHistoryIndex(&stranger), -1);
    DialogHistoryEntryPtr out;
    GetDialogHistoryEntry(out, 2);
    EXPECT_FALSE(out);
    GetPreviousDialogHistoryEntry(nullptr, out);
    EXPECT_FALSE(out);
    DialogHistoryEntryPtr top;
    GetDialogHistoryEntry(top, 1);
    GetDialogHistoryNeighbour(top.get(), out);
    EXPECT_FALSE(out);
    GetDialogHistoryOtherNeighbour(top.get(), out);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetType(), 9);
}

} // namespace
