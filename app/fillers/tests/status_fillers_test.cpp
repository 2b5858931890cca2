// The status bar's indicators: each filler over a sequence of states (the first run draws, a
// repeated state draws nothing, the hidden state closes the row and a later state opens it);
// the GPS indicator with and without the demo player; the sound indicator's two flags; the
// GPS connection label; the status set through the real hub, and the map dialog's builders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/controls/demo_player.h"
#include "app/controls/image.h"
#include "app/controls/reposition_composite_object.h"
#include "app/fillers/status_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Coordinates are fixed-point with 16 fraction bits: Px(10) is 655360. Whole pixel values up to
// 32767 fit into the int32_t.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// The status bar's row, counting its layouts.
class CountingRow : public CNavRepositionCompositeObject {
public:
    // The row lays its children out from left to right, so hiding one moves those after it to the
    // left.
    explicit CountingRow(CGUICompositeObject* parent)
        : CNavRepositionCompositeObject(0, 0, Px(200), Px(20), parent, 66, kLeftToRight, 0)
    {}
    // The real layout still runs after the counting, so positions can be tested too. The counter
    // is not reset; tests compare it before and after a run.
    void RepositionElements() override
    {
        ++layouts;
        CNavRepositionCompositeObject::RepositionElements();
    }
    int layouts = 0;
};

// What one run of an indicator filler left: "look" is the image id, or the label's text id.
struct Step {
    // The state is what the formatter answers; the other members are what is expected after the
    // run.
    int32_t state;
    bool drawn;
    bool visible;
    int32_t look;
    // Layouts of this one run, not a running total.
    int layouts;
};

// Tests put an indicator into the row, script a formatter with states and run one filler again and
// again. The filler remembers its last state between runs, and that memory is what most steps here
// exercise.
class StatusFillers : public testing::Test {
protected:
    void SetUp() override
    {
        // What a text built in code starts with: font, size, colour and font parameter.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
    }
    void TearDown() override
    {
        // A persistent filler stays after its run, so it has to be removed by hand. Only fillers
        // that went through Run() are listed; those subscribed at the hub are dropped by the hub.
        for (CGUICommand* filler : kept)
            kit.Handler().RemoveCommand(filler);
    }

    CGUIImage* Image(int32_t id) { return new CGUIImage(0, 0, Px(10), Px(10), row, nullptr, id, false); }
    // Tells about the latest run only because Run() empties the invalid area before posting.
    static bool Drawn() { return CurrentGfxWrap->GetInvalidArea().IsValid(); }
    // Runs a persistent filler once, as the hub posts it.
    void Run(CFillerCmd* filler)
    {
        // True only on a filler's first run, so it is listed once. Being persistent, it survives
        // the pass and meets the next state with its remembered one.
        if (!filler->IsPersistent()) {
            filler->SetPersistent(true);
            kept.push_back(filler);
        }
        // Without this, an area left by an earlier run or by building the objects would count as
        // drawn.
        CurrentGfxWrap->SetInvalidArea(CNavRect());
        kit.Post(filler);
        kit.Pass();
    }
    // Posts the filler once per step and checks each run's effects.
    template <class Record>
    void RunSteps(CFillerCmd* filler, ScriptedFormatter<Record>* formatter, CGUIObject* target,
                  const std::function<Record(int32_t)>& record, const std::function<int32_t()>& look,
                  const std::vector<Step>& steps)
    {
        // The whole script is queued before the first run. Run i gets answer i as long as the
        // filler asks once per run.
        for (const Step& step : steps)
            formatter->Then(record(step.state));
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + ", state " + std::to_string(step.state));
            // The layout count only grows, so the step's own share is the difference.
            const int layoutsBefore = row->layouts;
            Run(filler);
            EXPECT_EQ(Drawn(), step.drawn);
            EXPECT_EQ(!target->IsInvisible(), step.visible);
            EXPECT_EQ(look(), step.look);
            EXPECT_EQ(row->layouts - layoutsBefore, step.layouts);
        }
    }
    std::vector<std::string> Texts() const { return kit.trace.texts; }

    FillerTestKit kit;
    // Members are initialised in the order of their declaration, so kit has to stay above row for
    // kit.Root() to be usable here.
    CountingRow* row = new CountingRow(kit.Root());
    std::vector<CGUICommand*> kept;
};

