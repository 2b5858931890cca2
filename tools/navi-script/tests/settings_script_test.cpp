// The settings dialog, its popups and the device popups driven by navi-script on a copy of the
// demo root, each run in a child process. Every run passes the start's safety notice first.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/gps_terminal.h"
#include "tools/navi-script/tests/screenshot_file.h"
#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

namespace fs = std::filesystem;

using scriptrun::HostText;

// The device reset ends the program with this status ("restart requested").
constexpr int kRestartStatus = 75;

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
    // "Degrees, minutes, seconds" is the value that prints them (the row named the decimal
    // value so).
    EXPECT_NE(changed.find("<CoordinatesFormat>1</CoordinatesFormat>"), std::string::npos);
    ASSERT_EQ(Play("start_again.script"), 0) << ReportText();
    EXPECT_EQ(HostText(settings), changed);
}

// Mended: a tap on a side-by-side choice stepped to the next one (from "Shortest" a tap on
// "Fastest" stored "Economic"). Each tap takes its choice; Fastest is stored as 0.
class ScriptSettingsChoiceTap : public SettingsScriptRun {};

TEST_F(ScriptSettingsChoiceTap, ATapOnAShownChoiceTakesThatChoiceAtBothSizes)
{
    const fs::path settings = root() / "Settings" / "UserSettings.xml";
    const std::string shipped = HostText(settings);
    ASSERT_NE(shipped.find("<RouteType>1</RouteType>"), std::string::npos);
    for (const char* size : {"800x480", "480x272"}) {
        WriteHostText(settings, shipped);
        ASSERT_EQ(Play("settings_choice_tap.script", {"--size", size}), 0) << size << "\n" << ReportText();
        EXPECT_NE(HostText(settings).find("<RouteType>0</RouteType>"), std::string::npos) << size;
        fs::remove_all(report());
    }
}

class ScriptSettingsNote : public SettingsScriptRun {};

TEST_F(ScriptSettingsNote, ASettingsNoteTellsWhatTheSettingDoesAtBothSizes)
{
    for (const char* size : {"800x480", "480x272"}) {
        EXPECT_EQ(Play("settings_note.script", {"--size", size}), 0) << size << "\n" << ReportText();
        fs::remove_all(report());
    }
}

// Mended: the choice shown as "24 hours" stored the 12-hour clock, whose format code "%I" then
// reached the screen, and "12 hours (am/pm)" showed times without AM or PM. The stored 24-hour
// clock shows as "24 hours"; the other choice stores 0 and the route box's arrival shows AM or PM.
class ScriptTimeFormat : public SettingsScriptRun {};

TEST_F(ScriptTimeFormat, TheTwelveHourChoiceShowsTheArrivalWithAmOrPm)
{
    ASSERT_EQ(Play("time_format.script"), 0) << ReportText();
    EXPECT_NE(HostText(root() / "Settings" / "UserSettings.xml").find("<TimeFormat>0</TimeFormat>"), std::string::npos);
}

class ScriptLayout : public SettingsScriptRun {};

// The shown trees keep the layout rules at the desktop's size and the native one.
TEST_F(ScriptLayout, TheSettingsPageAndThePinPopupKeepTheirLayoutAtBothSizes)
{
    for (const char* size : {"800x480", "480x272"})
        EXPECT_EQ(Play("layout_settings.script", {"--size", size}), 0) << size << "\n" << ReportText();
}

class ScriptGpsSettings : public SettingsScriptRun {};

TEST_F(ScriptGpsSettings, ShowsTheParkedFixThenTheAutodetectQuestionAndTheGpsSettings)
{
    EXPECT_EQ(Play("gps_settings.script"), 0) << ReportText();
}

// The logbook starts no trip while a GPS simulation runs, and the demo root's parked car is one:
// here the car's recording comes from a receiver instead, a pseudo-terminal standing for the
// settings' port (COM1), with the simulation dropped from the settings.
class ScriptLogbookTrip : public SettingsScriptRun {};

