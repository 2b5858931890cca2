/*
 * Drives one drawer from several threads to check that lending a picture and drawing into it
 * exclude each other without deadlock. A Get call starts a loan and the matching Release ends it;
 * OnAdvice must wait in between. The first test holds a loan while another thread brings a new
 * advice, and the second runs advices, settings and fetches at once, with a listener that borrows
 * pictures from inside the notification.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "advisor/advice.h"
#include "mapview/schematic_view_drawer.h"
#include "mapview/tests/recording_canvas.h"

namespace {

// Gives two pictograms, so that the secondary picture has something to show as well. The second
// kind is fixed at 11, so two advices differ exactly when their first kinds differ.
Advice OneManoeuvre(int32_t kind)
{
    Advice advice;
    six::RefCntPtr<ManoeuvrePictogram> pictogram(new ManoeuvrePictogram);
    pictogram->kind = kind;
    advice.base.pictograms.push_back(pictogram);
    six::RefCntPtr<ManoeuvrePictogram> next(new ManoeuvrePictogram);
    next->kind = 11;
    advice.base.pictograms.push_back(next);
    return advice;
}

// A listener that fetches the pictures as the interface does: it runs with no drawer lock
// held, or it would wait on itself.
class Fetcher : public ListenerTarget {
public:
    explicit Fetcher(SchematicViewDrawerImpl& drawer) : drawer_(drawer) {}
    void OnFlags(bool, bool)
    {
        IBitmapContextFPtr main;
        drawer_.GetMainBitmap(main);
        drawer_.ReleaseMain();
        IBitmapContextFPtr secondary;
        drawer_.GetSecondaryBitmap(secondary);
        drawer_.ReleaseSecondary();
        // An empty main picture is not counted, so the total tells how many notifications found a
        // drawn one.
        fetched += main ? 1 : 0;
    }
    std::atomic<int> fetched{0};

private:
    SchematicViewDrawerImpl& drawer_;
};

TEST(SchematicDrawerThreads, LentPictureHoldsOffADrawingUntilReleased)
{
    for (const bool lendMain : {true, false}) {
        SCOPED_TRACE(lendMain ? "main" : "secondary");
        ScopedRecordingCanvas canvas;
        SchematicViewDrawerImpl drawer{six::IntfPtr<IComponentContext>()};
        ASSERT_TRUE(drawer.CreateMain(30, 30));
        ASSERT_TRUE(drawer.CreateSecondary(20, 20));
        const Advice first = OneManoeuvre(0);
        drawer.OnAdvice(&first);

        IBitmapContextFPtr lent;
        if (lendMain)
            drawer.GetMainBitmap(lent);
        else
            drawer.GetSecondaryBitmap(lent);
        ASSERT_TRUE(lent);
        std::atomic<bool> drawn{false};
        std::thread advices([&] {
            // Kind 10 differs from the first advice's 0; a repeated advice would need no drawing
            // and so would not wait for the loan.
            const Advice second = OneManoeuvre(10);
            drawer.OnAdvice(&second);
            drawn = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(drawn.load()) << "drew into a lent picture";
        // The loan must end before the join, as the other thread cannot finish while it lasts.
        if (lendMain)
            drawer.ReleaseMain();
        else
            drawer.ReleaseSecondary();
        advices.join();
        EXPECT_TRUE(drawn.load());
        std::lock_guard<std::mutex> guard(canvas.Record().lock);
        EXPECT_EQ(canvas.Record().draws.size(), 2u);
    }
}

TEST(SchematicDrawerThreads, ParamsDrawingsAndLoansFromThreeThreadsNeverDeadlock)
{
    ScopedRecordingCanvas canvas;
    SchematicViewDrawerImpl drawer{six::IntfPtr<IComponentContext>()};
    ASSERT_TRUE(drawer.CreateMain(30, 30));
    ASSERT_TRUE(drawer.CreateSecondary(20, 20));
    Fetcher fetcher(drawer);
    ASSERT_TRUE(ConnectListener(drawer.GetListeners(), &fetcher, &Fetcher::OnFlags));

    constexpr int kRounds = 200;
    std::thread advices([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Alternating 0, 10, 0, 10 makes each advice a change from the one before, so all 200
            // rounds draw.
            const Advice advice = OneManoeuvre(i % 2 == 0 ? 0 : 10);
            drawer.OnAdvice(&advice);
        }
    });
    std::thread settings([&] {
        for (int i = 0; i < kRounds; ++i) {
            SchematicParams params;
            params.RouteColor = static_cast<uint32_t>(i);
            drawer.SetParams(params, params);
        }
    });
    // The interface: secondary alone, then main alone, as the widgets fetch them.
    for (int i = 0; i < kRounds; ++i) {
        IBitmapContextFPtr picture;
        drawer.GetSecondaryBitmap(picture);
        drawer.ReleaseSecondary();
        drawer.GetMainBitmap(picture);
        drawer.ReleaseMain();
    }
    advices.join();
    settings.join();
    // One notification per advice, each with a main picture; the settings thread must add none.
    EXPECT_EQ(fetcher.fetched.load(), kRounds);
    fetcher.DisconnectAll();
}

} // namespace
