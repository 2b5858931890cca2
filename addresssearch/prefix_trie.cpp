/*
 * Reads tries of stored names from a bit-packed file and finds which letters may follow a typed
 * text. Open checks the header and places the alphabet blocks; GetTrie loads the alphabet and
 * categories and makes a trie, whose nodes are decoded only when a walk first asks for them.
 * Siblings are packed without padding, so they are decoded together from one buffer that the whole
 * trie shares. SearchPrefixTrie walks the nodes along the text and collects the letters after it.
 */
#include "addresssearch/prefix_trie.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "addresssearch/name_matcher.h"
#include "mapdata/char_tables.h"
#include "base/byte_order.h"

namespace {

constexpr uint32_t kTrieHeader = 14;
constexpr uint32_t kDirectoryEntry = 24;

} // namespace

// The letters must be sorted by signed value, so 0xC4 (-60) comes before 'A' (65); in unsigned
// order the binary search would miss.
int32_t TrieAlphabet::Find(uint8_t c) const
{
    auto it = std::lower_bound(letters.begin(), letters.end(), static_cast<int8_t>(c),
                               [](const TrieLetter& l, int8_t v) { return static_cast<int8_t>(l.character) < v; });
    return it != letters.end() && it->character == c ? static_cast<int32_t>(it - letters.begin()) : -1;
}

// This is the length of a node's bit row of next letters, so it must agree with NthFollower. A
// character outside the alphabet, such as the root's 0 when the alphabet lacks it, may be followed
// by every letter.
uint32_t FollowerCount(const TrieAlphabet& alphabet, uint8_t c)
{
    const int32_t i = alphabet.Find(c);
    if (i < 0)
        return static_cast<uint32_t>(alphabet.letters.size());
    uint32_t n = 0;
    for (uint8_t b : alphabet.letters[i].followers)
        n += static_cast<uint32_t>(__builtin_popcount(b));
    return n;
}

uint8_t NthFollower(const TrieAlphabet& alphabet, uint8_t c, uint32_t n)
{
    const int32_t i = alphabet.Find(c);
    const uint32_t count = static_cast<uint32_t>(alphabet.letters.size());
    if (i < 0)
        return n < count ? alphabet.letters[n].character : 0;
    for (uint32_t k = 0; k < count; ++k) {
        // n goes down only at a real follower, as the first test cuts the expression short: with
        // followers at 1, 4 and 6, n = 1 passes 1 and returns letter 4.
        if (TrieAlphabet::Follows(alphabet.letters[i], k) && n-- == 0)
            return alphabet.letters[k].character;
    }
    return 0;
}

PrefixTrieNode::PrefixTrieNode(PrefixTrie* expander, uint8_t character, uint32_t categoryCount)
    : expander_(expander), character_(character), categories_((categoryCount + 7) / 8, 0)
{}

uint32_t PrefixTrieNode::CountCategories() const
{
    uint32_t n = 0;
    for (uint8_t b : categories_)
        n += static_cast<uint32_t>(__builtin_popcount(b));
    return n;
}

PrefixTrieNodePtr PrefixTrieNode::GetChildren()
{
    Children();
    return firstChild_;
}

PrefixTrieNode* PrefixTrieNode::Children()
{
    // Expanded on the first request and then held; offset 0 marks a node without children. An
    // expansion that gave nothing is tried again at the next call.
    if (!firstChild_ && childrenOffset_ != 0 && expander_)
        firstChild_ = expander_->ExpandChildren(*this);
    return firstChild_.Get();
}

bool PrefixTrieNode::HasAnyCategory(const std::vector<uint8_t>& mask) const
{
    const size_t n = std::min(mask.size(), categories_.size());
    for (size_t i = 0; i < n; ++i) {
        if (categories_[i] & mask[i])
            return true;
    }
    return false;
}