TEST_F(ScriptLogbookTrip, StartsUpdatesAndEndsATripFromTheMapOptions)
{
    ASSERT_NO_FATAL_FAILURE(DropGpsSimulation());
    scriptrun::GpsTerminal receiver(HostText(root() / "Demo" / "Parked.nmea"));
    ASSERT_FALSE(receiver.Device().empty());
    ASSERT_EQ(PlayOnTheMap("logbook_trip.script", {"--serial-port", "COM1=" + receiver.Device()}), 0) << ReportText();
    // The start popup lies at the screen's top at 480x272: its title's letters begin below the
    // frame's first rows (they touched the edge) and are drawn.
    const fs::path popup = report() / "logbook-start.bmp";
    EXPECT_EQ(scriptrun::FrameColourCount(popup, 0x303030, 12, 0, 250, 6), 0);
    EXPECT_GT(scriptrun::FrameColourCount(popup, 0x303030, 12, 6, 250, 25), 100);
    // The trip's lines as typed: the start with its comment, mileage and the purpose chosen
    // (a tap on the purpose did nothing, so it stayed Business), the update's comment, the
    // end; and the workbook made from them at the end.
    const std::string trip = HostText(root() / "LogBook.xls.tmp");
    const size_t start = trip.find("\nStart\tVisit\t12345\tPrivate\t");
    const size_t update = trip.find("\nIntermediate point\tBack home\t12345\t");
    const size_t end = trip.find("\nEnd\t\t12345\t");
    ASSERT_NE(start, std::string::npos) << trip;
    ASSERT_NE(update, std::string::npos) << trip;
    ASSERT_NE(end, std::string::npos) << trip;
    EXPECT_LT(start, update);
    EXPECT_LT(update, end);
    for (const char* written : {"LogBook.xls", "QX6DriversLog.bin"})
        EXPECT_TRUE(fs::exists(root() / written) && fs::file_size(root() / written) > 0) << written;
}

class ScriptDemoSlides : public SettingsScriptRun {};

// The frame the run kept shows a slide: its blue fills most of the screen. Demo is greyed
// while the GPS has a fix, and the parked replay gives one: these runs have no replay.
TEST_F(ScriptDemoSlides, TheDemoButtonShowsTheSlidesUntilATouch)
{
    ASSERT_NO_FATAL_FAILURE(DropGpsSimulation());
    for (const char* size : {"480x272", "800x480"}) {
        ASSERT_EQ(Play("demo_slides.script", {"--size", size}), 0) << size << "\n" << ReportText();
        const int32_t width = size[0] == '4' ? 480 : 800, height = size[0] == '4' ? 272 : 480;
        EXPECT_GT(scriptrun::FrameColourCount(report() / "demo-slide.bmp", 0x2060A0, 0, 0, width, height),
                  long(width) * height / 2)
            << size;
        fs::remove_all(report());
    }
}

class ScriptSettingsReset : public SettingsScriptRun {};

// A changed setting (the day brightness) survives No to the factory settings question and goes
// back to its shipped value with Yes, after which the device restarts.
TEST_F(ScriptSettingsReset, FactorySettingsAsksFirstAndOnlyYesRestoresTheDefaults)
{
    const fs::path settings = root() / "Settings" / "UserSettings.xml";
    const std::string shipped = "<BrightnessDay>7</BrightnessDay>";
    const std::string changed = "<BrightnessDay>3</BrightnessDay>";
    std::string text = HostText(settings);
    const size_t at = text.find(shipped);
    ASSERT_NE(at, std::string::npos);
    WriteHostText(settings, text.replace(at, shipped.size(), changed));

    ASSERT_EQ(Play("settings_reset_no.script"), 0) << ReportText();
    EXPECT_NE(HostText(settings).find(changed), std::string::npos);
    fs::remove_all(report());
    EXPECT_EQ(Play("settings_reset_yes.script"), kRestartStatus) << ReportText();
    EXPECT_NE(HostText(settings).find(shipped), std::string::npos);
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

// Mended: a map without a list of its files was read as it is with no word; the map's details
// under Settings -> Information say so.
class ScriptInformation : public SettingsScriptRun {};

TEST_F(ScriptInformation, SaysWhenTheMapHasNoListOfItsFilesAtBothSizes)
{
    fs::remove(root() / "Maps" / "Town" / "maps" / "MapFiles.sha1");
    for (const char* size : {"800x480", "480x272"})
        EXPECT_EQ(Play("settings_information_unlisted.script", {"--size", size}), 0) << size << "\n" << ReportText();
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
