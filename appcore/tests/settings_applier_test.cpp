// The general settings page over a real settings store, a voice list of two languages and
// recording stand-ins for the speech output, the main object and the device.
#include "appcore/settings_applier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/map_setting_change_cmd.h"
#include "appcore/nav_session_state.h"
#include "appcore/settings_category_factory.h"
#include "appcore/tests/settings_model_fixture.h"
#include "appcore/tests/shared_town.h"
#include "base/service_slot.h"
#include "base/tests/settings_fakes.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/tests/town_database.h"
#include "platform/device_services.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

using settings_model_test::Doc;

// Every row carries the same four keys. AppCore::SetLanguage reads three of them with at(), which
// throws when a key is missing, so a new row needs them all.
XmlStringMap Voice(const wchar_t* language, const wchar_t* display, const wchar_t* name, const wchar_t* speaker)
{
    return {{L"Language", language}, {L"DisplayName", display}, {L"Name", name}, {L"SpeakerType", speaker}};
}

// Voices 1 and 2 are English (1), 3 and 4 German (2); "Emma" speaks both.
std::vector<XmlStringMap> TwoLanguages()
{
    // A voice's number is its position in this list, counted from 1, and the tests rely on it:
    // English Emma is 2, German Emma is 4. Inserting a row shifts the expected numbers. The name
    // "standard" appears in both languages, so a row is identified only by language and name
    // together.
    return {Voice(L"1", L"Standard", L"standard", L"sound"), Voice(L"1", L"Emma", L"emma", L"tts"),
            Voice(L"2", L"Standard", L"standard", L"sound"), Voice(L"2", L"Emma", L"emma_de", L"tts")};
}

// The speech output shows the voice in use by the display name the main object gave it.
struct Speech : settings_test::FakeSpeech {
    // Empty until the first switch that finds a row, and empty again after a switch to a voice the
    // list doesn't have.
    std::wstring voiceShown;
    void GetLanguageSettings(LanguageSettings& out) override
    {
        out.languageId = language;
        out.voiceFamily = voiceShown;
        out.speechOutputType = 0;
    }
};

// Switches the speech output as the main object does, and records every switch.
struct AppCore : INavAppCore {
    // Must be set before SetLanguage runs, which uses it unchecked. The fixture gives this object
    // and the core the same Speech, so a switch made here is what the page reads back.
    std::shared_ptr<Speech> speech;
    // Repeated switches are kept too, so the size of this list shows whether a pass switched when
    // it had no reason to.
    std::vector<LanguageSelection> switches;
    void SetLanguage(const LanguageSelection& s) override
    {
        switches.push_back(s);
        speech->language = s.language;
        // Cleared before the search so that a voice without a row doesn't keep the previous
        // display name. Switching to language 3, which has no voices, leaves it empty.
        speech->voiceShown.clear();
        if (auto session = CNavSessionState::Instance())
            for (const XmlStringMap& voice : session->GetVoiceList())
                if (voice.at(L"Language") == std::to_wstring(s.language) && voice.at(L"Name") == s.voiceName)
                    speech->voiceShown = voice.at(L"DisplayName");
    }
};

// "language voice kind,a,b" per switch.
std::string Switches(const std::vector<LanguageSelection>& switches)
{
    // Options are appended after the voice name: language 1, "emma" and options 1, 2, 2 give "1
    // emma 1,2,2". The name is narrowed character by character, so this suits plain ASCII names
    // only.
    std::string out;
    for (const LanguageSelection& s : switches)
        out += (out.empty() ? "" : "; ") + std::to_string(s.language) + " " +
               std::string(s.voiceName.begin(), s.voiceName.end()) + " " + std::to_string(s.options[0]) + "," +
               std::to_string(s.options[1]) + "," + std::to_string(s.options[2]);
    return out;
}

// Counts the calls instead of acting on them. The counters aren't reset between the cases of a
// test, so a loop of three saves is expected to end at 3.
struct Views : IMapViewManager {
    int autoZoom = 0;
    int poiVisibility = 0;
    void ApplyAutoZoomSettings() override { ++autoZoom; }
    void LoadSchematicSettings() override {}
    void ApplyPoiVisibility() override { ++poiVisibility; }
};

struct SettingsApp : ISettingsAppCore {
    int poiWarner = 0;
    void RecalculateRoute() override {}
    void LoadFavoritePois() override {}
    void ApplyPoiWarnerSettings() override { ++poiWarner; }
};