// The record maker for indicators whose data is the plain state number.
int32_t Same(int32_t state)
{
    return state;
}
// Satellites are present only with state 2, the fix.
GpsIndicatorData Gps(int32_t state)
{
    GpsIndicatorData data;
    data.state = state;
    data.satellites = state == 2 ? 5 : 0;
    return data;
}
// As with the GPS record, only state 2 carries a count.
TmcIndicatorData Tmc(int32_t state)
{
    TmcIndicatorData data;
    data.state = state;
    data.count = state == 2 ? 3 : 0;
    return data;
}

TEST_F(StatusFillers, BatteryShowsItsLevelsAndHidesOnItsHiddenState)
{
    CGUIImage* target = Image(324);
    auto* formatter = new ScriptedFormatter<int32_t>();
    auto* filler =
        new CStatusBatteryFillerCmd(ui::ObjectId(324), std::unique_ptr<IFillerDataSource<int32_t>>(formatter));
    // The remembered state starts at 7, which differs from the first reading 0. That is why the
    // very first run draws.
    EXPECT_EQ(filler->GetLastState(), 7);
    // State 6 hides the indicator and keeps its old image 189. The following 2 shows it again with
    // image 192. Each of the two costs one layout, while a change between visible states, such as
    // 2 to 1, only swaps the image.
    RunSteps<int32_t>(filler, formatter, target, Same, [&] { return target->GetImage(); },
                      {
                          {0, true, true, 189, 0},
                          {0, false, true, 189, 0},
                          {6, true, false, 189, 1},
                          {6, false, false, 189, 0},
                          {2, true, true, 192, 1},
                          {1, true, true, 190, 0},
                          {3, true, true, 188, 0},
                          {4, true, true, 191, 0},
                          {5, true, true, 584, 0},
                          {9, true, true, 584, 0}, // above 6: only the row redrawn
                      });
    EXPECT_TRUE(Texts().empty());
}

TEST_F(StatusFillers, AHiddenIndicatorGivesItsRoomToTheNextAndTakesItBack)
{
    Image(324);
    CGUIImage* next = Image(325);
    // The first run, with state 0, changes no visibility and so does no layout. Without this call
    // the second image would still be at x 0 and the first expectation would fail.
    row->RepositionElements(); // as the dialog comes in
    auto* formatter = new ScriptedFormatter<int32_t>();
    // Shown, hidden, shown: the neighbour is at 10 pixels, moves to 0 when the battery's 10 pixels
    // are given up, and goes back to 10.
    formatter->Then(0).Then(6).Then(2);
    auto* filler =
        new CStatusBatteryFillerCmd(ui::ObjectId(324), std::unique_ptr<IFillerDataSource<int32_t>>(formatter));
    for (int32_t x : {Px(10), 0, Px(10)}) {
        Run(filler);
        EXPECT_EQ(next->GetX(), x);
    }
}

TEST_F(StatusFillers, DirectionShowsTheSectorTextAndHidesTheCompass)
{
    // An image with a label is needed here, since the filler writes the direction into the label's
    // text.
    auto* target = new CNavImage(0, 0, Px(10), Px(10), row, 328, 0, 0);
    auto* formatter = new ScriptedFormatter<int32_t>();
    auto* filler =
        new CStatusDirectionFillerCmd(ui::ObjectId(328), std::unique_ptr<IFillerDataSource<int32_t>>(formatter));
    EXPECT_EQ(filler->GetLastState(), 9);
    // The text id is 98 plus the sector: 0 gives 98, 3 gives 101, 7 gives 105. State 8 hides the
    // indicator with its old text, and 12, beyond the sectors, redraws but keeps 105.
    RunSteps<int32_t>(filler, formatter, target, Same, [&] { return target->GetLabel()->GetTextID(); },
                      {
                          {0, true, true, 98, 0},
                          {0, false, true, 98, 0},
                          {8, true, false, 98, 1},
                          {3, true, true, 101, 1},
                          {7, true, true, 105, 0},
                          {12, true, true, 105, 0},
                      });
    EXPECT_TRUE(Texts().empty());
}

