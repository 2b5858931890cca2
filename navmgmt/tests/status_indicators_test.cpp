/*
 * Drives the map screen fixture through position, power, junction view, mute and TMC status
 * changes, then reads back the numbers the indicator formatters write. ReadIndicators gathers six
 * of them into one record, so the junction view tests compare a whole row at once; other tests
 * take a single formatter through a table of inputs. The state has to be set before GetData is
 * called. Outputs often start at values such as -1, 42 or 99, which tell a written result from one
 * left alone.
 */
#include <gtest/gtest.h>

#include "appcore/dialog_history.h"
#include "appcore/hub_event.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/tests/map_view_fixture.h"
#include "navmgmt/tests/mapscreen_fixture.h"

namespace {

// Every indicator's state in one record, so one row of a table can name them all.
struct Indicators {
    int32_t gps;
    bool soundVisible;
    int32_t tmc;
    int32_t logbook;
    int32_t compass;
    int32_t battery;
    bool operator==(const Indicators&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Indicators& i)
{
    return os << "gps " << i.gps << " sound " << i.soundVisible << " tmc " << i.tmc << " logbook " << i.logbook
              << " compass " << i.compass << " battery " << i.battery;
}

// Builds a fresh formatter for each indicator and copies the results into one record. The checks
// are EXPECT, so a failing formatter is reported and the others are still read. The battery
// formatter returns false above 100 %, so callers keep the percentage at or below that.
Indicators ReadIndicators()
{
    GpsIndicatorData gps;
    VolumeIndicatorData sound;
    TmcIndicatorData tmc;
    // Zeroed first because the compass and battery formatters can return true without writing;
    // such a field then reads 0 instead of an undefined value.
    Indicators out{};
    EXPECT_TRUE(CGPSIndicatorFormatter().GetData(gps));
    EXPECT_TRUE(CVolumeIndicatorFormatter().GetData(sound));
    EXPECT_TRUE(CTMCIndicatorFormatter().GetData(tmc));
    EXPECT_TRUE(CLogbookIndicatorFormatter().GetData(out.logbook));
    EXPECT_TRUE(CCompassIndicatorFormatter().GetData(out.compass));
    EXPECT_TRUE(CBatteryIndicatorFormatter().GetData(out.battery));
    out.gps = gps.state;
    out.soundVisible = sound.visible;
    out.tmc = tmc.state;
    return out;
}

class StatusIndicators : public MapScreenTest {
protected:
    StatusIndicators() : MapScreenTest(JunctionViewScreen("0"), "<Display><Compass>1</Compass></Display>") {}
};

class StatusIndicatorsNoKey : public MapScreenTest {
protected:
    StatusIndicatorsNoKey() : MapScreenTest("", "<Display><Compass>1</Compass></Display>") {}
};

// The logbook value is 1 in this record and in kReal, so comparing the two cannot show whether the
// logbook was hidden; HiddenTmcAndLogbookMakeNoComponent checks that through the component
// instead.
const Indicators kHidden{3, false, 3, 1, 8, 6};
// A fix of 7 satellites heading 90 degrees, TMC received, not logging, on battery at 50 %.
const Indicators kReal{2, true, 2, 1, 2, 1};

} // namespace

TEST_F(StatusIndicators, JunctionViewHidesAllSixUnlessDismissed)
{
    Position(kGpsValidFix, 7, 90);
    session->SetPowerState(50, 0);
    struct Case {
        bool shown;
        bool dismissed;
        Indicators expected;
    };
    // Position and power stay the same for the three rows, so a change of result comes from the
    // junction view alone. In kReal, heading 90 gives compass 2, and 50 % on power word 0 gives
    // battery 1.
    const Case cases[] = {
        {true, false, kHidden},
        {true, true, kReal},
        {false, false, kReal},
    };
    for (const Case& c : cases) {
        JunctionView(c.shown, c.dismissed);
        EXPECT_EQ(ReadIndicators(), c.expected) << "shown " << c.shown << " dismissed " << c.dismissed;
    }
}

TEST_F(StatusIndicatorsNoKey, JunctionViewWithoutTheKeyLeavesThemShown)
{
    Position(kGpsValidFix, 7, 90);
    session->SetPowerState(50, 0);
    JunctionView(true, false);
    EXPECT_EQ(ReadIndicators(), kReal);
}

TEST_F(StatusIndicators, HiddenTmcAndLogbookMakeNoComponent)
{
    // The hidden read has to come first: it must leave both components uncreated, and the visible
    // read further down creates them. The argument false asks for a component without making one.
    JunctionView(true, false);
    TmcIndicatorData tmcData;
    int32_t logbook = -1;
    EXPECT_TRUE(CTMCIndicatorFormatter().GetData(tmcData));
    EXPECT_TRUE(CLogbookIndicatorFormatter().GetData(logbook));
    EXPECT_EQ(tmcData.state, 3);
    EXPECT_EQ(logbook, 1);
    EXPECT_FALSE(kit.core->GetTMCManagerImpl(false));
    EXPECT_FALSE(kit.core->GetLogFacility(false));

    JunctionView(true, true);
    EXPECT_TRUE(CTMCIndicatorFormatter().GetData(tmcData));
    EXPECT_TRUE(CLogbookIndicatorFormatter().GetData(logbook));
    EXPECT_TRUE(kit.core->GetTMCManagerImpl(false));
    EXPECT_TRUE(kit.core->GetLogFacility(false));
}

TEST_F(StatusIndicators, CompassSectors)
{
    struct Case {
        int32_t heading;
        int32_t state;
    };
    // The rows fit (heading + 23) / 45 in integer division, with 8 wrapping to 0: 21 gives 44 / 45
    // = 0, 22 gives 45 / 45 = 1, 337 gives 360 / 45 = 8 and so 0. Division rounds towards zero, so
    // -67 gives -44 / 45 = 0 too, while -68 reaches -1 and falls outside.
    const Case cases[] = {{0, 0}, {21, 0}, {22, 1}, {90, 2}, {336, 7}, {337, 0}, {359, 0}, {-23, 0}, {-67, 0}};
    for (const Case& c : cases) {
        Position(kGpsValidFix, 5, c.heading);
        int32_t state = -1;
        EXPECT_TRUE(CCompassIndicatorFormatter().GetData(state));
        EXPECT_EQ(state, c.state) << c.heading;
    }
    // Outside the sectors nothing is written: the caller's value stays.
    for (int32_t heading : {-68, 382, 1000}) {
        Position(kGpsValidFix, 5, heading);
        int32_t state = 42;
        EXPECT_TRUE(CCompassIndicatorFormatter().GetData(state));
        EXPECT_EQ(state, 42) << heading;
    }
    // No valid fix: no compass.
    Position(kGpsNoFix, 0, 90);
    int32_t state = -1;
    EXPECT_TRUE(CCompassIndicatorFormatter().GetData(state));
    EXPECT_EQ(state, 8);
}

TEST_F(StatusIndicatorsNoKey, CompassOffShowsNone)
{
    ASSERT_TRUE(kit.settings->SetBool(kSettingsUser, L"/Settings/Display/Compass", false));
    Position(kGpsValidFix, 5, 90);
    int32_t state = -1;
    EXPECT_TRUE(CCompassIndicatorFormatter().GetData(state));
    EXPECT_EQ(state, 8);
}

TEST_F(StatusIndicators, BatteryLevelsByPowerWord)
{
    constexpr int32_t kNone = 99; // nothing written
    const int32_t percents[] = {101, 67, 66, 34, 33, 1, 0, -1};
    struct Case {
        int32_t power;
        int32_t states[8]; // in the order of percents
    };
    // At 101 % nothing is written and GetData returns false. Power word 0 grades by charge: 67
    // gives 0, 66 and 34 give 1, 33 and 1 give 2, 0 gives 3, and -1 writes nothing yet returns
    // true. Words 1, 2 and 3 give one fixed state each, even at -1; word 7 yields a state only at
    // -1.
    const Case cases[] = {
        {0, {kNone, 0, 1, 1, 2, 2, 3, kNone}},
        {1, {kNone, 6, 6, 6, 6, 6, 6, 6}},
        {2, {kNone, 4, 4, 4, 4, 4, 4, 4}},
        {3, {kNone, 5, 5, 5, 5, 5, 5, 5}},
        {7, {kNone, kNone, kNone, kNone, kNone, kNone, kNone, 6}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < std::size(percents); ++i) {
            session->SetPowerState(percents[i], c.power);
            int32_t state = kNone;
            EXPECT_EQ(CBatteryIndicatorFormatter().GetData(state), percents[i] <= 100);
            EXPECT_EQ(state, c.states[i]) << "power " << c.power << " at " << percents[i] << " %";
        }
    }
}

TEST_F(StatusIndicators, GpsStates)
{
    GpsIndicatorData data{-1, -1};
    EXPECT_TRUE(CGPSIndicatorFormatter().GetData(data));
    EXPECT_EQ(data.state, 3) << "before the first position";
    EXPECT_EQ(data.satellites, 0);
    struct Case {
        int32_t fixClass;
        int32_t state;
        int32_t satellites;
    };
    // The satellite count is passed on for a valid fix only; the 7 given with the other classes is
    // reported as 0. Class 5 is treated like no fix.
    const Case cases[] = {{kGpsNoData, 3, 0}, {kGpsNoFix, 1, 0}, {kGpsValidFix, 2, 7}, {5, 1, 0}};
    for (const Case& c : cases) {
        Position(c.fixClass, 7);
        EXPECT_TRUE(CGPSIndicatorFormatter().GetData(data));
        EXPECT_EQ(data.state, c.state) << c.fixClass;
        EXPECT_EQ(data.satellites, c.satellites) << c.fixClass;
    }
}

TEST_F(StatusIndicators, TmcStatusWords)
{
    TmcIndicatorData data;
    // This visible read makes the TMC component. The check on tmc has to follow it, because the
    // loop sets the status word through that pointer.
    ASSERT_TRUE(CTMCIndicatorFormatter().GetData(data));
    ASSERT_TRUE(tmc);
    struct Case {
        int32_t status;
        int32_t state;
    };
    const Case cases[] = {{0, 3}, {1, 1}, {2, 2}, {5, 0}};
    for (const Case& c : cases) {
        tmc->status = c.status;
        EXPECT_TRUE(CTMCIndicatorFormatter().GetData(data));
        EXPECT_EQ(data.state, c.state) << c.status;
        EXPECT_EQ(data.count, 0) << c.status; // the fake keeps no count
    }
}

TEST_F(StatusIndicators, SoundFollowsTheMute)
{
    kit.core->GetAppFunctionalityImpl()->SetMute(true);
    VolumeIndicatorData data;
    EXPECT_TRUE(CVolumeIndicatorFormatter().GetData(data));
    EXPECT_TRUE(data.muted);
    EXPECT_TRUE(data.visible);
    EXPECT_EQ(data.volume, static_cast<int16_t>(kit.core->GetAppFunctionalityImpl()->GetVolume()));
}

TEST_F(StatusIndicators, SubscribeEventCmdSubscribesTheFillerAndLeaves)
{
    struct Filler : CGUICommand {
        explicit Filler(std::shared_ptr<int> runs) : CGUICommand(0), runs(std::move(runs)) {}
        void Do() override { ++*runs; }
        std::shared_ptr<int> runs;
    };
    const std::shared_ptr<int> runs = std::make_shared<int>(0);
    const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    ASSERT_TRUE(hub);
    ASSERT_EQ(hub->GetSubscriberCount(HubEvent::JunctionView), 0u);
    ASSERT_TRUE(kit.Handler().AddCommand(new CSubscribeEventCmd(HubEvent::JunctionView, new Filler(runs), 0)));
    kit.Pump();
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::JunctionView), 1u);
    // Counted from here because subscribing may already have run the filler; only the run caused
    // by Fire is under test.
    const int before = *runs;
    hub->Fire(HubEvent::JunctionView);
    kit.Pump();
    EXPECT_EQ(*runs, before + 1);
}