// Keeps the question's button commands; the test answers it.
struct Questions : ISettingsCommandFactory {
    std::vector<std::vector<int32_t>> asked; // message, icon, left label, right label
    // The button commands of the latest question only; a further question overwrites both
    // pointers. They stay null until something has been asked.
    CGUICommand* left = nullptr;
    CGUICommand* right = nullptr;
    struct Shown : CGUICommand {
        Shown() : CGUICommand(0) {}
        // The box leaves the handler as soon as it runs. RunCommands keeps processing while
        // commands wait or work, so a box that stayed would use up its passes.
        void Do() override { CGUICommandHandler::GetInstance()->RemoveCommand(this); }
    };
    CGUICommand* MakeApplyMapStyleCommand(const std::wstring&) override { return nullptr; }
    CGUICommand* MakeStopNavigationCommand(CGUICommand*) override { return nullptr; }
    CGUICommand* MakeSetJunctionViewSizeCommand(int16_t, int16_t) override { return nullptr; }
    CGUICommand* MakeMessageBox(ui::TextId message, int32_t icon, ui::TextId leftLabel, CGUICommand* l,
                                ui::TextId rightLabel, CGUICommand* r) override
    {
        // Recorded in the order message, icon, left label, right label, without the commands, so a
        // test can compare the whole question with one row such as {686, 3, 129, 130}.
        asked.push_back({message, icon, leftLabel, rightLabel});
        left = l;
        right = r;
        // A new box per question, of which this factory keeps no pointer; the caller has to take
        // it over.
        return new Shown;
    }
};

