// The main object's state shared between the interface thread and the notifying threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "appcore/tests/nav_app_core_fixture.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "navilib/target.h"
#include "platform/message_box.h"
#include "poi/address_search_list.h"
#include "poi/poi_category_list.h"
#include "poi/poi_category_table.h"

namespace {

using namespace appcore_test;

void WriteLanguageFile(const std::filesystem::path& root, const char* name, char tag)
{
    std::filesystem::create_directories(root / "res" / "language_files");
    std::ofstream file(root / "res" / "language_files" / name, std::ios::binary);
    file << "\xEF\xBB\xBF";
    for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id)
        file << tag << id << "\r\n";
}

// The stop message's texts are read on the device thread while a language load writes them.
TEST(AppCoreThreads, FatalExitWhileAnotherThreadLoadsALanguage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TemporaryDeviceRoot root{"appcore_threads"};
    WriteLanguageFile(root.Path(), "English.lng", 'E');
    WriteLanguageFile(root.Path(), "French.lng", 'F');
    EXPECT_EXIT(
        {
            CGUIResourceFileHandler::CreateInstance();
            CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
            CGUILocalisationHandler::CreateInstance();
            CNavAppCore::AllowRecreationForTests();
            std::shared_ptr<CNavAppCore> core = CNavAppCore::Instance();
            core->LoadLanguageFile(1);
            plat::SetMessageBoxShower([](const std::wstring& text, const std::wstring& caption) {
                std::fprintf(stderr, "box<%ls|%ls>\n", caption.c_str(), text.c_str());
            });
            std::atomic<int> loads{0};
            std::thread loader([&] {
                for (int i = 0;; ++i) {
                    core->LoadLanguageFile(i % 2 ? 3 : 1);
                    ++loads;
                }
            });
            while (loads < 3)
                std::this_thread::yield();
            core->FatalExit(-9999);
        },
        ::testing::ExitedWithCode(1), "box<[EF]758\\|[EF]610!>");
}

// A map switch on its thread empties and refills the favourites while the interface thread
// copies them: every copy is a whole list.
class AppCoreThreadsOnTown : public AppCoreOnTown {
protected:
    std::string UserSettings() override { return "<FavoritePOIs><POI>x</POI><POI>y</POI></FavoritePOIs>"; }
    // The texts of up to two POI categories of the town's package, as the settings page
    // stores them.
    std::vector<std::wstring> CategoryTexts()
    {
        std::vector<std::wstring> texts;
        RegisterWarnerPackage();
        auto* catalogue = dynamic_cast<POICategoryTable*>(naviCore->GetPoiCategories().Get());
        MapFileEntryPtr file = catalogue ? catalogue->GetMap(77) : MapFileEntryPtr();
        if (!file)
            return texts;
        six::RefCntPtr<AddressSearchImpl> search = naviCore->GetAddressSearch(true);
        std::shared_ptr<ITarget> target = naviCore->CreateTarget();
        CategoryListOptions options;
        options.needsPlace = false;
        options.globalPosition = -1;
        options.allMaps = false;
        options.maps.push_back(file);
        const six::RefCntPtr<IResultList> list(CreateFilteredResultList(ResultItemPtr(), L"", 0, options));
        std::unique_ptr<AddressResultIterator> walk;
        search->CreateResultIterator(walk, AddressSearchListPtr(new AddressSearchResultList(list)));
        for (; walk && walk->IsValid() && texts.size() < 2; walk->Next()) {
            ResultItemPtr item;
            walk->Current(item);
            if (!item)
                continue;
            target->SetResultChain(item);
            texts.push_back(target->ToText());
        }
        return texts;
    }
};

TEST_F(AppCoreThreadsOnTown, MapChangesOnAnotherThreadWhileTheInterfaceCopiesTheFavourites)
{
    const std::vector<std::wstring> texts = CategoryTexts();
    ASSERT_FALSE(texts.empty());
    ASSERT_TRUE(settings->SetStringList(kSettingsUser, L"/Settings/FavoritePOIs/POI", texts));
    ASSERT_TRUE(core->LoadFavoritePois());
    std::vector<ResultItemPtr> copy;
    ASSERT_TRUE(core->CopyStoredList(copy));
    ASSERT_EQ(copy.size(), texts.size());

    std::atomic<bool> stop{false};
    std::thread maps([&] {
        const std::wstring path = L"\\Town";
        while (!stop) {
            core->OnMapChanged();
            core->ApplyMapChange(&path);
        }
    });
    int whole = 0;
    // At least 400 copies, and on until one found the list whole (a slow build may see the
    // map thread between emptying and refilling many times in a row).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int round = 0; round < 400 || (whole == 0 && std::chrono::steady_clock::now() < deadline); ++round) {
        std::vector<ResultItemPtr> out;
        if (core->CopyStoredList(out)) {
            EXPECT_EQ(out.size(), texts.size());
            for (const ResultItemPtr& item : out)
                EXPECT_TRUE(item);
            ++whole;
        }
    }
    stop = true;
    maps.join();
    EXPECT_TRUE(core->CopyStoredList(copy)) << "the last map change refilled them";
    EXPECT_GT(whole, 0);
}

// A position whose handling waits in the handler until the test lets it go on.
class HeldPosition : public TestPosition {
public:
    HeldPosition(std::mutex& lock, std::condition_variable& wake, bool& entered, bool& released)
        : TestPosition(1, 0, GeoPoint{}, 0), lock_(lock), wake_(wake), entered_(entered), released_(released)
    {}
    int32_t GetFixClass() override
    {
        std::unique_lock<std::mutex> guard(lock_);
        entered_ = true;
        wake_.notify_all();
        wake_.wait(guard, [this] { return released_; });
        ++calls;
        return 1;
    }
    std::atomic<int> calls{0};

private:
    std::mutex& lock_;
    std::condition_variable& wake_;
    bool& entered_;
    bool& released_;
};

// Disconnecting while the GPS thread runs the handler: the handler completes, the removal takes
// effect for the next notification, and nothing waits on the other.
TEST_F(AppCoreThreadsOnTown, DisconnectingDuringAGpsNotification)
{
    core->ConnectListeners();
    six::RefCntPtr<GPSManagerImpl> gps = naviCore->GetGPSManager(false);
    // Connecting made the logbook, which hears the positions too: only the main object's reads count.
    six::RefCntPtr<ICoreLogFacility> logbook = naviCore->GetLogFacility(false);
    ASSERT_TRUE(logbook);
    DisconnectListener(gps->positionListeners, logbook.Get());
    std::mutex lock;
    std::condition_variable wake;
    bool entered = false;
    bool released = false;
    auto* held = new HeldPosition(lock, wake, entered, released);
    six::IntfPtr<IGPSPosition> position{six::RefCntPtr<IGPSPosition>(held)};
    std::thread positioning([&] { NotifyListeners(gps->positionListeners, position.GetHolder()); });
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(wake.wait_for(guard, std::chrono::seconds(10), [&] { return entered; }));
    }
    core->DisconnectListeners(); // returns while the handler waits
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
    }
    wake.notify_all();
    positioning.join();
    const int seen = held->calls.load();
    EXPECT_GE(seen, 1) << "the running handler completed";
    NotifyListeners(gps->positionListeners, position.GetHolder());
    EXPECT_EQ(held->calls.load(), seen) << "the core no longer hears the positions";
}

} // namespace
