// The plug-in host's command thread over a real core on the generated town: the test module
// hands out the commands, the thread carries them out against the session state and the core
// while the test thread waits for the module to be idle again and runs the posted commands.
#include "appcore/plugin_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/nav_session_state.h"
#include "appcore/plugin_module.h"
#include "appcore/tests/shared_town.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/tests/town_database.h"
#include "platform/file.h"
#include "platform/shared_module.h"
#include "platform/tests/temporary_device_root.h"
#include "platform/text.h"
#include "tools/mapgen/town_folder.h"
#include "positioning/tests/fixed_gps_position.h"

namespace {

// Wraps the inner elements in the head shared by the settings files here. An empty inner gives a
// well-formed document that holds only the product and version.
std::string Doc(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>" +
           inner + "</Settings>";
}

// Widens each char by itself without decoding, which suits ASCII names. A two-byte UTF-8 letter
// would come out as two wide characters and no longer match its street or city.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// A posted interface command that logs its name when the interface thread runs it.
class LoggedCommand : public CGUICommand {
public:
    // The command keeps a reference to the log, so the log has to outlive every command that is
    // still queued.
    LoggedCommand(std::string name, std::vector<std::string>& log) : CGUICommand(0), name_(std::move(name)), log_(log)
    {}
    void Do() override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_; // written on the interface (test) thread only
};

// Making a command logs nothing; the name is written when the command runs. The log therefore
// shows the order in which the queue ran the commands and stays empty until RunPosted.
class LoggingCommandFactory : public IPluginCommandFactory {
public:
    explicit LoggingCommandFactory(std::vector<std::string>& log) : log_(log) {}
    CGUICommand* MakeMapModeChangeCommand(int32_t mode) override { return Make("map mode " + std::to_string(mode)); }
    CGUICommand* MakeShowTargetOnMapCommand() override { return Make("show target"); }
    CGUICommand* MakeStopNavigationCommand() override { return Make("stop navigation"); }
    CGUICommand* MakeCalculateRoutePlanCommand() override { return Make("calculate plan"); }

private:
    // Registers each command with the handler singleton right away, so that handler must exist
    // before the factory is installed and until the slot is cleared.
    CGUICommand* Make(const std::string& name)
    {
        auto* command = new LoggedCommand(name, log_);
        CGUICommandHandler::GetInstance()->RegisterCommand(command);
        return command;
    }
    std::vector<std::string>& log_;
};

class PluginCommandsThreads : public ::testing::Test {
protected:
    // Builds everything from the bottom up: map files, settings, core, session, command queue and
    // factory, and the host last. The host's thread can carry out a command as soon as it runs, so
    // all that such a command reaches has to be in place by then.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root_.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root_.Path());
        fs::create_directories(root_.Path() / "Nav");
        // The core's ini file names \Town, which under the temporary device root is the folder the
        // town was written to above.
        std::ofstream(root_.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root_.Path() / rel;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        };
        // The paths file sends the user settings to ./User. With the base path /App that is
        // App/User, where the two user files below are put.
        put("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", Doc(""));
        put("App/User/UserSettings.xml", Doc(""));
        put("App/User/UserSettingsLanguage.xml", Doc(""));
        six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        settings->SetBasePath(L"/App");
        // The paths are loaded before the settings, since they tell where the user files lie.
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadSettings(), 1);

        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        // Gives the core a null voice, so it opens without any speech output.
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        core_ = GetNaviLibCoreImpl();
        ASSERT_TRUE(core_);
        ASSERT_TRUE(core_->Open());
        ASSERT_TRUE(core_->GetMapFunctionalityImpl()->IsMapOpen(nullptr));
        CNavSessionState::Create();
        session_ = CNavSessionState::Instance();
        ASSERT_TRUE(session_);
        session_->Connect();

        CGUICommandHandler::CreateInstance();
        ServiceSlot<IPluginCommandFactory>::InstallObject(std::make_shared<LoggingCommandFactory>(posted_));

