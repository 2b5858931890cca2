#include "mapstyle/level_set.h"

#include <gtest/gtest.h>

#include "base/tests/file_test_root.h"
#include "mapstyle/tests/fake_level.h"
#include "tools/mapmeta/map_meta_writer.h"
#include "tools/sfs/sfs_writer.h"

namespace {

class LevelSetTest : public FileTestRoot {
protected:
    MapLevelSet set_{MapFileCache::Create(64), FakeDatasets(&record_), FakeStyles(&record_)};
    LevelRecord record_;

    void ThreeLevels()
    {
        ASSERT_TRUE(set_.AddLevel(L"\\M\\l0", L"\\M\\d0", L"\\M\\n0", 50.0f, 50, 10, L"\\M\\m.lvl"));
        ASSERT_TRUE(set_.AddLevel(L"\\M\\l1", L"\\M\\d1", L"\\M\\n1", 200.0f, 50, 10, L"\\M\\m.lvl"));
        ASSERT_TRUE(set_.AddLevel(L"\\M\\l2", L"\\M\\d2", L"\\M\\n2", 1000.0f, 50, 10, L"\\M\\m.lvl"));
        record_.events.clear();
    }
    size_t IndexOf(const MapLevelPtr& level)
    {
        for (size_t i = 0; i < set_.GetLevelCount(); ++i)
            if (set_.GetLevel(i) == level)
                return i;
        return 99;
    }
    // A style pack archive beside the map: the INI entries and the style files.
    void WritePack(const std::string& name, const std::vector<std::pair<std::wstring, std::string>>& entries)
    {
        std::vector<sfswriter::Member> members;
        for (const auto& [entry, text] : entries) {
            sfswriter::Member member;
            member.name = entry;
            member.data.assign(text.begin(), text.end());
            members.push_back(member);
        }
        const sfswriter::Archive archive = sfswriter::Build(members);
        ASSERT_FALSE(archive.bytes.empty());
        WriteHost(name, std::string(archive.bytes.begin(), archive.bytes.end()));
    }
    // Style names of the pack begin with the letter p, those of its other INI with x.
    static std::string PackIni(char letter = 'p', bool withOverviewNight = true)
    {
        const std::string p(1, letter);
        std::string text = "[LevelConfiguration]\r\nBaseMap_DayStyle=" + p + "d\r\nBaseMap_NightStyle=" + p +
                           "n\r\nOverview_DayStyle=" + p + "od\r\n";
        if (withOverviewNight)
            text += "Overview_NightStyle=" + p + "on\r\n";
        return text;
    }
};

TEST_F(LevelSetTest, UnopenedSetHasOnePlaceholderLevel)
{
    ASSERT_EQ(set_.GetLevelCount(), 1u);
    EXPECT_EQ(set_.GetLevel(0)->resolution, -1.0f);
    EXPECT_EQ(set_.SelectLevel(5.0f), set_.GetLevel(0));
    EXPECT_FALSE(set_.IsOpen());
    EXPECT_EQ(set_.GetLevelStyle(5.0f).Get(), nullptr);
    EXPECT_FALSE(set_.SetNight(5.0f, true));
    EXPECT_EQ(set_.GetStyleFile(5.0f, false), L"");
}

TEST_F(LevelSetTest, SelectsTheFirstLevelServingTheResolution)
{
    ThreeLevels();
    const struct {
        float resolution;
        size_t level;
    } cases[] = {{1.0f, 0}, {50.0f, 0}, {51.0f, 1}, {200.0f, 1}, {1000.0f, 2}, {5000.0f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(IndexOf(set_.SelectLevel(c.resolution)), c.level) << c.resolution;
    EXPECT_EQ(set_.GetStyleFile(51.0f, true), L"\\M\\n1");
    EXPECT_EQ(StyleFileOf(set_.GetLevelStyle(1000.0f).Get()), L"\\M\\d2");
}

TEST_F(LevelSetTest, FailedAdditionsChangeNothing)
{
    // The placeholder fails to open and stays the only level.
    EXPECT_FALSE(set_.AddLevel(L"\\M\\bad", L"\\M\\d0", L"\\M\\n0", 50.0f, 50, 10, L""));
    EXPECT_EQ(set_.GetLevelCount(), 1u);
    EXPECT_FALSE(set_.IsOpen());
    ThreeLevels();
    EXPECT_FALSE(set_.AddLevel(L"\\M\\bad", L"\\M\\d3", L"\\M\\n3", 5000.0f, 50, 10, L""));
    // A level whose day style does not load is dropped too.
    EXPECT_FALSE(set_.AddLevel(L"\\M\\l3", L"\\M\\bad", L"\\M\\n3", 5000.0f, 50, 10, L""));
    EXPECT_EQ(set_.GetLevelCount(), 3u);
    EXPECT_EQ(IndexOf(set_.SelectLevel(5000.0f)), 2u);

    // Reset closes the first level's data set and keeps that level for the next open.
    const MapLevelPtr first = set_.GetLevel(0);
    set_.Reset();
    EXPECT_EQ(set_.GetLevelCount(), 1u);
    EXPECT_EQ(set_.GetLevel(0), first);
    EXPECT_FALSE(set_.IsOpen());
    EXPECT_TRUE(set_.AddLevel(L"\\M\\l0", L"\\M\\d0", L"\\M\\n0", 50.0f, 50, 10, L""));
    EXPECT_EQ(set_.GetLevel(0), first);
    EXPECT_TRUE(set_.IsOpen());
}

TEST_F(LevelSetTest, NightModeFollowsToOtherLevels)
{
    ThreeLevels();
    EXPECT_TRUE(set_.SetNight(10.0f, true));
    EXPECT_EQ(record_.events, std::vector<std::wstring>{L"style \\M\\n0"});
    // Another level reloads its night style when it is next asked for.
    EXPECT_EQ(StyleFileOf(set_.GetLevelStyle(300.0f).Get()), L"\\M\\n2");
    EXPECT_EQ(StyleFileOf(set_.GetLevelStyle(300.0f).Get()), L"\\M\\n2");
    EXPECT_EQ(record_.events.size(), 2u);

    // A night file that does not load keeps the old painter and mode.
    set_.GetLevel(1)->nightStyleFile = L"\\M\\bad";
    EXPECT_FALSE(set_.SetNight(100.0f, true));
    EXPECT_EQ(set_.GetLevelStyle(100.0f).Get(), nullptr);
    EXPECT_EQ(StyleFileOf(set_.GetLevel(1)->style.Get()), L"\\M\\d1");
    EXPECT_FALSE(set_.GetLevel(1)->night);
}

TEST_F(LevelSetTest, StylePacks)
{
    ThreeLevels();
    WritePack("M/pack.sfs", {{L"pack.ini", PackIni('p')}, {L"other.ini", PackIni('x')}, {L"pd", "x"}});
    WritePack("M/half.sfs", {{L"half.ini", PackIni('p', false)}});

    EXPECT_TRUE(set_.ApplyStylePack(nullptr)); // no pack in force: nothing to do
    EXPECT_TRUE(record_.events.empty());

    // A pack that lacks a key changes no level.
    EXPECT_FALSE(set_.ApplyStylePack(L"\\M\\half.sfs"));
    EXPECT_TRUE(record_.events.empty());
    EXPECT_EQ(set_.GetStyleFile(1.0f, false), L"\\M\\d0");

    // Only the first INI entry in the archive's listing is read; the values lie in the
    // pack's folder.
    set_.SetNight(10.0f, true);
    record_.events.clear();
    ASSERT_TRUE(set_.ApplyStylePack(L"\\M\\pack.sfs"));
    std::vector<std::wstring> names;
    ASSERT_TRUE(ListArchiveFolder(L"\\M\\pack.sfs", names));
    std::wstring p;
    for (const std::wstring& name : names)
        if (p.empty() && name.ends_with(L".ini"))
            p = name == L"pack.ini" ? L"\\M\\p" : L"\\M\\x";
    EXPECT_EQ(set_.GetStyleFile(1.0f, false), p + L"d");
    EXPECT_EQ(set_.GetStyleFile(1.0f, true), p + L"n");
    EXPECT_EQ(set_.GetStyleFile(300.0f, true), p + L"on");
    // The first level is in night mode and reloads its night file from the pack.
    EXPECT_EQ(record_.events,
              (std::vector<std::wstring>{L"style " + p + L"n", L"style " + p + L"od", L"style " + p + L"od"}));
    record_.events.clear();
    EXPECT_TRUE(set_.ApplyStylePack(L"\\M\\pack.sfs"));
    EXPECT_TRUE(record_.events.empty()); // read once

    // Back to the profile's styles.
    EXPECT_TRUE(set_.ApplyStylePack(nullptr));
    EXPECT_EQ(set_.GetStylePackPath(), L"");
    EXPECT_EQ(set_.GetStyleFile(1.0f, false), L"\\M\\d0");
    EXPECT_EQ(set_.GetStyleFile(300.0f, true), L"\\M\\n2");
    EXPECT_EQ(record_.events.size(), 3u);

    EXPECT_FALSE(set_.ApplyStylePack(L"\\M\\missing.sfs"));
    EXPECT_EQ(set_.GetStylePackPath(), L"");
}

} // namespace
