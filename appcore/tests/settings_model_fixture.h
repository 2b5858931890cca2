/*
 * Runs a real settings store on XML documents written to a temporary directory tree. Each test
 * starts with an empty user document; one that needs stored values calls the load again with its
 * own inner XML, which rewrites the files before the store reads them. Results can be checked
 * through the store or in the raw text of the user file.
 */
#pragma once
// A settings store over a fresh device root (user folder "\App\User"), with UserSettings.xml
// made from the test's inner text, and a category a test fills with items of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "appcore/settings_category.h"
#include "base/settings_manager.h"
#include "platform/tests/temporary_device_root.h"

namespace settings_model_test {

inline std::string Doc(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>" +
           inner + "</Settings>";
}

class TestCategory : public SettingsCategory {
public:
    explicit TestCategory(int32_t type = 0) : m_type(type) {}
    template <class Item> Item& Add(std::unique_ptr<Item> item)
    {
        // The reference is taken before the move, because item can no longer be dereferenced once
        // AddItem has taken it over.
        Item& added = *item;
        AddItem(std::move(item));
        return added;
    }
    int32_t GetType() const override { return m_type; }

private:
    int32_t m_type;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { LoadUserSettings(""); }

    // UserSettings.xml with the inner text; the other user documents empty.
    void LoadUserSettings(const std::string& inner)
    {
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root.Path() / rel;
            std::filesystem::create_directories(path.parent_path());
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the store reads it.
            std::ofstream(path, std::ios::binary) << text;
        };
        put("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", Doc(""));
        put("App/User/UserSettings.xml", Doc(inner));
        put("App/User/UserSettingsLanguage.xml", Doc(""));
        put("App/User/UserSettingsOrientation.xml", Doc(""));
        settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        settings->SetBasePath(L"/App");
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadSettings(), 1);
    }
    // The stored text, or "(none)".
    std::wstring Stored(const wchar_t* key)
    {
        // The preset is what a caller sees when GetString writes nothing; the result code is not
        // looked at.
        std::wstring text = L"(none)";
        settings->GetString(kSettingsUser, key, text);
        return text;
    }
    std::string UserSettingsFile() const
    {
        std::ifstream file(root.Path() / "App" / "User" / "UserSettings.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Declared before settings, so the fixture lets go of the store before the directory tree
    // goes.
    TemporaryDeviceRoot root{"optionmodel"};
    six::RefCntPtr<CSettingsManager> settings;
};

} // namespace settings_model_test
