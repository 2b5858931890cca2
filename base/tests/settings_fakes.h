/*
 * Lets the settings code run without a device: Services puts one fake into each service slot and
 * makes its own FakeDevice the device services, and its destructor takes them out again. The fakes
 * write down what they are told in public fields, and answer queries from fields that a test can
 * set beforehand. A test reads those fields through the same shared pointers that the slots were
 * given. DeviceRoot supplies a folder tree for the files, and Doc builds the smallest document
 * that the store accepts. The slots are static, so two Services alive together would share them.
 */
#pragma once
// Recording stand-ins for the services that the settings store and the demo player reach,
// and a temporary device root with helpers to lay out settings files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/services/command_factory.h"
#include "base/services/app_core_interface.h"
#include "base/services/poi_overmap_interface.h"
#include "base/services/settings_category_interface.h"
#include "base/service_slot.h"
#include "base/services/gfx_wrap_interface.h"
#include "base/services/command_queue_interface.h"
#include "base/services/navilib_core.h"
#include "base/services/map_view_manager_interface.h"
#include "base/services/session_state_interface.h"
#include "base/services/search_session_interface.h"
#include "platform/device_services.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"

namespace settings_test {

// The start values -7 and -1 show that a setter has not run. The two switches are ints and not
// bools, so that -1 can stand beside 0 for off and 1 for on.
struct FakeSpeech : IAppFunctionality {
    int32_t language = 0;
    int32_t distanceUnit = -7;
    int32_t volume = -1;
    int32_t outputMode = -1;
    int speedDependent = -1; // -1 never set
    int mute = -1;
    int stops = 0;
    SpeedVolumeTable table;
    std::vector<std::pair<std::wstring, std::wstring>> played; // sound, archive
    int32_t GetLanguage() override { return language; }
    void SetDistanceUnit(int32_t unit) override { distanceUnit = unit; }
    int32_t GetDistanceUnit() override { return distanceUnit; }
    void PlaySoundFile(const wchar_t* name, const std::wstring& archive) override
    {
        // A wide string cannot be built from a null pointer, so a call without a name leaves no
        // entry.
        if (name)
            played.emplace_back(name, archive);
    }
    void SetVolume(int32_t percent) override { volume = percent; }
    void SetSpeedDependentVolume(bool on) override { speedDependent = on; }
    void SetSpeedVolumeTable(const SpeedVolumeTable& t) override { table = t; }
    bool SetOutputMode(int32_t mode) override
    {
        // The mode is stored and accepted whatever its value, so a refused mode cannot be played
        // through with this fake.
        outputMode = mode;
        return true;
    }
    void StopOutput() override { ++stops; }
    void SetMute(bool on) override { mute = on; }
    // Not used by the settings and the demo player.
    int32_t LoadPoiCategories(const wchar_t*) override { return 0; }
    void SetLanguage(int32_t, int32_t) override {}
    void SetLanguageSettings(const LanguageSettings&) override {}
    void GetLanguageSettings(LanguageSettings&) override {}
    void SetAnnouncementBeep(bool) override {}
    bool GetAnnouncementBeep() override { return false; }
    void Announce(int32_t) override {}
    int32_t GetVolume() override { return volume; }
    // A switch that was never set holds -1 and reads as off, as IsMuted below does too.
    bool GetSpeedDependentVolume() override { return speedDependent == 1; }
    int32_t GetOutputMode() override { return outputMode; }
    bool IsMuted() override { return mute == 1; }
    std::wstring GetProgramFolder() override { return std::wstring(); }
    void SetSoundFolder(const wchar_t*) override {}
    void ReleaseCaches() override {}
};

struct FakeTmc : ITmcManager {
    // One entry per call in call order, as command, first argument, second argument, so a test can
    // compare a whole sequence at once.
    std::vector<std::vector<int32_t>> calls;
    int32_t ControlTuner(int32_t command, int32_t a, int32_t b) override
    {
        calls.push_back({command, a, b});
        return 0;
    }
};

struct FakeMapControl : IMapControl {
    bool night = false;
    bool IsNightDisplay() override { return night; }
};

struct FakeMaps : IMapFunctionality {
    std::vector<MapListEntry> entries;
    std::vector<std::wstring> removed;
    // The entries are appended to the caller's list, and the result is the full length of that
    // list: with two entries already in it and three here, it returns 5.
    int32_t GetMapList(int32_t, std::vector<MapListEntry>& out) override
    {
        out.insert(out.end(), entries.begin(), entries.end());
        return static_cast<int32_t>(out.size());
    }
    // The path is only noted down. The entry stays in entries, so a later GetMapList still lists
    // it.
    bool RemoveMapListEntry(const MapListEntry& entry) override
    {
        removed.push_back(entry.path);
        return true;
    }
};

// The same four parts are handed out on each call, whatever the bool arguments say. A test sets up
// and inspects a part through the member, for example core->speech->outputMode.
struct FakeCore : INaviLibCore {
    std::shared_ptr<FakeSpeech> speech = std::make_shared<FakeSpeech>();
    std::shared_ptr<FakeTmc> tmc = std::make_shared<FakeTmc>();
    std::shared_ptr<FakeMapControl> mapControl = std::make_shared<FakeMapControl>();
    std::shared_ptr<FakeMaps> maps = std::make_shared<FakeMaps>();
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override { return speech; }
    std::shared_ptr<ITmcManager> GetTMCManager(bool) override { return tmc; }
    std::shared_ptr<IMapControl> GetMapControl(bool) override { return mapControl; }
    std::shared_ptr<IMapFunctionality> GetMapFunctionality() override { return maps; }
};

struct FakeAppCore : INavAppCore {
    std::vector<LanguageSelection> languages;
    void SetLanguage(const LanguageSelection& s) override { languages.push_back(s); }
};

struct FakeSearch : ISearchSessionManager {
    int loads = 0;
    void LoadNearbySearchSettings() override { ++loads; }
};

struct FakeMapView : IMapViewManager {
    int autoZoom = 0;
    int schematic = 0;
    void ApplyAutoZoomSettings() override { ++autoZoom; }
    void LoadSchematicSettings() override { ++schematic; }
};

// A command reduced to a text that tells its kind and argument. Do has no effect, so posting one
// changes nothing in a test.
struct FakeCommand : IGuiCommand {
    std::wstring what;
    explicit FakeCommand(std::wstring w) : what(std::move(w)) {}
    void Do() override {}
};

struct FakeHandler : IGuiCommandHandler {
    std::vector<std::wstring> posted;
    // The cast holds only for commands made by FakeCommands, so the two fakes have to be installed
    // together. Only the text is kept: the command is destroyed on return without being run, and
    // posted lists the texts in the order they came.
    void AddCommand(std::unique_ptr<IGuiCommand> command) override
    {
        posted.push_back(static_cast<FakeCommand*>(command.get())->what);
    }
};

// Tests compare these texts exactly, so their form is part of what the tests rely on: a text id of
// 659 becomes "message 659", and a true flag becomes "property 1".
struct FakeCommands : ICommandFactory {
    std::unique_ptr<IGuiCommand> MakeDeviceResetCommand() override { return std::make_unique<FakeCommand>(L"reset"); }
    std::unique_ptr<IGuiCommand> MakeStoreGlobalPropertyCommand(bool flag) override
    {
        return std::make_unique<FakeCommand>(flag ? L"property 1" : L"property 0");
    }
    std::unique_ptr<IGuiCommand> MakeDemoInactivityCommand(int32_t ms) override
    {
        return std::make_unique<FakeCommand>(L"inactivity " + std::to_wstring(ms));
    }
    std::unique_ptr<IGuiCommand> MakeMessageCommand(int32_t textId) override
    {
        return std::make_unique<FakeCommand>(L"message " + std::to_wstring(textId));
    }
};

// A test can change the size before the code under test asks for it.
struct FakeGfx : IGfxWrap {
    int32_t width = 320;
    int32_t height = 240;
    int32_t GetScreenWidth() override { return width; }
    int32_t GetScreenHeight() override { return height; }
};

struct FakeSession : INavSessionState {
    std::vector<std::map<std::wstring, std::wstring>> table;
    std::vector<std::map<std::wstring, std::wstring>> GetBatteryTable() override { return table; }
};

// FillPage calls are only counted, while Finish keeps each flag, so a test can see both how often
// and with which outcome a category was closed.
struct FakeCategory : ISettingsCategory {
    int32_t kind;
    int fills = 0;
    std::vector<bool> finishes;
    explicit FakeCategory(int32_t k) : kind(k) {}
    bool FillPage(CDialogPage*) override
    {
        ++fills;
        return true;
    }
    int32_t GetKind() const override { return kind; }
    void Finish(bool applied) override { finishes.push_back(applied); }
};

struct FakeCategories : ISettingsCategoryFactory {
    int created = 0;
    int refreshed = 0;
    // The new category belongs to the returned pointer alone, and the factory keeps only the
    // count. A test that wants to look into the category needs a pointer to it that keeps it
    // alive.
    six::RefCntPtr<ISettingsCategory> CreateCategory(int32_t kind) override
    {
        ++created;
        return six::RefCntPtr<ISettingsCategory>(new FakeCategory(kind));
    }
    void RefreshOptionItems(ISettingsCategory&, CDialogPage*) override { ++refreshed; }
};

// Each call is kept, not just the last one, so repeated or superfluous settings of the brightness
// or the clock can be seen.
struct FakeDevice : plat::IDeviceServices {
    std::vector<std::pair<uint32_t, uint32_t>> brightness;
    std::vector<bool> hours24;
    void SetBrightness(uint32_t value, uint32_t maximum) override { brightness.emplace_back(value, maximum); }
    void Set24Hours(bool on) override { hours24.push_back(on); }
};

struct FakePois : IPoiOvermapData {
    std::vector<std::wstring> requested;
    std::vector<std::wstring> released;
    uintptr_t GetImage(const std::wstring& path) override
    {
        // The request is noted before the handle is worked out, so the first image gets 101 and
        // the second 102. A path containing "missing" gets 0 but is counted as well: if it comes
        // second, the third image gets 103.
        requested.push_back(path);
        return path.find(L"missing") == std::wstring::npos ? 100 + requested.size() : 0;
    }
    bool ReleaseImage(const std::wstring& path) override
    {
        // The path is noted and the release accepted even if the image was never requested, so
        // matching the two lists is up to the test.
        released.push_back(path);
        return true;
    }
};

// Every slot installed with a fresh fake; everything cleared again at the end.
struct Services {
    // The slot and this member share the fake, so a test can still read what was recorded after
    // the code under test has let go of it.
    std::shared_ptr<FakeCore> core = std::make_shared<FakeCore>();
    std::shared_ptr<FakeAppCore> appCore = std::make_shared<FakeAppCore>();
    std::shared_ptr<FakeSearch> search = std::make_shared<FakeSearch>();
    std::shared_ptr<FakeMapView> mapView = std::make_shared<FakeMapView>();
    std::shared_ptr<FakeHandler> handler = std::make_shared<FakeHandler>();
    std::shared_ptr<FakeCommands> commands = std::make_shared<FakeCommands>();
    std::shared_ptr<FakeGfx> gfx = std::make_shared<FakeGfx>();
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<FakeCategories> categories = std::make_shared<FakeCategories>();
    std::shared_ptr<FakePois> pois = std::make_shared<FakePois>();
    FakeDevice device;

