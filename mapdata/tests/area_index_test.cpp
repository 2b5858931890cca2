/*
 * Checks the area index over two small area trees, the links between them, the table from objects
 * to areas and the name tables. The fixture builds the trees from node lists and writes the files;
 * a test then opens a new index, sometimes after removing or damaging a file, and asks it by area
 * key. Keys follow from the offsets the tree builder returns, so expected values are written by
 * node name. Error checks read the last component error, which the open helper clears first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "mapdata/area_index.h"
#include "mapdata/tests/map_meta_fixture.h"
#include "tools/tables/table_writer.h"

namespace {

using mapmeta::AreaNode;

// Positions in the list of FirstNodes. Parents, links and keys refer to nodes by them, so the
// order here and there must agree.
enum { F0, F1, F2, F3, F4, F5, F6, F7 };
// The same for SecondNodes.
enum { S0, S1, S2, S3, S4, S5 };

// parent is a position in the node's own list, or -1 for the root; link is a position in the first
// list, used by nodes of the second.
AreaNode Node(int32_t type, int parent, const char* name, int link = -1, GeoRect rect = {})
{
    AreaNode node;
    node.type = type;
    node.parent = parent;
    node.name = name;
    node.link = link;
    node.rect = rect;
    return node;
}

constexpr GeoRect kUkRect{-8.0f, 49.5f, 2.0f, 61.0f};
constexpr GeoRect kDeRect{5.5f, 47.0f, 15.5f, 55.0f};

// World holds countries 44 and 49. Under 44 lie state 5 with Springfield and its Old Town, and a
// group with Shelbyville. Countries and the state carry numbers as names, which the index turns
// into text through the name tables.
std::vector<AreaNode> FirstNodes()
{
    return {
        Node(30, -1, "World"),      Node(10, F0, "44", -1, kUkRect), Node(8, F1, "5"),
        Node(3, F2, "Springfield"), Node(1, F3, "Old Town"),         Node(25, F1, "Group"),
        Node(3, F5, "Shelbyville"), Node(10, F0, "49", -1, kDeRect),
    };
}

// Links tie S1 to F1, S2 to F4 and S5 to F6. S3 and S4 have none, so they reach the first tree
// through other nodes or through the link files.
std::vector<AreaNode> SecondNodes()
{
    return {
        Node(30, -1, "World"),   Node(10, S0, "44", F1),        Node(2, S1, "Old Town", F4),
        Node(20, S2, "Harbour"), Node(25, S1, "Quarter group"), Node(20, S4, "Docks", F6),
    };
}

// Differs from the first tree's 8192 and reaches the index through NAPAGESIZE in Info.rte, so the
// tree can be read only if that entry is honoured.
constexpr uint32_t kSecondPageSize = 4096;

class AreaIndexTest : public MapMetaTest {
protected:
    void SetUp() override
    {
        MapMetaTest::SetUp();
        cache = MapFileCache::Create(1024);
        ASSERT_TRUE(cache);
        trees = mapmeta::BuildAreaTrees(FirstNodes(), SecondNodes(), 8192, kSecondPageSize);
        ASSERT_FALSE(trees.first.bytes.empty());
        PutAll();
    }
    void TearDown() override
    {
        // The index was given the cache and has files open, so it goes before the cache and the
        // fixture's own clean-up.
        index.reset();
        cache.Reset();
        MapMetaTest::TearDown();
    }
    uint32_t F(int node) const { return trees.first.offsets[node]; }
    uint32_t S(int node) const { return trees.second.offsets[node]; }
    // The lowest bit of a key tells the tree: offset 100 is key 200 in the first tree and 201 in
    // the second.
    int32_t FKey(int node) const { return static_cast<int32_t>(F(node) * 2); }
    int32_t SKey(int node) const { return static_cast<int32_t>(S(node) * 2 + 1); }

    // Writes every file anew, so a test can call it again to undo what it removed or damaged.
    void PutAll()
    {
        PutFile(kFolder + L"\\EAreaI.tre", trees.first.bytes);
        PutFile(kFolder + L"\\NAreaI.tre", trees.second.bytes);
        mapmeta::IniText info;
        info.Set(L"AREAS", L"NAPAGESIZE", static_cast<int32_t>(kSecondPageSize));
        PutIni(kFolder + L"\\Info.rte", info);
        mapmeta::MapInfoContent mapInfo = mapmeta::AcceptedMapInfo();
        mapInfo.fileVersions = {{L"MapAidVersion", 1}};
        PutIni(kFolder + L"\\MapInfo.txt", mapmeta::MapInfoText(mapInfo));
        // The entry with a third word is no link backwards.
        const mapmeta::AreaLinkFiles links =
            mapmeta::BuildAreaLinkFiles({{F(F4), S(S2)}, {F(F5), S(S5)}, {F(F5), S(S3), 1}}, 2);
        PutFile(kFolder + L"\\map.aid", links.aid);
        PutFile(kFolder + L"\\map_nam.aid", links.namAid);
        PutFile(kFolder + L"\\mapaid.idx", links.index);

        // Object ranges from 100 and from 200; the end marker at 1000.
        const std::vector<uint32_t> types{5, 5, 5, 5, 5};
        // A record is the first object id of its range and four area columns; the range runs up to
        // the id of the next record.
        auto cookie = [&](uint32_t id, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
            return tablewriter::RecordBuilder(types).Int(id).Int(a).Int(b).Int(c).Int(d).Build();
        };
        tablewriter::FsrOptions options;
        options.sentinel = cookie(1000, 0, 0, 0, 0);
        tablewriter::Bytes bytes;
        ASSERT_TRUE(tablewriter::BuildFsr(
            types, {cookie(100, FKey(F1), FKey(F3), 0, FKey(F4)), cookie(200, FKey(F7), 0, 0, SKey(S3))}, options,
            bytes));
        PutFile(kFolder + L"\\Cookie2AreaId.fsr", bytes);

        // A record is a number, a zero and a text. 49 is left out of the countries on purpose of
        // the empty-name check for F7.
        const std::vector<uint32_t> nameTypes{3, 3, 11};
        auto name = [&](uint32_t number, const char* text) {
            return tablewriter::RecordBuilder(nameTypes).Int(number).Int(0).Text(text).Build();
        };
        ASSERT_TRUE(tablewriter::BuildFsr(nameTypes, {name(44, "United Kingdom"), name(33, "France")}, {}, bytes));
        PutFile(kFolder + L"\\Countries.fsr", bytes);
        ASSERT_TRUE(tablewriter::BuildFsr(nameTypes, {name(5, "Wales")}, {}, bytes));
        PutFile(kFolder + L"\\FederalStates.fsr", bytes);
    }
    bool Open(bool archive = false, bool tolerant = false)
    {
        // A new index and a cleared error make sure that what a test reads afterwards comes from
        // this open.
        index = std::make_unique<AreaIndex>(cache);
        ClearComponentError();
        return index->Open(kFolder, archive, tolerant);
    }

    static inline const std::wstring kFolder = L"\\Maps\\A";
    MapFileCachePtr cache;
    mapmeta::AreaTreeFiles trees;
    std::unique_ptr<AreaIndex> index;
};

TEST_F(AreaIndexTest, OpenReportsEachMissingFile)
{
    struct Case {
        const wchar_t* missing;
        bool opens;
        int32_t code;
        int32_t severity;
    };
    // Just the second tree may be missing without failing the open. The two link files in the list
    // share code 17.
    const Case cases[] = {
        {L"Cookie2AreaId.fsr", false, 14, kSeverityError}, {L"EAreaI.tre", false, 15, kSeverityError},
        {L"NAreaI.tre", true, 16, kSeverityWarning},       {L"map.aid", false, 17, kSeverityError},
        {L"mapaid.idx", false, 17, kSeverityError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "missing " << c.missing);
        // Brings back the file that the previous case removed, so one file is missing at a time.
        PutAll();
        std::filesystem::remove(Host(kFolder + L"\\" + c.missing));
        EXPECT_EQ(Open(), c.opens);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_EQ(GetLastComponentError()->GetSeverity(), c.severity);
        // Tolerant: the failure is reported and the other files are opened all the same.
        EXPECT_TRUE(Open(false, true));
        EXPECT_EQ(LastErrorCode(), c.code);
        // Closes the files before the next round writes them again.
        index.reset();
    }
}

TEST_F(AreaIndexTest, WithoutTheSecondTreeOddKeysNameNothing)
{
    // A missing file and an unusable page size must end the same way: the open succeeds and the
    // second tree is left out.
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "file missing" : "page size not positive");
        PutAll();
        if (missing) {
            std::filesystem::remove(Host(kFolder + L"\\NAreaI.tre"));
        } else {
            mapmeta::IniText info;
            info.Set(L"AREAS", L"NAPAGESIZE", -8192);
            PutIni(kFolder + L"\\Info.rte", info);
        }
        ASSERT_TRUE(Open());
        EXPECT_EQ(LastErrorCode(), AreaIndex::kErrorSecondTree);
        EXPECT_FALSE(index->HasSecondTree());
        // The link files are still in the folder, but they are not opened when there is no second
        // tree to link to.
        EXPECT_FALSE(index->GetLinkTable().IsOpen());
        EXPECT_EQ(index->GetAreaType(SKey(S3)), -1);
        EXPECT_EQ(index->GetAreaName(SKey(S3), nullptr, nullptr), L"");
        // No match is a list holding -1, not an empty list.
        EXPECT_EQ(index->GetAreasOfType(SKey(S3), 10), std::vector<int32_t>{-1});
        // Even keys go on working, as the first tree does not depend on the second.
        EXPECT_EQ(index->GetAreaType(FKey(F3)), 3);
        index.reset();
    }
}

// A tree overwritten where it starts is reported at open as a missing one is: the first
// tree's error fails the open, the second tree is left out with a warning.
TEST_F(AreaIndexTest, TreesDamagedWhereTheyStartAreReportedAtOpen)
{
    for (bool secondTree : {false, true}) {
        SCOPED_TRACE(secondTree ? "second tree" : "first tree");
        PutAll();
        std::vector<uint8_t> bytes = secondTree ? trees.second.bytes : trees.first.bytes;
        std::fill_n(bytes.begin(), 16, uint8_t{0x5A});
        PutFile(kFolder + (secondTree ? L"\\NAreaI.tre" : L"\\EAreaI.tre"), bytes);
        // Succeeds for the damaged second tree and fails for the first.
        EXPECT_EQ(Open(), secondTree);
        ASSERT_EQ(LastErrorCode(), secondTree ? AreaIndex::kErrorSecondTree : AreaIndex::kErrorFirstTree);
        EXPECT_EQ(GetLastComponentError()->GetSeverity(), secondTree ? kSeverityWarning : kSeverityError);
        // Holds in both rounds: a failed first tree also leaves the index without a second one.
        EXPECT_FALSE(index->HasSecondTree());
        EXPECT_EQ(index->GetAreaType(FKey(F3)), secondTree ? 3 : -1);
        index.reset();
    }
}

TEST_F(AreaIndexTest, CookieAreasByObjectFlags)
{
    ASSERT_TRUE(Open());
    struct Case {
        uint32_t id;
        uint32_t flags;
        int32_t expected;
    };
    // The column is (flags >> 2) & 63. Flags 12 give column 3; 4 + 256 gives 65 & 63, which is
    // column 1 and so F3 in the range from 100.
    const Case cases[] = {
        {150, 12, FKey(F4)},      // bits 2 to 7: column 3, field 4
        {100, 0, FKey(F1)},       // the range's first object
        {199, 4 + 256, FKey(F3)}, // bits above 7 are not the column
        {150, 8, -1},             // a stored 0 is none
        {250, 12, SKey(S3)},
        {50, 0, -1},    // below every range
        {1000, 0, -1},  // at the end marker
        {150, 252, -1}, // column 63: the table has no such field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " flags " << c.flags);
        EXPECT_EQ(index->GetCookieArea(c.id, c.flags), c.expected);
    }
    // One below the end marker's id of 1000.
    EXPECT_EQ(index->GetLastCookie(), 999u);
}

TEST_F(AreaIndexTest, TypesNamesAndRectangles)
{
    ASSERT_TRUE(Open(true)); // through the archive file system, here plain files behind it
    TableFile countries(cache);
    TableFile states(cache);
    ASSERT_TRUE(countries.OpenDirect(kFolder + L"\\Countries.fsr"));
    ASSERT_TRUE(states.OpenDirect(kFolder + L"\\FederalStates.fsr"));

    EXPECT_EQ(index->GetAreaType(FKey(F2)), 8);
    EXPECT_EQ(index->GetAreaType(SKey(S3)), 20);
    // -2 is even like a first-tree key, but negative keys name no area.
    EXPECT_EQ(index->GetAreaType(-2), -1);
    EXPECT_EQ(index->GetAreaName(FKey(F3), &countries, &states), L"Springfield");
    EXPECT_EQ(index->GetAreaName(SKey(S5), &countries, &states), L"Docks");
    // F1 is stored as "44", and the countries table turns that into the name; S1 in the second
    // tree takes the same way.
    EXPECT_EQ(index->GetAreaName(FKey(F1), &countries, &states), L"United Kingdom");
    EXPECT_EQ(index->GetAreaName(SKey(S1), &countries, &states), L"United Kingdom");
    EXPECT_EQ(index->GetAreaName(FKey(F2), &countries, &states), L"Wales");
    EXPECT_EQ(index->GetAreaName(FKey(F7), &countries, &states), L""); // 49 is not in the table
    // A country's name needs the table: without it the result is empty and not the stored number.
    EXPECT_EQ(index->GetAreaName(FKey(F1), nullptr, &states), L"");
    EXPECT_EQ(index->GetAreaName(-1, &countries, &states), L"");

    const GeoRect uk = index->GetAreaRect(FKey(F1));
    EXPECT_FLOAT_EQ(uk.x1, kUkRect.x1);
    EXPECT_FLOAT_EQ(uk.y2, kUkRect.y2);
    // Searched by country number, not by key: 49 is node F7. An unknown number gives a zero
    // rectangle.
    const GeoRect de = index->GetCountryRect(49);
    EXPECT_FLOAT_EQ(de.x2, kDeRect.x2);
    const GeoRect none = index->GetCountryRect(1);
    EXPECT_EQ(none.x1, 0.0f);
    EXPECT_EQ(none.y2, 0.0f);
}

TEST_F(AreaIndexTest, AreasOfType)
{
    ASSERT_TRUE(Open());
    struct Case {
        const char* name;
        int32_t key;
        int32_t type;
        std::vector<int32_t> expected;
    };
    // Answers for country and state are first-tree keys, even when the search starts in the second
    // tree. A group does not report its own children: F5 has Shelbyville of type 3 and S4 has
    // Docks of type 20 below it, yet both give -1.
    const Case cases[] = {
        {"country itself", FKey(F1), 10, {FKey(F1)}},
        {"state of a district", FKey(F4), 8, {FKey(F2)}},
        {"first-tree area asked for 20", FKey(F4), 20, {-1}},
        {"second-tree area to its country", SKey(S3), 10, {FKey(F1)}},
        {"grouping without a city", FKey(F5), 3, {-1}},
        {"grouping to its country", FKey(F5), 10, {FKey(F1)}},
        // Linked second-tree areas; the link with a third word is left out.
        {"grouping to its named areas", FKey(F5), 20, {SKey(S5)}},
        {"second-tree area of its own", SKey(S5), 10, {FKey(F1)}},
        {"second-tree grouping", SKey(S4), 20, {-1}},
        {"no area", -1, 10, {-1}},
        {"type above 20", FKey(F1), 21, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index->GetAreasOfType(c.key, c.type), c.expected);
    }
}

TEST_F(AreaIndexTest, RelatedObjects)
{
    ASSERT_TRUE(Open());
    std::vector<int32_t> related;
    ASSERT_TRUE(CollectRelatedObjects(*index, FKey(F3), related));
    // F4 is the child of F3, S2 is linked to F4, and S3 is the child of S2. The area asked for is
    // not in its own result.
    std::vector<int32_t> expected{FKey(F4), SKey(S2), SKey(S3)};
    // The result is in ascending key order, while the order of the offsets is up to the tree
    // builder, so the expected keys are sorted too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(related, expected);

    ASSERT_TRUE(CollectRelatedObjects(*index, SKey(S4), related));
    // S5 is the child of S4, F6 is its linked node and F5 shares a link entry with it. S3 is tied
    // to F5 by the entry with a third word, which counts here although GetAreasOfType leaves it
    // out.
    expected = {SKey(S5), FKey(F5), FKey(F6), SKey(S3)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(related, expected);

    // A second-tree area of its own (type 20) does not follow its own links.
    ASSERT_TRUE(CollectRelatedObjects(*index, SKey(S5), related));
    // related still held four keys from the call before, so this also shows that the call replaces
    // the old content. Finding nothing is a success; an invalid key is a failure.
    EXPECT_TRUE(related.empty());
    EXPECT_FALSE(CollectRelatedObjects(*index, -2, related));
}

} // namespace
