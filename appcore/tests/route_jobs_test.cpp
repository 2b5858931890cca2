// The main object's route result messages, route options and target events, on the
// interface thread over the town core.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appcore/dialog_history.h"
#include "appcore/tests/route_job_fakes.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "mapdata/map_dataset.h"
#include "navilib/log_facility.h"

namespace {

using namespace appcore_test;

// The message boxes with their texts.
struct TextRecorder : RecordingAppCommands {
    // Keeps the text instead of building a box and hands back no command. Button set 2 and title
    // 371 are checked here, so a test that shows several errors checks them for each box.
    CGUICommand* MakeMessageBox(const std::wstring& text, int32_t buttons, int32_t title) override
    {
        texts.push_back(text);
        EXPECT_EQ(buttons, 2);
        EXPECT_EQ(title, 371);
        return nullptr;
    }
    std::vector<std::wstring> texts;
};

// Loads a language file in which text n reads "Tn", so a recorded message tells by itself which
// text number was looked up. The expected values in the tests are therefore text numbers, not
// wording.
class RouteErrors : public RouteJobs {
protected:
    void SetUp() override
    {
        RouteJobs::SetUp();
        std::filesystem::create_directories(root.Path() / "res" / "language_files");
        // The file begins with the UTF-8 byte order mark and then holds one text a line. Ids start
        // at 1, so the first line is T1 and the last one carries kTextCount - 1.
        std::ofstream file(root.Path() / "res" / "language_files" / "English.lng", std::ios::binary);
        file << "\xEF\xBB\xBF";
        for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id)
            file << "T" << id << "\r\n";
        // Closed here so that the buffered lines are in the file before LoadLanguageFile reads it.
        file.close();
        CGUIResourceFileHandler::CreateInstance();
        // The prefix names the res folder made above. It is set, and both handlers exist, before
        // LoadLanguageFile(1) runs.
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        CGUILocalisationHandler::CreateInstance();
        core->LoadLanguageFile(1);
        // Installed after the base's SetUp, so the recorder is the factory in the slot when a test
        // asks for a message box.
        ServiceSlot<IAppCoreCommandFactory>::InstallObject(recorder);
    }
    void TearDown() override
    {
        // The handlers go in the reverse order of their creation, and before the base takes down
        // what it set up.
        CGUILocalisationHandler::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
        RouteJobs::TearDown();
    }
    // Gives a target at the town's centre that is shown by its name alone. Kind 2 brings the
    // position; without the change to kind 0 the target would be shown as a map position, with a
    // heading and coordinates, as in ATargetOfTwoLinesIsNamedOnBoth. A null name skips SetName.
    TargetPtr Named(const wchar_t* name)
    {
        TargetPtr target = CreateTarget(naviCore->GetContext());
        const GeoPoint centre = TownCentre();
        target->SetKind(2, &centre);
        target->SetKind(0, nullptr);
        if (name)
            target->SetName(name);
        return target;
    }
    std::shared_ptr<TextRecorder> recorder = std::make_shared<TextRecorder>();
};