TEST_F(StatusFillers, DirectionWithoutALabelIsReportedAndKeepsItsLastState)
{
    // A plain object has no label to offer, so the filler reports that and then its general
    // exception message.
    kit.AddObject(328, row);
    auto* formatter = new ScriptedFormatter<int32_t>();
    formatter->Then(3);
    auto* filler =
        new CStatusDirectionFillerCmd(ui::ObjectId(328), std::unique_ptr<IFillerDataSource<int32_t>>(formatter));
    Run(filler);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ERROR: CStatusDirectionFillerCmd::Do: Can't get label of parent.\n",
                                                 "ERROR: CStatusDirectionFillerCmd::Do: Caught an exception.\n"}));
    // The new state is not remembered when the label could not be written, so the failed 3 does
    // not count as shown.
    EXPECT_EQ(filler->GetLastState(), 9);
}

TEST_F(StatusFillers, GpsShowsTheFixStateAndTellsTheDemoPlayerOnEveryChange)
{
    // The GPS filler looks this object up to block or release it; the next test leaves it out.
    new CNavDemoPlayer(0, 0, Px(320), Px(240), kit.Root(), CNavDemoPlayer::kObjectId);
    CGUIImage* target = Image(326);
    auto* formatter = new ScriptedFormatter<GpsIndicatorData>();
    auto* filler =
        new CStatusGPSFillerCmd(ui::ObjectId(326), std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter));
    EXPECT_EQ(filler->GetLastState(), 4);
    // What the run leaves the demo player: untouched, released (no fix) or blocked (a fix).
    enum Demo { kUntouched, kReleased, kBlocked };
    struct GpsStep {
        Step step;
        Demo demo;
        // Messages added by this one run.
        int reports;
    };
    // State 2 is the only one that blocks the demo player. States 0, 1 and 3 release it, and so
    // does the unknown 7, which is reported on its first run only, because the second 7 is a
    // repeat and touches nothing.
    const GpsStep steps[] = {
        {{1, true, true, 194, 0}, kReleased, 0},   {{1, false, true, 194, 0}, kUntouched, 0},
        {{2, true, true, 195, 0}, kBlocked, 0},    {{2, false, true, 195, 0}, kUntouched, 0},
        {{3, true, false, 195, 1}, kReleased, 0},  {{0, true, true, 194, 1}, kReleased, 0},
        {{7, true, true, 194, 0}, kReleased, 1}, // unknown: reported, the image kept
        {{7, false, true, 194, 0}, kUntouched, 0},
    };
    for (const GpsStep& s : steps)
        formatter->Then(Gps(s.step.state));
    for (const GpsStep& s : steps) {
        SCOPED_TRACE(s.step.state);
        // Preset so that every kind of call shows.
        GetDemoPlayerState().blocked = s.demo != kBlocked;
        // The trace is not cleared between the steps, so each step is measured by its growth.
        const size_t reportsBefore = Texts().size();
        Run(filler);
        EXPECT_EQ(Drawn(), s.step.drawn);
        EXPECT_EQ(!target->IsInvisible(), s.step.visible);
        EXPECT_EQ(target->GetImage(), s.step.look);
        // A blocking step starts from false and must end true. A releasing step starts from true
        // and must end false. An untouched step starts from true and keeps it.
        EXPECT_EQ(GetDemoPlayerState().blocked, s.demo != kReleased);
        EXPECT_EQ(Texts().size() - reportsBefore, static_cast<size_t>(s.reports));
    }
    EXPECT_EQ(Texts(), std::vector<std::string>{"ERROR: CStatusGPSFillerCmd::Do: Unknown GPS status.\n"});
}