// Surrounds the page with process-wide services: SetUp fills the slots and singletons, a test
// calls Load to write and read the settings files, then Open to get the page. Usual steps after
// that are Choose, which alters only the dialog's options, ApplyLive for the immediate reactions,
// TakeOptions to carry the choices into the page, and Save to store them and push them out.
// TearDown undoes the global state, since the next test runs in the same process.
class SettingsApplierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGUICommandHandler::CreateInstance();
        LoadTexts();
        // No navigation core of our own: the map's parts are left out.
        ReleaseNaviLibCore();
        // The core and the main object share one Speech. With two separate ones, a language
        // switched through appCore wouldn't be visible to the page reading through core.
        core->speech = speech;
        // The starting point the expectations build on: English in use, distance unit 0 and volume
        // 75.
        speech->language = 1;
        speech->distanceUnit = 0;
        speech->volume = 75;
        appCore->speech = speech;
        ServiceSlot<INaviLibCore>::InstallObject(core);
        ServiceSlot<INavAppCore>::InstallObject(appCore);
        ServiceSlot<IMapViewManager>::InstallObject(views);
        ServiceSlot<ISettingsAppCore>::InstallObject(app);
        ServiceSlot<ISettingsCommandFactory>::InstallObject(questions);
        ServiceSlot<ICommandFactory>::InstallObject(commands);
        ServiceSlot<IGuiCommandHandler>::InstallObject(posted);
        InstallSettingsCategoryFactory();
        // Only the address is handed over, so TearDown sets the services back to null before the
        // device member is destroyed.
        plat::SetDeviceServices(&device);
        // The session has to exist before SetVoices, which uses the instance without checking it.
        CNavSessionState::Create();
        SetVoices(TwoLanguages(), {L"1", L"2"});
        // The voice state is static and outlives the page and the test. It is reset here and again
        // in TearDown, so a voice picked in one test can't count as pending in the next.
        CSettingsApplier::ResetVoiceState();
    }
    void TearDown() override
    {
        // Null when a test never got as far as Load. The category is changed first, while the
        // session and the services in the slots are still there for the page being left.
        if (store)
            store->SelectCategory(0);
        CSettingsApplier::ResetVoiceState();
        CNavSessionState::Release();
        plat::SetDeviceServices(nullptr);
        ServiceSlot<ISettingsCategoryFactory>::Clear();
        ServiceSlot<IGuiCommandHandler>::Clear();
        ServiceSlot<ICommandFactory>::Clear();
        ServiceSlot<ISettingsCommandFactory>::Clear();
        ServiceSlot<ISettingsAppCore>::Clear();
        ServiceSlot<IMapViewManager>::Clear();
        ServiceSlot<INavAppCore>::Clear();
        ServiceSlot<INaviLibCore>::Clear();
        CGUILocalisationHandler::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
        CGUICommandHandler::DeleteInstance();
    }
    // Every text id reads "T<id>".
    void LoadTexts()
    {
        std::filesystem::create_directories(root.Path() / "res" / "language_files");
        std::ofstream file(root.Path() / "res" / "language_files" / "English.lng", std::ios::binary);
        // The UTF-8 byte order mark, written before the first text.
        file << "\xEF\xBB\xBF";
        // One text per line, starting with id 1, so line n holds text n. Expected labels can then
        // be written directly from an id: T617 is text 617.
        for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id)
            file << "T" << id << "\r\n";
        // Closed explicitly because the file is read further down in the same function, before the
        // stream would go out of scope and flush its buffer.
        file.close();
        CGUIResourceFileHandler::CreateInstance();
        // Set before the load, which names its file relative to this prefix.
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        CGUILocalisationHandler::CreateInstance();
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile("language_files/English.lng");
    }
    // The voice list is set as a whole, but the languages are added one by one and nothing here
    // takes earlier ones away. A test that needs fewer languages creates a new session first, as
    // the item test does for each case.
    void SetVoices(const std::vector<XmlStringMap>& voices, const std::vector<std::wstring>& languages)
    {
        auto session = CNavSessionState::Instance();
        session->SetVoiceList(voices);
        for (const std::wstring& language : languages)
            session->AddVoiceLanguage(language);
    }
    // Takes the inner XML of the user, language and application documents. All five files are
    // rewritten on each call, so a test can load again in a loop without keys left from the
    // previous case; an argument left out gives a document without those keys.
    void Load(const std::string& user, const std::string& language = "", const std::string& application = "")
    {
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root.Path() / rel;
            std::filesystem::create_directories(path.parent_path());
            // The stream is a temporary, so the file is complete and closed at the end of this
            // statement, before the store reads it.
            std::ofstream(path, std::ios::binary) << text;
        };
        // Points the user settings at ./User, which is why the three user documents below are
        // written to App/User.
        put("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", Doc(application));
        put("App/User/UserSettings.xml", Doc(user));
        put("App/User/UserSettingsLanguage.xml", Doc(language));
        put("App/User/UserSettingsOrientation.xml", Doc(""));
        store = CSettingsManager::GetInstance();
        // A failed assertion in this helper returns from the helper only. The calling test goes
        // on, so the first failure reported is the one to look at.
        ASSERT_TRUE(store);
        // The order matters: the paths file is looked up below the base path, and the settings are
        // found through the paths file.
        store->SetBasePath(L"/App");
        ASSERT_EQ(store->LoadPaths(), 1);
        ASSERT_EQ(store->LoadSettings(), 1);
    }
    // The store's new general page, read into options and given the formatter's first pass.
    CSettingsApplier* Open(CDialogPage& options)
    {
        // Another category is selected first, so that the general page is entered anew even when
        // it is already the current one. Several tests open it twice.
        store->SelectCategory(6);
        EXPECT_TRUE(store->SelectCategory(2));
        // The store keeps the page; callers get a plain pointer, to be used only until the store
        // replaces the page, as ApplyCategory does after a change of unit or language.
        auto* page = dynamic_cast<CSettingsApplier*>(store->GetCurrentCategory().Get());
        EXPECT_TRUE(page);
        if (!page)
            return nullptr;
        EXPECT_TRUE(ReadSettingsCategory(*page, options));
        // This first pass takes over the values just read as the starting state. It switches no
        // voice and sets no brightness; later passes react to differences from it.
        page->ApplyLive(options);
        return page;
    }
    static size_t Find(const CDialogPage& options, int32_t id)
    {
        for (size_t i = 0; i < options.options.size(); ++i)
            if (options.options[i]->GetId() == id)
                return i;
        // Not fatal: the test is marked as failed but continues with option 0, so errors that
        // follow may concern the wrong option.
        ADD_FAILURE() << "no option " << id;
        return 0;
    }
    static void Choose(CDialogPage& options, int32_t id, uint32_t index)
    {
        // Unchecked cast: the id must belong to a single-choice option. Neither the page nor the
        // store learns of the choice until ApplyLive or TakeOptions is given the options.
        static_cast<SingleOptionValue*>(options.options[Find(options, id)]->GetValue())->SetIndex(index);
    }
    std::wstring StoredText(int32_t document, const wchar_t* key)
    {
        // The result of GetString isn't checked. A key without text leaves "(none)" in place,
        // which lets a test tell a missing value from a stored one.
        std::wstring text = L"(none)";
        store->GetString(document, key, text);
        return text;
    }
    // The three stored voice keys: display name, sound, type.
    std::wstring StoredVoice()
    {
        return StoredText(kSettingsLanguage, L"/Settings/SfsSound/Name") + L"|" +
               StoredText(kSettingsLanguage, L"/Settings/SfsSound/Sound") + L"|" +
               StoredText(kSettingsLanguage, L"/Settings/SfsSound/Type");
    }

    // Declared first and therefore destroyed last, after the store that was loaded from this
    // folder.
    TemporaryDeviceRoot root{"generalpage"};
    six::RefCntPtr<CSettingsManager> store;
    std::shared_ptr<settings_test::FakeCore> core = std::make_shared<settings_test::FakeCore>();
    std::shared_ptr<Speech> speech = std::make_shared<Speech>();
    std::shared_ptr<AppCore> appCore = std::make_shared<AppCore>();
    std::shared_ptr<Views> views = std::make_shared<Views>();
    std::shared_ptr<SettingsApp> app = std::make_shared<SettingsApp>();
    std::shared_ptr<Questions> questions = std::make_shared<Questions>();
    std::shared_ptr<settings_test::FakeCommands> commands = std::make_shared<settings_test::FakeCommands>();
    std::shared_ptr<settings_test::FakeHandler> posted = std::make_shared<settings_test::FakeHandler>();
    settings_test::FakeDevice device;
};

// Belongs in the language document, the second argument of Load. It describes voice 2, the English
// Emma.
const std::string kStoredVoice = "<SfsSound><Name>Emma</Name><Sound>emma</Sound><Type>tts</Type></SfsSound>";

// --- the items ---

