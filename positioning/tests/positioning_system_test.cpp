#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <set>

#include "base/geo.h"
#include "base/tests/wait_until.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "positioning/positioning_system.h"
#include "positioning/tests/matcher_town.h"
#include "positioning/tests/nmea_stream.h"
#include "routing/route_simulation_writer.h"

namespace {

constexpr uint32_t kWaitLimit = 20000; // ms; only a broken chain ever waits this long
constexpr int64_t k5Jan2008At0930 = 1199525400;

const char* const kGgaVtgFormat[] = {
    "Input1=GPGGA,utctime,latitude,ns,longitude,ew,quality,satellites,hdop,altitude,,,,,",
    "Input2=GPVTG,course,,,,,,speed,", "EndDelimiter=^0D^0A"}; // as the route simulation ends its lines
const char* const kRmcGgaFormat[] = {"Input1=GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,utcdate,,,,",
                                     "Input2=GPGGA,,,,,,quality,satellites,hdop,altitude,,,,,",
                                     "speedMultiplier=1.851998"};

int32_t LastPosSysError()
{
    const ComponentError* error = GetLastComponentError();
    return error && error->GetComponent() == kComponentPositioningSystem ? error->GetCode() : -1;
}

bool Wait(const std::shared_ptr<plat::Event>& event, uint32_t limit = kWaitLimit)
{
    return plat::WaitForObject(event.get(), limit) == plat::kWaitObject0;
}

// The positions and status records the listeners receive. A condition given to WaitFor sets
// an event from inside the notification that fulfils it.
class PositionRecorder : public ListenerTarget {
public:
    using Condition = std::function<bool(const std::vector<PositionInfo>&)>;

    explicit PositionRecorder(PositioningSystem& system)
    {
        ConnectListener(system.PositionListeners(), this, &PositionRecorder::OnPosition);
        ConnectListener(system.StatusListeners(), this, &PositionRecorder::OnStatus);
    }
    ~PositionRecorder() { DisconnectAll(); }

    void OnPosition(const PositionInfo* position)
    {
        std::function<void(const PositionInfo&)> hook;
        {
            std::lock_guard lock(mutex_);
            positions_.push_back(*position);
            if (condition_ && condition_(positions_))
                reached_->Set();
            hook = hook_;
        }
        if (hook)
            hook(*position);
    }
    void OnStatus(const MatchStatus* status)
    {
        std::lock_guard lock(mutex_);
        statuses_.push_back(status->position);
    }

    bool WaitFor(Condition condition)
    {
        {
            std::lock_guard lock(mutex_);
            reached_->Reset();
            condition_ = std::move(condition);
            if (condition_(positions_))
                return true;
        }
        return Wait(reached_);
    }
    bool WaitForCount(size_t count)
    {
        return WaitFor([count](const std::vector<PositionInfo>& p) { return p.size() >= count; });
    }
    // Runs on the positioning thread after each position is recorded.
    void SetHook(std::function<void(const PositionInfo&)> hook)
    {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }
    std::vector<PositionInfo> Positions() const
    {
        std::lock_guard lock(mutex_);
        return positions_;
    }
    std::vector<PositionInfo> Statuses() const
    {
        std::lock_guard lock(mutex_);
        return statuses_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<PositionInfo> positions_;
    std::vector<PositionInfo> statuses_;
    Condition condition_;
    std::function<void(const PositionInfo&)> hook_;
    std::shared_ptr<plat::Event> reached_ = plat::Event::Create(true, false);
};

// Counts the samples a sensor hands on; its connector runs after the positioning system's.
class SampleCounter : public ListenerTarget {
public:
    explicit SampleCounter(GpsSensor& sensor) { ConnectListener(sensor.SampleList(), this, &SampleCounter::OnSample); }
    ~SampleCounter() { DisconnectAll(); }
    void OnSample(const GpsData*)
    {
        ++count_;
        arrived_->Set();
    }
    bool WaitForNext() { return Wait(arrived_); }
    int Count() const { return count_; }

private:
    std::atomic<int> count_{0};
    std::shared_ptr<plat::Event> arrived_ = plat::Event::Create(false, false);
};

// The replay as fast as it goes, in the one format given: no detection to wait for.
void ReplayFastInTheGivenFormat(PositioningSystem& system)
{
    SimulationConfig fast;
    fast.speed.Set(1000.0f);
    ASSERT_TRUE(system.GetConfiguration()->Set(fast));
    ParserConfig parser;
    parser.autoDetectEnabled.Set(0);
    ASSERT_TRUE(system.GetConfiguration()->Set(parser));
}

} // namespace

class PositioningSystemTest : public MatcherTown {
protected:
    static constexpr const wchar_t* kIni = L"\\Program\\spgps.ini";

