/*
 * Drives a dialog history with recorded entries and compares two things: the stack, bottom first
 * with the pending slot on top, and the Leave, CanShow and Show calls in the order they came. A
 * forward switch takes three steps: Push makes a pending entry, SetCurrentIndex reports the dialog
 * that is shown, CommitPending stores the entry. Back shows the entry below but leaves the stack
 * as it is, so the caller cuts it with TruncateAfter. Calls pile up in one shared recorder, so
 * tests drain it with Take before the step they measure. The route request tests use the
 * process-wide history and the state tied to it.
 */
#include "appcore/dialog_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appcore/tests/history_fakes.h"

namespace {

using Calls = std::vector<std::string>;

// The answer of GetEntry is dropped on purpose: an index without an entry gives an empty pointer,
// which a comparison in the calling test then shows.
DialogHistoryEntryPtr At(const CDialogHistory& history, int32_t index)
{
    DialogHistoryEntryPtr entry;
    history.GetEntry(index, entry);
    return entry;
}

// The entries of the stack and the pending slot, bottom first, as "type/parameter".
std::vector<std::string> Stack(const CDialogHistory& history)
{
    std::vector<std::string> out;
    DialogHistoryEntryPtr entry;
    // The pending entry answers to the index just above the last stored one, so this loop picks it
    // up without a separate call and ends at the first index that is refused. With 1 opened and 6
    // only pushed, the result is 9/0, 1/0, 6/0.
    for (int32_t i = 0; history.GetEntry(i, entry); ++i)
        out.push_back(std::to_string(entry->GetType()) + "/" + std::to_string(entry->GetParameter()));
    return out;
}

// A switch carried through: pushed, and its dialog shown.
void Open(CDialogHistory& history, int32_t dialog, int32_t parameter = 0)
{
    // A failed ASSERT_TRUE returns from Open only; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(history.Push(dialog, parameter));
    // Plays the part of the shown dialog. The current index follows this report and not the push:
    // after a bare Push it is still the old one.
    history.SetCurrentIndex(dialog);
    ASSERT_TRUE(history.CommitPending());
}

// A history gets its root from an entry factory while it is being made, so the factory has to be
// in place before a test makes its first CDialogHistory. Holding installed as a member sees to
// that.
class DialogHistoryTest : public ::testing::Test {
protected:
    RecordingHistory installed;
    HistoryRecorder& recorder = Recorder();
};

TEST_F(DialogHistoryTest, EdgeCases)
{
    struct Case {
        const char* name;
        std::function<void(CDialogHistory&, HistoryRecorder&)> run;
    };
    const Case cases[] = {
        {"a new history holds the root and has shown nothing",
         [](CDialogHistory& h, HistoryRecorder& r) {
             EXPECT_EQ(h.GetCurrentIndex(), -1);
             EXPECT_FALSE(h.IsGoingBack());
             EXPECT_FALSE(h.Back());
             EXPECT_EQ(Stack(h), (std::vector<std::string>{"9/0"}));
             // Starts out holding the root so that the failed lookup below has something to clear;
             // an empty start would prove nothing.
             DialogHistoryEntryPtr entry = At(h, 0);
             EXPECT_FALSE(h.GetEntry(1, entry));
             EXPECT_EQ(entry, nullptr);
             EXPECT_FALSE(h.GetEntry(-1, entry));
             EXPECT_TRUE(r.calls.empty());
         }},
        {"a push of a number outside the dialog table keeps the pending entry",
         [](CDialogHistory& h, HistoryRecorder& r) {
             ASSERT_TRUE(h.Push(1, 7));
             const DialogHistoryEntryPtr pending = At(h, 1);
             r.Take();
             EXPECT_FALSE(h.Push(24, 3));
             EXPECT_FALSE(h.Push(-1, 3));
             // Compares the pointers, not number and parameter: the refused pushes must not even
             // have rebuilt the pending entry.
             EXPECT_EQ(At(h, 1), pending);
             EXPECT_TRUE(r.calls.empty());
         }},
        {"pushing the root dialog from deep in the history leaves a fresh root alone",
         [](CDialogHistory& h, HistoryRecorder&) {
             const DialogHistoryEntryPtr oldRoot = At(h, 0);
             Open(h, 1, 7);
             Open(h, 6);
             Open(h, 4, 229);
             ASSERT_TRUE(h.Push(2, 0));
             // Four entries and a pending 2/0 shrink to one. The new root carries parameter 0 and
             // not the 5 given here, and it is another object than the first root.
             EXPECT_TRUE(h.Push(9, 5));
             EXPECT_EQ(Stack(h), (std::vector<std::string>{"9/0"}));
             EXPECT_NE(At(h, 0), oldRoot);
         }},
        {"a top entry that refuses to be left stops Push and Back from entering",
         [](CDialogHistory& h, HistoryRecorder& r) {
             Open(h, 1);
             r.refuseLeave = {1};
             r.Take();
             // The new entry is made before the top one is asked to leave, so a refusal gives
             // false and still leaves 6/0 in the pending slot.
             EXPECT_FALSE(h.Push(6, 0));
             EXPECT_EQ(r.Take(), (Calls{"Leave 1"}));
             // The refused push's entry waits until the next push replaces it.
             EXPECT_EQ(Stack(h), (std::vector<std::string>{"9/0", "1/0", "6/0"}));
             // Back answers true and raises its flag although dialog 1 refused, whereas Push
             // answered false. Here only the call list, with no CanShow or Show in it, tells that
             // nothing was entered.
             EXPECT_TRUE(h.Back());
             EXPECT_EQ(r.Take(), (Calls{"Leave 1"}));
             EXPECT_TRUE(h.IsGoingBack());
         }},
        {"the pending entry's index is the number of stored entries; entries are known by identity",
         [](CDialogHistory& h, HistoryRecorder& r) {
             Open(h, 1, 7);
             ASSERT_TRUE(h.Push(6, 0));
             const DialogHistoryEntryPtr pending = At(h, 2);
             int32_t index = -1;
             EXPECT_TRUE(h.IndexOf(pending.get(), index));
             // 9/0 and 1/7 are stored at 0 and 1, so the pending entry answers to 2.
             EXPECT_EQ(index, 2);
             EXPECT_TRUE(h.Find(pending.get()));
             // Same number and parameter as the stored 1/7 but a different object, so neither Find
             // nor IndexOf may take it for that entry.
             RecordingEntry twin(1, 7, r);
             EXPECT_FALSE(h.Find(&twin));
             EXPECT_FALSE(h.IndexOf(&twin, index));
             EXPECT_TRUE(h.Find(At(h, 1).get()));
         }},
        {"truncating before a pending entry that is not stored empties the stack",
         [](CDialogHistory& h, HistoryRecorder&) {
             Open(h, 1);
             ASSERT_TRUE(h.Push(18, 0));
             const DialogHistoryEntryPtr start = At(h, 2);
             // Both 9/0 and 1/0 lie before the pending entry and go. It then answers to index 0
             // while still pending, and Back fails because nothing is below it.
             EXPECT_TRUE(h.TruncateBefore(start.get()));
             EXPECT_EQ(At(h, 0), start);
             EXPECT_FALSE(h.Back());
             // Shown, the start dialog becomes the bottom.
             EXPECT_TRUE(h.CommitPending());
             EXPECT_EQ(Stack(h), (std::vector<std::string>{"18/0"}));
         }},
        // Mended: an empty entry matched the empty pending slot, so cutting after "nothing"
        // answered true as if it had found the pending entry.
        {"an empty entry is found nowhere, also with no pending entry",
         [](CDialogHistory& h, HistoryRecorder&) {
             Open(h, 1);
             // A marker value: a failed IndexOf leaves the caller's index alone, unlike
             // IndexOfType, which writes -1 when it finds nothing.
             int32_t index = 5;
             EXPECT_FALSE(h.TruncateAfter(nullptr));
             EXPECT_FALSE(h.TruncateBefore(nullptr));
             EXPECT_FALSE(h.Find(nullptr));
             EXPECT_FALSE(h.IndexOf(nullptr, index));
             EXPECT_EQ(index, 5);
             EXPECT_EQ(Stack(h), (std::vector<std::string>{"9/0", "1/0"}));
         }},
        {"indexes by dialog number: the first stored entry, else the pending one",
         [](CDialogHistory& h, HistoryRecorder&) {
             // The stack becomes 9/0, 1/7, 6/0, 1/8 with 4/0 pending. Dialog 1 is stored at 1 and
             // 3, and the lower index wins; dialog 4 is found only in the pending slot, at 4.
             Open(h, 1, 7);
             Open(h, 6);
             Open(h, 1, 8);
             ASSERT_TRUE(h.Push(4, 0));
             int32_t index = 0;
             EXPECT_TRUE(h.IndexOfType(1, index));
             EXPECT_EQ(index, 1);
             EXPECT_TRUE(h.IndexOfType(4, index));
             EXPECT_EQ(index, 4);
             EXPECT_FALSE(h.IndexOfType(13, index));
             EXPECT_EQ(index, -1);
             DialogHistoryEntryPtr entry;
             EXPECT_FALSE(h.GetEntry(5, entry));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case that sets refuseLeave does not clear it, and later cases have to leave dialog 1
        // as well, so they depend on this reset and on a history of their own.
        recorder.Reset();
        CDialogHistory history;
        c.run(history, recorder);
    }
}

TEST_F(DialogHistoryTest, PushPushBackCommitTruncateAsksTheRightEntries)
{
    CDialogHistory history;
    ASSERT_TRUE(history.Push(1, 7));
    // The top entry is left first, and the new one is then asked before it is shown. The recorder
    // leaves out a parameter of 0, so "Leave 9" and the "9/0" of Stack mean the same entry.
    EXPECT_EQ(recorder.Take(), (Calls{"Leave 9", "CanShow 1/7", "Show 1/7"}));
    // Nothing stored and nothing current until the dialog reports itself.
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    EXPECT_TRUE(history.SetCurrentIndex(1));
    EXPECT_TRUE(history.CommitPending());
    EXPECT_FALSE(history.CommitPending());
    // Kept now because the cut after the Back step needs the very entry that was returned to.
    const DialogHistoryEntryPtr destination = At(history, 1);

    ASSERT_TRUE(history.Push(6, 0));
    EXPECT_EQ(recorder.Take(), (Calls{"Leave 1/7", "CanShow 6", "Show 6"}));
    history.SetCurrentIndex(6);
    ASSERT_TRUE(history.CommitPending());

    EXPECT_TRUE(history.Back());
    EXPECT_EQ(recorder.Take(), (Calls{"Leave 6", "CanShow 1/7", "Show 1/7"}));
    EXPECT_TRUE(history.IsGoingBack());
    // The stack waits for the previous dialog to be shown and to cut after itself.
    EXPECT_EQ(Stack(history), (std::vector<std::string>{"9/0", "1/7", "6/0"}));
    history.SetCurrentIndex(1);
    // A Back step makes no pending entry, so there is nothing to store; the cut below is what
    // removes 6/0.
    EXPECT_FALSE(history.CommitPending());
    EXPECT_TRUE(history.TruncateAfter(destination.get()));
    EXPECT_EQ(Stack(history), (std::vector<std::string>{"9/0", "1/7"}));
    EXPECT_EQ(history.GetCurrentIndex(), 1);

    // An entry that posts something else instead is not shown; the push clears the Back flag.
    recorder.refuseShow = {4};
    // Push answers true although CanShow refused and Show never came; the entry stays in the
    // pending slot.
    ASSERT_TRUE(history.Push(4, 229));
    EXPECT_EQ(recorder.Take(), (Calls{"Leave 1/7", "CanShow 4/229"}));
    EXPECT_FALSE(history.IsGoingBack());
    const DialogHistoryEntryPtr pending = At(history, 2);
    // The pending entry counts as the topmost one, so cutting after it removes nothing. Cutting
    // after the root then takes the stored 1/7 and the pending 4/229 together.
    EXPECT_TRUE(history.TruncateAfter(pending.get()));
    EXPECT_EQ(Stack(history), (std::vector<std::string>{"9/0", "1/7", "4/229"}));
    EXPECT_TRUE(history.TruncateAfter(At(history, 0).get()));
    EXPECT_EQ(Stack(history), (std::vector<std::string>{"9/0"}));
    // The local pointer keeps the object alive, but the history no longer knows it, so both cuts
    // fail as well.
    EXPECT_FALSE(history.Find(pending.get()));
    EXPECT_FALSE(history.TruncateAfter(pending.get()));
    EXPECT_FALSE(history.TruncateBefore(pending.get()));

    // Cutting before a stored entry keeps it and what lies above it, and the pending entry.
    Open(history, 18);
    Open(history, 1);
    ASSERT_TRUE(history.Push(2, 0));
    // The stack is 9/0, 18/0, 1/0 with 2/0 pending, so index 1 is 18/0 and only the root lies
    // before it.
    const DialogHistoryEntryPtr start = At(history, 1);
    EXPECT_TRUE(history.TruncateBefore(start.get()));
    EXPECT_EQ(Stack(history), (std::vector<std::string>{"18/0", "1/0", "2/0"}));
    history.DropPending();
    EXPECT_EQ(Stack(history), (std::vector<std::string>{"18/0", "1/0"}));
}

// The entries cut the history from their own Leave (the target input and target selection
// dialogs do); the history holds the entries it is asking until it is done with them.
TEST_F(DialogHistoryTest, AnEntryThatCutsTheHistoryWhileBeingLeft)
{
    {
        CDialogHistory history;
        Open(history, 1);
        recorder.onLeaveDialog = 1;
        recorder.onLeave = [&history] { history.TruncateAfter(At(history, 0).get()); };
        recorder.Take();
        // Leaving dialog 1 cuts back to the root in the middle of this call. That removes 1/0,
        // which is just being asked, and the pending 6/0, yet Push answers true.
        EXPECT_TRUE(history.Push(6, 0));
        // The cut dropped the pending entry: nothing is left to show.
        EXPECT_EQ(recorder.Take(), (Calls{"Leave 1"}));
        EXPECT_EQ(Stack(history), (std::vector<std::string>{"9/0"}));
    }
    {
        CDialogHistory history;
        Open(history, 1);
        Open(history, 6);
        recorder.onLeaveDialog = 6;
        recorder.onLeave = [&history] { history.TruncateAfter(At(history, 0).get()); };
        recorder.Take();
        // The cut takes 1/0 off the stack before it is shown. Back still asks and shows it, so it
        // has to hold on to its destination across the Leave call.
        EXPECT_TRUE(history.Back());
        EXPECT_EQ(recorder.Take(), (Calls{"Leave 6", "CanShow 1", "Show 1"}));
        EXPECT_EQ(Stack(history), (std::vector<std::string>{"9/0"}));
    }
}

TEST_F(DialogHistoryTest, EntriesComeFromTheFactoryOfTheirNumberBeforeTheOneOfEveryNumber)
{
    int32_t maps = 0;
    // Factories belong to the class and not to one history, and this one refers to the local maps.
    // Setting null for number 3 further down ends that as well.
    CDialogHistory::SetEntryFactory(3, [&maps](int32_t dialog, int32_t parameter) {
        ++maps;
        return std::make_shared<RecordingEntry>(dialog, parameter, Recorder());
    });
    // Push refuses 24 as outside the dialog table; giving it a factory must not disturb the pushes
    // below.
    CDialogHistory::SetEntryFactory(24, [](int32_t, int32_t) -> DialogHistoryEntryPtr { return nullptr; });
    CDialogHistory history;
    // Set to zero after the history has made its root, so that it counts only what the pushes
    // make.
    recorder.made = 0;
    ASSERT_TRUE(history.Push(3, 20));
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(recorder.made, 0);
    ASSERT_TRUE(history.Push(1, 0));
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(recorder.made, 1);
    // Null removes the number's own factory, and dialog 3 falls back to the general one: maps
    // stays at 1 while made goes to 2.
    CDialogHistory::SetEntryFactory(3, nullptr);
    ASSERT_TRUE(history.Push(3, 20));
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(recorder.made, 2);
}

TEST_F(DialogHistoryTest, WithoutAFactoryNothingIsMadeAndNothingChanges)
{
    CDialogHistory history;
    ASSERT_TRUE(history.Push(1, 7));
    const DialogHistoryEntryPtr pending = At(history, 1);
    CDialogHistory::SetEntryFactory(nullptr);
    EXPECT_FALSE(history.CreatePendingEntry(6, 0));
    EXPECT_FALSE(history.Push(6, 0));
    // The entry is made before the pending slot is touched, so a failed creation leaves the
    // earlier entry where it was.
    EXPECT_EQ(At(history, 1), pending);

    // A history made without one has no root to step from.
    CDialogHistory bare;
    DialogHistoryEntryPtr entry;
    EXPECT_FALSE(bare.GetEntry(0, entry));
    EXPECT_FALSE(bare.Push(1, 0));
    EXPECT_FALSE(bare.Back());
}

// The route request state and the history it cuts are process-wide.
class RouteRequestStateTest : public DialogHistoryTest {
protected:
    // Base class members are constructed first, so the recording factory is in place when this
    // asks for the history.
    std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
};

TEST_F(RouteRequestStateTest, LeavingThePlainMapCutsBackToTheSavedEntrysDialog)
{
    enum Saved { kNone, kSecondMap, kRoutePlanning, kNotInHistory };
    struct Case {
        const char* name;
        int32_t before;
        int32_t savedState;
        Saved savedEntry;
        int32_t after;
        std::vector<std::string> stack; // with the pending entry
        bool savedDropped;
    };
    // The saved entries are picked from this stack by index: 4 is 3/526 and 3 is 6/0. The cut goes
    // by dialog number and stops at the first match, so a saved 3/526 leads back to 3/511 at index
    // 2.
    const std::vector<std::string> whole = {"9/0", "1/0", "3/511", "6/0", "3/526", "2/0"};
    const Case cases[] = {
        {"a saved map entry: back to the first map", 1, 2, kSecondMap, 0, {"9/0", "1/0", "3/511"}, true},
        {"a saved entry of route planning", 1, 0, kRoutePlanning, 2, {"9/0", "1/0", "3/511", "6/0"}, true},
        {"no state saved", 1, kNoRouteRequest, kSecondMap, 0, whole, false},
        {"no entry saved", 1, 2, kNone, 0, whole, false},
        {"staying on the plain map", 1, 2, kSecondMap, 1, whole, false},
        {"not leaving the plain map", 2, 0, kSecondMap, 0, whole, false},
        {"the saved entry's dialog left the history", 1, 2, kNotInHistory, 0, whole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The history outlives a single case, so the stack left by the one before has to go first.
        history->ResetToRoot();
        Open(*history, 1);
        Open(*history, 3, 511);
        Open(*history, 6);
        Open(*history, 3, 526);
        ASSERT_TRUE(history->Push(2, 0));
        ASSERT_EQ(Stack(*history), whole);
        DialogHistoryEntryPtr saved;
        if (c.savedEntry == kSecondMap)
            saved = At(*history, 4);
        else if (c.savedEntry == kRoutePlanning)
            saved = At(*history, 3);
        else if (c.savedEntry == kNotInHistory)
            saved = std::make_shared<RecordingEntry>(13, 0, recorder);
        SetRouteRequestState(c.before);
        // Saved after the starting state is set, so the change to c.after is the only one made
        // with this case's saved pair in place.
        SaveRouteRequestState(c.savedState, saved);

        // A cut needs a change away from state 1 with both a state and an entry saved. In the last
        // row these hold, but no entry has dialog 13, so the stack stays whole while the saved
        // pair is dropped all the same.
        SetRouteRequestState(c.after);
        EXPECT_EQ(GetRouteRequestState(), c.after);
        EXPECT_EQ(Stack(*history), c.stack);
        EXPECT_EQ(GetSavedRouteRequestState(), c.savedDropped ? kNoRouteRequest : c.savedState);
        EXPECT_EQ(GetSavedRouteRequestEntry(), c.savedDropped ? nullptr : saved);
    }
}

TEST_F(RouteRequestStateTest, TheHistorysReturnToItsRootResetsTheState)
{
    const auto expectReset = [] {
        EXPECT_EQ(GetRouteRequestState(), kNoRouteRequest);
        EXPECT_EQ(GetSavedRouteRequestState(), kNoRouteRequest);
        EXPECT_EQ(GetSavedRouteRequestEntry(), nullptr);
    };
    // A push of the root dialog.
    Open(*history, 1);
    Open(*history, 3, 20);
    SetRouteRequestState(1);
    SaveRouteRequestState(2, At(*history, 2));
    ASSERT_TRUE(history->Push(9, 0));
    expectReset();
    EXPECT_EQ(Stack(*history), (std::vector<std::string>{"9/0"}));

    // Not when the dialog refuses to be left.
    Open(*history, 3, 20);
    SetRouteRequestState(2);
    recorder.refuseLeave = {3};
    EXPECT_FALSE(history->Push(9, 0));
    EXPECT_EQ(GetRouteRequestState(), 2);
    // Opening 6 next has to leave dialog 3, which would still refuse.
    recorder.refuseLeave.clear();

    // A Back step onto the root, not onto another dialog.
    Open(*history, 6);
    EXPECT_TRUE(history->Back());
    EXPECT_EQ(GetRouteRequestState(), 2);
    // Back did not shorten the stack. Without this cut the next Back would start from 6 again and
    // reach dialog 3 instead of the root.
    history->TruncateAfter(At(*history, 1).get());
    SaveRouteRequestState(0, At(*history, 1));
    EXPECT_TRUE(history->Back());
    expectReset();
}

} // namespace