// Refills the one buffer that Bit reads, so a group of siblings must be decoded before the next
// Read.
void PrefixTrie::Read(uint32_t offset, uint32_t bits)
{
    // A short read leaves zeros.
    buffer_.assign((bits + 7) / 8 + 4, 0);
    ++reads_;
    if (file_->Seek(static_cast<int32_t>(offset), 0) == offset)
        file_->Read(buffer_.data(), static_cast<uint32_t>(buffer_.size() - 4));
}

bool PrefixTrie::Bit(uint64_t position) const
{
    // Bits run from the top of each byte down: position 10 is bit 5 of byte 1. Past the buffer
    // they read as 0.
    const uint64_t byte = position / 8;
    return byte < buffer_.size() && ((buffer_[byte] >> (7 - position % 8)) & 1);
}

// Returns the number of bits taken, which tells where the next sibling starts. With 3 categories
// in the parent and 5 followers, an inner node takes 2 + 3 + 32 + 5 = 42 bits, a leaf only 5.
uint64_t PrefixTrie::Decode(uint64_t position, PrefixTrieNode& node, const PrefixTrieNode* parent)
{
    const uint64_t start = position;
    node.leaf_ = Bit(position++);
    node.cut_ = Bit(position++);
    const uint32_t t = static_cast<uint32_t>(categories_->size());
    for (uint32_t k = 0; k < t; ++k) {
        // The file holds no bit for a category the parent lacks. A node's categories are thus a
        // subset of its parent's, which lets a search drop a whole branch at its top.
        if (parent && !parent->HasCategory(k))
            continue;
        if (Bit(position++))
            node.SetCategory(k);
    }
    if (!node.leaf_) {
        // The offset need not start on a byte boundary, so it is gathered bit by bit and then read
        // as little-endian.
        uint8_t bytes[4] = {};
        for (uint32_t i = 0; i < 32; ++i) {
            if (Bit(position++))
                bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        }
        node.childrenOffset_ = byteorder::ReadLE32(bytes);
        const uint32_t f = FollowerCount(*alphabet_, node.character_);
        node.nextLetters_.assign(f, false);
        for (uint32_t j = 0; j < f; ++j)
            node.nextLetters_[j] = Bit(position++);
    }
    return position - start;
}

PrefixTrieNodePtr PrefixTrie::GetRoot()
{
    if (rootNode_)
        return rootNode_;
    const uint32_t t = static_cast<uint32_t>(categories_->size());
    Read(root_, 2 + t + 32 + static_cast<uint32_t>(alphabet_->letters.size()));
    PrefixTrieNodePtr root(new (std::nothrow) PrefixTrieNode(this, 0, t));
    if (root)
        Decode(0, *root, nullptr);
    rootNode_ = root;
    return root;
}

PrefixTrieNodePtr PrefixTrie::ExpandChildren(PrefixTrieNode& node)
{
    if (node.childrenOffset_ == 0)
        return PrefixTrieNodePtr();
    std::vector<uint8_t> characters;
    for (uint32_t j = 0; j < node.nextLetters_.size(); ++j) {
        if (node.nextLetters_[j])
            characters.push_back(NthFollower(*alphabet_, node.character_, j));
    }
    // Each child has one bit for each category of this node. All children are counted as inner
    // nodes, since leaves are not known before decoding; the sum is an upper bound.
    const uint32_t k = node.CountCategories();
    uint64_t bits = 0;
    for (uint8_t c : characters)
        bits += 2 + k + 32 + FollowerCount(*alphabet_, c);
    Read(node.childrenOffset_, static_cast<uint32_t>(std::min<uint64_t>(bits, 0x7FFFFFF0u)));
    const uint32_t t = static_cast<uint32_t>(categories_->size());
    PrefixTrieNodePtr first, previous;
    uint64_t position = 0;
    for (uint8_t c : characters) {
        PrefixTrieNodePtr child(new (std::nothrow) PrefixTrieNode(this, c, t));
        if (!child)
            break;
        position += Decode(position, *child, &node);
        if (previous)
            previous->SetNext(child);
        else
            first = child;
        previous = child;
    }
    return first;
}

