/*
 * Checks an animator that steps through picture frames on its own thread: its modes, stopping,
 * restarting, failing starts and reading from a stream. Where the order of frames matters, a
 * subclass replaces the timed wait with a gate. The thread records its frame index and blocks, and
 * the test reads the record before it releases the next step, so no result depends on timing.
 * Other tests run the real wait with short times and poll until the animator reports its end. The
 * stream tests compile a small dialog, load it and count the image uses left behind.
 */
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "app/controls/picture_animator.h"
#include "app/mapscreen/history_map_views.h"
#include "appcore/history_services.h"
#include "base/service_slot.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

// Whole pixels to 16.16 fixed point: Px(2) is 0x20000.
int32_t Px(int v)
{
    return v << 16;
}

// Its thread steps only when the test lets it, and records the frame index at each wait.
class SteppedAnimator : public CNavPictureAnimator {
public:
    SteppedAnimator(CGUICompositeObject* parent, int32_t id, uint32_t frames, int32_t mode, int32_t frameTime,
                    CGUICommand* followUp)
        : CNavPictureAnimator(0, 0, Px(40), Px(40), parent, id, frames, mode, frameTime, false, followUp)
    {}
    // Stops the thread while this class is still whole. The thread calls the override below and
    // uses the lock, the list and the gate, all of which are gone by the time the base destructor
    // runs.
    ~SteppedAnimator() override { StopAnimation(true); }
    // Waits until the thread has shown `count` frames at its waits.
    std::vector<int32_t> Shown(size_t count)
    {
        // Returns a copy of all frames recorded since construction, restarts included, made under
        // the lock because the thread may append. It blocks until enough are there, so a count
        // that is never reached would hang the test.
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_shown.size() >= count; });
        return m_shown;
    }
    // The semaphore counts, so a release made before the thread waits is kept and not lost.
    void Step() { m_gate->Release(); }

protected:
    // Ignores the frame time; only the test or a stop ends this wait.
    bool WaitForNextFrame(uint32_t) override
    {
        {
            // The lock is held just for the append and is free again before the waiting test is
            // notified.
            std::lock_guard<std::mutex> lock(m_lock);
            m_shown.push_back(GetFrameIndex());
        }
        m_changed.notify_all();
        // The order gives the result its meaning: index 0 is the stop event and index 1 the gate,
        // so only the gate returns true and lets the animation go on.
        plat::WaitObject* objects[] = {&StopEvent(), m_gate.get()};
        return plat::WaitForObjects(objects, plat::kInfinite) == plat::kWaitObject0 + 1;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int32_t> m_shown; // m_lock
    // Starts at zero, which holds the thread at its first wait until the test steps it.
    std::shared_ptr<plat::Semaphore> m_gate = plat::Semaphore::Create(0, 1000);
};

class PictureAnimatorTest : public ControlTest {
protected:
    void TearDown() override
    {
        // The thread maker is static; left in place it would serve the following tests too.
        CNavPictureAnimator::SetThreadMaker(nullptr);
        ControlTest::TearDown();
    }
    static void Fill(CNavPictureAnimator& a, std::vector<int32_t> ids)
    {
        for (uint32_t i = 0; i < ids.size(); ++i)
            a.SetFrame(i, ids[i], "");
    }
};

struct SequenceCase {
    int32_t mode;
    std::vector<int32_t> frames;
    size_t steps;               // steps the test lets the thread take
    std::vector<int32_t> shown; // frame index at each wait
    bool runningAfter;
};

