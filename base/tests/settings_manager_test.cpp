/*
 * Checks how the settings store finds, loads, saves and resets its documents, and what is left of
 * them after damage, a full card or a stop halfway. The fixture writes the two application
 * documents, and the tests add user documents whose Tag names the file they came from, so a tag
 * read back tells which copy was loaded. Start sets the base folder and loads the paths, which has
 * to come before LoadSettings because the user folder is read from the path document. Most results
 * are checked by a second store that reads the same files, as after a restart. A load status of 1
 * means success and a negative one tells which document failed.
 */
#include "base/settings_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "base/tests/settings_fakes.h"
#include "platform/tests/file_faults.h"

using namespace settings_test;

namespace {

// The two folders take different routes: "./User" is resolved against the base path, while the
// sound folder starts with a backslash and is not relative.
const std::string kPaths = Doc("<UserSettings>./User</UserSettings><Sound>\\Snd</Sound>");
// The text stops inside a closing tag. Product and version are already there with their right
// values, so only the damage can be the reason for refusing it.
const std::string kDamaged = "<Settings><Product>QX</Product><Version>6.0</Ver";

class SettingsStoreTest : public ::testing::Test {
protected:
    // Just the application documents are written here. The user documents are left to the tests,
    // since several of them need those missing or damaged.
    SettingsStoreTest() : dir("store")
    {
        dir.Write("App/Settings/ApplicationSettingsPathes.xml", kPaths);
        dir.Write("App/Settings/ApplicationSettings.xml", Doc("<Sound><OutputMode>2</OutputMode></Sound>"));
    }
    // Valid user documents, each with a Tag telling which file it came from.
    void WriteUserFiles(const std::string& suffix = ".xml")
    {
        // The suffix goes into both the file name and the tag: with ".old" the file
        // UserSettings.old gets the tag "user.old".
        dir.Write("App/User/UserSettings" + suffix, Doc("<Tag>user" + suffix + "</Tag>"));
        dir.Write("App/User/UserSettingsLanguage" + suffix, Doc("<Tag>language" + suffix + "</Tag>"));
        dir.Write("App/User/UserSettingsOrientation" + suffix,
                  Doc("<Orientation>1</Orientation><Tag>orientation" + suffix + "</Tag>"));
    }
    // Stands for a program start up to the point where the folders are known. LoadSettings is left
    // to the caller, because many tests expect it to fail or prepare more first.
    std::unique_ptr<CSettingsManager> Start()
    {
        auto store = std::make_unique<CSettingsManager>();
        store->SetBasePath(L"/App");
        EXPECT_EQ(store->LoadPaths(), 1);
        return store;
    }
    // The result is "none" if the document is not loaded or has no tag, since GetString leaves its
    // output alone when it finds nothing.
    static std::wstring Tag(CSettingsManager& store, int32_t index)
    {
        std::wstring tag = L"none";
        store.GetString(index, L"/Settings/Tag", tag);
        return tag;
    }