TEST_F(StatusFillers, GpsWithoutDemoPlayerStillDrawsAndReportsOncePerChange)
{
    CGUIImage* target = Image(326);
    auto* formatter = new ScriptedFormatter<GpsIndicatorData>();
    formatter->Then(Gps(1)).Then(Gps(1)).Then(Gps(2)).Then(Gps(2));
    auto* filler =
        new CStatusGPSFillerCmd(ui::ObjectId(326), std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter));
    // The player is looked up only when the state changes, so the message comes with the first 1
    // and the first 2 but not with their repeats.
    const std::string missing =
        "ERROR: CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID 588 (Demo Player) is NULL.\n";
    const int32_t images[] = {194, 194, 195, 195};
    // Running totals, because the trace is kept over all four runs.
    const size_t reports[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Run(filler);
        EXPECT_EQ(target->GetImage(), images[i]);
        EXPECT_EQ(Texts().size(), reports[i]);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{missing, missing}));
    // A missing demo player does not cost the filler its own target, unlike a formatter that
    // throws.
    EXPECT_NE(filler->GetTarget(), nullptr);
}

TEST_F(StatusFillers, LogbookShowsWhileATripIsLoggedAndLaysTheRowOutOnEveryChange)
{
    // A plain object is enough: this filler changes visibility only. There is no picture to
    // compare, so the look is a constant 0.
    auto* target = kit.AddObject(323, row);
    auto* formatter = new ScriptedFormatter<int32_t>();
    auto* filler =
        new CStatusLogbookFillerCmd(ui::ObjectId(323), std::unique_ptr<IFillerDataSource<int32_t>>(formatter));
    EXPECT_EQ(filler->GetLastState(), 2);
    // State 1 hides and 0 shows. State 5 does neither, yet it is a change, so the row is still
    // laid out and drawn once. The initial 2 makes the first 1 a change as well.
    RunSteps<int32_t>(filler, formatter, target, Same, [] { return 0; },
                      {
                          {1, true, false, 0, 1},
                          {1, false, false, 0, 0},
                          {0, true, true, 0, 1},
                          {0, false, true, 0, 0},
                          {5, true, true, 0, 1}, // any other state leaves the visibility alone
                      });
}

TEST_F(StatusFillers, TmcShowsReceptionAndReportsAnUnknownStateOnce)
{
    CGUIImage* target = Image(325);
    auto* formatter = new ScriptedFormatter<TmcIndicatorData>();
    auto* filler =
        new CStatusTMCFillerCmd(ui::ObjectId(325), std::unique_ptr<IFillerDataSource<TmcIndicatorData>>(formatter));
    EXPECT_EQ(filler->GetLastState(), 4);
    // States 0 and 1 share image 196, 2 has 197 and 3 hides the indicator with 197 still set. The
    // unknown 5 redraws with the image kept; its repeat draws nothing and adds no second message.
    RunSteps<TmcIndicatorData>(filler, formatter, target, Tmc, [&] { return target->GetImage(); },
                               {
                                   {0, true, true, 196, 0},
                                   {2, true, true, 197, 0},
                                   {2, false, true, 197, 0},
                                   {3, true, false, 197, 1},
                                   {1, true, true, 196, 1},
                                   {5, true, true, 196, 0},
                                   {5, false, true, 196, 0},
                               });
    EXPECT_EQ(Texts(), std::vector<std::string>{"ERROR: CStatusTMCFillerCmd::Do: Unknown TMC status.\n"});
}

