// The main object's handlers and settings calls over a real core opened on the town.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/dialog_history.h"
#include "appcore/hub_event.h"
#include "appcore/plugin_host.h"
#include "appcore/tests/hub_fakes.h"
#include "appcore/tests/nav_app_core_fixture.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "navilib/log_facility.h"
#include "platform/nav_time.h"
#include "poi/poi_warner.h"

namespace {

using namespace appcore_test;

// 2024-06-15 10:00:00 UTC.
constexpr int64_t kT0 = 1718445600;

// Positions set the process's clock offset and time zone and read the shared dialog history, state
// that outlives one test. This fixture puts it back, so later tests start from the host's time.
class AppCorePositions : public AppCoreOnTown {
protected:
    std::string UserSettings() override { return "<Display><BorderInfo>0</BorderInfo></Display>"; }
    // Runs even when SetUp failed, hence the null checks. The simulation is stopped before the
    // base teardown, while the core can still hand out its GPS manager.
    void TearDown() override
    {
        plat::SetDeviceClockOffset(0);
        plat::SetDeviceZone(nullptr);
        if (std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance())
            history->SetCurrentIndex(dialogBefore);
        if (naviCore)
            if (six::RefCntPtr<GPSManagerImpl> gps = naviCore->GetGPSManager(false))
                gps->StopSimulation();
        AppCoreOnTown::TearDown();
    }
    // Drops GetString's result, so the caller compares the text alone; a read that fails and
    // leaves the text untouched looks like a stored empty value.
    std::wstring Stored(int32_t document, const wchar_t* key)
    {
        std::wstring text;
        settings->GetString(document, key, text);
        return text;
    }

