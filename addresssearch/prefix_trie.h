#pragma once
// The prefix trie of a name index (".trie", magic "PTRIE"): which letters may follow a typed
// text, read lazily node by node. Node records are bit streams, most significant bit first;
// a node carries one category bit per category of its parent and one next-letter bit per
// follower of its own letter.
#include <cstdint>
#include <string>
#include <vector>

#include "addresssearch/char_set256.h"
#include "addresssearch/prefix_compare.h"
#include "base/ifile.h"
#include "base/ref_cnt_ptr.h"

struct TrieDirectoryEntry {
    uint32_t categoryOffset = 0;
    uint32_t categoryLength = 0;
    uint32_t rootOffset = 0;
    uint32_t unused = 0;
    uint32_t alphabetId = 0;
    uint32_t alphabetLength = 0;
};

struct TrieLetter {
    uint8_t character = 0;
    std::vector<uint8_t> followers; // bit k (most significant first): letter k may follow
};

struct TrieAlphabet {
    std::vector<TrieLetter> letters; // ascending by signed character value
    // Index of the letter, or -1.
    int32_t Find(uint8_t c) const;
    static bool Follows(const TrieLetter& letter, uint32_t k) { return (letter.followers[k / 8] >> (7 - k % 8)) & 1; }
};

struct TrieCategory {
    uint32_t flag = 0;
    uint8_t attribute[3] = {}; // matched against sets 1, 2, 3
};

using TrieAlphabetPtr = six::RefCntPtr<TrieAlphabet>;
using TrieCategoriesPtr = six::RefCntPtr<std::vector<TrieCategory>>;

uint32_t FollowerCount(const TrieAlphabet& alphabet, uint8_t c);
uint8_t NthFollower(const TrieAlphabet& alphabet, uint8_t c, uint32_t n);

class PrefixTrie;
class PrefixTrieNode;
using PrefixTrieNodePtr = six::RefCntPtr<PrefixTrieNode>;

class PrefixTrieNode {
public:
    PrefixTrieNode(PrefixTrie* expander, uint8_t character, uint32_t categoryCount);
    uint8_t GetCharacter() const { return character_; }
    PrefixTrieNodePtr GetNext() const { return next_; }
    void SetNext(PrefixTrieNodePtr next) { next_ = std::move(next); }
    // Reads the children from the file on first use.
    PrefixTrieNodePtr GetChildren();
    // The same without taking a reference: the node keeps them.
    PrefixTrieNode* Children();
    PrefixTrieNode* Next() const { return next_.Get(); }
    uint32_t CountCategories() const;
    bool HasCategory(uint32_t k) const { return (categories_[k / 8] >> (7 - k % 8)) & 1; }
    // Whether the node has a category of the mask, laid out as the node's own bits.
    bool HasAnyCategory(const std::vector<uint8_t>& mask) const;
    void SetCategory(uint32_t k) { categories_[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8)); }
    bool IsLeaf() const { return leaf_; }
    bool IsCut() const { return cut_; }

private:
    friend class PrefixTrie;
    PrefixTrie* expander_;
    uint8_t character_;
    PrefixTrieNodePtr next_;
    PrefixTrieNodePtr firstChild_;
    std::vector<uint8_t> categories_;
    bool leaf_ = true;
    bool cut_ = false;
    uint32_t childrenOffset_ = 0;
    std::vector<bool> nextLetters_;
};

class PrefixTrie {
public:
    PrefixTrie(IFile* file, uint32_t rootOffset, TrieAlphabetPtr alphabet, TrieCategoriesPtr categories)
        : file_(file), root_(rootOffset), alphabet_(std::move(alphabet)), categories_(std::move(categories))
    {}
    // Read once; the nodes keep their children once read, so each later walk reads only the
    // nodes no walk before it reached.
    PrefixTrieNodePtr GetRoot();
    PrefixTrieNodePtr ExpandChildren(PrefixTrieNode& node);
    const TrieAlphabet& GetAlphabet() const { return *alphabet_; }
    const std::vector<TrieCategory>& GetCategories() const { return *categories_; }
    // Nodes decoded since the trie was made.
    uint32_t NodeReads() const { return reads_; }

private:
    void Read(uint32_t offset, uint32_t bits);
    bool Bit(uint64_t position) const;
    uint64_t Decode(uint64_t position, PrefixTrieNode& node, const PrefixTrieNode* parent);

    IFile* file_;
    uint32_t root_;
    TrieAlphabetPtr alphabet_;
    TrieCategoriesPtr categories_;
    std::vector<uint8_t> buffer_;
    PrefixTrieNodePtr rootNode_;
    uint32_t reads_ = 0;
};

using PrefixTriePtr = six::RefCntPtr<PrefixTrie>;

class PrefixTrieFile {
public:
    enum Error : uint32_t {
        kNone = 0,
        kBadHeader = 1,
        kBadVersion = 2,
        kAlreadyOpen = 3,
        kNotOpen = 4,
        kNoTrie = 5,
        kTrieNotMade = 6,
    };
    // The file stays the caller's and must outlive the tries.
    bool Open(IFile* file);
    PrefixTriePtr GetTrie(uint32_t index);
    void Close();
    uint32_t ErrorCode() const { return error_; }
    uint32_t TrieCount() const { return static_cast<uint32_t>(directory_.size()); }
    uint32_t AlphabetBlockCount() const { return static_cast<uint32_t>(blocks_.size()); }

private:
    struct Block {
        uint32_t id = 0, length = 0, offset = 0;
        TrieAlphabetPtr alphabet;
    };
    bool ReadAt(uint32_t offset, uint32_t length, std::vector<uint8_t>& out);

    IFile* file_ = nullptr;
    uint8_t version_ = 0;
    std::vector<TrieDirectoryEntry> directory_;
    std::vector<Block> blocks_;
    uint32_t error_ = kNone;
};

// Where an exact walk of a trie ended: the nodes of its query's last letter, with the letters
// stored on their paths, and the categories it took. A walk of a longer query with the same
// categories goes on from those nodes, unless a letter that folds to nothing lay on the way
// (the matcher takes such a path as a whole).
struct PrefixTrieWalk {
    const PrefixTrie* trie = nullptr;
    std::string query;
    std::vector<uint8_t> selected;
    std::vector<std::pair<PrefixTrieNode*, std::string>> ends;
    bool valid = false;
};

// Adds to next the letters that may follow the folded text in names of the selected
// categories; false when the walk meets a cut node and the records must be searched.
// walk, when given: where the last walk ended, taken up and left for the next one.
bool SearchPrefixTrie(PrefixTrie& trie, const std::string& foldedText, const CharSet256& set1, const CharSet256& set2,
                      const CharSet256& set3, bool acceptZero, int32_t kind, bool acceptFlagged, CharSet256& next,
                      PrefixTrieWalk* walk = nullptr);