// Code 8 is the success value: it shows nothing and is the one case answered with true. Code 0
// shows nothing either but answers false. Below 8 the text number is 541 + code, so 5 gives T546;
// above 8 it is 540 + code, so 9 gives T549, because 8 takes up no text. The unknown code -1
// shares T564 with code 24.
TEST_F(RouteErrors, EachCodeShowsItsText)
{
    struct Case {
        int32_t code;
        bool target;
        bool answer;
        const wchar_t* text; // null: no message
    } cases[] = {
        {0, false, false, nullptr},  {8, false, true, nullptr},   {1, false, false, L"T542"},
        {4, false, false, L"T545"},  {5, false, false, L"T546"},  {6, false, false, L"T547"},
        {7, false, false, L"T548"},  {9, false, false, L"T549"},  {23, false, false, L"T563"},
        {24, false, false, L"T564"}, {-1, false, false, L"T564"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // One recorder serves the whole loop, so the text of the case before is dropped first.
        recorder->texts.clear();
        // With an empty target the text stands alone, without name or arrow. The whole vector is
        // compared below, which also proves that exactly one box was made.
        EXPECT_EQ(core->ShowRouteError(c.code, TargetPtr()), c.answer);
        if (c.text)
            EXPECT_EQ(recorder->texts, std::vector<std::wstring>{c.text});
        else
            EXPECT_TRUE(recorder->texts.empty());
    }
}

TEST_F(RouteErrors, AFailedTargetIsNamedBeforeTheText)
{
    // One line: the name; the arrow follows and the text comes after it.
    core->ShowRouteError(5, Named(L"Mill"));
    // Stops the test here when no box came, since the lines below index the first text.
    ASSERT_EQ(recorder->texts.size(), 1u);
    // Searching backwards from position 0 can match only at position 0, so this is a test for the
    // beginning of the text.
    EXPECT_EQ(recorder->texts[0].rfind(L"Mill\n => \n", 0), 0u)
        << std::string(recorder->texts[0].begin(), recorder->texts[0].end());
    // Only the last four characters are compared; what stands between the arrow and the text is
    // left open.
    EXPECT_EQ(recorder->texts[0].substr(recorder->texts[0].size() - 4), L"T546");
}

TEST_F(RouteErrors, ATargetOfTwoLinesIsNamedOnBoth)
{
    // A map position: its heading, then its coordinates.
    TargetPtr target = CreateTarget(naviCore->GetContext());
    // Longitude comes first. Both values are exact in a float, so the six printed decimals are
    // 8.500000 and 50.250000 without rounding noise. The arrow lands between the heading T354 and
    // the coordinates, not after both.
    const GeoPoint place{8.5f, 50.25f};
    target->SetKind(2, &place);
    core->ShowRouteError(5, target);
    EXPECT_EQ(recorder->texts, std::vector<std::wstring>{L"T354\n => \nLong: 8.500000, Lat: 50.250000:\nT546"});
}

// --- route options ---

class RouteOptions : public AppCoreOnTown {
protected:
    // Option 0 has a full profile and factors, option 1 only a vehicle type. Route type 0 triples
    // the open-country factors. The priority list under Highway knows just the keys 0 (1.0) and 1
    // (0.25); the expected ferry and toll factors come from the same list, as no other is given.
    std::string ApplicationSettings() override
    {
        return "<Routing>"
               "<RoutingOption ID='0'><VehicleType>100</VehicleType>"
               "<SpeedProfile><Open>1|2|3|4|5|6|7|8</Open><City>9|10|11|12|13|14|15|16</City></SpeedProfile>"
               "<PreferenceFactor><Open>" +
               Ones(8, "2") + "</Open><City>" + Ones(8, "1") +
               "</City>"
               "<Special>" +
               Ones(4, "1") +
               "</Special></PreferenceFactor></RoutingOption>"
               "<RoutingOption ID='1'><VehicleType>-10</VehicleType></RoutingOption>"
               "<RouteType ID='0'><Value>0.5</Value><PreferenceFactor><Open>" +
               Ones(8, "3") + "</Open><City>" + Ones(8, "1") + "</City><Special>" + Ones(4, "1") +
               "</Special></PreferenceFactor></RouteType>"
               "<Highway><Priority ID='0'><Value>1.0</Value></Priority><Priority ID='1'><Value>0.25</Value></Priority>"
               "</Highway></Routing>";
    }
    // Joins count copies of the value with bars: Ones(4, "1") gives "1|1|1|1". A count of 0 gives
    // an empty text.
    static std::string Ones(int count, const char* value)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string(i ? "|" : "") + value;
        return text;
    }
    // The reference owns nothing: the pointer it is taken from ends with this statement, so the
    // object has to live on in naviCore while a test uses it.
    RoutingImpl& Routing() { return *dynamic_cast<RoutingImpl*>(naviCore->GetRouting(true).Get()); }
};

