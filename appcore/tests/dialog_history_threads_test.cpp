// The history lives on the interface thread; the core's position handler reads the current
// dialog number on the positioning thread, the route jobs read the route request state on
// theirs, and the hardware back key asks for a Back step from the key layer's thread.
#include "appcore/dialog_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "appcore/dialog_history_back_cmd.h"
#include "appcore/tests/history_fakes.h"
#include "extcomp/gui/core/gui_command_handler.h"

namespace {

// Mended: both words were plain ints written on the interface thread and read on others.
TEST(DialogHistoryThreads, CurrentDialogAndRouteRequestStateAreReadOnOtherThreads)
{
    RecordingHistory installed;
    std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    std::atomic<bool> stop{false};
    std::atomic<int> seenMapWithRoute{0};
    std::thread positioning([&] {
        while (!stop) {
            if (CDialogHistory::Instance()->GetCurrentIndex() == 3 && GetRouteRequestState() == 2)
                ++seenMapWithRoute;
        }
    });
    for (int32_t i = 0; i < 20000; ++i) {
        history->SetCurrentIndex(i % 24);
        SetRouteRequestState(i % 4);
    }
    history->SetCurrentIndex(3);
    SetRouteRequestState(2);
    while (seenMapWithRoute == 0)
        std::this_thread::yield();
    stop = true;
    positioning.join();
    EXPECT_EQ(history->GetCurrentIndex(), 3);
    EXPECT_EQ(GetRouteRequestState(), 2);
    ResetRouteRequestState();
}

// Mended: the hardware back key stepped the unlocked history on the key layer's thread.
TEST(DialogHistoryThreads, BackRequestedOnAnotherThreadWaitsForItsCommandOnTheInterfaceThread)
{
    EXPECT_FALSE(CDialogHistoryBackCmd::Post()); // no command queue: nothing to run it
    CGUICommandHandler::CreateInstance();
    CGUICommandHandler& queue = *CGUICommandHandler::GetInstance();
    {
        RecordingHistory installed;
        HistoryRecorder& recorder = Recorder();
        std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
        constexpr int kPresses = 40;
        std::atomic<int> posted{0};
        std::thread keys([&] {
            for (int i = 0; i < kPresses; ++i)
                posted += CDialogHistoryBackCmd::Post() ? 1 : 0;
        });
        // The interface thread goes on switching dialogs meanwhile.
        for (int32_t round = 0; round < 500; ++round) {
            ASSERT_TRUE(history->Push(1, round));
            history->SetCurrentIndex(1);
            ASSERT_TRUE(history->CommitPending());
            DialogHistoryEntryPtr root;
            ASSERT_TRUE(history->GetEntry(0, root));
            ASSERT_TRUE(history->TruncateAfter(root.get()));
        }
        keys.join();
        ASSERT_EQ(posted, kPresses);
        EXPECT_FALSE(history->IsGoingBack());
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "Show 9"), 0);

        ASSERT_TRUE(history->Push(6, 0));
        ASSERT_TRUE(history->CommitPending());
        SetRouteRequestState(2);
        recorder.Take();
        while (queue.GetWaitingCount() != 0 || queue.GetWorkingCount() != 0)
            queue.Process();
        EXPECT_TRUE(history->IsGoingBack());
        // Nobody showed the root, so the stack was never cut: each press stepped back from 6.
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "Leave 6"), kPresses);
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "Show 9"), kPresses);
        EXPECT_EQ(GetRouteRequestState(), kNoRouteRequest);
        // Each command left the queue after its run.
        EXPECT_EQ(queue.GetIdleCount() + queue.GetCompletedCount(), 0u);
    }
    CGUICommandHandler::DeleteInstance();
}

} // namespace