    DeviceRoot dir;
};

TEST_F(SettingsStoreTest, FoldersResolveAgainstBase)
{
    auto store = Start();
    EXPECT_EQ(store->GetBasePath(), L"/App");
    EXPECT_EQ(store->GetSettingsPath(), L"/App/Settings");
    EXPECT_EQ(store->GetUserSettingsPath(), L"/App/User");
    EXPECT_EQ(store->GetSoundPath(), L"\\Snd"); // not relative: used as it stands
    EXPECT_EQ(store->ResolvePath(L"./x/y"), L"/App/x/y");

    // Without the two keys the defaults apply.
    dir.Write("App/Settings/ApplicationSettingsPathes.xml", Doc(""));
    // The same store loads its paths a second time, so the folders from the first load must give
    // way to the defaults: the user folder becomes the settings folder, and the sound folder
    // becomes "Sound" below the base.
    EXPECT_EQ(store->LoadPaths(), 1);
    EXPECT_EQ(store->GetUserSettingsPath(), L"/App/Settings");
    EXPECT_EQ(store->GetSoundPath(), L"/App/Sound");

    // The version has to match exactly; a newer 6.1 is refused just as an older one is. The status
    // stays readable afterwards through GetLoadStatus.
    dir.Write("App/Settings/ApplicationSettingsPathes.xml", Doc("", "6.1"));
    EXPECT_EQ(store->LoadPaths(), -5);
    EXPECT_EQ(store->GetLoadStatus(), -5);
}

TEST_F(SettingsStoreTest, UserDocumentsFallBackInOrder)
{
    // The three kinds stand for the files in the order the store tries them: main, backup, factory
    // default. The expected tag names the first good one.
    struct Case {
        const char* name;
        const char* main; // nullptr: no file
        const char* backup;
        const char* factory;
        int32_t status;
        const wchar_t* tag;
    };
    const Case cases[] = {
        {"main wins", "good", "good", "good", 1, L"user.xml"},
        {"old version", "v5", "good", "good", 1, L"user.old"},
        {"both damaged", "broken", "broken", "good", 1, L"user.default"},
        {"empty and foreign", "empty", "foreign", "good", 1, L"user.default"},
        {"none", nullptr, nullptr, nullptr, -1, L"none"},
        {"only damaged", "broken", "v5", "empty", -1, L"none"},
    };
    // An unknown kind gives an empty text, so "empty" makes a file without content, while a null
    // kind makes no file. Refused versions and products carry a tag too, so a copy accepted by
    // mistake would be noticed by its tag.
    auto content = [](const char* kind, const std::string& suffix) {
        const std::string k = kind;
        const std::string tag = "<Tag>user" + suffix + "</Tag>";
        if (k == "good")
            return Doc(tag);
        if (k == "v5")
            return Doc(tag, "5.0");
        if (k == "foreign")
            return Doc(tag, "6.0", "XY");
        if (k == "broken")
            return kDamaged;
        return std::string();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the case before would serve as fallbacks in this one, so the folder is emptied.
        // The language document is then written again because a load with status 1 needs it.
        std::filesystem::remove_all(dir.root / "App" / "User");
        dir.Write("App/User/UserSettingsLanguage.xml", Doc(""));
        const char* files[] = {c.main, c.backup, c.factory};
        const char* suffixes[] = {".xml", ".old", ".default"};
        for (int i = 0; i < 3; ++i) {
            if (files[i])
                dir.Write(std::string("App/User/UserSettings") + suffixes[i], content(files[i], suffixes[i]));
        }
        auto store = Start();
        EXPECT_EQ(store->LoadSettings(), c.status);
        EXPECT_EQ(store->GetLoadStatus(), c.status);
        EXPECT_EQ(Tag(*store, kSettingsUser), c.tag);
        EXPECT_EQ(store->IsDocumentLoaded(kSettingsUser), c.status == 1);
        // The language document comes after and is not loaded when the user one fails.
        EXPECT_EQ(store->IsDocumentLoaded(kSettingsLanguage), c.status == 1);
    }
}

TEST_F(SettingsStoreTest, BrokenApplicationSettingsLoadsNothingElse)
{
    WriteUserFiles();
    dir.Write("App/Settings/ApplicationSettings.xml", kDamaged);
    auto store = Start();
    // The application settings are loaded before the user documents, so their failure ends the
    // load although valid user files lie on the disk.
    EXPECT_EQ(store->LoadSettings(), -4);
    // A document that was not loaded answers false and leaves the output as it was, so callers can
    // put a default in first.
    for (int32_t i : {kSettingsUserData, kSettingsUser, kSettingsLanguage}) {
        std::wstring product = L"untouched";
        EXPECT_FALSE(store->GetString(i, L"/Settings/Product", product));
        EXPECT_EQ(product, L"untouched");
    }
    // A user data file that does not exist is normally built during the load. A load that stopped
    // earlier must not create it.
    EXPECT_FALSE(dir.Exists("App/User/UserData.xml"));
}

// The two application documents fall back to ".old", then ".default", as the user ones do.
TEST_F(SettingsStoreTest, DamagedApplicationDocumentsFallBackInOrder)
{
    const std::string application = Doc("<Sound><OutputMode>2</OutputMode></Sound>");
    // Each file as good, damaged, of another version or missing (empty).
    const struct {
        const char* what;
        // One letter per file: in "-vg" the main file is empty, the backup has version 5.0 and the
        // factory file is good, so the factory file is the one to load.
        const char* kinds; // main, backup, factory
        int32_t paths, settings;
    } cases[] = {
        {"backup", "dg-", 1, 1},
        {"factory", "-vg", 1, 1},
        {"none whole", "d-d", -5, -4},
    };
    auto content = [](char kind, const std::string& good) {
        return kind == 'g' ? good : kind == 'd' ? kDamaged : kind == 'v' ? Doc("", "5.0") : std::string();
    };
    const char* suffixes[] = {".xml", ".old", ".default"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUserFiles();
        // Removing the folder takes away the fixture's good documents and those of the case
        // before. Write makes the folder again.
        std::filesystem::remove_all(dir.root / "App" / "Settings");
        for (int i = 0; i < 3; ++i) {
            dir.Write(std::string("App/Settings/ApplicationSettingsPathes") + suffixes[i], content(c.kinds[i], kPaths));
            dir.Write(std::string("App/Settings/ApplicationSettings") + suffixes[i], content(c.kinds[i], application));
        }
        CSettingsManager store;
        store.SetBasePath(L"/App");
        ASSERT_EQ(store.LoadPaths(), c.paths);
        // Without the paths the user folder is unknown, so loading the settings is not tried.
        // Status -4 gets its own check after the loop, with whole paths.
        if (c.paths != 1)
            continue;
        EXPECT_EQ(store.GetUserSettingsPath(), L"/App/User");
        EXPECT_EQ(store.LoadSettings(), c.settings);
        int32_t mode = 0;
        EXPECT_TRUE(store.GetInt(kSettingsApplication, L"/Settings/Sound/OutputMode", mode));
        EXPECT_EQ(mode, 2);
    }
    // Paths whole, the application document damaged in every copy.
    std::filesystem::remove_all(dir.root / "App" / "Settings");
    dir.Write("App/Settings/ApplicationSettingsPathes.xml", kPaths);
    dir.Write("App/Settings/ApplicationSettings.xml", kDamaged);
    dir.Write("App/Settings/ApplicationSettings.default", Doc("", "5.0"));
    CSettingsManager store;
    store.SetBasePath(L"/App");
    ASSERT_EQ(store.LoadPaths(), 1);
    EXPECT_EQ(store.LoadSettings(), -4);
}

TEST_F(SettingsStoreTest, UserDataBuiltWhenMissingAndDamagedFileKept)
{
    WriteUserFiles();
    {
        // User data is the one document whose absence does not fail the load: the store builds a
        // new one and still reports 1.
        auto store = Start();
        EXPECT_EQ(store->LoadSettings(), 1);
        EXPECT_TRUE(store->CheckDocumentVersion(kSettingsUserData));
    }
    // The new file on disk is a valid document of this product.
    auto again = Start();
    EXPECT_EQ(again->LoadSettings(), 1);
    EXPECT_TRUE(again->IsDocumentLoaded(kSettingsUserData));
    // A file that was merely absent is no damaged file, so nothing may have been set aside.
    EXPECT_FALSE(dir.Exists("App/User/UserData.xml.bad"));

    // A damaged or foreign one is moved aside before the fresh one takes its name.
    for (const std::string& bad : {kDamaged, Doc("<LastTarget>home</LastTarget>", "5.0")}) {
        // The first text is cut off, the second is well formed but of version 5.0 and holds a
        // target. Both must be found byte for byte under ".bad", and the target must not show up
        // in the fresh document.
        dir.Write("App/User/UserData.xml", bad);
        auto store = Start();
        EXPECT_EQ(store->LoadSettings(), 1);
        EXPECT_EQ(dir.Read("App/User/UserData.xml.bad"), bad);
        std::wstring target = L"none";
        EXPECT_FALSE(store->GetString(kSettingsUserData, L"/Settings/LastTarget", target));
        EXPECT_TRUE(store->CheckDocumentVersion(kSettingsUserData));
        auto reread = Start();
        EXPECT_EQ(reread->LoadSettings(), 1);
        EXPECT_TRUE(reread->CheckDocumentVersion(kSettingsUserData));
    }
}

TEST_F(SettingsStoreTest, SaveWritesValuesAndKeepsBackups)
{
    WriteUserFiles();
    {
        auto store = Start();
        ASSERT_EQ(store->LoadSettings(), 1);
        ASSERT_EQ(store->LoadOrientationSettings(), 1);
        EXPECT_TRUE(store->SetInt(kSettingsUser, L"/Settings/Sound/Volume", 55));
        // The number is stored as text with six decimals, so 1.5 is read back below as "1.500000".
        EXPECT_TRUE(store->SetFloat(kSettingsUserData, L"/Settings/LastGpsPosition", 1.5f));
        // 2 is the result of a save that went through, while the load functions use 1 for success.
        EXPECT_EQ(store->SaveUserSettings(), 2);
        EXPECT_FALSE(store->SaveUserData()); // false: written
    }
    // The previous files became the backups; the new values are in the main files.
    EXPECT_EQ(dir.Read("App/User/UserSettings.old"), Doc("<Tag>user.xml</Tag>"));
    EXPECT_FALSE(dir.Exists("App/User/UserSettings.xml.tmp"));
    auto store = Start();
    ASSERT_EQ(store->LoadSettings(), 1);
    int32_t volume = 0;
    EXPECT_TRUE(store->GetInt(kSettingsUser, L"/Settings/Sound/Volume", volume));
    EXPECT_EQ(volume, 55);
    std::wstring position;
    EXPECT_TRUE(store->GetString(kSettingsUserData, L"/Settings/LastGpsPosition", position));
    EXPECT_EQ(position, L"1.500000");
}

// Looks at each line that ends in a newline; a rest without one is not checked. The line is blank
// if the first character that is not a space is the newline itself. In "a\n  \nb" the second line
// starts at 2 and ends at 4, and the search from 2 stops at 4, so the answer is true.
bool HasBlankLine(const std::string& text)
{
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        if (text.find_first_not_of(' ', start) >= end)
            return true;
    return false;
}

// A file read back and saved again has the same bytes: containers such as the hidden POI
// list keep no blank text that would be written as an empty line.
TEST_F(SettingsStoreTest, SavedFileReadBackSavesTheSameBytes)
{
    using Change = std::function<void(CSettingsManager&)>;
    const std::vector<std::wstring> hidden{L"a", L"b"};
    // Each case starts from a document with inner in its root and applies change before the first
    // save. Whatever the change does, the hidden list must be "a", "b" in the end, because the
    // loop below expects that of each case.
    const struct Case {
        const char* name;
        std::string inner;
        Change change;
    } cases[] = {
        {"list made under a new container", "",
         [&](CSettingsManager& s) { EXPECT_TRUE(s.SetStringList(kSettingsUser, L"/Settings/POI/HidePOI", hidden)); }},
        {"container read as a value", "<POI><HidePOI>a</HidePOI></POI>",
         [&](CSettingsManager& s) {
             // An element that holds only child elements has no value to give. Merely asking for
             // it must leave no trace that a save would write.
             std::wstring text;
             EXPECT_FALSE(s.GetString(kSettingsUser, L"/Settings/POI", text));
             EXPECT_TRUE(s.SetStringList(kSettingsUser, L"/Settings/POI/HidePOI", hidden));
         }},
        {"empty value beside child elements", "<POI><HidePOI>a</HidePOI></POI>",
         [&](CSettingsManager& s) {
             // Setting an empty value on a container must keep its children usable. The list set
             // next then replaces the single old entry with two.
             EXPECT_TRUE(s.SetString(kSettingsUser, L"/Settings/POI", L""));
             EXPECT_TRUE(s.SetStringList(kSettingsUser, L"/Settings/POI/HidePOI", hidden));
         }},
        {"empty leaf value", "<POI><HidePOI>a</HidePOI><HidePOI>b</HidePOI></POI><Name>x</Name>",
         [&](CSettingsManager& s) { EXPECT_TRUE(s.SetString(kSettingsUser, L"/Settings/Name", L"")); }},
        {"row added to a map list",
         "<POI><HidePOI>a</HidePOI><HidePOI>b</HidePOI></POI><Rows><Row><N>1</N></Row></Rows>",
         [&](CSettingsManager& s) {
             // Each map in the list becomes one Row element and each pair in it a child, so the
             // row with 2 is added after the one with 1.
             EXPECT_TRUE(s.SetMapList(kSettingsUser, L"/Settings/Rows/Row", {{{L"N", L"1"}}, {{L"N", L"2"}}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteUserFiles();
        // Replaces the user document written just before. The language document from that call
        // stays, as the load needs it.
        dir.Write("App/User/UserSettings.xml", Doc(c.inner));
        {
            auto store = Start();
            ASSERT_EQ(store->LoadSettings(), 1);
            c.change(*store);
            EXPECT_EQ(store->SaveUserSettings(), kSettingsSaved);
        }
        // The first save may lay the file out differently from the input, so its result is the
        // yardstick. The later rounds change nothing and must give back the same bytes, twice, so
        // that text creeping in with a second pass is caught as well.
        const std::string first = dir.Read("App/User/UserSettings.xml");
        EXPECT_FALSE(HasBlankLine(first)) << first;
        for (int round = 0; round < 2; ++round) {
            auto store = Start();
            ASSERT_EQ(store->LoadSettings(), 1);
            std::vector<std::wstring> list;
            EXPECT_TRUE(store->GetStringList(kSettingsUser, L"/Settings/POI/HidePOI", list));
            EXPECT_EQ(list, hidden);
            EXPECT_EQ(store->SaveUserSettings(), kSettingsSaved);
            EXPECT_EQ(dir.Read("App/User/UserSettings.xml"), first);
        }
    }
}

TEST_F(SettingsStoreTest, InvalidMainFileLoadsBackupAndNeverReplacesIt)
{
    WriteUserFiles();
    // This file is well formed and only its version is refused. A save that copied it to the
    // backup unchecked would overwrite the one good copy.
    dir.Write("App/User/UserSettings.xml", Doc("<Tag>user.xml</Tag>", "5.0"));
    dir.Write("App/User/UserSettings.old", Doc("<Tag>user.old</Tag>"));
    auto store = Start();
    ASSERT_EQ(store->LoadSettings(), 1);
    EXPECT_EQ(Tag(*store, kSettingsUser), L"user.old");
    EXPECT_EQ(store->SaveUserSettings(), 2);
    // The main file now holds the loaded values; the backup is still the good file, so a
    // save stopped between the backup and the write could not have lost them.
    EXPECT_EQ(dir.Read("App/User/UserSettings.old"), Doc("<Tag>user.old</Tag>"));
    auto next = Start();
    ASSERT_EQ(next->LoadSettings(), 1);
    EXPECT_EQ(Tag(*next, kSettingsUser), L"user.old");
    EXPECT_TRUE(next->IsDocumentLoaded(kSettingsUser));
}

// A damaged file nested deeper than the parser's recursion can take is damaged like any
// other: the backup is loaded, nothing crashes.
TEST_F(SettingsStoreTest, DeeplyNestedMainFileLoadsBackup)
{
    WriteUserFiles();
    std::string deep;
    // The tags are never closed, so the text counts as damaged for a parser without a depth limit
    // too. The limit only has to turn up as a parse error and not exhaust the stack.
    for (int i = 0; i < 100000; ++i)
        deep += "<Tag>";
    dir.Write("App/User/UserSettings.xml", Doc(deep));
    dir.Write("App/User/UserSettings.old", Doc("<Tag>user.old</Tag>"));
    auto store = Start();
    ASSERT_EQ(store->LoadSettings(), 1);
    EXPECT_EQ(Tag(*store, kSettingsUser), L"user.old");
}

// A file cut inside its last character (a UTF-8 lead byte without its continuation bytes) is
// damaged: the parser steps over the whole character, and used to read past its buffer.
TEST_F(SettingsStoreTest, MainFileEndingInACutCharacterLoadsBackup)
{
    const std::string whole = Doc("<Tag>user.xml</Tag>");
    // C3 announces one more byte, E2 and EF two and F0 three, and each tail lacks at least one of
    // them. The tails follow the closed root, and the last one cuts the character inside a new
    // element.
    for (const std::string tail : {"\xC3", "\xE2", "\xE2\x82", "\xF0", "\xF0\x9F\x98", "<Tag>\xEF"}) {
        SCOPED_TRACE(testing::PrintToString(tail));
        WriteUserFiles();
        dir.Write("App/User/UserSettings.xml", whole + tail);
        dir.Write("App/User/UserSettings.old", Doc("<Tag>user.old</Tag>"));
        auto store = Start();
        ASSERT_EQ(store->LoadSettings(), 1);
        EXPECT_EQ(Tag(*store, kSettingsUser), L"user.old");
    }
    // A whole character at the end is no damage.
    WriteUserFiles();
    // C3 A4 is a complete two-byte character. Text after the root is tolerated as long as it is
    // whole, so the main file is used.
    dir.Write("App/User/UserSettings.xml", whole + "\xC3\xA4");
    auto store = Start();
    ASSERT_EQ(store->LoadSettings(), 1);
    EXPECT_EQ(Tag(*store, kSettingsUser), L"user.xml");
}

TEST_F(SettingsStoreTest, DocumentsThatFailedToLoadAreNeverWritten)
{
    // Language document damaged everywhere; orientation valid on disk but not loaded at start-up.
    WriteUserFiles();
    // Main is damaged, the backup is empty and no factory file exists, so the language document
    // has nothing to fall back on and the load ends with -2.
    dir.Write("App/User/UserSettingsLanguage.xml", kDamaged);
    dir.Write("App/User/UserSettingsLanguage.old", "");
    auto store = Start();
    EXPECT_EQ(store->LoadSettings(), -2);
    EXPECT_FALSE(store->IsDocumentLoaded(kSettingsLanguage));
    EXPECT_FALSE(store->IsDocumentLoaded(kSettingsOrientation));
    // Documents that are not loaded are passed over, and the save still counts as done. Their
    // files must keep their bytes, or a save would put empty settings over content that could
    // still be recovered.
    EXPECT_EQ(store->SaveUserSettings(), 2);
    EXPECT_EQ(dir.Read("App/User/UserSettingsLanguage.xml"), kDamaged);
    EXPECT_EQ(dir.Read("App/User/UserSettingsLanguage.old"), "");
    EXPECT_EQ(dir.Read("App/User/UserSettingsOrientation.xml"),
              Doc("<Orientation>1</Orientation><Tag>orientation.xml</Tag>"));

    // A restore whose default file is missing applies none of the defaults: a save after it
    // writes the user's settings, never half a reset.
    WriteUserFiles(".default");
    // The defaults for user and orientation exist, only the one for language does not. The restore
    // must check the three before it applies one of them.
    std::filesystem::remove(dir.root / "App/User/UserSettingsLanguage.default");
    dir.Write("App/User/UserSettingsLanguage.xml", Doc("<Tag>language.xml</Tag>"));
    EXPECT_EQ(store->ReloadDocuments(), 1);
    // Status -2 names the language document. The user default was readable, yet the store must
    // still hold the tags of the main files.
    EXPECT_EQ(store->RestoreDefaults(), -2);
    EXPECT_EQ(Tag(*store, kSettingsUser), L"user.xml");
    EXPECT_EQ(Tag(*store, kSettingsLanguage), L"language.xml");
    EXPECT_EQ(store->SaveUserSettings(), 2);
    EXPECT_TRUE(dir.Read("App/User/UserSettingsLanguage.xml").find("language.xml") != std::string::npos);
    EXPECT_TRUE(dir.Read("App/User/UserSettings.xml").find("user.xml") != std::string::npos);
}

TEST_F(SettingsStoreTest, InterruptedSaveKeepsPreviousSettings)
{
    WriteUserFiles();
    // A crash during an earlier save left half a new file beside the main one.
    dir.Write("App/User/UserSettings.xml.tmp", "<Settings><Prod");
    {
        // The half-written temporary file is not among the names that a load tries, so the main
        // file is used as if it were not there.
        auto store = Start();
        ASSERT_EQ(store->LoadSettings(), 1);
        EXPECT_EQ(Tag(*store, kSettingsUser), L"user.xml");
        store->SetString(kSettingsUser, L"/Settings/Tag", L"changed");
        // The new language file cannot be made: the save stops there.
        std::filesystem::create_directories(dir.root / "App/User/UserSettingsLanguage.xml.tmp");
        // A folder that already has the name of the temporary file keeps that file from being
        // created. The user document is written before the language one, so its change is on the
        // disk when the save ends with -2.
        store->SetString(kSettingsLanguage, L"/Settings/Tag", L"changed");
        EXPECT_EQ(store->SaveUserSettings(), -2);
    }
    EXPECT_EQ(dir.Read("App/User/UserSettingsLanguage.xml"), Doc("<Tag>language.xml</Tag>"));
    auto next = Start();
    ASSERT_EQ(next->LoadSettings(), 1);
    // The two documents now differ in age, which an ordinary save permits: each file is old or new
    // as a whole, but the set is not tied together.
    EXPECT_EQ(Tag(*next, kSettingsUser), L"changed");
    EXPECT_EQ(Tag(*next, kSettingsLanguage), L"language.xml");

    // Stopped between the backup copy and the new file: main and backup both hold the old values.
    dir.Write("App/User/UserSettings.old", dir.Read("App/User/UserSettings.xml"));
    dir.Write("App/User/UserSettings.xml.tmp", "<Settings><Prod");
    auto after = Start();
    ASSERT_EQ(after->LoadSettings(), 1);
    EXPECT_EQ(Tag(*after, kSettingsUser), L"changed");
}

// A full card at any step of a save: each document reads as before or as changed after a
// restart, and a save that did not land whole is reported.
TEST_F(SettingsStoreTest, ASaveOnAFullCardIsReportedAndEachDocumentOldOrNew)
{
    // The store reports a failed save by posting a message command, so the handler has to be
    // installed to see it.
    Services services;
    // Sets up the same state for each run: fresh main files, no backups from the run before, and
    // two changes that are only in memory. The posted list is emptied last, so that only commands
    // from the save are left in it.
    auto change = [&] {
        WriteUserFiles();
        for (const char* stem : {"UserSettings", "UserSettingsLanguage", "UserSettingsOrientation"})
            std::filesystem::remove(dir.root / "App" / "User" / (std::string(stem) + ".old"));
        auto store = Start();
        EXPECT_EQ(store->LoadOrientationSettings(), 1);
        EXPECT_EQ(store->LoadSettings(), 1);
        store->SetString(kSettingsUser, L"/Settings/Tag", L"changed");
        store->SetString(kSettingsLanguage, L"/Settings/Tag", L"changed");
        services.handler->posted.clear();
        return store;
    };
    // One run without faults gives the number of file steps to go through. It takes in the loading
    // as well as the save, so in the loop a high step can lie beyond the end of the save, which
    // then lands whole.
    const size_t steps = FileFaults::StepsOf([&] { EXPECT_EQ(change()->SaveUserSettings(), kSettingsSaved); });
    EXPECT_TRUE(services.handler->posted.empty());
    // Guards the loop below: with a count near zero it would pass without testing anything.
    ASSERT_GT(steps, 6u);
    for (size_t at = 0; at < steps; ++at) {
        SCOPED_TRACE(at);
        auto store = change();
        int32_t result = 0;
        {
            // The fault lasts only for the save. It ends with this block, so the next start reads
            // from a working card.
            FileFaults faults(at, FileFaults::Kind::FullDisk);
            result = store->SaveUserSettings();
        }
        auto next = Start();
        ASSERT_EQ(next->LoadSettings(), 1);
        const std::wstring user = Tag(*next, kSettingsUser), language = Tag(*next, kSettingsLanguage);
        EXPECT_TRUE(user == L"user.xml" || user == L"changed") << user;
        EXPECT_TRUE(language == L"language.xml" || language == L"changed") << language;
        // A reported success must mean that both changes are on the disk. The reverse is not
        // demanded: a failed save may have written one of them, but it has to post its message
        // exactly once.
        const bool whole = result == kSettingsSaved;
        if (whole) {
            EXPECT_EQ(user, L"changed");
            EXPECT_EQ(language, L"changed");
        }
        EXPECT_EQ(services.handler->posted,
                  whole ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"message 659"});
    }
}

TEST_F(SettingsStoreTest, UnwritableUserFolder)
{
    Services services;
    dir.Write("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./Missing/User</UserSettings>"));
    // A plain file with the name of the parent folder keeps the user folder from being created,
    // whatever rights the test runs with.
    dir.Write("App/Missing", "a file where the folder should be");
    auto store = Start();
    EXPECT_EQ(store->LoadSettings(), -1);
    EXPECT_TRUE(store->IsDocumentLoaded(kSettingsUserData)); // rebuilt in memory
    // User data that cannot be written has a result of its own, distinct from the codes for the
    // other documents.
    EXPECT_EQ(store->SaveUserSettings(), kSettingsUserDataNotWritten);
    // The save above may have posted its own message, so the list is emptied to leave only what
    // SaveUserData posts.
    services.handler->posted.clear();
    EXPECT_TRUE(store->SaveUserData()); // true: not written, and the user is told
    EXPECT_EQ(services.handler->posted, std::vector<std::wstring>{L"message 659"});
}

TEST_F(SettingsStoreTest, RestoreDefaultsSavesAndPostsReset)
{
    Services services;
    WriteUserFiles();
    WriteUserFiles(".default");
    auto store = Start();
    ASSERT_EQ(store->LoadSettings(), 1);
    EXPECT_EQ(store->RestoreDefaults(), 1);
    EXPECT_EQ(Tag(*store, kSettingsOrientation), L"orientation.default");
    // The restored values are also applied, and the map view is told to take over its zoom
    // settings once.
    EXPECT_EQ(services.mapView->autoZoom, 1);
    EXPECT_EQ(services.handler->posted, std::vector<std::wstring>{L"reset"});
    EXPECT_TRUE(dir.Read("App/User/UserSettings.xml").find("user.default") != std::string::npos);
    // No backup from before the reset is left to fall back on.
    EXPECT_FALSE(dir.Exists("App/User/UserSettings.old"));

    // A missing default: nothing saved, no reset.
    std::filesystem::remove(dir.root / "App/User/UserSettingsOrientation.default");
    // Status -3 names the orientation document. The number of posted commands stays at the one
    // reset from before, so neither a second reset nor a message was sent.
    EXPECT_EQ(store->RestoreDefaults(), -3);
    EXPECT_EQ(services.handler->posted.size(), 1u);
}

// A full card or a kill at any step of a factory reset: after the next start the three
// documents are all the defaults or all the user's. A reset that did not land is told and
// does not reset the device; one that did leaves no file of its own behind, and no backup
// from before it that a document damaged later would fall back to.
TEST_F(SettingsStoreTest, AFactoryResetIsWholeOrNotAtAll)
{
    Services services;
    // Each document gets a main file, a default and a backup with different tags, so the origin of
    // what is loaded later can be read off. The backups are there to show that a completed reset
    // does not leave them in use.
    auto restore = [&] {
        WriteUserFiles();
        WriteUserFiles(".default");
        WriteUserFiles(".old");
        auto store = Start();
        EXPECT_EQ(store->LoadOrientationSettings(), 1);
        EXPECT_EQ(store->LoadSettings(), 1);
        services.handler->posted.clear();
        return store;
    };
    const size_t steps = FileFaults::StepsOf([&] { EXPECT_EQ(restore()->RestoreDefaults(), 1); });
    ASSERT_GT(steps, 6u);
    // With a full card the call goes on, and its result and commands can be checked. A stop stands
    // for a program that was killed, so neither the result nor the store in memory counts then,
    // only what the next start finds on the disk.
    for (FileFaults::Kind kind : {FileFaults::Kind::FullDisk, FileFaults::Kind::Stop}) {
        for (size_t at = 0; at < steps; ++at) {
            SCOPED_TRACE(testing::Message() << (kind == FileFaults::Kind::Stop ? "stop" : "full") << " at " << at);
            auto store = restore();
            int32_t result = 0;
            {
                FileFaults faults(at, kind);
                result = store->RestoreDefaults();
            }
            if (kind == FileFaults::Kind::FullDisk) {
                // Exactly one command is expected: the device reset if the defaults landed, the
                // message if they did not.
                EXPECT_EQ(services.handler->posted, result == 1 ? std::vector<std::wstring>{L"reset"}
                                                                : std::vector<std::wstring>{L"message 659"});
                // Not reset: the store holds the user's settings still.
                if (result != 1)
                    EXPECT_EQ(Tag(*store, kSettingsOrientation), L"orientation.xml");
            }
            // This start has to finish or discard a reset that was cut off midway. The checks for
            // leftover files come after it for that reason.
            auto next = Start();
            ASSERT_EQ(next->LoadOrientationSettings(), 1);
            ASSERT_EQ(next->LoadSettings(), 1);
            const std::wstring user = Tag(*next, kSettingsUser);
            // The user document decides which set is expected, and the other two must match it. A
            // user.default beside language.xml fails, and so does user.old, because the suffix is
            // then taken as ".xml".
            const std::wstring suffix = user == L"user.default" ? L".default" : L".xml";
            EXPECT_EQ(user, L"user" + suffix);
            EXPECT_EQ(Tag(*next, kSettingsLanguage), L"language" + suffix);
            EXPECT_EQ(Tag(*next, kSettingsOrientation), L"orientation" + suffix);
            if (result == 1 && kind == FileFaults::Kind::FullDisk)
                EXPECT_EQ(suffix, L".default");
            for (const auto& entry : std::filesystem::directory_iterator(dir.root / "App/User")) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name.find(".reset") == std::string::npos && name.find(".commit") == std::string::npos &&
                            name.find(".tmp") == std::string::npos && name.find(".copy.") == std::string::npos)
                    << name;
            }
            // The old backups matter only once the defaults are in place. If the user's own files
            // were kept, falling back to them is right.
            if (suffix != L".default")
                continue;
            const struct {
                int32_t index;
                const char* stem;
                const wchar_t* tag;
            } documents[] = {{kSettingsUser, "UserSettings", L"user.default"},
                             {kSettingsLanguage, "UserSettingsLanguage", L"language.default"},
                             {kSettingsOrientation, "UserSettingsOrientation", L"orientation.default"}};
            for (const auto& d : documents) {
                const std::string main = std::string("App/User/") + d.stem + ".xml";
                const std::string kept = dir.Read(main);
                // Damages one main file at a time to force the fallback, which must give the
                // default tag and not the one from the backup made before the reset. The main file
                // is put back before the next document has its turn.
                dir.Write(main, kDamaged);
                auto later = Start();
                ASSERT_EQ(later->LoadOrientationSettings(), 1);
                ASSERT_EQ(later->LoadSettings(), 1);
                EXPECT_EQ(Tag(*later, d.index), d.tag) << d.stem;
                dir.Write(main, kept);
            }
        }
    }
}

TEST_F(SettingsStoreTest, ReloadLoadsOrientationAndApplies)
{
    Services services;
    WriteUserFiles();
    auto store = Start();
    // Unlike LoadSettings, a reload takes in the orientation document too, which is where the
    // value 1 below comes from.
    EXPECT_EQ(store->ReloadDocuments(), 1);
    EXPECT_EQ(store->GetOrientation(), 1);
    EXPECT_TRUE(store->ReloadAndApply());
    // The fixture's application document holds output mode 2. Finding it in the speech fake shows
    // that the values were passed on and not just loaded.
    EXPECT_EQ(services.core->speech->outputMode, 2);

    dir.Write("App/Settings/ApplicationSettings.xml", kDamaged);
    // The application settings fail, and the reload ends with their status after the orientation
    // document has been read.
    EXPECT_EQ(store->ReloadDocuments(), -4);
    EXPECT_EQ(store->GetOrientation(), 1); // loaded before the failure
    EXPECT_TRUE(store->ReloadAndApply());  // applied from what loaded
}

TEST_F(SettingsStoreTest, TypedValuesFromSeveralThreads)
{
    WriteUserFiles();
    auto store = Start();
    ASSERT_EQ(store->LoadSettings(), 1);
    // The threads only raise a flag, and the one check comes after they are joined.
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own key, so a value read back must be the one just written,
            // however the calls of the four interleave in the shared document.
            const std::wstring key = L"/Settings/Thread" + std::to_wstring(t) + L"/Value";
            for (int i = 0; i < 200; ++i) {
                int32_t read = -1;
                if (!store->SetInt(kSettingsUser, key.c_str(), i) || !store->GetInt(kSettingsUser, key.c_str(), read) ||
                    read != i)
                    failed = true;
                // The results of the list calls are not checked. They keep the user data document
                // changing while the last thread saves it.
                std::vector<std::wstring> list;
                store->SetStringList(kSettingsUserData, key.c_str(), {L"a", L"b"});
                store->GetStringList(kSettingsUserData, key.c_str(), list);
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 100; ++i) {
            // The path document is loaded again in each round. A reader must see the finished
            // folder and never the default "/App/Settings" that applies while no key has been
            // read.
            if (store->GetUserSettingsPath() != L"/App/User")
                failed = true;
            if (i % 10 == 0)
                store->SaveUserData();
            store->LoadPaths();
        }
    });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(failed);
}

// Releasing the shared store cannot be undone within a process, so a child process does it and
// reports through its exit code. Zero means that the calls gave the same store, that none came
// back empty before the release, that the call after it did, and that the pointer taken earlier
// still worked, since its own reference keeps the store alive.
TEST(SettingsInstanceTest, ReleasedStoreIsNeverMadeAgain)
{
    // In a child process: the release is for good.
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            std::atomic<int> empty{0};
            auto first = CSettingsManager::GetInstance();
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&] {
                    for (int i = 0; i < 100; ++i) {
                        // Takes and drops a reference in each round, so the count of the shared
                        // store is under load from four threads, while first keeps it above zero
                        // throughout.
                        auto store = CSettingsManager::GetInstance();
                        if (!store)
                            ++empty;
                        else
                            store->GetBasePath();
                    }
                });
            }
            for (auto& thread : threads)
                thread.join();
            const bool same = CSettingsManager::GetInstance().Get() == first.Get();
            CSettingsManager::ReleaseInstance();
            const bool gone = !CSettingsManager::GetInstance();
            first->SetBasePath(L"/still/usable");
            const bool usable = first->GetBasePath() == L"/still/usable";
            std::exit(same && gone && usable && empty == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
