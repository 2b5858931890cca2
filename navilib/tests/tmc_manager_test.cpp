/*
 * Drives the TMC manager of a real core over a generated town and checks its getters, its listener
 * lists and the text it sends to a receiver. The base fixture writes the map, the TMC tables, the
 * ini file and a recording, opens a core on them and takes the manager and the engine from it.
 * Opening port 0 replays the recording, while kReceiverPort leads to a pseudo-terminal once its
 * path is mapped. The derived fixture plans a route and hands decoded messages straight to the
 * engine, without a tuner. Work goes on in other threads, so tests poll for results or copy them
 * under a lock, and listeners are disconnected before the core is released.
 */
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
#include "navilib/tests/matched_position.h"
#include "navilib/tests/town_database.h"
#include "navilib/tmc_manager_impl.h"
#include "platform/clock.h"
#include "tmc/tmc_tables.h"
#include "platform/serial_port.h"
#include "platform/tests/pty_pair.h"
#include "tools/mapgen/tmc_files.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace {

constexpr uint16_t kPi = 0xD3C2;
constexpr int32_t kReceiverPort = 88; // a pseudo-terminal stands for the receiver
constexpr wchar_t kIniPath[] = L"\\Nav\\NaviLib.ini";

// The limit counts the sleeps alone: by default 5000 / 10 = 500 rounds, so a slow done() stretches
// the real wait. The test after the loop catches a condition that came true during the last sleep.
// A timeout is only returned, so the caller has to assert on it.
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
    // The destructor's body runs before the members are destroyed, so the disconnect happens while
    // the mutex and the vectors still exist.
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
        // Only neighbours are merged: 1, 1, 2, 0, 1 becomes 1, 2, 0, 1, so a restart still shows
        // as a second 1.
        for (const TmcStatusRecord& r : statuses)
            if (steps.empty() || steps.back() != r.status)
                steps.push_back(r.status);
        return steps;
    }
    // Guards both vectors. It is not recursive, so StatusSteps must not be called by a thread that
    // already holds it.
    std::mutex lock;
    std::vector<TmcStatusRecord> statuses;
    std::vector<TmcStationRecord> stations;
};

