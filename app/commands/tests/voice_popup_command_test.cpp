// The voice command popups' handler, each state driven by hand as its buttons and fillers would
// post it: what the state posts and binds (with the fade rectangle by parent), the countdown on
// the timer, the training fillers subscribed to kind 25, missing buttons reported in order with
// the bindings made before them kept, the formatters answering false, and the stream form.
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/voice_popup_command.h"
#include "app/controls/countdown.h"
#include "app/dialog_table.h"
#include "app/fillers/voice_fillers.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_timer.h"
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/favorite_cmds.h"

namespace {

// Converts pixels to 16.16 fixed point: Px(40) is 2621440.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
// Bound reports in this order, so the expected bindings in the state table must list 354 before
// 355 and 514 before 363.
constexpr int32_t kButtons[] = {354, 355, 514, 363};

// A command as the test reads it: what it does and, for the popup commands, what follows.
std::string Describe(CGUICommand* command)
{
    // Ends the recursion: a popup or switch command without a follow-up is written as "-> none".
    if (!command)
        return "none";
    // Follow-ups are described recursively, so a whole chain becomes one string. State 3 gives
    // "close 27 fade 2 -> load 30 under 137 fade 2 modal -> voice 5 137".
    if (auto* load = dynamic_cast<CNavLoadPopupCmd*>(command))
        return "load " + std::to_string(load->GetDialogNumber()) + " under " +
               std::to_string(load->GetParentObjectId()) + " fade " + std::to_string(load->GetFadeRectangleId()) +
               (load->GetSetModalDialog() ? " modal" : "") + (load->GetLoadKeyboard() ? " keyboard" : "") + " -> " +
               Describe(load->GetFollowUpCommand());
    if (auto* close = dynamic_cast<CNavDestroyPopupCmd*>(command))
        return "close " + std::to_string(close->GetDialogNumber()) + " fade " +
               std::to_string(close->GetFadeRectangleId()) + (close->GetDestroyKeyboard() ? " keyboard" : "") + " -> " +
               Describe(close->GetFollowUpCommand());
    if (auto* voice = dynamic_cast<CNavHandleVoicePopupCmd*>(command))
        return "voice " + std::to_string(voice->GetState()) + " " + std::to_string(voice->GetParentObjectId());
    if (auto* sw = dynamic_cast<CNavSwitchDialogCommand*>(command))
        return "switch " + std::to_string(sw->GetSourceDialog()) + " " + std::to_string(sw->GetTargetDialog()) + " " +
               std::to_string(sw->GetTriggerId()) + (sw->GetCheck() ? " check" : "") + " -> " +
               Describe(sw->GetFollowUp());
    if (auto* filler = dynamic_cast<CRecordedVoiceCommandsFillerCmd*>(command))
        return "recorded " + std::to_string(filler->GetTargetID());
    if (auto* filler = dynamic_cast<CVoiceCommandMessageFillerCmd*>(command))
        return "message " + std::to_string(filler->GetTargetID());
    if (dynamic_cast<CVoicePopupCmd*>(command))
        return "training";
    if (dynamic_cast<CFlagCmd*>(command))
        return "flag";
    if (dynamic_cast<CSubscribeEventCmd*>(command))
        return "subscribe";
    // The name's form depends on the compiler, so expectations should not rely on it. It serves to
    // identify an unexpected command in a failure message.
    return typeid(*command).name();
}

// Sets up the properties and the font that the countdown needs, and installs the voice builders
// for the length of one test.
class VoicePopupTest : public testing::Test {
protected:
    VoicePopupTest()
    {
        // What the countdown's text reads at construction.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        // Registered with the same 3 and 14 that were stored in the first two properties above, so
        // the countdown's text finds a matching font.
        kit.fillers.nav.tree->gfx.RegisterFont(3, "sans", 14, 0);
        InstallVoicePopupCommandBuilders();
    }
    ~VoicePopupTest() override { UninstallVoicePopupCommandBuilders(); }

