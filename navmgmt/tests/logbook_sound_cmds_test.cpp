/*
 * Checks the logbook's file path, texts and formatters, the demo inactivity time, the volume and
 * mute commands and the device text. Where settings or texts matter, a NavTestKit is built inside
 * the test; configuration must be passed as an XML fragment when the kit is constructed. The
 * volume tests share one fixture: a command is queued on the kit's handler, the kit is pumped, and
 * then the stored values and the two change flags are read. Reading a flag also clears it, so the
 * order of those reads matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/device/logbook_cmds.h"
#include "navmgmt/device/sound_device_cmds.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "speech/app_functionality_impl.h"

namespace {

NavTestKitOptions WithApplicationSettings(std::string inner)
{
    NavTestKitOptions options;
    options.applicationSettings = std::move(inner);
    return options;
}

// The base folder without its closing separator, then one separator and the file.
std::wstring InBase(const NavTestKit& kit, const std::wstring& file)
{
    std::wstring base = kit.settings->GetBasePath();
    // Strips a whole run of trailing separators of either kind, so a base of "/a/b/" and "x" give
    // "/a/b/x" without a double slash. The empty() test comes first because back() on an empty
    // string is undefined.
    while (!base.empty() && (base.back() == L'/' || base.back() == L'\\'))
        base.pop_back();
    return base + L"/" + file;
}

TEST(LogbookFile, AbsentRelativeAndAbsoluteSettings)
{
    {
        NavTestKit kit;
        EXPECT_EQ(navmgmt::LogbookFilePath(), InBase(kit, L"LogBook.xls"));
        EXPECT_EQ(InBase(kit, L"x").find(L"//"), std::wstring::npos);
    }
    {
        // The leading "./" is dropped before joining, so the expected path is the base, one slash
        // and "Trips/LogBook.xls".
        NavTestKit kit(WithApplicationSettings("<LogBook><QX6File>./Trips/LogBook.xls</QX6File></LogBook>"));
        EXPECT_EQ(navmgmt::LogbookFilePath(), InBase(kit, L"Trips/LogBook.xls"));
    }
    {
        // A setting that begins with a backslash counts as absolute and comes back unchanged,
        // without the base in front.
        NavTestKit kit(WithApplicationSettings("<LogBook><QX6File>\\Card\\Book.xls</QX6File></LogBook>"));
        EXPECT_EQ(navmgmt::LogbookFilePath(), L"\\Card\\Book.xls");
    }
}

TEST(LogbookTexts, PurposesColumnsAndTheirInverse)
{
    NavTestKit kit;
    // The text numbers do not rise with the purpose: 4 and 5 give T786 and T787, while 6 and 7
    // give T784 and T785. The table is therefore spelled out and cannot be replaced by an offset.
    const wchar_t* const purposes[] = {L"T305", L"T306", L"T782", L"T783", L"T786", L"T787", L"T784", L"T785"};
    for (int32_t purpose = 0; purpose < 8; ++purpose) {
        EXPECT_EQ(navmgmt::TripPurposeText(purpose), purposes[purpose]) << purpose;
        EXPECT_EQ(navmgmt::TripPurposeFromText(purposes[purpose]), purpose) << purpose;
    }
    // Just outside 0 to 7 the text is empty, and an empty or unknown text reads back as -1, never
    // as purpose 0.
    EXPECT_EQ(navmgmt::TripPurposeText(8), L"");
    EXPECT_EQ(navmgmt::TripPurposeText(-1), L"");
    EXPECT_EQ(navmgmt::TripPurposeFromText(L"Business"), -1);
    EXPECT_EQ(navmgmt::TripPurposeFromText(L""), -1);

    const std::vector<std::wstring> titles = navmgmt::LogbookColumnTitles();
    ASSERT_EQ(titles.size(), 19u);
    // Column 0 is T734 and column 18 is T752.
    for (size_t column = 0; column < titles.size(); ++column)
        EXPECT_EQ(titles[column], L"T" + std::to_wstring(734 + column));
}

TEST(LogbookTexts, MileageReadsLeadingDigitsAndSaturates)
{
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int
    // before the minus is applied.
    const struct {
        const wchar_t* text;
        int32_t mileage;
    } cases[] = {
        {L"12a", 12},
        {L"", 0},
        {L"km", 0},
        {L"123456789012345678901234567890", 2147483647},
        {L"-123456789012345678901234567890", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(navmgmt::ReadMileage(c.text), c.mileage) << std::string(c.text, c.text + wcslen(c.text));
}

TEST(LogbookTexts, MileageUnitFollowsTheUnitSystem)
{
    NavTestKit kit;
    const std::shared_ptr<AppFunctionalityImpl> sound = kit.core->GetAppFunctionalityImpl();
    sound->SetDistanceUnit(0);
    // The number stays 1234 in both units: only the suffix follows the setting, nothing is
    // converted.
    EXPECT_EQ(navmgmt::LogbookMileageText(1234), L"1234 km");
    sound->SetDistanceUnit(1);
    EXPECT_EQ(navmgmt::LogbookMileageText(1234), L"1234 mi");
}

TEST(LogbookFormatters, WithoutAnOpenTrip)
{
    NavTestKit kit;
    // Starts at 7 so that the 0 checked below must have been written by the formatter. Without a
    // trip this formatter still succeeds, whereas the trip formatter answers false.
    uint8_t active = 7;
    EXPECT_TRUE(CLogBookActiveFormatter().GetData(active));
    EXPECT_EQ(active, 0);
    LogBookTripData trip;
    EXPECT_FALSE(CLogBookTripFormatter().GetData(trip));
}

TEST(DemoInactivity, SecondsBecomeMilliseconds)
{
    const struct {
        const char* settings;
        int32_t milliseconds;
    } cases[] = {
        {"", 0},
        {"<DemoPlayer><InactivityTimeSpan>3</InactivityTimeSpan></DemoPlayer>", 3000},
        {"<DemoPlayer><InactivityTimeSpan>99999999</InactivityTimeSpan></DemoPlayer>", 2147483647},
    };
    for (const auto& c : cases) {
        // A new kit per case, since the settings go in at construction. 3 gives 3 * 1000 = 3000;
        // 99999999 would give 99999999000, beyond int32_t, and is held at 2147483647.
        NavTestKit kit(WithApplicationSettings(c.settings));
        int32_t milliseconds = -1;
        EXPECT_TRUE(CDemoInactivityFormatter().GetData(milliseconds));
        EXPECT_EQ(milliseconds, c.milliseconds) << c.settings;
    }
}

// The store's side of the volume: what is kept, and that a volume change is a pending save and
// never a settings page's change.
class VolumeCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit.settings->SetInt(kSettingsUser, L"/Settings/Sound/Volume", 60);
        kit.settings->SetBool(kSettingsUser, L"/Settings/Sound/Mute", false);
        // The writes above may raise the flags themselves, so both are drained here and a test
        // sees only what its own command raised.
        kit.settings->TakeSavePending();
        kit.settings->TakeSettingsTouched();
    }
    void Run(int32_t volume)
    {
        kit.Handler().AddCommand(new CSetVolumeCmd(volume));
        kit.Pump();
    }
    int32_t StoredVolume()
    {
        int32_t volume = -1;
        kit.settings->GetInt(kSettingsUser, L"/Settings/Sound/Volume", volume);
        return volume;
    }
    bool StoredMute()
    {
        bool mute = false;
        kit.settings->GetBool(kSettingsUser, L"/Settings/Sound/Mute", mute);
        return mute;
    }
    NavTestKit kit;
};

TEST_F(VolumeCommand, ZeroMutesAndKeepsTheStoredVolume)
{
    // From a stored 60, volume 0 sets mute and leaves the 60 alone; the later 30 replaces it and
    // clears mute in the same command.
    Run(0);
    EXPECT_EQ(StoredVolume(), 60);
    EXPECT_TRUE(StoredMute());
    EXPECT_TRUE(kit.settings->TakeSavePending());
    EXPECT_FALSE(kit.settings->TakeSettingsTouched());

    Run(30);
    EXPECT_EQ(StoredVolume(), 30);
    EXPECT_FALSE(StoredMute());
    EXPECT_TRUE(kit.settings->TakeSavePending());
    EXPECT_FALSE(kit.settings->TakeSavePending()) << "taken once";
}

TEST_F(VolumeCommand, OutOfRangeChangesNothing)
{
    // -1 and 101 lie directly beside the accepted range. The kit is not reset between passes, so a
    // value that slipped through would also spoil the following ones.
    for (int32_t volume : {105, -1, 101}) {
        Run(volume);
        EXPECT_EQ(StoredVolume(), 60) << volume;
        EXPECT_FALSE(StoredMute()) << volume;
        EXPECT_FALSE(kit.settings->TakeSavePending()) << volume;
    }
}

TEST_F(VolumeCommand, MuteIsStoredAsAPendingSave)
{
    kit.Handler().AddCommand(new CSetMuteCmd(1));
    kit.Pump();
    EXPECT_TRUE(StoredMute());
    EXPECT_TRUE(kit.settings->TakeSavePending());
    EXPECT_FALSE(kit.settings->TakeSettingsTouched());
    kit.Handler().AddCommand(new CSetMuteCmd(0x100)); // taken as a byte: 0
    kit.Pump();
    EXPECT_FALSE(StoredMute());
}

TEST(DeviceInfo, TheDesktopHasNoneAndLeavesAnEmptyText)
{
    // The old content makes the check meaningful: a function that only returned false would leave
    // "stale" behind.
    wchar_t buffer[20] = L"stale";
    EXPECT_FALSE(GetDeviceInfoText(buffer, 20));
    EXPECT_EQ(std::wstring(buffer), L"");
    EXPECT_FALSE(GetDeviceInfoText(nullptr, 0));
}

} // namespace
