/*
 * Runs CSettingsManager against XML documents written under a fake device root and against fake
 * services that record what is pushed to them. A test usually gets its manager from Start,
 * triggers a read, an apply or a category change, then compares either the stored values or the
 * recorded calls. The fakes outlive the individual managers within a test, so recordings add up
 * across several Start calls unless the test clears them. A few tests build the manager directly
 * because they need no loaded documents.
 */
#include <gtest/gtest.h>

#include "base/settings_manager.h"
#include "base/tests/settings_fakes.h"

using namespace settings_test;

namespace {

// googletest builds a new fixture for each test, so fakes and recorded calls do not carry over
// from one test to the next. Within a test, a second Start overwrites the same five documents;
// managers made earlier keep working on what they have loaded.
class SettingsServicesTest : public ::testing::Test {
protected:
    SettingsServicesTest() : dir("services") {}

    // Loads the documents with the given inner contents.
    std::unique_ptr<CSettingsManager> Start(const std::string& user, const std::string& application = "",
                                            const std::string& paths = "", const std::string& language = "")
    {
        dir.Write("App/Settings/ApplicationSettingsPathes.xml", Doc(paths));
        dir.Write("App/Settings/ApplicationSettings.xml", Doc(application));
        dir.Write("App/Settings/UserSettings.xml", Doc(user));
        dir.Write("App/Settings/UserSettingsLanguage.xml", Doc(language));
        dir.Write("App/Settings/UserSettingsOrientation.xml", Doc(""));
        auto store = std::make_unique<CSettingsManager>();
        // The base path has to be set before ReloadDocuments, which looks for the documents below
        // it. "/App" is the device-side name of the "App" folder written above.
        store->SetBasePath(L"/App");
        // EXPECT rather than ASSERT, because the fatal googletest macros only compile in functions
        // returning void, and this one returns the manager.
        EXPECT_EQ(store->ReloadDocuments(), 1);
        return store;
    }