    // The popups' objects, in a panel of their own under the root.
    CGUICompositeObject* AddPopupObjects(const std::vector<int32_t>& buttons, bool countdown)
    {
        // Returned to the caller, which can delete the panel and its children before building
        // another set with the same ids.
        CGUICompositeObject* panel = kit.fillers.AddComposite(900);
        for (int32_t id : buttons)
            new CGUIButton(0, 0, Px(10), Px(10), CTextString("b"), panel, id, nullptr);
        if (countdown)
            new CNavCountdown(0, 0, Px(40), Px(10), panel, nullptr, 358, nullptr, 0, 0, 5);
        return panel;
    }
    // Runs the state once as a button or filler posts it; what it posted still waits. The
    // cases give the parent as the number a stream holds.
    std::vector<std::string> Run(int32_t state, int32_t parent)
    {
        // One pass runs the handler and no more. The commands it posts wait for the next pass, so
        // they can be described here without having taken effect.
        kit.PostOnce(new CNavHandleVoicePopupCmd(state, ui::ObjectId(parent)));
        kit.fillers.Pass();
        std::vector<std::string> posted;
        for (CGUICommand* command : kit.fillers.Waiting())
            posted.push_back(Describe(command));
        return posted;
    }
    // Skips missing buttons as well as those without a command, so the two look alike in the
    // result. Tests that care about the difference build the buttons themselves.
    std::vector<std::string> Bound() const
    {
        std::vector<std::string> bound;
        for (int32_t id : kButtons)
            if (auto* button = dynamic_cast<CGUIButton*>(kit.Object(id)))
                if (button->GetCommand())
                    bound.push_back(std::to_string(id) + ": " + Describe(button->GetCommand()));
        return bound;
    }
    // The timer is a singleton that may hold other entries, so tests compare counts before and
    // after instead of expecting a fixed number.
    uint32_t TimedObjects() const { return CGUITimer::GetInstance()->GetEntryCount(); }