// The real core on the generated town with its TMC tables; its TMC manager is the component
// under test, the recording its replay.
class TmcManagerOnTown : public TownRouting {
protected:
    // The order matters: the database, the tables, the ini file that names the database and the
    // recording are all on disk before the core opens.
    void SetUp() override
    {
        TownRouting::SetUp();
        namespace fs = std::filesystem;
        LayOutTownDatabaseFolder(root_);
        std::string error;
        // The same 3 goes into the recording's system information group and into the table number
        // that Send fills in; change them together.
        ASSERT_TRUE(mapgen::WriteTmcFiles(*town_, files_->roadIds, {3, 0}, root_ / "Town", &error)) << error;
        fs::create_directories(root_ / "Nav");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the core opens.
        std::ofstream(root_ / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        WriteRecording("SIMULATE.RDS", true);
        ASSERT_TRUE(pty_.IsValid());
        UseCore(CreateNaviLibCoreImpl(CoreSetup()));
    }
    static NaviLibCoreSetup CoreSetup()
    {
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        // Returns an empty pointer, so the core runs without a voice. The other factories are left
        // as they are, which gives the tests the core's default TMC parts.
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        return setup;
    }
    // Opens the core and takes its TMC manager, made by the core when no other made it.
    void UseCore(six::RefCntPtr<NaviLibCoreImpl> core)
    {
        // Listeners, the engine reference and the raw manager pointer all belong to the previous
        // core, so they go before core_ is replaced. On the first call there is nothing to drop
        // and this does no harm.
        DropCore();
        core_ = std::move(core);
        ASSERT_TRUE(core_);
        // SetUp passes a closed core, InstallCore one it has already opened.
        if (!core_->IsOpen())
            ASSERT_TRUE(core_->Open());
        six::RefCntPtr<ICoreTmcManager> made = core_->GetTMCManagerImpl(true);
        ASSERT_TRUE(made);
        // A borrowed pointer: the reference in made ends with this method, so tmc_ is good only
        // while the core keeps its manager.
        tmc_ = dynamic_cast<TMCManagerImpl*>(made.Get());
        ASSERT_TRUE(tmc_) << "the core's default is the TMC manager of the navigation library";
        ConnectListener(tmc_->statusList, &lists_, &Lists::OnStatus);
        ConnectListener(tmc_->stationList, &lists_, &Lists::OnStation);
        core_->GetOnboardServer()->GetTmcEngine(engine_);
        ASSERT_TRUE(engine_) << "the core's default TMC parts";
        ASSERT_TRUE(engine_->IsOpen());
    }
    // Releases from the outside in: callbacks first, then the engine, then the borrowed manager
    // pointer, and the core last. A test may call it early, since the repeated call in TearDown
    // finds nothing left.
    void DropCore()
    {
        lists_.DisconnectAll();
        engine_.Reset();
        tmc_ = nullptr;
        core_.Reset();
    }
    void TearDown() override
    {
        // The mapping is set through a free function and would outlast the fixture. The test that
        // expects its first open to fail depends on starting with an unmapped port.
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
        // Set before the assertions, because a failing one returns from here at once and TearDown
        // must still empty the slot.
        installed_ = true;
        six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core && core->Open());
        six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(true);
        ASSERT_TRUE(gps);
        // With false the core makes no manager itself, so a result here proves that creating the
        // GPS manager did it.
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
        // The two-thread tuning test leaves this record out, as a reported 1017 could replace the
        // frequency it expects from its last command.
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
        // Times start at 300 and rise by 10, so the first record gets 300 and the fourth 330,
        // which keeps the records in their order.
        for (size_t i = 0; i < records.size(); ++i)
            records[i].time = uint32_t(300 + i * 10);
        ASSERT_TRUE(
            tmcwriter::WriteFile((root_ / "My Documents" / name).string(), tmcwriter::FormatRecording(records)));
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
        // Stops as soon as the text appears, but returns everything read up to then, so a
        // comparison also catches unexpected output before it. Reading consumes the bytes: the
        // next call sees only what was sent later. Without the text it gives up after 50 reads.
        for (int i = 0; i < 50 && sent.find(expected) == std::string::npos; ++i)
            sent += pty_.Read(100);
        return sent;
    }

    PtyPair pty_;
    six::RefCntPtr<NaviLibCoreImpl> core_;
    TMCManagerImpl* tmc_ = nullptr;
    six::RefCntPtr<Onboard::ITmcEngine> engine_;
    // Declared after core_ and therefore destroyed before it, while the lists it listens to can
    // still exist.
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
    // The count belongs to the last change of status. The status became 2 at the first group, when
    // the engine was empty, so it still reads 0 although the engine holds one message by now.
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
    // Taken only after StatusSteps has returned, since that method locks the same mutex.
    std::lock_guard<std::mutex> guard(lists_.lock);
    ASSERT_FALSE(lists_.statuses.empty());
    EXPECT_EQ(lists_.statuses.back().tunerState, 0);
    EXPECT_EQ(lists_.statuses.back().count, 1);
    // The frequency and the name may arrive in different records, so each is searched for across
    // the whole list.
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
    // Mapped before the commands, so the silence checked below comes from the tuner not running
    // and not from a port without a device.
    plat::SetSerialPortHostPath(L"COM", kReceiverPort, pty_.SlavePath());
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 955), 0);
    EXPECT_EQ(tmc_->ControlTuner(80, 1, kPi), 0);
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 1017), 0); // the later tuning replaces the earlier
    EXPECT_FALSE(tmc_->HasTuner());
    EXPECT_EQ(pty_.Read(200), "") << "kept while no tuner runs";

    ASSERT_TRUE(tmc_->OpenTuner(kReceiverPort, false, L"COM"));
    // The comparison is for the exact text, which shows the order: 955 is dropped and 1017 goes
    // behind the PI code. Had it taken the place of 955, the T line would come first. The PI code
    // is written in hexadecimal, the frequency in decimal.
    EXPECT_EQ(ReceiverReads("T 1017\r\n"), "P D3C2\r\nT 1017\r\n");
    EXPECT_TRUE(tmc_->HasTuner());
    // Running: forwarded with the receiver's result.
    EXPECT_EQ(tmc_->ControlTuner(81, 1, -1), 0);
    EXPECT_EQ(ReceiverReads("S 1\r\n"), "S 1\r\n");
    // Checked while the tuner runs, so the -1 is due to the unknown command and not to a missing
    // receiver.
    EXPECT_EQ(tmc_->ControlTuner(99, 0, 0), -1);
}

