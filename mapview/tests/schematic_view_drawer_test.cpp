/*
 * Checks when the drawer draws, what it lends and what it tells its listeners, with a recording
 * canvas in place of real drawing. Advices go in through OnAdvice, and the canvas record then
 * shows the kinds drawn, the sizes of the pictures and the styles received. One test follows a
 * whole simulated route; the others build pictograms by hand to reach the edges: missing views,
 * resizing, dropped data, parameters and null entries. Pictures are borrowed in Get and Release
 * pairs, and a loan left open would hold off the next drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "advisor/tests/advice_walk_fixture.h"
#include "mapview/schematic_view_drawer.h"
#include "mapview/tests/recording_canvas.h"

namespace {

// Keeps the notifications in order of arrival, so a test can compare the whole sequence and catch
// an extra or missing one.
class FlagsTarget : public ListenerTarget {
public:
    void OnFlags(bool main, bool secondary) { events.push_back({main, secondary}); }
    std::vector<std::pair<bool, bool>> events;
};

// Left at a T-junction, right at the next, then the end.
const char* const kTwoTurns = "road A 0,0 100,0\n"
                              "road L 100,0 100,100\n"
                              "road R 100,0 100,-100\n"
                              "road L2 100,100 100,200\n"
                              "road E 100,200 200,200\n"
                              "road W 100,200 0,200\n"
                              "road E2 200,200 300,200\n"
                              "route A L L2 E E2\n";

std::vector<int32_t> KindsOf(const Advice& advice)
{
    std::vector<int32_t> kinds;
    for (const auto& pictogram : advice.base.pictograms)
        kinds.push_back(pictogram->kind);
    return kinds;
}

// Pictograms keep the order of the list, and the angle is the same for all, so advices built here
// differ by their kinds alone.
Advice WithPictograms(std::initializer_list<int32_t> kinds)
{
    Advice advice;
    for (int32_t kind : kinds) {
        six::RefCntPtr<ManoeuvrePictogram> pictogram(new ManoeuvrePictogram);
        pictogram->kind = kind;
        pictogram->targetAngle = 45.0f;
        advice.base.pictograms.push_back(pictogram);
    }
    return advice;
}

using SchematicDrawerOnDrive = AdviceWalkTest;

TEST_F(SchematicDrawerOnDrive, EachNewManoeuvreIsDrawnOnceAndTold)
{
    Load(kTwoTurns);
    PutConfig(General(2), Tables());
    // The route description's advices carry the pictograms of each manoeuvre and the next.
    const AdvisorPtr advisor = MakeAdvisor(3);
    ASSERT_TRUE(advisor->BuildAdvices());
    const std::vector<Advice> advices = AdvicesOf(Of(advisor)->GetAdviceList());
    ASSERT_GE(advices.size(), 3u);
    ASSERT_FALSE(advices[0].base.pictograms.empty());

    ScopedRecordingCanvas canvas;
    SchematicViewDrawerImpl drawer{six::IntfPtr<IComponentContext>()};
    FlagsTarget target;
    ASSERT_TRUE(ConnectListener(drawer.GetListeners(), &target, &FlagsTarget::OnFlags));
    ASSERT_TRUE(drawer.CreateMain(64, 48));
    ASSERT_TRUE(drawer.CreateSecondary(32, 24));

    // Every position repeats the current advice; only a change of manoeuvres draws.
    std::vector<std::vector<int32_t>> expected;
    std::vector<std::pair<bool, bool>> told;
    // Starts empty, so a leading advice without pictograms would count as no change and expect no
    // notification.
    SchematicInfo last;
    for (const Advice& advice : advices) {
        // The second and third calls bring the same manoeuvres again and must add neither a
        // drawing nor a notification.
        for (int repeat = 0; repeat < 3; ++repeat)
            drawer.OnAdvice(&advice);
        const std::vector<int32_t> kinds = KindsOf(advice);
        const SchematicInfo info = SchematicInfo::FromPictograms(advice.base.pictograms);
        // The expectation is worked out apart from the drawer: two or more kinds give one drawing
        // and {true, true}, a single kind gives one drawing and {true, false}, and none gives
        // {false, false} without a drawing.
        if (!(info == last) && !kinds.empty()) {
            expected.push_back(kinds);
            told.push_back({true, kinds.size() >= 2});
        } else if (!(info == last)) {
            told.push_back({false, false}); // the last advice has no manoeuvre: the views go
        }
        last = info;
        IBitmapContextFPtr main;
        drawer.GetMainBitmap(main);
        EXPECT_EQ(static_cast<bool>(main), !kinds.empty());
        // Released before the next advice comes round, which would otherwise wait on this same
        // thread for ever.
        drawer.ReleaseMain();
        IBitmapContextFPtr secondary;
        drawer.GetSecondaryBitmap(secondary);
        EXPECT_EQ(static_cast<bool>(secondary), kinds.size() >= 2);
        drawer.ReleaseSecondary();
    }
    EXPECT_EQ(canvas.Record().draws, expected);
    EXPECT_EQ(target.events, told);
    // A drawing records the main size first and the secondary size after it, so entry 0 is the 64
    // by 48 picture and entry 1 the 32 by 24 one.
    ASSERT_GE(canvas.Record().sizes.size(), 2u);
    EXPECT_EQ(canvas.Record().sizes[0].width, 64);
    EXPECT_EQ(canvas.Record().sizes[1].height, 24);
    // One canvas serves all the drawings of the route.
    EXPECT_EQ(canvas.Record().made, 1);
}

class SchematicDrawerTest : public ::testing::Test {
protected:
    // Declared before the drawer so that it is built first and destroyed last; the drawer never
    // lives without the recorder.
    ScopedRecordingCanvas canvas;
    SchematicViewDrawerImpl drawer{six::IntfPtr<IComponentContext>()};
};

TEST_F(SchematicDrawerTest, NothingIsLentBeforeBothViewsAndAManoeuvreExist)
{
    const Advice two = WithPictograms({10, 0});
    // No view exists yet, but the manoeuvres are kept: the Draw that succeeds below uses them
    // without another advice.
    drawer.OnAdvice(&two);
    EXPECT_FALSE(drawer.Draw()) << "no views made";
    ASSERT_TRUE(drawer.CreateMain(40, 40));
    EXPECT_FALSE(drawer.Draw()) << "the canvas needs both outputs";
    ASSERT_TRUE(drawer.CreateSecondary(20, 20));
    EXPECT_TRUE(drawer.Draw());
    // A single entry, so the two refused Draw calls left no trace on the canvas.
    EXPECT_EQ(canvas.Record().draws, (std::vector<std::vector<int32_t>>{{10, 0}}));

    // Create keeps an existing picture, Resize replaces it only for another size.
    IBitmapContextFPtr before;
    drawer.GetMainBitmap(before);
    drawer.ReleaseMain();
    ASSERT_TRUE(before);
    // Succeeds but leaves the picture at 40 by 40, which is why the resize to 40 by 40 that
    // follows changes nothing and the same pointer comes back.
    EXPECT_TRUE(drawer.CreateMain(80, 80));
    EXPECT_TRUE(drawer.ResizeMain(40, 40));
    IBitmapContextFPtr same;
    drawer.GetMainBitmap(same);
    drawer.ReleaseMain();
    EXPECT_EQ(same.Get(), before.Get());
    EXPECT_TRUE(drawer.ResizeMain(50, 30));
    IBitmapContextFPtr resized;
    drawer.GetMainBitmap(resized);
    drawer.ReleaseMain();
    EXPECT_FALSE(resized) << "a new picture is blank until drawn";
    EXPECT_TRUE(drawer.Draw());
    drawer.GetMainBitmap(resized);
    drawer.ReleaseMain();
    EXPECT_TRUE(resized);
    // The latest drawing added two sizes, main and then secondary: the last entry is the
    // secondary's 20 and the one before it the main's new 50.
    EXPECT_EQ(canvas.Record().sizes.back().width, 20);
    EXPECT_EQ(canvas.Record().sizes[canvas.Record().sizes.size() - 2].width, 50);
    // A zero width is refused.
    EXPECT_FALSE(drawer.ResizeSecondary(0, 10));

    // The map goes: the manoeuvres and pictures are dropped; false keeps them.
    drawer.ReleaseData(false);
    EXPECT_FALSE(drawer.GetInfo().IsEmpty());
    drawer.ReleaseData();
    EXPECT_TRUE(drawer.GetInfo().IsEmpty());
    IBitmapContextFPtr gone;
    drawer.GetMainBitmap(gone);
    drawer.ReleaseMain();
    EXPECT_FALSE(gone);
    // A release without its Get leaves nothing locked.
    drawer.ReleaseSecondary();
    // False because the manoeuvres were dropped above, though both views were created.
    EXPECT_FALSE(drawer.Draw());
}

// No view is created and nothing is drawn here: SetParams alone must hand the styles over.
TEST_F(SchematicDrawerTest, ParamsReachTheCanvasAsStyles)
{
    SchematicParams primary;
    primary.ArrowSize = 8;
    primary.Radius = 20;
    primary.RARadius = 11;
    primary.RouteWidth = 6;
    primary.AllWidth = 1;
    primary.ForWidth = 1;
    primary.LineBorderWidth = 2;
    primary.BackgroundColor = 0xDEDAD5;
    primary.LineBorderColor = 0xFFFFFF;
    primary.RouteColor = 0x0080FF;
    // One less than the border colour, so that taking one for the other shows up.
    primary.AllColor = 0xFFFFFE;
    primary.ForColor = 0x1200FF;
    primary.bitmap1 = CreateIBitmapContext(4, 4);
    primary.bitmap2 = CreateIBitmapContext(5, 5);
    // Copies everything, then changes two colours and drops both pictures, so a primary style
    // passed in the secondary's place is noticed.
    SchematicParams secondary = primary;
    secondary.RouteColor = 0x00FF00;
    secondary.ForColor = 0x0000FF;
    secondary.bitmap1.Reset();
    secondary.bitmap2.Reset();
    drawer.SetParams(primary, secondary);

    ASSERT_EQ(canvas.Record().styles.size(), 1u);
    const auto& [p, s] = canvas.Record().styles[0];
    struct Field {
        const char* name;
        // Wide enough to hold signed sizes and unsigned 32-bit colours in one table without
        // changing their values.
        int64_t got;
        int64_t want;
    };
    const Field fields[] = {
        {"ArrowSize", p.ArrowSize, 8},
        {"Radius", p.Radius, 20},
        {"RARadius", p.RARadius, 11},
        {"RouteWidth", p.RouteWidth, 6},
        {"AllWidth", p.AllWidth, 1},
        {"ForWidth", p.ForWidth, 1},
        {"LineBorderWidth", p.LineBorderWidth, 2},
        {"BackgroundColor", p.BackgroundColor, 0xDEDAD5},
        {"LineBorderColor", p.LineBorderColor, 0xFFFFFF},
        {"RouteColor", p.RouteColor, 0x0080FF},
        {"AllColor", p.AllColor, 0xFFFFFE},
        {"ForColor", p.ForColor, 0x1200FF},
        {"secondary RouteColor", s.RouteColor, 0x00FF00},
        {"secondary ForColor", s.ForColor, 0x0000FF},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.got, f.want) << f.name;
    // Pointers are compared: the style must refer to the very picture given, not to a copy of it.
    EXPECT_EQ(p.pictureA.Get(), primary.bitmap1.Get());
    EXPECT_EQ(p.pictureB.Get(), primary.bitmap2.Get());
    EXPECT_FALSE(p.background);
    EXPECT_FALSE(s.pictureA);
}

TEST(SchematicInfo, PictogramsBecomeElementsOneToOne)
{
    six::RefCntPtr<ManoeuvrePictogram> ring(new ManoeuvrePictogram);
    ring->kind = ManoeuvrePictogram::kRoundabout;
    ring->targetAngle = -90.0f;
    ring->firstAngles = {90.0f, 0.0f};
    ring->secondAngles = {30.0f};
    ring->rightHandTraffic = 0;
    six::RefCntPtr<ManoeuvrePictogram> uturn(new ManoeuvrePictogram);
    uturn->kind = ManoeuvrePictogram::kUTurn;
    uturn->targetAngle = -180.0f;
    // The null entry in the middle is skipped, so three inputs give two elements and the U-turn
    // moves up to index 1.
    const SchematicInfo info = SchematicInfo::FromPictograms({ring, six::RefCntPtr<ManoeuvrePictogram>(), uturn});
    ASSERT_EQ(info.GetElements().size(), 2u);
    const SchematicElement& first = *info.GetElements()[0];
    EXPECT_EQ(first.kind, 10);
    EXPECT_EQ(first.angle, -90.0f);
    EXPECT_EQ(first.sideRoads, (std::vector<float>{90.0f, 0.0f}));
    EXPECT_EQ(first.secondArms, (std::vector<float>{30.0f}));
    EXPECT_EQ(first.ringDirection, 0);
    EXPECT_EQ(info.GetElements()[1]->kind, 12);
    // The U-turn's traffic side was never set, so this is the result of the default, unlike the 0
    // set on the ring.
    EXPECT_EQ(info.GetElements()[1]->ringDirection, 1);
}

} // namespace
