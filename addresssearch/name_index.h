#pragma once
// The name index of one address file ("Cities", "CStreets"): names with three attribute
// bytes, a flag and a reference word, in groups and data blocks of at most 32 records. For
// every character n-gram and attribute value the ".stb" file keeps a bitmap of the record
// buckets that have it; a search intersects the bitmaps of the typed text and reads only the
// data blocks of the buckets that survive.
//
// Two points the files leave open are fixed here and by the writer alike:
// - the trigram key of (a, b, c) uses the folded character byte itself as its sort weight;
// - the flag word of a block in attribute-byte mode is always the last word of the fixed
//   attribute area, also in a block that holds fewer records than a full one.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "addresssearch/char_set256.h"
#include "addresssearch/name_matcher_set.h"
#include "addresssearch/prefix_trie.h"
#include "base/ifile.h"
#include "base/ref_cnt_ptr.h"

constexpr uint16_t kNoBitmap = 0xFFFF;
constexpr uint32_t kNameIndexHeaderBytes = 352;
constexpr uint32_t kNameIndexMaxFiles = 10;
constexpr uint32_t kNameIndexMaxBlockRecords = 32;
constexpr uint32_t kNameIndexMaxTrigrams = 65536;

struct NameIndexGroup {
    uint32_t key = 0;
    uint32_t first = 0;
    uint32_t end = 0;
    uint32_t specialStart = 0;
    uint32_t specialEnd = 0;
    uint32_t firstPage = 0; // first bitmap page, relative to the bitmap area
    uint32_t Records() const { return end - first; }
};

struct NameIndexParameters {
    uint32_t pageSize = 0;
    uint32_t superBlockStride = 0;
    uint32_t blocksPerFile = 0;
    uint32_t bucketSize = 0;
    uint32_t blockRecords = 0;
    uint32_t blockStride = 0;
    uint32_t blocksPerSuperBlock = 0;
    uint32_t blockSizeLimit = 0;
    uint32_t nameLimit = 0;
    uint32_t recordCount = 0;
    uint32_t bitmapCount = 0;
    uint32_t bitmapMode = 0;
    uint32_t specialLength = 0;
    std::vector<uint32_t> fileEnd;
    // Derived.
    uint32_t blockCount = 0;
    uint32_t fileCount = 0;
    uint32_t attributeAreaSize = 0;
    bool offsetTable = false;
    std::vector<NameIndexGroup> groups;
    std::vector<uint32_t> blockOffsets;

    // Decodes the record (14 words and the file ends) from the words; false for values no
    // index can have (sizes of 0, more than 32 block records or ten files, a zero divisor).
    bool Decode(const uint32_t* words, uint32_t wordCount);
    // False when a decoded value exceeds what files of these sizes can hold.
    bool FitsFiles(uint32_t stbBytes, const std::vector<uint32_t>& blockFileBytes) const;
    uint32_t PageWords() const { return pageSize / 4; }
};

uint32_t GroupBitmapWords(const NameIndexParameters& p, const NameIndexGroup& group);
uint32_t GroupParts(const NameIndexParameters& p, const NameIndexGroup& group);
bool IsLastBlockOfFile(const NameIndexParameters& p, uint32_t block);
uint32_t RecordsBefore(const NameIndexParameters& p, uint32_t group);
// Page (relative to the bitmap area) and word of the slice of physical bitmap number of part
// part of the group; false for an empty group or a part beyond its parts.
bool BitmapSliceAt(const NameIndexParameters& p, const NameIndexGroup& group, uint32_t number, uint32_t part,
                   uint32_t& page, uint32_t& word, uint32_t& length);
// Where data block i lies: ".stc_" file, offset and length.
bool LocateBlock(const NameIndexParameters& p, uint32_t block, uint32_t& file, uint32_t& offset, uint32_t& length);

// The trigram key of three folded characters.
inline uint32_t TrigramKey(uint8_t a, uint8_t b, uint8_t c)
{
    return (2u << 24) | (uint32_t{a} << 16) | (uint32_t{b} << 8) | c;
}

