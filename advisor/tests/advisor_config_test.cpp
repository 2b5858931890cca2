/*
 * Runs CAdvisorConfig the way its users must: SetConfigPath first settles the folder and the
 * archive, then the loaders read from the mounted archive or from plain files in that folder.
 * Results are checked through the tables and through the code, line and text of the last component
 * error, so a change to the expected error lines has to be made here as well. The last test needs
 * no files: it feeds AdvisorGeneralSettings::Read with a text map and checks defaults and limits.
 */
#include <gtest/gtest.h>

#include "advisor/advisor_config.h"
#include "advisor/advisor_errors.h"
#include "advisor/tests/advisor_config_fixture.h"
#include "platform/file.h"

namespace {

// The program folder belongs to the whole process. It is saved before a test changes it and put
// back before the base class tears down, otherwise later tests would resolve the empty path
// against \Prog.
class AdvisorConfigPaths : public AdvisorConfigTest {
protected:
    void SetUp() override
    {
        AdvisorConfigTest::SetUp();
        previousProgramFolder_ = plat::GetProgramFolder();
    }
    void TearDown() override
    {
        plat::SetProgramFolder(previousProgramFolder_);
        AdvisorConfigTest::TearDown();
    }
    std::wstring previousProgramFolder_;
};

TEST_F(AdvisorConfigPaths, EmptyPathMeansTheProgramsConfigFiles)
{
    plat::SetProgramFolder(L"\\Prog");
    // A lone separator counts as an empty path. Nothing is written below \Prog, yet the call must
    // succeed, and unlike a real path the caller's text stays as it was.
    for (const wchar_t* text : {L"", L"\\", L"/"}) {
        CAdvisorConfig config;
        std::wstring path = text;
        EXPECT_TRUE(config.SetConfigPath(path));
        EXPECT_EQ(config.GetFolder(), L"\\Prog\\/ConfigFiles/");
        EXPECT_EQ(config.GetArchivePath(), L"\\Prog\\/ConfigFiles/Advisor.sfs");
        EXPECT_EQ(path, text);
    }
}

TEST_F(AdvisorConfigPaths, ArchivePathIsMountedAndUpperCased)
{
    // Written in mixed case but opened by its upper-cased path, so the lookup has to ignore case.
    // No plain files are written, so the value read at the end can only come from the archive.
    PutArchive(L"\\ConfigFiles\\Advisor.SFS", StandardFiles());
    CAdvisorConfig config;
    std::wstring path = L"\\ConfigFiles\\Advisor.SFS";
    // An error left by an earlier test would otherwise make the null check below fail.
    ClearComponentError();
    EXPECT_TRUE(config.SetConfigPath(path));
    EXPECT_EQ(path, L"\\CONFIGFILES\\ADVISOR.SFS"); // the caller's text changes
    EXPECT_EQ(config.GetFolder(), L"\\CONFIGFILES\\");
    EXPECT_EQ(config.GetArchivePath(), L"\\CONFIGFILES\\ADVISOR.SFS");
    EXPECT_EQ(GetLastComponentError(), nullptr);
    EXPECT_TRUE(config.LoadGeneral());
    EXPECT_EQ(config.GetTables().GetGeneral().at(L"Crossings"), L"3");
}

TEST_F(AdvisorConfigPaths, FoldersAndArchiveNames)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* archive;
    };
    // Without ".SFS" the whole path is the folder, and a backslash is added only if no separator
    // ends it: \Data\Cfg gains one, \Data\Cfg/ does not. With ".SFS" the folder ends at the last
    // separator. A bare Advisor.sfs has none, so the whole name becomes the folder as well as the
    // archive.
    const Case cases[] = {
        {L"\\Data\\Cfg", L"\\DATA\\CFG\\", L""},
        {L"\\Data\\Cfg/", L"\\DATA\\CFG/", L""},
        {L"\\Data\\Advisor.sfs_FOOT", L"\\DATA\\", L"\\DATA\\ADVISOR.SFS_FOOT"}, // ".SFS" anywhere
        {L"Advisor.sfs", L"ADVISOR.SFS\\", L"ADVISOR.SFS"},                      // no separator
    };
    for (const Case& c : cases) {
        CAdvisorConfig config;
        std::wstring path = c.path;
        // The result is ignored because the test writes none of these folders or archives; the
        // path must be split the same way even when the mount fails.
        config.SetConfigPath(path);
        EXPECT_EQ(config.GetFolder(), c.folder) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(config.GetArchivePath(), c.archive) << testing::PrintToString(std::wstring(c.path));
    }
}

