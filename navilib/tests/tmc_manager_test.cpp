#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "base/ini_file.h"
#include "base/service_slot.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/tests/town_database.h"
#include "navilib/tmc_manager_impl.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/tests/pty_pair.h"
#include "tools/mapgen/tmc_files.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace {

constexpr uint16_t kPi = 0xD3C2;
constexpr int32_t kReceiverPort = 88; // a pseudo-terminal stands for the receiver
constexpr wchar_t kIniPath[] = L"\\Nav\\NaviLib.ini";

bool WaitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (done())
            return true;
        plat::Sleep(10);
    }
    return done();
}

struct Lists : ListenerTarget {
    ~Lists() { DisconnectAll(); }
    void OnStatus(const TmcStatusRecord* record)
    {
        std::lock_guard<std::mutex> guard(lock);
        statuses.push_back(*record);
    }
    void OnStation(const TmcStationRecord* record)
    {
        std::lock_guard<std::mutex> guard(lock);
        stations.push_back(*record);
    }
    // The statuses in their order, a repeated one once.
    std::vector<int32_t> StatusSteps()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<int32_t> steps;
        for (const TmcStatusRecord& r : statuses)
            if (steps.empty() || steps.back() != r.status)
                steps.push_back(r.status);
        return steps;
    }
    std::mutex lock;
    std::vector<TmcStatusRecord> statuses;
    std::vector<TmcStationRecord> stations;
};

// The real core on the generated town with its TMC tables; its TMC manager is the component
// under test, the recording its replay.
class TmcManagerOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        namespace fs = std::filesystem;
        LayOutTownDatabaseFolder(root_);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTmcFiles(*town_, files_->roadIds, {3, 0}, root_ / "Town", &error)) << error;
        fs::create_directories(root_ / "Nav");
        std::ofstream(root_ / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        WriteRecording("SIMULATE.RDS", true);
        ASSERT_TRUE(pty_.IsValid());
        UseCore(CreateNaviLibCoreImpl(CoreSetup()));
    }
    static NaviLibCoreSetup CoreSetup()
    {
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        return setup;
    }
    // Opens the core and takes its TMC manager, made by the core when no other made it.
    void UseCore(six::RefCntPtr<NaviLibCoreImpl> core)
    {
        DropCore();
        core_ = std::move(core);
        ASSERT_TRUE(core_);
        if (!core_->IsOpen())
            ASSERT_TRUE(core_->Open());
        six::RefCntPtr<ICoreTmcManager> made = core_->GetTMCManagerImpl(true);
        ASSERT_TRUE(made);
        tmc_ = dynamic_cast<TMCManagerImpl*>(made.Get());
        ASSERT_TRUE(tmc_) << "the core's default is the TMC manager of the navigation library";
        ConnectListener(tmc_->statusList, &lists_, &Lists::OnStatus);
        ConnectListener(tmc_->stationList, &lists_, &Lists::OnStation);
        core_->GetOnboardServer()->GetTmcEngine(engine_);
        ASSERT_TRUE(engine_) << "the core's default TMC parts";
        ASSERT_TRUE(engine_->IsOpen());
    }
    void DropCore()
    {
        lists_.DisconnectAll();
        engine_.Reset();
        tmc_ = nullptr;
        core_.Reset();
    }
    void TearDown() override
    {
        plat::SetSerialPortHostPath(L"COM", kReceiverPort, "");
        DropCore();
        if (installed_) {
            ReleaseNaviLibCore();
            ServiceSlot<INaviLibCore>::Clear();
        }
        TownRouting::TearDown();
    }
    // The core the GPS manager reaches through the slot.
    void InstallCore()
    {
        DropCore();
        InstallNaviLibCore(CoreSetup());
        installed_ = true;
        six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core && core->Open());
        six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(true);
        ASSERT_TRUE(gps);
        ASSERT_TRUE(core->GetTMCManagerImpl(false)) << "the GPS manager has the core make the TMC manager";
        UseCore(core);
    }
    // A station naming itself, then one closure on the town's first chain; with a frequency
    // report when asked. The first record comes late enough for the decoders to listen.
    void WriteRecording(const std::string& name, bool frequency)
    {
        const auto locations = mapgen::TownLocations(*town_, files_->roadIds);
        ASSERT_GT(locations.size(), 2u);
        std::vector<plat::TunerRecord> records = tmcwriter::NameGroups(kPi, "RADIO 1");
        if (frequency) {
            plat::TunerRecord tuned;
            tuned.kind = plat::TunerRecord::Kind::Frequency;
            tuned.value = 1017;
            records.push_back(tuned);
        }
        records.push_back(tmcwriter::SystemInfoGroup(kPi, 3));
        tmcwriter::MessageFields m;
        m.event = 401;
        m.location = locations[1].code;
        m.extent = 1;
        for (const auto& g : tmcwriter::MessageGroups(kPi, m))
            records.push_back(g);
        for (size_t i = 0; i < records.size(); ++i)
            records[i].time = uint32_t(300 + i * 10);
        ASSERT_TRUE(tmcwriter::WriteFile((root_ / "My Documents" / name).string(),
                                         tmcwriter::FormatRecording(records)));
    }
    int32_t Status()
    {
        int32_t status = -1, count = -1;
        tmc_->GetStatus(status, count);
        return status;
    }
    // What the receiver was sent, until it holds the text.
    std::string ReceiverReads(const std::string& expected)
    {
        std::string sent;
        for (int i = 0; i < 50 && sent.find(expected) == std::string::npos; ++i)
            sent += pty_.Read(100);
        return sent;
    }

    PtyPair pty_;
    six::RefCntPtr<NaviLibCoreImpl> core_;
    TMCManagerImpl* tmc_ = nullptr;
    six::RefCntPtr<Onboard::ITmcEngine> engine_;
    Lists lists_;
    bool installed_ = false;
};