// Record signatures: an index may keep a 128-bit word for each record in ".stb", two bits
// set for each character pair its folded name offers to the exact comparison and for its
// first two characters. A search skips a record whose word lacks a bit of the pairs every
// name its text matches has, without reading its block. Header word kSignatureHeaderWord gives the word
// offset of the table, 0 or anything that does not hold its magic and version: none (the
// search is the same without it, only slower). The table: magic, version, record count,
// words per record (4); then for each record of the index its low and its high 64 bits,
// each as two words, low first; then for each chunk of kSignatureChunkRecords records (the
// last one may hold fewer) the SignatureChunkSum of its words.
constexpr uint32_t kSignatureHeaderWord = 87;
constexpr uint32_t kSignatureMagic = 0x4749534Eu; // "NSIG"
constexpr uint32_t kSignatureVersion = 1;
constexpr uint32_t kSignatureTableWords = 4;
constexpr uint32_t kSignatureRecordWords = 4;
constexpr uint32_t kSignatureChunkRecords = 1024;

struct NameSignature {
    uint64_t low = 0, high = 0;

    // A pair (a, b), or with start set the name's first two characters.
    void AddPair(uint8_t a, uint8_t b, bool start = false)
    {
        const uint32_t key = (start ? 0x10000u : 0u) | uint32_t{a} << 8 | b;
        Set((key * 0x9E3779B1u) >> 25);
        Set((key * 0x85EBCA77u) >> 25);
    }
    bool Holds(const NameSignature& need) const
    {
        return (low & need.low) == need.low && (high & need.high) == need.high;
    }
    bool Empty() const { return low == 0 && high == 0; }
    NameSignature& operator|=(const NameSignature& other)
    {
        low |= other.low;
        high |= other.high;
        return *this;
    }

private:
    void Set(uint32_t bit) { (bit < 64 ? low : high) |= uint64_t{1} << (bit % 64); }
};

// A stored name's signature: the pairs of its folded text behind the name start and with a
// space on either side of it, the pairs of a text of leading spaces, and its first two
// characters.
NameSignature NamePairSignature(const char* name, size_t length);
// The check word of a chunk's signature words (little-endian, as stored).
uint32_t SignatureChunkSum(const uint8_t* words, size_t bytes);

struct BigramTable {
    uint16_t single[256];
    uint8_t row[256];
    uint8_t column[256];
    uint32_t rows = 0;
    uint32_t columns = 0;
    std::vector<uint16_t> matrix; // empty: no matrix
    BigramTable() { Reset(); }
    void Reset();
};

struct NameIndexCodeTables {
    int32_t attributeMap[3][256]; // kind, region, subregion: bitmap number or -1
    BigramTable tables[4];        // by MatchKind
    uint32_t trigramBase = 0;
    std::vector<uint32_t> trigramKeys;
    std::vector<uint16_t> remap;
    bool remapInUse = false;

    NameIndexCodeTables() { ResetMaps(); }
    void ResetMaps();
    // Loads the three attribute sets and four tables from words; false when they run past.
    bool Load(const uint32_t* words, uint32_t wordCount);
    uint16_t Remap(uint32_t n) const;
    uint16_t SingleNumber(uint8_t c, int32_t kind) const;
    uint16_t PairNumber(uint8_t first, uint8_t second, int32_t kind) const;
    uint16_t TrigramNumber(uint8_t a, uint8_t b, uint8_t c) const;
    uint32_t Total() const { return trigramBase + static_cast<uint32_t>(trigramKeys.size()); }
};

// Reads the name at position of a block of size bytes into out (at most limit bytes and a
// terminating 0); the position behind the whole name. ok is cleared when the length or the
// name runs past the block (nothing beyond it is read).
uint32_t ReadBlockName(const uint8_t* block, uint32_t size, uint32_t position, char* out, uint32_t limit, bool& ok);

bool AttributeSetsDiffer(const CharSet256& a, const CharSet256& b);