TEST_F(TmcManagerOnTown, ACommandAfterATunerOpenFoundTheTunerStoppedOpensItOnTheWorker)
{
    // The failed open is needed: it is what makes a later command start the tuner. Without any
    // earlier open, commands are merely kept, as the test above shows.
    EXPECT_FALSE(tmc_->OpenTuner(kReceiverPort, false, L"COM")) << "no receiver yet";
    plat::SetSerialPortHostPath(L"COM", kReceiverPort, pty_.SlavePath());
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 1017), 0);
    EXPECT_EQ(ReceiverReads("T 1017\r\n"), "T 1017\r\n");
    // The open runs on a worker, and the receiver may get its text before the manager reports the
    // tuner, hence the polling.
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
    // Both ways must lead to one object; a second manager behind the slot would not have the tuner
    // opened above.
    EXPECT_EQ(settingsView.get(), static_cast<ITmcManager*>(tmc_));
    EXPECT_EQ(settingsView->ControlTuner(81, 1, -1), 0);
    EXPECT_EQ(ReceiverReads("S 1\r\n"), "S 1\r\n");
    // The speech output sets the language of the message texts.
    six::RefCntPtr<ITmcLanguage> language = static_cast<INaviLibCoreComponents&>(*core_).GetTMCManager();
    ASSERT_TRUE(language);
    // Makes sure that the 7 seen below comes from the call and was not the language from the
    // start.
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
    // The failed start still costs the receiver: HasTuner was true two steps earlier and is false
    // now.
    EXPECT_FALSE(tmc_->HasTuner());
}

TEST_F(TmcManagerOnTown, ClosingTheCoreSavesTheLastFrequencyAndPiCodeBesideTheOtherKeys)
{
    // No tuner is opened in this test, so the saved values come from the commands alone.
    EXPECT_EQ(tmc_->ControlTuner(1, 0, 1017), 0);
    EXPECT_EQ(tmc_->ControlTuner(80, 1, kPi), 0);
    EXPECT_TRUE(core_->Close());
    EXPECT_EQ(IniGetInt(L"TMC", L"LastKnownFreq", kIniPath, -1), 1017);
    // The code is stored as an unsigned number: 0xD3C2 reads back as 54210, not as the negative
    // 16-bit value -11326. The default of -1 would reveal a missing key.
    EXPECT_EQ(IniGetInt(L"TMC", L"LastKnownPiCode", kIniPath, -1), kPi);
    std::wstring database;
    EXPECT_TRUE(IniGetString(database, L"DB", L"FileName", kIniPath, L""));
    EXPECT_EQ(database, L"\\Town");
}