TEST_F(StatusFillers, AStateTheFormatterLeavesUnwrittenChangesNothing)
{
    // The battery formatter writes nothing for some readings and still answers true.
    struct Silent : IFillerDataSource<int32_t> {
        // Writes 2 on the first call. Later calls answer true and leave the caller's variable as
        // it was passed in.
        bool GetData(int32_t& state) override
        {
            if (runs++ == 0)
                state = 2;
            return true;
        }
        int runs = 0;
    };
    CGUIImage* target = Image(324);
    auto* filler = new CStatusBatteryFillerCmd(ui::ObjectId(324), std::make_unique<Silent>());
    Run(filler);
    // The second run has to end up with the old state 2. A filler that handed in a fresh 0 would
    // take it as a new reading and switch the image from 192 to 189.
    Run(filler);
    EXPECT_FALSE(Drawn());
    EXPECT_EQ(target->GetImage(), 192);
    EXPECT_EQ(filler->GetLastState(), 2);
}

TEST_F(StatusFillers, AFailingFormatterIsReportedInTheFillersOwnWords)
{
    // One row per filler class: a maker for a filler whose formatter throws, and the message that
    // has to name exactly that class.
    struct Case {
        std::function<CFillerCmd*(ui::ObjectId)> make;
        const char* text;
    };
    // Each case's formatter throws on its first GetData.
    auto throwing = [](auto* formatter) {
        formatter->ThenThrow();
        return formatter;
    };
    using IntSource = std::unique_ptr<IFillerDataSource<int32_t>>;
    // The makers take a plain int32_t although the function type passes an ObjectId, so they rely
    // on the id converting implicitly.
    const Case cases[] = {
        {[&](int32_t id) {
             return new CStatusBatteryFillerCmd(ui::ObjectId(id),
                                                IntSource(throwing(new ScriptedFormatter<int32_t>())));
         },
         "ERROR: CStatusBatteryFillerCmd::Do: Caught an exception.\n"},
        {[&](int32_t id) {
             return new CStatusLogbookFillerCmd(ui::ObjectId(id),
                                                IntSource(throwing(new ScriptedFormatter<int32_t>())));
         },
         "ERROR: CStatusLogbookFillerCmd::Do: Caught an exception.\n"},
        {[&](int32_t id) {
             return new CStatusGPSFillerCmd(ui::ObjectId(id), std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(
                                                                  throwing(new ScriptedFormatter<GpsIndicatorData>())));
         },
         "ERROR: CStatusGPSFillerCmd::Do: Caught an exception.\n"},
        {[&](int32_t id) {
             return new CStatusTMCFillerCmd(ui::ObjectId(id), std::unique_ptr<IFillerDataSource<TmcIndicatorData>>(
                                                                  throwing(new ScriptedFormatter<TmcIndicatorData>())));
         },
         "ERROR: CStatusTMCFillerCmd::Do: Caught an exception.\n"},
        {[&](int32_t id) {
             return new CStatusGPSConnectionFillerCmd(ui::ObjectId(id),
                                                      std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(
                                                          throwing(new ScriptedFormatter<GpsIndicatorData>())));
         },
         "ERROR: CStatusGPSConnectionFillerCmd::Do: Caught an exception.\n"},
    };
    // Both the target and the connection label must exist, so that each filler gets as far as its
    // formatter and the only message is the one about the exception.
    kit.AddObject(609, row);
    new CGUITextField(0, 0, Px(40), Px(10), row, 0, nullptr, CStatusGPSConnectionFillerCmd::kLabelId, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The trace is shared by all cases, and each expects exactly one message.
        kit.trace.texts.clear();
        // 609 serves as every filler's target here.
        CFillerCmd* filler = c.make(ui::ObjectId(609));
        Run(filler);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
        // After an exception the filler lets go of its target pointer.
        EXPECT_EQ(filler->GetTarget(), nullptr);
    }
}

