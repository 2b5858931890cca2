/*
 * Checks how a level index, a binary tree stored as 16-bit values in preorder, is decoded or
 * refused. EncodeIndex turns a list of values into file bytes, Load reads them through a fake
 * file, and Walk turns the decoded nodes back into a list that can be compared with the input.
 * Failures are read from the last component error, which is cleared before each table case.
 */
#include "mapdata/kwa_level_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/component_error.h"
#include "mapdata/kwa_page.h"
#include "mapdata/routing_types.h"
#include "mapdata/tests/kwa_test_support.h"
#include "tools/kwa/kwa_level_writer.h"

namespace {

// The tree read back in preorder, in the file's own notation.
void Walk(const KwaLevelIndex& index, const KwaLevelIndex::Node& node, std::vector<uint32_t>& out)
{
    for (uint32_t word : node.child) {
        // Bit 0 of a word marks a leaf; the bits above it hold the leaf's value or the inner
        // node's number.
        if (KwaLevelIndex::IsLeaf(word)) {
            out.push_back(KwaLevelIndex::WordValue(word));
        } else {
            out.push_back(0xFFFF);
            const KwaLevelIndex::Node* inner = index.NodeAt(KwaLevelIndex::WordValue(word));
            // A failed assertion leaves this call of Walk but not its caller, which goes on with
            // its remaining words.
            ASSERT_NE(inner, nullptr);
            Walk(index, *inner, out);
        }
    }
}

TEST(KwaLevelIndex, DecodesTheTreeOrRefusesIt)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loaded;
        bool empty;
        std::vector<uint32_t> preorder; // below the root
    };
    const std::vector<uint16_t> example = {0xFFFF, 5, 0xFFFF, 7, 9};
    std::vector<uint8_t> odd = kwawriter::EncodeIndex(example);
    odd.push_back(0x12); // half a value behind the tree
    // Both refused trees run out of values before each inner node has two children: in {0xFFFF,
    // 0xFFFF, 1, 2, 0xFFFF, 3} the root's second child gets leaf 3 and nothing more. A file too
    // short for a tree and a leaf as root are no damage and load as an empty index.
    const Case cases[] = {
        {"inner root with a leaf and an inner child", kwawriter::EncodeIndex(example), true, false, {5, 0xFFFF, 7, 9}},
        {"values behind the tree are ignored", odd, true, false, {5, 0xFFFF, 7, 9}},
        {"3 bytes or fewer", {0xFF, 0xFF, 0x01}, true, true, {}},
        {"leaf root", kwawriter::EncodeIndex({4, 0xFFFF, 1, 2}), true, true, {}},
        {"tree past the file's end", kwawriter::EncodeIndex({0xFFFF, 0xFFFF, 1, 2, 0xFFFF, 3}), false, true, {}},
        {"only inner nodes", kwawriter::EncodeIndex(std::vector<uint16_t>(64, 0xFFFF)), false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearComponentError();
        FakeKwaFile file(c.bytes);
        KwaLevelIndex index;
        EXPECT_EQ(index.Load(file), c.loaded);
        EXPECT_EQ(index.IsEmpty(), c.empty);
        EXPECT_EQ(index.GetKind(), 2u);
        const ComponentError* error = GetLastComponentError();
        EXPECT_EQ(error ? error->GetCode() : 0, c.loaded ? 0 : kKwaErrorDamagedData);
        if (!c.empty) {
            std::vector<uint32_t> preorder;
            Walk(index, index.Root(), preorder);
            EXPECT_EQ(preorder, c.preorder);
        }
    }
}

TEST(KwaLevelIndex, NumbersInnerNodesInPreorderAndStaysInsideItsNodes)
{
    // Root: leaf 5 and inner node 0, whose children are the leaves 7 and 9.
    FakeKwaFile file(kwawriter::EncodeIndex({0xFFFF, 5, 0xFFFF, 7, 9}));
    KwaLevelIndex index;
    ASSERT_TRUE(index.Load(file));
    EXPECT_EQ(index.Root().child[0], (5u << 1) | 1);
    EXPECT_EQ(index.Root().child[1], 0u << 1);
    ASSERT_NE(index.NodeAt(0), nullptr);
    EXPECT_EQ(index.NodeAt(0)->child[0], (7u << 1) | 1);
    EXPECT_EQ(index.NodeAt(0)->child[1], (9u << 1) | 1);
    EXPECT_EQ(index.NodeAt(1), nullptr);

    // A chain as deep as the file allows decodes without recursion.
    std::vector<uint16_t> chain;
    // Each pair is an inner node and its leaf child 0; its second child is the next pair, and the
    // last node takes the final 1.
    for (int i = 0; i < 200000; ++i) {
        chain.push_back(0xFFFF);
        chain.push_back(uint16_t(i % 1000));
    }
    chain.push_back(1);
    FakeKwaFile deep(kwawriter::EncodeIndex(chain));
    ASSERT_TRUE(index.Load(deep));
    // The root is not counted, so 200000 inner nodes give 199999.
    EXPECT_EQ(index.GetNodeCount(), 199999u);
}

} // namespace