struct NameIndexSettings {
    CharSet256 set1; // region
    CharSet256 set2; // subregion
    CharSet256 set3; // kind
    uint8_t acceptZero = 1;
    uint32_t mask1 = 0;
    uint32_t mask2 = 0x927;
    uint8_t umlautOption = 1;
    const std::vector<uint32_t>* restriction = nullptr;
    uint32_t selectedGroup = 0;

    NameIndexSettings() { Reset(); }
    void Reset();
    void CopyFrom(const NameIndexSettings& other) { *this = other; }
};

struct NameIndexHit {
    std::wstring name;
    CharSet256 highlight;
    uint32_t reference = 0;
    uint8_t region = 0;
    uint8_t subregion = 0;
    uint8_t kind = 0;
    uint8_t flag = 0;
    uint8_t special = 0;
    uint32_t groupRecord = 0;
    uint32_t indexRecord = 0;
    uint32_t classIndex = 0;
    uint32_t recordsTested = 0;
    uint32_t blocksRead = 0;
    void CopyFrom(const NameIndexHit& other) { *this = other; }
};

using NameIndexHitPtr = six::RefCntPtr<NameIndexHit>;
class NameIndex;

class NameIndexCursor {
public:
    NameIndexCursor(NameIndex* index, NameIndexHitPtr first) : index_(index), hit_(std::move(first)) {}
    bool Next();
    const NameIndexHitPtr& Current() const { return hit_; }
    bool IsValid() const { return static_cast<bool>(hit_); }

private:
    NameIndex* index_;
    NameIndexHitPtr hit_;
};

using NameIndexCursorPtr = six::RefCntPtr<NameIndexCursor>;

class NameIndex {
public:
    static constexpr uint32_t kRingSize = 49;
    static constexpr uint32_t kRingKept = 16;
    static constexpr uint32_t kListMax = 31;
    static constexpr uint32_t kPendingMax = 96;
    static constexpr size_t kKeptBlockBytes = 16u << 20;
    static constexpr uint32_t kReadAheadBytes = 64u << 10;

    NameIndex();
    ~NameIndex();
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    // Through the archive file system; LoadPlain over plain files. Errors 17, 18, 21.
    bool Load(const std::wstring& basePath);
    bool LoadPlain(const std::wstring& basePath);
    static std::vector<std::wstring> GetFileSuffixes();

    bool IsLoaded() const { return loaded_; }
    bool IsLoadedGrouped() const { return loaded_ && grouped_; }
    uint32_t GetGroupCount() const;
    uint32_t GetGroupKey(uint32_t i) const;
    uint32_t GetGroupFirstRecord(uint32_t i) const;
    bool SelectGroup(uint32_t i, bool allowSingle = false);
    uint32_t GetSelectedGroupSize() const;
    const NameIndexParameters& Parameters() const { return params_; }
    const NameIndexCodeTables& CodeTables() const { return codes_; }

    void SetAttributeFilters(const CharSet256& set1, const CharSet256& set2, const CharSet256& set3, bool acceptZero);
    void SetMatchOptions(uint32_t option1, uint32_t option2, uint32_t option3);
    void SetRestriction(const std::vector<uint32_t>* list) { settings_.restriction = list; }
    void ClearRestriction() { settings_.restriction = nullptr; }
    bool StartSearch(const std::wstring& text, CharSet256* next);
    NameIndexCursorPtr TakeCursor();
    // The next hit of the running search into hit; false at the end or on a failure.
    bool NextHit(NameIndexHitPtr& hit);

