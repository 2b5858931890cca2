#include "positioning/pos_config_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "positioning/tests/config_file_fixture.h"

namespace {

// Records every call; OnGet may overwrite the speed of a simulation record.
class RecordingListener : public IPosConfigListener {
public:
    struct Call {
        char what; // 'g' OnGet, 's' OnSet, 'l' OnLoaded
        std::wstring name;
        int32_t type;
    };
    bool OnGet(PosConfigRecord& record) override
    {
        calls.push_back({'g', record.GetName(), record.GetType()});
        if (auto* simulation = dynamic_cast<SimulationConfig*>(&record); simulation && liveSpeed > 0)
            simulation->speed.Set(liveSpeed);
        return true;
    }
    bool OnSet(const PosConfigRecord& record) override
    {
        calls.push_back({'s', record.GetName(), record.GetType()});
        const auto* simulation = dynamic_cast<const SimulationConfig*>(&record);
        if (simulation && simulation->speed.IsValid())
            lastSetSpeed = simulation->speed.Value();
        return true;
    }
    bool OnLoaded(const std::wstring& path, const std::wstring& section) override
    {
        calls.push_back({'l', path + L"|" + section, 0});
        return true;
    }
    size_t Count(char what) const
    {
        size_t n = 0;
        for (const Call& call : calls)
            n += call.what == what;
        return n;
    }

    std::vector<Call> calls;
    float liveSpeed = 0;
    float lastSetSpeed = 0;
};

class PosConfigManagerTest : public ConfigFileTest {
protected:
    std::vector<std::wstring> SectionNames(int32_t type) const
    {
        std::vector<std::wstring> names;
        for (const auto& section : manager_.GetSections()) {
            if (section->GetType() == type)
                names.push_back(section->Name());
        }
        return names;
    }

    // A complete file as the demo data will bring it.
    void WriteFullIni()
    {
        WriteIni({"[PosSys]",
                  "Ini=spgps.ini",
                  "Positioner=Default Positioner",
                  "MapMatcher=Default MapMatcher",
                  "Simulation=Default Simulation",
                  "Sensor1=Default Sensor Gps",
                  "Suspend=0",
                  "[Default Sensor Gps]",
                  "DataType=GPS",
                  "Connection=Default Sensor Gps Serial",
                  "Parser=Default Sensor Gps Parser",
                  "[Default Sensor Gps Serial]",
                  "ConnectionType=1",
                  "Port=3",
                  "BaudRate=9600",
                  "[Default Sensor Gps Parser]",
                  "AutoDetectTimeout=30",
                  "ParserFormat1=NMEA",
                  "[Default MapMatcher]",
                  "GpsMode=2",
                  "IgnoreOneWay=1",
                  "[Default Simulation]",
                  "Speed=2.5",
                  "[Snaping]",
                  "MaxDistance=40"});
    }

    PosConfigManager manager_;
};

TEST_F(PosConfigManagerTest, GetOnAFreshManagerMakesTheSectionWithItsDefaults)
{
    SimulationConfig simulation;
    ASSERT_TRUE(manager_.Get(simulation));
    EXPECT_TRUE(simulation.speed.IsValid());
    EXPECT_EQ(simulation.speed.Value(), 1.0f);
    EXPECT_EQ(SectionNames(ConfigType::Simulation), std::vector<std::wstring>{L"Default Simulation"});
    EXPECT_EQ(LastErrorCode(), kPosConfigSectionNotFound);

    SimulationConfig again;
    ASSERT_TRUE(manager_.Get(again));
    EXPECT_EQ(manager_.GetSections().size(), 1u);
}

TEST_F(PosConfigManagerTest, GetAndSetServeEverySectionKind)
{
    PositionerConfig positioner;
    MapMatcherConfig matcher;
    SimulationConfig simulation;
    SensorConfig sensor;
    ParserConfig parser;
    SerialConnectionConfig serial(L"Serial");
    CanConnectionConfig can(L"Can");
    MostConnectionConfig most(L"Most");
    GalaConnectionConfig gala(L"Gala");
    for (PosConfigRecord* record : std::initializer_list<PosConfigRecord*>{&positioner, &matcher, &simulation, &sensor,
                                                                           &parser, &serial, &can, &most, &gala}) {
        SCOPED_TRACE(testing::PrintToString(record->GetName()));
        EXPECT_TRUE(manager_.Get(*record));
        EXPECT_TRUE(manager_.Set(*record));
    }
    EXPECT_EQ(manager_.GetSections().size(), 9u);
    EXPECT_EQ(sensor.parser.Value(), L"Default Sensor Gps Parser");
    EXPECT_EQ(can.channel.Value(), 1);
    EXPECT_FALSE(most.port.IsValid());

    // No section can be made for a type or kind without one.
    ConnectionConfig kindless;
    PosConfigRecord ini(L"Ini", ConfigType::Ini);
    for (PosConfigRecord* record : std::initializer_list<PosConfigRecord*>{&kindless, &ini}) {
        EXPECT_FALSE(manager_.Get(*record));
        EXPECT_EQ(LastErrorCode(), kPosConfigNoSectionKind);
        EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityError);
        EXPECT_EQ(GetLastComponentError()->GetComponent(), 403);
        EXPECT_FALSE(manager_.Set(*record));
    }
    EXPECT_EQ(manager_.GetSections().size(), 9u);
}