bool PrefixTrieFile::ReadAt(uint32_t offset, uint32_t length, std::vector<uint8_t>& out)
{
    // Lengths come from the file: a range past its end is refused before memory is taken.
    const uint32_t size = file_->GetSize();
    // Compared with size - offset, because offset + length could wrap around in 32 bits.
    if (offset > size || length > size - offset) {
        out.clear();
        return false;
    }
    out.assign(length, 0);
    return offset <= 0x7FFFFFFFu && file_->Seek(static_cast<int32_t>(offset), 0) == offset &&
           file_->Read(out.data(), length) == length;
}

bool PrefixTrieFile::Open(IFile* file)
{
    error_ = kNone;
    if (file_) {
        error_ = kAlreadyOpen;
        return false;
    }
    file_ = file;
    std::vector<uint8_t> head;
    bool ok = file_ && ReadAt(0, kTrieHeader, head) && std::memcmp(head.data(), "PTRIE", 5) == 0;
    if (ok && head[5] != 1) {
        error_ = kBadVersion;
        ok = false;
    } else if (!ok) {
        error_ = kBadHeader;
    }
    uint32_t count = 0;
    std::vector<uint8_t> raw;
    if (ok) {
        // The size check below uses 64 bits; once it holds, count * kDirectoryEntry also fits 32
        // bits.
        count = byteorder::ReadLE32(head.data() + 6);
        // The directory must lie inside the file.
        if (uint64_t{count} * kDirectoryEntry > file_->GetSize() ||
            !ReadAt(kTrieHeader, count * kDirectoryEntry, raw)) {
            error_ = kBadHeader;
            ok = false;
        }
    }
    if (!ok) {
        file_ = nullptr;
        return false;
    }
    version_ = head[5];
    directory_.clear();
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = raw.data() + i * kDirectoryEntry;
        TrieDirectoryEntry entry{byteorder::ReadLE32(e),      byteorder::ReadLE32(e + 4),  byteorder::ReadLE32(e + 8),
                                 byteorder::ReadLE32(e + 12), byteorder::ReadLE32(e + 16), byteorder::ReadLE32(e + 20)};
        directory_.push_back(entry);
        pairs.emplace_back(entry.alphabetId, entry.alphabetLength);
    }
    // The blocks follow the directory in the order of their ids, each stored once. Entries (1,
    // 40), (0, 60), (1, 40) give block 0 at 14 + 72 = 86 and block 1 at 146. GetTrie uses the id
    // as an index into blocks_, so the ids must run from 0 without gaps, each with one length.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    blocks_.clear();
    uint64_t offset = kTrieHeader + uint64_t{count} * kDirectoryEntry;
    for (const auto& [id, length] : pairs) {
        blocks_.push_back({id, length, static_cast<uint32_t>(offset), TrieAlphabetPtr()});
        offset += length;
    }
    return true;
}

void PrefixTrieFile::Close()
{
    if (file_) {
        file_ = nullptr;
        directory_.clear();
        blocks_.clear();
        version_ = 0;
    }
    error_ = kNone;
}

