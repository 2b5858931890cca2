// The POI page over the generated town opened by a real navigation core: the categories of its
// catalogue, the stored hidden list and favourites, and saving.
#include "appcore/poi_settings_category.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/settings_category_factory.h"
#include "appcore/tests/settings_model_fixture.h"
#include "appcore/tests/shared_town.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "base/settings_manager.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/target.h"
#include "navilib/tests/town_database.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

using settings_model_test::Doc;

// Holds a string list with one text per hidden category. The categories that are not listed count
// as shown.
constexpr const wchar_t* kHidden = L"/Settings/POI/HidePOI";
// Holds a single category text. POI[0] backs option 1 of the page and POI[1] backs option 2,
// because option 0 is the hidden list.
constexpr const wchar_t* kFavourite0 = L"/Settings/FavoritePOIs/POI[0]";
constexpr const wchar_t* kFavourite1 = L"/Settings/FavoritePOIs/POI[1]";

// Counts the requests to apply POI visibility, so a test can tell whether a save reached the map
// views.
struct Views : IMapViewManager {
    int poiVisibility = 0;
    void ApplyAutoZoomSettings() override {}
    void LoadSchematicSettings() override {}
    void ApplyPoiVisibility() override { ++poiVisibility; }
};

// Counts how often the favourites are reloaded. The other calls do nothing, since no test here
// depends on them.
struct AppCore : ISettingsAppCore {
    int favouriteLoads = 0;
    void RecalculateRoute() override {}
    void LoadFavoritePois() override { ++favouriteLoads; }
    void ApplyPoiWarnerSettings() override {}
};

// The names of an item's entries, e.g. "Restaurant,Parking".
std::string Names(const SettingsOptionItemBase& item)
{
    std::string out;
    for (uint32_t i = 0; i < item.GetCount(); ++i) {
        OptionText text;
        item.GetText(i, text);
        // Copies the wide text character by character into a narrow string, which holds only for
        // ASCII names such as those of the town.
        out += (i ? "," : "") + std::string(text.text.begin(), text.text.end());
    }
    return out;
}

