#pragma once
// The traffic dialogs' world for the tests: the kit with an open core whose TMC manager is a
// fake holding messages built in code, the sign colours of two countries in the application
// settings, and the named picture store over sign pictures written into the device root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appcore/history_services.h"
#include "appcore/nav_app_core.h"
#include "base/file_base.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/core_components.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "poi/poi_overmap_data.h"
#include "poi/poi_picture_loader.h"

// Measured distances by message id; -1 for any other.
struct FakeTmcDistances : ITmcMessageSource {
    int32_t LookUpSignId(int32_t) override { return -1; }
    int32_t MeasureDistance(const TmcMessageInfo& message) override
    {
        const auto found = metres.find(message.messageId);
        return found == metres.end() ? -1 : found->second;
    }
    std::map<int32_t, int32_t> metres;
};

class FakeTmcManager : public ICoreTmcManager {
public:
    ~FakeTmcManager() override { DisconnectAll(); }
    int32_t ControlTuner(int32_t command, int32_t a, int32_t b) override
    {
        commands.push_back({command, a, b});
        // The stored scan mode as the tuner command goes out.
        int32_t scan = -1;
        if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
            store->GetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", scan);
        scanWhenSent.push_back(scan);
        return 0;
    }
    void GetStatus(int32_t& s, int32_t& count) override
    {
        s = status;
        count = 0;
    }
    void GetStationInfo(int32_t& f, int32_t& q, std::wstring& n, int32_t& p) override
    {
        f = frequency;
        q = quality;
        n = name;
        p = 0x1234;
    }
    TmcMessageInfoPtr GetMessage(int32_t id) override
    {
        for (const auto& message : messages) {
            if (message->messageId == id)
                return message;
        }
        return nullptr;
    }
    std::unique_ptr<TmcMessageList> GetMessageList(int32_t mask) override
    {
        if (noLists)
            return nullptr;
        std::vector<TmcMessageInfoPtr> found;
        for (const auto& message : messages) {
            if (categories[message->messageId] & mask)
                found.push_back(message);
        }
        return std::make_unique<TmcMessageList>(std::move(found));
    }
    int32_t GetRecalculationMode() override { return mode; }
    void SetLanguage(int32_t) override {}
    void SaveState() override {}
    void SetMapChanging(bool) override {}
    void OnGuidanceState(bool) override {}

    std::vector<std::shared_ptr<TmcMessageInfo>> messages; // in the manager's order
    std::map<int32_t, int32_t> categories;                 // id -> category bits
    bool noLists = false;
    int32_t mode = 1;
    int32_t status = 2;
    int32_t frequency = 0;
    int32_t quality = 0;
    std::wstring name;
    std::vector<std::vector<int32_t>> commands;
    std::vector<int32_t> scanWhenSent;
};

// Every file decodes to a picture; what each read began with is kept in order.
class RecordingSignLoader : public IPoiPictureLoader {
public:
    six::RefCntPtr<PoiPicture> LoadImageThreadsafe(CFileBase* file) override
    {
        char buffer[32] = {};
        const uint32_t got = file->Read(buffer, sizeof(buffer) - 1);
        reads.emplace_back(buffer, got);
        return six::RefCntPtr<PoiPicture>(new PoiPicture(nullptr, nullptr));
    }
    std::vector<std::string> reads;
};

// Ids from 500 on, in registration order.
class SequentialImageIds : public IDynamicImages {
public:
    int32_t RegisterDynamicImage(const six::RefCntPtr<PoiPicture>&) override { return next++; }
    void FreeDynamicImage(int32_t) override {}
    int32_t next = 500;
};

// The map views as far as the TMC commands reach them.
struct RecordingMapViews : IHistoryMapViews {
    void SetRouteViewReady() override {}
    int32_t GetTmcMessageToShow() override { return tmcToShow; }
    void SetTmcMessageToShow(int32_t id) override { tmcToShow = id; }
    bool GetRouteRect(Rect&) override { return false; }
    bool StartAnimation(int32_t) override { return false; }
    void StopAnimation(int32_t) override {}
    int32_t tmcToShow = -1;
};

inline NavTestKitOptions TmcKitOptions(six::RefCntPtr<FakeTmcManager>& tmc, const std::string& userSettings = "")
{
    NavTestKitOptions options;
    // Country 5: a motorway sign of white on blue and a main road sign with a bad background;
    // country 7: black on yellow for other roads, and a foreground alone for main roads.
    options.applicationSettings = "<SignPostInfo>"
                                  "<Country ID=\"5\"><Highway><FG>FFFFFF</FG><BG>FF0000</BG></Highway>"
                                  "<MainRoad><FG>0</FG><BG>GG0000</BG></MainRoad></Country>"
                                  "<Country ID=\"7\"><Basic><FG>0x0</FG><BG>FF0</BG></Basic>"
                                  "<MainRoad><FG>FFFFFF</FG></MainRoad></Country>"
                                  "</SignPostInfo>";
    options.userSettings = userSettings;
    options.factories.createTmcManager = [&tmc](const CoreContext&, const std::wstring&) {
        tmc = six::RefCntPtr<FakeTmcManager>(new FakeTmcManager);
        return six::RefCntPtr<ICoreTmcManager>(tmc);
    };
    return options;
}

class TmcTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit.core);
        ASSERT_TRUE(kit.core->Open());
        ASSERT_TRUE(kit.core->GetTMCManagerImpl(true));
        ASSERT_TRUE(tmc);
        PoiOvermapData::CreateInstance(loader, ids);
        ServiceSlot<IHistoryMapViews>::InstallObject(views);
        app = CNavAppCore::Instance();
        ASSERT_TRUE(app);
    }
    void TearDown() override
    {
        ServiceSlot<IHistoryMapViews>::Clear();
        PoiOvermapData::DeleteInstance();
        // The main object lives for the whole program: each test leaves it as it found it.
        for (int32_t id : usedIds) {
            if (app && app->HasTmcChoice(id))
                app->ToggleTmcChoice(id);
        }
        if (app)
            app->SetState(0);
    }

    // A message of the category bits, at the distance (negative: unknown).
    std::shared_ptr<TmcMessageInfo> Message(int32_t id, int32_t decision, int32_t metres = -1, int32_t category = 1)
    {
        auto message = std::make_shared<TmcMessageInfo>();
        message->messageId = id;
        message->decision = decision;
        message->source = distances;
        if (metres >= 0)
            distances->metres[id] = metres;
        tmc->messages.push_back(message);
        tmc->categories[id] = category;
        usedIds.insert(id);
        return message;
    }
    void Post(CGUICommand* command)
    {
        ASSERT_TRUE(kit.Handler().AddCommand(command));
        kit.Pump();
    }
    void PutSign(const std::string& name, const std::string& content)
    {
        const std::filesystem::path path = kit.root.Path() / "App" / "tmc" / "Signs" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void SetImperial(bool imperial) { kit.core->GetAppFunctionalityImpl()->SetDistanceUnit(imperial ? 1 : 0); }

    six::RefCntPtr<FakeTmcManager> tmc;
    NavTestKit kit{TmcKitOptions(tmc)};
    std::shared_ptr<FakeTmcDistances> distances = std::make_shared<FakeTmcDistances>();
    std::shared_ptr<RecordingSignLoader> loader = std::make_shared<RecordingSignLoader>();
    std::shared_ptr<SequentialImageIds> ids = std::make_shared<SequentialImageIds>();
    std::shared_ptr<RecordingMapViews> views = std::make_shared<RecordingMapViews>();
    std::shared_ptr<CNavAppCore> app;
    std::set<int32_t> usedIds;
};