    // Read while the fixture is constructed, before SetUp and before a step moves the index, so
    // TearDown restores the value the test found.
    int32_t dialogBefore = CDialogHistory::Instance()->GetCurrentIndex();
};

// One run of positions, in order: what each one changes of the device clock, the stored map
// update date and visible area, and whether it brings the border popup.
TEST_F(AppCorePositions, ClockAreaDateAndBorderPopupFollowTheFixes)
{
    // The steps depend on their order, because each expected clock builds on the last
    // synchronisation. After the one at 0, fixes at 299 and 300 are within the limit and 301 is
    // past it; 602 is then 301 seconds after 301 and synchronises again.
    struct Step {
        const char* name;
        int32_t fixClass;
        bool simulating;
        int64_t seconds; // GPS time after kT0
        int32_t dialog;
        uint16_t before, now; // countries of the last valid and the new position
        bool borderSetting;
        std::optional<int64_t> clock; // the GPS time the clock then shows; none: the host's
        // Each step without a popup misses a condition: fix class 1 in the first, dialog 5 in the
        // third, the same country twice in the fourth and last, country 0 before in the fifth, and
        // the setting off in the sixth. The two with a popup meet them all, one of them under
        // simulation.
        bool popup;
    } steps[] = {
        {"no usable fix", 1, false, 0, 3, 1, 2, true, std::nullopt, false},
        {"simulated: no clock, border popup", 2, true, 0, 3, 1, 2, true, std::nullopt, true},
        {"first usable fix synchronises", 2, false, 0, 5, 1, 2, true, 0, false},
        {"299 s later: kept", 2, false, 299, 3, 1, 1, true, 0, false},
        {"300 s later: kept", 2, false, 300, 3, 0, 2, true, 0, false},
        {"301 s later: synchronised", 2, false, 301, 3, 1, 2, false, 301, false},
        {"running backwards: kept", 2, false, 100, 3, 2, 1, true, 301, true},
        {"602 s: synchronised", 2, false, 602, 3, 2, 2, true, 602, false},
    };
    // The value is copied into a string at once, since the pointer getenv returns need not stay
    // valid if the environment changes during the steps.
    const char* tzBefore = std::getenv("TZ");
    const std::string tz = tzBefore ? tzBefore : "<unset>";
    const GeoPoint centre = TownCentre();
    six::RefCntPtr<GPSManagerImpl> gps = naviCore->GetGPSManager(false);
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Start and stop are called only on a change of state, so their results can be asserted;
        // steps that keep the state leave the manager alone.
        if (step.simulating != gps->IsSimulating()) {
            if (step.simulating)
                ASSERT_TRUE(gps->StartSimulation(GPSManagerImpl::kRdsReplayPath));
            else
                ASSERT_TRUE(gps->StopSimulation());
        }
        ASSERT_EQ(gps->IsSimulating(), step.simulating);
        // The previous country is put straight into the session with a class 2 position, so it
        // comes from the table and not from whatever the step before left there.
        session->SetPosition(MakePosition(2, kT0, centre, step.before));
        ASSERT_TRUE(session->GetLastValidPosition());
        CDialogHistory::Instance()->SetCurrentIndex(step.dialog);
        settings->SetBool(kSettingsUser, L"/Settings/Display/BorderInfo", step.borderSetting);
        // Emptied before each position, so any text found afterwards was written by this step.
        settings->SetString(kSettingsUserData, L"/Settings/LastVisibleArea", L"");

        core->OnPosition(MakePosition(step.fixClass, kT0 + step.seconds, centre, step.now));

        const int64_t device = plat::GetGMTNavTime().GetUnixTime();
        // The device clock keeps running between the fix and this read, so the comparison allows
        // two seconds. Without a synchronisation so far it has to match the host's time.
        if (step.clock)
            EXPECT_NEAR(static_cast<double>(device), static_cast<double>(kT0 + *step.clock), 2.0);
        else
            EXPECT_NEAR(static_cast<double>(device), static_cast<double>(std::time(nullptr)), 2.0);
        // A step synchronised if the clock shows that step's own time. At 301 the expected clock
        // is 301, so the visible area must be stored; at 100 it is still 301, so the area must
        // stay empty.
        const bool synchronised = step.clock && *step.clock == step.seconds && step.fixClass == 2;
        EXPECT_EQ(!Stored(kSettingsUserData, L"/Settings/LastVisibleArea").empty(), synchronised);
        // Taking the commands also clears the record, so the popup of one step is not counted in
        // the next.
        const std::vector<std::string> made = commands->Take();
        EXPECT_EQ(made, step.popup ? std::vector<std::string>{"border"} : std::vector<std::string>{});
        // The date of the first usable fix that no simulation drives stays.
        EXPECT_EQ(Stored(kSettingsUser, L"/Settings/MapUpdateFlag/Date"), step.clock ? L"2024-06-15T10:00:00Z" : L"");
    }
    EXPECT_TRUE(plat::GetDeviceZone()) << "the road's zone is the process's";
    // The host's clock and zone are untouched: only the process's offset moved.
    EXPECT_NE(plat::GetDeviceClockOffset(), 0);
    // This source reads the host without the process's offset, in milliseconds, hence the division
    // before comparing it with the system clock in seconds.
    const int64_t host = plat::SystemTimeSource().UnixTimeMilliseconds() / 1000;
    EXPECT_NEAR(static_cast<double>(host),
                static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count()),
                2.0);
    const char* tzAfter = std::getenv("TZ");
    EXPECT_EQ(tzAfter ? tzAfter : "<unset>", tz);
}

// The null pointer has to be turned away before any field is read: neither the clock offset nor
// the update date may move.
TEST_F(AppCorePositions, AnEmptyPositionChangesNothing)
{
    core->OnPosition(six::IntfPtr<IGPSPosition>());
    EXPECT_EQ(plat::GetDeviceClockOffset(), 0);
    EXPECT_TRUE(Stored(kSettingsUser, L"/Settings/MapUpdateFlag/Date").empty());
}

// --- TMC ---

