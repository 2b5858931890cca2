// The list-box requester's filler on the list-box popup built in code: the four entry
// templates, the list box's interface conventions, batches, the reporting commands of the
// entries, and a filler posted after its popup has gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/list_box_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_box_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "app/fillers/user_action_reporting_command.h"
#include "appcore/app_services.h"
#include "appcore/nav_event_hub.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// Puts scripted entries through the filler and checks the buttons in the list, the reported errors
// and the commands that a click sets off. The filler stays alive between runs, so a test can post
// the same one again and it reads on where the script stopped. Each entry button carries its own
// reporting command; posting that command stands for a click and leads through the close animation
// and the destructor command to the answer. A missing label reads as an empty string here, so
// comparisons treat the two alike.
std::string Text(const CGUIText* text)
{
    return text ? text->GetText().GetData() : "";
}

class ListBoxFillerTest : public ::testing::Test {
protected:
    // The filler over the kit's popup, run once.
    CListBoxFillerCmd* Run(ScriptedListFormatter* formatter)
    {
        // The filler becomes the owner of the formatter. Tests may still use their raw pointer to
        // extend the script or read the probe, but only as long as the filler lives.
        CListBoxFillerCmd* filler = box.MakeFiller(std::unique_ptr<BaseComplexListFormatter>(formatter));
        Run(filler);
        return filler;
    }
    void Run(CListBoxFillerCmd* filler)
    {
        kit.Post(filler);
        kit.Pass();
    }
    static CListBoxEntryReportingCommand* CommandOf(CNavGenericButton* button)
    {
        // Null means either no button or a button with another type of command, so callers assert
        // on it before use.
        return button ? dynamic_cast<CListBoxEntryReportingCommand*>(button->GetCommand()) : nullptr;
    }

    // The kit must be declared before the box: members are built in this order and destroyed in
    // reverse, and the box holds a reference to the kit.
    FillerTestKit kit;
    ListBoxKit box{kit};
};

