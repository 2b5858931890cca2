/*
 * Checks how AreaLinkTable finds links by key and back links by value in three map files that the
 * fixture writes first. A lookup reads a window of up to 150000 on either side of the key asked
 * for, remembers it, and returns what its direction has cached so far. The order of lookups within
 * a test therefore decides what each one returns. PutLinks has to run before Open. The
 * parameterised cases run for versions 0 and 1, the others name their version themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "mapdata/area_link_table.h"
#include "mapdata/tests/map_meta_fixture.h"

namespace {

using Link = AreaLinkTable::Link;

// The parameter is the table version. GetParam() has a value only in the TEST_P cases, so a TEST_F
// on this class has to pass its version as a number.
class AreaLinkTableTest : public MapMetaTest, public testing::WithParamInterface<int32_t> {
protected:
    // Each call replaces all three files, which is also how a test changes the data under a table
    // that is already open.
    void PutLinks(const std::vector<mapmeta::AreaLink>& links, uint32_t entriesPerBlock = 3,
                  uint32_t magic = AreaLinkTable::kIndexMagic)
    {
        const mapmeta::AreaLinkFiles files = mapmeta::BuildAreaLinkFiles(links, entriesPerBlock, magic);
        PutFile(kAid, files.aid);
        PutFile(kNamAid, files.namAid);
        PutFile(kIndex, files.index);
    }
    bool Open(AreaLinkTable& table, int32_t version, bool archive = false)
    {
        return table.Open(kAid, kNamAid, kIndex, version, archive);
    }
    // For back links the first member is the linked value and not the key, so the numbers returned
    // are then values.
    static std::vector<uint32_t> Keys(const std::vector<Link>& links)
    {
        std::vector<uint32_t> keys;
        for (const Link& l : links)
            keys.push_back(l.first);
        return keys;
    }
    static inline const std::wstring kAid = L"\\Maps\\A\\map.aid";
    static inline const std::wstring kNamAid = L"\\Maps\\A\\map_nam.aid";
    static inline const std::wstring kIndex = L"\\Maps\\A\\mapaid.idx";
};

// Keys on both sides of the window edges around 200000 and 400000.
std::vector<mapmeta::AreaLink> EdgeLinks()
{
    std::vector<mapmeta::AreaLink> links;
    // Every value is its key plus 7, so a wrong pairing shows, and values keep the same distances
    // as keys.
    for (uint32_t key : {10u, 49999u, 50000u, 200000u, 300000u, 350000u, 350001u, 550000u, 550001u, 900000u})
        links.push_back({key, key + 7});
    return links;
}

TEST_P(AreaLinkTableTest, WindowsAroundTheKeysAskedFor)
{
    PutLinks(EdgeLinks());
    AreaLinkTable table;
    ASSERT_TRUE(Open(table, GetParam()));
    std::vector<Link> out;
    // The window is 200000 - 150000 = 50000 to 200000 + 150000 = 350000, both ends included: 49999
    // and 350001 stay out.
    table.GetLinks(200000, out);
    EXPECT_EQ(Keys(out), (std::vector<uint32_t>{50000, 200000, 300000, 350000}));
    EXPECT_EQ(out.front().second, 50007u);

    // 100000 apart: the same window.
    table.GetLinks(300000, out);
    ASSERT_EQ(table.GetWindows(false).size(), 1u);

    // 200000 above: a second window that starts right after the first one's end.
    table.GetLinks(400000, out);
    // 400000 alone would give 250000 to 550000. The part up to 350000 is already remembered, so
    // the new window is cut to start at 350001.
    const auto windows = table.GetWindows(false);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].low, 50000u);
    EXPECT_EQ(windows[0].high, 350000u);
    EXPECT_EQ(windows[1].low, 350001u);
    EXPECT_EQ(windows[1].high, 550000u);
    EXPECT_EQ(Keys(out), (std::vector<uint32_t>{50000, 200000, 300000, 350000, 350001, 550000}));

    // A window that ends on a remembered window's first key does not read that key again.
    table.GetLinks(10, out);
    EXPECT_EQ(table.GetWindows(false).back().high, 49999u);
    EXPECT_EQ(Keys(out), (std::vector<uint32_t>{10, 49999, 50000, 200000, 300000, 350000, 350001, 550000}));
}

TEST_P(AreaLinkTableTest, WindowEndingOnARememberedWindowsStartLoadsNoRepeat)
{
    PutLinks(EdgeLinks());
    AreaLinkTable table;
    ASSERT_TRUE(Open(table, GetParam()));
    std::vector<Link> out;
    table.GetLinks(500000, out); // [350000, 650000]
    table.GetLinks(200000, out); // [50000, 350000] reaches that window's first key
    EXPECT_EQ(Keys(out), (std::vector<uint32_t>{50000, 200000, 300000, 350000, 350001, 550000, 550001}));
}

TEST_P(AreaLinkTableTest, BackLinksSkipEntriesThatAreNoLinks)
{
    // The third number marks an entry that is no link when it is not 0. The back lookup leaves out
    // 300, while the forward lookup still returns it.
    PutLinks({{100, 5000, 0}, {200, 5000, 0}, {300, 6000, 1}, {400, 7000, 0}});
    AreaLinkTable table;
    ASSERT_TRUE(Open(table, GetParam()));
    std::vector<Link> out;
    table.GetBackLinks(6000, out);
    // Back links come as value and key, ordered by value and then by key, as the two keys of 5000
    // show.
    EXPECT_EQ(out, (std::vector<Link>{{5000, 100}, {5000, 200}, {7000, 400}}));
    table.GetLinks(300, out);
    EXPECT_EQ(out, (std::vector<Link>{{100, 5000}, {200, 5000}, {300, 6000}, {400, 7000}}));
}

TEST_P(AreaLinkTableTest, RememberedWindowIsNotReadAgainUntilTheCacheOverflows)
{
    // 6000 links in one window overflow the cache of 5000.
    auto links = [](uint32_t value) {
        std::vector<mapmeta::AreaLink> out;
        // The keys run from 1000 to 60990, all within 150000 of the first one asked for. 2000000
        // lies far outside that window.
        for (uint32_t i = 0; i < 6000; ++i)
            out.push_back({1000 + 10 * i, value + i});
        out.push_back({2000000, value});
        return out;
    };
    PutLinks(links(0), 500);
    AreaLinkTable table;
    ASSERT_TRUE(Open(table, GetParam()));
    std::vector<Link> out;
    table.GetLinks(1000, out);
    EXPECT_EQ(out.size(), 6000u);

    // The files change under the table: a remembered window is answered from the cache.
    PutLinks(links(7), 500);
    // 20000 lies in the remembered window. A first value of 0 instead of 7 shows that the new
    // files were not read.
    table.GetLinks(20000, out);
    ASSERT_EQ(out.size(), 6000u);
    EXPECT_EQ(out.front().second, 0u);

    // A key outside the windows with more than 5000 links cached starts a fresh cache.
    table.GetLinks(2000000, out);
    // The value 7 comes from the new files, and the single link shows that the 6000 old ones were
    // dropped.
    EXPECT_EQ(out, (std::vector<Link>{{2000000, 7}}));
    EXPECT_EQ(table.GetWindows(false).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Versions, AreaLinkTableTest, testing::Values(0, 1));

TEST_F(AreaLinkTableTest, OpenNeedsTheFilesOfItsVersion)
{
    PutLinks(EdgeLinks(), 3, 0x12345678);
    AreaLinkTable table;
    EXPECT_FALSE(Open(table, 1)); // index with another magic number
    EXPECT_FALSE(table.IsOpen());
    EXPECT_TRUE(Open(table, 0)); // version 0 reads no index
    std::vector<Link> out;
    table.GetBackLinks(200007, out);
    // The values are searched from 200007 - 150000 = 50007, so the link of key 50000 is the first.
    EXPECT_EQ(Keys(out).front(), 50007u);

    PutLinks(EdgeLinks());
    EXPECT_TRUE(Open(table, 1));
    // A failed Open also ends the earlier successful one: the lookup below finds nothing and
    // empties the list it is given.
    EXPECT_FALSE(table.Open(kAid, L"\\Maps\\A\\missing.aid", kIndex, 1, false));
    EXPECT_FALSE(table.Open(L"\\Maps\\A\\missing.aid", kNamAid, kIndex, 0, false));
    table.GetLinks(200000, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(AreaLinkTableTest, ReadsThroughTheArchiveLayer)
{
    const mapmeta::AreaLinkFiles files = mapmeta::BuildAreaLinkFiles(EdgeLinks(), 2);
    PutArchive(L"\\Maps\\a.map", L"\\Maps\\A",
               {{L"map.aid", files.aid}, {L"map_nam.aid", files.namAid}, {L"mapaid.idx", files.index}});
    AreaLinkTable table;
    ASSERT_TRUE(Open(table, 1, true));
    std::vector<Link> out;
    table.GetBackLinks(550007, out);
    // The window of values is 400007 to 700007, which leaves out 350008 below and 900007 above.
    EXPECT_EQ(Keys(out), (std::vector<uint32_t>{550007, 550008}));
    // The table is closed before the archive it reads from is unmounted.
    table.Close();
    SFS_Unmount(L"\\Maps\\A");
}

// Damaged index: a block that points past the file and claims more entries than it holds.
TEST_F(AreaLinkTableTest, IndexBlockBeyondTheFileReadsNothing)
{
    PutLinks(EdgeLinks());
    // The index of an empty link list gives a valid start. One block of four 32-bit numbers, low
    // byte first, is appended to it.
    std::vector<uint8_t> index = mapmeta::BuildAreaLinkFiles({}, 1).index;
    for (uint32_t v : {0x7FFFFF00u, 0u, 0u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 4; ++i)
            index.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    PutFile(kIndex, index);
    AreaLinkTable table;
    // Open accepts this index, so the bad block is met only by the lookup, which has to come back
    // empty.
    ASSERT_TRUE(Open(table, 1));
    std::vector<Link> out;
    table.GetLinks(200000, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
