/*
 * Posts navigation commands to the kit's GUI command handler and checks when each one runs, stays
 * or is removed. A test creates a JournalCommand, hands it over with AddCommand and lets Pump run
 * the queue. The command reports its construction, run and destruction to the fixture's Journal,
 * so its fate can be read after the object itself is gone. The remaining tests cover the session,
 * hub and interface calls, both with nothing set up behind them and with the kit recording.
 */
#include "appcore/hub_event.h"
#include "navmgmt/frame/nav_command.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/tests/support/nav_test_kit.h"

namespace {

// Which commands still exist, and the order of the runs.
struct Journal {
    // Addresses serve as keys only and are never dereferenced, so a pointer to a deleted command
    // can still be looked up here.
    std::set<const void*> alive;
    std::vector<std::string> runs;
};

class JournalCommand : public CNavCommand {
public:
    // The three ways out of Execute. Only kWork reaches the " done" entry, so a lone name in the
    // journal means a run that began but did not finish.
    enum class Path { kWork, kEarlyReturn, kThrow };
    JournalCommand(Journal& journal, std::string name, Path path, CGUICommand* followUp = nullptr,
                   Owner owner = Owner::kQueue)
        : CNavCommand(followUp, owner), journal_(journal), name_(std::move(name)), path_(path)
    {
        journal_.alive.insert(this);
    }
    ~JournalCommand() override { journal_.alive.erase(this); }

protected:
    void Execute() override
    {
        // Logged before the path is chosen, so that a run that returns early or throws leaves its
        // trace too.
        journal_.runs.push_back(name_);
        if (path_ == Path::kEarlyReturn)
            return;
        if (path_ == Path::kThrow)
            throw std::runtime_error("no route");
        journal_.runs.push_back(name_ + " done");
    }

private:
    Journal& journal_;
    std::string name_;
    Path path_;
};

class NavCommandTest : public ::testing::Test {
protected:
    NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        options.withCore = false;
        return options;
    }
    // The journal is declared after the kit and so is destroyed before it. A command's destructor
    // writes to the journal, so each test must see its commands gone before it ends.
    NavTestKit kit{Options()};
    Journal journal;
};

TEST_F(NavCommandTest, EveryPathOutOfDoRemovesTheCommand)
{
    using Path = JournalCommand::Path;
    const Path paths[] = {Path::kWork, Path::kEarlyReturn, Path::kThrow};
    for (const Path path : paths) {
        auto* command = new JournalCommand(journal, "c", path);
        // Read before Pump, because the command no longer exists afterwards.
        EXPECT_EQ(command->GetPriority(), 0u);
        ASSERT_TRUE(kit.Handler().AddCommand(command));
        kit.Pump();
        // Checked before the next round allocates, since a new command could be given the same
        // address and would then look like the old one.
        EXPECT_FALSE(journal.alive.count(command)) << static_cast<int>(path);
    }
    // One full run gives two entries, the early return and the throw give one each: 2 + 1 + 1.
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"c", "c done", "c", "c"}));
    // Both counts at zero show that the commands were deleted, not parked in one of the handler's
    // lists.
    EXPECT_EQ(kit.Handler().GetCompletedCount(), 0u);
    EXPECT_EQ(kit.Handler().GetIdleCount(), 0u);
}

TEST_F(NavCommandTest, AButtonOwnedCommandStaysAndRunsOnEveryClick)
{
    auto* command =
        new JournalCommand(journal, "speak", JournalCommand::Path::kEarlyReturn, nullptr, CNavCommand::Owner::kButton);
    // The second round posts the same object again, so the first run must have left it in a state
    // in which the handler accepts it.
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(kit.Handler().AddCommand(command)) << click;
        kit.Pump();
        EXPECT_TRUE(journal.alive.count(command));
    }
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"speak", "speak"}));
    // The button removes it when it gets another.
    kit.Handler().RemoveCommand(command);
    EXPECT_FALSE(journal.alive.count(command));
}