PrefixTriePtr PrefixTrieFile::GetTrie(uint32_t index)
{
    error_ = kNone;
    if (!file_) {
        error_ = kNotOpen;
        return PrefixTriePtr();
    }
    if (index >= directory_.size()) {
        error_ = kNoTrie;
        return PrefixTriePtr();
    }
    const TrieDirectoryEntry& entry = directory_[index];
    if (entry.alphabetId >= blocks_.size()) {
        error_ = kNoTrie;
        return PrefixTriePtr();
    }
    // Tries with the same alphabet id share one alphabet, read at first use. A failure stores
    // nothing, so the next call tries again; a block of length 0 gives an empty alphabet.
    Block& block = blocks_[entry.alphabetId];
    if (!block.alphabet) {
        TrieAlphabetPtr alphabet(new (std::nothrow) TrieAlphabet);
        std::vector<uint8_t> raw;
        if (!alphabet || (block.length > 0 && !ReadAt(block.offset, block.length, raw))) {
            error_ = kNoTrie;
            return PrefixTriePtr();
        }
        if (block.length > 0) {
            const uint32_t count = raw.size() >= 4 ? byteorder::ReadLE32(raw.data()) : 0;
            // A letter is its character and one follower bit per letter, rounded up to bytes: 30
            // letters take 5 bytes each, 154 with the count.
            const uint64_t size = 1 + (uint64_t{count} + 7) / 8;
            // The letters must fit the block.
            if (raw.size() < 4 || count > 256 || 4 + size * count > raw.size()) {
                error_ = kNoTrie;
                return PrefixTriePtr();
            }
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* l = raw.data() + 4 + i * size;
                alphabet->letters.push_back({l[0], std::vector<uint8_t>(l + 1, l + size)});
            }
        }
        block.alphabet = alphabet;
    }
    std::vector<uint8_t> raw;
    TrieCategoriesPtr categories(new (std::nothrow) std::vector<TrieCategory>);
    if (!categories || entry.categoryLength <= 4 || !ReadAt(entry.categoryOffset, entry.categoryLength, raw)) {
        error_ = kTrieNotMade;
        return PrefixTriePtr();
    }
    const uint32_t count = byteorder::ReadLE32(raw.data());
    // The count and each category take four bytes, so 2 categories need 12. A trie without
    // categories is refused.
    if (uint64_t{entry.categoryLength} < 4 * (uint64_t{count} + 1) || count == 0) {
        error_ = kTrieNotMade;
        return PrefixTriePtr();
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* c = raw.data() + 4 + 4 * i;
        TrieCategory category;
        category.flag = c[0];
        std::memcpy(category.attribute, c + 1, 3);
        categories->push_back(category);
    }
    // Each call makes a new trie with its own nodes and buffer; the root is read when first asked
    // for.
    PrefixTriePtr trie(new (std::nothrow) PrefixTrie(file_, entry.rootOffset, block.alphabet, categories));
    if (!trie)
        error_ = kTrieNotMade;
    return trie;
}

