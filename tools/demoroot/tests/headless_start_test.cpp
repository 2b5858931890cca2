// The program's start on a copy of the demo root the build made, at 480x272 on the headless
// window, in a child process (the navigation shutdown ends the process): the application
// object's Init, its passes driven here, then what the start brought up, written to a file the
// test reads, and the shutdown's exit status.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/my_gui.h"
#include "base/services/tmc_manager.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_timer.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/window.h"
#include "positioning/gps_manager.h"

// The parent test snapshots the built root, copies it into a temporary folder and starts this same
// test binary again with a filter that selects the child test. The child learns its root, screen
// size and report path from environment variables, runs Init, repeats Pass until the replays
// deliver or time runs out, and writes its findings as "key=value" lines. Once the child has
// ended, the parent reads the lines back with Fields and compares them, then checks that the built
// root still matches its snapshot. The child's last lines stand on either side of the call that
// should end the process, so which of them are there tells where it ended.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Also the child's switch: without this variable the child test skips itself, so an ordinary run
// of the whole binary does not start the program in the test process.
constexpr const char* kOutputVariable = "DEMOROOT_START_OUTPUT";

std::string HostText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = HostText(entry.path());
    return files;
}

// "key=value" lines.
std::map<std::string, std::string> Fields(const std::string& text)
{
    // Splits at the first '=' only, so a value may hold more of them; a line without one is
    // skipped, and a repeated key keeps its last value.
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without its newline still counts; at then becomes size + 1, which ends the
        // loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        at = end + 1;
    }
    return fields;
}

// Stands in for the GUI commands the start builds until the program's own are installed.
class StandInCommand : public CGUICommand {
public:
    StandInCommand() : CGUICommand(0) {}
    void Do() override {}
};

// One pass of the main loop without input: events, commands, timers.
void Pass()
{
    // The instances are fetched anew at each pass and skipped while null, so a pass may run
    // whatever of the three exists.
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
        events->HandleEvent(nullptr);
    if (CGUICommandHandler* commands = CGUICommandHandler::GetInstance())
        commands->Process();
    if (CGUITimer* timers = CGUITimer::GetInstance())
        timers->Process();
}

#ifdef NAV_DEMO_ROOT