class AdvisorConfigLoads : public AdvisorConfigTest {
protected:
    // The archive layer remembers every archive path it was asked to mount, also a failed
    // one, for the process's life: each run of a test takes fresh names.
    static std::wstring Fresh(const std::wstring& name)
    {
        // The count runs on across tests and repeated runs in one process. Fresh(L"Missing.sfs")
        // may give Missing.sfs0, which still counts as an archive because ".SFS" is matched
        // anywhere in the name.
        static int run = 0;
        return name + std::to_wstring(run++);
    }
};

TEST_F(AdvisorConfigLoads, MissingArchiveFallsBackToPlainFiles)
{
    PutFolder(L"\\Cfg", StandardFiles());
    CAdvisorConfig config;
    std::wstring path = L"\\Cfg\\" + Fresh(L"Missing.sfs");
    config.SetConfigPath(path);
    EXPECT_EQ(LastError(), kAdvisorErrorMount);
    // The path was upper-cased in place by the call, so this compares with the upper-cased text,
    // not with the one passed in.
    EXPECT_EQ(LastErrorText(), path);
    // The first 16 characters are \CFG\MISSING.SFS; the number added by Fresh follows them.
    EXPECT_EQ(path.substr(0, 16), L"\\CFG\\MISSING.SFS");
    EXPECT_EQ(LastErrorLine(), 77);
    EXPECT_TRUE(config.LoadGeneral());
}

TEST_F(AdvisorConfigLoads, DamagedArchives)
{
    // A damaged header: the mount fails, and without plain files the version check fails.
    sfswriter::Archive header = BuildArchive(StandardFiles());
    // The damage is asserted, since an archive left whole would mount and the failures expected
    // below would mean nothing.
    ASSERT_TRUE(sfswriter::Apply(header, sfswriter::Damage::BadChecksum));
    std::wstring path = L"\\A\\" + Fresh(L"Advisor.sfs");
    PutArchive(path, header);
    CAdvisorConfig first;
    first.SetConfigPath(path);
    EXPECT_EQ(LastError(), kAdvisorErrorMount);
    EXPECT_FALSE(first.LoadGeneral());
    EXPECT_EQ(LastError(), kAdvisorErrorVersion);

    // A damaged block: the members open but read nothing, which is no version either.
    sfswriter::Archive block = BuildArchive(StandardFiles());
    ASSERT_TRUE(sfswriter::Apply(block, sfswriter::Damage::CorruptBlock));
    path = L"\\B\\" + Fresh(L"Advisor.sfs");
    PutArchive(path, block);
    CAdvisorConfig second;
    second.SetConfigPath(path);
    EXPECT_FALSE(second.LoadGeneral());
    EXPECT_EQ(LastError(), kAdvisorErrorVersion);
    EXPECT_TRUE(second.GetTables().GetGeneral().empty());
}