// Returns false when the matcher or the root cannot be made, or as soon as the walk reaches a
// covered node that has no children and is cut; next may then hold only some of the letters. kept,
// when given, carries the end nodes from one call to the next.
bool SearchPrefixTrie(PrefixTrie& trie, const std::string& foldedText, const CharSet256& set1, const CharSet256& set2,
                      const CharSet256& set3, bool acceptZero, int32_t kind, bool acceptFlagged, CharSet256& next,
                      PrefixTrieWalk* kept)
{
    NameEndMatcherPtr matcher = CreateNameEndMatcher(foldedText, static_cast<MatchKind>(kind));
    if (!matcher)
        return false;
    PrefixTrieNodePtr root = trie.GetRoot();
    if (!root)
        return false;
    // The selected categories as one mask in the nodes' bit order.
    const std::vector<TrieCategory>& categories = trie.GetCategories();
    std::vector<uint8_t> selected((categories.size() + 7) / 8, 0);
    for (uint32_t k = 0; k < categories.size(); ++k) {
        const TrieCategory& c = categories[k];
        if (set1.Test(c.attribute[0]) && set2.Test(c.attribute[1]) &&
            (set3.Test(c.attribute[2]) || (acceptZero && c.attribute[2] == 0)) && (c.flag == 0 || acceptFlagged))
            selected[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
    }
    // The exact comparison goes letter by letter: on a path whose letters all matched, a node
    // is covered when its letter folded is the query's letter at its depth, and a node just
    // past the query offers its letter as stored in upper case and folded. Other kinds, and a
    // letter that folds to nothing (it reads as the name's end), ask the matcher.
    const bool exact = static_cast<MatchKind>(kind) == MatchKind::Exact;
    const std::string query = exact ? FoldQueryText(foldedText) : std::string();
    bool tested = false;
    // The nodes of the query's last letter, for the next walk; none once the matcher took a
    // path on the query's letters.
    std::vector<std::pair<PrefixTrieNode*, std::string>> ends;
    bool endsWhole = exact && !query.empty();
    // Depth first through one prefix buffer, without a reference taken per node: a keystroke
    // walks every sibling on the text's path.
    std::string prefix;
    const std::function<bool(PrefixTrieNode*, bool)> walk = [&](PrefixTrieNode* node, bool plain) {
        const size_t depth = prefix.size();
        for (; node; node = node->Next()) {
            const uint8_t c = node->GetCharacter();
            const bool byLetter = plain && exact && FoldUpperTable[c] != 0 && depth <= query.size();
            // A letter off the query offers nothing: its categories need no look.
            tested = tested || byLetter;
            if ((byLetter && depth < query.size() && FoldUpperTable[c] != static_cast<uint8_t>(query[depth])) ||
                !node->HasAnyCategory(selected))
                continue;
            prefix.push_back(static_cast<char>(c));
            bool covered = false;
            bool childrenPlain = false;
            if (byLetter) {
                if (depth < query.size()) {
                    covered = true; // the letter is the query's
                    childrenPlain = true;
                    if (depth + 1 == query.size())
                        ends.emplace_back(node, prefix);
                } else {
                    const uint8_t upper = UpperCaseTable[c];
                    if (upper != 0)
                        next.Set(upper);
                    next.Set(FoldUpperTable[c]);
                    // Just past the text the branch ends, for only the next letter is wanted. A
                    // letter whose upper case is 0 goes on below, where the matcher judges the
                    // whole prefix.
                    covered = upper == 0;
                }
            } else {
                // Within the text the matcher may follow a path that adds nothing to ends, so the
                // list no longer counts as complete.
                endsWhole = endsWhole && !(plain && depth < query.size());
                covered = matcher->ReachesNameEnd(prefix.c_str(), next);
            }
            bool result = true;
            if (covered) {
                // Asked only of covered nodes, so the file is read only along paths that fit the
                // text.
                PrefixTrieNode* children = node->Children();
                result = children ? walk(children, childrenPlain) : !node->IsCut();
            }
            prefix.pop_back();
            if (!result)
                return false;
        }
        return true;
    };
    // A longer query with the same categories: its letters up to the last walk's end lead to
    // that walk's end nodes only, so the walk goes on from there.
    const bool resume = exact && kept && kept->valid && kept->trie == &trie && kept->selected == selected &&
                        !kept->ends.empty() && query.size() > kept->query.size() &&
                        query.compare(0, kept->query.size(), kept->query) == 0;
    bool result = true;
    // With "BE" kept and "BER" typed, the walk starts below the stored E nodes at depth 2, takes R
    // there and offers the letters under it. An equal query does not resume, as it would start
    // past its own end nodes and record none.
    if (resume) {
        tested = true; // the letters on the way were taken one by one
        const std::vector<std::pair<PrefixTrieNode*, std::string>> from = std::move(kept->ends);
        for (const auto& [node, stored] : from) {
            prefix = stored;
            PrefixTrieNode* children = node->Children();
            result = children ? walk(children, true) : !node->IsCut();
            if (!result)
                break;
        }
    } else {
        // The root stands for no letter, so its children are at depth 0.
        result = walk(root->Children(), true);
    }
    if (kept) {
        // A walk that stopped early may have missed end nodes, so it must not be resumed. The
        // nodes are kept as plain pointers without a reference and are good only while the trie's
        // nodes live.
        kept->valid = result && endsWhole;
        kept->trie = &trie;
        kept->query = query;
        kept->selected = selected;
        kept->ends = std::move(ends);
    }
    // The matcher leaves the name's end out of the letters.
    if (tested)
        next.Reset(0);
    return result;
}