TEST_F(TmcManagerOnTown, AMapChangeWhileTheJobsRunDropsAndRetakesTheEngine)
{
    ASSERT_TRUE(tmc_->OpenTuner(0, false, L"COM"));
    ASSERT_TRUE(WaitUntil([&] { return engine_->GetMessageCount() == 1; }));
    // From here until OnAfterMapChange the manager works without the engine, although the
    // fixture's own reference keeps the engine alive for the checks.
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
    // The restart adds 0 for the close and 1 for the open. The next 2 has to wait for the first
    // group, which the recording holds back, so it is polled for separately.
    EXPECT_EQ(lists_.StatusSteps(), (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_TRUE(WaitUntil([&] { return Status() == 2; }));
    EXPECT_EQ(engine_->GetMessageCount(), 1u);
}

// Asks the sign table and the distance of a fake manager.
struct CountingSource : ITmcMessageSource {
    // The result tells which lookup produced it: 10 for the first, 20 for the second. A cached
    // answer repeats the old number.
    int32_t LookUpSignId(int32_t) override { return ++lookups * 10; }
    int32_t MeasureDistance(const TmcMessageInfo&) override { return 1500; }
    int32_t lookups = 0;
};

TEST(TmcMessageRecord, TheSignIdIsAskedOnceUnlessForcedAndIsMinusOneWithoutAManager)
{
    TmcMessageInfo lone;
    EXPECT_EQ(lone.GetSignId(false), -1);
    EXPECT_EQ(lone.GetDistance(true), -1);
    lone.eventText = L"closed";
    lone.locationText = L"Ring 2";
    EXPECT_EQ(lone.GetText(), L"closed\nRing 2");

    auto source = std::make_shared<CountingSource>();
    TmcMessageInfo record;
    record.source = source;
    EXPECT_EQ(record.GetSignId(false), 10);
    EXPECT_EQ(record.GetSignId(false), 10);
    EXPECT_EQ(source->lookups, 1);
    EXPECT_EQ(record.GetSignId(true), 20);
    EXPECT_EQ(record.GetDistance(false), 1500);
    // The record does not keep its source alive. Once that is gone, even the unforced call gives
    // -1 and not the cached 20.
    source.reset();
    EXPECT_EQ(record.GetSignId(false), -1) << "its manager is gone";
    EXPECT_EQ(record.GetDistance(false), -1);
}

// The core's guided route through the town and the engine fed with decoded messages: a queue
// on the route (no detour advised) and a closure off it (detour advised).
class TmcMessagesOnTown : public TmcManagerOnTown, public ListenerTarget {
protected:
    void SetUp() override
    {
        TmcManagerOnTown::SetUp();
        server_ = core_->GetOnboardServer();
        server_->GetRoutePlanner(planner_);
        ASSERT_TRUE(planner_);
        const size_t last = town_->roads.size() - 1;
        const auto shape = RoadShape(last);
        server_->CalculateRoute(route_, OnShape(RoadShape(0), 0, 0.5f, files_->roadIds[0]),
                                planner_->ProjectPointOnLink(shape[shape.size() / 2], files_->roadIds[last]), 0,
                                nullptr, 1, 1, 0, 0);
        ASSERT_EQ(route_.status, kRouteStatusUsable);
        // Copies the items out, so that the search below can go over the route again for every
        // link.
        for (RouteItemSequencePtr walk = route_.GetObject(); walk && walk->IsValid(); walk->Next())
            items_.push_back(walk->Current());
        const auto locations = mapgen::TownLocations(*town_, files_->roadIds);
        // A stretch the route drives, and one whose roads it does not use.
        for (const auto& l : locations) {
            for (const bool negative : {false, true}) {
                // A stretch is filed under the code of the neighbour it leads to, not under l.
                // With an extent of 1, a message at that neighbour covers the links between the
                // two. A code of 0 means there is no neighbour.
                const uint16_t next = negative ? l.negative : l.positive;
                const auto& links = negative ? l.negativeLinks : l.positiveLinks;
                if (next == 0 || links.empty())
                    continue;
                // Driven needs the direction of travel to match, touched only the link, whose id
                // is compared without its top four bits. A road used the other way is touched but
                // not driven, and so serves neither as queue nor as closure.
                bool driven = false, touched = false;
                for (const auto& [link, along] : links)
                    for (const RouteItem& item : items_) {
                        driven |=
                            Onboard::MessageLinkMatches(MakeLinkWord(along ? kLinkAlong : kLinkAgainst, link), item);
                        touched |= (item.linkId & 0x0FFFFFFFu) == link;
                    }
                // The first match of each kind is kept. Closures are taken in the positive
                // direction only, which is why Send needs a direction flag just for the queue.
                if (driven && !queueAt_) {
                    queueAt_ = next;
                    queueNegative_ = negative;
                } else if (!touched && !negative && !closureAt_) {
                    closureAt_ = next;
                }
            }
        }
        ASSERT_NE(queueAt_, 0);
        ASSERT_NE(closureAt_, 0);
        ConnectListener(tmc_->applicationList, this, &TmcMessagesOnTown::OnEntries);
    }
    void TearDown() override
    {
        // The base class releases the core, so this object has to leave the manager's list first.
        DisconnectAll();
        TmcManagerOnTown::TearDown();
    }
    std::vector<GeoPoint> RoadShape(size_t road) const
    {
        std::vector<GeoPoint> shape;
        for (const IntPoint& p : town_->roads[road].points)
            shape.push_back(MicroDegreesToDegrees(p));
        return shape;
    }
    // The engine decodes it from the station: the message's id.
    uint32_t Send(uint16_t event, uint16_t location)
    {
        const bool negative = location == queueAt_ && queueNegative_;
        Onboard::TmcDecodedData d;
        d.pi = kPi;
        d.tableNumber = 3;
        d.event = event;
        d.location = location;
        d.extent = 1;
        d.negative = negative;
        engine_->OnDecodedData(&d);
        // Finds the message by location and direction among the ids 1 to 99 and returns the lowest
        // match. The result is 0 when none is held, as after an event that clears the message;
        // those callers ignore it.
        for (uint32_t id = 1; id < 100; ++id)
            if (auto m = engine_->GetMessage(id); m && m->location == location && m->negative == negative)
                return id;
        return 0;
    }
    void OnEntries(const std::vector<TmcMessageEntry>* entries)
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Kept as text for easy comparison: kind 0 with id 1 becomes +1, any other kind -1.
        for (const TmcMessageEntry& e : *entries)
            entries_.push_back((e.kind ? "-" : "+") + std::to_string(e.message->messageId));
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return entries_;
    }
    // Besides collecting the ids it checks the list itself: positions count from 1, and Count
    // equals the number of records walked. A null list fails the test but does not crash it.
    std::vector<int32_t> Ids(int32_t mask)
    {
        std::vector<int32_t> ids;
        std::unique_ptr<TmcMessageList> list = tmc_->GetMessageList(mask);
        EXPECT_TRUE(list);
        for (int32_t position = 1; list && list->IsValid(); list->Next(), ++position) {
            EXPECT_EQ(list->Position(), position);
            ids.push_back(list->Current()->messageId);
        }
        if (list)
            EXPECT_EQ(list->Count(), int32_t(ids.size()));
        return ids;
    }

    six::RefCntPtr<Onboard::IOnboardServer> server_;
    RoutePlannerPtr planner_;
    RouteResult route_;
    std::vector<RouteItem> items_;
    uint16_t queueAt_ = 0, closureAt_ = 0;
    bool queueNegative_ = false;
    std::mutex lock_;
    std::vector<std::string> entries_;
};

TEST_F(TmcMessagesOnTown, GroupsDecisionsAndApplicationEntriesFollowTheRoute)
{
    const int32_t queue = int32_t(Send(108, queueAt_));
    const int32_t closure = int32_t(Send(401, closureAt_));
    ASSERT_NE(queue, 0);
    ASSERT_NE(closure, 0);
    // Traffic not yet considered: nothing lies on the route.
    const TmcMessageInfoPtr before = tmc_->GetMessage(queue);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->decision, 2);
    EXPECT_EQ(Ids(1), std::vector<int32_t>{});

    tmc_->ApplyTrafficMode();
    const TmcMessageInfoPtr after = tmc_->GetMessage(queue);
    // Records are replaced, not changed, so the one fetched earlier still shows decision 2 after
    // the message has moved to 1.
    EXPECT_NE(after, before) << "a message that comes onto the route is a replacement record";
    EXPECT_EQ(before->decision, 2);
    EXPECT_EQ(after->decision, 1) << "no detour advised: ignored by default";
    EXPECT_EQ(tmc_->GetMessage(closure)->decision, 2);
    EXPECT_EQ(after->state, 1);
    EXPECT_EQ(tmc_->GetMessage(closure)->state, 0) << "automatic mode avoids a detour event";
    EXPECT_TRUE(tmc_->GetMessage(closure)->detour);
    EXPECT_FALSE(after->roadNumber.empty());
    EXPECT_EQ(after->countryCode, L"D");

    // The mask is a sum of group bits. The queue is in group 1 and the closure in group 4, so 6 =
    // 2 + 4 finds the closure, 2 alone finds nothing and 15 finds both.
    const struct {
        int32_t mask;
        std::vector<int32_t> ids;
    } groups[] = {{15, {queue, closure}}, {1, {queue}}, {6, {closure}}, {2, {}}, {4, {closure}}, {8, {}}};
    for (const auto& g : groups)
        EXPECT_EQ(Ids(g.mask), g.ids) << "mask " << g.mask;

    // Cleared and ended: the withdrawal goes out; the closure never collided.
    Send(115, queueAt_);
    Send(625, closureAt_);
    EXPECT_TRUE(WaitUntil([&] { return Entries().size() == 2; }));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"+" + std::to_string(queue), "-" + std::to_string(queue)}));
    EXPECT_EQ(tmc_->GetMessage(queue), nullptr);
}