TEST_F(ListBoxFillerTest, EachEntryTakesTheTemplateOfItsTextsAndIcon)
{
    auto* formatter = new ScriptedListFormatter();
    // The four records cover each pairing of one or two texts with or without an icon. In order
    // they need template 901 (one text, icon), 902 (two texts, icon), 903 (one text) and 904 (two
    // texts).
    formatter->Then(ListEntry(11, true, "Austria", "", 55))
        .Then(ListEntry(12, false, "Belgium", "Benelux", 56))
        .Then(ListEntry(13, false, "Croatia"))
        .Then(ListEntry(14, false, "Denmark", "Nordic"))
        .Then(EndRecord(false));
    Run(formatter);
    EXPECT_EQ(box.EntryTemplates(), (std::vector<int32_t>{901, 902, 903, 904}));
    const char* upper[] = {"Austria", "Belgium", "Croatia", "Denmark"};
    const char* lower[] = {"", "Benelux", "", "Nordic"};
    const int32_t icon[] = {55, 56, 0, 0};
    for (int32_t i = 0; i < 4; ++i) {
        CNavGenericButton* button = box.Entry(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(Text(button->GetLabel()), upper[i]) << i;
        EXPECT_EQ(Text(button->GetSecondLabel()), lower[i]) << i;
        // All five icon images are the entry's; without one the template's stay (none).
        for (int32_t state = 0; state < 5; ++state)
            EXPECT_EQ(button->GetIconImages()[state], icon[i]) << i;
        // The template's size came along.
        EXPECT_EQ(button->GetWidth(), Px(101 + i)) << i;
    }
}

TEST_F(ListBoxFillerTest, EntryBreakingTheConventionsAbortsTheRunAndKeepsWhatWasAdded)
{
    // Only the address matters: an entry whose pointer is not null counts as having a background
    // image.
    int background = 0;
    struct Case {
        const char* name;
        CListEntryData entry;
        const char* text;
    };
    std::vector<Case> cases;
    CListEntryData withBackground = ListEntry(21, false, "Estonia");
    withBackground.pointer = &background;
    cases.push_back({"background image", withBackground,
                     "ERROR: CListBoxFillerCmd::CreateScrollListEntry: Background image is initialized. This violates "
                     "the interface conventions.\n"});
    CListEntryData withThird = ListEntry(21, false, "Estonia");
    withThird.thirdText = CTextString("Tallinn");
    cases.push_back({"third text", withThird,
                     "ERROR: CListBoxFillerCmd::CreateScrollListEntry: Third string is non-empty. This violates the "
                     "interface conventions.\n"});
    const char* combination = "ERROR: CListBoxFillerCmd::CreateScrollListEntry: The combination of upper and lower "
                              "string that was passed violates the interface conventions.\n";
    // Without an upper text no template fits. The next case shows that neither a lower text nor an
    // icon makes up for it, and both give the same report.
    cases.push_back({"no upper text", ListEntry(21, false, ""), combination});
    cases.push_back({"only a lower text", ListEntry(21, false, "", "Tallinn", 57), combination});

    for (const Case& c : cases) {
        kit.trace.texts.clear();
        auto* formatter = new ScriptedListFormatter();
        // All cases share one list. The first flag on Denmark empties it, so no case sees what the
        // previous one left behind.
        formatter->Then(ListEntry(20, true, "Denmark")).Then(c.entry).Then(ListEntry(22, false, "Finland"));
        CListBoxFillerCmd* filler = Run(formatter);
        // Denmark has one text and no icon, hence the single 903. The entry that broke the rules
        // left no half-made button in the list.
        EXPECT_EQ(box.EntryTemplates(), (std::vector<int32_t>{903})) << c.name;
        // One failure gives three reports, from the inside out: the broken rule, the creation of
        // the entry, and the run as a whole.
        EXPECT_EQ(kit.trace.texts,
                  (std::vector<std::string>{c.text,
                                            "ERROR: CListBoxFillerCmd::CreateScrollListEntry: Caught an exception "
                                            "while creating a list box entry.\n",
                                            "ERROR: CListBoxFillerCmd::Do: Caught an exception.\n"}))
            << c.name;
        // The filler stays for the next batch; the entry after the failure waits for it.
        EXPECT_EQ(formatter->probe->calls, 2) << c.name;
        // Ends this case's filler before the next case creates another one for the same popup.
        filler->EndSubscription();
    }
}

TEST_F(ListBoxFillerTest, FirstFlagStartsTheListAfreshAndOnlyTheEndRecordEndsTheFilling)
{
    auto* formatter = new ScriptedListFormatter();
    // The first run reads up to the end record after Hungary. Iceland and Ireland wait for the
    // second run, where Iceland's first flag replaces the old entries instead of making four.
    formatter->Then(ListEntry(31, true, "Greece"))
        .Then(ListEntry(32, false, "Hungary"))
        .Then(EndRecord(false))
        .Then(ListEntry(41, true, "Iceland"))
        .Then(ListEntry(42, false, "Ireland"));
    CListBoxFillerCmd* filler = Run(formatter);
    CNavScrollableList* list = box.List();
    EXPECT_EQ(list->GetEntryCount(), 2);
    EXPECT_FALSE(list->IsMoreEntriesPending());

    Run(filler);
    // Still filling: the down button is not settled until the end record.
    EXPECT_TRUE(list->IsMoreEntriesPending());
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(Text(box.Entry(0)->GetLabel()), "Iceland");
    EXPECT_EQ(Text(box.Entry(1)->GetLabel()), "Ireland");

    // The filler still owns the formatter after two runs, so the script can be extended in place.
    formatter->Then(EndRecord(false));
    Run(filler);
    EXPECT_FALSE(list->IsMoreEntriesPending());
    // The end record settles the list but is not an entry itself, so the count stays at 2.
    EXPECT_EQ(list->GetEntryCount(), 2);
}

TEST_F(ListBoxFillerTest, FormatterFailureIsReportedAndTheEntriesBeforeItStay)
{
    auto* formatter = new ScriptedListFormatter();
    // The exception comes between two good entries: the first run keeps Latvia, and Lithuania is
    // left for the next run.
    formatter->Then(ListEntry(51, true, "Latvia")).ThenThrow().Then(ListEntry(52, false, "Lithuania"));
    CListBoxFillerCmd* filler = Run(formatter);
    EXPECT_EQ(box.List()->GetEntryCount(), 1);
    EXPECT_EQ(kit.trace.texts, (std::vector<std::string>{"ERROR: CListBoxFillerCmd::Do: Caught an exception while "
                                                         "executing BaseComplexListFormatter::GetData.\n",
                                                         "ERROR: CListBoxFillerCmd::Do: Caught an exception.\n"}));
    Run(filler);
    // Lithuania has no first flag, so it is added behind Latvia. This shows that the failed run
    // neither ended the filler nor emptied the list.
    EXPECT_EQ(box.List()->GetEntryCount(), 2);
}

TEST_F(ListBoxFillerTest, PopupWithoutItsListIsReported)
{
    // Removed before the filler is made and run, so the lookup inside the run is what fails.
    delete box.List();
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(61, true, "Malta"));
    Run(formatter);
    // The list is looked up before any record is read. The formatter can still be asked here
    // because the failed run leaves its owner, the filler, alive.
    EXPECT_EQ(formatter->probe->calls, 0);
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{"ERROR: CListBoxFillerCmd::Do: Did not find GUIScrollableList object.\n",
                                        "ERROR: CListBoxFillerCmd::Do: Caught an exception.\n"}));
}

