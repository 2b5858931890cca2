// The authored settings documents, installed into a fresh device root, through the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/settings_manager.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/demoroot/demo_root.h"
#include "tools/mapgen/road_network.h"

namespace {

// Installs the authored settings and configuration into a fresh device root, then checks them both
// through the settings store and as raw text on the host. SetUp installs but does not load, which
// lets a test damage an installed file before it calls LoadAll. Shipped originals are read under
// kData, installed copies under the root.
const std::filesystem::path kData = std::filesystem::path(NAV_SOURCE_DIR) / "data";

// Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that cannot be
// opened gives an empty text, not an error.
std::string HostText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstalledSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        ASSERT_TRUE(demoroot::InstallSettings(kData, demoroot::kDefaultProgramFolder, error));
        store_.SetBasePath(demoroot::kDefaultProgramFolder);
    }
    // The host side of the installed folder; "Orvanta" has to agree with
    // demoroot::kDefaultProgramFolder.
    std::filesystem::path Settings(const char* name) const { return root_.Path() / "Orvanta" / "Settings" / name; }
    // A failed ASSERT leaves only this helper: the calling test is marked failed but runs on.
    void LoadAll()
    {
        ASSERT_EQ(store_.LoadPaths(), kSettingsLoaded);
        ASSERT_EQ(store_.LoadOrientationSettings(), kSettingsLoaded);
        ASSERT_EQ(store_.LoadSettings(), kSettingsLoaded);
    }
    int32_t Volume()
    {
        // Stays -1 if the lookup stores nothing, a value that cannot pass for the expected 80.
        int32_t volume = -1;
        store_.GetInt(kSettingsUser, L"/Settings/Sound/Volume", volume);
        return volume;
    }

    TemporaryDeviceRoot root_{"demoroot"};
    CSettingsManager store_;
};

TEST_F(InstalledSettingsTest, EveryDocumentLoadsAndPassesTheVersionCheck)
{
    LoadAll();
    for (int32_t index = 0; index < kSettingsDocumentCount; ++index) {
        EXPECT_TRUE(store_.IsDocumentLoaded(index)) << index;
        EXPECT_TRUE(store_.CheckDocumentVersion(index)) << index;
    }
    // "UserData.xml" is the store's own: it is built at the first load, never shipped.
    EXPECT_FALSE(std::filesystem::exists(kData / "settings" / "UserData.xml"));
    EXPECT_TRUE(std::filesystem::exists(Settings("UserData.xml")));
}

// Mended: the sign above the map, which takes its colours by the map's country number, was
// black for every road of the demo town and the region: only the traffic tables' code had them.
TEST_F(InstalledSettingsTest, TheRoadSignsOfTheGeneratedMapsCountryHaveTheirColours)
{
    LoadAll();
    // The number comes from a default-constructed network, so the test follows the generator if
    // its default country changes.
    const int country = mapgen::RoadNetwork{}.countryNumber;
    for (const wchar_t* kind : {L"Highway", L"MainRoad", L"Basic"})
        for (const wchar_t* colour : {L"FG", L"BG"}) {
            // Three kinds with two colours make six lookups. For a country number 49 the first
            // would be "/Settings/SignPostInfo/Country@ID='49'/Highway/FG".
            const std::wstring key =
                L"/Settings/SignPostInfo/Country@ID='" + std::to_wstring(country) + L"'/" + kind + L"/" + colour;
            std::wstring value;
            EXPECT_TRUE(store_.GetString(kSettingsApplication, key.c_str(), value)) << country;
            EXPECT_EQ(value.size(), 6u) << country;
        }
}

TEST_F(InstalledSettingsTest, EveryUserDocumentShipsWithACompleteDefault)
{
    // The texts must match exactly, so an edit to one of these documents has to be repeated in its
    // ".default" twin.
    for (const char* stem : {"UserSettings", "UserSettingsLanguage", "UserSettingsOrientation"})
        EXPECT_EQ(HostText(kData / "settings" / (std::string(stem) + ".default")),
                  HostText(kData / "settings" / (std::string(stem) + ".xml")))
            << stem;
}

TEST_F(InstalledSettingsTest, RestoreDefaultsReloadsTheDefaultDocuments)
{
    LoadAll();
    // Both values differ from the defaults checked below, 80 and 1, and are saved first, so the
    // restore has to replace the stored documents as well as those in memory.
    ASSERT_TRUE(store_.SetInt(kSettingsUser, L"/Settings/Sound/Volume", 5));
    ASSERT_TRUE(store_.SetInt(kSettingsLanguage, L"/Settings/Language", 7));
    ASSERT_EQ(store_.SaveUserSettings(), kSettingsSaved);

    EXPECT_EQ(store_.RestoreDefaults(), kSettingsLoaded);
    EXPECT_EQ(Volume(), 80);
    int32_t language = 0;
    EXPECT_TRUE(store_.GetInt(kSettingsLanguage, L"/Settings/Language", language));
    EXPECT_EQ(language, 1);
    // And they are what is stored for the next start.
    EXPECT_NE(HostText(Settings("UserSettings.xml")).find("<Volume>80</Volume>"), std::string::npos);
}

TEST_F(InstalledSettingsTest, ACutUserDocumentFallsBackToItsDefault)
{
    const std::string whole = HostText(Settings("UserSettings.xml"));
    {
        // The inner block closes the stream, so the shortened file is complete on disk before
        // LoadAll reads it.
        std::ofstream cut(Settings("UserSettings.xml"), std::ios::binary | std::ios::trunc);
        cut << whole.substr(0, whole.size() / 2);
    }
    LoadAll();
    EXPECT_TRUE(store_.IsDocumentLoaded(kSettingsUser));
    EXPECT_EQ(Volume(), 80);
    // A second value from another group shows that the default was taken as a whole, not just its
    // volume.
    int32_t port = -1;
    EXPECT_TRUE(store_.GetInt(kSettingsUser, L"/Settings/GPS/GPSPort", port));
    EXPECT_EQ(port, 1);
}

TEST_F(InstalledSettingsTest, ConfigurationFilesNameTheProgramFolder)
{
    const std::string naviLib = HostText(root_.Path() / "Orvanta" / "NaviLib.ini");
    // The shipped files carry a token where the program folder belongs; none may be left after the
    // install.
    EXPECT_EQ(naviLib.find(demoroot::kProgramFolderToken), std::string::npos);
    EXPECT_NE(naviLib.find("FileName=\\Orvanta\\Maps\\Town"), std::string::npos);
    // This file is installed under "Windows", not in the program folder like the other two INI
    // files.
    EXPECT_NE(HostText(root_.Path() / "Windows" / "Drelk.ini").find("DB=\\Orvanta\\Maps"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(root_.Path() / "Orvanta" / "spgps.ini"));
    EXPECT_TRUE(std::filesystem::exists(root_.Path() / "Registry.txt"));
}

TEST(DemoRootInstall, AMissingDataFolderFailsWithTheFileItLacks)
{
    // A plain TEST with its own root, since the fixture's SetUp would already have installed the
    // documents. The source folder "nothing" does not exist in the fresh root.
    TemporaryDeviceRoot root{"demoroot"};
    std::wstring error;
    EXPECT_FALSE(demoroot::InstallSettings(root.Path() / "nothing", demoroot::kDefaultProgramFolder, error));
    EXPECT_NE(error.find(L"ApplicationSettingsPathes.xml"), std::wstring::npos);
}

} // namespace
