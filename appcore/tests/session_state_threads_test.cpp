// The junction view and route option flags are written on the interface thread while the
// hub's junction view handler reads them on the drawer's thread.
#include "appcore/nav_session_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Mended: the flags were plain bools read on another thread than the one writing them.
TEST(SessionStateThreads, JunctionViewFlagsAreReadOnTheDrawersThreadWhileTheInterfaceSetsThem)
{
    CNavSessionState state;
    std::atomic<bool> stop{false};
    std::atomic<int> seenReady{0};
    std::thread drawer([&] {
        while (!stop) {
            if (state.IsJunctionViewActive() && state.IsJunctionViewReady())
                ++seenReady;
            (void)state.AreRouteOptionsChanged();
        }
    });
    for (int i = 0; i < 20000; ++i) {
        state.SetJunctionViewActive(i % 3 != 0);
        state.SetJunctionViewReady(i % 2 == 0);
        state.SetRouteOptionsChanged(i % 5 == 0);
    }
    state.SetJunctionViewActive(true);
    state.SetJunctionViewReady(true);
    while (seenReady == 0)
        std::this_thread::yield();
    stop = true;
    drawer.join();
    EXPECT_TRUE(state.IsJunctionViewActive());
    EXPECT_TRUE(state.IsJunctionViewReady());
    EXPECT_FALSE(state.AreRouteOptionsChanged());
}

} // namespace
