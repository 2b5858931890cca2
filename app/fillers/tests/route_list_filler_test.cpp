// The route list: rebuilt whole on every run, one entry per stretch with its texts, picture
// and block check box; the busy animation runs while it is built and is stopped on every
// path, and every picture the formatter hands over is released, also when the run fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/picture_animator.h"
#include "app/controls/route_list_entry.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/text_field3.h"
#include "app/fillers/route_planning_list_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "extcomp/ergl/comps/ergl/code/ergl_a8.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "platform/sync.h"

namespace {

// Pixels to 16.16 fixed point: Px(40) is 2621440.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// A picture of the formatter's that counts its releases.
class CountedBitmap : public eRGL_BitmapA8 {
public:
    // A 4 by 4 picture without pixel data. The counter belongs to the test and must outlive the
    // bitmap.
    explicit CountedBitmap(int& released) : eRGL_BitmapA8(nullptr, 4, 4, false, nullptr), released_(released) {}
    void Release() override
    {
        // Counted before the base call, because the object may no longer exist once that returns.
        ++released_;
        eRGL_BitmapA8::Release();
    }

private:
    int& released_;
};

// The busy animation on a thread that only waits for its stop.
class FakeBusyAnimation : public CNavPictureAnimator {
public:
    // Takes the id kWaitAnimation, so whoever looks up the busy animation by id finds this one.
    explicit FakeBusyAnimation(CGUICompositeObject* parent)
        : CNavPictureAnimator(0, 0, Px(10), Px(10), parent, kWaitAnimation, 2, 2, 50, false, nullptr)
    {
        SetFrame(0, 1, "");
        SetFrame(1, 2, "");
    }
    // Stops the thread while this class is still whole. Left to the base destructor, the virtual
    // WaitForNextFrame would no longer reach the override below.
    ~FakeBusyAnimation() override { StopAnimation(true); }

protected:
    // Ignores the frame time and blocks until the stop event is set. The animation thus keeps
    // running until it is told to stop, and the tests do not depend on timing.
    bool WaitForNextFrame(uint32_t) override
    {
        plat::WaitObject* objects[] = {&StopEvent()};
        plat::WaitForObjects(objects, plat::kInfinite);
        return false;
    }
};

struct Stretch {
    const char* value;
    const char* unit;
    const char* instruction;
    bool canBlock;
};

// The stretches as the formatter yields them; a throw in GetData at the given index.
class StretchSource : public IRouteListSource {
public:
    // The references point to the fixture's counters, which outlive the source. The default
    // throwAt of -1 matches no index, so the source then does not throw.
    StretchSource(std::vector<Stretch> stretches, int& released, bool& animating, int throwAt = -1)
        : stretches_(std::move(stretches)), released_(released), animating_(animating), throwAt_(throwAt)
    {}
    void First() override { next_ = 0; }
    void Next() override { ++next_; }
    bool GetData(RouteListEntryData& record) override
    {
        auto* busy = dynamic_cast<CNavPictureAnimator*>(CGUI::GetInstance()->GetObjectByID(379));
        // Sampled at each call, so after a run it holds the state at the last GetData. Without an
        // object 379 the lookup gives null and the result is false.
        animating_ = busy && busy->IsRunning();
        // Throws before a picture is made: with throwAt 1 only stretch 0 hands one over.
        if (static_cast<int>(next_) == throwAt_)
            throw CGUIException(CTextString("scripted failure"));
        // Past the last stretch the answer is false and the record is left alone, which ends the
        // list.
        if (next_ >= stretches_.size())
            return false;
        const Stretch& s = stretches_[next_];
        record.distanceValue = CTextString(s.value);
        record.distanceUnit = CTextString(s.unit);
        record.instruction = CTextString(s.instruction);
        // A new bitmap for each stretch, so the number of releases can be compared with the number
        // of stretches delivered.
        record.picture.reset(new CountedBitmap(released_));
        record.canBlock = s.canBlock ? 1 : 0;
        return true;
    }

private:
    std::vector<Stretch> stretches_;
    int& released_;
    bool& animating_;
    int throwAt_;
    size_t next_ = 0;
};

class RefreshNote : public CGUICommand {
public:
    // Does nothing; the tests recognise it by its type as the command bound to a check box.
    RefreshNote() : CGUICommand(0) {}
    void Do() override {}
};

// Only the middle stretch cannot be blocked, so both states of the check box appear.
const std::vector<Stretch> kThree = {
    {"1.2", "km", "Turn left into Main Street", true},
    {"300", "m", "Keep right", false},
    {"5", "km", "Arrive at Berlin", true},
};

class RouteListFiller : public testing::Test {
protected:
    void SetUp() override
    {
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        // Navigation management's kit stands a plain object in for 379: the real one replaces it.
        if (CGUIObject* standIn = kit.Object(CNavPictureAnimator::kWaitAnimation))
            kit.Root()->RemoveObject(standIn);
        busy = new FakeBusyAnimation(kit.Root());
        dialog = kit.AddComposite(625);
        list = new CNavScrollableList(0, 0, Px(300), Px(200), 0, dialog, nullptr, {});
        list->SetID(CShowRouteListFillerCmd::kListId);
        list->StartOpen(0);
        // Holds the templates the entries are modelled on: the row 628 and the check box 630.
        container = new CGUICompositeObject(0, Px(300), Px(300), Px(40), dialog, 627);
        auto* templ = new CNavRouteListEntry(0, 0, Px(250), Px(40), 0, 0, Px(34), Px(34), false, container, nullptr);
        templ->SetID(628);
        box = new CNavGenericButtonToggle(Px(260), Px(5), 0, 0, Px(30), Px(30), container, 630, nullptr);
        GetAppBuilders().navRouteListActivateRefreshBtnCmd.Install([] { return new RefreshNote(); });
    }
    void TearDown() override
    {
        GetAppBuilders().navRouteListActivateRefreshBtnCmd.Install(nullptr);
        // Deleted while the kit and its root still stand. The test without an animation sets busy
        // to null, which makes this a no-op.
        delete busy;
    }
    void Run(std::vector<Stretch> stretches, int throwAt = -1)
    {
        kit.Post(new CShowRouteListFillerCmd(
            CShowRouteListFillerCmd::kListId,
            std::make_unique<StretchSource>(std::move(stretches), released, animating, throwAt)));
        kit.Pass();
    }
    CGUICompositeObject* EntryAt(int32_t i) const { return dynamic_cast<CGUICompositeObject*>(list->GetEntry(i)); }
    // Uses the entry without a null check, so the tests establish the entry count before they call
    // it.
    CNavRouteListEntry* RowAt(int32_t i) const
    {
        return dynamic_cast<CNavRouteListEntry*>(EntryAt(i)->GetObjectByIndex(0));
    }
    static std::string Text(const CGUIText* text) { return text ? text->GetText().GetData() : "(none)"; }