TEST_F(AdvisorConfigLoads, ErrorsOfEachLoader)
{
    struct Case {
        const char* what;
        Files files;
        int32_t code;
        int32_t line;
    };
    const Files all = StandardFiles();
    // Each case spoils one file of a complete set, so the error can only come from that file. A
    // missing and a wrong version give the same code and line.
    const Case cases[] = {
        {"no Version.txt", Without(all, L"Version.txt"), kAdvisorErrorVersion, 105},
        {"wrong version", With(all, L"Version.txt", Lines({"6.2.11"})), kAdvisorErrorVersion, 105},
        {"no General.properties", Without(all, L"General.properties"), kAdvisorErrorGeneral, 112},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets its own folder. In a shared one, the General.properties written by the
        // first two cases would still be there for the third, and its load would succeed.
        const std::wstring folder = L"\\Case" + std::to_wstring(n++);
        PutFolder(folder, c.files);
        CAdvisorConfig config;
        std::wstring path = folder;
        config.SetConfigPath(path);
        EXPECT_FALSE(config.LoadGeneral()) << c.what;
        EXPECT_EQ(LastError(), c.code) << c.what;
        EXPECT_EQ(LastErrorLine(), c.line) << c.what;
        EXPECT_EQ(LastErrorText(), L"") << c.what;
    }

    // Just enough for LoadGeneral to pass; each loader after it lacks its file and must report its
    // own code, so every check directly follows its call.
    PutFolder(L"\\Bare", Files{{L"Version.txt", Lines({"6.2.12"})}, {L"General.properties", Lines({"X;1"})}});
    CAdvisorConfig config;
    std::wstring path = L"\\Bare";
    config.SetConfigPath(path);
    EXPECT_TRUE(config.LoadGeneral());
    EXPECT_TRUE(config.LoadSentences(0, true)); // never fails
    EXPECT_FALSE(config.LoadSodTable(0));
    EXPECT_EQ(LastError(), kAdvisorErrorSod);
    EXPECT_EQ(LastErrorLine(), 139);
    EXPECT_FALSE(config.LoadStreetDirections(0));
    EXPECT_EQ(LastError(), kAdvisorErrorStreetDirections);
    EXPECT_EQ(LastErrorLine(), 166);
    DecisionTables modules;
    EXPECT_FALSE(config.LoadDecisionTables(modules));
    EXPECT_EQ(LastError(), kAdvisorErrorDecisionTables);
    EXPECT_EQ(LastErrorLine(), 152);
    // A failed load does not keep the pointer it was given. That matters here because modules is
    // declared after config and so is destroyed before it.
    EXPECT_EQ(config.GetDecisionTables(), nullptr);
}

TEST_F(AdvisorConfigLoads, ResetUnmountsAndEmptiesButKeepsTheVersion)
{
    PutArchive(L"\\Cfg\\Advisor.sfs", StandardFiles());
    // The configuration empties the tables it was given when it goes: they must outlive it.
    DecisionTables modules;
    CAdvisorConfig config;
    std::wstring path = L"\\Cfg\\Advisor.sfs";
    config.SetConfigPath(path);
    ASSERT_TRUE(config.LoadGeneral());
    ASSERT_TRUE(config.LoadDecisionTables(modules));
    EXPECT_EQ(config.GetDecisionTables(), &modules);
    // Column 1 is the second language and false selects the written sentences: the result is "Turn
    // left", not "Links abbiegen" from column 0 and not "Please turn left" from SOA_TTS.csv.
    ASSERT_TRUE(config.LoadSentences(1, false));
    EXPECT_EQ(config.GetTables().GetSentences().at(L"TurnLeft"), L"Turn left");

    EXPECT_TRUE(config.Reset());
    EXPECT_EQ(config.GetArchivePath(), L"");
    EXPECT_TRUE(config.GetTables().GetGeneral().empty());
    EXPECT_TRUE(config.GetTables().GetSentences().empty());
    // Reset empties the caller's tables but keeps pointing at them, so they must stay alive after
    // it too.
    EXPECT_TRUE(modules.GetModules().empty());
    EXPECT_EQ(config.GetDecisionTables(), &modules);
    // Unmounted: General.properties is gone, the version read earlier still counts.
    EXPECT_FALSE(config.LoadGeneral());
    EXPECT_EQ(LastError(), kAdvisorErrorGeneral);
}