TEST_F(NavCommandTest, TheFollowUpIsPostedAfterTheWorkAndNeverDeletedByTheCommand)
{
    auto* followUp = new JournalCommand(journal, "next", JournalCommand::Path::kWork);
    auto* command = new JournalCommand(journal, "first", JournalCommand::Path::kWork, followUp);
    ASSERT_TRUE(kit.Handler().AddCommand(command));
    kit.Pump();
    // "first done" comes before "next": the follow-up does not start inside the first command's
    // work. A single Pump runs both.
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"first", "first done", "next", "next done"}));
    EXPECT_FALSE(journal.alive.count(command));
    EXPECT_FALSE(journal.alive.count(followUp)); // it removed itself after its own run
}

TEST_F(NavCommandTest, AFollowUpOfACommandThatThrowsIsNotPosted)
{
    auto* followUp = new JournalCommand(journal, "next", JournalCommand::Path::kWork);
    auto* command = new JournalCommand(journal, "first", JournalCommand::Path::kThrow, followUp);
    ASSERT_TRUE(kit.Handler().AddCommand(command));
    kit.Pump();
    EXPECT_EQ(journal.runs, (std::vector<std::string>{"first"}));
    // It never ran, so it never got to remove itself; without the call below it would outlive the
    // test.
    EXPECT_TRUE(journal.alive.count(followUp)); // still the handler's, idle
    kit.Handler().RemoveCommand(followUp);
}

TEST(NavAccessors, SessionStateAndHubAreEmptyBeforeCreateAndAfterReleaseAndClonesOutliveRelease)
{
    // Both objects are shared by the whole process, so the test first drops whatever an earlier
    // one may have left.
    CNavSessionState::Release();
    CNavEventHub::Release();
    EXPECT_FALSE(navmgmt::Session());
    EXPECT_FALSE(navmgmt::Hub());
    navmgmt::FireEvent(HubEvent::TmcStatus); // nothing to fire on

    CNavSessionState::Create();
    CNavEventHub::Create();
    std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    std::shared_ptr<CNavEventHub> hub = navmgmt::Hub();
    ASSERT_TRUE(session);
    ASSERT_TRUE(hub);
    EXPECT_EQ(navmgmt::Session(), session); // a clone of the one object
    // Release gives up only the accessors' hold. The two local pointers keep the objects alive,
    // which is why the calls at the end still work.
    CNavSessionState::Release();
    CNavEventHub::Release();
    EXPECT_FALSE(navmgmt::Session());
    EXPECT_FALSE(navmgmt::Hub());
    session->SetZoomStep(4);
    EXPECT_EQ(session->GetZoomStep(), 4);
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcStatus), 0u);
}

TEST(NavInterfaceServices, CallsDoNothingUntilTheInterfaceInstallsItsSide)
{
    navmgmt::ShowMessage("a", 1, "b", nullptr);
    navmgmt::RefillSearchDialog(4, 0);
    navmgmt::StartWaitAnimation(false);
    EXPECT_EQ(navmgmt::GetDialogObjectHandle(7), 0);
    EXPECT_EQ(navmgmt::GetTargetID(nullptr), 0);
}

TEST_F(NavCommandTest, TheKitRecordsWhatIsAskedOfTheInterface)
{
    const int32_t handle = kit.AddDialog(12);
    // The handle that AddDialog returned must be the one the program finds by dialog number.
    EXPECT_EQ(navmgmt::GetDialogObjectHandle(12), handle);
    EXPECT_NE(kit.Object(handle), nullptr);
    EXPECT_NE(kit.Object(navmgmt::kWaitAnimationObject), nullptr);
    navmgmt::RefillSearchDialog(handle, 0);
    navmgmt::StartWaitAnimation(true);
    navmgmt::StopWaitAnimation();
    // The record keeps just the three texts, joined by bars; the number and the null arguments do
    // not appear in it.
    navmgmt::ShowQuestion("T5", 2, "T6", nullptr, "T7", nullptr);
    EXPECT_EQ(kit.frame->refills, (std::vector<std::pair<int32_t, int32_t>>{{handle, 0}}));
    EXPECT_EQ(kit.frame->animation, (std::vector<std::string>{"restart", "stop"}));
    EXPECT_EQ(kit.requesters->calls, (std::vector<std::string>{"question T5|T6|T7"}));
    // The kit's texts are a "T" and the text number, so expectations elsewhere can name a text
    // without a language file.
    EXPECT_EQ(Narrow(CGUILocalisationHandler::GetInstance()->GetText(586)), "T586");
}

} // namespace