TEST_F(SettingsApplierTest, TheItemsFollowTheTableAndTheVoiceLanguages)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> languages;
        int32_t language; // in use
        std::vector<int32_t> firstIds;
    } const cases[] = {
        {"two languages: language, then voice", {L"1", L"2"}, 1, {635, 806, 804}},
        {"one language: no language option, the voice first", {L"1"}, 1, {806, 804}},
        {"the language in use has no voices: no voice option", {L"1", L"3"}, 3, {635, 804}},
    };
    // The ids common to all cases. 804 is both the first of these and the last of each firstIds
    // list, where it shows which option follows the language and voice options.
    const std::vector<int32_t> rest = {804, 636, 380, 379, 381, 201, 687, 202, 203, 204,
                                       205, 208, 209, 212, 215, 216, 753, 223, 224, 219};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session drops the languages of the previous case, which SetVoices alone wouldn't
        // remove.
        CNavSessionState::Release();
        CNavSessionState::Create();
        SetVoices(TwoLanguages(), c.languages);
        speech->language = c.language;
        Load("");
        // The items are there as soon as the page is constructed, so the session, the language in
        // use and the store must be prepared before this line.
        CSettingsApplier page;
        std::vector<int32_t> ids;
        for (uint32_t i = 0; i < page.GetItemCount(); ++i)
            ids.push_back(page.GetItem(i)->GetId());
        // Leaves out the last id, 804, because rest starts with it. For the first case 635 and 806
        // are followed by the 20 common ids, 22 in all.
        std::vector<int32_t> expected(c.firstIds.begin(), c.firstIds.end() - 1);
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(ids, expected) << "no speed warnings without limit lists, no POI warner without its map files";
    }
    // The language entries: text and flag from the table, the voice entries those of the language.
    speech->language = 1;
    SetVoices(TwoLanguages(), {L"1", L"2"});
    CSettingsApplier page;
    OptionText text;
    ASSERT_TRUE(page.GetItem(0)->GetText(1, text));
    EXPECT_EQ(text.text, L"T617");
    EXPECT_EQ(text.pictureId, 265);
    auto* voices = dynamic_cast<IntOptionItem*>(page.GetItem(1));
    ASSERT_TRUE(voices);
    ASSERT_EQ(voices->GetCount(), 2u);
    IntOptionItem::Entry entry;
    voices->GetEntry(1, entry);
    // The value is the voice's number in the whole list, not its place in the option: entry 1 is
    // voice 2. For German the same entry would hold 4.
    EXPECT_EQ(entry.value, 2);
    EXPECT_EQ(entry.label, L"Emma");
}

TEST_F(SettingsApplierTest, SpeedWarningsFollowTheDistanceUnit)
{
    // The lists are uneven on purpose: kilometres have limits inside and outside the city, miles
    // only inside. That gives two options for unit 0 and one for unit 1.
    const std::string limits =
        "<SpeedRestriction><Kilometres><InsideCity><Limit>5</Limit><Limit>10</Limit></InsideCity>"
        "<OutsideCity><Limit>20</Limit></OutsideCity></Kilometres>"
        "<Miles><InsideCity><Limit>3</Limit><Limit>6</Limit></InsideCity></Miles></SpeedRestriction>";
    // Each unit has its own stored limit. 10 km/h and 6 mph are both the second limit of their
    // list, so both select entry 2, behind the leading T198 entry.
    const std::string stored = "<Advise><InsideCity><Kilometers>10</Kilometers><Miles>6</Miles></InsideCity></Advise>";
    struct Case {
        int32_t unit;
        std::vector<std::wstring> inside; // entry texts
        size_t items;
        const wchar_t* key;
    } const cases[] = {
        {0, {L"T198", L"5 km/h T391", L"10 km/h T391"}, 2, L"/Settings/Advise/InsideCity/Kilometers"},
        {1, {L"T198", L"3 mph T391", L"6 mph T391"}, 1, L"/Settings/Advise/InsideCity/Miles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Set before the page is opened, because the page picks its limit list and its storage key
        // by the unit when it is built.
        speech->distanceUnit = c.unit;
        Load(stored, "", limits);
        CDialogPage options;
        CSettingsApplier* page = Open(options);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->GetSpeedAdviceItems().size(), c.items) << "a list without limits gives no option";
        const SettingsOptionItemBase& inside = *page->GetSpeedAdviceItems()[0];
        EXPECT_EQ(inside.GetId(), 229);
        EXPECT_EQ(inside.GetKey(), std::wstring(c.key));
        std::vector<std::wstring> texts;
        for (uint32_t i = 0; i < inside.GetCount(); ++i) {
            OptionText text;
            inside.GetText(i, text);
            texts.push_back(text.text);
        }
        EXPECT_EQ(texts, c.inside);
        EXPECT_TRUE(inside.GetBinder().IsSelected(2)) << "the stored limit of the unit";
        // Entry 1 is the first limit, since entry 0 is the one without a number. What gets saved
        // is the limit itself, 5 or 3, not the index.
        Choose(options, 229, 1);
        page->TakeOptions(options);
        EXPECT_TRUE(page->Save());
        EXPECT_EQ(StoredText(kSettingsUser, c.key), c.unit == 0 ? L"5" : L"3");
    }
}