class AppCoreTmc : public AppCoreOnTown {
protected:
    void SetUp() override
    {
        AppCoreOnTown::SetUp();
        // The raw pointer serves to read the run count and to unsubscribe later. A test that
        // unsubscribes this command must subscribe a new one and store it here before it ends,
        // because TearDown unsubscribes whatever the member points to.
        CNavEventHub::Instance()->Subscribe(HubEvent::TmcQuestion, question = new RecordingCommand(life), 0);
    }
    // Unsubscribing comes first so that no new question is posted; the queue then runs dry while
    // the members that the posted commands use still exist.
    void TearDown() override
    {
        CNavEventHub::Instance()->UnsubscribeCommand(HubEvent::TmcQuestion, question);
        RunQueue();
        AppCoreOnTown::TearDown();
    }
    void RunQueue()
    {
        // Several passes let commands that were posted by other commands run as well. The fixed
        // count ends the loop even if the queue keeps refilling.
        for (int pass = 0; pass < 20; ++pass)
            CGUICommandHandler::GetInstance()->Process();
    }
    // Times the TMC question was posted since the last call.
    int TakeQuestions()
    {
        RunQueue();
        const int now = question->runs.load();
        // The command's counter only grows, so the difference to the last reading gives the new
        // questions: after 1 run the first call returns 1 and the next returns 0.
        const int fresh = now - asked;
        asked = now;
        return fresh;
    }
    // In the pairs, kind 0 is used for a new message and kind 1 for a withdrawn one. The detour
    // flag applies to all entries of the call, and the list lives only until the call returns.
    void Notify(std::vector<std::pair<int32_t, int32_t>> kindsAndIds, bool detour = false)
    {
        std::vector<TmcMessageEntry> entries;
        for (auto [kind, id] : kindsAndIds) {
            auto message = std::make_shared<TmcMessageInfo>();
            message->messageId = id;
            message->detour = detour;
            entries.push_back(TmcMessageEntry{kind, message});
        }
        core->OnTmcMessages(&entries);
    }
    // The commands made since the last call, once the posted ones ran.
    std::vector<std::string> Made()
    {
        RunQueue();
        return commands->Take();
    }
    // Reads the waiting messages by popping them, so it empties the core's queue. A second call in
    // a row returns nothing, and an answer given afterwards finds no message left to ask about.
    std::vector<int32_t> Pending()
    {
        std::vector<int32_t> ids;
        for (int32_t id = 0; core->PopPendingTmcMessage(id);)
            ids.push_back(id);
        return ids;
    }

    GuiTestTree tree;
    CommandLife life;
    RecordingCommand* question = nullptr;
    int asked = 0;
};

// The vector comparison checks the order too: the view mode has to change before the
// recalculation.
const std::vector<std::string> kRecalculation = {"view mode 2", "recalculate"};
const std::vector<std::string> kNothing = {};

