// The answer command of the address entry's result lists: what a choice, a cancel and a choice
// of 0 post, in which order, and that the command is gone afterwards.
#include <gtest/gtest.h>

#include "appcore/dialog_history.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/search/result_choice_command.h"
#include "navmgmt/search/search_result_cmds.h"
#include "navmgmt/tests/search_models_fixture.h"

namespace {

// What the session looked like when the dialog's filler command ran.
struct RefillSeen {
    int32_t dialog = 0;
    int32_t value = -1;
    std::string selected;
    std::string target;
    size_t searches = 0;
};

std::string NameOf(const ResultItemPtr& item)
{
    return item && item->GetName() ? Narrow(CTextString(item->GetName())) : "-";
}

std::string TargetName()
{
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    TargetPtr target = session ? session->GetTarget() : TargetPtr();
    return target ? NameOf(target->GetResultChain(false)) : "-";
}

// The frame posts the search dialog's filler command into the queue, as the application's
// does; the command records the session as it finds it.
class PostingFrame : public RecordingInterfaceFrame {
public:
    class FillerCmd : public CGUICommand {
    public:
        FillerCmd(PostingFrame& frame, int32_t dialog, int32_t value)
            : CGUICommand(0), frame_(frame), dialog_(dialog), value_(value)
        {}
        void Do() override
        {
            six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
            frame_.seen.push_back(
                {dialog_, value_, NameOf(manager->GetSelectedResult()), TargetName(), manager->GetActiveSearchCount()});
            CGUICommandHandler::GetInstance()->RemoveCommand(this);
        }

    private:
        PostingFrame& frame_;
        int32_t dialog_;
        int32_t value_;
    };
    void RefillSearchDialog(int32_t dialogObjectHandle, int32_t value) override
    {
        CGUICommandHandler::GetInstance()->AddCommand(new FillerCmd(*this, dialogObjectHandle, value));
    }
    std::vector<RefillSeen> seen;
};

// Tells the test when the handler deletes it.
class WatchedChoice : public ResultChoiceCommand {
public:
    WatchedChoice(const ResultItemPtr& previous, bool& deleted) : ResultChoiceCommand(previous), deleted_(deleted) {}
    ~WatchedChoice() override { deleted_ = true; }

private:
    bool& deleted_;
};

class ResultChoice : public SearchModelTest {
protected:
    ResultChoice()
    {
        ServiceSlot<INavInterfaceFrame>::InstallObject(frame);
        std::lock_guard<std::mutex> guard(frame->lock);
        frame->dialogHandles[CDialogHistory::Instance()->GetCurrentIndex()] = kDialogHandle;
        table = GeoResultProxy::Instance();
        // The list's search, current in the session; its line is the handle the popup tells.
        search = six::RefCntPtr<CSearchResultModel>(new RecordingSearchModel(journal, "places"));
        manager->AddSearch(search);
        EXPECT_TRUE(table->Register(static_cast<uint32_t>(search->GetGroup()), Named(kResultCity, L"Dover"), line));
        manager->SetSelectedResult(before);
    }
    // The search records into the journal, which goes before the manager.
    ~ResultChoice() override { manager->RemoveSearch(line); }

    uint32_t Commands()
    {
        CGUICommandHandler& handler = kit.Handler();
        return handler.GetIdleCount() + handler.GetWaitingCount() + handler.GetWorkingCount() +
               handler.GetCompletedCount();
    }
    // The popup: tells the command the choice and posts it.
    void Answer(int32_t value, bool chosen)
    {
        auto* choice = new WatchedChoice(before, deleted);
        choice->SetChoice(value, chosen);
        ASSERT_TRUE(kit.Handler().AddCommand(choice));
    }

