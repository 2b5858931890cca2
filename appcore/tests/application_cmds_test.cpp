/*
 * Runs the application's small one-shot commands against a real command handler, and checks the
 * command factory and the power key switch on their own. The command tests post through RunOnce,
 * which pumps the queue, and then use Queued to see that the command has left the handler. The map
 * style test adds a generated town, settings files and a navigation core with a drawing thread, so
 * it waits for frames instead of expecting them at once. Much of the state is process-wide, so the
 * tests put it back at their end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appcore/application_cmds.h"
#include "appcore/nav_command_factory.h"
#include "appcore/power_key_switch.h"
#include "appcore/tests/settings_model_fixture.h"
#include "appcore/tests/shared_town.h"
#include "base/listener_list.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/tests/town_database.h"
#include "platform/device_services.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/map_writer.h"

namespace {

using namespace std::chrono_literals;

// Logs its runs and its deletion.
struct LoggedCommand : CGUICommand {
    // The log is held by reference and written even on deletion, so it must outlive the command.
    LoggedCommand(std::vector<std::string>& log, std::string name) : CGUICommand(0), log(log), name(std::move(name)) {}
    ~LoggedCommand() override { log.push_back("deleted " + name); }
    void Do() override { log.push_back("ran " + name); }
    std::vector<std::string>& log;
    std::string name;
};

// Gives each test its own command handler, so no command is left over from the test before.
class OneShotCommands : public testing::Test {
protected:
    void SetUp() override { CGUICommandHandler::CreateInstance(); }
    void TearDown() override { CGUICommandHandler::DeleteInstance(); }
    static CGUICommandHandler& Handler() { return *CGUICommandHandler::GetInstance(); }
    // Posts the command and runs the queue until nothing waits or works.
    static void RunOnce(CGUICommand* command)
    {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Handler().AddCommand(command));
        // The limit of 20 passes keeps a command that does not finish from hanging the test; the
        // Queued check afterwards then reports it.
        for (int pass = 0; pass < 20 && Handler().GetWaitingCount() + Handler().GetWorkingCount() > 0; ++pass)
            Handler().Process();
    }
    // Idle and completed commands count as well, so 0 means the command is gone from the handler,
    // not merely done.
    static uint32_t Queued()
    {
        return Handler().GetIdleCount() + Handler().GetWaitingCount() + Handler().GetWorkingCount() +
               Handler().GetCompletedCount();
    }
};

// The test keeps its own shared pointer to this object, so the count can still be read after the
// slot is cleared.
struct RecordingStarter : ITmcRecalculationStarter {
    void StartTmcRecalculation() override { ++starts; }
    int starts = 0;
};

} // namespace

TEST(NavCommandFactory, MakesTheSwitchThroughTheInstalledBuilderUntilReleased)
{
    const std::shared_ptr<CNavCommandFactory> factory = CNavCommandFactory::Instance();
    ASSERT_TRUE(factory);
    EXPECT_EQ(CNavCommandFactory::Instance(), factory) << "one factory";

    // Made-up addresses that are only compared and passed on, not dereferenced.
    CGUICommand* const followUp = reinterpret_cast<CGUICommand*>(0x10);
    CGUICommand* const made = reinterpret_cast<CGUICommand*>(0x20);
    EXPECT_EQ(factory->CreateSwitchDialogCommand(1, 2, 3, followUp, true), nullptr) << "no builder yet";

    struct Call {
        int32_t from, to, focus;
        CGUICommand* followUp;
        bool check;
    };
    std::vector<Call> calls;
    // The builder captures local variables by reference, so it has to be taken out again before
    // the test ends.
    CNavCommandFactory::SetSwitchDialogBuilder(
        [&](int32_t from, int32_t to, int32_t focus, CGUICommand* next, bool check) {
            calls.push_back({from, to, focus, next, check});
            return made;
        });
    EXPECT_EQ(factory->CreateSwitchDialogCommand(59, 3, 526, followUp, false), made);
    // One call with the arguments unchanged and in order shows that the factory only hands them
    // through.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].from, 59);
    EXPECT_EQ(calls[0].to, 3);
    EXPECT_EQ(calls[0].focus, 526);
    EXPECT_EQ(calls[0].followUp, followUp);
    EXPECT_FALSE(calls[0].check);
    CNavCommandFactory::SetSwitchDialogBuilder({});

    CNavCommandFactory::Release();
    // Asked twice, because the first call after the release must not make a new factory for the
    // second to find.
    EXPECT_FALSE(CNavCommandFactory::Instance()) << "released: not made again";
    EXPECT_FALSE(CNavCommandFactory::Instance());
    EXPECT_TRUE(factory) << "a holder keeps its factory";
    CNavCommandFactory::RestartForTesting();
    EXPECT_TRUE(CNavCommandFactory::Instance());
    // Released and restarted once more, so later tests in the same process can get a factory
    // again.
    CNavCommandFactory::Release();
    CNavCommandFactory::RestartForTesting();
}

TEST(PowerKeySwitch, OffWhenMadeThenAsTheStartUpSays)
{
    plat::ClearDeviceRecord();
    // Switched on beforehand; otherwise the off state below could not be credited to the
    // constructor.
    plat::ActivatePowerKey(true);
    {
        CPowerKeySwitch powerKey;
        EXPECT_FALSE(plat::GetDeviceRecord().powerKeyActive) << "made: the key is off";
        powerKey.Activate(true);
        EXPECT_TRUE(plat::GetDeviceRecord().powerKeyActive);
        powerKey.Activate(false);
        EXPECT_FALSE(plat::GetDeviceRecord().powerKeyActive);
    }
    EXPECT_EQ(&CPowerKeySwitch::Instance(), &CPowerKeySwitch::Instance()) << "one object, made on first use";
    CPowerKeySwitch::Instance().Activate(true);
    EXPECT_TRUE(plat::GetDeviceRecord().powerKeyActive);
    // The record is global, so it is cleared for the tests that follow.
    plat::ClearDeviceRecord();
}

TEST_F(OneShotCommands, TheTmcRecalculationStartsOnceThroughTheMainObject)
{
    auto starter = std::make_shared<RecordingStarter>();
    ServiceSlot<ITmcRecalculationStarter>::InstallObject(starter);
    RunOnce(new CStartTmcRecalculationCmd());
    EXPECT_EQ(starter->starts, 1);
    EXPECT_EQ(Queued(), 0u) << "the command removed itself";
    // With the slot empty the same command must still run through and leave the queue, but the
    // count stays at 1.
    ServiceSlot<ITmcRecalculationStarter>::Clear();

    RunOnce(new CStartTmcRecalculationCmd());
    EXPECT_EQ(starter->starts, 1) << "no main object: nothing starts";
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(OneShotCommands, TheRemoveCommandTakesTheOtherCommandAndItselfOut)
{
    std::vector<std::string> log;
    // The test does not post this command itself. A log holding "deleted idle" without "ran idle"
    // shows that it was taken out without its Do being called.
    auto* idle = new LoggedCommand(log, "idle");
    RunOnce(new CRemoveCommandCmd(idle));
    EXPECT_EQ(log, (std::vector<std::string>{"deleted idle"})) << "removed without running";
    EXPECT_EQ(Queued(), 0u);

    RunOnce(new CRemoveCommandCmd(nullptr));
    EXPECT_EQ(Queued(), 0u) << "nothing to remove: it still leaves";
}

namespace {

// Counts the frames the map control hands over.
struct FrameCounter : ListenerTarget {
    // Disconnects before the counter goes away, so the map control cannot call into a destroyed
    // object.
    ~FrameCounter() { DisconnectAll(); }
    void OnView() { frames.fetch_add(1); }
    // Atomic because the drawing thread counts while the test thread reads.
    std::atomic<int> frames{0};
};

// Polls every 10 ms, 500 times, so it waits about 5 seconds at most, then checks a last time.
bool Eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

} // namespace

// The generated town opened by a real navigation core whose map control draws on its thread.
class MapStyleOnTown : public OneShotCommands {
protected:
    // The order matters: the map, the database folder and NaviLib.ini must be on disk before the
    // core opens. The listener is connected before the drawing thread starts, so the first frame
    // is counted too.
    void SetUp() override
    {
        OneShotCommands::SetUp();
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root.Path());
        std::filesystem::create_directories(root.Path() / "Nav");
        // Names the folder the map was written to, seen from the device root.
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        // Points the user settings at App/User, where StoreStyle writes its files.
        Put("App/Settings/ApplicationSettingsPathes.xml",
            settings_model_test::Doc("<UserSettings>./User</UserSettings>"));
        Put("App/Settings/ApplicationSettings.xml", settings_model_test::Doc(""));
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core && core->Open());
        control = core->GetWholeMapControl(true);
        ASSERT_TRUE(control && control->Create(64, 48, nullptr));
        ConnectListener(control->viewList, &frames, &FrameCounter::OnView);
        control->EnableDrawingThread(true);
    }
    // Runs even when SetUp stopped at a failed assertion, hence the checks for the control and the
    // core. The listener and the drawing thread go first, then the control, and the core is closed
    // and released after them.
    void TearDown() override
    {
        frames.DisconnectAll();
        if (control)
            control->EnableDrawingThread(false);
        control.reset();
        if (core)
            core->Close();
        core.Reset();
        ReleaseNaviLibCore();
        OneShotCommands::TearDown();
    }
    void Put(const char* rel, const std::string& text)
    {
        const auto path = root.Path() / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The user settings with the stored style, or without the key when empty.
    void StoreStyle(const std::string& style)
    {
        // An empty style leaves out the whole element, which tests a missing key rather than an
        // empty value.
        Put("App/User/UserSettings.xml",
            settings_model_test::Doc(
                style.empty() ? "" : "<MapStyles><CurrentMapStyle>" + style + "</CurrentMapStyle></MapStyles>"));
        Put("App/User/UserSettingsLanguage.xml", settings_model_test::Doc(""));
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        settings->SetBasePath(L"/App");
        // The paths are loaded first, as they tell where the user settings lie.
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadSettings(), 1);
    }
    // Waits until no frame is pending.
    int QuietFrames()
    {
        // No count is negative, so the loop waits at least once. It ends when two readings 100 ms
        // apart are equal.
        int seen = -1;
        while (seen != frames.frames.load()) {
            seen = frames.frames.load();
            std::this_thread::sleep_for(100ms);
        }
        return seen;
    }

    // Declared first and so destroyed last: the folder outlasts the core and the control that use
    // its files.
    TemporaryDeviceRoot root{"mapstyle"};
    six::RefCntPtr<NaviLibCoreImpl> core;
    std::shared_ptr<MapControlImpl> control;
    FrameCounter frames;
};

TEST_F(MapStyleOnTown, TheNamedOrStoredStyleIsSetAndTheMapRedrawn)
{
    struct Case {
        const char* what;
        std::wstring name;
        std::string stored;
        std::wstring expected;
    } cases[] = {
        {"a name wins over the stored style", L"\\Styles\\Given.mpl", "\\Styles\\Stored.mpl", L"\\Styles\\Given.mpl"},
        {"an empty name takes the stored style", L"", "\\Styles\\Stored.mpl", L"\\Styles\\Stored.mpl"},
        {"no name and none stored: no style", L"", "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreStyle(c.stored);
        // A style that no case expects, so the final value, even the empty one, can only come from
        // the command.
        control->SetMapStyle(L"\\Styles\\Before.mpl");
        // Lets the redraws caused by the line above run out, so a higher count later belongs to
        // the command.
        const int before = QuietFrames();
        RunOnce(new CApplyMapStyleCmd(c.name));
        EXPECT_EQ(Queued(), 0u) << "the command removed itself";
        EXPECT_EQ(control->GetMapStyle(), c.expected);
        // The frame is drawn on another thread and may come after RunOnce returns, so the test
        // polls for it.
        EXPECT_TRUE(Eventually([&] { return frames.frames.load() > before; })) << "redrawn on the drawing thread";
    }
}