// The thread moves on before its first wait, so the first recorded index is 1, not 0. A sequence
// with no usable next frame, a single picture or a 0 entry in second place, ends without any wait,
// in each mode tried.
TEST_F(PictureAnimatorTest, ModesStepThroughTheirSequences)
{
    const SequenceCase cases[] = {
        {0, {11, 12, 13}, 1, {1, 2}, false},            // 1, 2 and stop
        {1, {11, 12, 13}, 5, {1, 2, 1, 0, 1, 2}, true}, // back and forth
        {2, {11, 12, 13}, 5, {1, 2, 0, 1, 2, 0}, true}, // loop
        {2, {11, 0, 13}, 0, {}, false},                 // a 0 entry ends the sequence at once
        {0, {11}, 0, {}, false},
        {1, {11}, 0, {}, false},
        {2, {11}, 0, {}, false},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " frames " << c.frames.size());
        SteppedAnimator a(tree->root, 9, static_cast<uint32_t>(c.frames.size()), c.mode, 50, nullptr);
        Fill(a, c.frames);
        a.StartAnimation(true);
        if (!c.shown.empty()) {
            a.Shown(1);
            // One frame was recorded before the first step, so step i is answered by record i + 2.
            // Waiting for it keeps test and thread in turn.
            for (size_t i = 0; i < c.steps; ++i) {
                a.Step();
                a.Shown(i + 2);
            }
            if (!c.runningAfter) {
                a.Step(); // the step that ends the sequence
                while (!a.IsFinished())
                    plat::Sleep(1);
                a.StopAnimation(false); // joins the thread that ended itself
            }
            // Compares the whole record, so an extra frame would fail as well. A looping thread is
            // blocked at its gate here and cannot add one.
            EXPECT_EQ(a.Shown(c.shown.size()), c.shown);
        } else {
            while (!a.IsFinished())
                plat::Sleep(1);
            a.StopAnimation(false);
            // Nothing was shown, so the index never left the first frame.
            EXPECT_EQ(a.GetFrameIndex(), 0);
        }
        EXPECT_EQ(a.IsRunning(), c.runningAfter);
        a.StopAnimation(true);
        EXPECT_FALSE(a.IsRunning());
        EXPECT_FALSE(a.HasThread());
        EXPECT_TRUE(a.IsFinished());
        EXPECT_TRUE(a.IsInvisible());
    }
}

TEST_F(PictureAnimatorTest, AStopAtCycleEndEndsModeTwoAtItsNextReturnToTheFirstFrame)
{
    auto* followUp = new CountingCommand();
    SteppedAnimator a(tree->root, 9, 3, 2, 50, followUp);
    Fill(a, {11, 12, 13});
    a.StartAnimation(true);
    a.Shown(1);
    // With false the stop is only a request: the animation goes on until its cycle ends, as the
    // next line confirms.
    a.StopAnimation(false);
    EXPECT_TRUE(a.IsRunning());
    a.Step(); // 2
    a.Shown(2);
    a.Step(); // 0: cycle end
    // Needs no wait for a record before it, since the gate keeps the release until the thread asks
    // for it.
    a.Step();
    while (!a.IsFinished())
        plat::Sleep(1);
    // The thread has ended by itself; this second call joins it, so HasThread turns false.
    a.StopAnimation(false);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_EQ(a.GetFrameIndex(), 0);
    EXPECT_FALSE(a.HasThread());
    // The end of the animation hands the follow-up command to the handler, where it waits to be
    // run.
    EXPECT_GT(CGUICommandHandler::GetInstance()->GetWaitingCount(), 0u);
}

TEST_F(PictureAnimatorTest, RestartBeginsAtTheFirstFrameAndContinueKeepsTheIndex)
{
    SteppedAnimator a(tree->root, 9, 3, 2, 50, nullptr);
    Fill(a, {11, 12, 13});
    a.StartAnimation(true);
    a.Shown(1);
    a.Step();
    a.Shown(2);
    a.StopAnimation(true);
    // A stop at once leaves the index where it was, and that is what continuing relies on.
    EXPECT_EQ(a.GetFrameIndex(), 2);
    a.StartAnimation(false);
    // The record runs on across the stop, so the third entry is the first one after continuing.
    EXPECT_EQ(a.Shown(3).back(), 0); // continued: 2 -> 0
    a.StopAnimation(true);
    a.StartAnimation(true);
    EXPECT_EQ(a.Shown(4).back(), 1);
}