TEST_F(TmcManagerOnTown, AReplayTakesTheStatusThroughItsStatesWithTheCountAndNamesTheStation)
{
    int32_t status = -1, count = -1;
    tmc_->GetStatus(status, count);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(tmc_->OpenTuner(0, false, L"COM"));
    ASSERT_TRUE(WaitUntil([&] { return engine_->GetMessageCount() == 1; })) << "the manager started the jobs";
    tmc_->GetStatus(status, count);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(count, 0) << "the first group came before any message";

    int32_t frequency = 0, quality = -1, pi = 0;
    std::wstring name;
    tmc_->GetStationInfo(frequency, quality, name, pi);
    EXPECT_EQ(frequency, 1017);
    EXPECT_EQ(quality, 10); // every group whole
    EXPECT_EQ(name, L"RADIO 1");
    EXPECT_EQ(pi, kPi);

    // A port that names no device: the replay is closed before the open fails.
    EXPECT_FALSE(tmc_->OpenTuner(77, false, L"COM"));
    tmc_->GetStatus(status, count);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 1) << "the message the engine held at the change";

    EXPECT_EQ(lists_.StatusSteps(), (std::vector<int32_t>{1, 2, 0}));
    std::lock_guard<std::mutex> guard(lists_.lock);
    ASSERT_FALSE(lists_.statuses.empty());
    EXPECT_EQ(lists_.statuses.back().tunerState, 0);
    EXPECT_EQ(lists_.statuses.back().count, 1);
    bool tunedReported = false, nameReported = false;
    for (const TmcStationRecord& r : lists_.stations) {
        tunedReported |= r.frequency == 1017;
        nameReported |= r.name == L"RADIO 1" && r.pi == kPi;
    }
    EXPECT_TRUE(tunedReported);
    EXPECT_TRUE(nameReported);
}

TEST_F(TmcManagerOnTown, CommandsBeforeAnyTunerOpenAreSentInTheirOrderWhenTheReceiverStarts)
{
    plat::SetSerialPortHostPath(L"COM", kReceiverPort, pty_.SlavePath());
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 955), 0);
    EXPECT_EQ(tmc_->ControlTuner(80, 1, kPi), 0);
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 1017), 0); // the later tuning replaces the earlier
    EXPECT_FALSE(tmc_->HasTuner());
    EXPECT_EQ(pty_.Read(200), "") << "kept while no tuner runs";

    ASSERT_TRUE(tmc_->OpenTuner(kReceiverPort, false, L"COM"));
    EXPECT_EQ(ReceiverReads("T 1017\r\n"), "P D3C2\r\nT 1017\r\n");
    EXPECT_TRUE(tmc_->HasTuner());
    // Running: forwarded with the receiver's result.
    EXPECT_EQ(tmc_->ControlTuner(81, 1, -1), 0);
    EXPECT_EQ(ReceiverReads("S 1\r\n"), "S 1\r\n");
    EXPECT_EQ(tmc_->ControlTuner(99, 0, 0), -1);
}

TEST_F(TmcManagerOnTown, ACommandAfterATunerOpenFoundTheTunerStoppedOpensItOnTheWorker)
{
    EXPECT_FALSE(tmc_->OpenTuner(kReceiverPort, false, L"COM")) << "no receiver yet";
    plat::SetSerialPortHostPath(L"COM", kReceiverPort, pty_.SlavePath());
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 1017), 0);
    EXPECT_EQ(ReceiverReads("T 1017\r\n"), "T 1017\r\n");
    EXPECT_TRUE(WaitUntil([&] { return tmc_->HasTuner(); }));
    EXPECT_EQ(tmc_->ControlTuner(80, 1, 0x1234), 0);
    EXPECT_EQ(ReceiverReads("P 1234\r\n"), "P 1234\r\n");
}

TEST_F(TmcManagerOnTown, TheGpsManagersRdsReplayReachesTheManagerThroughTheCore)
{
    InstallCore();
    six::RefCntPtr<GPSManagerImpl> gps = core_->GetGPSManager(false);
    ASSERT_TRUE(gps);
    ASSERT_TRUE(gps->StartSimulation(L"\\My Documents\\SIMULATE.RDS"));
    EXPECT_TRUE(WaitUntil([&] { return Status() == 2; }));
    EXPECT_TRUE(tmc_->HasTuner()) << "the GPS manager's replay is the receiver, not a simulation of ours";
    EXPECT_TRUE(WaitUntil([&] { return engine_->GetMessageCount() == 1; }));
}