TEST_F(AppCoreTmc, AutomaticModeRecalculatesOnADetourOnly)
{
    // In this mode nothing goes through the user: neither batch may call the manager, raise a
    // question or leave a message waiting, and only the detour flag triggers the route.
    tmc->mode = 1;
    Notify({{0, 1}, {0, 2}});
    EXPECT_EQ(Made(), kNothing);
    Notify({{0, 3}}, true);
    EXPECT_EQ(Made(), kRecalculation);
    EXPECT_EQ(tmc->TakeCalls(), kNothing);
    EXPECT_EQ(TakeQuestions(), 0);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(AppCoreTmc, AskModeReleasesWithdrawnMessagesAndAsksOnceAboutNewOnes)
{
    tmc->mode = 2;
    // A withdrawn message is released at once; the manager's yes recalculates.
    Notify({{1, 7}});
    EXPECT_EQ(tmc->TakeCalls(), (std::vector<std::string>{"include 7"}));
    EXPECT_EQ(Made(), kRecalculation);
    tmc->includeAnswer = false;
    Notify({{1, 8}});
    EXPECT_EQ(tmc->TakeCalls(), (std::vector<std::string>{"include 8"}));
    EXPECT_EQ(Made(), kNothing) << "no recalculation without the manager's yes";

    // New messages wait for the user: one question however many arrive meanwhile.
    Notify({{0, 10}, {0, 11}});
    Notify({{0, 12}});
    // Three messages came in two batches, but the question from the first was still open when the
    // second arrived, so the count is 1.
    EXPECT_EQ(TakeQuestions(), 1);
    tmc->includeAnswer = true;
    Notify({{1, 9}});
    EXPECT_EQ(Made(), kNothing) << "the recalculation waits for the answer";
    EXPECT_EQ(TakeQuestions(), 0);

    // Answered while messages still wait: asked again.
    core->OnTmcQuestionAnswered();
    EXPECT_EQ(TakeQuestions(), 1);
    // Also clears the three waiting messages. Had one stayed, the next answer would raise the
    // question again and the later check for 0 would fail.
    EXPECT_EQ(Pending(), (std::vector<int32_t>{10, 11, 12}));

    // The user flips 10 (not avoided) and 11 (avoided); 12 toggled twice stays as it is.
    tmc->states = {{10, 1}, {11, 0}, {12, 1}};
    // Discards what was recorded since message 8, so the check after the answer sees the answer's
    // calls alone.
    tmc->TakeCalls();
    core->ToggleTmcChoice(10);
    core->ToggleTmcChoice(11);
    core->ToggleTmcChoice(12);
    core->ToggleTmcChoice(12);
    // The second toggle removes the choice instead of storing the opposite one, which is why 12
    // causes no call when the answer comes.
    EXPECT_FALSE(core->HasTmcChoice(12));
    core->OnTmcQuestionAnswered();
    EXPECT_EQ(tmc->TakeCalls(), (std::vector<std::string>{"avoid 10", "include 11"}));
    EXPECT_EQ(Made(), kRecalculation);
    // The answer uses the choices up, so a later answer does not apply them a second time.
    EXPECT_FALSE(core->HasTmcChoice(10));
    EXPECT_EQ(TakeQuestions(), 0);

    // A new message after the answer raises the question anew.
    Notify({{0, 13}});
    EXPECT_EQ(TakeQuestions(), 1);
}

TEST_F(AppCoreTmc, AnAnswerWithoutChoicesRecalculatesNothing)
{
    tmc->mode = 2;
    Notify({{0, 4}});
    // Popping the message first leaves the answer with nothing waiting and no choice made, which
    // is the case under test.
    EXPECT_EQ(Pending(), (std::vector<int32_t>{4}));
    core->OnTmcQuestionAnswered();
    EXPECT_EQ(Made(), kNothing);
    EXPECT_FALSE(core->ReapplyTmcChoices());
}

TEST_F(AppCoreTmc, AQuestionFiredWhileNoCollisionFillerListenedIsAskedByTheNextOne)
{
    CNavAppCore::InstallServices();
    tmc->mode = 2;
    CNavEventHub& hub = *CNavEventHub::Instance();
    // The map in another mode: nobody listens as the question is fired.
    hub.UnsubscribeCommand(HubEvent::TmcQuestion, question);
    Notify({{0, 10}, {0, 11}});
    // Lets the fired question pass with nobody subscribed. A run counted on the next command can
    // then come only from its subscription.
    RunQueue();
    auto* late = new RecordingCommand(life);
    hub.Subscribe(HubEvent::TmcQuestion, late, 0);
    RunQueue();
    EXPECT_EQ(late->runs.load(), 1) << "the filler that comes asks the waiting question";
    // Its popup took a message: a filler of the next mode does not ask the next one over it.
    int32_t id = 0;
    // Takes 10 and leaves 11 waiting, so the silence after the next subscription is not due to an
    // empty queue.
    ASSERT_TRUE(core->PopPendingTmcMessage(id));
    EXPECT_EQ(id, 10);
    hub.UnsubscribeCommand(HubEvent::TmcQuestion, late);
    question = new RecordingCommand(life);
    asked = 0;
    hub.Subscribe(HubEvent::TmcQuestion, question, 0);
    EXPECT_EQ(TakeQuestions(), 0);
    // The answer asks the next message through the filler subscribed then.
    core->OnTmcQuestionAnswered();
    EXPECT_EQ(TakeQuestions(), 1);
    EXPECT_EQ(Pending(), (std::vector<int32_t>{11}));
    // Nothing waits: a new subscriber is not posted.
    core->OnTmcQuestionAnswered();
    hub.UnsubscribeCommand(HubEvent::TmcQuestion, question);
    question = new RecordingCommand(life);
    // The count stands at 1 from the question before, while the new command starts at 0; without
    // the reset the next difference would be -1.
    asked = 0;
    hub.Subscribe(HubEvent::TmcQuestion, question, 0);
    EXPECT_EQ(TakeQuestions(), 0);
}

// --- the POI warner ---

class AppCorePoiWarner : public AppCoreOnTown {
protected:
    // The reference does not keep the warner alive, so it is fetched again for each use and not
    // held across a map change.
    POIWarnerImpl& Warner() { return *naviCore->GetWholePoiWarner(true); }
    // The two values live in different documents: the on/off setting belongs to the user, the list
    // of traffic events to the application.
    void Store(const wchar_t* active, const wchar_t* tmcEvents)
    {
        settings->SetString(kSettingsUser, L"/Settings/POIWarner/Active", active);
        settings->SetString(kSettingsApplication, L"/Settings/POIWarner/TMC", tmcEvents);
    }
    std::string UserSettings() override { return "<POIWarner><Active>0</Active></POIWarner>"; }
    std::string ApplicationSettings() override { return "<POIWarner><TMC></TMC></POIWarner>"; }
};

TEST_F(AppCorePoiWarner, TheWarnerFollowsTheSettingAndTheMapsWarnerPackage)
{
    struct Case {
        const char* name;
        bool package;
        const wchar_t* active;
        const wchar_t* tmcEvents;
        // Traffic processing needs both an active warner and a list that is not empty. The last
        // case has the list "101" but the warner off, so both are false.
        bool on, tmc;
    } cases[] = {
        {"on without the package", false, L"1", L"", false, false},
        {"off", true, L"0", L"", false, false},
        {"on", true, L"1", L"", true, false},
        {"on with traffic events", true, L"1", L"101,102", true, true},
        {"undecided counts as accepted", true, L"-1", L"", true, false},
        {"off again", true, L"0", L"101", false, false},
    };
    bool registered = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without the package has to come first, since nothing here takes a registration
        // back; the assertion catches a reordered table.
        ASSERT_TRUE(c.package || !registered) << "a package stays registered";
        if (c.package && !registered) {
            RegisterWarnerPackage();
            registered = true;
        }
        // Both switches are set to the opposite of what is expected, so a call that did nothing
        // would fail. For the case "on" the warner is first switched off and must come back on.
        Warner().SetActive(!c.on);
        Warner().SetProcessTMC(!c.tmc);
        Store(c.active, c.tmcEvents);
        core->ApplyPoiWarnerSettings();
        EXPECT_EQ(Warner().IsActive(), c.on);
        EXPECT_EQ(core->IsPoiWarnerActive(), c.on);
        EXPECT_EQ(Warner().GetProcessTMC(), c.tmc);
        if (c.on) {
            EXPECT_TRUE(Warner().GetIssueVoiceWarnings());
            EXPECT_TRUE(Warner().IsDemoMode());
        }
    }
}