// The index of every entry the binder calls chosen, e.g. "0,2".
std::string Chosen(const SettingsOptionItemBase& item)
{
    std::string out;
    // Asks the item's binder, so the same helper reads the multiple choice of option 0 and the
    // single choice of the favourites.
    for (uint32_t i = 0; i < item.GetCount(); ++i)
        if (item.GetBinder().IsSelected(i))
            out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

// Gives each test its own device root, a settings store and an opened core. Both service slots
// point at the counting fakes, which the fixture also holds so that tests can read the counters.
class PoiPageOnTown : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root.Path() / "Town", &error)) << error;
        // The map, the ini file and the category files are all on disk before the core is
        // installed and opened further down.
        LayOutTownDatabaseFolder(root.Path());
        fs::create_directories(root.Path() / "Nav");
        // FileName is the device path of the folder the map was just written to.
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        ASSERT_TRUE(mapgen::WriteGlobalPoiCategoryFile(root.Path() / "Nav", &error)) << error;
        // A POI package whose category file is the town's: one category of its own.
        fs::create_directories(root.Path() / "Nav" / "poi" / "Town");
        const mapgen::Bytes package = mapgen::TownPoiCategoryFile();
        // The temporary stream closes at the end of the statement, so the whole file is written
        // before anything reads it. Binary mode keeps its bytes unchanged.
        std::ofstream(root.Path() / "Nav" / "poi" / "Town" / "Town.cat", std::ios::binary)
            .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
        LoadUserSettings("");
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        // Hands the core a null voice, so no speech output is created.
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core);
        ASSERT_TRUE(core->Open());
        ServiceSlot<IMapViewManager>::InstallObject(views);
        ServiceSlot<ISettingsAppCore>::InstallObject(app);
    }
    void TearDown() override
    {
        ServiceSlot<ISettingsAppCore>::Clear();
        ServiceSlot<IMapViewManager>::Clear();
        // The core is still null when an assertion ended SetUp early. Otherwise it is closed
        // first, then the fixture drops its own reference, and only then is the global core
        // released.
        if (core)
            core->Close();
        core.Reset();
        ReleaseNaviLibCore();
    }
    // Writes a full set of settings files and loads them; inner becomes the body of the user
    // settings, and the other files besides the path file stay empty. The base path has to be set
    // before LoadPaths, and the paths loaded before the settings they locate.
    void LoadUserSettings(const std::string& inner)
    {
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root.Path() / rel;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        };
        put("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", Doc(""));
        put("App/User/UserSettings.xml", Doc(inner));
        put("App/User/UserSettingsLanguage.xml", Doc(""));
        put("App/User/UserSettingsOrientation.xml", Doc(""));
        store = CSettingsManager::GetInstance();
        ASSERT_TRUE(store);
        store->SetBasePath(L"/App");
        ASSERT_EQ(store->LoadPaths(), 1);
        ASSERT_EQ(store->LoadSettings(), 1);
    }
    // The names are read in the speech output's language: English.
    void LoadGlobalCategories()
    {
        core->GetAppFunctionality()->SetLanguage(1, 0);
        ASSERT_EQ(core->GetAppFunctionality()->LoadPoiCategories(nullptr), 1);
    }
    // Puts the package into the core's catalogue as a registered package of the type (0: none),
    // in place of the one put before.
    void SetPackage(int32_t type)
    {
        // The package interface is reached by a cross cast from the category table, so the test
        // stops here if the table does not offer both.
        six::RefCntPtr<IPoiCategoryTable> table = core->GetPoiCategories();
        auto* packages = dynamic_cast<IOvermapCatalogue*>(table.Get());
        ASSERT_TRUE(packages);
        // Removal needs the very pointer that was added, so it comes before the member is reset.
        if (package)
            packages->RemoveOvermapType(package);
        package.Reset();
        if (type == 0)
            return;
        package = PoiOvermapTypePtr(new PoiOvermapType(L"\\Nav\\poi\\Town\\Town.ovm", 77, type));
        packages->AddOvermapType(package);
    }
    // The stored text of the entry of the named category on the page.
    std::wstring TextOf(const PoiSettingsCategory& page, const wchar_t* name)
    {
        // A failed cast skips the loop and ends in the reported failure below, as an unknown name
        // does.
        auto* hidden = dynamic_cast<HiddenListOptionItem*>(page.GetItem(0));
        for (uint32_t i = 0; hidden && i < hidden->GetCount(); ++i) {
            HiddenListOptionItem::Entry entry;
            hidden->GetEntry(i, entry);
            if (entry.label.text == name)
                return entry.value;
        }
        // Marks the test as failed but lets it go on with an empty text.
        ADD_FAILURE() << "no category of that name";
        return {};
    }

    TemporaryDeviceRoot root{"poipage"};
    six::RefCntPtr<CSettingsManager> store;
    six::RefCntPtr<NaviLibCoreImpl> core;
    std::shared_ptr<Views> views = std::make_shared<Views>();
    std::shared_ptr<AppCore> app = std::make_shared<AppCore>();
    PoiOvermapTypePtr package;
};

TEST_F(PoiPageOnTown, TheCategoriesOfEveryFileButTheWarnersAreOffered)
{
    // Each case adds to the catalogue of the one before.
    struct Case {
        const char* what;
        bool global;
        int32_t packageType; // 0: no package
        const char* names;   // of every option alike
    } const cases[] = {
        {"no categories: no entries", false, 0, ""},
        {"the global file, in sort key order", true, 0, "Restaurant,Fuel station,Parking"},
        {"a package of class 1 is the POI warner's", true, 1, "Restaurant,Fuel station,Parking"},
        {"a package of class 2 after the sorted ones", true, 2, "Restaurant,Fuel station,Parking,Town services"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs again in the third and fourth case; the expected names contain each category once,
        // so a repeated load must not double them.
        if (c.global)
            LoadGlobalCategories();
        SetPackage(c.packageType);
        // Built anew after the catalogue has changed, so each case looks at a page made from its
        // own categories.
        PoiSettingsCategory page;
        ASSERT_EQ(page.GetItemCount(), 4u);
        const int32_t ids[] = {394, 395, 396, 397};
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(page.GetItem(i)->GetId(), ids[i]);
            EXPECT_EQ(Names(*page.GetItem(i)), c.names) << "option " << ids[i];
        }
        // Nothing stored: every category shown, every favourite the first.
        const uint32_t count = page.GetItem(0)->GetCount();
        // The indices of all entries, so three categories give "0,1,2" and an empty catalogue
        // gives an empty text.
        std::string all;
        for (uint32_t i = 0; i < count; ++i)
            all += (i ? "," : "") + std::to_string(i);
        EXPECT_EQ(Chosen(*page.GetItem(0)), all);
        EXPECT_EQ(Chosen(*page.GetItem(1)), count ? "0" : "");
    }
}