TEST_F(ListBoxFillerTest, PrototypeHoldsTheLastHandleAndEachButtonReportsItsOwn)
{
    auto* formatter = new ScriptedListFormatter(std::make_shared<FormatterProbe>());
    // Kept separately because the filler is ended at the close of this test and the formatter is
    // destroyed with it.
    std::shared_ptr<FormatterProbe> probe = formatter->probe;
    formatter->Then(ListEntry(0x30000071u, true, "Norway"))
        .Then(ListEntry(0x30000072u, false, "Poland"))
        .Then(ListEntry(0xF0000073u, false, "Portugal"))
        .Then(EndRecord(false));
    Run(formatter);
    // The prototype is given each entry's handle in turn and so ends with that of Portugal. It is
    // the command of the popup's own button and must not count as a choice.
    EXPECT_EQ(box.prototype->GetHandle(), 0xF0000073u);
    EXPECT_FALSE(box.prototype->IsChosen());
    const uint32_t handles[] = {0x30000071u, 0x30000072u, 0xF0000073u};
    for (int32_t i = 0; i < 3; ++i) {
        CListBoxEntryReportingCommand* command = CommandOf(box.Entry(i));
        ASSERT_NE(command, nullptr) << i;
        // A button needs a command of its own. If the buttons shared the prototype, each of them
        // would report the last handle.
        EXPECT_NE(command, box.prototype) << i;
        EXPECT_EQ(command->GetHandle(), handles[i]) << i;
        EXPECT_TRUE(command->IsChosen()) << i;
        // The handle differs per button, but the answer, the destructor command and the close
        // animation are the very same objects for all of them.
        EXPECT_EQ(command->GetAnswer(), box.answer) << i;
        EXPECT_EQ(command->GetDestructorCommand(), box.destructor) << i;
        EXPECT_EQ(command->GetCloseAnimationCommand(), box.closeAnimation) << i;
    }

    // The third entry is clicked: its command reports, the close animation follows.
    kit.Post(CommandOf(box.Entry(2)));
    // A single pass runs the clicked command but not what it posts. That is why the close
    // animation and the stop of the search can still be counted as waiting below, until the pump
    // runs them.
    kit.Pass();
    // The command holds the handle unsigned and the log holds it signed. 0xF0000073 has its top
    // bit set, so it appears in the log as -268435341, and the expected value needs the cast.
    EXPECT_EQ(box.log->choices, (std::vector<std::pair<int32_t, bool>>{{static_cast<int32_t>(0xF0000073u), true}}));
    // The click has already told the destructor command which command to post, although the
    // destructor itself has not run yet.
    EXPECT_EQ(box.destructor->chosen, box.answer);
    EXPECT_EQ(kit.WaitingOf<StandInCloseAnimation>().size(), 1u);
    EXPECT_EQ(kit.WaitingOf<NavigationManagement::CStopCurSearchCmd>().size(), 1u);

    // Closed: the destructor posts the answer, ends the filler and deletes the popup.
    kit.Pump();
    EXPECT_EQ(box.log->destructorRuns, 1);
    EXPECT_TRUE(box.log->chosenWasAnswer);
    EXPECT_EQ(box.log->answerRuns, 1);
    EXPECT_TRUE(probe->destroyed);
    EXPECT_EQ(kit.Object(ListBoxKit::kPopupId), nullptr);
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(ListBoxFillerTest, EveryEntryButtonReportsItsOwnHandleThroughTheAnswer)
{
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(71, true, "Austria"))
        .Then(ListEntry(72, false, "Belgium"))
        .Then(ListEntry(73, false, "Chile"));
    Run(formatter);
    // All three clicked before the popup closes: each reports what it carries.
    for (int32_t i = 0; i < 3; ++i)
        kit.Post(CommandOf(box.Entry(i)));
    kit.Pass();
    // The choices appear in the order of the clicks, each with its own handle and the chosen flag
    // set.
    EXPECT_EQ(box.log->choices, (std::vector<std::pair<int32_t, bool>>{{71, true}, {72, true}, {73, true}}));
}

