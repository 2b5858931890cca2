/*
 * Checks how an option shares its value and text objects, how language names are looked up and
 * sorted, which voice follows a language change, and how the reset command ends the program. The
 * option tests keep a counted pointer of their own and read its use count after each step. The
 * language tests write a language file and load it through two process-wide handlers, which have
 * to be deleted after each test. The voice tests only compare tables, and the reset runs in a
 * child process.
 */
#include "appcore/settings_option.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appcore/language_order.h"
#include "appcore/reset_device_cmd.h"
#include "appcore/settings_category.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "platform/process.h"
#include "platform/tests/temporary_device_root.h"

namespace {

TEST(SettingsOption, HoldsItsIdsAndSharesItsObjects)
{
    CSettingsOption option(243, 678);
    EXPECT_EQ(option.GetId(), 243);
    EXPECT_EQ(option.GetInfoTextId(), 678);
    EXPECT_EQ(option.GetFlag(), 0);
    EXPECT_EQ(option.GetValue(), nullptr);
    EXPECT_EQ(option.GetTexts(), nullptr);

    six::RefCntPtr<OptionValues> value(new SingleOptionValue(2));
    ASSERT_TRUE(option.SetValues(value));
    EXPECT_EQ(option.GetValue(), value.Get());
    EXPECT_EQ(value.UseCount(), 2);
    // The same object again: its count stays.
    ASSERT_TRUE(option.SetValues(value));
    // One reference is the test's and one the option's. A setter that took a new reference without
    // giving back the old one would show 3 here.
    EXPECT_EQ(value.UseCount(), 2);
    // An empty pointer is refused and the option keeps its object.
    EXPECT_FALSE(option.SetValues(six::RefCntPtr<OptionValues>()));
    EXPECT_EQ(option.GetValue(), value.Get());
    // A new object releases the old one.
    ASSERT_TRUE(option.SetValues(six::RefCntPtr<OptionValues>(new MultiOptionValue)));
    EXPECT_EQ(value.UseCount(), 1);
    EXPECT_EQ(option.GetValue()->GetKind(), kOptionMultiValue);

    six::RefCntPtr<OptionTexts> texts(new OptionSwitchTexts(363, 362, 8));
    ASSERT_TRUE(option.SetTexts(texts));
    ASSERT_TRUE(option.SetTexts(texts));
    EXPECT_EQ(texts.UseCount(), 2);
    EXPECT_FALSE(option.SetTexts(six::RefCntPtr<OptionTexts>()));
    EXPECT_EQ(option.GetTexts(), texts.Get());

    // The flag greys the option out.
    option.SetFlag(1);
    EXPECT_EQ(option.GetFlag(), 1);
}

TEST(SettingsOption, ObjectsOutliveTheOptionWhileSharedAndGoWithTheLastHolder)
{
    six::RefCntPtr<OptionValues> value(new SingleOptionValue(1));
    {
        // The inner scope ends the option before the count is read again. Its destructor may give
        // back only its own reference, so the test's pointer can still read the index afterwards.
        CSettingsOption option(1, 0);
        option.SetValues(value);
        EXPECT_EQ(value.UseCount(), 2);
    }
    EXPECT_EQ(value.UseCount(), 1);
    EXPECT_EQ(static_cast<SingleOptionValue*>(value.Get())->GetIndex(), 1u);
}

// --- localised language names ---

// A language file written by the test: "T<id>" for every id unless the test names it.
class LanguageTexts : public ::testing::Test {
protected:
    // Both handlers are process-wide. LocalisedTextsComeFromTheHandler starts by expecting no
    // handler at all, so a leftover from an earlier test would break it.
    void TearDown() override
    {
        CGUILocalisationHandler::DeleteInstance();
        CGUIResourceFileHandler::DeleteInstance();
    }
    void Load(const std::map<int, std::string>& texts)
    {
        std::filesystem::create_directories(root.Path() / "res" / "language_files");
        std::ofstream file(root.Path() / "res" / "language_files" / "English.lng", std::ios::binary);
        file << "\xEF\xBB\xBF";
        // Ids start at 1, so text n stands on line n and id 0 has no line. An empty text still
        // writes its line end, which keeps the later ids in step.
        for (int id = 1; id < CGUILocalisationHandler::kTextCount; ++id) {
            auto it = texts.find(id);
            file << (it == texts.end() ? "T" + std::to_string(id) : it->second) << "\r\n";
        }
        // Closed by hand because the stream lives until the end of the function, while the handler
        // reads the file below; text still in the buffer would be missing.
        file.close();
        CGUIResourceFileHandler::CreateInstance();
        // The prefix and the name given to LoadLocalisationFile together make the path written
        // above, so it has to be set before the load.
        CGUIResourceFileHandler::GetInstance()->prefix = "res\\";
        CGUILocalisationHandler::CreateInstance();
        CGUILocalisationHandler::GetInstance()->LoadLocalisationFile("language_files/English.lng");
    }
    // The codes are taken by value because the sort works in place; the table row keeps its input.
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> codes)
    {
        SortLanguageCodesByName(SettingsCategory(), codes);
        return codes;
    }

