// The settings dialog, its popups and the device popups driven by navi-script on a copy of the
// demo root, each run in a child process. Every run passes the start's safety notice first.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string HostText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the demo root, a private runtime folder (the instance lock) and the report folder.
class SettingsScriptRun : public testing::Test {
protected:
    void SetUp() override
    {
#ifndef NAV_DEMO_ROOT
        GTEST_SKIP() << "no demo root in this build (espeak-ng or oggenc missing)";
#else
        base_ = fs::temp_directory_path() / ("navi-script-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "run");
        fs::permissions(base_ / "run", fs::perms::owner_all);
        fs::copy(NAV_DEMO_ROOT, root(), fs::copy_options::recursive);
#endif
    }
    void TearDown() override
    {
        if (!base_.empty())
            fs::remove_all(base_);
    }

    fs::path root() const { return base_ / "root"; }
    fs::path report() const { return base_ / "report"; }
    std::string Report() const { return HostText(report() / "report.txt"); }

    // The exit status of navi-script playing the script of scripts/; -1 when it did not exit.
    int Play(const std::string& script, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {NAVI_SCRIPT_PATH, "--root", root().string(), "--size", "480x272",
                                              "--headless", "--sound", "none", "--script",
                                              std::string(NAV_SCRIPTS_DIR) + "/" + script, "--report",
                                              report().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + (base_ / "run").string()};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("ORVANTA_", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
                environment.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, NAVI_SCRIPT_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -2;
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    fs::path base_;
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
    ASSERT_EQ(Play("settings_categories.script"), 0) << Report();
    const std::string changed = HostText(settings);
    EXPECT_NE(changed, before);
    ASSERT_EQ(Play("start_again.script"), 0) << Report();
    EXPECT_EQ(HostText(settings), changed);
}

// Disabled: the GPS popup (38) shows the parked fix, but its close button (364) leaves it open.
class DISABLED_ScriptGpsSettings : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptGpsSettings, ShowsTheParkedFixThenTheAutodetectQuestionAndTheGpsSettings)
{
    EXPECT_EQ(Play("gps_settings.script"), 0) << Report();
}

// Disabled: the logbook button of the destination selection opens no popup and reports nothing.
class DISABLED_ScriptLogbookTrip : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptLogbookTrip, StartsUpdatesAndEndsATrip)
{
    EXPECT_EQ(Play("logbook_trip.script"), 0) << Report();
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
    EXPECT_EQ(Play("power_warning.script", {"--power-supply", power.string()}), 0) << Report();
}

// Disabled: the maker's popup (48) opens with its picture, but its close button leaves it open.
class DISABLED_ScriptMakerPicture : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptMakerPicture, OpensFromTheSettingsAndCloses)
{
    EXPECT_EQ(Play("maker_picture.script"), 0) << Report();
}

// Disabled: after the PIN typed into the new-PIN popup (79) the next start asks for none.
class DISABLED_ScriptPin : public SettingsScriptRun {};

TEST_F(DISABLED_ScriptPin, APinSetInTheSettingsIsAskedForAtTheNextStart)
{
    ASSERT_EQ(Play("pin_set.script"), 0) << Report();
    fs::remove_all(report());
    EXPECT_EQ(Play("pin_unlock.script"), 0) << Report();
}

class ScriptOrientation : public SettingsScriptRun {};

TEST_F(ScriptOrientation, PortraitAndBackEachReachTheSettingsAgain)
{
    EXPECT_EQ(Play("orientation.script"), 0) << Report();
}

} // namespace