    void SetUp() override
    {
        MatcherTown::SetUp();
        previousFolder_ = plat::GetProgramFolder();
        plat::SetProgramFolder(L"\\Program");
        std::filesystem::create_directories(root_ / "Program");
        std::filesystem::create_directories(root_ / "My Documents");
        clock_ = std::make_unique<DateClock>(k5Jan2008At0930);
    }
    void TearDown() override
    {
        clock_.reset();
        plat::SetProgramFolder(previousFolder_);
        MatcherTown::TearDown();
    }

    template <size_t N> void WriteIni(const char* const (&format)[N])
    {
        std::ofstream out(root_ / "Program" / "spgps.ini", std::ios::binary);
        out << "[NMEA]\r\n";
        for (const char* line : format)
            out << line << "\r\n";
    }
    void WriteHostFile(const std::string& name, const std::string& text)
    {
        std::ofstream out(root_ / name, std::ios::binary);
        out << text;
    }
    std::string ReadHostFile(const std::filesystem::path& name)
    {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The system over the town, its sensor kind and the simulation's file and pace set through
    // its configuration. An empty engine: no map.
    PositioningSystemPtr Make(int32_t kind, const std::wstring& replay = L"", bool withMap = true)
    {
        PositioningSystemPtr system =
            CreatePositioningSystem(withMap ? Engine() : six::IntfPtr<IRetrievalEngine>(), kIni);
        EXPECT_TRUE(system);
        PositionerConfig positioner;
        positioner.sensorSelection.Set(kind);
        EXPECT_TRUE(system->GetConfiguration()->Set(positioner));
        if (!replay.empty()) {
            SimulationConfig simulation;
            simulation.demoFileName.SetText(replay);
            simulation.speed.Set(50.0f);
            EXPECT_TRUE(system->GetConfiguration()->Set(simulation));
        }
        return system;
    }

    // The drive along the southern arterial road and the links of its route.
    RouteResult Drive(std::set<int32_t>& links)
    {
        const std::vector<size_t> arterial = Arterial();
        RouteResult route = Route(arterial[0], arterial[9]);
        EXPECT_EQ(route.status, kRouteStatusUsable);
        for (const RouteItem& item : Items(route))
            links.insert(static_cast<int32_t>(item.linkId));
        return route;
    }

    // A simulation system over the town's drive, written as the route simulation file; empty
    // when the file could not be written.
    PositioningSystemPtr SimulatedDrive(RouteResult& route, std::set<int32_t>& links)
    {
        WriteIni(kGgaVtgFormat);
        route = Drive(links);
        RouteSimulationWriter writer(L"\\My Documents\\SimTemp.gps", {route});
        if (writer.Write() != 0) {
            ADD_FAILURE() << "the route simulation file was not written";
            return {};
        }
        return Make(kSensorSimulation, L"\\My Documents\\SimTemp.gps");
    }

    static size_t OnRouteCount(const std::vector<PositionInfo>& positions, const std::set<int32_t>& links)
    {
        size_t n = 0;
        for (const PositionInfo& p : positions)
            n += p.onRoute != 0 && links.count(p.linkNumber) != 0;
        return n;
    }

    std::unique_ptr<DateClock> clock_;

private:
    std::wstring previousFolder_;
};

TEST_F(PositioningSystemTest, TheRouteSimulationFileDrivesMatchedPositionsToTheListeners)
{
    std::set<int32_t> links;
    RouteResult route;
    PositioningSystemPtr system = SimulatedDrive(route, links);
    ASSERT_TRUE(system);
    // The one format given: no detection to wait for.
    ParserConfig parser;
    parser.autoDetectEnabled.Set(0);
    ASSERT_TRUE(system->GetConfiguration()->Set(parser));
    system->SetRouteSource(planner);
    PositionRecorder recorder(*system);

    ASSERT_TRUE(system->Control(kPosSysStart));
    // Starting the simulation resets the matcher, which forgets the route.
    system->SetRoute(route);
    EXPECT_NE(system->GetPositioningThreadId(), 0u);
    EXPECT_EQ(system->GetSensorVersion(), L"") << "the simulation sensor's version is not taken";
    ASSERT_TRUE(recorder.WaitFor([&](const std::vector<PositionInfo>& p) { return OnRouteCount(p, links) >= 20; }))
        << [&] {
               std::string s;
               for (const PositionInfo& p : recorder.Positions())
                   s += std::to_string(p.linkNumber) + "/" + std::to_string(p.onRoute) + "/" +
                        std::to_string(p.gps.latitude) + " ";
               return s;
           }();
    EXPECT_TRUE(system->Control(kPosSysStop));
    EXPECT_EQ(system->GetPositioningThreadId(), 0u);

    const std::vector<PositionInfo> positions = recorder.Positions();
    for (const PositionInfo& p : positions) {
        if (p.linkNumber != -1) {
            EXPECT_EQ(links.count(p.linkNumber), 1u) << "matched off the driven route: link " << p.linkNumber;
        }
    }
    // Every batch reached both lists; the position asked for afterwards is the last one.
    const std::vector<PositionInfo> statuses = recorder.Statuses();
    ASSERT_EQ(statuses.size(), positions.size());
    EXPECT_EQ(statuses.back().linkNumber, positions.back().linkNumber);
    PositionInfo now;
    ASSERT_TRUE(system->GetPosition(now));
    EXPECT_EQ(now.linkNumber, positions.back().linkNumber);
    EXPECT_EQ(now.matchedPosition.x, positions.back().matchedPosition.x);
    EXPECT_EQ(now.gps.fixTime, positions.back().gps.fixTime);
}

// Mended: a positioning thread that fell behind the replay took several of its seconds in one
// pass, so guidance never saw the positions between them. Each pass is held here until the
// replay has queued two more fixes or waits for the pass, as it does now.
TEST_F(PositioningSystemTest, AReplayHandsOnOneFixAPassHoweverLongThePassTakes)
{
    std::set<int32_t> links;
    RouteResult route;
    PositioningSystemPtr system = SimulatedDrive(route, links);
    ASSERT_TRUE(system);
    ASSERT_NO_FATAL_FAILURE(ReplayFastInTheGivenFormat(*system));
    PositionRecorder recorder(*system);
    constexpr size_t kPasses = 20;
    std::atomic<size_t> passes{0};
    recorder.SetHook([&](const PositionInfo&) {
        if (passes++ < kPasses)
            WaitUntil([&] { return system->Queue().Size() >= 2 || system->IsReplayWaitingForPass(); });
    });
    ASSERT_TRUE(system->Control(kPosSysStart));
    ASSERT_TRUE(recorder.WaitForCount(kPasses));
    recorder.SetHook(nullptr);
    EXPECT_TRUE(system->Control(kPosSysStop));
    const std::vector<PositionInfo> positions = recorder.Positions();
    const auto second = [](const GpsData& g) { return g.hour * 3600 + g.minute * 60 + g.second; };
    for (size_t i = 1; i < kPasses; ++i)
        EXPECT_EQ(second(positions[i].gps), second(positions[i - 1].gps) + 1) << "pass " << i;
}

// Mended: the replay waited at most five seconds for a pass, so one pass that took longer let
// the drive go on past the positions guidance had not seen. With no time allowed for an idle
// thread, the replay still waits for a pass under way.
TEST_F(PositioningSystemTest, AReplayWaitsForAPassUnderWayHoweverLongItTakes)
{
    std::set<int32_t> links;
    RouteResult route;
    PositioningSystemPtr system = SimulatedDrive(route, links);
    ASSERT_TRUE(system);
    ASSERT_NO_FATAL_FAILURE(ReplayFastInTheGivenFormat(*system));
    system->SetReplayIdleWaitMs(0);
    PositionRecorder recorder(*system);
    std::atomic<bool> held{false};
    std::atomic<size_t> queuedWhileHeld{0};
    recorder.SetHook([&](const PositionInfo&) {
        if (held.exchange(true))
            return;
        held = WaitUntil([&] { return system->IsReplayWaitingForPass(); });
        queuedWhileHeld = system->Queue().Size();
    });
    ASSERT_TRUE(system->Control(kPosSysStart));
    ASSERT_TRUE(recorder.WaitForCount(3));
    recorder.SetHook(nullptr);
    EXPECT_TRUE(system->Control(kPosSysStop));
    EXPECT_TRUE(held) << "the replay did not wait for the pass under way";
    EXPECT_LE(queuedWhileHeld.load(), 1u) << "the replay went on during the pass";
}

// Mended: a simulated drive went on while guidance was still being started, so a starved
// program began guiding far along the route and never said the advice due before. Held, the
// replay stops after its first position for as long as the hold lasts, then goes on from there;
// held at a point, it stops when it comes there; a stop ends a hold.
TEST_F(PositioningSystemTest, AHeldReplayWaitsAtItsFirstPositionOrAtAPointUntilReleased)
{
    WriteIni(kGgaVtgFormat);
    std::set<int32_t> links;
    const RouteResult route = Drive(links);
    {
        RouteSimulationWriter writer(L"\\My Documents\\SimTemp.gps", {route});
        ASSERT_EQ(writer.Write(), 0);
    }
    PositioningSystemPtr system = Make(kSensorSimulation, L"\\My Documents\\SimTemp.gps");
    ASSERT_NO_FATAL_FAILURE(ReplayFastInTheGivenFormat(*system));
    PositionRecorder recorder(*system);
    const auto second = [](const GpsData& g) { return g.hour * 3600 + g.minute * 60 + g.second; };

    system->HoldReplay(true);
    ASSERT_TRUE(system->Control(kPosSysStart));
    ASSERT_TRUE(recorder.WaitForCount(1));
    ASSERT_TRUE(WaitUntil([&] { return system->IsReplayHeld() || recorder.Positions().size() > 1; }));
    EXPECT_EQ(recorder.Positions().size(), 1u) << "the replay went on while held";
    const int first = second(recorder.Positions().front().gps);

    system->HoldReplay(false);
    ASSERT_TRUE(recorder.WaitForCount(4));
    const std::vector<PositionInfo> positions = recorder.Positions();
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(second(positions[i].gps), first + static_cast<int>(i)) << "position " << i;

    // Held at the leg's end, where a stop lies: the drive goes on to it and waits there. A stop
    // ends the hold instead of waiting for a release.
    GeoPoint end;
    ASSERT_TRUE(RouteSimulationWriter::LegEnd(route, end));
    system->HoldReplayAt(end);
    ASSERT_TRUE(WaitUntil([&] { return system->IsReplayHeld(); }));
    const GpsData held = recorder.Positions().back().gps;
    EXPECT_LT(GeoDistance(held.longitude, held.latitude, end.x, end.y), 3.0);
    EXPECT_GT(recorder.Positions().size(), 4u);
    EXPECT_TRUE(system->Control(kPosSysStop));
    EXPECT_FALSE(system->IsReplayHeld());
}

TEST_F(PositioningSystemTest, TheDemoFileDrivesTheChainAndTheMatchedLogRecordsIt)
{
    WriteIni(kRmcGgaFormat);
    std::set<int32_t> links;
    const RouteResult route = Drive(links);
    // The drive recorded as RMC and GGA sentences, as a receiver writes them.
    std::string demo;
    int i = 0;
    for (const GpsData& fix : Trace(route)) {
        const TestFix f = RecordedFix(fix, i);
        demo += Rmc(f) + Gga(f);
        ++i;
    }
    WriteHostFile("Program/GPSDemoFile.txt", demo);
    PositioningSystemPtr system = Make(kSensorSimulation, L"\\Program\\GPSDemoFile.txt");
    ASSERT_TRUE(system->StartMatchedLog(L""));
    const std::wstring logPath = system->GetMatchedLogPath();
    EXPECT_EQ(logPath, L"\\Program\\MM_Log_5-1-2008_9-30.txt");
    PositionRecorder recorder(*system);

    ASSERT_TRUE(system->Control(kPosSysStart));
    EXPECT_TRUE(system->IsMatchedLogOpen());
    ASSERT_TRUE(recorder.WaitFor([](const std::vector<PositionInfo>& p) {
        size_t onRoad = 0;
        for (const PositionInfo& x : p)
            onRoad += x.onRoad != 0;
        return onRoad >= 10;
    }));
    ASSERT_TRUE(system->Control(kPosSysStop));
    EXPECT_FALSE(system->IsMatchedLogOpen()) << "a stop closes the log";
    EXPECT_TRUE(system->IsMatchedLogEnabled());

    // One RMC line per matched position, with LF endings.
    const std::vector<PositionInfo> positions = recorder.Positions();
    const std::string log = ReadHostFile("Program/MM_Log_5-1-2008_9-30.txt");
    size_t lines = 0;
    for (size_t at = log.find("$GPRMC,"); at != std::string::npos; at = log.find("$GPRMC,", at + 1))
        ++lines;
    // The stop may come between the last notification and its line.
    EXPECT_LE(lines, positions.size());
    EXPECT_GE(lines + 1, positions.size());
    EXPECT_EQ(log.find('\r'), std::string::npos);
    EXPECT_NE(log.find('\n'), std::string::npos);
}

TEST_F(PositioningSystemTest, UnwritableMatchedLogFailsTheStartButTheSensorRuns)
{
    WriteIni(kRmcGgaFormat);
    WriteHostFile("My Documents/SimTemp.gps", RecordedRmcGgaStream(3));
    PositioningSystemPtr system = Make(kSensorSimulation, L"\\My Documents\\SimTemp.gps", false);
    ASSERT_TRUE(system->StartMatchedLog(L"\\No Such Folder\\log.txt"));
    PositionRecorder recorder(*system);
    EXPECT_FALSE(system->Control(kPosSysStart));
    EXPECT_EQ(LastPosSysError(), kPosSysMatchedLogNotOpened);
    EXPECT_FALSE(system->IsMatchedLogEnabled());
    EXPECT_TRUE(recorder.WaitForCount(1)) << "the sensor runs anyway";
}

// The onboard server's handler takes the server's lock inside the notification while the
// server, holding that lock, asks for the position. The notification used to run under the
// matcher lock that the position query takes, so the two threads waited for each other.
TEST_F(PositioningSystemTest, AListenerAndAnotherThreadAskForThePositionUnderOneLock)
{
    WriteIni(kRmcGgaFormat);
    PositioningSystemPtr system = Make(kSensorTextBuffer, L"", false);
    PositionRecorder recorder(*system);
    std::mutex serverLock;
    auto inside = plat::Event::Create(true, false);
    auto answered = plat::Event::Create(true, false);
    std::atomic<bool> listenerGot{false};
    std::atomic<int> calls{0};
    recorder.SetHook([&](const PositionInfo&) {
        if (++calls != 1)
            return;
        inside->Set();
        std::lock_guard lock(serverLock);
        PositionInfo p;
        listenerGot = system->GetPosition(p);
        answered->Set();
    });

    ASSERT_TRUE(system->Control(kPosSysStart));
    {
        std::lock_guard lock(serverLock);
        const std::string fix = Rmc(DriveFix(0)) + Gga(DriveFix(0));
        ASSERT_TRUE(system->AppendSensorText(std::wstring(fix.begin(), fix.end())));
        ASSERT_TRUE(Wait(inside));
        PositionInfo p;
        EXPECT_TRUE(system->GetPosition(p)) << "answered while the listener waits for our lock";
    }
    ASSERT_TRUE(Wait(answered));
    EXPECT_TRUE(listenerGot);
    EXPECT_TRUE(system->Control(kPosSysStop));
}

TEST_F(PositioningSystemTest, StartStopAndRestart)
{
    WriteIni(kRmcGgaFormat);
    PositioningSystemPtr system = Make(kSensorTextBuffer, L"", false);
    PositionRecorder recorder(*system);
    auto feed = [&](int i) {
        const std::string fix = Rmc(DriveFix(i)) + Gga(DriveFix(i));
        return system->AppendSensorText(std::wstring(fix.begin(), fix.end()));
    };
    // No notification comes between a start and the first fix: the last stop joined the thread.
    auto feedAndWait = [&](int i) {
        const size_t before = recorder.Positions().size();
        return feed(i) && recorder.WaitForCount(before + 1);
    };

    ASSERT_TRUE(system->Control(kPosSysStart));
    EXPECT_EQ(system->GetSensorVersion(), L"6.2.9");
    EXPECT_NE(system->GetPositioningThreadId(), 0u);
    ASSERT_TRUE(feedAndWait(0));

    EXPECT_TRUE(system->Control(kPosSysStop));
    EXPECT_EQ(system->GetPositioningThreadId(), 0u);
    EXPECT_FALSE(system->AppendSensorText(L"x"));
    EXPECT_EQ(LastPosSysError(), kPosSysTextBufferMissing);
    // Without a sensor the state is kept for the next start.
    EXPECT_FALSE(system->Control(kPosSysSuspend));
    EXPECT_EQ(LastPosSysError(), kPosSysNoActiveSensor);
    EXPECT_FALSE(system->Control(kPosSysResume));
    EXPECT_TRUE(system->Control(kPosSysStop)) << "a second stop is harmless";

    ASSERT_TRUE(system->Control(kPosSysStart));
    EXPECT_NE(system->GetPositioningThreadId(), 0u);
    ASSERT_TRUE(feedAndWait(1));

    // A stop from a listener on the positioning thread returns without waiting for itself.
    auto stopped = plat::Event::Create(true, false);
    std::atomic<int> result{-1};
    recorder.SetHook([&](const PositionInfo&) {
        if (result != -1)
            return;
        result = system->Control(kPosSysStop) ? 1 : 0;
        stopped->Set();
    });
    ASSERT_TRUE(feed(2));
    ASSERT_TRUE(Wait(stopped));
    EXPECT_EQ(result, 0);
    recorder.SetHook(nullptr);

    // And the system starts again from outside.
    ASSERT_TRUE(system->Control(kPosSysStart));
    ASSERT_TRUE(feedAndWait(3));
    EXPECT_TRUE(system->Control(kPosSysStop));
    // A stop at once after a start ends the sensor that has only just begun.
    ASSERT_TRUE(system->Control(kPosSysStart));
    EXPECT_TRUE(system->Control(kPosSysStop));
}

TEST_F(PositioningSystemTest, CommandsAndSensorKindErrors)
{
    WriteIni(kRmcGgaFormat);
    PositioningSystemPtr system = Make(kSensorTextBuffer, L"", false);
    EXPECT_EQ(std::wstring(system->GetVersion()), L"6.2.1");
    EXPECT_EQ(system->GetMatcherVersion(), L"6.1.1");
    EXPECT_FALSE(system->Control(99));
    EXPECT_EQ(LastPosSysError(), kPosSysUnknownCommand);
    EXPECT_FALSE(system->StopGpsLog());
    EXPECT_EQ(LastPosSysError(), kPosSysNoActiveSensor);

    // The positioner's selection names the kind; an explicit kind 0 starts nothing.
    PositionerConfig positioner;
    ASSERT_TRUE(system->GetConfiguration()->Get(positioner));
    EXPECT_EQ(positioner.sensorSelection.Value(), kSensorTextBuffer);
    EXPECT_FALSE(system->SetSensorKind(kSensorNone));
    EXPECT_FALSE(system->Control(kPosSysStart));
    EXPECT_EQ(LastPosSysError(), kPosSysNoSensor);
    EXPECT_EQ(system->GetPositioningThreadId(), 0u);
    EXPECT_FALSE(system->StartGpsLog(L""));
    EXPECT_EQ(LastPosSysError(), kPosSysNoSensor);

    // Text goes only to a text-buffer sensor.
    system->SetSensorKind(kSensorSimulation);
    EXPECT_FALSE(system->AppendSensorText(L"$GP"));
    EXPECT_EQ(LastPosSysError(), kPosSysNotTextBuffer);
}

TEST_F(PositioningSystemTest, TheGpsLogGoesToTheActiveSensorUnderItsDefaultName)
{
    WriteIni(kRmcGgaFormat);
    PositioningSystemPtr system = Make(kSensorTextBuffer, L"", false);
    // Bytes read while the format is being detected do not reach the log.
    ParserConfig parser;
    parser.autoDetectEnabled.Set(0);
    ASSERT_TRUE(system->GetConfiguration()->Set(parser));
    PositionRecorder recorder(*system);
    ASSERT_TRUE(system->Control(kPosSysStart));
    ASSERT_TRUE(system->StartGpsLog(L""));
    const std::string fix = Rmc(DriveFix(0)) + Gga(DriveFix(0));
    ASSERT_TRUE(system->AppendSensorText(std::wstring(fix.begin(), fix.end())));
    ASSERT_TRUE(recorder.WaitForCount(1));
    ASSERT_TRUE(system->StopGpsLog());
    EXPECT_EQ(ReadHostFile("Program/GPS_Log_5-1-2008_9-30.txt"), fix);
    EXPECT_TRUE(system->Control(kPosSysStop));
}

namespace {

class StateRecorder : public ListenerTarget {
public:
    explicit StateRecorder(PositioningSystem& system)
    {
        ConnectListener(system.SensorStateListeners(), this, &StateRecorder::OnState);
    }
    ~StateRecorder() { DisconnectAll(); }
    void OnState(uint32_t state)
    {
        if (state == kSensorStateFileNotOpened)
            notOpened_->Set();
    }
    std::shared_ptr<plat::Event> notOpened_ = plat::Event::Create(true, false);
};

} // namespace

TEST_F(PositioningSystemTest, TheSensorStateReachesItsListenersAndASuspendedSensorCanResume)
{
    WriteIni(kRmcGgaFormat);
    PositioningSystemPtr system = Make(kSensorSimulation, L"\\My Documents\\Missing.gps", false);
    StateRecorder states(*system);
    ASSERT_TRUE(system->Control(kPosSysStart));
    EXPECT_TRUE(Wait(states.notOpened_)) << "the demo file cannot be opened";
    EXPECT_TRUE(system->Control(kPosSysSuspend));
    EXPECT_TRUE(system->Control(kPosSysResume));
    EXPECT_TRUE(system->Control(kPosSysStop));
}

TEST(SampleQueue, KeepsTheNewestSamplesOldestFirst)
{
    struct Case {
        size_t limit;
        int pushed;
        int firstKept;
    } cases[] = {{3, 2, 0}, {3, 3, 0}, {3, 5, 2}, {1, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", pushed " << c.pushed);
        SampleQueue queue(c.limit);
        for (int i = 0; i < c.pushed; ++i) {
            GpsData sample;
            sample.speed = static_cast<int16_t>(i);
            queue.Push(sample);
        }
        const std::vector<GpsData> batch = queue.TakeAll();
        ASSERT_EQ(batch.size(), static_cast<size_t>(c.pushed - c.firstKept));
        for (size_t k = 0; k < batch.size(); ++k)
            EXPECT_EQ(batch[k].speed, c.firstKept + static_cast<int>(k));
        EXPECT_EQ(queue.DroppedCount(), static_cast<uint64_t>(c.firstKept));
        EXPECT_EQ(queue.Size(), 0u);
    }
}

// Samples used to pile up without limit while the positioning thread was busy; beyond the
// limit the oldest now give way.
TEST_F(PositioningSystemTest, ABusyPositioningThreadLetsTheQueueDropItsOldestSamples)
{
    WriteIni(kRmcGgaFormat);
    PositioningSystemPtr system(new PositioningSystem(six::IntfPtr<IRetrievalEngine>(), kIni, 2));
    PositionerConfig positioner;
    positioner.sensorSelection.Set(kSensorTextBuffer);
    ASSERT_TRUE(system->GetConfiguration()->Set(positioner));
    PositionRecorder recorder(*system);
    auto busy = plat::Event::Create(true, false);
    auto release = plat::Event::Create(true, false);
    recorder.SetHook([&](const PositionInfo&) {
        busy->Set();
        plat::WaitForObject(release.get(), kWaitLimit);
    });
    ASSERT_TRUE(system->Control(kPosSysStart));
    six::RefCntPtr<ITextBufferSensor> sensor;
    system->CreateTextBufferSensor(sensor);
    ASSERT_TRUE(sensor);
    SampleCounter counter(*sensor);
    auto feed = [&](int i) {
        const std::string fix = Rmc(DriveFix(i)) + Gga(DriveFix(i));
        ASSERT_TRUE(system->AppendSensorText(std::wstring(fix.begin(), fix.end())));
        ASSERT_TRUE(counter.WaitForNext());
    };
    feed(0);
    ASSERT_TRUE(Wait(busy));
    for (int i = 1; i <= 5; ++i)
        feed(i);
    EXPECT_EQ(system->Queue().Size(), 2u);
    EXPECT_EQ(system->Queue().DroppedCount(), 3u);
    release->Set();
    ASSERT_TRUE(recorder.WaitForCount(2));
    EXPECT_TRUE(system->Control(kPosSysStop));
}
