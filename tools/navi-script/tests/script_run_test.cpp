// The scripts of scripts/ played by navi-script on a copy of the demo root the build made, at
// 480x272 on the headless window, each in a child process: its exit status after the shutdown
// and what it left behind.
#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/imagewriter/image_writers.h"
#include "tools/navi-script/player.h"
#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

namespace fs = std::filesystem;

using scriptrun::HostText;

void WriteHostText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

using ScriptRun = scriptrun::ScriptRunOnDemoRoot;

// Needs no demo root: the script is refused before the program starts.
TEST(ScriptRefused, AScriptThatDoesNotParseEndsWithStatusTwoBeforeTheStart)
{
    const fs::path base = fs::temp_directory_path() / ("navi-script-refused-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root");
    WriteHostText(base / "bad.script", "wait-dialog 9\nclick OBJ_NO_SUCH_BUTTON\n");
    const std::string command = std::string("'") + NAVI_SCRIPT_PATH + "' --root '" + (base / "root").string() +
                                "' --headless --sound none --script '" + (base / "bad.script").string() +
                                "' --report '" + (base / "report").string() + "' 2> '" + (base / "err.txt").string() +
                                "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(HostText(base / "err.txt").find("bad.script: line 2: unknown symbol OBJ_NO_SUCH_BUTTON"),
              std::string::npos)
        << HostText(base / "err.txt");
    EXPECT_TRUE(fs::is_empty(base / "root")); // nothing started, nothing written
    fs::remove_all(base);
}