// A priority of 1.0 leaves the factor made from the routing option and route type alone; another
// priority replaces it. With Highway 0, factor 0 is 2 * 3 = 6. With Highway 1 it is 0.25 and not 6
// * 0.25 = 1.5. Key 5 has no entry and gives 0.0. The plan's stored options win over the user
// settings, but a text that does not parse falls back to them, as the last case shows with its
// user Highway of 1.
TEST_F(RouteOptions, TheOptionsReachRouting)
{
    struct Case {
        const char* name;
        std::wstring planText; // the plan's stored options
        const wchar_t* user;   // RoutingOption, Highway, Ferry, Tollroad of the user settings
        int32_t vehicle;
        float motorway, highway, ferry, toll; // factors 0, 8, 16, 17 after the options
    } cases[] = {
        {"user settings, priorities of 1.0 kept", L"", L"0|0|0|0", 100, 2.0f * 3.0f, 1.0f, 1.0f, 1.0f},
        {"missing priority keys give 0.0", L"", L"0|5|5|5", 100, 0.0f, 0.0f, 0.0f, 0.0f},
        {"the plan's options",
         L"<Settings><Routing><RoutingOption>1</RoutingOption><Highway>1</Highway>"
         L"<Ferry>0</Ferry><Tollroad>1</Tollroad></Routing></Settings>",
         L"0|0|0|0", -10, 0.25f, 0.25f, 1.0f, 0.25f},
        {"an options text that does not parse", L"<Settings><Routing>", L"0|1|0|0", 100, 0.25f, 0.25f, 1.0f, 1.0f},
    };
    std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t option = 0, highway = 0, ferry = 0, toll = 0;
        std::swscanf(c.user, L"%d|%d|%d|%d", &option, &highway, &ferry, &toll);
        settings->SetInt(kSettingsUser, L"/Settings/Routing/RoutingOption", option);
        settings->SetInt(kSettingsUser, L"/Settings/Routing/Highway", highway);
        settings->SetInt(kSettingsUser, L"/Settings/Routing/Ferry", ferry);
        settings->SetInt(kSettingsUser, L"/Settings/Routing/Tollroad", toll);
        plan->SetOptionsText(c.planText);
        // Starts from default factors, since a priority of 1.0 leaves a factor as it is and a
        // value from the case before could otherwise show through.
        Routing().SetPreferenceFactors(PreferenceFactors{});
        core->ApplyRouteOptions();
        EXPECT_EQ(Routing().GetRouteProfile().vehicleType, c.vehicle);
        EXPECT_FLOAT_EQ(Routing().GetPreferenceFactor(8), c.highway);
        EXPECT_FLOAT_EQ(Routing().GetPreferenceFactor(0), c.motorway);
        EXPECT_FLOAT_EQ(Routing().GetPreferenceFactor(16), c.ferry);
        EXPECT_FLOAT_EQ(Routing().GetPreferenceFactor(17), c.toll);
    }
    // The plan belongs to the session and not to this test, so the options text is emptied again.
    plan->SetOptionsText(L"");
}

// The town written as a map of the US road classes (the object index's coordinate region 1,
// which the map answers as its database value).
class RouteOptionsOnUsMap : public RouteOptions {
protected:
    // The files are built on the first call and kept for the process, which is why a reference can
    // be returned. The town is copied before it is moved, so the shared town keeps its place.
    const mapgen::MapFiles& TownFiles() override
    {
        static const mapgen::MapFiles files = [] {
            // Region 1 holds western longitudes only: the town moved a hundred degrees west.
            mapgen::RoadNetwork town = SharedTown().town;
            // A hundred degrees: a longitude of 8.5 degrees, 8500000, becomes -91500000. Latitudes
            // stay, so the town keeps its shape and distances.
            constexpr int32_t kWest = 100000000; // micro-degrees
            for (mapgen::Road& road : town.roads)
                for (IntPoint& point : road.points)
                    point.x -= kWest;
            // Entry points and city rectangles hold coordinates of their own and move by the same
            // amount; one left behind would lie a hundred degrees from its roads.
            for (mapgen::Poi& poi : town.pois) {
                poi.at.x -= kWest;
                for (IntPoint& entry : poi.entryPoints)
                    entry.x -= kWest;
            }
            for (mapgen::City& city : town.cities) {
                city.rect.left -= kWest;
                city.rect.right -= kWest;
            }
            mapgen::TownFolderOptions options = mapgen::WithRouting();
            options.map.datasetStamp = 1;
            mapgen::MapFiles built;
            std::string error;
            if (!mapgen::BuildTownFiles(town, options, built, &error))
                ADD_FAILURE() << "the US town's files: " << error;
            return built;
        }();
        return files;
    }
    // The plain lists and the US lists share no value, so a result shows which list it was read
    // from: speeds 1 to 16 against 21 to 36, factors 2 against 4, 5 and 6. There is no route type
    // here, so the factors come through unmultiplied.
    std::string ApplicationSettings() override
    {
        return "<Routing><RoutingOption ID='0'><VehicleType>3</VehicleType>"
               "<SpeedProfile><Open>1|2|3|4|5|6|7|8</Open><City>9|10|11|12|13|14|15|16</City></SpeedProfile>"
               "<SpeedProfile_US><Open>21|22|23|24|25|26|27|28</Open><City>29|30|31|32|33|34|35|36</City>"
               "</SpeedProfile_US>"
               "<PreferenceFactor><Open>" +
               Ones(8, "2") + "</Open><City>" + Ones(8, "2") +
               "</City>"
               "<Special>" +
               Ones(4, "2") +
               "</Special></PreferenceFactor>"
               "<PreferenceFactor_US><Open>" +
               Ones(8, "4") + "</Open><City>" + Ones(8, "5") +
               "</City>"
               "<Special>" +
               Ones(4, "6") +
               "</Special></PreferenceFactor_US></RoutingOption>"
               "<Highway><Priority ID='0'><Value>1.0</Value></Priority></Highway></Routing>";
    }
    // The value is process-wide: the next test finds the one it had before.
    void SetUp() override
    {
        // Read before the base's SetUp and put back after its TearDown, so the whole life of the
        // US map lies between the two.
        stampBefore = MapDataset::GetDatasetStamp();
        RouteOptions::SetUp();
    }
    void TearDown() override
    {
        RouteOptions::TearDown();
        MapDataset::RestoreDatasetStamp(stampBefore);
    }
    uint32_t stampBefore = 0;
};