    Services()
    {
        ServiceSlot<INaviLibCore>::InstallObject(core);
        ServiceSlot<INavAppCore>::InstallObject(appCore);
        ServiceSlot<ISearchSessionManager>::InstallObject(search);
        ServiceSlot<IMapViewManager>::InstallObject(mapView);
        ServiceSlot<IGuiCommandHandler>::InstallObject(handler);
        ServiceSlot<ICommandFactory>::InstallObject(commands);
        ServiceSlot<IGfxWrap>::InstallObject(gfx);
        ServiceSlot<INavSessionState>::InstallObject(session);
        ServiceSlot<ISettingsCategoryFactory>::InstallObject(categories);
        ServiceSlot<IPoiOvermapData>::InstallObject(pois);
        // This hands over the plain address of a member and no ownership, so the Services object
        // must stay in place for as long as the code under test can reach the device services.
        plat::SetDeviceServices(&device);
    }
    // A destructor body runs before the members are destroyed, so the slots are cleared and the
    // device pointer is null before the fake device goes. Leaving one out would let a later test
    // meet the fakes of this one.
    ~Services()
    {
        ServiceSlot<INaviLibCore>::Clear();
        ServiceSlot<INavAppCore>::Clear();
        ServiceSlot<ISearchSessionManager>::Clear();
        ServiceSlot<IMapViewManager>::Clear();
        ServiceSlot<IGuiCommandHandler>::Clear();
        ServiceSlot<ICommandFactory>::Clear();
        ServiceSlot<IGfxWrap>::Clear();
        ServiceSlot<INavSessionState>::Clear();
        ServiceSlot<ISettingsCategoryFactory>::Clear();
        ServiceSlot<IPoiOvermapData>::Clear();
        plat::SetDeviceServices(nullptr);
    }
};

// A fresh device root for one test; the program lives in "/App".
struct DeviceRoot {
    // The order of these two members matters: root is initialised from temporary.Path(), and
    // members are initialised in the order of their declaration.
    TemporaryDeviceRoot temporary;
    std::filesystem::path root;
    // The Settings folder exists from the start. Other folders, such as the one for user files,
    // appear when Write puts a file into them.
    explicit DeviceRoot(const std::string& name) : temporary("settings_test_" + name), root(temporary.Path())
    {
        std::filesystem::create_directories(root / "App" / "Settings");
    }
    // rel is relative to the root, with "/".
    void Write(const std::string& rel, const std::string& content) const
    {
        const auto path = root / rel;
        // An output stream does not create folders, so the parents are made first. Binary mode
        // keeps line ends as given, which the byte comparisons in the tests depend on.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // A file that does not exist reads as an empty string, just like an empty one. Use Exists
    // where the difference matters.
    std::string Read(const std::string& rel) const
    {
        std::ifstream in(root / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(root / rel); }
};

// A settings document of this product with extra content inside the root.
inline std::string Doc(const std::string& inner, const char* version = "6.0", const char* product = "QX")
{
    // No blank text is put between the elements, and inner follows the version inside the root.
    // With another version such as "5.0" or another product the document is still well formed, but
    // the store refuses it.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>") + product +
           "</Product><Version>" + version + "</Version>" + inner + "</Settings>";
}

} // namespace settings_test