    bool HasTrie() const { return trieInUse_; }
    const PrefixTrieFile& TrieFile() const { return trieReader_; }
    bool TrieGaveNextChars() const { return active_ && trieGave_; }
    uint32_t LastRecordsTested() const { return active_ ? lastTested_ : 0; }
    uint32_t LastBlocksRead() const { return active_ ? lastBlocks_ : 0; }
    uint32_t LastOutOfSequence() const { return active_ ? lastOutOfSequence_ : 0; }
    void ResetCurrentBlock() { currentBlock_ = -1; }

private:
    template <class File> bool LoadWith(const std::wstring& basePath);
    bool LoadTables(const uint32_t* header, uint32_t stbBytes);
    bool ReadPage(uint32_t page, bool force = false);
    // Reads words [index, index + count) of ".stb" (counted from its start).
    bool ReadWords(uint32_t index, uint32_t count, std::vector<uint32_t>& out);
    bool ReadBlock(uint32_t block);
    // Reads the block and the following ones of its file that lie right behind it (up to
    // kReadAheadBytes) with one read, and keeps them; false when the span reads short.
    bool ReadBlockRun(uint32_t block, uint32_t file, uint32_t offset, uint32_t length);
    // Drops every kept block but the current one when bytes more would pass the budget.
    void MakeRoom(size_t bytes);
    void KeepBlock(uint32_t block, const uint8_t* bytes, uint32_t length);
    // Calls apply(first word, slice bytes, words) for each slice of the group's bitmap.
    template <class Apply> bool ForBitmap(uint32_t number, Apply apply);
    // Page of ".stb" (counted from its start) of the bitmap area, kept once read; null when it
    // reads short. Valid until the next call.
    const uint8_t* BitmapPage(uint32_t page);
    bool Restrict(std::vector<uint32_t>& v, uint32_t number);
    // Whether the kept exclusion's class reads the vector.
    bool CarriedClassReads(const std::vector<uint32_t>* v) const;
    bool Admit(std::vector<uint32_t>& v, uint32_t number);
    void ExcludeTail(std::vector<uint32_t>& v) const;
    bool BuildAttributeVector();
    // The n-grams of text that end at its character from or later.
    void AddNgrams(const std::string& text, int32_t grade, int32_t kind, size_t from);
    void AddNumber(int32_t grade, int32_t list, uint16_t number, bool missingFills);
    bool ApplyPending();
    // The bitmaps the kept exclusion took for the lists of its class, into those lists.
    bool ApplyDeferred();
    // Which buckets every class excludes, 32 to a word, into excluded_ (a bucket is excluded
    // by the attributes or by a list the class reads); false when a bitmap cannot be read.
    bool ComputeExclusion(const std::vector<int32_t>& classes);
    // The first bucket from this one on that excluded_ leaves open, into open; false when a
    // bitmap it still had to apply cannot be read.
    bool NextOpenBucket(uint32_t bucket, uint32_t& open);
    // Applies the bitmaps excluded_ still lacks up to its word and a little beyond; the test
    // stays inline, as a scan asks for every bucket it passes.
    bool CompleteExclusion(size_t word) { return word < lazyFrom_ || ApplyLazy(word); }
    bool ApplyLazy(size_t word);
    bool HitStep();
    bool ScanBlock(uint32_t block, uint32_t candidates, const std::vector<int32_t>& classes);
    // Whether record r of the current block, which holds inBlock records, has attribute bytes
    // the code tables know (and, for the last record, no flag beyond the block's records).
    bool AttributesKnown(uint32_t r, uint32_t inBlock) const;
    // Whether the exact table knows every bigram the stored name's text makes when typed.
    bool BigramsKnown(const uint8_t* name, uint32_t length) const;
    // The signature of record, its chunk read and kept when it is not yet; false when the
    // chunk reads short or is damaged.
    bool SignatureOf(uint32_t record, NameSignature& signature);
    bool ReadSignatureChunk(uint32_t chunk);
    // What SignatureFilter asks of a record for the classes of the current set about to be
    // scanned: the pairs every name of one of them has.
    void PrepareSignatureNeeds(const std::vector<int32_t>& classes);
    // Drops the candidates of block (of the current group) whose signature holds none of the
    // prepared needs; false when the signatures cannot be read.
    bool SignatureFilter(uint32_t block, uint32_t& candidates);
    // At the end of a search: its hits become the records the next, longer text scans.
    void KeepHitsForTypingOn();
    // At the start of the next search, for one left after a page of hits: the hits it found
    // before the record its scan reached, and the records from there on, hold every hit of a
    // longer text.
    void KeepPausedHitsForTypingOn();
    // The found hits, their names already in narrowNames_, become the kept ones for this
    // search's text; records from end on were not scanned.
    void KeepFoundForNarrowing(uint32_t end);
    // The kept hits' names and the found ones' in one string, in the order of found_.
    std::string FoundNames();
    // The hit of record in the next ring slot, whose name, highlight, attributes, flags and
    // reference the caller has set; kept for typing on.
    // keptNameAt: where the name lies in the kept hits' names when it comes from there.
    static constexpr uint32_t kNoKeptName = 0xFFFFFFFFu;
    void PutHit(uint32_t record, const char* name, size_t length, uint32_t keptNameAt = kNoKeptName);
    // The running class over the kept hits: up to a block's worth of hits into the ring;
    // exhausted once they are all tested.
    // false when a bitmap cannot be read.
    bool KeptHitStep(bool& exhausted);
    // cls -1: the attribute test only.
    bool RecordPasses(uint32_t r, int32_t cls) const;
    int32_t SpecialIndex(uint32_t record) const;
    bool Fail(int32_t code);