    FillerTestKit kit;
    FakeBusyAnimation* busy = nullptr;
    CGUICompositeObject* dialog = nullptr;
    CGUICompositeObject* container = nullptr;
    CNavScrollableList* list = nullptr;
    CNavGenericButtonToggle* box = nullptr;
    // Adds up over all runs of one test unless the test resets it.
    int released = 0;
    bool animating = false;
};

TEST_F(RouteListFiller, EachStretchIsAnEntryWithItsTextsAndCheckBox)
{
    Run(kThree);
    // Must stop the test on a wrong count, since the loop below goes through entries that would
    // not exist.
    ASSERT_EQ(list->GetEntryCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("stretch " + std::to_string(i));
        CNavRouteListEntry* row = RowAt(i);
        ASSERT_NE(row, nullptr);
        // The row must not keep the template's id 628, or a lookup by that id could find an entry
        // instead of the template.
        EXPECT_EQ(row->GetID(), 0);
        EXPECT_FALSE(row->IsInvisible());
        EXPECT_EQ(Text(row->GetTextField()->GetLabel(0)), kThree[i].value);
        EXPECT_EQ(Text(row->GetTextField()->GetLabel(1)), kThree[i].unit);
        EXPECT_EQ(Text(row->GetSecondLabel()), kThree[i].instruction);
        // Within an entry the row comes at index 0 and the check box at index 1.
        auto* check = dynamic_cast<CNavGenericButtonToggle*>(EntryAt(i)->GetObjectByIndex(1));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->IsGrayedOut(), !kThree[i].canBlock);
        EXPECT_NE(dynamic_cast<RefreshNote*>(check->GetCommand()), nullptr);
        EXPECT_EQ(check->GetX(), box->GetX());
    }
    EXPECT_EQ(released, 3);
    // True here means that the animation was running at the last GetData; the next check shows
    // that it had stopped by the end of the run.
    EXPECT_TRUE(animating);
    EXPECT_FALSE(busy->IsRunning());
    // The streamed front() is evaluated only if the check fails, and then the list has at least
    // one text.
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(RouteListFiller, EveryRunRebuildsTheListWhole)
{
    Run(kThree);
    // A mark on the old entry, not its address: a new entry may well take the freed one's.
    list->GetEntry(0)->SetID(4711);
    Run({kThree[1]});
    ASSERT_EQ(list->GetEntryCount(), 1);
    EXPECT_EQ(Text(RowAt(0)->GetSecondLabel()), "Keep right");
    // The mark 4711 is gone, so entry 0 was built anew and not reused with a new text.
    EXPECT_EQ(list->GetEntry(0)->GetID(), 0);
    Run({});
    EXPECT_EQ(list->GetEntryCount(), 0);
    // Three pictures from the first run, one from the second and none from the empty one.
    EXPECT_EQ(released, 4);
}

TEST_F(RouteListFiller, WithoutTheCheckBoxTemplateEntriesHaveNone)
{
    // Without the template the run must still succeed: each entry then holds just its row, and
    // nothing is traced.
    delete box;
    Run(kThree);
    ASSERT_EQ(list->GetEntryCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(EntryAt(i)->GetNumberOfObjects(), 1u);
    EXPECT_TRUE(kit.trace.texts.empty()) << kit.trace.texts.front();
}

TEST_F(RouteListFiller, AFailureAfterTheAnimationStartedStopsItAndReleasesThePicture)
{
    // The row template gone: the stretch's picture is already handed over when its entry fails.
    delete kit.Object(628);
    Run(kThree);
    EXPECT_TRUE(animating);
    EXPECT_FALSE(busy->IsRunning());
    // Only the first stretch was fetched. Its picture reached no entry and still has to be
    // released once.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(list->GetEntryCount(), 0);
    // The failure is reported while the entry is being created and again by Do, so the exception
    // is passed on from the inner method to the outer one.
    ASSERT_EQ(kit.trace.texts.size(), 3u);
    EXPECT_EQ(kit.trace.texts[1], "ERROR: CShowRouteListFillerCmd::CreateScrollListEntry:" + std::string(37, ' ') +
                                      "Caught an exception while creating a route planning list entry.\n");
    EXPECT_EQ(kit.trace.texts[2], "ERROR: CShowRouteListFillerCmd::Do: Caught an exception.\n");
    // The second half compares the complete list of texts, so it has to start empty.
    kit.trace.texts.clear();

    // The formatter failing midway: the entries built so far stay, the animation stops.
    new CNavRouteListEntry(0, 0, Px(250), Px(40), 0, 0, Px(34), Px(34), false, container, nullptr);
    // The new row template was added last, so it is found at the highest index; it needs the id
    // 628 to be picked up as the template.
    container->GetObjectByIndex(container->GetNumberOfObjects() - 1)->SetID(628);
    released = 0;
    // Stretch 0 is built and its picture released, then GetData throws for stretch 1 before making
    // another. That gives one entry and one release.
    Run(kThree, 1);
    EXPECT_FALSE(busy->IsRunning());
    EXPECT_EQ(list->GetEntryCount(), 1);
    EXPECT_EQ(released, 1);
    // Only Do reports this time, since the exception comes from the formatter and not from
    // creating an entry.
    EXPECT_EQ(kit.trace.texts,
              (std::vector<std::string>{"ERROR: CShowRouteListFillerCmd::Do: Caught an exception.\n"}));
}

TEST_F(RouteListFiller, WithoutTheBusyAnimationTheListIsStillBuilt)
{
    delete busy;
    // Cleared so that TearDown does not delete the animation a second time.
    busy = nullptr;
    Run(kThree);
    EXPECT_EQ(list->GetEntryCount(), 3);
    // The source found no object 379 at any call, so the flag is false although the list was
    // built.
    EXPECT_FALSE(animating);
}

} // namespace
