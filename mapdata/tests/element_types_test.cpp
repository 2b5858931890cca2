/*
 * Checks how the type tree is built from two files, a table of types and a binary list of
 * children. The fixture writes both files under \Maps, a test opens them through the shared
 * ElementTypes member, and Tree flattens the result into plain nodes that compare by value. In the
 * expected lists a parent and depth of -1 mark a type that was added after the walk from the
 * top-level types had not reached it.
 */
#include "mapdata/element_types.h"

#include <vector>

#include "mapdata/map_data_error.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/tables/table_writer.h"

namespace {

struct TypeRow {
    int16_t id;
    int16_t parent;
    const char* name;
};
struct ChildRow {
    int32_t key;
    std::vector<int32_t> children;
};

// The children file has no header: it is a run of 32-bit little-endian words, a key, a count and
// then that many children. {1, {3, 2}} becomes the words 1, 2, 3, 2, so 16 bytes.
std::vector<uint8_t> ChildrenBytes(const std::vector<ChildRow>& rows)
{
    std::vector<uint8_t> out;
    const auto put = [&out](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    for (const ChildRow& row : rows) {
        put(row.key);
        put(static_cast<int32_t>(row.children.size()));
        for (int32_t child : row.children)
            put(child);
    }
    return out;
}

struct Node {
    int32_t id, parent, depth;
    std::vector<int32_t> children;
    bool operator==(const Node&) const = default;
};

class ElementTypesTest : public MapFileTest {
protected:
    void Write(const std::vector<TypeRow>& types, const std::vector<ChildRow>& children)
    {
        // The order of these fields has to match the order of the Int and Text calls below, as the
        // builder takes values by position.
        const std::vector<uint32_t> fields = {kFieldInt16, kFieldInt16, kFieldText64};
        std::vector<tablewriter::Bytes> records;
        for (const TypeRow& row : types)
            records.push_back(tablewriter::RecordBuilder(fields).Int(row.id).Int(row.parent).Text(row.name).Build());
        tablewriter::Bytes bytes;
        // A failed ASSERT_TRUE leaves this helper but not the test that called it, so later
        // failures in that test can stem from here.
        ASSERT_TRUE(tablewriter::BuildFsr(fields, records, {}, bytes));
        Put(L"\\Maps\\ETypeI.fsr", bytes);
        Put(L"\\Maps\\ETypeP.fsr", ChildrenBytes(children));
    }
    // A top-level type 1 with children 3 and 2 (given twice), 2 with the child 42, 42 with
    // 43; a child 99 without a record; 2500 a child of 3; 7 not reached (parent 5).
    void WriteSample()
    {
        // Key 1 comes twice. The expected trees show children from its first entry and no trace of
        // 77, so the first entry for a key counts.
        Write({{1, 0, "Roads"},
               {2, 1, "Major"},
               {3, 1, "Minor"},
               {7, 5, "Orphan"},
               {10, 0, "Areas"},
               {42, 2, "Motorway"},
               {43, 42, "Ramp"},
               {2500, 3, "Big"}},
              {{1, {3, 2, 2, 99}}, {2, {42}}, {42, {43}}, {3, {2500}}, {1, {77}}});
    }
    std::vector<Node> Tree(const std::set<int32_t>& filter)
    {
        ElementTypeNodeList list;
        types.BuildTypeTree(filter, list);
        std::vector<Node> out;
        for (const ElementTypeNodePtr& node : list)
            out.push_back({node->id, node->parent, node->depth, node->children});
        return out;
    }
    // Declared before types, because members are initialised in this order and types is built from
    // the cache.
    MapFileCachePtr cache = MapFileCache::Create(256);
    ElementTypes types{cache};
};

TEST_F(ElementTypesTest, TreeWithAndWithoutFilter)
{
    WriteSample();
    ASSERT_TRUE(types.Open(L"\\Maps", false));
    EXPECT_EQ(types.GetName(42), L"Motorway");
    EXPECT_EQ(types.GetName(5), L"");

    // Nodes come depth first, with a node's children sorted and without repeats: {3, 2, 2, 99}
    // turns into {2, 3, 99}. 99 stays in that list although it has no record and gets no node. A
    // filter does not shorten the list either: with {42}, node 1 still names 3.
    const std::vector<Node> all = {
        {1, 0, 0, {2, 3, 99}}, {2, 1, 1, {42}},  {42, 2, 2, {43}}, {43, 42, 3, {}},
        {3, 1, 1, {2500}},     {2500, 3, 2, {}}, {10, 0, 0, {}},   {7, -1, -1, {}},
    };
    EXPECT_EQ(Tree({}), all);
    // Only the branch that leads to 42, and 42's own children.
    EXPECT_EQ(Tree({42}), (std::vector<Node>{{1, 0, 0, {2, 3, 99}}, {2, 1, 1, {42}}, {42, 2, 2, {43}}}));
    // A type the tree does not reach comes once after it; so does one above 1999.
    EXPECT_EQ(Tree({7, 3000}), (std::vector<Node>{{7, -1, -1, {}}, {3000, -1, -1, {}}}));
}

TEST_F(ElementTypesTest, DeepAndCyclicChildrenLists)
{
    // 1 > 2 > 3 > 4 > 5 > 6: the tree stops at depth 4; 5 lists 1 again (a cycle).
    Write({{1, 0, "a"}, {2, 1, "b"}, {3, 2, "c"}, {4, 3, "d"}, {5, 4, "e"}, {6, 5, "f"}},
          {{1, {2}}, {2, {3}}, {3, {4}}, {4, {5}}, {5, {6, 1}}});
    ASSERT_TRUE(types.Open(L"\\Maps", false));
    const std::vector<Node> tree = Tree({});
    // Types 1 to 5 fill depths 0 to 4. 6 would be at depth 5, so it is added behind the tree
    // instead, which makes six nodes.
    ASSERT_EQ(tree.size(), 6u);
    EXPECT_EQ(tree[4], (Node{5, 4, 4, {1, 6}}));
    EXPECT_EQ(tree[5], (Node{6, -1, -1, {}}));
    // The filter test walks the cycle without looping; 9 is nowhere below 1.
    EXPECT_EQ(Tree({9}), (std::vector<Node>{{9, -1, -1, {}}}));
    // The filter test looks deeper than the tree is built: 1 to 5 are kept because they lead to 6,
    // and 6 itself follows as an unreached type.
    EXPECT_EQ(Tree({6}).size(), 5u + 1u);
}

TEST_F(ElementTypesTest, OpenErrors)
{
    // In the cut entry the count announces two children but the bytes hold one. The case with
    // trailing bytes has a whole entry of 8 bytes and one byte more, too short to start another,
    // and still opens.
    struct Case {
        const char* what;
        bool typeTable;
        std::vector<uint8_t> children; // empty + missing: no ETypeP.fsr
        bool childrenFile;
        bool opens;
        int32_t error;
    } cases[] = {
        {"empty children file", true, {}, true, true, 0},
        {"entry cut after its count", true, {1, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0}, true, false, kMapErrorTypeChildren},
        {"count cut", true, {1, 0, 0, 0, 2, 0}, true, false, kMapErrorTypeChildren},
        {"trailing bytes shorter than a key", true, {1, 0, 0, 0, 0, 0, 0, 0, 9}, true, true, 0},
        {"no children file", true, {}, false, false, kMapErrorTypeChildren},
        {"no type table", false, {}, true, false, kMapErrorTypeTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "Maps");
        std::filesystem::create_directories(root / "Maps");
        // Writes a sound pair of files first; the steps below then remove or replace just what the
        // case is about.
        Write({{1, 0, "a"}}, {});
        if (!c.typeTable)
            std::filesystem::remove(Host(L"\\Maps\\ETypeI.fsr"));
        if (c.childrenFile)
            Put(L"\\Maps\\ETypeP.fsr", c.children);
        else
            std::filesystem::remove(Host(L"\\Maps\\ETypeP.fsr"));
        // Without this, the code left by the case before would be read as the result of a
        // successful open.
        ClearComponentError();
        EXPECT_EQ(types.Open(L"\\Maps", false), c.opens);
        EXPECT_EQ(LastErrorCode(), c.error);
        types.Close();
        // The cases reuse the same paths with other contents, so blocks cached for one case must
        // not be there for the next.
        cache->ClearAll();
    }
}

TEST_F(ElementTypesTest, TypeTableWithOtherFieldsIsRefused)
{
    // The parent is 32 bits wide here instead of 16. The table is otherwise well formed and an
    // empty children file opens, so the refusal comes from the field types.
    const std::vector<uint32_t> fields = {kFieldInt16, kFieldInt32, kFieldText64};
    tablewriter::Bytes bytes;
    ASSERT_TRUE(
        tablewriter::BuildFsr(fields, {tablewriter::RecordBuilder(fields).Int(1).Int(0).Text("a").Build()}, {}, bytes));
    Put(L"\\Maps\\ETypeI.fsr", bytes);
    Put(L"\\Maps\\ETypeP.fsr", {});
    EXPECT_FALSE(types.Open(L"\\Maps", false));
    EXPECT_EQ(LastErrorCode(), kMapErrorTypeTable);
    EXPECT_FALSE(types.IsOpen());
    EXPECT_EQ(types.GetName(1), L"");
}

} // namespace