TEST_F(StatusFillers, TheSoundIndicatorShowsOnlyWhileMutedAndShownAndLaysOutOnEveryRun)
{
    Image(324); // keeps the row open
    auto* target = kit.AddObject(327, row);
    struct Case {
        bool muted;
        bool visible;
        bool shown;
    };
    // Shown means muted and visible together: unmuted hides it even when visible is set, and so
    // does muted with visible off. The second row repeats the first to show that a repeat is not
    // skipped here.
    const Case cases[] = {{true, true, true},   {true, true, true},    {false, true, false},
                          {true, false, false}, {false, false, false}, {true, true, true}};
    auto* formatter = new ScriptedFormatter<VolumeIndicatorData>();
    for (const Case& c : cases) {
        VolumeIndicatorData data;
        // The same in every case, so the two flags alone account for the differences.
        data.volume = 4;
        data.muted = c.muted;
        data.visible = c.visible;
        formatter->Then(data);
    }
    auto* filler = new CStatusSoundFillerCmd(ui::ObjectId(327),
                                             std::unique_ptr<IFillerDataSource<VolumeIndicatorData>>(formatter));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.muted) + "/" + std::to_string(c.visible));
        // Unlike the other indicators, this one lays the row out on every run, so the expected
        // difference is a constant 1.
        const int layoutsBefore = row->layouts;
        Run(filler);
        EXPECT_EQ(!target->IsInvisible(), c.shown);
        EXPECT_EQ(row->layouts - layoutsBefore, 1); // also when nothing changed
        EXPECT_TRUE(Drawn());
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(StatusFillers, ASoundIndicatorWithoutParentIsReportedAndLeftAlone)
{
    // A target outside the tree's containers: the root's own id.
    kit.Root()->SetID(327);
    auto* formatter = new ScriptedFormatter<VolumeIndicatorData>();
    formatter->Then(VolumeIndicatorData{});
    // A shared copy taken before the command gets the formatter, so that the call count can still
    // be read afterwards.
    const std::shared_ptr<FormatterProbe> probe = formatter->probe;
    auto* filler = new CStatusSoundFillerCmd(ui::ObjectId(327),
                                             std::unique_ptr<IFillerDataSource<VolumeIndicatorData>>(formatter));
    Run(filler);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ERROR: CStatusSoundFillerCmd::Do: The parent pointer is NULL.\n"});
    // The parent is tested before the data is fetched.
    EXPECT_EQ(probe->calls, 0);
    EXPECT_FALSE(kit.Root()->IsInvisible());
    kit.Root()->SetID(0);
}