TEST_F(TmcMessagesOnTown, TheRecalculationModeGivesNewMessagesTheirState)
{
    // Each row gives the mode, then the state expected for the queue and for the closure. Only in
    // mode 1 do the two differ.
    const struct {
        int32_t mode, queue, closure;
    } cases[] = {{1, 1, 0}, {2, 1, 1}, {3, 2, 2}};
    for (const auto& c : cases) {
        tmc_->SetRecalculationMode(c.mode);
        EXPECT_EQ(tmc_->GetRecalculationMode(), c.mode);
        const int32_t queue = int32_t(Send(108, queueAt_));
        const int32_t closure = int32_t(Send(401, closureAt_));
        EXPECT_EQ(tmc_->GetMessage(queue)->state, c.queue) << "mode " << c.mode;
        EXPECT_EQ(tmc_->GetMessage(closure)->state, c.closure) << "mode " << c.mode;
        // Both messages are ended in each round, so the next mode meets new ones; a record that
        // already exists keeps its state when the mode changes.
        Send(115, queueAt_);
        Send(625, closureAt_);
    }
}

TEST_F(TmcMessagesOnTown, AvoidAndIncludeActOnlyWhenAskedAndReachThePlanner)
{
    const int32_t closure = int32_t(Send(401, closureAt_));
    const auto links = engine_->GetMessage(uint32_t(closure))->links;
    tmc_->ApplyTrafficMode();
    EXPECT_FALSE(tmc_->AvoidMessage(closure)) << "automatic mode";
    EXPECT_EQ(tmc_->GetMessage(closure)->state, 0);

    // A byte of 0 or more means that the planner avoids the links, a negative one that they are
    // open.
    EXPECT_GE(planner_->GetAvoidanceByte(links), 0);

    // Asking: switching the observer over opened the links; the record keeps its state until
    // the user decides.
    tmc_->SetRecalculationMode(2);
    tmc_->ApplyTrafficMode();
    EXPECT_LT(planner_->GetAvoidanceByte(links), 0);
    EXPECT_FALSE(tmc_->IncludeMessage(closure)) << "nothing to recalculate";
    const TmcMessageInfoPtr held = tmc_->GetMessage(closure);
    ASSERT_EQ(held->state, 1);
    EXPECT_TRUE(tmc_->AvoidMessage(closure));
    EXPECT_GE(planner_->GetAvoidanceByte(links), 0);
    EXPECT_EQ(held->state, 1) << "a held record keeps its values";
    EXPECT_EQ(tmc_->GetMessage(closure)->state, 0);
    EXPECT_TRUE(tmc_->IncludeMessage(closure)) << "the planner opens its links again";
    EXPECT_LT(planner_->GetAvoidanceByte(links), 0);
    EXPECT_EQ(tmc_->GetMessage(closure)->state, 1);
    EXPECT_FALSE(tmc_->AvoidMessage(9999));
}

