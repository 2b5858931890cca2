/*
 * Checks the parts of the main object that work without an open navigation core: TMC choices,
 * voice names and voice folders, language files, the fatal exit and the service slots. The fixture
 * gives each test a new main object and session state and a temporary device folder for its files.
 * Tests of texts first write language files, then start the localisation and load through the main
 * object, so a text read back tells which file it came from. The last test needs no main object
 * and checks a plain conversion of settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appcore/dialog_history.h"
#include "appcore/history_services.h"
#include "appcore/nav_app_core.h"
#include "appcore/nav_session_state.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "platform/message_box.h"
#include "platform/tests/temporary_device_root.h"

namespace {

// A fresh main object per test, without the session state's voices of the one before.
class AppCoreTest : public ::testing::Test {
protected:
    // Instance runs before the session state is created, so making the main object must not depend
    // on it.
    void SetUp() override
    {
        CNavAppCore::AllowRecreationForTests();
        core = CNavAppCore::Instance();
        CNavSessionState::Create();
    }
    // Also runs after tests that called Release themselves or never started the localisation, so
    // these calls have to cope with nothing being left to remove.
    void TearDown() override
    {
        core.reset();
        CNavAppCore::Release();
        CNavSessionState::Release();
        ServiceSlot<INavAppCore>::Clear();
        ServiceSlot<IFatalExit>::Clear();
        CGUILocalisationHandler::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
    }
    // A language file whose text of id n reads "<tag><n>".
    void WriteLanguageFile(const std::string& name, const std::string& tag)
    {
        std::filesystem::create_directories(root.Path() / "res" / "language_files");
        std::ofstream file(root.Path() / "res" / "language_files" / name, std::ios::binary);
        file << "\xEF\xBB\xBF";
        for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id)
            file << tag << id << "\r\n";
    }
    // The prefix matches the res folder that WriteLanguageFile fills. The resource handler comes
    // first, and both must exist before LoadLanguageFile is called.
    void StartLocalisation()
    {
        CGUIResourceFileHandler::CreateInstance();
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        CGUILocalisationHandler::CreateInstance();
    }
    std::wstring Text(int32_t id) { return ToWString(CGUILocalisationHandler::GetInstance()->GetText(id)); }

    TemporaryDeviceRoot root{"appcore"};
    std::shared_ptr<CNavAppCore> core;
};

TEST_F(AppCoreTest, InstanceIsFreshAfterReleaseOnlyWhenTestsAllowIt)
{
    core->ToggleTmcChoice(7);
    // core still holds the old object, so its address cannot be used again and the comparison of
    // fresh and core below is meaningful.
    CNavAppCore::Release();
    EXPECT_EQ(CNavAppCore::Instance(), nullptr);
    EXPECT_TRUE(core->HasTmcChoice(7)); // the holder keeps its object
    CNavAppCore::AllowRecreationForTests();
    std::shared_ptr<CNavAppCore> fresh = CNavAppCore::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, core);
    EXPECT_FALSE(fresh->HasTmcChoice(7));
}

TEST_F(AppCoreTest, TmcChoiceToggledTwiceIsGoneAndNothingIsPendingAtFirst)
{
    core->ToggleTmcChoice(12);
    core->ToggleTmcChoice(30);
    core->ToggleTmcChoice(12);
    EXPECT_FALSE(core->HasTmcChoice(12));
    EXPECT_TRUE(core->HasTmcChoice(30));
    // Starts at -1 to show that a pop with nothing pending leaves the output argument alone.
    int32_t id = -1;
    EXPECT_FALSE(core->PopPendingTmcMessage(id));
    EXPECT_EQ(id, -1);
}

TEST_F(AppCoreTest, VoiceNamesFollowTheNamingScheme)
{
    // The name ends at the first underscore and the speaker starts after the last one; what lies
    // between is the language, so "eva_en_us_TTS" has the language "en_us". Folder and extension
    // are cut off first, and the dot in the folder "x.y" must not count as an extension. Fewer
    // than two underscores give no entry.
    struct Case {
        const wchar_t* text;
        const wchar_t* display; // null: no entry
        const wchar_t* name;
        const wchar_t* language;
        const wchar_t* speaker;
    } cases[] = {
        {L"anna_2_tts", L"Anna (TTS)", L"anna", L"2", L"tts"},
        {L"\\Sound\\petra_2_sound.sfs", L"Petra", L"petra", L"2", L"sound"},
        {L"\\Sound\\x.y\\eva_en_us_TTS.SFS", L"Eva (TTS)", L"eva", L"en_us", L"TTS"},
        {L"anna_tts", nullptr, nullptr, nullptr, nullptr},
        {L"\\Sound\\X.SFS", nullptr, nullptr, nullptr, nullptr},
        {L"plain", nullptr, nullptr, nullptr, nullptr},
        {L"_1_sound", L"", L"", L"1", L"sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        VoiceEntry entry = core->ParseVoiceName(c.text);
        // Tests the pointer, not the text, so a case with an empty display name still goes on to
        // the comparisons.
        if (!c.display) {
            EXPECT_TRUE(entry.empty());
            continue;
        }
        EXPECT_EQ(entry[L"DisplayName"], c.display);
        EXPECT_EQ(entry[L"Name"], c.name);
        EXPECT_EQ(entry[L"Language"], c.language);
        EXPECT_EQ(entry[L"SpeakerType"], c.speaker);
    }
    // Parsing also collects the languages in the session state. "2" occurs in two cases but is
    // listed once, "1" comes first although it was parsed last, and the rejected names add
    // nothing.
    std::vector<std::wstring> languages = CNavSessionState::Instance()->GetVoiceLanguages();
    EXPECT_EQ(languages, (std::vector<std::wstring>{L"1", L"2", L"en_us"}));
    EXPECT_TRUE(IsVoiceFolderName(L"anna_2_tts"));
    EXPECT_TRUE(IsVoiceFolderName(L"petra_2_sound"));
    // The folder check is case-sensitive, while ParseVoiceName above accepts TTS in capitals.
    EXPECT_FALSE(IsVoiceFolderName(L"anna_2_TTS"));
}

TEST_F(AppCoreTest, ScanVoicesListsTheStandardVoiceFirstWithOrWithoutTrailingBackslash)
{
    const std::filesystem::path sound = root.Path() / "Sound";
    std::filesystem::create_directories(sound / "anna_2_tts");
    std::filesystem::create_directories(sound / "zed_1_tts");
    std::filesystem::create_directories(sound / "Standard_1_tts");
    std::filesystem::create_directories(sound / "anna_tts");    // one underscore
    std::filesystem::create_directories(sound / "bob_1_voice"); // no voice folder name
    std::ofstream(sound / "petra_2_sound.sfs") << "x";
    std::ofstream(sound / "X.SFS") << "x";       // no underscore
    // The name would do for a folder, but this is a file, and a file needs the sfs extension to
    // count as a voice.
    std::ofstream(sound / "mia_3_sound") << "x"; // no extension
    std::ofstream(sound / "max_3_sound.wav") << "x";

    for (const wchar_t* folder : {L"\\Sound", L"\\Sound\\"}) {
        core->ScanVoices(folder);
        std::vector<XmlStringMap>& voices = CNavSessionState::Instance()->GetVoiceList();
        // Standard, anna and zed as folders and petra as a file. Four again in the second round
        // shows that a scan replaces the list and does not add to it.
        ASSERT_EQ(voices.size(), 4u);
        EXPECT_EQ(voices[0][L"Name"], L"Standard");
        std::vector<std::wstring> rest;
        for (size_t i = 1; i < voices.size(); ++i)
            rest.push_back(voices[i][L"DisplayName"]);
        // The order in which a directory is listed is not fixed, so the test sorts the voices
        // after the first before comparing.
        std::sort(rest.begin(), rest.end());
        EXPECT_EQ(rest, (std::vector<std::wstring>{L"Anna (TTS)", L"Petra", L"Zed (TTS)"}));
    }
}

TEST_F(AppCoreTest, LanguageFilesOfTheTableAndGermanForUnknownIds)
{
    EXPECT_STREQ(CNavAppCore::LanguageFileOf(1), L"language_files/English.lng");
    EXPECT_STREQ(CNavAppCore::LanguageFileOf(67), L"language_files/CanadianFrench.lng");
    // An id outside the table gives the German file name, whereas a file that cannot be found
    // falls back to English, as the next test shows.
    EXPECT_STREQ(CNavAppCore::LanguageFileOf(13), L"language_files/German.lng");
    EXPECT_STREQ(CNavAppCore::LanguageFileOf(-1), L"language_files/German.lng");
}

TEST_F(AppCoreTest, MissingLanguageFileFallsBackToEnglish)
{
    WriteLanguageFile("English.lng", "E");
    WriteLanguageFile("French.lng", "F");
    StartLocalisation();
    core->LoadLanguageFile(3);
    EXPECT_EQ(Text(610), L"F610");
    // French is loaded at this point, so E610 proves that the fallback really loads English and
    // does not just keep the old texts.
    core->LoadLanguageFile(2); // German does not ship
    EXPECT_EQ(Text(610), L"E610");
    EXPECT_EQ(Text(758), L"E758");
}

// The stop message and the exit, in a child process each.
TEST_F(AppCoreTest, FatalExitShowsTheCodeAndEndsWithStatusOne)
{
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, so the language file and the localisation are set up again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteLanguageFile("English.lng", "E");
    StartLocalisation();
    core->LoadLanguageFile(1);
    // Writes to stderr because EXPECT_EXIT matches its pattern against what the child prints
    // there.
    const auto shower = [](const std::wstring& text, const std::wstring& caption) {
        std::fprintf(stderr, "box<%ls|%ls>\n", caption.c_str(), text.c_str());
    };
    // Text 758 is the caption and text 610 the message, with code 6 shown as [2-1]. The bar and
    // the brackets are escaped because they are operators in a regular expression. The shower is
    // set inside the child, so this process keeps its own.
    EXPECT_EXIT(
        {
            plat::SetMessageBoxShower(shower);
            core->FatalExit(6);
        },
        ::testing::ExitedWithCode(1), "box<E758\\|E610 \\[2-1\\]>");
    // For -9999 an exclamation mark follows the text and no bracketed code.
    EXPECT_EXIT(
        {
            plat::SetMessageBoxShower(shower);
            core->FatalExit(-9999);
        },
        ::testing::ExitedWithCode(1), "box<E758\\|E610!>");
}

// SetLanguage itself is not run here: it makes the process-wide plug-in host, which the
// plug-in host's tests expect to make themselves.
TEST_F(AppCoreTest, SettingsStoreReachesTheCoreThroughItsSlot)
{
    CNavAppCore::InstallServices();
    std::shared_ptr<INavAppCore> slot = ServiceSlot<INavAppCore>::Get();
    // The main object has several base classes, whose addresses may differ, so the pointer is
    // converted to the slot's interface before comparing.
    EXPECT_EQ(slot.get(), static_cast<INavAppCore*>(core.get()));
    std::shared_ptr<IFatalExit> exit = ServiceSlot<IFatalExit>::Get();
    EXPECT_EQ(exit.get(), static_cast<IFatalExit*>(core.get()));
    slot.reset();
    exit.reset();
    // The fixture still holds the object, so the empty slots below come from the release and not
    // from the object's end.
    CNavAppCore::Release();
    EXPECT_EQ(ServiceSlot<INavAppCore>::Get(), nullptr);
    EXPECT_EQ(ServiceSlot<IFatalExit>::Get(), nullptr);
}

// The dialog history's session commands reach the main object through their own slot; the map
// screen mode they set is the history's route request state (3: none, before the demo route's
// guidance map is pushed).
TEST_F(AppCoreTest, TheHistorysSessionCommandsReachTheCoreAndTheRouteRequestState)
{
    CNavAppCore::InstallServices();
    std::shared_ptr<IHistoryAppCore> history = ServiceSlot<IHistoryAppCore>::Get();
    ASSERT_TRUE(history);
    // The route request state is shared by the whole process; it is saved here and put back below
    // so that other tests do not see a changed value.
    const int32_t before = GetRouteRequestState();
    // Two different modes, so a call that did nothing would fail for at least one of them.
    for (const int32_t mode : {0, 3}) {
        history->SetMapScreenMode(mode);
        EXPECT_EQ(GetRouteRequestState(), mode);
    }
    SetRouteRequestState(before);
    history.reset();
    CNavAppCore::Release();
    EXPECT_EQ(ServiceSlot<IHistoryAppCore>::Get(), nullptr);
}

TEST(VoiceSelectionTest, ConvertsToTheSpeechOutputsSettingsFieldByField)
{
    VoiceSelection selection;
    selection.language = 4;
    selection.textLanguage = 2;
    selection.voiceName = L"standard";
    // The three options go in order to the speech output type and the low and high street name
    // options.
    selection.options = {1, 2, 3};
    selection.voicePath = L"spanish";
    const LanguageSettings settings = ToLanguageSettings(selection);
    EXPECT_EQ(settings.languageId, 4);
    EXPECT_EQ(settings.mapLanguageId, 2);
    // The names do not match up: voiceName fills voiceFamily, and voicePath fills the settings'
    // voiceName.
    EXPECT_EQ(settings.voiceFamily, L"standard");
    EXPECT_EQ(settings.speechOutputType, 1);
    EXPECT_EQ(settings.streetNameOptionsLow, 2);
    EXPECT_EQ(settings.streetNameOptionsHigh, 3);
    EXPECT_EQ(settings.voiceName, L"spanish");
}

} // namespace