TEST_F(PictureAnimatorTest, WithoutFramesOrFrameTimeNothingStarts)
{
    CNavPictureAnimator empty(0, 0, Px(10), Px(10), tree->root, 9, 0, 2, 50, false, nullptr);
    empty.StartAnimation(true);
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_FALSE(empty.HasThread());
    // Drawing and advancing have to cope with having no frames at all.
    empty.DrawFrame();
    empty.AdvanceFrame(); // no next frame in an empty array
    CNavPictureAnimator still(0, 0, Px(10), Px(10), tree->root, 10, 2, 2, 0, false, nullptr);
    still.StartAnimation(true);
    EXPECT_FALSE(still.IsRunning());
    // Two frames have the indexes 0 and 1; index 2 is refused with false.
    EXPECT_FALSE(still.SetFrame(2, 5, ""));
}

TEST_F(PictureAnimatorTest, AThreadThatCannotBeMadeLeavesTheAnimatorStoppedAndHidden)
{
    // An empty pointer stands for a thread that could not be created.
    CNavPictureAnimator::SetThreadMaker([](std::function<uint32_t()>) { return std::shared_ptr<plat::Thread>(); });
    CNavPictureAnimator a(0, 0, Px(10), Px(10), tree->root, 379, 2, 2, 50, false, nullptr);
    a.SetFrame(0, 11, "");
    a.SetFrame(1, 12, "");
    a.StartAnimation(true);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(a.IsRepeatingOrStopped());
    EXPECT_TRUE(a.IsFinished());
    EXPECT_TRUE(a.IsInvisible());
    EXPECT_FALSE(a.HasThread());
    // This tells a failed start from a finished one: both are hidden and finished, but only the
    // other has played.
    EXPECT_FALSE(a.HasPlayed());
}

TEST_F(PictureAnimatorTest, TheFirstStartAnimationStartsTheSecondUnlessItWasDeleted)
{
    // Held by pointer so that it can be deleted halfway through the test. Looping at 1000 ms a
    // frame, it is still running when it is checked.
    auto second =
        std::make_unique<CNavPictureAnimator>(0, 0, Px(10), Px(10), tree->root, 380, 2, 2, 1000, false, nullptr);
    second->SetFrame(0, 21, "");
    second->SetFrame(1, 22, "");
    {
        // No follow-up command is passed: the first, 378, finds the second by its id 380. With one
        // frame played once it ends almost at once.
        CNavPictureAnimator first(0, 0, Px(10), Px(10), tree->root, 378, 1, 0, 1, false, nullptr);
        first.SetFrame(0, 11, "");
        first.StartAnimation(true);
        while (!first.IsFinished())
            plat::Sleep(1);
    }
    // Needs no wait, because the first reports itself finished only after it has started the
    // second.
    EXPECT_TRUE(second->IsRunning());
    second.reset();

    // The same end with no object 380 left: it has to finish normally although there is nothing to
    // start.
    CNavPictureAnimator first(0, 0, Px(10), Px(10), tree->root, 378, 1, 0, 1, false, nullptr);
    first.SetFrame(0, 11, "");
    first.StartAnimation(true);
    while (!first.IsFinished())
        plat::Sleep(1);
    first.StopAnimation(true);
    EXPECT_FALSE(first.HasThread());
    // Ended and hidden, it still says it played: a script's first look may come after that.
    EXPECT_TRUE(first.IsInvisible());
    EXPECT_TRUE(first.HasPlayed());
}

// The count is given apart from the frames so that the two can disagree, and the offset is text so
// that it can be something other than a number.
std::string Animator(int version, int count, const std::string& frames, const std::string& offsetX = "2",
                     const std::string& background = "0")
{
    return "<CNavPictureAnimator ClassVersion='" + std::to_string(version) + "' " + Obj(At(10, 10, 40, 40), 8) +
           " Mode='2' ShowFirstFrame='false' FrameTime='100' FrameOffsetX='" + offsetX +
           "' FrameOffsetY='3' FrameCount='" + std::to_string(count) + "' BackgroundImageID='" + background +
           "' BackgroundImageFile=''>" + frames + "</CNavPictureAnimator>";
}

