/*
 * Pins down how log file names are built from a start time and a program folder. Each test freezes
 * the time with a DateClock and compares whole names, so a changed separator or a padded digit
 * fails. The folder comes from the fake core that the fixture installs in a service slot. Names
 * are also checked against files written to the test's device root, because a taken name gets a
 * numbered suffix.
 */
#include <gtest/gtest.h>

#include "base/tests/settings_fakes.h"
#include "positioning/log_names.h"
#include "positioning/tests/config_file_fixture.h"
#include "positioning/tests/date_clock.h"

namespace {

// The folder ends in a backslash, and the expected names show it joined to the file name without a
// second one.
struct FolderSpeech : settings_test::FakeSpeech {
    std::wstring GetProgramFolder() override { return L"\\Program\\"; }
};

struct LogCore : settings_test::FakeCore {
    std::shared_ptr<FolderSpeech> folderSpeech = std::make_shared<FolderSpeech>();
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override { return folderSpeech; }
};

// GetCore returns null, so the folder in the expected names cannot come through this context; it
// has to come from the installed core.
struct FakeContext : IComponentContext {
    bool open = true;
    bool IsOpen() const override { return open; }
    void GetSpeechOutput(six::RefCntPtr<IVoice>&) override {}
    void GetOnboardServer(six::RefCntPtr<IOnboardServer>&) override {}
    INaviLibCoreComponents* GetCore() override { return nullptr; }
    void ReleaseCache() override {}
};

constexpr int64_t k3Nov2007At1405 = 1194098700; // a Saturday, 14:05:00 UTC

} // namespace

class LogNamesTest : public ConfigFileTest {
protected:
    void SetUp() override
    {
        ConfigFileTest::SetUp();
        ServiceSlot<INaviLibCore>::InstallObject(core_);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the slot is emptied before the base fixture is taken
        // down.
        ServiceSlot<INaviLibCore>::Clear();
        ConfigFileTest::TearDown();
    }
    six::IntfPtr<IComponentContext> Context() { return six::IntfPtr<IComponentContext>(context_); }

    std::shared_ptr<LogCore> core_ = std::make_shared<LogCore>();
    six::RefCntPtr<FakeContext> context_{new FakeContext};
};

TEST_F(LogNamesTest, NamesCarryTheLocalStartTimeWithoutLeadingZeros)
{
    DateClock clock(k3Nov2007At1405);
    // This function adds "_Log_" itself, while MakeLogName below takes a prefix that already holds
    // it.
    EXPECT_EQ(MakeDefaultLogName(L"MM"), L"MM_Log_3-11-2007_14-5.txt");
    EXPECT_EQ(MakeDefaultLogName(L"GPS"), L"GPS_Log_3-11-2007_14-5.txt");
    // The GPS manager's names: program folder, a space between date and time.
    EXPECT_EQ(MakeLogName(Context(), L"GPS_Log_"), L"\\Program\\GPS_Log_3-11-2007 14-5.txt");
    EXPECT_EQ(MakeLogName(Context(), L"GPS_Matched_Log_"), L"\\Program\\GPS_Matched_Log_3-11-2007 14-5.txt");
    EXPECT_EQ(MakeLogName(Context(), nullptr), L"");
    // The prefix is valid here, so the empty result is due to the closed context alone.
    context_->open = false;
    EXPECT_EQ(MakeLogName(Context(), L"GPS_Log_"), L"") << "the library is not open";
}

TEST_F(LogNamesTest, AnEmptyPathGetsTheDefaultNameInTheProgramFolder)
{
    DateClock clock(k3Nov2007At1405 + 3600 * 24 * 30); // 3 December 2007
    std::wstring path;
    ResolveLogPath(path, L"MM");
    EXPECT_EQ(path, L"\\Program\\MM_Log_3-12-2007_14-5.txt");
    path = L"drive.txt";
    ResolveLogPath(path, L"MM");
    EXPECT_EQ(path, L"\\Program\\drive.txt") << "a bare name lies in the program folder";
    path = L"\\Logs\\drive.txt";
    ResolveLogPath(path, L"MM");
    EXPECT_EQ(path, L"\\Logs\\drive.txt");
}

// Two starts within one minute used to share one name, so the second run rewrote the first
// run's log; the second name now differs.
TEST_F(LogNamesTest, TwoStartsWithinOneMinuteGetTwoFiles)
{
    DateClock clock(k3Nov2007At1405 + 3600 * 24 * 60 + 3600 * 3); // 2 January 2008, 17:05
    const std::wstring first = MakeLogName(Context(), L"GPS_Log_");
    EXPECT_EQ(first, L"\\Program\\GPS_Log_2-1-2008 17-5.txt");
    // The suffix depends on the file being there. Without this write the next call would give the
    // first name again.
    WriteHost("Program/GPS_Log_2-1-2008 17-5.txt", "first run");
    EXPECT_EQ(MakeLogName(Context(), L"GPS_Log_"), L"\\Program\\GPS_Log_2-1-2008 17-5-2.txt");
    WriteHost("Program/GPS_Log_2-1-2008 17-5-2.txt", "second run");
    EXPECT_EQ(MakeLogName(Context(), L"GPS_Log_"), L"\\Program\\GPS_Log_2-1-2008 17-5-3.txt");

    std::wstring path;
    ResolveLogPath(path, L"MM");
    EXPECT_EQ(path, L"\\Program\\MM_Log_2-1-2008_17-5.txt");
    WriteHost("Program/MM_Log_2-1-2008_17-5.txt", "first run");
    // ResolveLogPath wrote its result into path, and a path that is not empty counts as the
    // caller's own name.
    path.clear();
    ResolveLogPath(path, L"MM");
    EXPECT_EQ(path, L"\\Program\\MM_Log_2-1-2008_17-5-2.txt");
    // A name the caller gives is the caller's choice.
    path = L"MM_Log_2-1-2008_17-5.txt";
    // This file exists since the write above, yet the name gets no suffix.
    ResolveLogPath(path, L"MM");
    EXPECT_EQ(path, L"\\Program\\MM_Log_2-1-2008_17-5.txt");
}