TEST_F(StatusIndicators, TheCompassLetterTurnsLightOverTheNightMapOnly)
{
    auto map = std::make_shared<RecordingMapTarget>();
    ServiceSlot<IMapViewTarget>::InstallObject(map);
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    ASSERT_TRUE(history);
    const int32_t before = history->GetCurrentIndex();
    // The defaults describe the night map row, and the other rows override what differs. In those
    // the colour passed in, 0x303030, comes back unchanged.
    struct Case {
        int32_t dialog = ui::DLG_MAP;
        bool night = true;
        uint32_t colour = 0xE8E8E8;
    };
    const Case cases[] = {
        {},
        {.night = false, .colour = 0x303030},
        {.dialog = ui::DLG_TARGET_SELECTION, .colour = 0x303030}, // a light dialog of its own
    };
    for (const Case& c : cases) {
        history->SetCurrentIndex(c.dialog);
        map->night = c.night;
        EXPECT_EQ(navmgmt::CompassLetterColour(0x303030), c.colour) << c.dialog << " " << c.night;
    }
    // The history and the service slot outlive this test, so both are put back. The loop uses
    // EXPECT, which lets these lines run after a mismatch.
    history->SetCurrentIndex(before);
    ServiceSlot<IMapViewTarget>::Clear();
}