    static constexpr int32_t kDialogHandle = 4711;
    std::shared_ptr<PostingFrame> frame = std::make_shared<PostingFrame>();
    std::vector<std::string> journal;
    six::RefCntPtr<GeoResultProxy> table;
    six::RefCntPtr<CSearchResultModel> search;
    uint32_t line = 0;
    ResultItemPtr before = Named(kResultCity, L"Before");
    bool deleted = false;
};

TEST_F(ResultChoice, ToldZeroAndChosenPostsNothingAndRemovesItself)
{
    const uint32_t commands = Commands();
    Answer(0, true);
    kit.Handler().Process();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(kit.Handler().GetWaitingCount(), 0u);
    EXPECT_EQ(Commands(), commands);
    EXPECT_TRUE(frame->seen.empty());
    EXPECT_EQ(manager->GetActiveSearchCount(), 1u);
    EXPECT_EQ(NameOf(manager->GetSelectedResult()), "Before");
}

TEST_F(ResultChoice, AChoiceSelectsTheLineMakesItTheTargetRefreshesTheDialogThenDropsTheSearch)
{
    // Without a core the session only re-aims a target it has.
    TargetPtr earlier = CreateTarget(six::IntfPtr<IComponentContext>());
    earlier->SetResultChain(Named(kResultCity, L"Earlier"));
    CNavSessionState::Instance()->SetTarget(earlier);
    const uint32_t commands = Commands();
    Answer(static_cast<int32_t>(line), true);
    kit.Pump();
    // The filler runs after the index, the selection and the target, before the search goes.
    ASSERT_EQ(frame->seen.size(), 1u);
    EXPECT_EQ(frame->seen[0].dialog, kDialogHandle);
    EXPECT_EQ(frame->seen[0].value, 0);
    EXPECT_EQ(frame->seen[0].selected, "Dover") << "the value reached CSetSelectedIndexCmd";
    EXPECT_EQ(frame->seen[0].target, "Dover");
    EXPECT_EQ(frame->seen[0].searches, 1u);
    EXPECT_EQ(manager->GetActiveSearchCount(), 0u) << "the value reached CRemoveSearchCmd";
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Commands(), commands);
}

TEST_F(ResultChoice, ACancelGivesThePreviousSelectionBackRefreshesTheDialogAndDropsTheSearch)
{
    // The list's selection step had made the house number the selection.
    manager->SetSelectedResult(Named(kResultHouseNumber, L"12"));
    const uint32_t commands = Commands();
    Answer(static_cast<int32_t>(line), false);
    kit.Pump();
    ASSERT_EQ(frame->seen.size(), 1u);
    EXPECT_EQ(frame->seen[0].dialog, kDialogHandle);
    EXPECT_EQ(frame->seen[0].selected, "Before");
    EXPECT_EQ(frame->seen[0].target, "-");
    EXPECT_EQ(frame->seen[0].searches, 1u);
    // The same element: a model keyed on the selection finds its list again.
    EXPECT_EQ(manager->GetSelectedResult().Get(), before.Get());
    EXPECT_EQ(manager->GetActiveSearchCount(), 0u);
    EXPECT_EQ(manager->GetSelectedIndex(), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Commands(), commands);
}

// The list a house number without its place opens: the popup starts the places model, whose
// wait animation plays on object 379 when the interface has it, and a cancel through the list's
// own command gives the selection before the pick back.
TEST_F(ResultChoice, TheHouseNumberPlacesListAnimatesOnlyWithItsObjectAndItsCancelRestores)
{
    // The places model asks the core's address search; none here, so it finds no places.
    for (bool withObject : {true, false}) {
        SCOPED_TRACE(withObject);
        kit.Object(navmgmt::kWaitAnimationObject)->SetID(withObject ? navmgmt::kWaitAnimationObject : 0);
        kit.requesters->calls.clear();
        frame->animation.clear();
        manager->SetSelectedResult(before);
        lists->chains["B"].clear();
        for (const wchar_t* place : {L"Dover", L"Deal"})
            lists->chains["B"].push_back(
                Named(kResultHouseNumber, L"12", Named(kResultObject, L"Main St", Named(kResultCity, place))));
        uint32_t handle = 0;
        ASSERT_TRUE(table->Register(static_cast<uint32_t>(search->GetGroup()),
                                    Named(kResultHouseNumber, L"12", Named(kResultStreet, L"Main St")), handle));
        kit.Handler().AddCommand(new CSetSelectedIndexCmd(static_cast<int32_t>(handle)));
        kit.Handler().AddCommand(new CSelectSearchResultCmd);
        kit.Pump();
        ASSERT_EQ(kit.requesters->calls, std::vector<std::string>{"list T311"});
        auto* choice = dynamic_cast<ResultChoiceCommand*>(kit.requesters->commands.back());
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(kit.requesters->models.back()->GetKind(), 6);

        // The popup's part: the model runs as the session's search on the interface thread.
        manager->AddSearch(six::RefCntPtr<CSearchResultModel>(kit.requesters->models.back().release()));
        const std::vector<std::string> played =
            withObject ? std::vector<std::string>{"restart", "stop"} : std::vector<std::string>{};
        EXPECT_EQ(frame->animation, played);
        choice->SetChoice(0, false);
        kit.Handler().AddCommand(choice);
        kit.Pump();
        EXPECT_EQ(manager->GetSelectedResult().Get(), before.Get());
    }
    kit.Object(0)->SetID(navmgmt::kWaitAnimationObject);
}

} // namespace