TEST_F(AppCorePoiWarner, AMapChangeAppliesTheWarnerAndTheSettingsPagesReachIt)
{
    RegisterWarnerPackage();
    Store(L"1", L"");
    core->ApplyMapChange(nullptr);
    EXPECT_TRUE(Warner().IsActive()) << "the map change's last step";

    CNavAppCore::InstallServices();
    std::shared_ptr<ISettingsAppCore> pages = ServiceSlot<ISettingsAppCore>::Get();
    ASSERT_TRUE(pages);
    // The setting now contradicts the running warner, so it can go off only if the call through
    // the service slot reaches the core.
    Store(L"0", L"");
    pages->ApplyPoiWarnerSettings();
    EXPECT_FALSE(Warner().IsActive());
    pages->RecalculateRoute(); // the route jobs' part; nothing to see yet
    pages->LoadFavoritePois();
    // The test lets go of its own references before the release, so that they do not keep the main
    // object alive when the slot is checked.
    pages.reset();
    core.reset();
    CNavAppCore::Release();
    EXPECT_FALSE(ServiceSlot<ISettingsAppCore>::Get()) << "the slot follows the main object";
}

// --- the logbook's start question ---

class AppCoreLogbook : public AppCoreOnTown {
protected:
    // A failed assertion can leave a trip open or a replay running, so both are ended here while
    // the core still exists.
    void TearDown() override
    {
        if (naviCore) {
            if (std::shared_ptr<ILogFacility> log = naviCore->GetWholeLogFacility(false))
                log->EndTrip(nullptr, nullptr);
            if (six::RefCntPtr<GPSManagerImpl> gps = naviCore->GetGPSManager(false))
                gps->StopSimulation();
        }
        AppCoreOnTown::TearDown();
    }
};