TEST_F(PosConfigManagerTest, AConnectionOfAnotherKindIsRefusedAndLeavesTheSectionAlone)
{
    SerialConnectionConfig serial;
    serial.port.Set(6);
    ASSERT_TRUE(manager_.Set(serial));

    CanConnectionConfig can;
    can.channel.Set(4);
    EXPECT_FALSE(manager_.Get(can));
    EXPECT_EQ(LastErrorCode(), kPosConfigNoSectionKind);
    EXPECT_FALSE(can.port.IsValid());
    EXPECT_FALSE(manager_.Set(can));

    SerialConnectionConfig stored;
    ASSERT_TRUE(manager_.Get(stored));
    EXPECT_EQ(stored.port.Value(), 6);
    EXPECT_EQ(manager_.GetSections().size(), 1u);
}

TEST_F(PosConfigManagerTest, SetOfANewNameIsSavedWithItsRootKey)
{
    SimulationConfig simulation(L"Fast Replay");
    simulation.speed.Set(2.5f);
    ASSERT_TRUE(manager_.Set(simulation));
    MapMatcherConfig matcher(L"Strict");
    matcher.gpsMode.Set(3);
    ASSERT_TRUE(manager_.Set(matcher));

    ASSERT_TRUE(manager_.Save(kIniPath, L"PosSys"));
    EXPECT_EQ(LastErrorCode(), kPosConfigSuccess);
    EXPECT_EQ(Key(L"PosSys", L"Simulation"), L"Fast Replay");
    EXPECT_EQ(Key(L"Fast Replay", L"Speed"), L"2.500000");
    EXPECT_EQ(Key(L"PosSys", L"MapMatcher"), L"Strict");
    EXPECT_EQ(Key(L"Strict", L"GpsMode"), L"3");
    EXPECT_EQ(Key(L"Strict", L"IgnoreOneWay"), L"0"); // a map matcher section writes both from the start
    EXPECT_EQ(Key(L"PosSys", L"Positioner"), L"<missing>");
}

TEST_F(PosConfigManagerTest, LoadChangeAndSaveRoundTrip)
{
    WriteFullIni();
    ASSERT_TRUE(manager_.Load(L"spgps.ini", L"PosSys"));

    SerialConnectionConfig serial;
    ASSERT_TRUE(manager_.Get(serial));
    EXPECT_EQ(serial.port.Value(), 3);
    EXPECT_EQ(serial.baudRate.Value(), 9600);
    MapMatcherConfig matcher;
    ASSERT_TRUE(manager_.Get(matcher));
    EXPECT_EQ(matcher.gpsMode.Value(), 2);
    EXPECT_EQ(matcher.ignoreOneWay.Value(), 1);
    SimulationConfig simulation;
    ASSERT_TRUE(manager_.Get(simulation));
    EXPECT_EQ(simulation.speed.Value(), 2.5f);
    ParserConfig parser;
    ASSERT_TRUE(manager_.Get(parser));
    EXPECT_EQ(parser.autoDetectTimeout.Value(), 30);

    SerialConnectionConfig change;
    change.port.Set(7);
    ASSERT_TRUE(manager_.Set(change));
    SimulationConfig slower;
    slower.speed.Set(0.5f);
    ASSERT_TRUE(manager_.Set(slower));
    ASSERT_TRUE(manager_.Save(L"spgps.ini", L"PosSys"));

    PosConfigManager reloaded;
    ASSERT_TRUE(reloaded.Load(kIniPath, L"PosSys"));
    SerialConnectionConfig serialAgain;
    ASSERT_TRUE(reloaded.Get(serialAgain));
    EXPECT_EQ(serialAgain.port.Value(), 7);
    EXPECT_EQ(serialAgain.baudRate.Value(), 9600);
    SimulationConfig simulationAgain;
    ASSERT_TRUE(reloaded.Get(simulationAgain));
    EXPECT_EQ(simulationAgain.speed.Value(), 0.5f);

    // Nothing is removed and the parser's keys stay as they were.
    EXPECT_EQ(Key(L"Snaping", L"MaxDistance"), L"40");
    EXPECT_EQ(Key(L"PosSys", L"Suspend"), L"0");
    EXPECT_EQ(Key(L"PosSys", L"Ini"), L"spgps.ini");
    EXPECT_EQ(Key(L"Default Sensor Gps Parser", L"AutoDetectTimeout"), L"30");
    EXPECT_EQ(Key(L"Default Sensor Gps Parser", L"AutoDetectEnabled"), L"<missing>");
    EXPECT_EQ(Key(L"Default Sensor Gps Parser", L"ParserFormat1"), L"NMEA");
    EXPECT_EQ(Key(L"PosSys", L"Positioner"), L"Default Positioner");
}