    CommandTestKit kit;
};

// One row of the state table. The posted commands are in queue order and the bindings in the order
// of kButtons, both written as Describe puts them.
struct StateCase {
    int32_t state;
    int32_t parent;
    std::vector<std::string> posted;
    std::vector<std::string> bound;
    int timedChange; // objects on the framework's timer after the state, less before
};

class VoiceStateTest : public VoicePopupTest, public testing::WithParamInterface<StateCase> {};

TEST_P(VoiceStateTest, PostsAndBindsItsStep)
{
    const StateCase& c = GetParam();
    // Every state gets the full set of buttons and the countdown, so a binding the state should
    // not make would be noticed too.
    AddPopupObjects({354, 355, 514, 363}, true);
    auto* countdown = dynamic_cast<CNavCountdown*>(kit.Object(358));
    // State 12 takes a running countdown off the timer.
    if (c.state == 12)
        countdown->StartOneSecondTimer();
    // Counted after the countdown of state 12 was started. The running countdown is thus included,
    // and taking it off gives -1, while state 6 starts one and gives 1.
    const uint32_t timedBefore = TimedObjects();
    EXPECT_EQ(Run(c.state, c.parent), c.posted);
    EXPECT_EQ(Bound(), c.bound);
    // The counts are unsigned, so they are converted before subtracting. Otherwise the expected -1
    // would wrap around to a huge number.
    EXPECT_EQ(static_cast<int>(TimedObjects()) - static_cast<int>(timedBefore), c.timedChange);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty trace.
    EXPECT_TRUE(kit.fillers.trace.texts.empty()) << kit.fillers.trace.texts.front();
}

// The step shared by states 3 and 10, which differ only in the voice state that follows it.
const std::string kMessage30 = "load 30 under 137 fade 2 modal -> ";
// The rows link up. State 3 loads popup 30 and continues with 5, whose button 354 leads back to 2.
// States 10, 11 and 8 form the same loop, but there button 355 raises no flag. State 4 leads to 6,
// whose button 514 runs 12, which posts 7.
INSTANTIATE_TEST_SUITE_P(
    States, VoiceStateTest,
    testing::Values(
        StateCase{0, 137, {"recorded 21"}, {}, 0},
        // The fade rectangle of a run: 2 under the address book list and object 14, else none.
        StateCase{1, 137, {"load 29 under 137 fade 2 modal -> none"}, {}, 0},
        StateCase{1, 14, {"load 29 under 14 fade 2 modal -> none"}, {}, 0},
        StateCase{1, 21, {"load 29 under 21 fade 0 modal -> none"}, {}, 0},
        StateCase{1, 0, {"load 29 under 0 fade 0 modal -> none"}, {}, 0},
        StateCase{2, 137, {"load 27 under 137 fade 2 modal -> training", "subscribe"}, {}, 0},
        StateCase{3, 137, {"close 27 fade 2 -> " + kMessage30 + "voice 5 137"}, {}, 0},
        StateCase{4, 21, {"close 27 fade 0 -> load 28 under 21 fade 0 modal -> voice 6 21"}, {}, 0},
        StateCase{5, 137, {"message 360"}, {"354: close 30 fade 2 -> voice 2 137", "355: close 30 fade 2 -> flag"}, 0},
        StateCase{6, 137, {"message 361"}, {"514: voice 12 137", "363: close 28 fade 2 -> flag"}, 1},
        // Whatever the parent, navigation starts with focus object 514.
        StateCase{7, 21, {"flag", "switch 9 3 514 check -> none"}, {}, 0},
        StateCase{8, 137, {"load 27 under 137 fade 2 modal -> training", "subscribe"}, {}, 0},
        StateCase{9, 137, {"close 27 fade 2 -> none", "flag"}, {}, 0},
        StateCase{10, 137, {"close 27 fade 2 -> " + kMessage30 + "voice 11 137"}, {}, 0},
        StateCase{11, 137, {"message 360"}, {"354: close 30 fade 2 -> voice 8 137", "355: close 30 fade 2 -> none"}, 0},
        StateCase{12, 137, {"voice 7 14"}, {}, -1}, StateCase{13, 137, {}, {}, 0}));

TEST_F(VoicePopupTest, StateTwelveWithoutACountdownStillStartsNavigation)
{
    // No popup objects were built, so object 358 is missing. The state skips the countdown without
    // a report, and it posts parent 14 although it was given 137.
    EXPECT_EQ(Run(12, 137), std::vector<std::string>{"voice 7 14"});
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// The training states subscribe their filler to kind 25 on the training popup's text; an
// event then posts it.
TEST_F(VoicePopupTest, TheTrainingStatesSubscribeTheirFillerToVoiceRecognition)
{
    std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    ASSERT_NE(hub, nullptr);
    for (int32_t state : {2, 8}) {
        SCOPED_TRACE(state);
        // Compared as a difference, because the hub is shared and may already have subscribers.
        const size_t before = hub->GetSubscriberCount(HubEvent::VoiceRecognition);
        kit.PostOnce(new CNavHandleVoicePopupCmd(state, ui::ObjectId{137}));
        // The first pass runs the state, which posts the subscription. The second runs that
        // subscription, and the count rises only then.
        kit.fillers.Pass();
        kit.fillers.Pass();
        EXPECT_EQ(hub->GetSubscriberCount(HubEvent::VoiceRecognition), before + 1);
        // Firing leaves the subscribed filler waiting in the queue. It has not run yet when its
        // type and target are checked below.
        hub->Fire(HubEvent::VoiceRecognition);
        if (state == 2) {
            ASSERT_EQ(kit.fillers.WaitingOf<CVoiceCommandMatchedFillerCmd>().size(), 1u);
            EXPECT_EQ(kit.fillers.WaitingOf<CVoiceCommandMatchedFillerCmd>()[0]->GetTargetID(), 359);
        } else {
            ASSERT_EQ(kit.fillers.WaitingOf<CVoiceTrainingFinishedFillerCmd>().size(), 1u);
            EXPECT_EQ(kit.fillers.WaitingOf<CVoiceTrainingFinishedFillerCmd>()[0]->GetTargetID(), 359);
        }
        // With no recogniser the matched filler ends the subscriptions and posts no step.
        kit.Pump();
        EXPECT_TRUE(kit.fillers.WaitingOf<CNavHandleVoicePopupCmd>().empty());
    }
}

TEST_F(VoicePopupTest, MissingButtonsAreReportedInOrderAndEarlierBindingsStay)
{
    const std::string repeat =
        "ERROR: CNavHandleVoicePopupCmd::Do: The pointer of repeat button in the popup does not exist.\n";
    const std::string cancel =
        "ERROR: CNavHandleVoicePopupCmd::Do: The pointer of the cancel button in the popup does not exist.\n";
    const std::string start =
        "ERROR: CNavHandleVoicePopupCmd::Do: The pointer of start navigation button in the popup does not exist.\n";
    const std::string matchedCancel =
        "ERROR: CNavHandleVoicePopupCmd::Do: The pointer of the cancel button in the voice "
        "matched popup does not exist.\n";
    const std::string countdown =
        "ERROR: CNavHandleVoicePopupCmd::Do: The countdown object in the voice matched popup does not exist.\n";
    struct Case {
        int32_t state;
        // The buttons that exist for the case. The countdown is left out of all of them.
        std::vector<int32_t> present;
        std::string text;
        // The buttons that must have a command afterwards, in the order of present.
        std::vector<int32_t> bound;
    };
    // The rows show the order of the lookups. State 11 with just 355 reports the repeat button and
    // leaves 355 unbound, since 354 is looked up first. State 6 looks for 514, then 363, then the
    // countdown, so with both buttons present both are already bound when it fails.
    const Case cases[] = {
        {5, {}, repeat, {}}, {5, {354}, cancel, {354}},        {11, {355}, repeat, {}},
        {6, {}, start, {}},  {6, {514}, matchedCancel, {514}}, {6, {514, 363}, countdown, {514, 363}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        kit.fillers.trace.texts.clear();
        CGUICompositeObject* panel = AddPopupObjects(c.present, false);
        Run(c.state, 137);
        // Exactly two texts in this order: first the missing object, then the handler's general
        // message with the number of the state.
        EXPECT_EQ(kit.fillers.trace.texts,
                  (std::vector<std::string>{c.text, "ERROR: CNavHandleVoicePopupCmd::Do: An Exception happened by "
                                                    "handling the command with ID (" +
                                                        std::to_string(c.state) + ") .\n"}));
        std::vector<int32_t> bound;
        for (int32_t id : c.present)
            if (static_cast<CGUIButton*>(kit.Object(id))->GetCommand())
                bound.push_back(id);
        EXPECT_EQ(bound, c.bound);
        // The next case uses the same ids, and a button left over from this one would be found in
        // place of a missing one.
        delete panel;
    }
}

TEST_F(VoicePopupTest, TheFormattersOfThisBuildAnswerFalse)
{
    // Starts as true, so it differs from the false that the call itself is expected to return.
    bool recorded = true;
    EXPECT_FALSE(CVoiceResultFormatter().GetData(recorded));
    VoiceMatchData match;
    EXPECT_FALSE(CVoiceMatchFormatter().GetData(match));
}

TEST_F(VoicePopupTest, TheStreamFormReadsItsFieldsAndRefusesALaterVersion)
{
    // Both records carry the same fields and differ only in id and version, so the version alone
    // decides that dialog 12 loads and dialog 13 is refused.
    auto button = [](int32_t id, const std::string& version) {
        return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) +
               "><CNavHandleVoicePopupCmd ClassVersion='" + version + "' State='8' ParentObjectID='137'/></CGUIButton>";
    };
    kit.dialogs.Add(12, 120, KitDialogs::Dialog(120, button(121, "1")));
    kit.dialogs.Add(13, 130, KitDialogs::Dialog(130, button(131, "2")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto* handler =
        dynamic_cast<CNavHandleVoicePopupCmd*>(dynamic_cast<CGUIButton*>(loaded->GetObjectByID(121))->GetCommand());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetState(), 8);
    EXPECT_EQ(handler->GetParentObjectId(), 137);

    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    // The load may throw or return null. When it throws, the pointer keeps its initial null, so
    // one check covers both.
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(13));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    delete refused;
    const auto& texts = kit.fillers.trace.texts;
    // Searches the whole trace, because other texts may be written while the load is being given
    // up.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "ERROR: CNavHandleVoicePopupCmd::ReadFromStream: Incompatible class version!             "
                        "Current version is 1, read version is 2.\n"),
              texts.end());
}

} // namespace