TEST_F(TmcMessagesOnTown, MessagesInARectangleByAreaAndEventCode)
{
    const int32_t closure = int32_t(Send(401, closureAt_));
    const GeoRect area = tmc_->GetMessage(closure)->rect;
    const auto ids = [&](const GeoRect& rect, std::set<uint16_t> codes) {
        std::vector<int32_t> found;
        std::unique_ptr<ITmcMessageIterator> it = tmc_->GetMessagesInRect(rect, codes);
        // A null iterator counts as no match, the same as an empty one.
        for (; it && it->HasCurrent(); it->Next())
            found.push_back(it->Current()->messageId);
        return found;
    };
    EXPECT_EQ(ids(area, {401, 108}), std::vector<int32_t>{closure});
    EXPECT_EQ(ids(area, {108}), std::vector<int32_t>{});
    // This rectangle begins one unit beyond the far corner of the message's area, so the two
    // cannot touch even though the event code fits.
    EXPECT_EQ(ids(GeoRect{area.x2 + 1, area.y2 + 1, area.x2 + 2, area.y2 + 2}, {401}), std::vector<int32_t>{});
}

TEST_F(TmcMessagesOnTown, RecordsAskTheSignTableAndTheDistanceUntilTheirManagerIsGone)
{
    const int32_t queue = int32_t(Send(108, queueAt_));
    tmc_->ApplyTrafficMode();
    const TmcMessageInfoPtr record = tmc_->GetMessage(queue);
    // The table holds the event's update class for each message that comes, as its sign.
    EXPECT_EQ(record->GetSignId(false), 1) << "queuing traffic's update class";
    EXPECT_EQ(record->signPictures, std::vector<std::wstring>{L"1.png"});
    tmc_->SetSignId(queue, -1);
    EXPECT_EQ(record->GetSignId(true), -1) << "none in the sign table";
    // The -1 was not cached: the next unforced call asks again and gets 7. The 7 is cached, so the
    // later 8 shows only when forced.
    tmc_->SetSignId(queue, 7);
    EXPECT_EQ(record->GetSignId(false), 7);
    tmc_->SetSignId(queue, 8);
    EXPECT_EQ(record->GetSignId(false), 7) << "cached";
    EXPECT_EQ(record->GetSignId(true), 8);
    EXPECT_EQ(record->GetDistance(true), -1) << "no position yet";
    // The vehicle at the route's start: the queue lies ahead along the route.
    const PositionInfo start = OnShape(items_.front().geometry, 0, 0.0f, int32_t(items_.front().linkId));
    // Announces the position by hand through the server's list, in place of a GPS source.
    NotifyListeners(server_->positionList, &start);
    EXPECT_GT(record->GetDistance(true), 0);
    // Cleared: the message ends and takes its sign with it.
    Send(115, queueAt_);
    ASSERT_EQ(tmc_->GetMessage(queue), nullptr);
    EXPECT_EQ(record->GetSignId(true), -1);

    // DropCore disconnects only lists_, but this fixture listens to the manager as well and has to
    // leave before the core goes.
    DisconnectAll();
    DropCore();
    EXPECT_EQ(record->GetSignId(true), -1);
    EXPECT_EQ(record->GetDistance(true), -1);
}