TEST_F(SettingsApplierTest, SwitchingTheUnitHasTheStoreRebuildThePage)
{
    Load("");
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    EXPECT_FALSE(store->ApplyCategory(&options)) << "nothing changed yet";
    Choose(options, 215, 1);
    // The unit reaches the speech output in the live pass already, without a save. The same pass
    // leaves the page marked for rebuilding, which ApplyCategory then reports with true.
    page->ApplyLive(options);
    EXPECT_EQ(speech->distanceUnit, 1);
    EXPECT_TRUE(store->ApplyCategory(&options));
    // The limit lists depend on the unit, so the old page can't be kept. Its pointer is only
    // compared here.
    EXPECT_NE(store->GetCurrentCategory().Get(), page) << "rebuilt for the thresholds of the new unit";
}

// --- live reactions ---

TEST_F(SettingsApplierTest, BrightnessStepsReachTheDeviceLayerAtOnce)
{
    // Replaces the fixture's device, so that the values can be read back through GetDeviceRecord.
    plat::SetDeviceServices(nullptr); // the recorded device layer
    core->mapControl->night = true;   // both bars apply whatever the daylight
    Load("<Display><BrightnessDay>3</BrightnessDay><BrightnessNight>3</BrightnessNight></Display>");
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    struct Step {
        int32_t option;
        uint32_t index;
        // The bar has eight steps, and the percentage is (index + 1) * 100 / 8 rounded down: index
        // 0 gives 12, index 4 gives 62 and index 7 gives 100.
        uint32_t percent;
    } const steps[] = {{223, 0, 12}, {223, 7, 100}, {224, 0, 12}, {224, 4, 62}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        // 55 matches none of the steps, so the value can only change if the pass really sets the
        // brightness. It is put back before the second pass to show that the same step isn't sent
        // twice.
        ASSERT_TRUE(plat::SetBrightness(55, 100));
        Choose(options, s.option, s.index);
        page->ApplyLive(options);
        EXPECT_EQ(plat::GetDeviceRecord().brightness, s.percent);
        EXPECT_EQ(plat::GetDeviceRecord().brightnessMaximum, 100u);
        ASSERT_TRUE(plat::SetBrightness(55, 100));
        page->ApplyLive(options);
        EXPECT_EQ(plat::GetDeviceRecord().brightness, 55u) << "the same step again changes nothing";
    }
}

TEST_F(SettingsApplierTest, OpeningThePageNeverChangesTheBrightness)
{
    struct Case {
        const char* what;
        std::string stored;
        // The level is the stored index plus one: 7 shows as 8 and 2 as 3. A missing value, or one
        // outside 0 to 7 such as 12 or -1, shows as 1.
        int32_t day, night; // levels shown
    } const cases[] = {
        {"no stored keys", "", 1, 1},
        {"values off the bar",
         "<Display><BrightnessDay>12</BrightnessDay><BrightnessNight>-1</BrightnessNight></Display>", 1, 1},
        {"values on the bar", "<Display><BrightnessDay>7</BrightnessDay><BrightnessNight>2</BrightnessNight></Display>",
         8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recording device lives through all cases, so calls left from an earlier one would
        // spoil the check for emptiness.
        device.brightness.clear();
        Load(c.stored);
        CDialogPage options;
        CSettingsApplier* page = Open(options);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetBrightnessDayLevel(), c.day);
        EXPECT_EQ(page->GetBrightnessNightLevel(), c.night);
        EXPECT_TRUE(device.brightness.empty());
    }
}

TEST_F(SettingsApplierTest, JunctionViewAndPoiInformationReachSessionAndStore)
{
    Load("");
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    auto session = CNavSessionState::Instance();
    const size_t junction = Find(options, 804);
    // Entry 1 turns the junction view off and entry 0 turns it on, the reverse of the indices read
    // as a flag.
    Choose(options, 804, 1);
    page->ApplyLive(options);
    EXPECT_FALSE(session->IsJunctionViewActive());
    EXPECT_EQ(options.options[junction]->GetFlag(), 1) << "greyed until the drawer is ready";
    // Greying follows this flag, not the chosen entry, and the option shows the change only after
    // the next live pass.
    session->SetJunctionViewReady(true);
    Choose(options, 804, 0);
    page->ApplyLive(options);
    EXPECT_TRUE(session->IsJunctionViewActive());
    EXPECT_EQ(options.options[junction]->GetFlag(), 0);

    // Both actions count as handled, but 655 leaves the settings untouched while 656 stores
    // InfoShown and marks them as touched.
    EXPECT_TRUE(page->HandleAction(655));
    EXPECT_FALSE(store->TakeSettingsTouched());
    EXPECT_TRUE(page->HandleAction(656));
    EXPECT_TRUE(store->TakeSettingsTouched());
    // Starts as false so that the true checked below must come from the store.
    bool shown = false;
    EXPECT_TRUE(store->GetBool(kSettingsUser, L"/Settings/InfoShown", shown));
    EXPECT_TRUE(shown);
}

// --- saving ---

TEST_F(SettingsApplierTest, SavingAnUnchangedPageDoesNothing)
{
    Load("");
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    // TakeOptions wasn't called, so the page has nothing to save. Save still reports success, but
    // neither stores keys nor calls the speech output, the views or the device.
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(speech->speedDependent, -1);
    EXPECT_EQ(views->autoZoom, 0);
    EXPECT_TRUE(posted->posted.empty());
    EXPECT_TRUE(device.hours24.empty());
    EXPECT_EQ(StoredText(kSettingsLanguage, L"/Settings/Language"), L"(none)");
}

