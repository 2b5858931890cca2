#pragma once
// The index of a routing level: a binary tree of two-way splits of the level's rectangle,
// stored as 16-bit little-endian values in preorder. 0xFFFF is an inner node followed by
// its first and then its second subtree; any other value is a leaf naming the page where
// the node records of its cell begin.
#include <cstdint>
#include <vector>

#include "mapdata/kwa_file.h"

class KwaLevelIndex {
public:
    // Child words: bit 0 set = leaf with its value in bits 1-23, clear = inner child whose
    // node number (NodeAt) is in bits 1-23.
    struct Node {
        uint32_t child[2] = {0, 0};
    };
    static bool IsLeaf(uint32_t word) { return (word & 1) != 0; }
    static uint32_t WordValue(uint32_t word) { return (word >> 1) & 0x7FFFFF; }

    // Reads the whole tree. A file of 3 bytes or fewer, or one that does not start with an
    // inner node, gives an empty index. A tree that runs past the file's end is damaged: the
    // index stays empty, a kKwaErrorDamagedData component error is raised and the result is
    // false.
    bool Load(KwaFile& file);
    void Clear();

    bool IsEmpty() const { return empty_; }
    const Node& Root() const { return root_; }
    // nullptr beyond the decoded nodes.
    const Node* NodeAt(uint32_t number) const { return number < used_ ? &nodes_[number] : nullptr; }
    uint32_t GetNodeCount() const { return used_; }
    // The only kind of index there is: the split tree.
    uint32_t GetKind() const { return 2; }

private:
    bool Decode(const uint8_t* bytes, uint32_t count);

    Node root_;
    bool empty_ = true;
    std::vector<Node> nodes_;
    uint32_t used_ = 0;
};