TEST_F(RouteOptionsOnUsMap, TheUsRoadClassesTakeTheirOwnProfileAndFactors)
{
    // Checked first because the US lists apply only to such a map; with another value the
    // expectations below would fail without telling why.
    ASSERT_EQ(naviCore->GetMapFunctionalityImpl()->GetMapDatabaseValue(), 1u);
    core->ApplyRouteOptions();
    const RouteProfile profile = Routing().GetRouteProfile();
    EXPECT_EQ(profile.vehicleType, 3);
    EXPECT_EQ(profile.firstSpeeds[0], 21) << "open country";
    EXPECT_EQ(profile.firstSpeeds[7], 28);
    EXPECT_EQ(profile.secondSpeeds[0], 29) << "built-up";
    // Factors lie in one row: 0 to 7 open country, 8 to 15 built-up, 16 to 19 special. Index 1 is
    // thus the second open value, 9 the second built-up one and 19 the last special one.
    EXPECT_FLOAT_EQ(Routing().GetPreferenceFactor(1), 4.0f) << "open country";
    EXPECT_FLOAT_EQ(Routing().GetPreferenceFactor(9), 5.0f) << "built-up";
    EXPECT_FLOAT_EQ(Routing().GetPreferenceFactor(19), 6.0f) << "special";
}

// --- target events ---

class RouteEvents : public RouteJobs {
protected:
    // Stops a replay that a test left running, also one that ended early at an ASSERT, before the
    // base's TearDown. The check of naviCore is needed because TearDown runs even after a SetUp
    // that failed.
    void TearDown() override
    {
        if (naviCore)
            if (six::RefCntPtr<GPSManagerImpl> gps = naviCore->GetGPSManager(false))
                gps->StopSimulation();
        RouteJobs::TearDown();
    }
};

