/*
 * Runs the GPS manager with a working positioning system on the map of MatcherTown, fed from
 * recorded files or from a pseudo-terminal, and watches what reaches the manager's listeners and
 * the faked tuner. The fixture prepares the device folders, both ini files, the clock and the
 * context; a test then writes its own files and calls MakeManager. Positions come from other
 * threads, so the tests poll for them with WaitUntil, while the results of control calls are
 * checked as soon as the call returns. The tests at the end need no fixture and check single
 * calculations and objects.
 */
#include "positioning/gps_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>
#include <utility>

#include "mapdata/map_object.h"
#include "platform/serial_port.h"
#include "platform/tests/fake_serial_host.h"
#include "platform/tests/pty_pair.h"
#include "positioning/tests/gps_manager_fakes.h"
#include "positioning/tests/matcher_town.h"
#include "positioning/tests/nmea_stream.h"

namespace {

using namespace std::chrono_literals;

// Seconds since 1970 in UTC: 1199145600 for 1 January 2008, plus 4 days (345600), plus nine and a
// half hours (34200). The name of the matched log is built from this date.
constexpr int64_t k5Jan2008At0930 = 1199525400;
constexpr int32_t kReceiverPort = 81;

// A receiver on a pseudo-terminal that sends a fix every 100 ms while it runs.
class TalkingReceiver {
public:
    // The port's path is set before the thread starts. The thread starts in the body, when pty_
    // and stop_ already exist, because it uses both.
    TalkingReceiver()
    {
        plat::SetSerialPortHostPath(L"COM", kReceiverPort, pty_.SlavePath());
        thread_ = std::thread([this] {
            // The drive begins again after 500 fixes, so the receiver does not run dry in a long
            // test.
            for (int i = 0; !stop_; ++i) {
                // Two sentences make one fix: the configuration written in SetUp takes position
                // and date from the first and quality, satellites, hdop and altitude from the
                // second.
                const std::string text = Rmc(DriveFix(i % 500)) + Gga(DriveFix(i % 500));
                (void)!::write(pty_.Master(), text.data(), text.size());
                // Emptied in each round, since output nobody reads would pile up in the
                // pseudo-terminal's buffer.
                pty_.Read(0); // whatever the port wrote
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    ~TalkingReceiver()
    {
        // The thread has to be joined before pty_ goes, because it writes to it, and before
        // thread_ is destroyed, because destroying a joinable std::thread ends the program.
        stop_ = true;
        thread_.join();
        plat::SetSerialPortHostPath(L"COM", kReceiverPort, "");
    }

private:
    PtyPair pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The arguments are connection type, GPS port, TMC port, baud rate and port prefix.
const GpsPortSetting kReceiverSetting(kGpsConnectionSerial, kReceiverPort, 0, 4800, L"COM");

// Builds the surroundings of a manager but not the manager itself, so that a test can still change
// files or the context before MakeManager.
class GpsManagerTest : public MatcherTown {
protected:
    void SetUp() override
    {
        MatcherTown::SetUp();
        previousFolder_ = plat::GetProgramFolder();
        plat::SetProgramFolder(L"\\Program");
        std::filesystem::create_directories(root_ / "Program");
        std::filesystem::create_directories(root_ / "My Documents");
        clock_ = std::make_unique<DateClock>(k5Jan2008At0930);
        // Has to exist before the positioning system is created from it below. An empty name in a
        // list marks a field that is passed over: the first input leaves out the status, the
        // second the time and position that the first already gives.
        WriteHostFile("Program/spgps.ini", "[NMEA]\r\n"
                                           "Input1=GPRMC,utctime,,latitude,ns,longitude,ew,speed,course,utcdate,,,,\r\n"
                                           "Input2=GPGGA,,,,,,quality,satellites,hdop,altitude,,,,,\r\n"
                                           "speedMultiplier=1.851998\r\n");
        WriteHostFile("Program/NaviLib.ini", "[GPS]\r\nAutoLog=0\r\nMatchedLog=0\r\n");
        // The manager finds the tuner and the path of NaviLib.ini through this slot, so the core
        // is installed before a test makes a manager.
        ServiceSlot<INaviLibCore>::InstallObject(core_);
        context_ = six::RefCntPtr<GpsTestContext>(new GpsTestContext);
        context_->engine = Engine();
        context_->positioning = CreatePositioningSystem(Engine(), L"\\Program\\spgps.ini");
        context_->tunerConnection = six::RefCntPtr<IDataConnection>(new SilentConnection);
        // A failure here skips the test body, but TearDown still runs, which is why TearDown
        // checks the context and its positioning for null.
        ASSERT_TRUE(context_->positioning);
    }
    void TearDown() override
    {
        // Positioning is stopped first, while the map, the context and the clock its thread may
        // use still exist. The rest is undone after that, with the base fixture last because it
        // owns the device root.
        if (context_ && context_->positioning)
            context_->positioning->Control(kPosSysStop);
        context_.Reset();
        ServiceSlot<INaviLibCore>::Clear();
        ServiceSlot<IGpsTargetMaker>::Clear();
        clock_.reset();
        plat::SetProgramFolder(previousFolder_);
        MatcherTown::TearDown();
    }

    // The speed is set after the manager is made, because the constructor's reload of the file
    // would discard an earlier setting. EXPECT_TRUE is used because the ASSERT macros return
    // without a value and cannot stand in a function that returns one.
    GPSManagerPtr MakeManager()
    {
        GPSManagerPtr manager(new GPSManagerImpl(six::IntfPtr<IComponentContext>(context_)));
        // The manager loads the configuration file anew; the replay runs fast.
        SimulationConfig simulation;
        simulation.speed.Set(50.0f);
        EXPECT_TRUE(context_->positioning->GetConfiguration()->Set(simulation));
        return manager;
    }

    void WriteHostFile(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the CR LF pairs exactly as given.
        std::ofstream out(root_ / name, std::ios::binary);
        out << text;
    }
    std::string ReadHostFile(const std::string& name)
    {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The drive along the southern arterial road as a receiver records it.
    void WriteDemoFile(const std::string& name)
    {
        const std::vector<size_t> arterial = Arterial();
        // The route gives the fixes their roads, so the matcher can find them on the map again.
        // Each fix becomes two sentences, as a receiver would send it.
        const RouteResult route = Route(arterial[0], arterial[9]);
        std::string demo;
        int i = 0;
        for (const GpsData& fix : Trace(route)) {
            TestFix f = RecordedFix(fix, i);
            // Starting from 300 gives the test a lower bound for the altitude of whichever
            // position it picks.
            f.altitude = 300.0 + i; // a steady climb
            demo += Rmc(f) + Gga(f);
            ++i;
        }
        WriteHostFile(name, demo);
    }

    const FakeSerialHost host_; // the detection never opens the machine's own ports
    std::shared_ptr<GpsTestCore> core_ = std::make_shared<GpsTestCore>();
    six::RefCntPtr<GpsTestContext> context_;
    std::unique_ptr<DateClock> clock_;

private:
    std::wstring previousFolder_;
};

class FakeResultItem : public IPositionResultItem {
public:
    // Stays false for a null context, so a true value shows that the caller handed over a real
    // one.
    void Filter(const six::IntfPtr<IComponentContext>& context) override { filtered = static_cast<bool>(context); }
    void SetMapObject(const MapObjectPtr& object) override { this->object = object; }
    void SetName(const std::wstring& name) override { this->name = name; }
    bool filtered = false;
    MapObjectPtr object;
    std::wstring name;
};

class FakeTarget : public IPositionTarget {
public:
    void AddResultItem(const six::RefCntPtr<IPositionResultItem>& item) override { items.push_back(item); }
    // A counter rather than a flag, so that finishing a target twice would show.
    void Finish() override { ++finished; }
    std::vector<six::RefCntPtr<IPositionResultItem>> items;
    int finished = 0;
};

// Keeps the last item with its fake type, so that a test can look into it, and counts the targets
// made.
class FakeTargetMaker : public IGpsTargetMaker {
public:
    six::RefCntPtr<IPositionResultItem> CreateCoordinateResultItem() override
    {
        item = six::RefCntPtr<FakeResultItem>(new FakeResultItem);
        return item;
    }
    six::RefCntPtr<IPositionTarget> CreateTarget() override
    {
        ++targets;
        return six::RefCntPtr<IPositionTarget>(new FakeTarget);
    }
    six::RefCntPtr<FakeResultItem> item;
    int targets = 0;
};

TEST_F(GpsManagerTest, TheDemoFileDrivesTheChainToTheManagersListeners)
{
    WriteDemoFile("Program/GPSDemoFile.txt");
    GPSManagerPtr manager = MakeManager();
    GpsEventRecorder recorder(*manager);
    auto maker = std::make_shared<FakeTargetMaker>();
    ServiceSlot<IGpsTargetMaker>::InstallObject(maker);

    EXPECT_EQ(manager->GetSimulationSpeed(), -1.0f) << "not simulating";
    // By the time this returns, the replay has started and both states have been reported, so the
    // next lines need no polling.
    ASSERT_EQ(manager->StartSimulationAndWait(L"\\Program\\GPSDemoFile.txt", 20000), plat::kWaitObject0);
    EXPECT_TRUE(manager->IsSimulating());
    // A text replay does not count as a running receiver; the replay of an RDS file does, as its
    // own test shows.
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_EQ(recorder.States(), (std::vector<int32_t>{kSimulationSettingUp, kSimulationStarted}));
    EXPECT_GE(core_->tmc->reinits, 1) << "every stop of positioning re-initialises the tuner";
    EXPECT_EQ(manager->GetSimulationSpeed(), 50.0f);
    manager->SetSimulationSpeed(40.0f);
    EXPECT_EQ(manager->GetSimulationSpeed(), 40.0f);

    // Ten valid fixes on a road show that the whole chain works, from the file through parser and
    // matcher to the listeners.
    ASSERT_TRUE(WaitUntil([&] {
        size_t onMap = 0;
        for (const auto& p : recorder.Positions())
            onMap += p->GetFixClass() == kGpsValidFix && p->IsOnMap();
        return onMap >= 10;
    }));
    EXPECT_TRUE(manager->HasFix());
    six::IntfPtr<IGPSPosition> current = manager->GetPosition();
    ASSERT_TRUE(current);
    // The speech output's view: the state is the current position object.
    six::RefCntPtr<IGpsState> state;
    // The leading :: selects the global interface; the namespace Positioning has one of the same
    // name.
    static_cast<::IGPSManager&>(*manager).GetGpsState(state);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->GetFixClass(), kGpsValidFix);
    PositionInfo copy;
    manager->GetCurrentPosition(copy);
    EXPECT_NE(copy.gps.fixTime, 0u);

    // An on-map position answers its road and makes a target once.
    six::IntfPtr<IGPSPosition> onMap;
    // Ends with the latest position on a road.
    for (const auto& p : recorder.Positions())
        if (p->IsOnMap())
            onMap = p;
    ASSERT_TRUE(onMap);
    const GPSRoadInfo* road = onMap->GetRoadInfo();
    EXPECT_NE(road->classCode, -1);
    MapObjectPtr link;
    EXPECT_TRUE(onMap->QueryLinkObject(link));
    // The country and the road number come from the link with the names.
    EXPECT_EQ(road->countryNumber, link->GetCountryNumber());
    std::vector<std::wstring> numbers;
    link->GetRoadNumbers(numbers);
    EXPECT_EQ(road->roadNumber, numbers.empty() ? std::wstring() : numbers.front());
    six::RefCntPtr<IPositionTarget> target = onMap->GetTarget();
    ASSERT_TRUE(target);
    // The second call returns the same target, so together with the count of 1 below it shows that
    // the target is made once and kept.
    EXPECT_EQ(onMap->GetTarget().Get(), target.Get());
    EXPECT_EQ(maker->targets, 1);
    EXPECT_TRUE(maker->item->filtered);
    // The result item holds the very object that QueryLinkObject returned, not an equal one.
    EXPECT_EQ(maker->item->object.Get(), link.Get());
    EXPECT_EQ(static_cast<FakeTarget*>(target.Get())->finished, 1);
    const GPSInfo* info = onMap->GetGPSInfo();
    // The address stays the same across calls, so a caller's pointer is not replaced by a second
    // request.
    EXPECT_EQ(onMap->GetGPSInfo(), info);
    EXPECT_GE(info->altitude, 300);
    EXPECT_EQ(info->satellites, 8);

    ASSERT_TRUE(manager->StopSimulation());
    EXPECT_FALSE(manager->IsSimulating());
    EXPECT_EQ(recorder.States().back(), kSimulationEnded);
    EXPECT_EQ(manager->GetSimulationSpeed(), -1.0f);
    // The stop handed out a position of no data; the stored setting names no receiver.
    six::IntfPtr<IGPSPosition> last = manager->GetPosition();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetFixClass(), kGpsNoData);
    EXPECT_FALSE(last->IsOnMap());
    EXPECT_EQ(last->GetRoadInfo()->classCode, -1);
    EXPECT_FALSE(last->GetTarget());
    EXPECT_FALSE(manager->HasFix());
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_FALSE(manager->StopSimulation()) << "no simulation runs";
}

// Mended: the replay the settings start in place of a receiver (a parked car's loop) comes
// back when another replay (a simulated route) stops, whether it ran or was stopped to make
// room; its own stop, and a receiver started since, restart the receiver as before.
TEST_F(GpsManagerTest, StoppingAnotherReplayBringsTheConfiguredOneBack)
{
    WriteDemoFile("Program/Parked.txt");
    WriteDemoFile("Program/Route.txt");
    GPSManagerPtr manager = MakeManager();
    GpsEventRecorder recorder(*manager);
    ASSERT_EQ(manager->StartSimulationAndWait(L"\\Program\\Parked.txt", 20000), plat::kWaitObject0);
    // Written in small letters on purpose: the path has to be recognised as the replay already
    // running, whatever its letter case.
    manager->SetConfiguredReplay(L"\\program\\parked.txt");
    // The first pass starts the route while the loop runs, the second after the loop was stopped.
    // The second pass depends on the first having brought the loop back, since it begins by
    // stopping it.
    for (bool stoppedFirst : {false, true}) {
        if (stoppedFirst)
            ASSERT_TRUE(manager->StopSimulation()); // the simulation job's stop before its start
        ASSERT_TRUE(manager->StartSimulation(L"\\Program\\Route.txt"));
        // Cleared after the route has started, so the states below are those of the stop alone:
        // the end of the route, then the two states of the loop starting again.
        recorder.Clear();
        ASSERT_TRUE(manager->StopSimulation());
        EXPECT_TRUE(manager->IsSimulating()) << "the parked loop runs again";
        EXPECT_FALSE(manager->IsRunning());
        EXPECT_EQ(recorder.States(),
                  (std::vector<int32_t>{kSimulationEnded, kSimulationSettingUp, kSimulationStarted}));
        EXPECT_TRUE(WaitUntil([&] { return recorder.CountOfClass(kGpsValidFix) >= 2; })) << "positions come again";
    }

    // Its own stop ends it as before.
    recorder.Clear();
    ASSERT_TRUE(manager->StopSimulation());
    EXPECT_FALSE(manager->IsSimulating());
    // No start follows the end this time, because the replay stopped was the configured one
    // itself.
    EXPECT_EQ(recorder.States(), std::vector<int32_t>{kSimulationEnded});

    // A receiver started since is the source: a later replay's stop does not bring the loop back.
    manager->Start(kReceiverSetting);
    ASSERT_TRUE(manager->StartSimulation(L"\\Program\\Route.txt"));
    ASSERT_TRUE(manager->StopSimulation());
    // No receiver sends in this test, so the check rests on the simulation state and not on
    // positions or on IsRunning.
    EXPECT_FALSE(manager->IsSimulating());
}

TEST_F(GpsManagerTest, StartSuspendResumeAndStopTheReceiver)
{
    // Declared before the manager and so destroyed after it: the port keeps its other end for as
    // long as the manager may read from it.
    TalkingReceiver receiver;
    GPSManagerPtr manager = MakeManager();
    GpsEventRecorder recorder(*manager);

    manager->Start(kReceiverSetting);
    EXPECT_TRUE(manager->IsRunning());
    EXPECT_TRUE(*manager->GetPortSetting() == kReceiverSetting);
    EXPECT_TRUE(core_->tmc->opens.empty()) << "a plain serial receiver leaves the TMC receiver alone";
    ASSERT_TRUE(WaitUntil([&] { return recorder.CountOfClass(kGpsValidFix) >= 3; }));
    EXPECT_TRUE(manager->HasFix());

    ASSERT_TRUE(manager->Suspend(true));
    // A fix read before the suspension may still be on its way: wait until the positions
    // have settled (they never do while the receiver's fixes keep coming through).
    size_t suspended = recorder.Positions().size();
    // std::exchange stores the new count and returns the one before, so the wait ends when a whole
    // window of 400 ms adds nothing. The receiver sends every 100 ms, so fixes still coming
    // through would change the count by about four in each window.
    ASSERT_TRUE(WaitUntil([&] {
        std::this_thread::sleep_for(400ms);
        const size_t now = recorder.Positions().size();
        return std::exchange(suspended, now) == now;
    }));
    // About six more fixes are sent in this time, and none may arrive.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(recorder.Positions().size(), suspended) << "no positions while suspended";
    ASSERT_TRUE(manager->Suspend(false));
    ASSERT_TRUE(WaitUntil([&] { return recorder.Positions().size() >= suspended + 3; }));

    ASSERT_TRUE(manager->SetActive(false));
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_EQ(context_->positioning->GetPositioningThreadId(), 0u);
    // Stopping leaves a position object of no data. ReleasePosition below goes further and leaves
    // none.
    ASSERT_TRUE(manager->GetPosition());
    EXPECT_EQ(manager->GetPosition()->GetFixClass(), kGpsNoData);
    EXPECT_TRUE(manager->SetActive(false)) << "stopping a stopped receiver";
    manager->ReleasePosition();
    EXPECT_FALSE(manager->GetPosition()) << "as before a map change";

    // Starts again without being given a setting: the one from Start was kept through the stop.
    ASSERT_TRUE(manager->SetActive(true));
    EXPECT_TRUE(manager->IsRunning());
    // The recorder still holds the fixes from before the stop, so the wait asks for more than are
    // there now.
    const size_t restarted = recorder.CountOfClass(kGpsValidFix);
    ASSERT_TRUE(WaitUntil([&] { return recorder.CountOfClass(kGpsValidFix) > restarted; }));
}

TEST_F(GpsManagerTest, ConnectionTypesOpenTheTmcReceiverOnTheirPorts)
{
    TalkingReceiver receiver;
    GPSManagerPtr manager = MakeManager();

    // The type decides whether the tuner is opened as well. Here the GPS is read from the serial
    // port, and the tuner gets a port of its own.
    manager->Start(GpsPortSetting(kGpsConnectionSerialTmc, kReceiverPort, 0, 4800, L"COM"));
    EXPECT_TRUE(manager->IsRunning());
    ASSERT_EQ(core_->tmc->opens.size(), 1u);
    EXPECT_EQ(core_->tmc->opens[0].port, 1) << "TMC port 0 with the GPS off port 1 chooses 1";
    EXPECT_EQ(context_->positioning->GetSensorKind(), kSensorSerial);

    // Stops the serial receiver, so that the failed start below cannot leave an earlier one
    // running.
    manager->SetActive(false);
    core_->tmc->openResult = false;
    // This type reads the GPS through the tuner's connection, so the GPS port itself, 7, goes to
    // OpenTuner, and a tuner that does not open means that no receiver runs.
    manager->Start(GpsPortSetting(kGpsConnectionTuner, 7, 0, 38400, L"COM"));
    EXPECT_TRUE(context_->tunerCreated);
    ASSERT_EQ(core_->tmc->opens.size(), 2u);
    EXPECT_EQ(core_->tmc->opens[1].port, 7);
    EXPECT_FALSE(manager->IsRunning()) << "the combined receiver could not be opened";

    // No connection type has this number. The null prefix falls back to COM.
    manager->Start(GpsPortSetting(9, 1, 0, 4800, nullptr));
    EXPECT_EQ(manager->GetPortSetting()->connectionType, 9) << "stored, but starts nothing";
    EXPECT_EQ(std::wstring(manager->GetPortSetting()->portPrefix), L"COM");
}

TEST_F(GpsManagerTest, AnRdsReplayCopiesItsFileAndItsStopRestoresTheReceiver)
{
    TalkingReceiver receiver;
    GPSManagerPtr manager = MakeManager();
    GpsEventRecorder recorder(*manager);
    // Gives the replay something to displace, so that the stop has a receiver to bring back.
    manager->Start(kReceiverSetting);
    ASSERT_TRUE(manager->IsRunning());

    WriteHostFile("My Documents/Trip.RDS", "recorded stream");
    // A copy a kill stopped before left its file; the next copy removes it.
    WriteHostFile("My Documents/.copy.Xy12Zw", "part of a recording");
    ASSERT_TRUE(manager->StartSimulation(L"\\My Documents\\Trip.RDS"));
    EXPECT_EQ(ReadHostFile("My Documents/SIMULATE.RDS"), "recorded stream");
    EXPECT_FALSE(std::filesystem::exists(root_ / "My Documents/.copy.Xy12Zw"));
    // The replay works by setting the combined receiver to port 0, which overwrites the stored
    // setting; the old one has to be remembered for the stop.
    EXPECT_TRUE(*manager->GetPortSetting() == GpsPortSetting(kGpsConnectionTuner, 0, 0, 38400, L"COM"));
    ASSERT_FALSE(core_->tmc->opens.empty());
    EXPECT_EQ(core_->tmc->opens.back().port, 0) << "port 0 replays the copied file";
    EXPECT_TRUE(manager->IsSimulating());
    EXPECT_TRUE(manager->IsRunning());

    // The replay file itself, in small letters, is not copied onto itself.
    WriteHostFile("My Documents/SIMULATE.RDS", "newer recording");
    // The new content differs from that of Trip.RDS, so finding it unchanged shows that nothing
    // was copied over it. Opening the file for writing as its own target would have emptied it.
    ASSERT_TRUE(manager->StartSimulation(L"\\my documents\\simulate.rds"));
    EXPECT_EQ(ReadHostFile("My Documents/SIMULATE.RDS"), "newer recording");

    // Mended: the stop brings back the receiver that ran before the replay, instead of leaving
    // positioning stopped with the replay's setting while IsRunning says true.
    recorder.Clear();
    ASSERT_TRUE(manager->StopSimulation());
    EXPECT_FALSE(manager->IsSimulating());
    // Two replays were started in a row. The setting that returns is the one from before the
    // first, not the tuner setting the second start found in place.
    EXPECT_TRUE(*manager->GetPortSetting() == kReceiverSetting);
    EXPECT_TRUE(manager->IsRunning());
    EXPECT_EQ(recorder.States(), std::vector<int32_t>{kSimulationEnded});
    EXPECT_TRUE(WaitUntil([&] { return recorder.CountOfClass(kGpsValidFix) >= 2; })) << "the receiver delivers again";
}

TEST_F(GpsManagerTest, AReplayFileMustLieInsideTheDeviceRoot)
{
    GPSManagerPtr manager = MakeManager();
    // Put there to show that a refused start leaves the replay file as it was.
    WriteHostFile("My Documents/SIMULATE.RDS", "kept");
    // Climbs out of the device root. The second path stays inside it but names no file; both are
    // refused before the port setting or the replay file changes.
    EXPECT_FALSE(manager->StartSimulation(L"\\..\\..\\outside.rds"));
    EXPECT_FALSE(manager->StartSimulation(L"\\My Documents\\Missing.rds"));
    EXPECT_FALSE(manager->IsSimulating());
    EXPECT_EQ(manager->GetPortSetting()->connectionType, kGpsConnectionNone);
    EXPECT_EQ(ReadHostFile("My Documents/SIMULATE.RDS"), "kept");
}

TEST_F(GpsManagerTest, TheGpsSettingsStartTheLogsWithEveryStart)
{
    WriteDemoFile("Program/GPSDemoFile.txt");
    {
        // The block ends the first manager before the ini file changes, so the log of the second
        // run comes from the new setting.
        GPSManagerPtr quiet = MakeManager();
        ASSERT_EQ(quiet->StartSimulationAndWait(L"\\Program\\GPSDemoFile.txt", 20000), plat::kWaitObject0);
        ASSERT_TRUE(quiet->StopSimulation());
        EXPECT_FALSE(context_->positioning->IsMatchedLogEnabled()) << "both settings 0: no log";
    }
    WriteHostFile("Program/NaviLib.ini", "[GPS]\r\nAutoLog=0\r\nMatchedLog=1\r\n");
    GPSManagerPtr manager = MakeManager();
    ASSERT_EQ(manager->StartSimulationAndWait(L"\\Program\\GPSDemoFile.txt", 20000), plat::kWaitObject0);
    // The name comes from the fixture's clock, with day, month and hour written without leading
    // zeros.
    EXPECT_EQ(context_->positioning->GetMatchedLogPath(), L"\\Program\\GPS_Matched_Log_5-1-2008 9-30.txt");
    ASSERT_TRUE(manager->StopSimulation());
    EXPECT_TRUE(std::filesystem::exists(root_ / "Program" / "GPS_Matched_Log_5-1-2008 9-30.txt"));
}

TEST_F(GpsManagerTest, WithoutTheLibraryNothingStarts)
{
    // Closed before the manager is made, so that its constructor has to cope with it too.
    context_->open = false;
    GPSManagerPtr manager = MakeManager();
    manager->Start(kReceiverSetting);
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_FALSE(manager->StartSimulation(L"\\Program\\GPSDemoFile.txt"));
    EXPECT_FALSE(manager->SetActive(true));
    EXPECT_FALSE(manager->Suspend(true));
    EXPECT_EQ(manager->GetSimulationPosition(), -1);
    EXPECT_FALSE(manager->GetPosition());
    EXPECT_FALSE(manager->HasFix());
    PositionInfo untouched;
    // A mark that shows whether GetCurrentPosition wrote to its argument: without a position it
    // leaves the caller's record alone.
    untouched.linkNumber = 42;
    manager->GetCurrentPosition(untouched);
    EXPECT_EQ(untouched.linkNumber, 42);
    EXPECT_TRUE(manager->GetPortKinds().gps.empty()) << "the settings are read only from an open library";
}

TEST_F(GpsManagerTest, ConcurrentControlCallsLeaveAConsistentState)
{
    WriteDemoFile("Program/GPSDemoFile.txt");
    TalkingReceiver receiver;
    GPSManagerPtr manager = MakeManager();
    // One thread starts and stops a replay while the test thread starts and stops the receiver.
    // The results of the calls are not checked, because the order in which they meet decides which
    // of them succeed; what counts is the state at the end.
    std::thread simulation([&] {
        for (int i = 0; i < 4; ++i) {
            manager->StartSimulation(L"\\Program\\GPSDemoFile.txt");
            manager->StopSimulation();
        }
    });
    for (int i = 0; i < 4; ++i) {
        manager->Start(kReceiverSetting);
        manager->SetActive(false);
    }
    simulation.join();
    // Needed after the join: the last stop of a replay may have restarted the receiver after the
    // loop above had finished.
    manager->SetActive(false);
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_FALSE(manager->IsSimulating());
    EXPECT_EQ(context_->positioning->GetPositioningThreadId(), 0u);
}

TEST(GpsFixClass, FollowsTheHdopCodes)
{
    // Negative hdop values are codes, cut to whole numbers toward zero: -2.5 gives no data just as
    // -2.0 does, while -3.0 gives no fix. A good hdop at 0, 0 is no fix either. Dead reckoning
    // outweighs both, even with the code -2. The two rows with 1e30 lie outside the range of
    // int32_t, where a plain conversion would be undefined.
    struct Case {
        float hdop;
        float lon, lat;
        int16_t deadReckoned;
        int32_t expected;
    } cases[] = {
        {-2.0f, 0.0f, 0.0f, 0, kGpsNoData},     {-1.0f, 11.0f, 48.0f, 0, kGpsNoFix},
        {-4.5f, 11.0f, 48.0f, 0, kGpsNoFix},    {-3.0f, 11.0f, 48.0f, 0, kGpsNoFix},
        {-0.5f, 11.0f, 48.0f, 0, kGpsNoFix},    {0.9f, 11.0f, 48.0f, 0, kGpsValidFix},
        {0.9f, 0.0f, 0.0f, 0, kGpsNoFix},       {0.9f, 0.0f, 0.0f, 1, kGpsValidFix},
        {-2.0f, 0.0f, 0.0f, 1, kGpsValidFix},   {-2.5f, 11.0f, 48.0f, 0, kGpsNoData},
        {1e30f, 11.0f, 48.0f, 0, kGpsValidFix}, {-1e30f, 11.0f, 48.0f, 0, kGpsNoFix},
    };
    for (const Case& c : cases) {
        PositionInfo p;
        p.gps.hdop = c.hdop;
        p.gps.longitude = c.lon;
        p.gps.latitude = c.lat;
        p.deadReckoned = c.deadReckoned;
        EXPECT_EQ(GPSManagerImpl::ClassifyFix(p), c.expected) << c.hdop << " dr " << c.deadReckoned;
    }
}

TEST(GpsGradient, NeedsFiftyMetresAndKeepsItsValueOnImplausibleSteps)
{
    // A null context is enough, because the gradient is worked out from points and altitudes
    // alone.
    GPSManagerImpl manager{six::IntfPtr<IComponentContext>()};
    const GeoPoint start{11.0f, 48.0f};
    // Distances count from the start, so the step between two calls is their difference: from 600
    // to 700 is 100 m.
    auto east = [&](float metres) {
        GeoPoint p;
        OffsetPointByMetresF(start, metres, 0.0f, p);
        return p;
    };
    manager.UpdateGradient(start, 100);
    EXPECT_EQ(manager.GetGradient(), 0);
    manager.UpdateGradient(east(30), 130);
    EXPECT_EQ(manager.GetGradient(), 0) << "the baseline grows until it reaches 50 m";
    // The call at 30 m did not move the baseline, so this one measures from the start: 30 m of
    // rise over 200 m is 15 percent.
    manager.UpdateGradient(east(200), 130);
    EXPECT_EQ(manager.GetGradient(), 15) << "a 30 m rise over 200 m";
    manager.UpdateGradient(east(400), 130);
    EXPECT_EQ(manager.GetGradient(), 0) << "no rise";
    manager.UpdateGradient(east(600), 280);
    EXPECT_EQ(manager.GetGradient(), 0) << "150 m is no road's rise: the value stays";
    // The implausible step kept the value but moved the baseline to 600 m and 280 m of altitude,
    // so this is 20 m over 100 m, or 20 percent. Measured from the older baseline it would be 170
    // m over 300 m.
    manager.UpdateGradient(east(700), 300);
    EXPECT_EQ(manager.GetGradient(), 20);
    manager.UpdateGradient(east(1300), 310);
    EXPECT_EQ(manager.GetGradient(), 20) << "more than 500 m: the value stays";
    manager.UpdateGradient(east(1400), -5000);
    EXPECT_EQ(manager.GetGradient(), 20) << "a fix without altitude";
    // The call before took -5000 into the baseline, so the rise between the two is 0 and the
    // gradient falls to 0.
    manager.UpdateGradient(east(1500), -5000);
    EXPECT_EQ(manager.GetGradient(), 0) << "two fixes without altitude";
}

TEST(GpsPositionObject, AltitudesInWholeMetres)
{
    EXPECT_EQ(WholeMetres(545.9f), 545);
    // Cut toward zero, not rounded down, which would give -13.
    EXPECT_EQ(WholeMetres(-12.7f), -12);
    EXPECT_EQ(WholeMetres(std::nanf("")), -5000) << "a damaged altitude counts as none";
    // Limited before the conversion, because a float this large does not fit an integer.
    EXPECT_EQ(WholeMetres(1e30f), 1000000);
}

TEST(GpsPositionObject, MadeFromAFreshPositionHasNoDataAndNeverAsksTheMap)
{
    // With a null context there is no map to ask, so the calls for road, link and target have to
    // answer from the empty position alone.
    GPSPositionImpl position(six::IntfPtr<IComponentContext>(), kGpsNoData, PositionInfo(), 0);
    EXPECT_EQ(position.GetFixClass(), kGpsNoData);
    EXPECT_FALSE(position.IsOnMap());
    EXPECT_EQ(position.IsDeadReckoned(), 0);
    const GPSRoadInfo* road = position.GetRoadInfo();
    EXPECT_EQ(road->classCode, -1);
    EXPECT_EQ(road->attributeCode, 0);
    EXPECT_TRUE(road->roadName.empty());
    EXPECT_EQ(road->countryNumber, 0);
    EXPECT_TRUE(road->roadNumber.empty());
    MapObjectPtr link;
    EXPECT_FALSE(position.QueryLinkObject(link));
    EXPECT_FALSE(position.GetTarget());
    const GPSInfo* info = position.GetGPSInfo();
    EXPECT_EQ(position.GetGPSInfo(), info);
    // The same number that WholeMetres gives for a damaged altitude, so callers have one value to
    // test for.
    EXPECT_EQ(info->altitude, -5000);
    EXPECT_EQ(info->hdop, -1.0f);
    EXPECT_EQ(info->satellites, -1);
}

TEST(GpsPortSetting, DefaultsAndPrefix)
{
    GpsPortSetting setting;
    EXPECT_EQ(setting.connectionType, -1);
    EXPECT_EQ(setting.gpsPort, 1);
    // The TMC port keeps clear of the GPS port: 2 when the receiver is on port 1, and 1 for the
    // receiver on port 5 below.
    EXPECT_EQ(setting.EffectiveTmcPort(), 2);
    EXPECT_EQ(std::wstring(setting.portPrefix), L"COM");
    GpsPortSetting bt(0, 5, 0, 9600, L"BSPX");
    EXPECT_EQ(std::wstring(bt.portPrefix), L"BSP") << "at most three characters";
    EXPECT_EQ(bt.EffectiveTmcPort(), 1);
}

} // namespace
