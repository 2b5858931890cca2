/*
 * Checks how the settings dialog's record is filled from a settings category, and how edits travel
 * back to the stored settings. A fake factory supplies categories with one option bound to a
 * stored value and counts how many it made, which tells a kept category from a rebuilt one. An
 * edit goes from the record into the current category and reaches the store only when the apply
 * command runs. The current category and the touched flag live in the settings store beyond a
 * single test, so the fixture resets them before each one.
 */
#include "navmgmt/device/settings_dlg_formatter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "appcore/settings_category.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/tests/support/nav_test_kit.h"

namespace {

// The kit's user settings text puts 1 under this key, so a freshly built category shows index 1.
constexpr const wchar_t* kValueKey = L"/Settings/Test/Value";

// One option of three values on a user setting; its live update greys the option out.
class FakeCategory final : public SettingsCategory {
public:
    explicit FakeCategory(int32_t kind) : kind_(kind)
    {
        auto item = std::make_unique<IntOptionItem>(11, kOptionTextList, kSettingsUser, kValueKey, 0);
        item->AddEntry(0, L"zero");
        item->AddEntry(1, L"one");
        item->AddEntry(2, L"two");
        // Load has to come before AddItem, which takes the item over and leaves this pointer
        // empty.
        item->GetBinder().Load();
        AddItem(std::move(item));
    }
    int32_t GetType() const override { return kind_; }
    bool ApplyLive(CDialogPage& options) override
    {
        if (!options.options.empty())
            options.options[0]->SetFlag(1);
        return true;
    }

private:
    int32_t kind_;
};

class FakeCategoryFactory final : public ISettingsCategoryFactory {
public:
    // Every call makes a new category, so the counter rises only when the formatter does not reuse
    // the current one.
    six::RefCntPtr<ISettingsCategory> CreateCategory(int32_t kind) override
    {
        ++created;
        return six::RefCntPtr<ISettingsCategory>(new FakeCategory(kind));
    }
    void RefreshOptionItems(ISettingsCategory&, CDialogPage*) override {}
    int created = 0;
};

class SettingsDlgFormatterTest : public testing::Test {
protected:
    // Static because it is called while the kit member is being initialised.
    static NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        options.userSettings = "<Test><Value>1</Value></Test>";
        options.withCore = false;
        return options;
    }
    void SetUp() override
    {
        // The store is the program's: no category of an earlier test stays current.
        kit.settings->SelectCategory(0);
        // Reading the flag clears it. One left over from an earlier test would otherwise show up
        // as a change in the first record.
        kit.settings->TakeSettingsTouched();
        ServiceSlot<ISettingsCategoryFactory>::InstallObject(factory);
    }
    void TearDown() override
    {
        kit.settings->SelectCategory(0);
        ServiceSlot<ISettingsCategoryFactory>::Clear();
    }
    // Pumps the handler after queuing, so the command has taken effect when this returns.
    void Post(CGUICommand* command)
    {
        ASSERT_TRUE(kit.Handler().AddCommand(command));
        kit.Pump();
    }
    // 99 stands for no option and 98 for an option of another kind. Both lie outside the indexes 0
    // to 2, so neither can pass for a choice.
    static uint32_t Chosen(const SettingsDialogData& d)
    {
        if (d.options.options.empty())
            return 99;
        auto* single = dynamic_cast<SingleOptionValue*>(d.options.options[0]->GetValue());
        return single ? single->GetIndex() : 98;
    }
    // What the settings filler does with the user's pick: the option's value, taken back.
    void Edit(SettingsDialogData& d, uint32_t index)
    {
        // The record must hold a single-choice option in first place. Changing it alone does not
        // touch the category; TakeOptions carries the pick over.
        dynamic_cast<SingleOptionValue*>(d.options.options[0]->GetValue())->SetIndex(index);
        auto* category = dynamic_cast<SettingsCategory*>(kit.settings->GetCurrentCategory().Get());
        ASSERT_TRUE(category);
        category->TakeOptions(d.options);
    }
    // A file that does not exist reads as an empty string, so comparing before and after works
    // even if nothing has been written yet.
    std::string UserFile() const
    {
        std::ifstream in(kit.root.Path() / "App" / "User" / "UserSettings.xml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    NavTestKit kit{Options()};
    std::shared_ptr<FakeCategoryFactory> factory = std::make_shared<FakeCategoryFactory>();
};

TEST_F(SettingsDlgFormatterTest, ACategoryKeepsItsEditsUntilChangedAndGreysOutAsItsCategorySays)
{
    SettingsDialogData d;
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(d));
    ASSERT_EQ(d.options.options.size(), 1u);
    EXPECT_EQ(d.options.options[0]->GetId(), 11);
    EXPECT_EQ(Chosen(d), 1u);
    EXPECT_EQ(d.options.options[0]->GetFlag(), 1) << "the category's grey-out reaches the record";
    EXPECT_EQ(d.categoryFlag, 1);
    EXPECT_EQ(d.reloaded, 0);
    EXPECT_EQ(factory->created, 1);

    Edit(d, 2);
    SettingsDialogData again;
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(again));
    EXPECT_EQ(factory->created, 1);
    EXPECT_EQ(Chosen(again), 2u) << "the same category, with its edits";