TEST_F(PoiPageOnTown, TheStoredListAndFavouritesSelectTheirCategories)
{
    LoadGlobalCategories();
    std::wstring fuel, parking;
    {
        // Serves only to learn the stored texts. It is gone before the settings are written, so
        // the page under test is built from the new values.
        PoiSettingsCategory first;
        fuel = TextOf(first, L"Fuel station");
        parking = TextOf(first, L"Parking");
    }
    ASSERT_FALSE(fuel.empty());
    // With equal texts the checks below could not tell the two categories apart.
    ASSERT_NE(fuel, parking);
    store->SetStringList(kSettingsUser, kHidden, {fuel});
    store->SetString(kSettingsUser, kFavourite0, parking);
    store->SetString(kSettingsUser, kFavourite1, L"no target");
    PoiSettingsCategory page;
    // The order is Restaurant 0, Fuel station 1, Parking 2. Hiding fuel leaves 0 and 2 chosen, and
    // parking as the first favourite gives index 2.
    EXPECT_EQ(Chosen(*page.GetItem(0)), "0,2") << "fuel hidden";
    EXPECT_EQ(Chosen(*page.GetItem(1)), "2");
    EXPECT_EQ(Chosen(*page.GetItem(2)), "0") << "a text naming no category selects the first";
    // Nothing is stored for the third favourite, which also falls back to the first entry.
    EXPECT_EQ(Chosen(*page.GetItem(3)), "0");
}

TEST_F(PoiPageOnTown, UnselectingOneCategoryAndSavingStoresExactlyIt)
{
    LoadGlobalCategories();
    // Installed before a category is selected, and cleared at the end so that it does not carry
    // over into other tests.
    InstallSettingsCategoryFactory();
    store->SelectCategory(6);
    ASSERT_TRUE(store->SelectCategory(4));
    // A plain pointer to the store's current category. The test keeps no reference, so it is used
    // only until another category is selected.
    auto* page = dynamic_cast<PoiSettingsCategory*>(store->GetCurrentCategory().Get());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->Save()) << "unchanged";
    EXPECT_EQ(app->favouriteLoads, 0);

    CDialogPage options;
    ASSERT_TRUE(ReadSettingsCategory(*page, options));
    ASSERT_EQ(options.options.size(), 4u);
    auto* shown = static_cast<MultiOptionValue*>(options.options[0]->GetValue());
    // Entry 1, the fuel station, is left out and thereby becomes the hidden one.
    shown->GetIndices() = {0, 2};
    static_cast<SingleOptionValue*>(options.options[1]->GetValue())->SetIndex(1);
    // Carries the edited choices from the dialog page back into the category; Save then writes
    // them to the store.
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());

    std::vector<std::wstring> hidden;
    store->GetStringList(kSettingsUser, kHidden, hidden);
    EXPECT_EQ(hidden, std::vector<std::wstring>{TextOf(*page, L"Fuel station")});
    std::wstring favourite;
    store->GetString(kSettingsUser, kFavourite0, favourite);
    EXPECT_EQ(favourite, TextOf(*page, L"Fuel station"));
    // Two saves but one reload: only the save with changes notifies the application core, and
    // likewise the map views.
    EXPECT_EQ(app->favouriteLoads, 1);
    EXPECT_EQ(views->poiVisibility, 1);
    store->SelectCategory(0);
    ServiceSlot<ISettingsCategoryFactory>::Clear();
}

} // namespace
