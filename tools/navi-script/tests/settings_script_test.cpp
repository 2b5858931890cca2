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

class ScriptSettingsCategories : public SettingsScriptRun {};

TEST_F(ScriptSettingsCategories, AChangedValueIsStoredAndKeptOverTheNextStart)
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

class ScriptGpsSettings : public SettingsScriptRun {};

TEST_F(ScriptGpsSettings, ShowsTheParkedFixThenTheAutodetectQuestionAndTheGpsSettings)
{
    EXPECT_EQ(Play("gps_settings.script"), 0) << ReportText();
}

// Disabled: the trip is not started. On the map the parked replay gives a valid fix (the start
// shows no no-fix notice), but the logbook asks before it starts a trip and is answered no while
// the GPS simulation, here that replay, runs; so after the start (42) the map options' logbook
// entry opens the start again, not the trip's popup (44). Without the replay there is no fix.
class DISABLED_ScriptLogbookTrip : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptLogbookTrip, StartsUpdatesAndEndsATripFromTheMapOptions)
{
    EXPECT_EQ(PlayOnTheMap("logbook_trip.script"), 0) << ReportText();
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

class ScriptMakerPicture : public SettingsScriptRun {};

TEST_F(ScriptMakerPicture, OpensFromTheSettingsAndCloses)
{
    EXPECT_EQ(Play("maker_picture.script"), 0) << ReportText();
}

class ScriptPin : public SettingsScriptRun {};

TEST_F(ScriptPin, APinSetInTheSettingsIsAskedForAtTheNextStart)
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