TEST_F(ListBoxFillerTest, PopupButtonLeavesWithTheLastHandleNotChosen)
{
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(81, true, "Romania")).Then(ListEntry(82, false, "Serbia")).Then(EndRecord(false));
    Run(formatter);
    kit.Post(box.prototype);
    kit.Pump();
    // The end record does not touch the handle, so it is still 82 from the last entry. The false
    // flag tells the receiver that no entry was picked.
    EXPECT_EQ(box.log->choices, (std::vector<std::pair<int32_t, bool>>{{82, false}}));
    // The answer runs even when nothing was chosen, so the requester is not left waiting.
    EXPECT_EQ(box.log->answerRuns, 1);
}

// The search session manager's release, recorded.
struct RecordingRelease : ISearchListenerRelease {
    // Notes the address only and neither deletes the command nor calls it.
    void ReleaseListener(CGUICommand* command) override { released.push_back(command); }
    std::vector<CGUICommand*> released;
};

TEST_F(ListBoxFillerTest, FillerPostedAfterItsPopupWasDeletedTouchesNothingAndEndsItself)
{
    // The slot outlives this test, so its content is kept here and put back at the end.
    std::shared_ptr<ISearchListenerRelease> previous = ServiceSlot<ISearchListenerRelease>::Get();
    auto release = std::make_shared<RecordingRelease>();
    ServiceSlot<ISearchListenerRelease>::InstallObject(release);

    auto* formatter = new ScriptedListFormatter();
    std::shared_ptr<FormatterProbe> probe = formatter->probe;
    // The first run takes Spain and the end record. Sweden stays in the script as bait: a filler
    // that still worked after the popup's deletion would read it and raise the call count.
    formatter->Then(ListEntry(91, true, "Spain")).Then(EndRecord(false)).Then(ListEntry(92, true, "Sweden"));
    CListBoxFillerCmd* filler = Run(formatter);
    std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    ASSERT_TRUE(hub);
    // Counted before the filler subscribes, so the same number afterwards means that the filler
    // removed its own subscription.
    const size_t subscribers = hub->GetSubscriberCount(HubEvent::SearchList);
    // Without an object id, as the search start subscribes it: not made persistent.
    ASSERT_TRUE(hub->Subscribe(HubEvent::SearchList, filler, 0));
    EXPECT_FALSE(filler->IsPersistent());
    const int callsBefore = probe->calls;

    // The popup goes without the destructor command: its button took the prototype along.
    delete box.popup;
    // The box lives on until the fixture is torn down and must not keep a pointer to the deleted
    // popup.
    box.popup = nullptr;
    // The filler notices the deletion by itself, as no destructor command ran to tell it.
    EXPECT_TRUE(filler->IsPopupDeleted());
    // The next results of the search post the filler.
    kit.Post(filler);
    kit.Pass();
    EXPECT_EQ(probe->calls, callsBefore);
    // The destroyed formatter shows that the filler really ended and did not merely skip the run.
    EXPECT_TRUE(probe->destroyed);
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), subscribers);
    // The filler has ended by now, so its pointer serves as an address to compare and must not be
    // followed.
    EXPECT_EQ(release->released, (std::vector<CGUICommand*>{filler}));
    EXPECT_TRUE(kit.trace.texts.empty());

    if (previous)
        ServiceSlot<ISearchListenerRelease>::InstallObject(previous);
    else
        ServiceSlot<ISearchListenerRelease>::Clear();
}

} // namespace