    // Declared before services, so it is constructed first and destroyed last.
    DeviceRoot dir;
    Services services;
};

TEST_F(SettingsServicesTest, TypedValuesKeepDefaultsWhenAbsent)
{
    CSettingsManager empty;
    // A marker value: the failing reads below must leave the caller's variable untouched, so 42
    // has to survive all of them.
    int32_t value = 42;
    EXPECT_FALSE(empty.GetInt(kSettingsUser, L"/Settings/Sound/Volume", value));
    EXPECT_FALSE(empty.SetInt(kSettingsUser, L"/Settings/Sound/Volume", 1)); // no root: nothing made
    // 9 and -1 name no document; both ends of the range are refused rather than used as an index.
    EXPECT_FALSE(empty.GetInt(9, L"/Settings/X", value));
    EXPECT_FALSE(empty.GetInt(-1, L"/Settings/X", value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(empty.GetOrientation(), 0);

    auto store = Start("<Sound><Volume></Volume><Name>x</Name></Sound>");
    // The Volume element exists but has no text, which counts as absent. Name holds "x", which
    // counts as present and is converted, so that read succeeds.
    EXPECT_FALSE(store->GetInt(kSettingsUser, L"/Settings/Sound/Volume", value));
    EXPECT_FALSE(store->GetInt(kSettingsUser, L"/Settings/Sound/Bad[x]@", value));
    EXPECT_TRUE(store->GetInt(kSettingsUser, L"/Settings/Sound/Name", value));
    EXPECT_EQ(value, 0); // text that is no number reads 0
    std::map<int32_t, std::wstring> ids;
    // No RoutingOption is stored, yet the call returns true: an empty result is not a failure
    // here, unlike a missing single value.
    EXPECT_TRUE(store->GetIdMap(kSettingsUser, L"/Settings/Routing/RoutingOption&@ID&Name", ids));
    EXPECT_TRUE(ids.empty());
}

TEST_F(SettingsServicesTest, HexColours)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        uint32_t colour;
    };
    // Text is RRGGBB, but the result holds red in the lowest byte: FF8000 gives 0x0080FF, that is
    // 255 + 128 * 256 = 33023. Exactly six hex digits of either case are accepted. On bad text the
    // output keeps the 7 it was given.
    const Case cases[] = {
        {L"FF8000", true, 33023}, {L"ff8000", true, 33023}, {L"0000FF", true, 0xFF0000},
        {L"FF80", false, 7},      {L"GG0000", false, 7},    {L"FF8000FF", false, 7},
        {L"", false, 7},          {L"F G000", false, 7},
    };
    for (const Case& c : cases) {
        uint32_t colour = 7;
        EXPECT_EQ(CSettingsManager::ParseHexColor(c.text, colour), c.ok) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
    }
}

TEST_F(SettingsServicesTest, Brightness)
{
    auto store = Start("<Display><BrightnessDay>7</BrightnessDay><BrightnessNight>0</BrightnessNight></Display>");
    store->ApplyBrightness();
    services.core->mapControl->night = true;
    store->ApplyBrightness();
    // Level 7 gives (7 + 1) * 100 / 8 = 100, and level 0 gives 100 / 8 = 12 after integer
    // division. The night flag of the map control decides which of the two levels is used.
    EXPECT_EQ(services.device.brightness, (std::vector<std::pair<uint32_t, uint32_t>>{{100, 100}, {12, 100}}));

    // Without stored levels: day 7 here, 8 in the settings application; both 100 percent.
    services.device.brightness.clear();
    services.core->mapControl->night = false;
    auto bare = Start("<Display><BrightnessNight>-5</BrightnessNight></Display>");
    bare->ApplyBrightness();
    EXPECT_TRUE(bare->ApplySettings());
    services.core->mapControl->night = true;
    bare->ApplyBrightness(); // a negative level is no brightness, not a huge one
    EXPECT_EQ(services.device.brightness,
              (std::vector<std::pair<uint32_t, uint32_t>>{{100, 100}, {100, 100}, {0, 100}}));

    // Applying all settings reads the day level as the page stores it: step + 1 eighths, so the
    // darkest step still lights the screen and no level goes past 100.
    const std::pair<const char*, uint32_t> days[] = {{"0", 12}, {"3", 50}, {"7", 100}, {"8", 100}, {"40", 100}};
    // The night flag is still true from the step above, so these rows also show that ApplySettings
    // takes the day level whatever the flag says. Level 3 gives 4 * 100 / 8 = 50; level 8 would
    // give 112 and is held at 100.
    for (const auto& [level, percent] : days) {
        services.device.brightness.clear();
        auto store = Start(std::string("<Display><BrightnessDay>") + level + "</BrightnessDay></Display>");
        EXPECT_TRUE(store->ApplySettings());
        EXPECT_EQ(services.device.brightness, (std::vector<std::pair<uint32_t, uint32_t>>{{percent, 100}})) << level;
    }
}

TEST_F(SettingsServicesTest, ApplySettingsPushesEverything)
{
    // SpeedDependent 2 in the user document selects the table with ID 2 in the application
    // document. The speech service is only told 1, meaning on, and receives the parsed table
    // separately.
    auto store = Start("<TimeFormat>0</TimeFormat><Sound><SpeedDependent>2</SpeedDependent><Volume>80</Volume>"
                       "<Mute>1</Mute></Sound><TessaroMenueAnmiation>1</TessaroMenueAnmiation>",
                       "<Sound><OutputMode>3</OutputMode><SpeedDependent ID=\"2\">0-40,bad,100-90</SpeedDependent>"
                       "</Sound><DemoPlayer><InactivityTimeSpan>30</InactivityTimeSpan></DemoPlayer>",
                       "", "<DistanceUnit>1</DistanceUnit>");
    ASSERT_TRUE(store->ApplySettings());
    const FakeSpeech& speech = *services.core->speech;
    EXPECT_EQ(services.device.hours24, std::vector<bool>{false});
    EXPECT_EQ(speech.outputMode, 3);
    EXPECT_EQ(speech.speedDependent, 1);
    EXPECT_EQ(speech.volume, 60); // at most 60 with the speed-dependent table
    // The table text is split at commas into speed-volume pairs. The part "bad" is dropped without
    // losing the valid entries on either side of it.
    EXPECT_EQ(speech.table.entries, (std::vector<SpeedVolumeEntry>{{0, 40}, {100, 90}}));
    EXPECT_EQ(speech.mute, 1);
    EXPECT_EQ(speech.distanceUnit, 1);
    // The inactivity time is stored as 30 and posted as 30000, a factor of 1000.
    EXPECT_EQ(services.handler->posted, (std::vector<std::wstring>{L"property 1", L"inactivity 30000"}));
    EXPECT_EQ(services.search->loads, 1);
    EXPECT_EQ(services.mapView->schematic, 1);

    // Table off: the stored volume as it is; defaults elsewhere.
    auto plain = Start("<Sound><Volume>80</Volume></Sound>");
    ASSERT_TRUE(plain->ApplySettings());
    EXPECT_EQ(speech.speedDependent, 0);
    EXPECT_EQ(speech.volume, 80);
    EXPECT_EQ(speech.outputMode, 1);
    EXPECT_EQ(services.device.hours24.back(), true);

    // A missing singleton: nothing applied.
    ServiceSlot<ISearchSessionManager>::Clear();
    services.device.hours24.clear();
    EXPECT_FALSE(plain->ApplySettings());
    EXPECT_TRUE(services.device.hours24.empty());
}

TEST_F(SettingsServicesTest, PictureFolder)
{
    auto store = Start("", "", "<Picture><Screen Res=\"480x272\">./Settings/Data/WQVGA</Screen></Picture>");
    // No Screen entry matches the current size yet, so the default folder is returned. In a
    // matching entry the leading "./" is replaced by the base path and a closing slash is added.
    EXPECT_EQ(store->GetPictureDataPath(), L"/App/Settings/Data/QVGA/");
    services.gfx->width = 480;
    services.gfx->height = 272;
    EXPECT_EQ(store->GetPictureDataPath(), L"/App/Settings/Data/QVGA/"); // kept from the first call
    auto other = Start("", "", "<Picture><Screen Res=\"480x272\">./Settings/Data/WQVGA</Screen></Picture>");
    EXPECT_EQ(other->GetPictureDataPath(), L"/App/Settings/Data/WQVGA/");
}

TEST_F(SettingsServicesTest, GpsAndTmcCaches)
{
    auto store = Start("<GPS><Type>2</Type><Baudrate>4800</Baudrate><BluetoothDevice><Name>bt</Name>"
                       "</BluetoothDevice></GPS><TMC><RadioStationScan>5</RadioStationScan></TMC>");
    // GetGpsSettings hands out the cache itself, so this assignment changes it directly.
    // ReadGpsSettings then overwrites only the fields that have a stored value.
    store->GetGpsSettings().gpsPort = 9;
    store->ReadGpsSettings();
    EXPECT_EQ(store->GetGpsSettings().type, 2);
    EXPECT_EQ(store->GetGpsSettings().gpsPort, 9); // not stored: cached value kept
    EXPECT_EQ(store->GetGpsSettings().baudrate, 4800);
    EXPECT_EQ(store->GetGpsSettings().bluetoothName, L"bt");
    store->GetGpsSettings().driverPrefix = L"COM";
    store->WriteGpsSettings();
    int32_t port = 0;
    std::wstring prefix;
    EXPECT_TRUE(store->GetInt(kSettingsUser, L"/Settings/GPS/GPSPort", port));
    EXPECT_TRUE(store->GetString(kSettingsUser, L"/Settings/GPS/DRVPrefix", prefix));
    EXPECT_EQ(port, 9);
    EXPECT_EQ(prefix, L"COM");

    store->ReadTmcScan();
    EXPECT_EQ(store->GetTmcScan(), 5);
    store->ResetTmcRadioScan();
    int32_t scan = -1;
    EXPECT_TRUE(store->GetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", scan));
    EXPECT_EQ(scan, 0);
    EXPECT_EQ(services.core->tmc->calls, (std::vector<std::vector<int32_t>>{{81, 1, -1}}));
}

TEST_F(SettingsServicesTest, Categories)
{
    auto store = Start("<GPS><Type>1</Type></GPS>", "", "", "<Language>4</Language><DistanceUnit>1</DistanceUnit>");
    EXPECT_FALSE(store->GetCurrentCategory());
    // 7 is the GPS category and 2, used further down, the language category. SelectCategory
    // returns true when the current category was replaced or dropped, and false when it was kept.
    EXPECT_TRUE(store->SelectCategory(7));
    auto gps = store->GetCurrentCategory();
    ASSERT_TRUE(gps);
    EXPECT_FALSE(store->SelectCategory(7)); // same kind, nothing pending: kept
    EXPECT_EQ(store->GetCurrentCategory().Get(), gps.Get());
    store->GetGpsSettings().type = 3;
    store->OnCategoryChanged(); // GPS: cache written
    int32_t type = 0;
    EXPECT_TRUE(store->GetInt(kSettingsUser, L"/Settings/GPS/Type", type));
    EXPECT_EQ(type, 3);
    EXPECT_TRUE(store->SelectCategory(7)); // applied: a fresh one
    EXPECT_NE(store->GetCurrentCategory().Get(), gps.Get());
    // Returns true although no category results: the old one is dropped, which is a change.
    EXPECT_TRUE(store->SelectCategory(0));
    EXPECT_FALSE(store->GetCurrentCategory()); // outside 1 to 7

    // Dirty: rebuilt and refilled; otherwise the values-changed flag.
    EXPECT_TRUE(store->SelectCategory(2));
    // With neither flag set there is nothing to apply, so the call returns false.
    EXPECT_FALSE(store->ApplyCategory(nullptr));
    store->SetValuesChanged();
    EXPECT_TRUE(store->ApplyCategory(nullptr));
    store->SetCategoryDirty();
    auto before = store->GetCurrentCategory();
    EXPECT_TRUE(store->ApplyCategory(nullptr));
    auto language = store->GetCurrentCategory();
    EXPECT_NE(language.Get(), before.Get());
    EXPECT_EQ(static_cast<FakeCategory*>(language.Get())->fills, 1);
    EXPECT_EQ(services.categories->refreshed, 1);

    store->OnCategoryChanged(); // language: unit, selection, last operation
    EXPECT_EQ(services.core->speech->distanceUnit, 1);
    ASSERT_EQ(services.appCore->languages.size(), 1u);
    const LanguageSelection& s = services.appCore->languages[0];
    // Only Language and DistanceUnit are stored. The text language therefore follows the language,
    // 4, while the voice name and the three options are defaults.
    EXPECT_EQ(s.language, 4);
    EXPECT_EQ(s.textLanguage, 4);
    EXPECT_EQ(s.voiceName, L"standard");
    EXPECT_EQ(s.options, (std::array<int32_t, 3>{0, 2, 2}));
    EXPECT_EQ(static_cast<FakeCategory*>(language.Get())->finishes, std::vector<bool>{true});

    store->SetSettingsTouched();
    // Taking the flag also clears it, so a second call returns false.
    EXPECT_TRUE(store->TakeSettingsTouched());
    EXPECT_FALSE(store->TakeSettingsTouched());

    // Changing to the language already spoken does nothing.
    services.core->speech->language = 4;
    store->ChangeLanguage(s);
    EXPECT_EQ(services.appCore->languages.size(), 1u);
    services.core->speech->language = 5;
    store->ChangeLanguage(s);
    EXPECT_EQ(services.appCore->languages.size(), 2u);
}

TEST_F(SettingsServicesTest, BatteryWarning)
{
    CSettingsManager store;
    services.session->table = {{{L"BatteryLife", L"20"}, {L"WarnState", L"1"}},
                               {{L"BatteryLife", L"10"}, {L"WarnState", L"2"}}};
    int32_t state = -1;
    // Both rows reach level 5, and the first one, with life 20 and state 1, gives the answer. The
    // manager remembers between calls: asking again with the same level returns false and leaves
    // state as it was.
    EXPECT_TRUE(store.GetBatteryWarnState(5, state));
    EXPECT_EQ(state, 1);
    state = -1;
    EXPECT_FALSE(store.GetBatteryWarnState(5, state));
    EXPECT_FALSE(store.GetBatteryWarnState(50, state)); // no entry reaches it
    EXPECT_EQ(state, -1);
    // Only the row with life 20 reaches 15.
    EXPECT_TRUE(store.GetBatteryWarnState(15, state));
    EXPECT_EQ(state, 1);
}

TEST_F(SettingsServicesTest, InfoTexts)
{
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and the D of "Drive" is one. The mark itself must not appear in the returned
    // text.
    dir.Write("App/Texts/Disclaimer.txt", "\xEF\xBB\xBF"
                                          "Drive safely \xC3\xA4");
    auto store = Start("", "", "<DisclaimerInfoFile>./Texts/Disclaimer.txt</DisclaimerInfoFile>");
    EXPECT_EQ(std::string(store->GetInfoText(0).GetData()), "Drive safely \xC3\xA4");
    EXPECT_EQ(store->GetInfoText(1).GetLength(), 0);
    EXPECT_EQ(store->GetInfoText(2).GetLength(), 0);
}

TEST_F(SettingsServicesTest, StorageFilesOnlyInsidePoiFolder)
{
    CSettingsManager store;
    store.SetBasePath(L"/App");
    dir.Write("App/poi/Shops/Shops.ovm", "x");
    dir.Write("App/poi/Fuel/Fuel.ovm", "x");
    dir.Write("App/Settings/UserSettings.xml", "keep");
    dir.Write("App/map.ovm", "keep");
    // The first two entries lie inside the poi folder; the second shows that case and slash
    // direction do not matter. The third starts with the folder but leaves it through "..", the
    // fourth is the folder itself, and the last lies outside, so nothing is deleted for these
    // three. The entry of kind 0 is not considered at all.
    services.core->maps->entries = {
        {1, L"/App/poi/Shops/Shops.ovm"},
        {1, L"\\app\\POI\\fuel\\FUEL.ovm"},
        {1, L"/App/poi/../Settings/UserSettings.xml"},
        {1, L"/App/poi"},
        {0, L"/App/map.ovm"},
        {1, L"/App/map.ovm"},
    };
    // Returns 0 even though some entries were refused.
    EXPECT_EQ(store.DeleteStorageFiles(), 0);
    EXPECT_FALSE(dir.Exists("App/poi/Shops/Shops.ovm"));
    EXPECT_FALSE(dir.Exists("App/poi/Fuel/Fuel.ovm"));
    EXPECT_EQ(dir.Read("App/Settings/UserSettings.xml"), "keep");
    EXPECT_EQ(dir.Read("App/map.ovm"), "keep");
    EXPECT_TRUE(dir.Exists("App/poi"));
    EXPECT_EQ(services.core->maps->removed.size(), 5u); // every kind-1 entry leaves the list
}

} // namespace