TEST_F(TmcManagerOnTown, TheSettingsAndTheSpeechOutputReachTheManagerThroughTheCore)
{
    InstallCore();
    plat::SetSerialPortHostPath(L"COM", kReceiverPort, pty_.SlavePath());
    ASSERT_TRUE(tmc_->OpenTuner(kReceiverPort, false, L"COM"));
    // The settings reset the station scan through the slot.
    std::shared_ptr<ITmcManager> settingsView = GetNaviLibCore()->GetTMCManager(true);
    EXPECT_EQ(settingsView.get(), static_cast<ITmcManager*>(tmc_));
    EXPECT_EQ(settingsView->ControlTuner(81, 1, -1), 0);
    EXPECT_EQ(ReceiverReads("S 1\r\n"), "S 1\r\n");
    // The speech output sets the language of the message texts.
    six::RefCntPtr<ITmcLanguage> language = static_cast<INaviLibCoreComponents&>(*core_).GetTMCManager();
    ASSERT_TRUE(language);
    ASSERT_NE(core_->GetOnboardServer()->GetTmcLanguage(), 7);
    language->SetLanguage(7);
    EXPECT_EQ(core_->GetOnboardServer()->GetTmcLanguage(), 7);
}

TEST_F(TmcManagerOnTown, HasTunerIsFalseWhileSimulating)
{
    WriteRecording("traffic.rds", false);
    ASSERT_TRUE(tmc_->StartSimulation(L"\\My Documents\\traffic.rds"));
    EXPECT_FALSE(tmc_->HasTuner());
    EXPECT_TRUE(WaitUntil([&] { return Status() == 2; })) << "the file plays";
    ASSERT_TRUE(tmc_->OpenTuner(0, false, L"COM"));
    EXPECT_TRUE(tmc_->HasTuner()) << "the receiver the GPS manager opens ends the simulation";
    EXPECT_FALSE(tmc_->StartSimulation(L"\\My Documents\\none.rds"));
    EXPECT_FALSE(tmc_->HasTuner());
}

TEST_F(TmcManagerOnTown, ClosingTheCoreSavesTheLastFrequencyAndPiCodeBesideTheOtherKeys)
{
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 1017), 0);
    EXPECT_EQ(tmc_->ControlTuner(80, 1, kPi), 0);
    EXPECT_TRUE(core_->Close());
    EXPECT_EQ(IniGetInt(L"TMC", L"LastKnownFreq", kIniPath, -1), 1017);
    EXPECT_EQ(IniGetInt(L"TMC", L"LastKnownPiCode", kIniPath, -1), kPi);
    std::wstring database;
    EXPECT_TRUE(IniGetString(database, L"DB", L"FileName", kIniPath, L""));
    EXPECT_EQ(database, L"\\Town");
}

TEST_F(TmcManagerOnTown, AMapChangeWhileTheJobsRunDropsAndRetakesTheEngine)
{
    ASSERT_TRUE(tmc_->OpenTuner(0, false, L"COM"));
    ASSERT_TRUE(WaitUntil([&] { return engine_->GetMessageCount() == 1; }));
    core_->OnBeforeMapChange();
    const size_t before = lists_.StatusSteps().size();
    // Without the engine nothing is re-initialised: the replay plays on.
    tmc_->ReinitTuner();
    EXPECT_EQ(lists_.StatusSteps().size(), before);
    EXPECT_EQ(Status(), 2);
    core_->OnAfterMapChange();
    int32_t frequency = 0, quality = 0, pi = 0;
    std::wstring name;
    tmc_->GetStationInfo(frequency, quality, name, pi);
    EXPECT_EQ(name, L"RADIO 1");
    // With the engine again the tuner starts anew and its jobs decode on.
    tmc_->ReinitTuner();
    EXPECT_EQ(lists_.StatusSteps(), (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_TRUE(WaitUntil([&] { return Status() == 2; }));
    EXPECT_EQ(engine_->GetMessageCount(), 1u);
}

// A suite of its own for the ThreadSanitizer stage.
class TmcManagerThreads : public TmcManagerOnTown {};

TEST_F(TmcManagerThreads, ControlTunerAndReinitTunerFromTwoThreadsLoseNoCommand)
{
    WriteRecording("SIMULATE.RDS", false);
    ASSERT_TRUE(tmc_->OpenTuner(0, false, L"COM"));
    std::thread interfaceThread([&] {
        for (int32_t f = 900; f < 1000; ++f)
            EXPECT_EQ(tmc_->ControlTuner(1, 0, f), 0);
    });
    std::thread gpsThread([&] {
        for (int i = 0; i < 10; ++i)
            tmc_->ReinitTuner();
    });
    interfaceThread.join();
    gpsThread.join();
    EXPECT_TRUE(tmc_->HasTuner());
    int32_t frequency = 0, quality = 0, pi = 0;
    std::wstring name;
    tmc_->GetStationInfo(frequency, quality, name, pi);
    EXPECT_EQ(frequency, 999) << "the last command, forwarded or applied at a start";
}

} // namespace