// The main object answers the logbook's start question once its listeners are connected, which
// makes the logbook if need be: a trip waiting for a fix starts at one unless a GPS replay runs;
// a question nobody answers refuses the start.
TEST_F(AppCoreLogbook, ATripStartsAtAFixOnlyWhileNoGpsReplayRuns)
{
    struct Case {
        const char* name;
        bool connected;
        bool replay;
        bool started;
    } cases[] = {
        {"connected, the receiver's fix", true, false, true},
        {"connected, a GPS replay runs", true, true, false},
        {"disconnected", false, false, false},
    };
    // No logbook exists yet, so the one found in the first case was made by connecting the
    // listeners. The disconnected case has to come later, as it relies on that logbook being
    // there.
    ASSERT_FALSE(naviCore->GetWholeLogFacility(false));
    six::RefCntPtr<GPSManagerImpl> gps = naviCore->GetGPSManager(false);
    ASSERT_TRUE(gps);
    const std::wstring file = L"\\Nav\\LogBook.xls";
    const std::wstring comment = L"Visit";
    const std::wstring purpose = L"Business";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connected)
            core->ConnectListeners();
        else
            core->DisconnectListeners();
        std::shared_ptr<ILogFacility> log = naviCore->GetWholeLogFacility(false);
        ASSERT_TRUE(log);
        if (c.replay != gps->IsSimulating())
            ASSERT_TRUE(c.replay ? gps->StartSimulation(GPSManagerImpl::kRdsReplayPath) : gps->StopSimulation());
        // A class 1 position replaces the usable fix of the previous case. Otherwise the trip
        // could start at once instead of waiting.
        naviCore->GetLogFacility(false)->OnPosition(MakePosition(1, kT0, TownCentre(), 1));
        EXPECT_FALSE(log->StartTrip(&file, &comment, 100, &purpose, LogFacilityImpl::kAtFirstFix, true, 0))
            << "waits for a fix";
        // This fix goes directly to the logbook and not through the core, so the outcome depends
        // only on who answers the start question.
        naviCore->GetLogFacility(false)->OnPosition(MakePosition(2, kT0, TownCentre(), 1));
        EXPECT_EQ(log->IsTripActive(), c.started);
        // Called whether or not the trip started, so the next case begins without one.
        log->EndTrip(nullptr, nullptr);
        // Keeps connects and disconnects paired, so the next connected case does not connect on
        // top of existing listeners.
        if (c.connected)
            core->DisconnectListeners();
    }
}

// --- the language switch ---

class AppCoreLanguage : public AppCoreOnTown {
protected:
    void SetUp() override
    {
        AppCoreOnTown::SetUp();
        for (const char* name : {"English.lng", "French.lng"}) {
            std::filesystem::create_directories(root.Path() / "res" / "language_files");
            // Binary mode keeps the line ends exactly as written; text mode on Windows would add a
            // second carriage return.
            std::ofstream file(root.Path() / "res" / "language_files" / name, std::ios::binary);
            file << "\xEF\xBB\xBF";
            for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id)
                file << name[0] << id << "\r\n";
        }
        // The localisation handler is created last, once the files exist and the resource prefix
        // is set; TearDown deletes the two in reverse.
        CGUIResourceFileHandler::CreateInstance();
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        CGUILocalisationHandler::CreateInstance();
    }
    void TearDown() override
    {
        CGUILocalisationHandler::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
        AppCoreOnTown::TearDown();
    }
};

// The store's switch goes through INavAppCore to the language file, the speech output's
// settings and the favourites, and never starts the add-on module.
TEST_F(AppCoreLanguage, TheStoresLanguageSwitchReachesTheCore)
{
    CNavAppCore::InstallServices();
    std::shared_ptr<IAppFunctionality> speech = naviCore->GetAppFunctionality();
    ASSERT_TRUE(speech);
    // If the language were already 3, the checks below would pass without any switch.
    ASSERT_NE(speech->GetLanguage(), 3);
    LanguageSelection french;
    french.language = 3;
    french.textLanguage = 3;
    french.voiceName = L"standard";
    french.options = {0, 2, 2};
    // Only the settings store is called here, so every change checked below must have travelled
    // from it to the core.
    settings->ChangeLanguage(french);

    EXPECT_EQ(ToWString(CGUILocalisationHandler::GetInstance()->GetText(610)), L"F610");
    LanguageSettings now;
    speech->GetLanguageSettings(now);
    EXPECT_EQ(now.languageId, 3);
    EXPECT_EQ(now.mapLanguageId, 3);
    EXPECT_EQ(now.voiceFamily, L"standard");
    EXPECT_EQ(now.streetNameOptionsLow, 2);
    EXPECT_EQ(now.streetNameOptionsHigh, 2);
    EXPECT_FALSE(CPluginHost::Existing()) << "the switch made no plug-in host";
}

} // namespace