    // The edit to 2 was never applied, so dropping the category loses it and the stored 1 comes
    // back.
    Post(new CSettingsCategoryChangedCmd());
    SettingsDialogData rebuilt;
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(rebuilt));
    EXPECT_EQ(factory->created, 2);
    EXPECT_EQ(Chosen(rebuilt), 1u) << "built anew from the stored settings";

    // Another number is another category.
    ASSERT_TRUE(CSettingsDlgFormatter(4).GetData(rebuilt));
    EXPECT_EQ(factory->created, 3);
}

TEST_F(SettingsDlgFormatterTest, TheChangedFlagIsTrueOncePerChange)
{
    SettingsDialogData d;
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(d));
    EXPECT_EQ(d.changed, 0);
    // Three reads give 0, 1, 0: the read that reports the change also uses it up.
    kit.settings->SetSettingsTouched();
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(d));
    EXPECT_EQ(d.changed, 1);
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(d));
    EXPECT_EQ(d.changed, 0);
}

TEST_F(SettingsDlgFormatterTest, ApplyingWritesOnlyWhatTheUserChanged)
{
    SettingsDialogData d;
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(d));
    const std::string before = UserFile();
    // A value set meanwhile that a write of the category's items would overwrite.
    ASSERT_TRUE(kit.settings->SetInt(kSettingsUser, kValueKey, 0));
    // The category still holds the 1 it loaded while the store now has 0. Writing unedited items
    // would put the 1 back.
    Post(new CApplySettingsCategoryCmd());
    EXPECT_EQ(UserFile(), before);
    int32_t value = -1;
    kit.settings->GetInt(kSettingsUser, kValueKey, value);
    EXPECT_EQ(value, 0);

    // Index 2 differs from the loaded 1, so this time the item counts as changed and is written.
    Edit(d, 2);
    Post(new CApplySettingsCategoryCmd());
    kit.settings->GetInt(kSettingsUser, kValueKey, value);
    EXPECT_EQ(value, 2);
    // Checks the file itself, as the value read above could come from memory alone.
    EXPECT_NE(UserFile().find("<Value>2</Value>"), std::string::npos);
}

TEST_F(SettingsDlgFormatterTest, WithoutACategoryThePageIsEmpty)
{
    ServiceSlot<ISettingsCategoryFactory>::Clear();
    SettingsDialogData d;
    // An option left in the record from before, to show that the formatter empties the page and
    // still returns true.
    d.options.options.push_back(six::RefCntPtr<CSettingsOption>(new CSettingsOption(1, 0)));
    ASSERT_TRUE(CSettingsDlgFormatter(3).GetData(d));
    EXPECT_TRUE(d.options.options.empty());
    EXPECT_EQ(d.categoryFlag, 0);
    // With no current category, both commands must still be accepted and run through.
    Post(new CApplySettingsCategoryCmd());
    Post(new CSettingsCategoryChangedCmd());
}

} // namespace