    std::unique_ptr<IFile> stb_;
    std::unique_ptr<IFile> blockFiles_[kNameIndexMaxFiles];
    std::unique_ptr<IFile> trieFile_;
    PrefixTrieFile trieReader_;
    PrefixTriePtr trie_;
    PrefixTrieWalk trieWalk_; // where the last walk for the next letters ended
    bool trieInUse_ = false;
    bool trieGave_ = false;
    NameIndexParameters params_;
    NameIndexCodeTables codes_;
    std::vector<uint8_t> page_;
    int64_t currentPage_ = -1;
    // Bitmap pages once read stay here up to kKeptPageBytes: a keystroke reads the bitmaps of
    // its new n-grams, two page reads of the host each, and the same n-grams come back as
    // names are typed again or share their letters.
    static constexpr size_t kKeptPageBytes = 4u << 20;
    std::unordered_map<uint32_t, std::vector<uint8_t>> keptPages_;
    size_t keptPageBytes_ = 0;
    // Blocks once read stay here (by block number, empty when not kept) up to
    // kKeptBlockBytes: typing on rescans the blocks of the keystroke before, and a read of
    // the host per block cost more than all the matching.
    std::vector<std::vector<uint8_t>> kept_;
    size_t keptBytes_ = 0;
    std::vector<uint32_t> checked_; // by block: 0, or where its reference words begin once every name read whole
    std::vector<std::vector<uint32_t>> nameStarts_; // by checked block: where each record's name begins
    // Record signatures: the byte offset of record 0's in ".stb", 0 when the index has none,
    // and each chunk's check word. Chunks once read stay in one array of two words a record,
    // of which only the chunks read take memory: a search looks a record up with one load.
    uint64_t signatureAt_ = 0;
    std::vector<uint32_t> signatureSums_;
    std::unique_ptr<uint64_t[]> signatureWords_;
    std::vector<uint8_t> signatureChunkRead_;
    NameSignature needs_[NameMatcherSet::kMaxClasses];
    int32_t needCount_ = -1;         // -1: every record passes
    const uint8_t* block_ = nullptr; // the current block: blockLength_ bytes, then zeros up to the attribute area
    uint32_t blockLength_ = 0;
    int64_t currentBlock_ = -1;
    std::vector<char> nameBuffer_;
    bool grouped_ = false;
    bool hasSpecial_ = false;
    std::vector<uint32_t> special_;
    std::vector<uint8_t> reported_;
    bool loaded_ = false;
    uint32_t bitmapArea_ = 0;
    uint32_t lastWordMask_ = 0xFFFFFFFFu;
    NameIndexSettings settings_;
    uint32_t group_ = 0;
    uint32_t groupRecordsBefore_ = 0; // records of the groups before group_: a hit's index record