// The parent: a copy of the built root, a private runtime folder, the child, its report.
TEST(DemoRootStart, TheProgramStartsOnACopyAtTheNativeSize)
{
    const fs::path built = NAV_DEMO_ROOT;
    ASSERT_TRUE(fs::is_directory(built)) << built;
    const auto pristine = Snapshot(built);
    // The process id keeps runs side by side apart; a folder left under the same id is cleared
    // first.
    const fs::path base = fs::temp_directory_path() / ("demoroot-start-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "run");
    // The XDG rules want a runtime folder that its owner alone can access, whatever the umask
    // gave.
    chmod((base / "run").c_str(), 0700);
    fs::copy(built, base / "root", fs::copy_options::recursive);
    const fs::path output = base / "start.txt";

    std::vector<std::string> environment = {
        "ORVANTA_HEADLESS=1", "ORVANTA_SCREEN_SIZE=480x272", "ORVANTA_DEVICE_ROOT=" + (base / "root").string(),
        "XDG_RUNTIME_DIR=" + (base / "run").string(), std::string(kOutputVariable) + "=" + output.string()};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // rfind at position 0 tests the prefix alone: an inherited "ORVANTA_X=1" is dropped,
        // "MY_ORVANTA_X=1" is kept. The settings above thus have no second value from the caller's
        // environment.
        if (entry.rfind("ORVANTA_", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            environment.push_back(entry);
    }
    std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=DemoRootStartChild.*"};
    // These pointers lead into the strings' own buffers, so both string vectors must be complete
    // before this and stay unchanged until the spawn. Each array ends with a null pointer, as exec
    // expects.
    std::vector<char*> argv, envp;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    const std::map<std::string, std::string> found = Fields(HostText(output));
    // The message is evaluated only when the expectation fails, and then the key exists; at()
    // would throw without it.
    EXPECT_EQ(found.count("failed"), 0u) << found.at("failed");
    EXPECT_EQ(found.count("shutdown"), 1u) << "the child ended before its report";
    EXPECT_EQ(found.count("after-shutdown"), 0u) << "the navigation shutdown did not end the process";
    // The exit status has a meaning only for a normal exit; a child ended by a signal stops here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto field = [&](const char* key) { return found.count(key) ? found.at(key) : std::string("(none)"); };
    EXPECT_EQ(field("maps"), "1") << "the town is the only map";
    EXPECT_EQ(field("map-open"), "1");
    EXPECT_NE(field("map").find("Town"), std::string::npos) << field("map");
    EXPECT_EQ(field("gps-simulating"), "1");
    EXPECT_EQ(field("gps-fix"), "1");
    EXPECT_NE(field("tmc-messages"), "0");
    // A missing field reads "(none)", which also differs from "0", so the line above alone would
    // pass without a report.
    EXPECT_NE(field("tmc-messages"), "(none)");
    EXPECT_EQ(field("first-switch"), "-1 9");
    EXPECT_EQ(field("start-dialogs"), "2") << "both start animations shown";

    EXPECT_TRUE(Snapshot(built) == pristine) << "the build's root was written to";
    fs::remove_all(base);
}

#endif

// The child's side, run only in the child the test above starts.
TEST(DemoRootStartChild, StartsReportsAndShutsDown)
{
    const char* outputPath = std::getenv(kOutputVariable);
    if (!outputPath)
        GTEST_SKIP() << "run by DemoRootStart in a child process";
    std::ofstream report(outputPath);
    // Flushed line by line, because the process is expected to end inside a later call, where the
    // stream's destructor would not run and buffered lines would be lost.
    auto put = [&](const std::string& key, const std::string& value) {
        report << key << "=" << value << "\n" << std::flush;
    };

    // Keeps the first switch only, as "from to". The builders must be installed before Init, since
    // the value is reported right after it.
    std::string firstSwitch;
    CAppBuilders& builders = GetAppBuilders();
    builders.navSwitchDialogCommand.Install([&](int32_t from, int32_t to, int32_t, bool, bool) -> CGUICommand* {
        if (firstSwitch.empty())
            firstSwitch = std::to_string(from) + " " + std::to_string(to);
        return new StandInCommand();
    });
    builders.navShowTaskbarCommand.Install([](bool) -> CGUICommand* { return new StandInCommand(); });

    int32_t width = 0, height = 0;
    plat::GetScreenSize(width, height);
    put("screen", std::to_string(width) + "x" + std::to_string(height));
    // The size goes in with the pixels above the low 16 bits: 480 becomes 31457280.
    auto gui = std::make_unique<CMyGUI>(1, 0, 0, width << 16, height << 16, 1);
    try {
        gui->Init();
    } catch (const CGUIException& failed) {
        put("failed", failed.GetMessage().GetData());
        return;
    } catch (...) {
        put("failed", "Init threw");
        return;
    }
    put("first-switch", firstSwitch);
    put("start-dialogs", std::to_string(gui->GetNumberOfObjects()));

    // The start-up command runs at the first pass; the replays deliver within seconds.
    six::RefCntPtr<NaviLibCoreImpl> core;
    // Declared outside the loop because the report below reads what the last pass found.
    six::RefCntPtr<GPSManagerImpl> gps;
    std::shared_ptr<ITmcManager> tmc;
    int32_t messages = 0;
    // At most about 30 seconds of passes. Running out is no failure here: the fields then show
    // what was not reached, such as "gps-fix=0".
    const uint64_t deadline = plat::GetTickCount64() + 30000;
    try {
        while (plat::GetTickCount64() < deadline) {
            Pass();
            core = GetNaviLibCoreImpl();
            gps = core ? core->GetGPSManager(false) : six::RefCntPtr<GPSManagerImpl>();
            tmc = core ? core->GetTMCManager(false) : nullptr;
            std::unique_ptr<TmcMessageList> list = tmc ? tmc->GetMessageList(-1) : nullptr;
            messages = list ? list->Count() : 0;
            if (gps && gps->HasFix() && messages > 0)
                break;
            plat::Sleep(10);
        }
    } catch (const CGUIException& failed) {
        // Unlike a failed Init, this goes on to report the state reached so far.
        put("failed", failed.GetMessage().GetData());
    }

    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    std::vector<std::wstring> list;
    // -1 tells a missing map object from an empty map list, which gives 0.
    put("maps", std::to_string(maps ? maps->GetMapList(list) : -1));
    put("map", maps ? plat::WideToUtf8(maps->GetCurrentMapFolder()) : "");
    put("map-open", maps && maps->IsMapOpen(nullptr) ? "1" : "0");
    put("gps-simulating", gps && gps->IsSimulating() ? "1" : "0");
    put("gps-fix", gps && gps->HasFix() ? "1" : "0");
    put("tmc-messages", std::to_string(messages));
    // These two lines are for a reader of the report; the parent compares neither.
    if (tmc) {
        int32_t status = 0, count = 0, frequency = 0, quality = 0, pi = 0;
        std::wstring station;
        tmc->GetStatus(status, count);
        tmc->GetStationInfo(frequency, quality, station, pi);
        put("tmc-status", std::to_string(status) + " " + std::to_string(count));
        put("tmc-station", plat::WideToUtf8(station) + " " + std::to_string(pi));
    }
    // Must be written before the removal, which is not expected to return.
    put("shutdown", "1");
    gui->RemoveAllObjects();
    put("after-shutdown", "1");
}

} // namespace