TEST_F(SettingsApplierTest, SavingPushesTheValuesOut)
{
    struct Case {
        const char* what;
        std::string user;
        int32_t volume;
        int speedDependent;
        // The parsed form of the application setting: "110-20,0-0" becomes {110, 20} and {0, 0}.
        // The stored SpeedDependent value selects the entry with the same ID; without one the
        // table stays empty.
        std::vector<SpeedVolumeEntry> table;
        bool hours24;
        const wchar_t* property;
    } const cases[] = {
        {"speed-dependent volume 1 lowers 75 to 60",
         "<Sound><SpeedDependent>1</SpeedDependent></Sound><TimeFormat>0</TimeFormat>"
         "<TessaroMenueAnmiation>1</TessaroMenueAnmiation>",
         60,
         1,
         {{110, 20}, {0, 0}},
         false,
         L"property 1"},
        {"speed-dependent volume 2 too",
         "<Sound><SpeedDependent>2</SpeedDependent></Sound><TessaroMenueAnmiation>0</TessaroMenueAnmiation>",
         60,
         1,
         {{90, 5}},
         true,
         L"property 0"},
        // Missing keys save the first entries: animation on.
        {"without it the volume stays", "", 75, 0, {}, true, L"property 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        speech->volume = 75;
        speech->table = {};
        posted->posted.clear();
        device.hours24.clear();
        device.brightness.clear();
        Load(c.user, "",
             "<Sound><SpeedDependent ID=\"1\">110-20,0-0</SpeedDependent>"
             "<SpeedDependent ID=\"2\">90-5</SpeedDependent></Sound>");
        CDialogPage options;
        CSettingsApplier* page = Open(options);
        ASSERT_TRUE(page);
        // No option was changed, yet handing the options over is enough for Save to write and push
        // everything out. That is the difference from saving an untouched page.
        page->TakeOptions(options);
        EXPECT_TRUE(page->Save());
        EXPECT_EQ(speech->volume, c.volume);
        EXPECT_EQ(speech->speedDependent, c.speedDependent);
        EXPECT_EQ(speech->table.entries, c.table);
        EXPECT_EQ(device.hours24, std::vector<bool>{c.hours24});
        EXPECT_EQ(posted->posted, std::vector<std::wstring>{c.property});
        EXPECT_EQ(device.brightness.size(), 1u) << "the brightness of the daylight state";
        EXPECT_EQ(StoredText(kSettingsLanguage, L"/Settings/DistanceUnit"), L"0");
        EXPECT_EQ(StoredText(kSettingsLanguage, L"/Settings/Language"), L"1");
        // Saving also settles the voice state, so no voice is left pending for a later save.
        EXPECT_TRUE(CSettingsApplier::IsVoiceCommitted());
    }
    // The one counter not reset in the loop: one call for each of the three saves.
    EXPECT_EQ(views->autoZoom, 3);
}

// --- the stored voice ---

TEST_F(SettingsApplierTest, ABrightnessChangeLeavesTheStoredVoiceAlone)
{
    Load("");
    // Earlier in the run Emma was picked and saved.
    {
        CDialogPage options;
        CSettingsApplier* page = Open(options);
        ASSERT_TRUE(page);
        Choose(options, 806, 1);
        // The live pass has to see the pick before the save, because it is what switches the voice
        // and makes it the one to be stored.
        page->ApplyLive(options);
        page->TakeOptions(options);
        EXPECT_TRUE(page->Save());
        ASSERT_EQ(StoredVoice(), L"Emma|emma|tts");
    }
    // A name no voice has. If the next save wrote the voice again, it would become "Emma" once
    // more and the check below would notice.
    store->SetString(kSettingsLanguage, L"/Settings/SfsSound/Name", L"Emma as stored");
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    Choose(options, 223, 5);
    page->ApplyLive(options);
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(StoredText(kSettingsUser, L"/Settings/Display/BrightnessDay"), L"5");
    EXPECT_EQ(StoredVoice(), L"Emma as stored|emma|tts");
    EXPECT_EQ(appCore->switches.size(), 1u) << "only the pick switched";
}

TEST_F(SettingsApplierTest, APickedVoiceIsSwitchedToAndSaved)
{
    Load("", kStoredVoice);
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    EXPECT_FALSE(CSettingsApplier::IsVoiceCommitted()) << "the first pass only consumed it";
    EXPECT_TRUE(appCore->switches.empty());
    // Picking Emma switches even though the store already names her, because opening the page has
    // switched nothing so far.
    Choose(options, 806, 1);
    page->ApplyLive(options);
    // The first option tells the kind of voice: 1 for the tts voice Emma, 0 for the recorded
    // standard one.
    EXPECT_EQ(Switches(appCore->switches), "1 emma 1,2,2");
    EXPECT_EQ(CSettingsApplier::GetVoiceNumber(), 2);
    page->ApplyLive(options);
    EXPECT_EQ(appCore->switches.size(), 1u) << "the same voice again switches nothing";
    Choose(options, 806, 0);
    page->ApplyLive(options);
    EXPECT_EQ(Switches(appCore->switches), "1 emma 1,2,2; 1 standard 0,2,2");
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(StoredVoice(), L"Standard|standard|sound");
}

TEST_F(SettingsApplierTest, ALanguageAndAVoiceInOnePassEndOnTheMatchingVoice)
{
    Load("", "<Language>1</Language>" + kStoredVoice);
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    Choose(options, 635, 1);
    Choose(options, 806, 1); // Emma of the old language
    page->ApplyLive(options);
    // The language goes first and brings its standard voice, then the pick is carried over by
    // display name. Entry 1 meant voice 2, the English Emma, and ends on voice 4, the German one.
    // Done the other way round, the standard voice would replace the pick.
    EXPECT_EQ(Switches(appCore->switches), "2 standard 0,0,0; 2 emma_de 1,2,2");
    EXPECT_EQ(CSettingsApplier::GetVoiceLanguage(), 2);
    EXPECT_EQ(CSettingsApplier::GetVoiceNumber(), 4);

    // The voice entries belong to the language, so the page is rebuilt. The old pointer is
    // afterwards used only to see that the page is a different one.
    ASSERT_TRUE(store->ApplyCategory(&options));
    auto* rebuilt = dynamic_cast<CSettingsApplier*>(store->GetCurrentCategory().Get());
    ASSERT_TRUE(rebuilt);
    ASSERT_NE(rebuilt, page);
    EXPECT_EQ(Switches(appCore->switches), "2 standard 0,0,0; 2 emma_de 1,2,2") << "the rebuilt page switches nothing";
    auto* voices = dynamic_cast<IntOptionItem*>(rebuilt->GetItem(1));
    ASSERT_TRUE(voices);
    IntOptionItem::Entry entry;
    ASSERT_TRUE(voices->GetEntry(1, entry));
    EXPECT_EQ(entry.value, 4);
    EXPECT_TRUE(voices->GetBinder().IsSelected(1));

    // Save works here without TakeOptions on the new page: the picked language and voice are kept
    // outside the page and survive the rebuild.
    EXPECT_TRUE(rebuilt->Save());
    EXPECT_EQ(StoredText(kSettingsLanguage, L"/Settings/Language"), L"2");
    EXPECT_EQ(StoredVoice(), L"Emma|emma_de|tts");
}

TEST_F(SettingsApplierTest, ALanguageWithoutVoicesSavesItsStandardVoice)
{
    // Language 3 is offered but has no row in the voice list, so nothing can supply a display name
    // for it.
    SetVoices(TwoLanguages(), {L"1", L"2", L"3"});
    Load("", "<Language>1</Language>" + kStoredVoice);
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    Choose(options, 635, 2); // codes ordered by their names T616, T617, T618
    page->ApplyLive(options);
    EXPECT_EQ(Switches(appCore->switches), "3 standard 0,0,0");
    ASSERT_TRUE(store->ApplyCategory(&options));
    auto* rebuilt = dynamic_cast<CSettingsApplier*>(store->GetCurrentCategory().Get());
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->GetItem(1)->GetId(), 804) << "no voice option for the new language";
    // The dialog reads the shorter page again and the user confirms it.
    CDialogPage again;
    // The options read from the old page still contain the voice option, which the rebuilt one
    // lacks, so they wouldn't line up with its items.
    ASSERT_TRUE(ReadSettingsCategory(*rebuilt, again));
    rebuilt->TakeOptions(again);
    EXPECT_TRUE(rebuilt->Save());
    EXPECT_EQ(StoredText(kSettingsLanguage, L"/Settings/Language"), L"3");
    // No standard entry of the language: an empty name, which the store reads as no text.
    EXPECT_EQ(StoredVoice(), L"(none)|standard|sound");
}

