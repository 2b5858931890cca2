/*
 * Checks how the add-ons a plug-in module reports reach the favourite record, the list button and
 * the popup list. Each test scripts the module through Install and then reads the result through a
 * formatter or the list model. The model queues the handles in its listener's formatter and posts
 * the listener to the command queue; the formatter looks up the add-on when an entry is fetched,
 * so a change made in between shows. An add-on counts as usable when it is flagged and has a text.
 */
#include "navmgmt/device/add_on_formatters.h"
#include "navmgmt/search/add_on_list_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appcore/plugin_module.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "platform/file.h"
#include "platform/shared_module.h"
#include "platform/text.h"

namespace {

// One scripted add-on, its members in the order in which the module's add function takes them. The
// id comes back as the handle of the list entry.
struct AddOn {
    int32_t id;
    std::wstring text;
    bool flagged;
    std::wstring name;
    std::wstring picture;
};

// Copies unit by unit and adds the closing zero the module needs to find the end. An empty text
// gives a single zero, so data() still points at a valid string.
std::vector<uint16_t> Units(const std::wstring& text)
{
    std::vector<uint16_t> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

// The popup's filler as the model sees it: a listener owning the list formatter.
class ListFiller : public ISearchResultCommand {
public:
    // Hands out its own member, so the filler must live as long as the model or a test uses the
    // formatter.
    IResultListener* GetFormatter() override { return &formatter; }
    CAddOnListFormatter formatter;
};

// Records the commands without running or owning them; the tests play the popup's part and read
// the formatter themselves.
class RecordingQueue : public ISearchCommandQueue {
public:
    void AddCommand(ISearchResultCommand* command) override { posted.push_back(command); }
    std::vector<ISearchResultCommand*> posted;
};

// The add-on module is the plug-in host's scripted one, installed in the program folder under
// the module's fixed name; each test scripts its list.
class AddOnTest : public ::testing::Test {
protected:
    NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        // The tests work with the module and the kit's folders and need no core.
        options.withCore = false;
        return options;
    }
    AddOnTest()
    {
        // The program folder is a process-wide setting, so the old one is kept for the destructor
        // to put back. The folder made under the kit's root is the one named here as \Prog.
        previousProgram_ = plat::GetProgramFolder();
        std::filesystem::create_directories(kit.root.Path() / "Prog");
        plat::SetProgramFolder(L"\\Prog");
        ServiceSlot<ISearchCommandQueue>::InstallObject(queue);
    }
    ~AddOnTest() override
    {
        // The host's module and the test's own handle are let go while the program folder is still
        // the test's; the old folder comes back last.
        ServiceSlot<ISearchCommandQueue>::Clear();
        CPluginModule::Unload();
        controls_.reset();
        plat::SetProgramFolder(previousProgram_);
    }
    // Replaces the module's whole list, so a test may call it several times. A failed ASSERT in
    // here leaves this helper but not the calling test.
    void Install(const std::vector<AddOn>& addons)
    {
        // Copied and loaded on the first call alone: copy_file fails when the target exists. The
        // test's handle and the host refer to the same loaded module, which is how the script
        // reaches the code being tested.
        if (!controls_) {
            std::filesystem::copy_file(PLUGIN_TEST_MODULE, kit.root.Path() / "Prog" / QX_MODULE_FILE_NAME);
            controls_ = plat::SharedModule::LoadFromProgramFolder(plat::Utf8ToWide(QX_MODULE_FILE_NAME));
            ASSERT_TRUE(controls_);
        }
        reinterpret_cast<void (*)()>(controls_->Symbol("TestModule_Reset"))();
        // The signature is written out by hand and must match the module's export; the compiler
        // cannot check it through the cast.
        auto add = reinterpret_cast<void (*)(int32_t, const uint16_t*, uint8_t, const uint16_t*, const uint16_t*)>(
            controls_->Symbol("TestModule_AddAddon"));
        ASSERT_TRUE(add);
        for (const AddOn& a : addons)
            add(a.id, Units(a.text).data(), a.flagged ? 1 : 0, Units(a.name).data(), Units(a.picture).data());
    }
    FavoriteAddOnData Favorite()
    {
        FavoriteAddOnData d;
        // Preset to values an empty record must not have, so the fill has to clear them. The fill
        // reports success even without a module.
        d.present = true;
        d.id = -5;
        EXPECT_TRUE(CFavoriteAddOnFormatter().GetData(d));
        return d;
    }
    AddOnListButtonData ListButton()
    {
        AddOnListButtonData d;
        d.any = true;
        d.several = true;
        EXPECT_TRUE(CAddOnListButtonFormatter().GetData(d));
        return d;
    }
    // The entries the model queued for the filler: "<handle>" with "*" for the first flag.
    std::vector<std::string> Queued(CNavFormatter& formatter)
    {
        // Empties the formatter's queue as it reads, so a second call returns nothing.
        std::vector<std::string> out;
        uint32_t handle = 0;
        bool first = false;
        while (formatter.PopResult(&handle, &first))
            out.push_back(std::to_string(handle) + (first ? "*" : ""));
        return out;
    }

    NavTestKit kit{Options()};
    std::shared_ptr<RecordingQueue> queue = std::make_shared<RecordingQueue>();
    std::wstring previousProgram_;
    std::unique_ptr<plat::SharedModule> controls_;
};

void ExpectEmpty(const FavoriteAddOnData& d, const char* what)
{
    EXPECT_EQ(Narrow(d.name), "") << what;
    EXPECT_EQ(d.picture, 0) << what;
    EXPECT_FALSE(d.present) << what;
    EXPECT_FALSE(d.usable) << what;
    EXPECT_EQ(d.id, 0) << what;
}

TEST_F(AddOnTest, NoModuleAndNoAddOnGiveEmptyRecords)
{
    // Runs before the first Install, when the program folder holds no module file yet.
    ExpectEmpty(Favorite(), "no module");
    EXPECT_FALSE(ListButton().any);
    Install({});
    ExpectEmpty(Favorite(), "none installed");
    const AddOnListButtonData list = ListButton();
    EXPECT_FALSE(list.any);
    EXPECT_FALSE(list.several);
}

TEST_F(AddOnTest, TheFavouriteIsTheFirstFlaggedAddOnWhenItHasAText)
{
    Install({{1, L"one", false, L"First", L"\\a.bmp"},
             {2, L"two", true, L"Second", L"\\b.bmp"},
             {3, L"three", false, L"Third", L"\\c.bmp"}});
    const FavoriteAddOnData favorite = Favorite();
    EXPECT_EQ(Narrow(favorite.name), "Second");
    EXPECT_EQ(favorite.id, 2);
    EXPECT_TRUE(favorite.present);
    EXPECT_TRUE(favorite.usable);
    EXPECT_EQ(favorite.picture, 0); // no picture store in this test
    AddOnListButtonData list = ListButton();
    // Three add-ons are installed but one is flagged, so there is something to list and yet not
    // several.
    EXPECT_TRUE(list.any);
    EXPECT_FALSE(list.several);

    // A flagged add-on without a text ends the walk: no favourite, though a later one counts.
    Install({{1, L"", true, L"Empty", L""}, {2, L"two", true, L"Second", L""}});
    ExpectEmpty(Favorite(), "flagged without a text first");
    list = ListButton();
    // The button passes over the textless add-on and counts the second, where the favourite gives
    // up at the first flagged one.
    EXPECT_TRUE(list.any);
    EXPECT_FALSE(list.several);

    Install({{1, L"one", true, L"First", L""}, {2, L"two", true, L"Second", L""}});
    EXPECT_TRUE(ListButton().several);
}

TEST_F(AddOnTest, TextsLongerThanTheirBuffersAreCut)
{
    // The lengths exceed the buffers on purpose. The name keeps QX_ADDON_NAME_UNITS - 1
    // characters, as the last unit is for the closing zero, and the add-on stays usable.
    const std::wstring text(80, L't');
    const std::wstring name(150, L'n');
    const std::wstring picture(400, L'p');
    Install({{7, text, true, name, picture}});
    const FavoriteAddOnData favorite = Favorite();
    EXPECT_TRUE(favorite.usable);
    EXPECT_EQ(Narrow(favorite.name), std::string(QX_ADDON_NAME_UNITS - 1, 'n'));
    EXPECT_TRUE(ListButton().any);

    // The same cut is checked on the way through the list model, which reads the name separately.
    ListFiller filler;
    CAddOnListModel model;
    model.AddListener(&filler);
    ASSERT_TRUE(model.Start());
    CListEntryData entry;
    ASSERT_TRUE(filler.formatter.GetData(&entry));
    EXPECT_EQ(entry.handle, 7u);
    EXPECT_EQ(Narrow(entry.upperText), std::string(QX_ADDON_NAME_UNITS - 1, 'n'));
}

TEST_F(AddOnTest, TheModelListsTheUsableAddOnsAndClosesTheList)
{
    Install({{11, L"a", true, L"Alpha", L""},
             {12, L"b", false, L"Unflagged", L""},
             {13, L"", true, L"Textless", L""},
             {14, L"d", true, L"Delta", L""},
             {15, L"e", true, L"Echo", L""}});
    ListFiller filler;
    CAddOnListModel model;
    EXPECT_EQ(model.GetKind(), 16);
    model.AddListener(&filler);
    EXPECT_TRUE(model.Start());
    // The filler is posted once for the whole list, not once for each entry.
    EXPECT_EQ(queue->posted, std::vector<ISearchResultCommand*>{&filler});
    // 12 has no flag and 13 no text, so both are left out. The first entry carries the first flag,
    // and handle 0 closes the list.
    EXPECT_EQ(Queued(filler.formatter), (std::vector<std::string>{"11*", "14", "15", "0"}));
    EXPECT_FALSE(model.Stop());
    EXPECT_FALSE(model.Resume());
    EXPECT_TRUE(model.Cancel());

    // Nothing usable: the closing handle alone, flagged first.
    Install({{12, L"b", false, L"Unflagged", L""}, {13, L"", true, L"Textless", L""}});
    ListFiller empty;
    CAddOnListModel again;
    again.AddListener(&empty);
    again.Start();
    EXPECT_EQ(Queued(empty.formatter), (std::vector<std::string>{"0*"}));
}

TEST_F(AddOnTest, TheFormatterNamesEachHandleAndFailsForAnAddOnRemovedMeanwhile)
{
    Install({{21, L"a", true, L"Alpha", L""}, {22, L"b", true, L"Bravo", L""}});
    ListFiller filler;
    CAddOnListModel model;
    model.AddListener(&filler);
    model.Start();
    Install({{22, L"b", true, L"Bravo", L""}}); // Alpha is gone before the filler runs

    CListEntryData entry;
    // The fetch fails because the add-on is gone, but the handle and first flag are filled in and
    // the entry is used up, so the next fetch goes on with 22.
    EXPECT_FALSE(filler.formatter.GetData(&entry));
    EXPECT_EQ(entry.handle, 21u);
    EXPECT_TRUE(entry.first);
    ASSERT_TRUE(filler.formatter.GetData(&entry));
    EXPECT_EQ(entry.handle, 22u);
    EXPECT_FALSE(entry.first);
    EXPECT_EQ(Narrow(entry.upperText), "Bravo");
    EXPECT_EQ(entry.icon, 0);
    CListEntryData end;
    // The closing handle 0 stands for no add-on and still succeeds, which tells the end of the
    // list from a removed add-on.
    ASSERT_TRUE(filler.formatter.GetData(&end));
    EXPECT_EQ(end.handle, 0u);
    EXPECT_FALSE(end.first);
    EXPECT_FALSE(filler.formatter.GetData(&end)); // nothing queued
}

} // namespace
