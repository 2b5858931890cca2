// The history lives on the interface thread; the core's position handler reads the current
// dialog number on the positioning thread, the route jobs read the route request state on
// theirs.
#include "appcore/dialog_history.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "appcore/tests/history_fakes.h"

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

} // namespace