TEST(AdvisorGeneralSettingsTest, DefaultsAndBounds)
{
    // An empty map gives every field its default; the request kind is 0 because some kinds change
    // the crossings.
    const AdvisorGeneralSettings defaults = AdvisorGeneralSettings::Read({}, 0);
    EXPECT_EQ(defaults.crossings, 2);
    EXPECT_EQ(defaults.maxDist, 0);
    EXPECT_EQ(defaults.junctionViewFactor, 1.0f);
    EXPECT_EQ(defaults.maxTunnelSearchDistance, 10);
    EXPECT_EQ(defaults.roadThresholdToCountAsUrban, 50);
    EXPECT_EQ(defaults.urbanDiameter, 1000);
    EXPECT_EQ(defaults.idleTime[1], 10000);
    EXPECT_FALSE(defaults.signPostInfo);
    EXPECT_EQ(defaults.tStreetAngle, 30);
    EXPECT_EQ(defaults.maxSignPostBackwardsSearchDistance, 300);
    EXPECT_EQ(defaults.lookLikeBifurcationFrom, -40.0f);
    EXPECT_EQ(defaults.lookLikeBifurcationTo, 40.0f);
    EXPECT_EQ(defaults.lookLikeBifurcationInBetween, 30.0f);
    EXPECT_EQ(defaults.minIgnoreUTurnLength, 33.0f);

    struct Case {
        const wchar_t* key;
        const wchar_t* value;
        int32_t requestKind;
        // Each lambda captures nothing and so converts to this pointer. Whole numbers and flags
        // are returned as float to let one table cover all fields; the expected values have exact
        // float forms, so they can be compared with EXPECT_EQ.
        float (*field)(const AdvisorGeneralSettings&);
        float expected;
    };
    // Out-of-range values are pulled to the nearest limit: Crossings 1 becomes 2,
    // JunctionViewFactor 2.5 becomes 2 and -1 becomes 0. Request kinds 3 and 5 force Crossings to
    // 0 whatever the text says. Angles lose their fraction, 12.5 giving 12, but may be negative.
    // An empty text gives the default, as with IdleTimeB and 10000, and "yes" is matched by case,
    // so "Yes" leaves the flag off.
    const Case cases[] = {
        {L"Crossings", L"1", 0, [](const AdvisorGeneralSettings& s) { return float(s.crossings); }, 2},
        {L"Crossings", L"7", 0, [](const AdvisorGeneralSettings& s) { return float(s.crossings); }, 7},
        {L"Crossings", L"7", 3, [](const AdvisorGeneralSettings& s) { return float(s.crossings); }, 0},
        {L"Crossings", L"7", 5, [](const AdvisorGeneralSettings& s) { return float(s.crossings); }, 0},
        {L"MaxDist", L"", 0, [](const AdvisorGeneralSettings& s) { return float(s.maxDist); }, 0},
        {L"JunctionViewFactor", L"2.5", 0, [](const AdvisorGeneralSettings& s) { return s.junctionViewFactor; }, 2},
        {L"JunctionViewFactor", L"-1", 0, [](const AdvisorGeneralSettings& s) { return s.junctionViewFactor; }, 0},
        {L"JunctionViewFactor", L"0.75", 0, [](const AdvisorGeneralSettings& s) { return s.junctionViewFactor; },
         0.75f},
        {L"minAngleSlightRight", L"12.5", 0, [](const AdvisorGeneralSettings& s) { return s.angles[2]; }, 12},
        {L"maxAngleGS2", L"-170", 0, [](const AdvisorGeneralSettings& s) { return s.angles[19]; }, -170},
        {L"SignPostInfo", L"Yes", 0, [](const AdvisorGeneralSettings& s) { return float(s.signPostInfo); }, 0},
        {L"SignPostInfo", L"yes", 0, [](const AdvisorGeneralSettings& s) { return float(s.signPostInfo); }, 1},
        {L"IdleTimeB", L"", 0, [](const AdvisorGeneralSettings& s) { return float(s.idleTime[1]); }, 10000},
        {L"IdleTimeS", L"2500", 0, [](const AdvisorGeneralSettings& s) { return float(s.idleTime[2]); }, 2500},
        {L"UrbanDiameter", L"-5", 0, [](const AdvisorGeneralSettings& s) { return float(s.urbanDiameter); }, 0},
        {L"MinIgnoreUTurnLength", L"-3", 0, [](const AdvisorGeneralSettings& s) { return s.minIgnoreUTurnLength; }, 0},
        {L"SpeedIndexTolerance", L"0.25", 0, [](const AdvisorGeneralSettings& s) { return s.speedIndexTolerance; },
         0.25f},
    };
    for (const Case& c : cases) {
        const auto settings = AdvisorGeneralSettings::Read({{c.key, c.value}}, c.requestKind);
        EXPECT_EQ(c.field(settings), c.expected)
            << testing::PrintToString(std::wstring(c.key)) << " = " << testing::PrintToString(std::wstring(c.value));
    }
    // The key is the country followed by the suffix: UK and .Drivingside find "Left". Germany has
    // no entry, so the fallback passed in is returned.
    const CAdvisorTables::TextMap countries{{L"USA.Drivingside", L"Right"}, {L"UK.Drivingside", L"Left"}};
    EXPECT_EQ(AdvisorGeneralSettings::CountryText(countries, L"UK", L".Drivingside", L"Right"), L"Left");
    EXPECT_EQ(AdvisorGeneralSettings::CountryText(countries, L"Germany", L".Drivingside", L"Right"), L"Right");
}

} // namespace
