/*
 * Checks how MapLevelProfile finds a profile, steps through its levels and turns the values into
 * paths. A test writes the ini text as a plain file or packs it into an archive that an
 * SfsArchiveSet mounts, then constructs the profile from a path, a profile number and an optional
 * set. ReadNextLevel and ReadNextIsoLevel each advance their own list, and the getters describe
 * the entry read last, so a read has to succeed before its values are checked.
 */
#include <gtest/gtest.h>

#include "base/sfs.h"
#include "mapdata/map_level_profile.h"
#include "mapdata/tests/map_meta_fixture.h"
#include "platform/file.h"

namespace {

class MapLevelProfileTest : public MapMetaTest {
protected:
    static mapmeta::LevelProfileContent TwoLevels()
    {
        mapmeta::LevelProfileContent c;
        mapmeta::ProfileLevel detail;
        detail.dataset = L"Detail\\map";
        detail.dayStyle = L"Styles\\day.sty";
        detail.nightStyle = L"Styles\\night.sty";
        detail.resolution = 12;
        detail.indexCache = 80;
        detail.dataCache = 20;
        // The second level gets no styles and no cache sizes, which lets the first test see what
        // absent values turn into.
        mapmeta::ProfileLevel overview;
        overview.dataset = L"Overview\\map";
        overview.resolution = 400;
        c.levels = {detail, overview};
        c.isoArchive = L"Iso\\landmarks.sfs";
        c.isoLevels = {{L"Iso\\near", 3}, {L"Iso\\far", 9}};
        c.dayBitmap = L"sky_day.bmp";
        return c;
    }
};

TEST_F(MapLevelProfileTest, ReadsLevelsPrefixedWithTheMapFolder)
{
    PutIni(L"\\Maps\\Eu\\eu.lvl", mapmeta::LevelProfileText(TwoLevels()));
    MapLevelProfile profile(L"\\Maps\\Eu\\eu.lvl", 0, nullptr);
    // The mode tells where the profile was found: 0 for a plain file, 1 for a member of the set
    // passed in, -1 for a read by name through the archive layer.
    EXPECT_EQ(profile.GetReadMode(), 0);
    EXPECT_EQ(profile.GetBaseFolder(), L"\\Maps\\Eu\\");
    EXPECT_EQ(profile.GetIsoArchive(), L"\\Maps\\Eu\\Iso\\landmarks.sfs");
    EXPECT_EQ(profile.GetDayBitmap(), L"\\Maps\\Eu\\sky_day.bmp");
    EXPECT_EQ(profile.GetNightBitmap(), L""); // empty values are not prefixed

    ASSERT_TRUE(profile.ReadNextLevel());
    EXPECT_EQ(profile.GetDatasetPath(), L"\\Maps\\Eu\\Detail\\map");
    EXPECT_EQ(profile.GetDayStyle(), L"\\Maps\\Eu\\Styles\\day.sty");
    EXPECT_EQ(profile.GetNightStyle(), L"\\Maps\\Eu\\Styles\\night.sty");
    EXPECT_EQ(profile.GetResolution(), 12);
    EXPECT_EQ(profile.GetIndexCacheSize(), 80);
    EXPECT_EQ(profile.GetDataCacheSize(), 20);

    ASSERT_TRUE(profile.ReadNextLevel());
    EXPECT_EQ(profile.GetDatasetPath(), L"\\Maps\\Eu\\Overview\\map");
    EXPECT_EQ(profile.GetDayStyle(), L"\\Maps\\Eu\\"); // an empty style yields the folder
    EXPECT_EQ(profile.GetResolution(), 400);
    // This level was given no cache sizes; 50 and 10 are the values used then, not the 80 and 20
    // of the level before.
    EXPECT_EQ(profile.GetIndexCacheSize(), 50);
    EXPECT_EQ(profile.GetDataCacheSize(), 10);
    EXPECT_FALSE(profile.ReadNextLevel());
    // The read that found nothing does not count.
    EXPECT_EQ(profile.GetLevelCount(), 2);

    // The iso list keeps its own position, so it starts at its first entry although the levels are
    // used up.
    ASSERT_TRUE(profile.ReadNextIsoLevel());
    EXPECT_EQ(profile.GetIsoLevelPath(), L"\\Maps\\Eu\\Iso\\near");
    EXPECT_EQ(profile.GetIsoResolution(), 3);
    ASSERT_TRUE(profile.ReadNextIsoLevel());
    EXPECT_EQ(profile.GetIsoResolution(), 9);
    EXPECT_FALSE(profile.ReadNextIsoLevel());
}

TEST_F(MapLevelProfileTest, GapEndsTheListAndProfileNumberSelectsTheSection)
{
    mapmeta::LevelProfileContent c = TwoLevels();
    // Inserting at index 1 moves the overview level to index 2. It is still in the file, but
    // reading stops at the empty entry, so the count below is 1.
    c.levels.insert(c.levels.begin() + 1, mapmeta::ProfileLevel{}); // Level_1 empty
    mapmeta::IniText ini = mapmeta::LevelProfileText(c);
    ini.Set(L"SP_Profile", L"Level_0", L"Phone\\map");
    PutIni(L"\\Maps\\Eu\\eu.lvl", ini);

    MapLevelProfile pda(L"\\Maps\\Eu\\eu.lvl", 0, nullptr);
    EXPECT_TRUE(pda.ReadNextLevel());
    EXPECT_FALSE(pda.ReadNextLevel());
    EXPECT_EQ(pda.GetLevelCount(), 1);

    // Profile number 1 reads the SP_Profile section, which has a Level_0 of its own.
    MapLevelProfile phone(L"\\Maps\\Eu\\eu.lvl", 1, nullptr);
    ASSERT_TRUE(phone.ReadNextLevel());
    EXPECT_EQ(phone.GetDatasetPath(), L"\\Maps\\Eu\\Phone\\map");

    // Number 3 leads to no entries: the reads return false and the archive path stays empty,
    // without the folder in front.
    MapLevelProfile none(L"\\Maps\\Eu\\eu.lvl", 3, nullptr);
    EXPECT_FALSE(none.ReadNextLevel());
    EXPECT_FALSE(none.ReadNextIsoLevel());
    EXPECT_EQ(none.GetIsoArchive(), L"");
}

TEST_F(MapLevelProfileTest, ProfileInsideTheMapArchive)
{
    // The profile is the second member, so it has to be found by its name; taking the first member
    // would fail.
    std::vector<sfswriter::Member> members = {
        {L"readme.txt", {'x'}},
        {L"eu.lvl", mapmeta::LevelProfileText(TwoLevels()).Bytes()},
    };
    sfswriter::Options options;
    PutFile(L"\\Maps\\eu.map", sfswriter::Build(members, options).bytes);
    SfsArchiveSet set;
    ASSERT_TRUE(set.Mount(L"\\Maps\\eu.map"));

    MapLevelProfile profile(L"\\Maps\\eu.map", 0, &set);
    EXPECT_EQ(profile.GetProfilePath(), L"\\Maps\\eu.lvl");
    EXPECT_EQ(profile.GetReadMode(), 1);
    ASSERT_TRUE(profile.ReadNextLevel());
    EXPECT_EQ(profile.GetDatasetPath(), L"\\Maps\\Detail\\map");

    // A ".lvl" path that is no plain file reads through the archive layer.
    MapLevelProfile byName(L"\\Maps\\eu.lvl", 0, nullptr);
    // No set is passed this time. The read works because the set above still has the archive
    // mounted, so it must not be unmounted earlier.
    EXPECT_EQ(byName.GetReadMode(), -1);
    ASSERT_TRUE(byName.ReadNextLevel());
    EXPECT_EQ(byName.GetDatasetPath(), L"\\Maps\\Detail\\map");
    set.UnmountAll();
}

TEST_F(MapLevelProfileTest, ArchiveWithoutProfileYieldsNone)
{
    // The first name has the extension in the middle and in capitals; only a name that ends in it
    // would count as a profile.
    PutFile(L"\\Maps\\eu.map", sfswriter::Build({{L"eu.LVL.txt", {'x'}}, {L"map.dat", {'y'}}}).bytes);
    SfsArchiveSet set;
    ASSERT_TRUE(set.Mount(L"\\Maps\\eu.map"));
    MapLevelProfile profile(L"\\Maps\\eu.map", 0, &set);
    EXPECT_EQ(profile.GetProfilePath(), L"");
    EXPECT_FALSE(profile.ReadNextLevel());
    set.UnmountAll();
}

TEST_F(MapLevelProfileTest, ValuesThatLeaveTheMapFolderAreRefused)
{
    struct Case {
        const wchar_t* value;
        bool safe;
    };
    // A parent step is refused wherever it stands: a/../b would end up inside the folder again and
    // is still turned down. A leading ./ is accepted and stays in the value.
    const Case cases[] = {
        {L"Detail\\map", true},   {L"./Detail/map", true}, {L"..\\secret", false},
        {L"a\\..\\..\\b", false}, {L"a/../b", false},      {L"\\Windows\\x", false},
        {L"/etc/passwd", false},  {L"C:\\x", false},       {L"..", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_EQ(MapLevelProfile::IsSafeRelativePath(c.value), c.safe);
        mapmeta::LevelProfileContent content;
        // The same value serves as dataset and day style, so a single row covers both fields.
        content.levels = {mapmeta::ProfileLevel{c.value, c.value, L"night.sty", 1, {}, {}}};
        content.isoArchive = c.value;
        PutIni(L"\\Maps\\Eu\\eu.lvl", mapmeta::LevelProfileText(content));
        MapLevelProfile profile(L"\\Maps\\Eu\\eu.lvl", 0, nullptr);
        // A refused dataset makes the read itself fail, while a refused archive path below only
        // comes back empty.
        EXPECT_EQ(profile.ReadNextLevel(), c.safe);
        EXPECT_EQ(profile.GetIsoArchive(), c.safe ? L"\\Maps\\Eu\\" + std::wstring(c.value) : L"");
        if (c.safe) {
            EXPECT_EQ(profile.GetDayStyle(), L"\\Maps\\Eu\\" + std::wstring(c.value));
        }
    }
}

// A map path without a folder: its files are named relative to the program's folder, as the
// profile itself, not glued to the profile's own name.
TEST_F(MapLevelProfileTest, MapPathWithoutFolder)
{
    // The program folder is process-wide, so the old value is kept and set again at the end.
    const std::wstring previous = plat::GetProgramFolder();
    plat::SetProgramFolder(L"\\Program");
    PutIni(L"\\Program\\eu.lvl", mapmeta::LevelProfileText(TwoLevels()));
    MapLevelProfile profile(L"eu.lvl", 0, nullptr);
    // Mode 0 shows that the bare name was found as a plain file in the program folder.
    EXPECT_EQ(profile.GetReadMode(), 0);
    ASSERT_TRUE(profile.ReadNextLevel());
    // There is no folder to put in front, so the value stays as written in the profile.
    EXPECT_EQ(profile.GetDatasetPath(), L"Detail\\map");
    plat::SetProgramFolder(previous);
}

} // namespace
