#pragma once
// Writes the name index files of an address file ("<base>.stb" and "<base>.stc_0" ...) from
// lists of names. The n-gram bitmaps are built with the reader's own folding and comparison:
// a bucket has an n-gram of the exact comparison exactly when one of its names does, and one
// of a tolerant comparison when some typed text holding it meets one of its names.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/address/address_writer.h"

namespace addresswriter {

struct NameIndexRecord {
    std::string name; // 8-bit
    uint8_t kind = 0;
    uint8_t region = 0;
    uint8_t subregion = 0;
    bool flag = false;
    uint32_t reference = 0;
    bool special = false;
};

struct NameIndexGroupInput {
    uint32_t key = 0;
    std::vector<NameIndexRecord> records; // in record order
};

struct NameIndexOptions {
    uint32_t pageSize = 8192; // raised when the code tables need more
    uint32_t bucketSize = 1;
    uint32_t blockRecords = 32;
    bool grouped = false;        // a group table (otherwise exactly one group)
    uint32_t groupAlignment = 0; // first records of groups are multiples of it; 0: blockRecords
    bool bitmapMode = false;     // attribute bitmaps in the blocks instead of attribute bytes
    bool trigrams = true;
    bool fixedBlocks = false;         // blocks at fixed strides instead of an offset table
    uint32_t blocksPerSuperBlock = 4; // fixed blocks; 1 writes a block stride of 0
    uint32_t blocksPerFile = 0;       // 0: all blocks in ".stc_0"
    bool trie = false;                // also a prefix trie over the names and their later words
    bool signatures = true;           // a pair signature word for each record in ".stb"
    bool tolerantBitmaps = true;      // false: the tolerant kinds' bitmaps hold every bucket, as earlier writers' did
    uint32_t trieCutDepth = 0;        // not 0: nodes at this depth keep their children out (cut)
};

// One string of a prefix trie with its category: flag 1 marks a later word of a name.
struct TrieEntry {
    std::string text;
    uint8_t flag = 0;
    uint8_t attribute[3] = {}; // region, subregion, kind
};

// A ".trie" file with copies directory entries of the one trie (they share its alphabet).
Bytes BuildPrefixTrie(const std::vector<TrieEntry>& entries, uint32_t cutDepth = 0, uint32_t copies = 1);
// The entries of a name index's trie: every name, and every later word of it flagged.
std::vector<TrieEntry> TrieEntriesOf(const std::vector<NameIndexGroupInput>& groups);

struct NameIndexFiles {
    Bytes stb;
    std::vector<Bytes> blockFiles; // ".stc_0", ".stc_1", ...
    Bytes trie;                    // ".trie"; empty: none
};

bool BuildNameIndex(const std::vector<NameIndexGroupInput>& groups, const NameIndexOptions& options,
                    NameIndexFiles& files, std::string* error = nullptr);

} // namespace addresswriter