TEST_F(SettingsApplierTest, ALanguageChangeSavesTheStandardVoiceOfTheList)
{
    Load("", "<Language>1</Language>" + kStoredVoice);
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    Choose(options, 635, 1);
    page->ApplyLive(options);
    ASSERT_TRUE(store->ApplyCategory(&options));
    auto* rebuilt = dynamic_cast<CSettingsApplier*>(store->GetCurrentCategory().Get());
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(rebuilt->Save());
    // Only the language was picked, so the voice comes from the German row named "standard", and
    // its display name is stored with it.
    EXPECT_EQ(StoredVoice(), L"Standard|standard|sound");
    // Saved once: the next save of the page leaves the keys to what is stored.
    store->SetString(kSettingsLanguage, L"/Settings/SfsSound/Name", L"Other");
    // The first save settled the pending voice. The name changed by hand above therefore stays,
    // while the other two keys keep what that save wrote.
    EXPECT_TRUE(rebuilt->Save());
    EXPECT_EQ(StoredVoice(), L"Other|standard|sound");
}

TEST_F(SettingsApplierTest, AVoiceTheStoreReappliedOverIsNotSaved)
{
    Load("", "<Language>1</Language>" + kStoredVoice);
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    Choose(options, 806, 0);
    page->ApplyLive(options);
    ASSERT_EQ(appCore->switches.size(), 1u);
    // The page already holds the pick of the standard voice when the store steps in, so what keeps
    // it from being saved is the committed state, not a missing choice.
    page->TakeOptions(options);
    // The store puts the stored language and voice back and commits them.
    store->OnCategoryChanged();
    EXPECT_TRUE(CSettingsApplier::IsVoiceCommitted());
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(StoredVoice(), L"Emma|emma|tts");
}