// A suite of its own for the ThreadSanitizer stage.
class TmcManagerThreads : public TmcManagerOnTown {};
class TmcManagerThreadsMessages : public TmcMessagesOnTown {};

TEST_F(TmcManagerThreadsMessages, AListHeldWhileTheEngineReplacesMessagesKeepsItsRecords)
{
    Send(108, queueAt_);
    Send(401, closureAt_);
    tmc_->ApplyTrafficMode();
    std::thread station([&] {
        for (int i = 0; i < 100; ++i)
            Send(i % 2 ? 101 : 108, queueAt_);
    });
    size_t read = 0;
    for (int i = 0; i < 100; ++i) {
        std::unique_ptr<TmcMessageList> list = tmc_->GetMessageList(15);
        for (; list && list->IsValid(); list->Next()) {
            const TmcMessageInfoPtr m = list->Current();
            // The sum makes the loop really read the fields of each record, and a total above 0
            // later proves that there were records to read.
            read += m->GetText().size() + m->roadNumber.size() + size_t(m->decision + m->state);
            m->GetSignId(true);
        }
    }
    station.join();
    EXPECT_GT(read, 0u);
    // Two remain after 100 updates: they replaced the queue's message and added none beside it.
    EXPECT_EQ(Ids(15).size(), 2u);
}

TEST_F(TmcManagerThreads, ControlTunerAndReinitTunerFromTwoThreadsLoseNoCommand)
{
    // Overwrites the recording from SetUp with one that has no frequency report, so the commands
    // alone decide the frequency.
    WriteRecording("SIMULATE.RDS", false);
    ASSERT_TRUE(tmc_->OpenTuner(0, false, L"COM"));
    std::thread interfaceThread([&] {
        for (int32_t f = 900; f < 1000; ++f)
            EXPECT_EQ(tmc_->ControlTuner(1, 0, f), 0);
    });
    std::thread gpsThread([&] {
        // Ten restarts fall among the hundred tunings. A command may meet a running tuner or one
        // being restarted, and neither case may lose the final 999.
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