// Three targets are planned and two marked as reached when the event comes. In a real drive an
// intermediate event takes one target out, leaving 2, and the final one empties the plan and marks
// the destination reached. A simulated drive keeps all 3 and never sets that mark; its final event
// stops the replay and clears the simulation flag. Both kinds of final event end the detour in
// Routing.
TEST_F(RouteEvents, ReachedTargetsAsTheDriveIsRealOrSimulated)
{
    // Simulated: a GPS replay runs and the session's simulation flag is set; either alone is real.
    enum class Drive { Real, Simulated, ReplayOnly };
    // The defaults describe a real drive that reaches an intermediate target and continues by
    // itself. A case names only what differs from that, so a changed default changes the cases
    // that leave it out.
    struct Case {
        const char* name;
        Drive drive = Drive::Real;
        bool finalDestination = false;
        bool autoContinue = true;
        int32_t requestState = 0;
        std::vector<std::string> made = {"calculate 0", "wait for gps"};
        size_t targetsLeft = 2;
        bool destinationReached = false;
        bool endsDetour = false;
        bool replayAfter = false;
        bool simulationAfter = false;
    } cases[] = {
        {.name = "intermediate, continue, no fix"},
        {.name = "intermediate, ask, plain map",
         .autoContinue = false,
         .requestState = 1,
         .made = {"calculate 0", "wait for gps", "question 615"}},
        {.name = "intermediate, ask, route map",
         .autoContinue = false,
         .requestState = 2,
         .made = {"calculate 0", "view mode 2 then", "wait for gps", "question 615"}},
        {.name = "destination without a trip",
         .finalDestination = true,
         .made = {},
         .targetsLeft = 0,
         .destinationReached = true,
         .endsDetour = true},
        {.name = "simulated intermediate, plain map",
         .drive = Drive::Simulated,
         .autoContinue = false,
         .requestState = 1,
         .made = {"calculate 0"},
         .targetsLeft = 3,
         .replayAfter = true,
         .simulationAfter = true},
        {.name = "simulated intermediate, route map",
         .drive = Drive::Simulated,
         .requestState = 2,
         .made = {"calculate 0", "view mode 2 then"},
         .targetsLeft = 3,
         .replayAfter = true,
         .simulationAfter = true},
        {.name = "simulated destination stops the simulation",
         .drive = Drive::Simulated,
         .finalDestination = true,
         .made = {},
         .targetsLeft = 3,
         .endsDetour = true},
        {.name = "a replay without the session's simulation is a real drive",
         .drive = Drive::ReplayOnly,
         .replayAfter = true},
    };
    std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
    six::RefCntPtr<GPSManagerImpl> gps = naviCore->GetGPSManager(false);
    ASSERT_TRUE(gps);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan->Clear();
        for (int i = 0; i < 3; ++i) {
            TargetPtr target = CreateTarget(naviCore->GetContext());
            const GeoPoint place{TownCentre().x + 0.001f * static_cast<float>(i), TownCentre().y};
            target->SetKind(2, &place);
            target->SetKind(0, nullptr);
            plan->Insert(target, -1);
        }
        plan->SetReachedCount(2);
        const bool replay = c.drive != Drive::Real;
        // Cases hand the replay on in the state given by replayAfter, so it is switched only when
        // the next case needs the other one. The second simulated case finds it running; the
        // replay-only case has to start it again after the simulated destination stopped it.
        if (replay != gps->IsSimulating())
            ASSERT_TRUE(replay ? gps->StartSimulation(GPSManagerImpl::kRdsReplayPath) : gps->StopSimulation());
        // The flag is set for Simulated alone. ReplayOnly therefore has a running replay without
        // the flag, which must be treated as a real drive.
        CNavSessionState::Instance()->SetSimulationActive(c.drive == Drive::Simulated);
        CNavSessionState::Instance()->SetDestinationReached(false);
        settings->SetBool(kSettingsUser, L"/Settings/Navigation/AutoContinueToNextTarget", c.autoContinue);
        SetRouteRequestState(c.requestState);
        commands->Take();
        // The list of Routing's calls grows over the cases, so only the calls after this point are
        // compared.
        const size_t callsBefore = routing->Calls().size();
        core->OnRouteEvent(c.finalDestination);
        EXPECT_EQ(commands->Take(), c.made);
        EXPECT_EQ(static_cast<size_t>(plan->GetCount()), c.targetsLeft);
        EXPECT_EQ(CNavSessionState::Instance()->IsDestinationReached(), c.destinationReached);
        const std::vector<std::string> calls = routing->Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end()),
                  c.endsDetour ? std::vector<std::string>{"end detour"} : std::vector<std::string>{});
        // A simulated drive's end stops the replay on a pass of the interface.
        RunQueue();
        EXPECT_EQ(gps->IsSimulating(), c.replayAfter);
        EXPECT_EQ(CNavSessionState::Instance()->IsSimulationActive(), c.simulationAfter);
    }
    ResetRouteRequestState();
}

// The destination reached during a running trip asks whether to finish it; with the trip ended
// nothing is asked.
TEST_F(RouteEvents, TheDestinationAsksToFinishARunningTrip)
{
    std::shared_ptr<ILogFacility> log = naviCore->GetWholeLogFacility(true);
    ASSERT_TRUE(log);
    naviCore->GetLogFacility(false)->OnPosition(MakePosition(2, 1718445600, TownCentre(), 1));
    const std::wstring file = L"\\Nav\\LogBook.xls";
    const std::wstring text = L"Visit";
    // Must succeed, or the first pass below would have no trip to ask about.
    ASSERT_TRUE(log->StartTrip(&file, &text, 100, &text, LogFacilityImpl::kAtOnce, false, 0));
    std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
    // The order counts: the first pass runs with the trip, and EndTrip at its end gives the second
    // pass its state without one.
    for (const bool trip : {true, false}) {
        SCOPED_TRACE(trip ? "trip running" : "trip ended");
        plan->Clear();
        TargetPtr target = CreateTarget(naviCore->GetContext());
        const GeoPoint place = TownCentre();
        target->SetKind(2, &place);
        target->SetKind(0, nullptr);
        plan->Insert(target, -1);
        // The pass before has set this mark; cleared here, the check below proves that this event
        // sets it, with or without a trip.
        CNavSessionState::Instance()->SetDestinationReached(false);
        commands->Take();
        core->OnRouteEvent(true);
        // The question carries the finishing command.
        const std::vector<std::string> asked = {"finish trip", "question 689"};
        EXPECT_EQ(commands->Take(), trip ? asked : std::vector<std::string>{});
        EXPECT_TRUE(CNavSessionState::Instance()->IsDestinationReached());
        log->EndTrip(nullptr, nullptr);
    }
}

} // namespace
