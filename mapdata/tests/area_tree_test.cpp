/*
 * Builds pairs of area trees as files, opens them through one shared page cache, and checks
 * reading, walking down to descendants and walking up to ancestors. The first tree stands alone,
 * while records of the second can link into it, so the second needs a pointer to the first before
 * an ancestor search crosses over. Tests name nodes by index, and the builder reports the byte
 * offset each record got, which is what the tree functions take. Other cases damage the nodes or
 * the bytes and expect a refusal or the error of the tree concerned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "mapdata/area_tree.h"
#include "mapdata/tests/map_meta_fixture.h"

namespace {

using mapmeta::AreaNode;

// F: first tree, S: second tree, by node index.
enum { F0, F1, F2, F3, F4, F5, F6 };
enum { S0, S1, S2, S3, S4 };

// parent is an index into the same list and link an index into the first tree's list. For both, -1
// means none.
AreaNode Node(int32_t type, int parent, const char* name, uint32_t objectId = 0, int link = -1, GeoRect rect = {})
{
    AreaNode node;
    node.type = type;
    node.parent = parent;
    node.name = name;
    node.objectId = objectId;
    node.link = link;
    node.rect = rect;
    return node;
}

// World holds the country 44, which has two branches: state 5 with Springfield and its Old Town,
// and a grouping record (type 25) with Shelbyville. The second branch reaches a city without
// passing a state.
std::vector<AreaNode> FirstNodes()
{
    std::vector<AreaNode> n(7);
    n[F0] = Node(30, -1, "World");
    n[F1] = Node(10, F0, "44", 0, -1, {1.5f, 47.0f, 3.25f, 48.5f});
    n[F2] = Node(8, F1, "5");
    n[F3] = Node(3, F2, "Springfield");
    n[F4] = Node(1, F3, "Old Town", 77, -1, {});
    n[F5] = Node(25, F1, "Group");
    n[F6] = Node(3, F5, "Shelbyville");
    return n;
}

// The country and Old Town link to their first-tree records. Harbour has no link of its own, so a
// search from it has to use its parent's.
std::vector<AreaNode> SecondNodes()
{
    std::vector<AreaNode> n(5);
    n[S0] = Node(30, -1, "World");
    n[S1] = Node(10, S0, "44", 0, F1, {});
    n[S2] = Node(2, S1, "Old Town", 0, F4, {});
    n[S3] = Node(20, S2, "Harbour", 99, -1, {0.5f, 0.25f, 1.0f, 2.0f});
    n[S4] = Node(25, S1, "Quarter group");
    return n;
}

class AreaTreeTest : public MapMetaTest {
protected:
    void SetUp() override
    {
        MapMetaTest::SetUp();
        cache = MapFileCache::Create(1024);
        ASSERT_TRUE(cache);
    }
    void TearDown() override
    {
        // Order matters: second holds a pointer to first, both were opened on the cache, and the
        // file layer goes last.
        second.Close();
        first.Close();
        cache.Reset();
        MapMetaTest::TearDown();
    }
    // Writes and opens both trees.
    void Build(const std::vector<AreaNode>& f, const std::vector<AreaNode>& s, uint32_t pageSize = 8192)
    {
        // A test may call Build more than once, so the trees let go of the old files before these
        // are rewritten.
        first.Close();
        second.Close();
        files = mapmeta::BuildAreaTrees(f, s, pageSize, pageSize);
        ASSERT_FALSE(files.first.bytes.empty());
        PutFile(kFirst, files.first.bytes);
        PutFile(kSecond, files.second.bytes);
        ASSERT_TRUE(first.Open(cache, kFirst, pageSize, false));
        ASSERT_TRUE(second.Open(cache, kSecond, pageSize, false));
        // Without this pointer the second tree could not follow its links into the first.
        second.SetFirstTree(&first);
        // Later checks of LastErrorCode() should see only what the test itself causes.
        ClearComponentError();
    }
    // F and S turn a node index into the byte offset of its record.
    uint32_t F(int node) const { return files.first.offsets[node]; }
    uint32_t S(int node) const { return files.second.offsets[node]; }
    // An area key is twice the record's offset, plus 1 for the second tree, so the lowest bit
    // tells the trees apart: offset 40 gives 80 or 81.
    int32_t FKey(int node) const { return static_cast<int32_t>(F(node) * 2); }
    int32_t SKey(int node) const { return static_cast<int32_t>(S(node) * 2 + 1); }

    static inline const std::wstring kFirst = L"\\Maps\\A\\EAreaI.tre";
    static inline const std::wstring kSecond = L"\\Maps\\A\\NAreaI.tre";
    MapFileCachePtr cache;
    AreaTree first{AreaTree::Kind::First};
    AreaTree second{AreaTree::Kind::Second};
    mapmeta::AreaTreeFiles files;
};

TEST_F(AreaTreeTest, RecordsReadBackAsWritten)
{
    Build(FirstNodes(), SecondNodes());
    AreaRecord record;
    ASSERT_TRUE(first.ReadRecord(F(F1), record));
    EXPECT_EQ(record.type, 10);
    // The parent is stored as a byte offset, and the root lies at offset 0.
    EXPECT_EQ(record.parent, 0u);
    EXPECT_EQ(record.name, "44");
    EXPECT_FLOAT_EQ(record.rect.x2, 3.25f);
    EXPECT_EQ(record.children, (std::vector<uint32_t>{F(F2), F(F5)}));
    ASSERT_TRUE(first.ReadRecord(F(F4), record));
    EXPECT_EQ(record.objectId, 77u);
    ASSERT_TRUE(second.ReadRecord(S(S3), record));
    EXPECT_EQ(record.objectId, 99u);
    // A record without a link reads back as 0.
    EXPECT_EQ(record.link, 0u);
    EXPECT_FLOAT_EQ(record.rect.y2, 2.0f);
    ASSERT_TRUE(second.ReadRecord(S(S2), record));
    EXPECT_EQ(record.link, F(F4));

    EXPECT_EQ(GetFirstTreeAreaType(first, F(F2)), 8);
    // Despite its name this call returns the area type of a second-tree record.
    EXPECT_EQ(TableCursorLookup(second, S(S3)), 20);
    // Past the last record the page is zero: no record there, and no error either.
    EXPECT_EQ(GetFirstTreeAreaType(first, F(F6) + 100), -1);
    EXPECT_EQ(LastErrorCode(), 0);
    first.Close();
    EXPECT_EQ(GetFirstTreeAreaType(first, F(F2)), -1);
}

// A first tree laid out byte by byte from the record layout, without our writer: the root
// "World" at offset 0 with one child "44" behind it, in one page of 8192 bytes.
TEST_F(AreaTreeTest, HandWrittenFirstTreeReads)
{
    std::vector<uint8_t> bytes(8192, 0);
    // Writes the lowest width bytes of v, low byte first.
    const auto put = [&bytes](size_t at, uint32_t v, int width) {
        for (int i = 0; i < width; ++i)
            bytes[at + i] = uint8_t(v >> (8 * i));
    };
    const auto record = [&](size_t at, uint32_t type, uint32_t parent, uint32_t objectId, GeoRect rect,
                            const std::string& name, const std::vector<uint32_t>& children) {
        // The fixed part takes 30 bytes: length 2, type 4, parent 4, object id 4 and rectangle 16.
        // Then follow the name, its closing zero and 4 bytes for each child. "44" without children
        // takes 30 + 2 + 1 = 33.
        const size_t length = 30 + name.size() + 1 + 4 * children.size();
        put(at, uint32_t(length), 2);
        put(at + 2, type, 4);
        put(at + 6, parent, 4);
        put(at + 10, objectId, 4);
        const float corners[] = {rect.x1, rect.y1, rect.x2, rect.y2};
        for (int i = 0; i < 4; ++i)
            put(at + 14 + 4 * i, std::bit_cast<uint32_t>(corners[i]), 4);
        // The closing zero of the name is not written, because the page was filled with zeros.
        std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 30));
        for (size_t i = 0; i < children.size(); ++i)
            put(at + 30 + name.size() + 1 + 4 * i, children[i], 4);
        // The offset right behind this record is where the next one starts.
        return uint32_t(at + length);
    };
    // The root stores this offset, so it has to be known before the root is written. The check
    // below confirms the sum of 40.
    const uint32_t child = 30 + 6 + 4; // behind the root with its name and one child offset
    EXPECT_EQ(record(0, 30, 0, 0, {}, "World", {child}), child);
    record(child, 10, 0, 77, {1.5f, 47.0f, 3.25f, 48.5f}, "44", {});
    PutFile(kFirst, bytes);
    ASSERT_TRUE(first.Open(cache, kFirst, 8192, false));

    AreaRecord r;
    ASSERT_TRUE(first.ReadRecord(0, r));
    EXPECT_EQ(r.type, 30);
    EXPECT_EQ(r.name, "World");
    EXPECT_EQ(r.children, std::vector<uint32_t>{child});
    ASSERT_TRUE(first.ReadRecord(child, r));
    EXPECT_EQ(r.type, 10);
    EXPECT_EQ(r.parent, 0u);
    EXPECT_EQ(r.objectId, 77u);
    EXPECT_EQ(r.name, "44");
    // These corners are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(r.rect.x1, 1.5f);
    EXPECT_EQ(r.rect.y2, 48.5f);
    EXPECT_TRUE(r.children.empty());
    std::vector<uint32_t> list;
    ASSERT_TRUE(CollectFirstTreeDescendants(first, 0, list));
    EXPECT_EQ(list, std::vector<uint32_t>{child});
    EXPECT_EQ(GetFirstTreeAreaType(first, child), 10);
    EXPECT_EQ(LastErrorCode(), 0);
}

TEST_F(AreaTreeTest, DescendantsIncludeGrandchildrenSortedOnce)
{
    Build(FirstNodes(), SecondNodes());
    // The old entry must be gone afterwards: the list is replaced and not added to.
    std::vector<uint32_t> list{12345};
    ASSERT_TRUE(CollectFirstTreeDescendants(first, F(F1), list));
    // The starting record is not part of its own descendants, and the offsets come in ascending
    // order.
    EXPECT_EQ(list, (std::vector<uint32_t>{F(F2), F(F3), F(F4), F(F5), F(F6)}));
    ASSERT_TRUE(CollectSecondTreeDescendants(second, S(S1), list));
    EXPECT_EQ(list, (std::vector<uint32_t>{S(S2), S(S3), S(S4)}));
    // A leaf gives false and an empty list, so false alone does not mean that the tree is damaged.
    EXPECT_FALSE(CollectFirstTreeDescendants(first, F(F4), list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(CollectFirstTreeDescendants(first, F(F6) + 100, list));
    EXPECT_FALSE(CollectFirstTreeDescendants(first, AreaTree::kNoPosition, list));

    // A record listed by two parents is a repeat, not a circle.
    std::vector<AreaNode> f = FirstNodes();
    // F3 is now listed by both F1 and F2 but may appear only once in the result.
    f[F1].extraChildren = {F3};
    Build(f, SecondNodes());
    ASSERT_TRUE(CollectFirstTreeDescendants(first, F(F1), list));
    EXPECT_EQ(list, (std::vector<uint32_t>{F(F2), F(F3), F(F4), F(F5), F(F6)}));
    EXPECT_EQ(LastErrorCode(), 0);
}

TEST_F(AreaTreeTest, FirstTreeAncestors)
{
    Build(FirstNodes(), SecondNodes());
    // The two negative results differ: -1 means the climb met an area that rules the type out, -2
    // that it passed the root without a match.
    struct Case {
        int from;
        int32_t type;
        int expected; // node; -1 and -2 as such
    };
    const Case cases[] = {
        {F4, 1, F4},                             // the starting record itself
        {F4, 3, F3},  {F4, 10, F1}, {F4, 9, -1}, // the country (10) comes before any 9
        {F4, 40, -2},                            // runs out at the root
        {F6, 10, F1},                            // past a grouping record
        {F6, 8, -1},                             // the grouping path holds no state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " type " << c.type);
        // Negative expectations are results in themselves; the others are node indexes and become
        // keys.
        const int32_t expected = c.expected < 0 ? c.expected : FKey(c.expected);
        EXPECT_EQ(FindFirstTreeAncestor(first, F(c.from), c.type), expected);
    }
    EXPECT_EQ(LastErrorCode(), 0);
}

TEST_F(AreaTreeTest, SecondTreeAncestors)
{
    Build(FirstNodes(), SecondNodes());
    struct Case {
        int from;
        int32_t type;
        bool stay;
        int32_t expected;
    };
    // Results are keys of either tree: S3 asked for type 20 gives its own odd key, but asked for 8
    // it goes over S2's link to F4 and climbs to F2. With stay set the search does not cross over,
    // and S1 is no answer either, although its type is 10.
    const Case cases[] = {
        {S2, 2, false, FKey(F4)}, // types 1 and 2 stand for their first-tree area
        {S3, 20, false, SKey(S3)}, {S3, 2, false, FKey(F4)},
        {S2, 20, false, -1},       // no name ancestor of type 20, and 20 never looks further
        {S3, 10, false, FKey(F1)}, // 10 goes to the first tree through the parent's link
        {S3, 8, false, FKey(F2)},  {S3, 10, true, -1},
        {S4, 3, false, -1}, // the linked country lies above any city
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " type " << c.type << " stay " << c.stay);
        EXPECT_EQ(FindSecondTreeAncestor(second, S(c.from), c.type, c.stay), c.expected);
    }
    EXPECT_EQ(LastErrorCode(), 0);
}

// Damaged trees: circles and offsets outside the file end with the tree's error, never in an
// endless walk or a read outside the data.
TEST_F(AreaTreeTest, DamagedTreesGiveAnErrorAndNoArea)
{
    enum class Walk { FirstAncestor, FirstDescendants, SecondAncestor, SecondDescendants };
    struct Case {
        const char* name;
        // A plain function pointer is enough, since these lambdas capture nothing.
        void (*damage)(std::vector<AreaNode>& f, std::vector<AreaNode>& s);
        Walk walk;
        int from;
        int32_t type;
    };
    // In the first case F2 and F3 are each other's parent, so a climb from F4 towards type 10
    // would go F3, F2, F3 and on without end. 0x40000000 is stored as a raw offset far behind the
    // file's end.
    const Case cases[] = {
        {"parent circle", [](auto& f, auto&) { f[F2].parent = F3; }, Walk::FirstAncestor, F4, 10},
        {"own parent", [](auto& f, auto&) { f[F3].parent = F3; }, Walk::FirstAncestor, F4, 10},
        {"parent outside", [](auto& f, auto&) { f[F3].rawParent = 0x40000000u; }, Walk::FirstAncestor, F4, 10},
        {"child circle", [](auto& f, auto&) { f[F4].extraChildren = {F1}; }, Walk::FirstDescendants, F1, 0},
        {"own child", [](auto& f, auto&) { f[F6].extraChildren = {F6}; }, Walk::FirstDescendants, F5, 0},
        {"name parent circle", [](auto&, auto& s) { s[S2].parent = S3; }, Walk::SecondAncestor, S3, 5},
        {"link climb circle",
         [](auto&, auto& s) {
             s[S2].parent = S3;
             // With its link kept, S2 would lead the search into the first tree and end it.
             // Without one the search climbs on and meets the circle.
             s[S2].link = -1;
         },
         Walk::SecondAncestor, S3, 10},
        {"name child circle", [](auto&, auto& s) { s[S3].extraChildren = {S2}; }, Walk::SecondDescendants, S1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AreaNode> f = FirstNodes();
        std::vector<AreaNode> s = SecondNodes();
        c.damage(f, s);
        Build(f, s);
        std::vector<uint32_t> list;
        switch (c.walk) {
        case Walk::FirstAncestor:
            EXPECT_EQ(FindFirstTreeAncestor(first, F(c.from), c.type), -1);
            break;
        case Walk::FirstDescendants:
            EXPECT_FALSE(CollectFirstTreeDescendants(first, F(c.from), list));
            EXPECT_TRUE(list.empty());
            break;
        case Walk::SecondAncestor:
            EXPECT_EQ(FindSecondTreeAncestor(second, S(c.from), c.type, false), -1);
            break;
        case Walk::SecondDescendants:
            EXPECT_FALSE(CollectSecondTreeDescendants(second, S(c.from), list));
            break;
        }
        // -1 and false also stand for an ordinary miss, so the error code is what shows that the
        // damage was noticed. It belongs to the tree in which the circle or bad offset lies.
        const bool firstTree = c.walk == Walk::FirstAncestor || c.walk == Walk::FirstDescendants;
        EXPECT_EQ(LastErrorComponent(), kComponentMapDatabase);
        EXPECT_EQ(LastErrorCode(), firstTree ? AreaTree::kErrorFirstTree : AreaTree::kErrorSecondTree);
    }
}

// Overwrites four bytes in place with the float's bit pattern, low byte first. The caller makes
// sure that they lie within bytes.
void PutFloat(std::vector<uint8_t>& bytes, uint32_t at, float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// A rectangle no map can hold marks the record damaged: nothing of it reaches the conversions.
TEST_F(AreaTreeTest, RecordsThatDoNotFitAreRefused)
{
    struct Case {
        const char* name;
        void (*patch)(std::vector<uint8_t>& bytes, uint32_t at, uint32_t length);
    };
    const Case cases[] = {
        {"longer than its page",
         [](auto& b, uint32_t at, uint32_t) {
             // Gives a length of 0x7FFF = 32767, more than the page of 8192.
             b[at] = 0xFF;
             b[at + 1] = 0x7F;
         }},
        {"shorter than its header",
         [](auto& b, uint32_t at, uint32_t) {
             // 12 is less than the 30 bytes of the fixed part.
             b[at] = 12;
             b[at + 1] = 0;
         }},
        {"name without its zero", [](auto& b, uint32_t at, uint32_t length) { b[at + length - 1] = 'x'; }},
        // The rectangle of a first-tree record starts 14 bytes in: x1, y1, x2, y2 as floats.
        {"not a number in its rectangle", [](auto& b, uint32_t at, uint32_t) { PutFloat(b, at + 14, std::nanf("")); }},
        {"rectangle beyond any coordinate", [](auto& b, uint32_t at, uint32_t) { PutFloat(b, at + 22, 1e30f); }},
        {"infinite rectangle", [](auto& b, uint32_t at, uint32_t) { PutFloat(b, at + 18, -HUGE_VALF); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(FirstNodes(), SecondNodes());
        first.Close();
        std::vector<uint8_t> bytes = files.first.bytes;
        const uint32_t at = F(F4); // a leaf: its name ends the record
        // The length is read from the record's first two bytes. For Old Town it is 30 + 8 + 1 =
        // 39, so the last byte, at + 38, is the zero that ends the name.
        c.patch(bytes, at, bytes[at] | bytes[at + 1] << 8);
        PutFile(kFirst, bytes);
        ASSERT_TRUE(first.Open(cache, kFirst, 8192, false));
        AreaRecord record;
        EXPECT_FALSE(first.ReadRecord(at, record));
        EXPECT_EQ(LastErrorCode(), AreaTree::kErrorFirstTree);
        // Walks through it find nothing there.
        std::vector<uint32_t> list;
        // F3 is intact and names F4 as its child, so the offset is still listed. The walk just
        // gets no further from there.
        ASSERT_TRUE(CollectFirstTreeDescendants(first, F(F3), list));
        EXPECT_EQ(list, std::vector<uint32_t>{at});
        // After the last case this also keeps an old error from satisfying the check behind the
        // loop.
        ClearComponentError();
    }
    // A position past the file's end.
    AreaRecord record;
    EXPECT_FALSE(first.ReadRecord(static_cast<uint32_t>(files.first.bytes.size()) + 8192, record));
    EXPECT_EQ(LastErrorCode(), AreaTree::kErrorFirstTree);
}

// A tree file has no header of its own: whole pages and a root record that reads whole stand
// for one. A file cut short or overwritten where the tree starts does not open (the area index
// raises the tree's error), instead of answering from a root that is not there.
TEST_F(AreaTreeTest, TreesDamagedWhereTheyStartDoNotOpen)
{
    Build(FirstNodes(), SecondNodes());
    first.Close();
    second.Close();
    // The root takes 40 bytes, so its child starts at 40 and child - 4 = 36 is where the root
    // stores that offset.
    const uint32_t child = F(F1); // the root's only child
    struct Case {
        const char* name;
        bool secondTree;
        // std::function, because some of these lambdas capture child and put32.
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The root's parent field starts at byte 6 and must be 0. With 4 bytes more, the root takes
    // the child's length 41 and type 10 as an offset: 41 + 10 * 65536 = 655401, far outside the
    // page. At child + 2 the type's low bytes 10 and 0 stand where a length belongs, and 10 is
    // below 30.
    const Case cases[] = {
        {"a byte short", false, [](auto& b) { b.pop_back(); }},
        {"cut to half a page", false, [](auto& b) { b.resize(4096); }},
        {"first 16 bytes zero", false, [](auto& b) { std::fill_n(b.begin(), 16, 0); }},
        {"first 16 bytes 0xFF", false, [](auto& b) { std::fill_n(b.begin(), 16, 0xFF); }},
        {"second tree's first 16 bytes zero", true, [](auto& b) { std::fill_n(b.begin(), 16, 0); }},
        {"root with a parent", false, [&](auto& b) { put32(b, 6, child); }},
        // Four bytes longer: it runs into its child, whose first bytes become a child offset.
        {"root longer than it is", false, [](auto& b) { b[0] = static_cast<uint8_t>(b[0] + 4); }},
        {"root's child outside the file", false, [&](auto& b) { put32(b, child - 4, 0x40000000u); }},
        {"root's child inside a record", false, [&](auto& b) { put32(b, child - 4, child + 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.secondTree ? files.second.bytes : files.first.bytes;
        c.damage(bytes);
        const std::wstring path = c.secondTree ? kSecond : kFirst;
        PutFile(path, bytes);
        AreaTree& tree = c.secondTree ? second : first;
        ClearComponentError();
        EXPECT_FALSE(tree.Open(cache, path, 8192, false));
        EXPECT_FALSE(tree.IsOpen());
        // Open only reports failure and leaves the component error unset.
        EXPECT_EQ(LastErrorCode(), 0);
        // Drops the cached pages, so that the next case is not answered from this one's bytes.
        cache->ClearAll();
    }
}

TEST_F(AreaTreeTest, RecordsPackedOverManyPages)
{
    // The country's record holds 40 child offsets and takes 30 + 2 + 160 = 192 bytes, which still
    // fits a page of 256.
    std::vector<AreaNode> f = {Node(30, -1, "World"), Node(10, 0, "7")};
    for (int i = 0; i < 40; ++i)
        f.push_back(Node(3, 1, ("City " + std::to_string(i)).c_str()));
    Build(f, SecondNodes(), 256);
    EXPECT_GT(files.first.bytes.size(), 256u * 4);

    std::vector<uint32_t> scanned;
    first.ScanRecords([&](const AreaRecord& r) {
        scanned.push_back(r.offset);
        return true;
    });
    // The scan must give every record once and in file order, also where the next one starts on a
    // new page.
    EXPECT_EQ(scanned, files.first.offsets);

    std::vector<uint32_t> list;
    ASSERT_TRUE(CollectFirstTreeDescendants(first, F(1), list));
    // The first two offsets are the root and the country itself, so the 40 cities remain.
    EXPECT_EQ(list, std::vector<uint32_t>(files.first.offsets.begin() + 2, files.first.offsets.end()));
    EXPECT_EQ(FindFirstTreeAncestor(first, files.first.offsets.back(), 10), FKey(1));
}

} // namespace