        // The program folder is a process-wide setting; the old value is kept so that TearDown can
        // put it back for the tests that follow.
        previousProgram_ = plat::GetProgramFolder();
        fs::create_directories(root_.Path() / "Prog");
        plat::SetProgramFolder(L"\\Prog");
        fs::copy_file(PLUGIN_TEST_MODULE, root_.Path() / "Prog" / QX_MODULE_FILE_NAME);
        // A second handle on the module file that the host loads. The tests rely on both handles
        // reaching the same loaded module, so that a command pushed through this one arrives at
        // the host's thread.
        controls_ = plat::SharedModule::LoadFromProgramFolder(plat::Utf8ToWide(QX_MODULE_FILE_NAME));
        ASSERT_TRUE(controls_);
        // Clears what an earlier test left in the module. It comes before the host is made, so
        // that no thread is yet waiting on that state.
        Control<void (*)()>("TestModule_Reset")();
        host_ = std::make_shared<CPluginHost>();
        ASSERT_TRUE(host_->HasModule());
        ASSERT_TRUE(host_->GetRouteManager());
        ASSERT_TRUE(WaitIdle());
    }
    // Runs even when an assertion ended SetUp early, hence the null checks on the host, the
    // session and the core. The order is that of SetUp reversed.
    void TearDown() override
    {
        // The thread reaches the session and the core: it ends before they go.
        if (host_)
            EXPECT_TRUE(host_->StopCommands());
        host_.reset();
        CPluginModule::Unload();
        controls_.reset();
        plat::SetProgramFolder(previousProgram_);
        ServiceSlot<IPluginCommandFactory>::Clear();
        CGUICommandHandler::DeleteInstance();
        if (session_)
            session_->Disconnect();
        session_.reset();
        CNavSessionState::Release();
        ServiceSlot<INavSessionState>::Clear();
        if (core_)
            core_->Close();
        core_.Reset();
        ReleaseNaviLibCore();
    }

    // The cast takes the signature on trust, so the caller must name the exact type of the export.
    // EXPECT is used because the ASSERT macros cannot stand in a function that returns a value.
    template <class Fn> Fn Control(const char* name)
    {
        auto fn = reinterpret_cast<Fn>(controls_->Symbol(name));
        EXPECT_TRUE(fn) << name;
        return fn;
    }
    // The thread carried out every command handed out and waits in the module again.
    bool WaitIdle() { return Control<int (*)(int)>("TestModule_WaitIdle")(5000) != 0; }
    void Push(int32_t type, const std::wstring& postalCode = L"", const std::wstring& city = L"",
              const std::wstring& street = L"")
    {
        // The zeroed record supplies the end unit of each text, so a text must be shorter than its
        // room; put does not check this.
        std::vector<uint8_t> record(QX_CMD_RECORD_SIZE, 0);
        // The type goes in with its least significant byte first: type 6 becomes 06 00 00 00.
        for (int i = 0; i < 4; ++i)
            record[QX_CMD_TYPE + i] = static_cast<uint8_t>(static_cast<uint32_t>(type) >> (8 * i));
        const auto put = [&record](size_t at, const std::wstring& text) {
            for (size_t i = 0; i < text.size(); ++i) {
                record[at + 2 * i] = static_cast<uint8_t>(text[i]);
                record[at + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
            }
        };
        put(QX_CMD_TEXT1, postalCode);
        put(QX_CMD_TEXT2, city);
        put(QX_CMD_TEXT3, street);
        Control<void (*)(const uint8_t*)>("TestModule_PushCommand")(record.data());
    }
    // An address of the town the address search resolves: a named street and its city.
    void PushTownAddress(size_t index)
    {
        size_t seen = 0;
        for (const mapgen::Street& street : SharedTown().town.streets) {
            // Streets without a name are skipped before the counter moves, so the index counts
            // named streets only. For index 1 the first named street compares 0 with 1 and is
            // passed over, and the second compares 1 with 1 and is pushed.
            if (street.name.empty() || seen++ != index)
                continue;
            Push(1, L"", Wide(SharedTown().town.cities[static_cast<size_t>(street.city)].name), Wide(street.name));
            return;
        }
        ADD_FAILURE() << "the town has no street " << index;
    }
    // Runs what the command thread posted, as the interface thread's loop does.
    void RunPosted()
    {
        CGUICommandHandler& queue = *CGUICommandHandler::GetInstance();
        // A command counts as waiting or as working, so the queue is drained only when both counts
        // are 0. The limit of 20 passes keeps a command that never finishes from hanging the test.
        for (int pass = 0; pass < 20 && (queue.GetWaitingCount() != 0 || queue.GetWorkingCount() != 0); ++pass)
            queue.Process();
    }
    void SetPositionAtTownCentre()
    {
        GeoRect rect;
        core_->GetMapFunctionalityImpl()->GetMapRect(rect);
        // Kept for the later comparison with the start point's coordinates. The middle of the map
        // rectangle is certain to lie within the map.
        centre_ = GeoPoint{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
        session_->SetPosition(
            GpsPositionPtr(six::RefCntPtr<IGPSPosition>(new FixedGpsPosition(2, centre_.x, centre_.y))));
        ASSERT_EQ(session_->GetLastGpsPosition().x, centre_.x);
    }
    // Gives a null target when the plan fills in nothing, so callers assert on the result before
    // using it.
    static TargetPtr At(IRouteManager& plan, int32_t index)
    {
        TargetPtr target;
        plan.GetAt(target, index);
        return target;
    }

    // Declared first and so destroyed last: the folder object outlives the members that work with
    // files below it.
    TemporaryDeviceRoot root_{"plugincmds"};
    six::RefCntPtr<NaviLibCoreImpl> core_;
    std::shared_ptr<CNavSessionState> session_;
    // Filled only while RunPosted runs commands on the test thread, so the tests read it without a
    // lock.
    std::vector<std::string> posted_;
    std::wstring previousProgram_;
    std::unique_ptr<plat::SharedModule> controls_;
    std::shared_ptr<CPluginHost> host_;
    GeoPoint centre_;
};

TEST_F(PluginCommandsThreads, TwoAddressesAndCalculateHandThePlanToTheSessionAndPostThreeCommandsInOrder)
{
    SetPositionAtTownCentre();
    // Taken before the commands are pushed, because the calculate command makes the host move on
    // to another plan.
    std::shared_ptr<IRouteManager> plan = host_->GetRouteManager();
    Push(0);
    PushTownAddress(0);
    PushTownAddress(1);
    Push(6);
    ASSERT_TRUE(WaitIdle());

    // The same object, not a copy, is now the session's plan.
    EXPECT_EQ(session_->GetRouteManager().get(), plan.get());
    // The start from command 0 and the two addresses make three points.
    ASSERT_EQ(plan->GetCount(), 3);
    TargetPtr start = At(*plan, 0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetKind(), kTargetCurrentPosition);
    GeoPoint at;
    ASSERT_TRUE(start->GetPosition(at));
    EXPECT_EQ(at.x, centre_.x);
    EXPECT_EQ(at.y, centre_.y);
    for (int32_t i = 1; i < 3; ++i) {
        TargetPtr address = At(*plan, i);
        ASSERT_TRUE(address);
        EXPECT_TRUE(address->GetResultChain(false)) << "point " << i;
    }
    // The host builds its next plug-in route in a fresh plan.
    std::shared_ptr<IRouteManager> fresh = host_->GetRouteManager();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), plan.get());
    EXPECT_EQ(fresh->GetCount(), 0);

    RunPosted();
    EXPECT_EQ(posted_, (std::vector<std::string>{"map mode 2", "stop navigation", "calculate plan"}));

    // A new plug-in route leaves the plan the session calculates alone.
    Push(0);
    PushTownAddress(0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(session_->GetRouteManager().get(), plan.get());
    EXPECT_EQ(plan->GetCount(), 3);
    // The second route's start and address went into the fresh plan; no calculate command
    // followed, so the host still holds it.
    EXPECT_EQ(fresh->GetCount(), 2);
    EXPECT_EQ(host_->GetRouteManager().get(), fresh.get());
}