    TemporaryDeviceRoot root{"languagenames"};
};

TEST_F(LanguageTexts, LocalisedTextsComeFromTheHandler)
{
    EXPECT_EQ(SettingsCategory().GetLocalisedText(616), L""); // no handler
    CGUILocalisationHandler::CreateInstance();
    // A handler without texts throws, whereas no handler at all gives an empty text.
    EXPECT_ANY_THROW(SettingsCategory().GetLocalisedText(616)); // nothing loaded yet
    CGUILocalisationHandler::DeleteInstance();
    // The literal is split because a hex escape swallows every hex digit after it: unbroken, the a
    // of "ais" would become part of the escape.
    Load({{616, "Fran\xC3\xA7"
                "ais"},
          {617, ""}});
    EXPECT_EQ(SettingsCategory().GetLocalisedText(616), L"Fran\u00E7ais");
    EXPECT_EQ(SettingsCategory().GetLocalisedText(617), L"");
    EXPECT_EQ(SettingsCategory().GetLocalisedText(0), L"");
    // kTextCount is one past the last id that Load writes.
    EXPECT_ANY_THROW(SettingsCategory().GetLocalisedText(CGUILocalisationHandler::kTextCount));
}

TEST_F(LanguageTexts, CodesSortByTheirNames)
{
    // 616 is code 1, 617 code 2, 618 code 3, 619 code 4, 779 code 67.
    Load({{616, "Bulgarian"}, {617, "Czech"}, {618, "Czech"}, {619, "\xC3\x89ire"}, {620, "Zulu"}, {779, "Arabic"}});
    // The result holds codes found again by name, not the strings passed in. Codes 2 and 3 are
    // both "Czech", so 3, 2, 1 comes back as 1, 2, 2, and "1x" comes back as "1". In the UTF-16
    // row the first letter of code 4 is U+00C9 and the Z of code 5 is U+005A, so 5 comes first.
    struct Case {
        const char* name;
        std::vector<std::wstring> codes;
        std::vector<std::wstring> sorted;
    } cases[] = {
        {"by name", {L"2", L"1", L"67"}, {L"67", L"1", L"2"}},
        {"a code without a name sorts by its text", {L"2", L"13", L"1"}, {L"13", L"1", L"2"}},
        {"equal names give the earlier code", {L"3", L"2", L"1"}, {L"1", L"2", L"2"}},
        {"UTF-16 order, no locale rules", {L"4", L"5"}, {L"5", L"4"}},
        {"a text that is no number", {L"x", L"1"}, {L"1", L"x"}},
        {"leading digits and blanks count", {L" 2", L"1x"}, {L"1", L"2"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sorted(c.codes), c.sorted);
    }
}

// --- the voice of a new language ---

XmlStringMap Voice(const wchar_t* language, const wchar_t* name, const wchar_t* display, const wchar_t* type)
{
    return {{L"Language", language}, {L"Name", name}, {L"DisplayName", display}, {L"SpeakerType", type}};
}

TEST(VoicePosition, TheSameVoiceElseAStandardVoiceOfTheLanguage)
{
    const std::vector<XmlStringMap> voices = {
        Voice(L"2", L"standard", L"Std", L"y"),   // 1
        Voice(L"1", L"anna", L"Anna", L"y"),      // 2
        Voice(L"1", L"standard", L"Std1", L"y"),  // 3
        Voice(L"01", L"standard", L"Std2", L"y"), // 4: "01" reads 1
        Voice(L"1", L"standard", L"Std3", L"x"),  // 5
        Voice(L"1", L"carl", L"Carl", L"z"),      // 6
        Voice(L"2", L"zed", L"Zed", L"y"),        // 7
        Voice(L"2", L"zoe", L"Zoe", L"z"),        // 8
        Voice(L"2", L"anna", L"Anna", L"q"),      // 9
        Voice(L"3", L"standard", L"S3x", L"x"),   // 10
        Voice(L"3", L"standard", L"S3w", L"w"),   // 11
    };
    // Reference and position both count from 1. Reference 7 has type y: in language 1 the standard
    // voices are 3, 4 and 5, of which 3 and 4 are type y, so the later one, 4, is taken. Reference
    // 8 has type z; voice 6 has that type but is not named standard, so the last standard voice,
    // 5, is used. References 0 and 12 lie outside the list and also end at the last standard
    // voice. A language without voices gives 1.
    struct Case {
        const char* name;
        int32_t reference;
        int32_t language;
        int32_t position;
    } cases[] = {
        {"same display name", 9, 1, 2},
        {"last standard voice of the speaker type", 7, 1, 4},
        {"no standard voice of the type: the last standard voice", 8, 1, 5},
        {"another type after the same type does not replace it", 5, 3, 10},
        {"a same-type voice replaces another type's", 10, 1, 5},
        {"no voice of the type in the language", 7, 3, 11},
        {"a language without voices", 7, 9, 1},
        {"the reference voice itself", 2, 1, 2},
        {"a reference outside the list", 0, 1, 5},
        {"a reference past the list", 12, 3, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindVoicePosition(voices, c.reference, c.language), c.position);
    }
}

TEST(VoicePosition, TheWorkedExample)
{
    // Language 1: position 3 a standard voice of type y, 5 one of type x, 6 not standard.
    std::vector<XmlStringMap> voices = {
        Voice(L"2", L"a", L"A", L"y"), Voice(L"2", L"b", L"B", L"z"),        Voice(L"1", L"standard", L"S", L"y"),
        Voice(L"2", L"c", L"C", L"y"), Voice(L"1", L"standard", L"T", L"x"), Voice(L"1", L"d", L"D", L"y"),
    };
    // Reference 1 has type y: position 3 matches, the later 5 has another type and does not
    // replace it, and 6 is not standard. Reference 2 has type z, which neither standard voice has,
    // so the later one is taken.
    EXPECT_EQ(FindVoicePosition(voices, 1, 1), 3);
    EXPECT_EQ(FindVoicePosition(voices, 2, 1), 5);
}

// --- the reset ---

TEST(ResetDeviceCommand, EndsTheProgramAskingForARestart)
{
    // The block runs in a child process, so its exit does not end the test run and its command
    // handler never reaches other tests. A failed expectation in the child would not be reported
    // here, so a wrong priority leaves with status 1 instead. If Do returned, the check would fail
    // as well.
    EXPECT_EXIT(
        {
            CGUICommandHandler::CreateInstance();
            auto* command = new CResetDeviceCmd;
            if (command->GetPriority() != 0)
                std::_Exit(1);
            command->Do();
        },
        ::testing::ExitedWithCode(plat::kExitStatusRestartRequested), "");
}

} // namespace