// Needs no demo root: a serial port that names no port and device is refused before the start.
TEST(ScriptRefused, ASerialPortWithoutPortAndDeviceEndsWithStatusTwoBeforeTheStart)
{
    const fs::path base = fs::temp_directory_path() / ("navi-script-port-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root");
    for (const char* value :
         {"COM1", "COM1=", "=/dev/null", "1=/dev/null", "COM=/dev/null", "COM1x=/dev/null", "COM99999=/dev/null"}) {
        SCOPED_TRACE(value);
        const std::string command = std::string("'") + NAVI_SCRIPT_PATH + "' --root '" + (base / "root").string() +
                                    "' --headless --sound none --script '" + NAV_SCRIPTS_DIR +
                                    "/quit.script' --report '" + (base / "report").string() + "' --serial-port '" +
                                    value + "' 2> '" + (base / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(HostText(base / "err.txt").find("--serial-port is not PORT=DEVICE"), std::string::npos)
            << HostText(base / "err.txt");
    }
    EXPECT_TRUE(fs::is_empty(base / "root"));
    fs::remove_all(base);
}

class ScriptQuit : public ScriptRun {};

TEST_F(ScriptQuit, AQuitAfterTheStartEndsThroughTheShutdownWithStatusZero)
{
    EXPECT_EQ(Play("quit.script"), 0);
    EXPECT_FALSE(fs::exists(report() / "report.txt"));
}

class ScriptTimeOut : public ScriptRun {};

TEST_F(ScriptTimeOut, AWaitThatTimesOutFailsWithItsReportAfterTheShutdown)
{
    EXPECT_EQ(Play("wait_visible_times_out.script"), naviscript::kExitStatusScriptFailed);
    const std::string text = HostText(report() / "report.txt");
    EXPECT_NE(text.find("line 5 (wait-visible 9999 within 1500): timed out after 1500 ms"), std::string::npos) << text;
    // What is shown by then depends on how far the start came; the sections are there. The
    // start's misses of loose files that the pack serves are no errors, so none is reported.
    EXPECT_NE(text.find("\ndialogs shown:"), std::string::npos) << text;
    EXPECT_NE(text.find("\nvisible objects:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nlast trace reports:\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("from disk"), std::string::npos) << text;
    SDL_Surface* shot = SDL_LoadBMP((report() / "screenshot.bmp").c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->w, 480);
    EXPECT_EQ(shot->h, 272);
    SDL_FreeSurface(shot);
}

TEST_F(ScriptTimeOut, AWaitForADialogThatNeverComesFailsWithinItsTimeOutWithItsReport)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Play("wait_dialog_times_out.script"), naviscript::kExitStatusScriptFailed);
    // The start and the shutdown around the wait take seconds; a wait that ignored its limit
    // would run into the default of twenty.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(18));
    const std::string text = HostText(report() / "report.txt");
    EXPECT_NE(text.find("line 5 (wait-dialog DLG_ROUTE_LIST within 1500): timed out after 1500 ms"), std::string::npos)
        << text;
    EXPECT_TRUE(fs::exists(report() / "screenshot.bmp"));
}

// A start picture shadowed by a cut loose file: the resource handler opens disk files first.
class ScriptErrorReport : public ScriptRun {
protected:
    void ShadowStartPicture()
    {
        PngSpec spec;
        spec.width = 8;
        spec.height = 8;
        spec.samples.assign(8 * 8 * 3, 200);
        const std::vector<uint8_t> png = WritePng(spec);
        ASSERT_GT(png.size(), 40u);
        WriteHostText(root() / "start" / "pictures" / "IMG_START_FRAME_2.png",
                      std::string(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
    }
};

TEST_F(ScriptErrorReport, AReportOffTheAllowListFailsTheRunAndOnItTheRunGoesOn)
{
    ShadowStartPicture();
    EXPECT_EQ(Play("error_report_fails.script"), naviscript::kExitStatusScriptFailed);
    const std::string text = HostText(report() / "report.txt");
    EXPECT_NE(text.find("an error report the script does not allow"), std::string::npos) << text;
    EXPECT_NE(text.find("could not load image 'start/pictures/IMG_START_FRAME_2.png'"), std::string::npos) << text;

    fs::remove_all(report());
    EXPECT_EQ(Play("error_report_allowed.script"), 0);
    EXPECT_FALSE(fs::exists(report() / "report.txt"));
}

class ScriptSafetyNotice : public ScriptRun {};

TEST_F(ScriptSafetyNotice, BlocksDialogNineUntilAccepted)
{
    EXPECT_EQ(Play("safety_notice.script"), 0) << HostText(report() / "report.txt");
}

// A root without a stored distance unit.
class ScriptUnitList : public ScriptRun {
protected:
    void ForgetTheUnit()
    {
        for (const char* name : {"UserSettingsLanguage.xml", "UserSettingsLanguage.default"}) {
            std::string text = HostText(root() / "Settings" / name);
            const size_t at = text.find("<DistanceUnit>0</DistanceUnit>");
            ASSERT_NE(at, std::string::npos) << name;
            text.erase(at, std::string("<DistanceUnit>0</DistanceUnit>").size());
            WriteHostText(root() / "Settings" / name, text);
        }
    }
};

TEST_F(ScriptUnitList, ComesFirstWithoutAStoredUnitAndStoresTheChoice)
{
    ForgetTheUnit();
    EXPECT_EQ(Play("unit_list.script"), 0) << HostText(report() / "report.txt");
    // Miles, the list's second line, is unit 1.
    EXPECT_NE(HostText(root() / "Settings" / "UserSettingsLanguage.xml").find("<DistanceUnit>1</DistanceUnit>"),
              std::string::npos);
}

// The program quits by itself before the script's end: the run fails, not passes.
TEST_F(ScriptUnitList, LeftWithoutAChoiceTheProgramQuitsAndTheUnfinishedRunFails)
{
    ForgetTheUnit();
    EXPECT_EQ(Play("unit_list_left.script"), naviscript::kExitStatusScriptFailed);
    EXPECT_EQ(HostText(root() / "Settings" / "UserSettingsLanguage.xml").find("<DistanceUnit>"), std::string::npos);
}

// The hardware keys are connected once the notice is accepted. The info key is pressed twice and
// zoom out once between: two files, the info key's. Mended: the first key, played as the notice
// was accepted, found no key map yet and failed the run; it waits for the keys.
class ScriptScreenshotKey : public ScriptRun {};

TEST_F(ScriptScreenshotKey, TheInfoKeyWritesABitmapOfTheWindowsSize)
{
    ASSERT_EQ(Play("screenshot_key.script"), 0) << HostText(report() / "report.txt");
    std::vector<fs::path> shots;
    // The screenshot service's folder; the root holds pictures of its own (the landmarks').
    for (const auto& entry : fs::recursive_directory_iterator(root()))
        if (entry.path().extension() == ".bmp" && entry.path().parent_path().filename() == "NaviShots")
            shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 2u);
    std::sort(shots.begin(), shots.end());
    EXPECT_EQ(shots[0].filename(), "NaviShot001.bmp");
    EXPECT_EQ(shots[1].filename(), "NaviShot002.bmp");
    for (const fs::path& path : shots) {
        SDL_Surface* shot = SDL_LoadBMP(path.c_str());
        ASSERT_NE(shot, nullptr) << SDL_GetError();
        EXPECT_EQ(shot->w, 480);
        EXPECT_EQ(shot->h, 272);
        SDL_FreeSurface(shot);
    }
}

} // namespace