TEST_F(PosConfigManagerTest, LoadMakesTheSectionsTheRootSectionNames)
{
    WriteFullIni();
    ASSERT_TRUE(manager_.Load(kIniPath, L"PosSys"));
    std::vector<std::pair<int32_t, std::wstring>> made;
    for (const auto& section : manager_.GetSections())
        made.emplace_back(section->GetType(), section->Name());
    const std::vector<std::pair<int32_t, std::wstring>> expected = {
        {ConfigType::Positioner, L"Default Positioner"},        {ConfigType::MapMatcher, L"Default MapMatcher"},
        {ConfigType::Simulation, L"Default Simulation"},        {ConfigType::Parser, L"Default Sensor Gps Parser"},
        {ConfigType::Connection, L"Default Sensor Gps Serial"},
    };
    EXPECT_EQ(made, expected); // the sensor section only once a component asks for it
}

TEST_F(PosConfigManagerTest, SensorsAreReadUpToTheFirstGap)
{
    WriteIni({"[PosSys]", "Sensor1=A", "Sensor3=B", "[A]", "Parser=PA", "Connection=CA", "[B]", "Parser=PB",
              "Connection=CB"});
    manager_.Load(kIniPath, L"PosSys");
    EXPECT_EQ(SectionNames(ConfigType::Parser), (std::vector<std::wstring>{L"PA", L"Default Sensor Gps Parser"}));
    EXPECT_EQ(SectionNames(ConfigType::Connection), (std::vector<std::wstring>{L"CA", L"Default Sensor Gps Serial"}));
}