    // Search state.
    std::vector<uint32_t> attributeVector_;
    std::vector<uint32_t> workVector_;
    std::vector<uint16_t> attributeLists_[3];
    std::vector<uint32_t> ngramVectors_[3][4];
    std::vector<uint16_t> ngramLists_[3][4];
    bool ngramFilled_[3][4] = {};
    // By grade and list: the signature bits of the pairs in the n-gram lists a name of the
    // grade's kind holds as they are (every pair of the exact kind, the pairs inside a word of
    // letters a tolerant kind takes as typed); the exact text start's also of the text's first
    // two characters.
    NameSignature pairBits_[3][4];
    std::vector<std::pair<uint16_t, std::vector<uint32_t>*>> pending_;
    // Applied to excluded_ only: a keystroke that types on passes over that one vector.
    std::vector<std::pair<uint16_t, std::vector<uint32_t>*>> deferred_;
    // Of those, the ones excluded_ holds only in its words before applied: the scan applies
    // them as it reaches further words, so a first page pays only for the buckets it passes.
    struct LazyBitmap {
        uint16_t number;
        uint32_t applied;
    };
    static constexpr size_t kLazyWords = 64; // words applied at first, then twice as many each time
    std::vector<LazyBitmap> lazy_;
    size_t lazyFrom_ = SIZE_MAX; // every word of excluded_ before it has all its bitmaps
    size_t lazyReach_ = 0;       // where the last application ended
    std::unique_ptr<NameMatcherSet> sets_[2];
    int32_t currentSet_ = 1;
    std::vector<uint32_t> excluded_;
    std::vector<uint32_t> exclusionScratch_;        // kept so a keystroke allocates none
    std::vector<uint32_t> exclusionClassScratch_;   // the same
    int32_t excludedSet_ = -1, excludedClass_ = -1; // whose buckets excluded_ holds; -1: none
    int32_t carryGrade_ = -1, carryLevel_ = -1;     // the class whose excluded_ the keystroke keeps; -1: none
    int32_t classIndex_ = 0;
    bool active_ = false;
    bool everSearched_ = false;
    bool failed_ = false;
    uint32_t searchGroup_ = 0;
    std::string lastText_;
    NameIndexSettings used_;
    CharSet256* next_ = nullptr;
    NameIndexHit ring_[kRingSize];
    uint32_t readPos_ = 0;
    uint32_t writePos_ = 0;
    uint32_t pendingHits_ = 0;
    bool wrapped_ = false;
    uint32_t scanRecord_ = 0;
    int64_t collectedBlock_ = -1;
    uint32_t collected_ = 0;
    uint32_t tested_ = 0, blocks_ = 0, outOfSequence_ = 0;
    uint32_t lastTested_ = 0, lastBlocks_ = 0, lastOutOfSequence_ = 0;
    uint32_t lastFileBlock_ = 0xFFFFFFFFu;
    int64_t lastSuperBlock_ = -1;
    // The hits (ascending records, with their names as the matcher read them) of the last
    // search that ran to its end, its text, settings and group; narrowing_: the running
    // search tests only those. found_ gathers the running search's.
    struct KeptHit {
        uint32_t record;
        uint32_t nameAt; // in the names
        uint8_t kind, region, subregion, flag;
        uint32_t reference;
    };
    static constexpr size_t kKeptHitBytes = 8u << 20; // names kept at most
    std::vector<KeptHit> narrowTo_;
    std::string narrowNames_;
    std::vector<KeptHit> found_;
    std::string foundNames_;
    bool keepFound_ = false;
    std::string narrowText_;
    NameIndexSettings narrowUsed_;
    uint32_t narrowGroup_ = 0;
    bool narrowValid_ = false;
    bool narrowing_ = false;
    // Records from narrowEnd_ on were not scanned by the search that left the kept hits: the
    // running search scans them once the kept hits are tested (keptDone_).
    static constexpr uint32_t kAllRecords = 0xFFFFFFFFu;
    uint32_t narrowEnd_ = kAllRecords;
    bool keptDone_ = false;
    size_t foundFromKept_ = 0; // found_'s first entries, whose names lie in narrowNames_
};