TEST_F(PluginCommandsThreads, CalculateWithOnePointOrAnUnresolvedAddressDoesNothing)
{
    SetPositionAtTownCentre();
    std::shared_ptr<IRouteManager> sessionPlan = session_->GetRouteManager();
    std::shared_ptr<IRouteManager> plan = host_->GetRouteManager();
    // Were the two plans the same object from the start, the comparison at the end would prove
    // nothing.
    ASSERT_NE(sessionPlan.get(), plan.get());
    Push(0);
    // This address is not found and adds no point. The plan keeps only its start, so the calculate
    // command that follows has one point and hands over nothing.
    Push(1, L"", L"Nowhereville", L"No Street");
    Push(6);
    Push(3); // not a command the host knows
    ASSERT_TRUE(WaitIdle());
    RunPosted();
    EXPECT_EQ(plan->GetCount(), 1);
    EXPECT_EQ(host_->GetRouteManager().get(), plan.get());
    EXPECT_EQ(session_->GetRouteManager().get(), sessionPlan.get());
    EXPECT_TRUE(posted_.empty());
}

TEST_F(PluginCommandsThreads, StartWithoutAKnownPositionIsAPositionTargetWithoutCoordinates)
{
    // The precondition of this test: no position was set, so the session still reports 0.
    ASSERT_EQ(session_->GetLastGpsPosition().x, 0.0f);
    std::shared_ptr<IRouteManager> plan = host_->GetRouteManager();
    // A start left from an earlier plug-in route is cleared.
    PushTownAddress(0);
    Push(0);
    ASSERT_TRUE(WaitIdle());
    // Had the start been added behind the address, the count would be 2.
    ASSERT_EQ(plan->GetCount(), 1);
    TargetPtr start = At(*plan, 0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetKind(), kTargetCurrentPosition);
    GeoPoint at;
    EXPECT_FALSE(start->GetPosition(at));
}

} // namespace