TEST_F(PosConfigManagerTest, ConnectionTypeSelectsTheKindOrSkipsTheConnection)
{
    struct Case {
        const char* line;
        int32_t connectionType; // as the line gives it
        int32_t kind;           // 0: skipped
    };
    const Case cases[] = {{"Port=1", 1, 1},           {"ConnectionType=1", 1, 1}, {"ConnectionType=2", 2, 2},
                          {"ConnectionType=3", 3, 3}, {"ConnectionType=4", 4, 4}, {"ConnectionType=0", 0, 0},
                          {"ConnectionType=5", 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteIni({"[PosSys]", "Sensor1=S", "[S]", "Parser=P", "Connection=C", "[C]", c.line});
        PosConfigManager manager;
        manager.Load(kIniPath, L"PosSys");
        const ConfigSection* connection = nullptr;
        for (const auto& section : manager.GetSections()) {
            if (section->Name() == L"C")
                connection = section.Get();
        }
        if (c.kind == 0) {
            EXPECT_EQ(connection, nullptr);
            EXPECT_FALSE(manager.LoadSensorParts(L"P", L"C", c.connectionType));
            EXPECT_EQ(LastErrorCode(), kPosConfigMissingName);
            continue;
        }
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(static_cast<const ConnectionConfig&>(connection->GetRecord()).GetKind(), c.kind);
    }
}

TEST_F(PosConfigManagerTest, MissingRootKeysMakeNoSections)
{
    WriteIni({"[PosSys]", "Ini=x", "Positioner=Default Positioner", "MapMatcher=", "Sensor1=S", "[S]", "Connection=C"});
    EXPECT_FALSE(manager_.LoadComponents(kIniPath, L"PosSys"));
    EXPECT_EQ(LastErrorCode(), kPosConfigMissingName); // for Simulation, the last one asked

    manager_.Load(kIniPath, L"PosSys");
    EXPECT_TRUE(SectionNames(ConfigType::Simulation).empty());
    EXPECT_TRUE(SectionNames(ConfigType::MapMatcher).empty());
    EXPECT_EQ(SectionNames(ConfigType::Positioner), std::vector<std::wstring>{L"Default Positioner"});
    EXPECT_TRUE(SectionNames(ConfigType::Parser).empty()); // the sensor names no parser
    EXPECT_EQ(SectionNames(ConfigType::Connection), (std::vector<std::wstring>{L"C", L"Default Sensor Gps Serial"}));

    SimulationConfig simulation;
    ASSERT_TRUE(manager_.Get(simulation));
    EXPECT_EQ(simulation.speed.Value(), 1.0f);
    EXPECT_EQ(SectionNames(ConfigType::Simulation), std::vector<std::wstring>{L"Default Simulation"});
}

TEST_F(PosConfigManagerTest, AMissingFileLoadsNothingAndLosesNothing)
{
    ASSERT_TRUE(manager_.Load(kIniPath, L"PosSys"));
    EXPECT_TRUE(manager_.GetSections().empty());
    EXPECT_FALSE(HostExists("Program/spgps.ini"));
}

TEST_F(PosConfigManagerTest, SensorsSharingAParserMakeTwoParserSectionsAndTheFirstIsUsed)
{
    WriteIni({"[PosSys]", "Sensor1=A", "Sensor2=B", "[A]", "Parser=Shared", "Connection=CA", "[B]", "Parser=Shared",
              "Connection=CB", "[Shared]", "AutoDetectTimeout=20"});
    manager_.Load(kIniPath, L"PosSys");
    EXPECT_EQ(SectionNames(ConfigType::Parser),
              (std::vector<std::wstring>{L"Shared", L"Default Sensor Gps Parser", L"Shared"}));

    ParserConfig change(L"Shared");
    change.autoDetectTimeout.Set(45);
    ASSERT_TRUE(manager_.Set(change));
    std::vector<int32_t> timeouts;
    for (const auto& section : manager_.GetSections()) {
        if (section->Name() == L"Shared")
            timeouts.push_back(static_cast<const ParserConfig&>(section->GetRecord()).autoDetectTimeout.Value());
    }
    EXPECT_EQ(timeouts, (std::vector<int32_t>{45, 20}));
    ParserConfig read(L"Shared");
    ASSERT_TRUE(manager_.Get(read));
    EXPECT_EQ(read.autoDetectTimeout.Value(), 45);
}

// Mended: saving used to write Positioner once per positioner section, the default one last,
// so the file lost the section the user had chosen. The file's choice now stays.
TEST_F(PosConfigManagerTest, SaveKeepsTheRootKeysTheFileNamed)
{
    WriteIni({"[PosSys]", "Positioner=Car", "MapMatcher=Town", "Simulation=Demo", "[Car]",
              "MatchedPositionLog1=GPGGA,utctime", "[Town]", "GpsMode=4", "[Default MapMatcher]", "GpsMode=2"});
    manager_.Load(kIniPath, L"PosSys");
    EXPECT_EQ(SectionNames(ConfigType::Positioner), (std::vector<std::wstring>{L"Car", L"Default Positioner"}));

    ASSERT_TRUE(manager_.Save(kIniPath, L"PosSys"));
    EXPECT_EQ(Key(L"PosSys", L"Positioner"), L"Car");
    EXPECT_EQ(Key(L"PosSys", L"MapMatcher"), L"Town");
    EXPECT_EQ(Key(L"PosSys", L"Simulation"), L"Demo");
    EXPECT_EQ(Key(L"Town", L"GpsMode"), L"4");
    EXPECT_EQ(Key(L"Default MapMatcher", L"GpsMode"), L"2");

    PosConfigManager reloaded;
    reloaded.Load(kIniPath, L"PosSys");
    EXPECT_EQ(reloaded.GetSections().front()->Name(), L"Car");
}

TEST_F(PosConfigManagerTest, SaveWritesEachSensorOnceWithoutGaps)
{
    SensorConfig first(L"Front");
    SensorConfig empty(L"");
    SensorConfig second(L"Back");
    for (PosConfigRecord* record : std::initializer_list<PosConfigRecord*>{&first, &empty, &first, &second})
        ASSERT_TRUE(manager_.Get(*record));
    ASSERT_TRUE(manager_.CreateAndCopy(first)); // a second section of the same name
    ASSERT_TRUE(manager_.Save(kIniPath, L"PosSys"));
    EXPECT_EQ(Key(L"PosSys", L"Sensor1"), L"Front");
    EXPECT_EQ(Key(L"PosSys", L"Sensor2"), L"Back");
    EXPECT_EQ(Key(L"PosSys", L"Sensor3"), L"<missing>");
}

TEST_F(PosConfigManagerTest, SaveFailures)
{
    EXPECT_FALSE(manager_.Save(kIniPath, L"PosSys"));
    EXPECT_EQ(LastErrorCode(), kPosConfigNoSections);
    EXPECT_FALSE(HostExists("Program/spgps.ini"));

    // Mended: a file that cannot be written is reported, not taken for saved.
    MapMatcherConfig matcher;
    ASSERT_TRUE(manager_.Get(matcher));
    EXPECT_FALSE(manager_.Save(L"\\Missing Folder\\spgps.ini", L"PosSys"));
    EXPECT_EQ(LastErrorCode(), kPosConfigWriteFailed);
    EXPECT_EQ(GetLastComponentError()->GetSeverity(), kSeverityError);
}

TEST_F(PosConfigManagerTest, APathBeginningWithTheFileNameMeansTheProgramFolder)
{
    SimulationConfig simulation;
    ASSERT_TRUE(manager_.Get(simulation));
    struct Case {
        const wchar_t* path;
        const char* hostFile;
    };
    for (const Case& c : {Case{L"spgps.ini", "Program/spgps.ini"}, Case{L"spgps.ini.old", "Program/spgps.ini"},
                          Case{L"\\Data\\spgps.ini", "Data/spgps.ini"}, Case{L"other.ini", "Program/other.ini"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        std::filesystem::create_directories(root_ / "Data");
        std::filesystem::remove(root_ / c.hostFile);
        ASSERT_TRUE(manager_.Save(c.path, L"PosSys"));
        EXPECT_TRUE(HostExists(c.hostFile));
    }
    EXPECT_FALSE(HostExists("Program/spgps.ini.old"));
}

TEST_F(PosConfigManagerTest, PublishNeedsATypeWithADefaultSection)
{
    struct Case {
        int32_t type;
        int32_t kind;
        bool published;
    };
    for (const Case& c : {Case{7, 0, false}, Case{7, 5, false}, Case{1, 1, false}, Case{8, 1, false}, Case{5, 0, true},
                          Case{7, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.kind);
        EXPECT_EQ(manager_.Publish(c.type, c.kind), c.published);
        if (!c.published) {
            EXPECT_EQ(LastErrorCode(), kPosConfigBadPublish);
        }
    }
    EXPECT_EQ(SectionNames(ConfigType::Sensor), std::vector<std::wstring>{L"Default Sensor Gps"});
}

TEST_F(PosConfigManagerTest, ListenersSeeGetAndSetOfTheirNameOrOfEveryName)
{
    RecordingListener own;
    RecordingListener every;
    RecordingListener other;
    ASSERT_TRUE(manager_.AddListener(L"Default Simulation", ConfigType::Simulation, 0, &own, true));
    EXPECT_EQ(own.Count('s'), 1u); // published at once
    ASSERT_TRUE(manager_.AddListener(L"", ConfigType::Simulation, 0, &every, true));
    ASSERT_TRUE(manager_.AddListener(L"Default MapMatcher", ConfigType::MapMatcher, 0, &other, true));
    own.calls.clear();
    every.calls.clear();
    other.calls.clear();

    SimulationConfig byDefault;
    SimulationConfig byName(L"Replay");
    manager_.Get(byDefault);
    manager_.Set(byName);
    EXPECT_EQ(own.calls.size(), 1u);
    EXPECT_EQ(own.calls[0].what, 'g');
    ASSERT_EQ(every.calls.size(), 2u);
    EXPECT_EQ(every.calls[1].name, L"Replay");
    EXPECT_EQ(every.calls[1].what, 's');
    EXPECT_TRUE(other.calls.empty());
}

TEST_F(PosConfigManagerTest, ListenersSupplyLiveValuesOnGetAndTakeValuesOnSet)
{
    RecordingListener sensor;
    sensor.liveSpeed = 3.0f;
    manager_.AddListener(L"Default Simulation", ConfigType::Simulation, 0, &sensor, true);
    SimulationConfig read;
    ASSERT_TRUE(manager_.Get(read));
    EXPECT_EQ(read.speed.Value(), 3.0f);

    SimulationConfig change;
    change.speed.Set(4.0f);
    ASSERT_TRUE(manager_.Set(change));
    EXPECT_EQ(sensor.lastSetSpeed, 4.0f);
}

TEST_F(PosConfigManagerTest, AddListenerResults)
{
    RecordingListener listener;
    ASSERT_TRUE(manager_.AddListener(L"", ConfigType::Simulation, 0, &listener, true));
    struct Case {
        const char* what;
        std::wstring name;
        int32_t type;
        IPosConfigListener* listener;
        int32_t kind;
        bool publish;
        bool result;
        int32_t error; // -1: none raised
    };
    RecordingListener late;
    const Case cases[] = {
        {"same entry again", L"", ConfigType::Simulation, &listener, 0, true, false, kPosConfigDuplicateListener},
        {"a name its empty entry covers", L"Default Simulation", ConfigType::Simulation, &listener, 0, true, false,
         kPosConfigDuplicateListener},
        {"null listener", L"X", ConfigType::Simulation, nullptr, 0, true, false, -1},
        {"without publish", L"Default Simulation", ConfigType::Simulation, &late, 0, false, false,
         kPosConfigListenerNotPublished},
        {"connection without kind", L"Default Sensor Gps Serial", ConfigType::Connection, &late, 0, true, false,
         kPosConfigBadPublish},
        // Publishing makes the default section, which was not found first.
        {"serial connection", L"Default Sensor Gps Serial", ConfigType::Connection, &listener, 1, true, true,
         kPosConfigSectionNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearComponentError();
        EXPECT_EQ(manager_.AddListener(c.name, c.type, c.kind, c.listener, c.publish), c.result);
        EXPECT_EQ(LastErrorCode(), c.error);
    }
    // Registered even though the result was false.
    SimulationConfig simulation;
    manager_.Get(simulation);
    EXPECT_EQ(late.Count('g'), 1u);
    EXPECT_FALSE(manager_.AddListener(ConfigType::Connection, 1, &listener, true)); // its default name: registered
    EXPECT_EQ(LastErrorCode(), kPosConfigDuplicateListener);
}

// Mended: removing used to ignore the listener and took other components' entries with it.
TEST_F(PosConfigManagerTest, RemoveListenerRemovesOnlyTheCallersEntries)
{
    RecordingListener everyName;
    RecordingListener byName;
    manager_.AddListener(L"", ConfigType::Simulation, 0, &everyName, true);
    manager_.AddListener(L"Default Simulation", ConfigType::Simulation, 0, &byName, true);
    ASSERT_TRUE(manager_.RemoveListener(L"Default Simulation", ConfigType::Simulation, &byName));
    everyName.calls.clear();
    byName.calls.clear();
    SimulationConfig simulation;
    manager_.Get(simulation);
    EXPECT_EQ(everyName.Count('g'), 1u); // another listener's entry stays
    EXPECT_EQ(byName.Count('g'), 0u);

    // The caller's own entry registered for every name goes with a named removal.
    ASSERT_TRUE(manager_.RemoveListener(L"Default Simulation", ConfigType::Simulation, &everyName));
    manager_.Get(simulation);
    EXPECT_EQ(everyName.Count('g'), 1u);

    EXPECT_FALSE(manager_.RemoveListener(ConfigType::Connection, &everyName));
    EXPECT_EQ(LastErrorCode(), kPosConfigListenerNotPublished);
}

TEST_F(PosConfigManagerTest, LoadPublishesTheStoredValuesAndReportsTheEnd)
{
    WriteFullIni();
    RecordingListener matcher;
    RecordingListener loaded;
    manager_.AddListener(L"Default MapMatcher", ConfigType::MapMatcher, 0, &matcher, true);
    manager_.AddListener(L"PosSys", ConfigType::Ini, 0, &loaded, false);
    matcher.calls.clear();
    ASSERT_TRUE(manager_.Load(L"spgps.ini", L"PosSys"));
    EXPECT_EQ(matcher.Count('s'), 2u); // when made, and after reading
    EXPECT_EQ(matcher.Count('g'), 0u);
    ASSERT_EQ(loaded.calls.size(), 1u);
    EXPECT_EQ(loaded.calls[0].name, L"\\Program\\spgps.ini|PosSys");
}

// A listener calling back into the manager on its own thread, as a sensor may do.
class ReentrantListener : public IPosConfigListener {
public:
    explicit ReentrantListener(PosConfigManager& manager) : manager_(manager) {}
    bool OnGet(PosConfigRecord&) override
    {
        // Makes a section and removes itself while the manager walks its lists.
        ParserConfig parser(L"Made in a callback");
        manager_.Get(parser);
        manager_.RemoveListener(L"", ConfigType::Simulation, this);
        return true;
    }
    bool OnSet(const PosConfigRecord&) override { return true; }

private:
    PosConfigManager& manager_;
};

TEST_F(PosConfigManagerTest, ListenersMayCallBackIntoTheManager)
{
    ReentrantListener reentrant(manager_);
    RecordingListener after;
    manager_.AddListener(L"", ConfigType::Simulation, 0, &reentrant, true);
    manager_.AddListener(L"", ConfigType::Simulation, 0, &after, true);
    SimulationConfig simulation;
    ASSERT_TRUE(manager_.Get(simulation));
    EXPECT_EQ(after.Count('g'), 1u);
    EXPECT_EQ(SectionNames(ConfigType::Parser), std::vector<std::wstring>{L"Made in a callback"});
    manager_.Get(simulation);
    EXPECT_EQ(SectionNames(ConfigType::Parser).size(), 1u); // the listener is gone
}

// Sensors attach (adding listeners and sections) while others read and save.
TEST_F(PosConfigManagerTest, ConcurrentAttachAndRead)
{
    WriteFullIni();
    manager_.Load(kIniPath, L"PosSys");
    constexpr int kSensors = 4;
    constexpr int kRounds = 64;
    std::vector<RecordingListener> listeners(kSensors);
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSensors; ++t) {
        threads.emplace_back([&, t] {
            const std::wstring name = L"Sensor parser " + std::to_wstring(t);
            for (int round = 0; round < kRounds; ++round) {
                manager_.AddListener(name, ConfigType::Parser, 0, &listeners[t], true);
                ParserConfig parser(name);
                parser.autoDetectTimeout.Set(round);
                if (!manager_.Set(parser))
                    failed = true;
                // A new section every few rounds, so that saving stays quick.
                SerialConnectionConfig connection(L"Connection " + std::to_wstring(t * kRounds + round / 8));
                if (!manager_.Get(connection))
                    failed = true;
                manager_.RemoveListener(name, ConfigType::Parser, &listeners[t]);
            }
        });
    }
    threads.emplace_back([&] {
        for (int round = 0; round < 3; ++round) {
            SimulationConfig simulation;
            if (!manager_.Get(simulation) || !manager_.Save(L"\\concurrent.ini", L"PosSys"))
                failed = true;
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed);
    for (int t = 0; t < kSensors; ++t) {
        ParserConfig parser(L"Sensor parser " + std::to_wstring(t));
        ASSERT_TRUE(manager_.Get(parser));
        EXPECT_EQ(parser.autoDetectTimeout.Value(), kRounds - 1);
        EXPECT_EQ(listeners[t].Count('s'), 1u * kRounds); // publishing reaches the default name only
    }
    EXPECT_EQ(SectionNames(ConfigType::Connection).size(), 1u + kSensors * kRounds / 8);
}

TEST(PosConfigManagerCreation, VersionAndErrorRecord)
{
    ClearComponentError();
    six::RefCntPtr<PosConfigManager> manager = CreatePosConfigManager();
    ASSERT_TRUE(manager);
    EXPECT_STREQ(manager->GetVersion(), L"6.1.0");
    ASSERT_NE(manager->GetLastError(), nullptr);
    EXPECT_EQ(manager->GetLastError()->GetComponent(), 403);
    EXPECT_EQ(manager->GetLastError()->GetCode(), 0);
    EXPECT_EQ(manager->GetLastError()->GetLine(), -1);
}

} // namespace