// The indicator beside the label shows the status bar's GPS picture for the same state.
TEST_F(StatusFillers, TheConnectionLabelTellsWhetherTheReceiverAnswers)
{
    CGUIImage* indicator = Image(609);
    auto* label = new CGUITextField(0, 0, Px(40), Px(10), row, 0, nullptr, CStatusGPSConnectionFillerCmd::kLabelId, 0);
    struct Case {
        int32_t state;
        int32_t textId;
        int32_t imageId;
    };
    // The label and the picture follow different rules. States 1 and 2 give text 732, states 0 and
    // 3 give 731, but only state 2 gives picture 195. Going from 2 to 3 also shows that the
    // picture falls back to 194.
    for (const Case& c : {Case{0, 731, 194}, Case{2, 732, 195}, Case{3, 731, 194}, Case{1, 732, 194}}) {
        SCOPED_TRACE(c.state);
        // Resets the text so that the one from the previous case cannot satisfy this one.
        label->SetLabel(0);
        auto* formatter = new ScriptedFormatter<GpsIndicatorData>();
        formatter->Then(Gps(c.state));
        const std::shared_ptr<FormatterProbe> probe = formatter->probe;
        // A new filler for each case, not made persistent: it runs once and no remembered state
        // carries over.
        kit.Post(new CStatusGPSConnectionFillerCmd(ui::ObjectId(609),
                                                   std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter)));
        kit.Pass();
        EXPECT_EQ(label->GetLabel()->GetTextID(), c.textId);
        EXPECT_EQ(indicator->GetImage(), c.imageId);
        EXPECT_TRUE(probe->destroyed); // posted once
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(StatusFillers, TheStatusSetSubscribesInItsOrderAndEachFillerRunsAtOnce)
{
    // The indicators must be there before the fillers first run, as a filler without its target
    // drops its subscription.
    for (int32_t id : {323, 324, 325, 326, 327, 328})
        Image(id);
    new CNavDemoPlayer(0, 0, Px(320), Px(240), kit.Root(), CNavDemoPlayer::kObjectId);
    const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    ASSERT_TRUE(hub);

    CreateStatusFillers(kStatusAll);
    // The set is not subscribed directly: one subscribe command per filler waits in the queue
    // first.
    EXPECT_EQ(kit.WaitingOf<CSubscribeEventCmd>().size(), 6u);
    // The subscriptions, each posting its filler at once: they wait in subscription order.
    while (!kit.WaitingOf<CSubscribeEventCmd>().empty())
        kit.Pass();
    // These pointers are used again further down. That works because the fillers are persistent
    // and stay alive after their runs.
    const std::vector<CGUICommand*> posted = kit.Waiting();
    ASSERT_EQ(posted.size(), 6u);
    EXPECT_NE(dynamic_cast<CStatusBatteryFillerCmd*>(posted[0]), nullptr);
    EXPECT_NE(dynamic_cast<CStatusDirectionFillerCmd*>(posted[1]), nullptr);
    EXPECT_NE(dynamic_cast<CStatusGPSFillerCmd*>(posted[2]), nullptr);
    EXPECT_NE(dynamic_cast<CStatusLogbookFillerCmd*>(posted[3]), nullptr);
    EXPECT_NE(dynamic_cast<CStatusTMCFillerCmd*>(posted[4]), nullptr);
    EXPECT_NE(dynamic_cast<CStatusSoundFillerCmd*>(posted[5]), nullptr);
    // Both lists follow the order of the posted fillers: battery 14 on 324, direction 1 on 328,
    // GPS 2 on 326, logbook 0 on 323, TMC 3 on 325 and sound 13 on 327.
    const int32_t kinds[] = {14, 1, 2, 0, 3, 13};
    const int32_t targets[] = {324, 328, 326, 323, 325, 327};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(hub->GetSubscriberCount(static_cast<HubEvent>(kinds[i])), 1u) << kinds[i];
        auto* filler = dynamic_cast<CFillerCmd*>(posted[i]);
        ASSERT_NE(filler, nullptr);
        EXPECT_EQ(filler->GetTargetID(), targets[i]);
        EXPECT_TRUE(filler->IsPersistent());
    }
    kit.Pump(); // the real formatters' first states
    auto* battery = dynamic_cast<CStatusBatteryFillerCmd*>(posted[0]);
    // What the real formatters read is not fixed here, so the test only asks that the state has
    // left its initial value.
    EXPECT_NE(battery->GetLastState(), CStatusBatteryFillerCmd::kInitialState);
    EXPECT_NE(dynamic_cast<CStatusGPSFillerCmd*>(posted[2])->GetLastState(), CStatusGPSFillerCmd::kInitialState);
    EXPECT_TRUE(kit.Waiting().empty());

    // Only the battery filler listens to this event, so it alone is posted.
    hub->Fire(HubEvent::PowerState);
    EXPECT_EQ(kit.Waiting(), std::vector<CGUICommand*>{battery});
    kit.Pass();

    // The dialog goes: the switch's purge drops the set.
    delete row;
    // The fixture's pointer would otherwise refer to the deleted row.
    row = nullptr;
    // The purge comes after the row is deleted: the fillers have lost their targets by then, and
    // that is what lets the hub drop them.
    hub->Purge();
    for (int32_t kind : kinds)
        EXPECT_EQ(hub->GetSubscriberCount(static_cast<HubEvent>(kind)), 0u) << kind;
}