// --- the POI warner, over the generated town opened by a real core ---

class PoiWarnerOnTown : public SettingsApplierTest {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // The base has to run first: it releases any navigation core and creates the session and
        // services, on top of which the real core is then installed.
        SettingsApplierTest::SetUp();
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root.Path());
        fs::create_directories(root.Path() / "Nav" / "poi" / "Town");
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        const mapgen::Bytes package = mapgen::TownPoiCategoryFile();
        std::ofstream(root.Path() / "Nav" / "poi" / "Town" / "Town.cat", std::ios::binary)
            .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        // Returns an empty pointer for any voice, so the real core opens without a voice of its
        // own.
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        realCore = GetNaviLibCoreImpl();
        ASSERT_TRUE(realCore);
        // The map folder, the ini file and the category file are read from disk, so they have to
        // be written before this call.
        ASSERT_TRUE(realCore->Open());
        // The speech output and main object stay the stand-ins; the map parts are the core's.
        ServiceSlot<INaviLibCore>::InstallObject(core);
        auto* packages = dynamic_cast<IOvermapCatalogue*>(realCore->GetPoiCategories().Get());
        ASSERT_TRUE(packages);
        // Registers the overmap type by hand under the town's poi folder. The warner option 211
        // appears only when its map files are known, as the item test shows for the opposite case.
        packages->AddOvermapType(PoiOvermapTypePtr(new PoiOvermapType(L"\\Nav\\poi\\Town\\Town.ovm", 77, 1)));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so the core may never
        // have been obtained.
        if (realCore)
            realCore->Close();
        // Our own reference is given up before the global one is released, so that this fixture
        // doesn't keep the core alive beyond it.
        realCore.Reset();
        ReleaseNaviLibCore();
        SettingsApplierTest::TearDown();
    }
    void RunCommands()
    {
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        // Limited to 20 passes, so a command that never finishes makes the test fail on its checks
        // instead of hanging.
        for (int pass = 0; pass < 20 && handler->GetWaitingCount() + handler->GetWorkingCount() > 0; ++pass)
            handler->Process();
    }

    six::RefCntPtr<NaviLibCoreImpl> realCore;
};

TEST_F(PoiWarnerOnTown, AnUndecidedWarnerIsAskedAndTheAnswerApplies)
{
    Load("<POIWarner><Active>-1</Active></POIWarner>");
    CDialogPage options;
    CSettingsApplier* page = Open(options);
    ASSERT_TRUE(page);
    // The index of the option is also used for the page's item below, which works because the
    // options were read from the items in the same order.
    const size_t warner = Find(options, 211);
    EXPECT_EQ(options.options[warner]->GetFlag(), 1) << "greyed until its information was shown";
    EXPECT_TRUE(page->GetItem(static_cast<uint32_t>(warner))->GetBinder().IsSelected(2)) << "-1 is the third entry";
    // Marks the information as shown; the option itself is freed only by the live pass that
    // follows.
    page->HandleAction(656);
    page->ApplyLive(options);
    EXPECT_EQ(options.options[warner]->GetFlag(), 0);

    page->TakeOptions(options);
    // With the warner undecided, Save puts the question in place of applying it, so neither the
    // warner nor the visibility is touched until an answer arrives.
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(questions->asked, (std::vector<std::vector<int32_t>>{{686, 3, 129, 130}}));
    EXPECT_EQ(app->poiWarner, 0) << "asked instead of applied";
    EXPECT_EQ(views->poiVisibility, 0);
    ASSERT_TRUE(dynamic_cast<CPoiWarnerAnswerCmd*>(questions->left));
    ASSERT_TRUE(dynamic_cast<CPoiWarnerAnswerCmd*>(questions->right));
    RunCommands();
    // The second button declines: 0 stored, nothing applied.
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // The command of the button that wasn't pressed is taken out through the handler; only the
    // pressed one is queued and run.
    handler->RemoveCommand(questions->left);
    ASSERT_TRUE(handler->AddCommand(questions->right));
    RunCommands();
    // Neither the old value -1 nor the expected 0, so a read that finds nothing can't pass for an
    // answer.
    int32_t active = -99;
    store->GetInt(kSettingsUser, L"/Settings/POIWarner/Active", active);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(app->poiWarner, 0);

    // Decided: saving applies the warner and the visibility.
    Load("<POIWarner><Active>1</Active></POIWarner>");
    page = Open(options);
    ASSERT_TRUE(page);
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());
    // Still the one question from the first save: a stored 1 is a decision, so this save asks
    // nothing and applies the warner and the visibility once each.
    EXPECT_EQ(questions->asked.size(), 1u);
    EXPECT_EQ(app->poiWarner, 1);
    EXPECT_EQ(views->poiVisibility, 1);
}

} // namespace
