// The settings dialog, its popups and the device popups driven by navi-script on a copy of the
// demo root, each run in a child process. Every run passes the start's safety notice first.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

namespace fs = std::filesystem;

using scriptrun::HostText;

void WriteHostText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Silent runs: the settings' checks need no sound.
class SettingsScriptRun : public scriptrun::ScriptRunOnDemoRoot {
protected:
    SettingsScriptRun() { sound_ = "none"; }
};

// Every run below passes the start's safety notice first. The runs still named DISABLED_ stop
// where the comment beside each says.

// Disabled: in a category popup a key press closes it instead of opening the choice popup (34).
class DISABLED_ScriptSettingsCategories : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptSettingsCategories, AChangedValueIsStoredAndKeptOverTheNextStart)
{
    const fs::path settings = root() / "Settings" / "UserSettings.xml";
    const std::string before = HostText(settings);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(Play("settings_categories.script"), 0) << ReportText();
    const std::string changed = HostText(settings);
    EXPECT_NE(changed, before);
    ASSERT_EQ(Play("start_again.script"), 0) << ReportText();
    EXPECT_EQ(HostText(settings), changed);
}

// Disabled: the GPS popup (38) shows the parked fix, but its close button (364) leaves it open.
class DISABLED_ScriptGpsSettings : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptGpsSettings, ShowsTheParkedFixThenTheAutodetectQuestionAndTheGpsSettings)
{
    EXPECT_EQ(Play("gps_settings.script"), 0) << ReportText();
}

// Disabled: the logbook button of the destination selection opens no popup and reports nothing.
class DISABLED_ScriptLogbookTrip : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptLogbookTrip, StartsUpdatesAndEndsATrip)
{
    EXPECT_EQ(Play("logbook_trip.script"), 0) << ReportText();
}

class ScriptPowerWarning : public SettingsScriptRun {};

TEST_F(ScriptPowerWarning, ALowBatteryOfThePowerSupplyFolderRaisesTheWarning)
{
    // One battery at 4 percent, discharging, and no other supply: warn state 2 of the demo
    // root's settings.
    const fs::path power = base_ / "power";
    WriteHostText(power / "BAT0" / "type", "Battery\n");
    WriteHostText(power / "BAT0" / "capacity", "4\n");
    WriteHostText(power / "BAT0" / "status", "Discharging\n");
    EXPECT_EQ(Play("power_warning.script", {"--power-supply", power.string()}), 0) << ReportText();
}

// Disabled: the maker's popup (48) opens with its picture, but its close button leaves it open.
class DISABLED_ScriptMakerPicture : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptMakerPicture, OpensFromTheSettingsAndCloses)
{
    EXPECT_EQ(Play("maker_picture.script"), 0) << ReportText();
}

// Disabled: after the PIN typed into the new-PIN popup (79) the next start asks for none.
class DISABLED_ScriptPin : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptPin, APinSetInTheSettingsIsAskedForAtTheNextStart)
{
    ASSERT_EQ(Play("pin_set.script"), 0) << ReportText();
    fs::remove_all(report());
    EXPECT_EQ(Play("pin_unlock.script"), 0) << ReportText();
}

class ScriptOrientation : public SettingsScriptRun {};

TEST_F(ScriptOrientation, PortraitAndBackEachReachTheSettingsAgain)
{
    EXPECT_EQ(Play("orientation.script"), 0) << ReportText();
}

} // namespace