TEST_F(PictureAnimatorTest, TheStreamGivesFramesAndRefusesBadVersionsAndCounts)
{
    const std::string frames = "<PictureFrame FrameID='31' FrameFile=''/><PictureFrame FrameID='32' FrameFile=''/>";
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(Animator(1, 2, frames)))));
    auto* a = dynamic_cast<CNavPictureAnimator*>(dialog->GetObjectByID(8));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFrameCount(), 2u);
    EXPECT_EQ(a->GetFrame(1), 32);
    EXPECT_EQ(a->GetFrameTime(), 100);
    EXPECT_EQ(a->GetFrameOffsetX(), Px(2));
    // One use while the dialog lives and none after it is deleted: loading and destruction
    // balance.
    EXPECT_EQ(Uses(31), 1u);
    dialog.reset();
    EXPECT_EQ(Uses(31), 0u);

    for (int version : {0, 2}) {
        // Emptied in each round, so that texts[0] is the first report of this version.
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(Animator(version, 2, frames)))), "");
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_NE(trace.texts[0].find("Incompatible class version"), std::string::npos);
    }
    // Neither a negative count nor one far above the two frames present may be taken as the size
    // of the frame array.
    EXPECT_NE(LoadFails(Compile(InDialog(Animator(1, -1, "")))), "");
    EXPECT_NE(LoadFails(Compile(InDialog(Animator(1, 1000000000, frames)))), "");
}

// A damaged start dialog is refused as a whole: no offset that overflows the scaling, and no
// image id outside the table kept for the destructor to free (which would end the program).
TEST_F(PictureAnimatorTest, DamagedOffsetsAndImageIdsAreRefused)
{
    const std::string good = "<PictureFrame FrameID='31' FrameFile=''/>";
    const struct {
        const char* what;
        std::string offsetX, background, frames;
    } cases[] = {
        {"offset not a number", "nan", "0", good},
        {"offset beyond any screen", "1e9", "0", good},
        {"offset that overflows once scaled", "16000", "0", good},
        {"background id outside the table", "2", "5000", good},
        {"frame id outside the table", "2", "0", "<PictureFrame FrameID='-5000' FrameFile=''/>"},
    };
    // A factor of 4.0. The offset 16000 fits 16.16, whose whole part ends at 32767, but 4 * 16000
    // = 64000 does not.
    ScaleX = 0x40000; // the portrait sizes scale up
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(LoadFails(Compile(InDialog(Animator(1, 1, c.frames, c.offsetX, c.background)))), "");
        // Image 31 is good in all cases but the last, so a refusal that comes after loading it
        // must release it again.
        EXPECT_EQ(Uses(31), 0u);
    }
    // The scale is shared with other tests, so it goes back to 1.0.
    ScaleX = 0x10000;
}

// The demo route's calculation animates object 379 through the dialog history's map views: an
// animator there runs until stopped; an id without one, or with another kind of object, tells
// the command that nothing animates, so that it stops nothing either.
TEST_F(PictureAnimatorTest, TheHistorysMapViewsAnimateOnlyAPictureAnimator)
{
    InstallHistoryMapViews();
    const std::shared_ptr<IHistoryMapViews> views = ServiceSlot<IHistoryMapViews>::Get();
    ASSERT_TRUE(views);
    SteppedAnimator busy(tree->root, 379, 2, 2, 50, nullptr);
    Fill(busy, {11, 12});
    // Has an id that can be found but is no animator, while 381 below belongs to no object at all.
    CGUIObject other(0, 0, Px(10), Px(10), tree->root, 380);

    EXPECT_TRUE(views->StartAnimation(379));
    busy.Shown(1);
    EXPECT_TRUE(busy.IsRunning());
    // The test never steps the gate, so only the stop event can free the thread; the stop
    // therefore works at once and joins it.
    views->StopAnimation(379);
    EXPECT_FALSE(busy.IsRunning());
    EXPECT_FALSE(busy.HasThread());

    EXPECT_FALSE(views->StartAnimation(380));
    EXPECT_FALSE(views->StartAnimation(381));
    views->StopAnimation(381); // nothing there: nothing happens
    // The slot is shared by the program, so the views are taken out again for the tests that
    // follow.
    ServiceSlot<IHistoryMapViews>::Clear();
}

} // namespace