TEST_F(StatusFillers, AStatusSetOfSomeMembersKeepsTheOrder)
{
    // The flags pick the members, not their order: battery, GPS and TMC keep the places they have
    // relative to each other in the full set.
    CreateStatusFillers(kStatusBattery | kStatusGps | kStatusTmc);
    while (!kit.WaitingOf<CSubscribeEventCmd>().empty())
        kit.Pass();
    const std::vector<CGUICommand*> posted = kit.Waiting();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_NE(dynamic_cast<CStatusBatteryFillerCmd*>(posted[0]), nullptr);
    EXPECT_NE(dynamic_cast<CStatusGPSFillerCmd*>(posted[1]), nullptr);
    EXPECT_NE(dynamic_cast<CStatusTMCFillerCmd*>(posted[2]), nullptr);
    // Without their indicators the fillers drop their subscriptions on their first run.
    kit.Pump();
    const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    // The kinds of battery, GPS and TMC. No indicator was built in this test, so the counts must
    // be back at 0.
    for (int32_t kind : {14, 2, 3})
        EXPECT_EQ(hub->GetSubscriberCount(static_cast<HubEvent>(kind)), 0u) << kind;
}

TEST_F(StatusFillers, TheMapDialogsBuildersMakeTheseClasses)
{
    InstallStatusFillerBuilders();
    CAppBuilders& builders = GetAppBuilders();
    struct Made {
        CGUICommand* command;
        int32_t target;
        bool right;
    };
    // The cast result is only compared with null, so a builder that makes the wrong class shows up
    // as a failed row named by its target id, without a crash.
    auto check = [](CGUICommand* command, auto* typed, int32_t target) {
        return Made{command, target, typed != nullptr};
    };
    // The builders take a raw formatter pointer. The test below checks that the filler really
    // holds a data source.
    CGUICommand* b = builders.statusBatteryFillerCmd(ui::ObjectId(324), new CBatteryIndicatorFormatter());
    CGUICommand* d = builders.statusDirectionFillerCmd(ui::ObjectId(328), new CCompassIndicatorFormatter());
    CGUICommand* g = builders.statusGPSFillerCmd(ui::ObjectId(326), new CGPSIndicatorFormatter());
    CGUICommand* l = builders.statusLogbookFillerCmd(ui::ObjectId(323), new CLogbookIndicatorFormatter());
    CGUICommand* t = builders.statusTMCFillerCmd(ui::ObjectId(325), new CTMCIndicatorFormatter());
    CGUICommand* s = builders.statusSoundFillerCmd(ui::ObjectId(327), new CVolumeIndicatorFormatter());
    const Made made[] = {
        check(b, dynamic_cast<CStatusBatteryFillerCmd*>(b), 324),
        check(d, dynamic_cast<CStatusDirectionFillerCmd*>(d), 328),
        check(g, dynamic_cast<CStatusGPSFillerCmd*>(g), 326),
        check(l, dynamic_cast<CStatusLogbookFillerCmd*>(l), 323),
        check(t, dynamic_cast<CStatusTMCFillerCmd*>(t), 325),
        check(s, dynamic_cast<CStatusSoundFillerCmd*>(s), 327),
    };
    for (const Made& m : made) {
        EXPECT_TRUE(m.right) << m.target;
        auto* filler = dynamic_cast<CFillerCmd*>(m.command);
        ASSERT_NE(filler, nullptr);
        EXPECT_EQ(filler->GetTargetID(), m.target);
        EXPECT_NE(filler->GetDataSource(), nullptr);
        kit.Handler().RemoveCommand(m.command);
    }
    // The table is global, so the entries are cleared to keep these builders out of the tests that
    // follow.
    builders.statusBatteryFillerCmd.Install(nullptr);
    builders.statusDirectionFillerCmd.Install(nullptr);
    builders.statusGPSFillerCmd.Install(nullptr);
    builders.statusLogbookFillerCmd.Install(nullptr);
    builders.statusTMCFillerCmd.Install(nullptr);
    builders.statusSoundFillerCmd.Install(nullptr);
}

} // namespace
