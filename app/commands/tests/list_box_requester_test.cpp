#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/requester.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "appcore/list_choice_command.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "navmgmt/search/search_session_manager.h"
#include "poi/search_result_model.h"

namespace {

using Events = std::vector<std::string>;

// The list box's answer: logs the choice it learns and its run.
class ChoiceAnswer : public CListChoiceCommand {
public:
    explicit ChoiceAnswer(std::shared_ptr<RequesterLog> log) : log(std::move(log)) {}
    ~ChoiceAnswer() override { log->events.push_back("gone answer"); }
    void SetChoice(int32_t value, bool chosen) override
    {
        CListChoiceCommand::SetChoice(value, chosen);
        log->events.push_back("choice " + std::to_string(value) + (chosen ? " chosen" : " left"));
    }
    void Do() override { log->events.push_back("run answer"); }
    std::shared_ptr<RequesterLog> log;
};

class ListBoxRequesterTest : public testing::Test {
protected:
    ListBoxRequesterTest()
    {
        CSearchSessionManager::RestartForTesting();
        manager = CSearchSessionManager::Instance();
        box.AddListBoxDialog();
        kit.dialogs.Install();
        kit.fillers.trace.texts.clear();
    }
    ~ListBoxRequesterTest() override
    {
        manager = {};
        CSearchSessionManager::RestartForTesting();
    }

    // Posts a list box over a fresh search whose formatter answers Spain and Sweden, then the
    // end record; pumps until its popup is open.
    void Show(bool buttonEnabled)
    {
        auto* formatter = new ScriptedListFormatter();
        formatter->Then(ListEntry(91, true, "Spain")).Then(ListEntry(92, false, "Sweden")).Then(EndRecord(false));
        kit.Handler().AddCommand(
            new CListBoxRequester(CTextString("Countries"), CTextString("Back"), new LoggedAnswer(box.log, "initial"),
                                  new ChoiceAnswer(box.log), std::unique_ptr<BaseComplexListFormatter>(formatter),
                                  std::make_unique<CSearchResultModel>(L"countries", 0), false, buttonEnabled));
        kit.Pump();
    }

    CNavScrollableList* List() const
    {
        return box.Popup() ? dynamic_cast<CNavScrollableList*>(box.Popup()->GetObjectByIndex(2)) : nullptr;
    }

    CGUIButton* ListButton() const
    {
        return box.Popup() ? dynamic_cast<CGUIButton*>(box.Popup()->GetObjectByIndex(1)) : nullptr;
    }

    CommandTestKit kit;
    RequesterKit box{kit};
    six::RefCntPtr<CSearchSessionManager> manager;
};

// The popup takes title and button label; the initial command runs once; the search starts only
// when the popup has opened and its results fill the list. A disabled button is greyed and
// posts nothing: the box is left by choosing an entry, whose handle the answer learns before it
// runs, after the popup has gone.
TEST_F(ListBoxRequesterTest, TheListBoxShowsTheSearchAndAnswersTheChoice)
{
    const uint32_t before = box.Registered();
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        box.log->events.clear();
        Show(enabled);
        ASSERT_NE(box.Popup(), nullptr);
        auto* title = dynamic_cast<CGUITextField*>(box.Popup()->GetObjectByIndex(0));
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(title->GetLabel()->GetText().GetData(), "Countries");
        ASSERT_NE(ListButton(), nullptr);
        EXPECT_STREQ(ListButton()->GetLabel()->GetText().GetData(), "Back");
        EXPECT_EQ(ListButton()->IsGrayedOut(), !enabled);
        EXPECT_EQ(ListButton()->GetCommand() != nullptr, enabled);
        EXPECT_FALSE(kit.InputLocked());

        // A batch of results posts the filler.
        six::RefCntPtr<CSearchResultModel> search = manager->GetCurrentSearch();
        ASSERT_TRUE(search);
        search->Resume(); // the base model starts inactive
        search->Finish();
        kit.Pump();
        ASSERT_NE(List(), nullptr);
        ASSERT_EQ(List()->GetEntryCount(), 2);
        EXPECT_EQ(box.log->events, (Events{"run initial", "open", "gone initial"}));

        auto* sweden = dynamic_cast<CGUIButton*>(List()->GetEntry(1));
        ASSERT_NE(sweden, nullptr);
        sweden->DoClick(-1, -1);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr);
        EXPECT_EQ(box.log->events, (Events{"run initial", "open", "gone initial", "choice 92 chosen", "close",
                                           "run answer", "gone answer"}));
        EXPECT_EQ(box.Registered(), before);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// The box closed while its search still delivers: a batch posted with the click, and one after
// the popup has gone. The destructor command releases the filler from the search and the hub
// before it deletes the popup, so the filler is gone with it and a later batch posts nobody.
TEST_F(ListBoxRequesterTest, ClosedWhileTheSearchStillDelivers)
{
    std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    const size_t subscribers = hub->GetSubscriberCount(HubEvent::SearchList);
    const uint32_t before = box.Registered();
    Show(true);
    six::RefCntPtr<CSearchResultModel> search = manager->GetCurrentSearch();
    ASSERT_TRUE(search);
    search->Resume(); // the base model starts inactive
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), subscribers + 1);

    // The popup's own button: the answer leaves without a choice.
    ListButton()->DoClick(-1, -1);
    search->Finish();
    kit.Pump();
    EXPECT_EQ(box.Popup(), nullptr);
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), subscribers);
    EXPECT_EQ(box.Registered(), before);

    search->Reset();
    search->Finish();
    hub->Fire(HubEvent::SearchList);
    kit.Pump();
    EXPECT_EQ(box.Registered(), before);
    EXPECT_EQ(box.log->events,
              (Events{"run initial", "open", "gone initial", "choice 0 left", "close", "run answer", "gone answer"}));
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

} // namespace
