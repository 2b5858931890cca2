/*
 * Searches an index of names kept in a .stb file with tables and bitmaps, numbered block files
 * with the records, and an optional trie. Loading checks the header against the file sizes before
 * any table is built. StartSearch folds the text, splits it into n-grams and combines their
 * bitmaps into vectors in which a set bit rules a bucket of records out. HitStep then walks the
 * open buckets, ScanBlock matches the names, and hits wait in a ring until NextHit hands them
 * over. Group, filters and options are shared state and have to be set before StartSearch. What
 * one search found is kept to narrow the next when the user types on.
 */
#include "addresssearch/name_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "addresssearch/address_error.h"
#include "addresssearch/prefix_compare.h"
#include "mapdata/char_tables.h"
#include "base/byte_order.h"
#include "base/csfs_file.h"
#include "base/win32_file.h"

namespace {

constexpr int32_t kErrorAlreadyLoaded = 21;
constexpr int32_t kErrorTrie = 20;

// Adding the remainder test to the quotient avoids the overflow that a + b - 1 could have.
// CeilDiv(65, 32) is 3, and a divisor of 0 gives 0.
uint32_t CeilDiv(uint32_t a, uint32_t b)
{
    return b == 0 ? 0 : a / b + (a % b != 0);
}

// Character 65 is bit 1 of word 2, as 65 / 32 is 2 with remainder 1. The set must have eight words
// and c must be below 256.
bool SetHas(const uint32_t* set, uint32_t c)
{
    return (set[c >> 5] >> (c & 31)) & 1u;
}

// The lists separate n-grams by what a match class may demand of them. Level 0 reads all four,
// level 1 leaves out kTextStart, level 2 also leaves out kWordEnd, and higher levels read kInner
// alone. ComputeExclusion, RecordPasses, CarriedClassReads and PrepareSignatureNeeds all follow
// this rule and must agree.
enum NgramList { kInner = 0, kTextStart = 1, kWordEnd = 2, kWordStart = 3 };

// With umlaut matching the grade is itself the table number. Without it grade 2 uses the Base
// table and the other grades use the Exact one.
int32_t TableKindOfGrade(int32_t grade, bool umlaut)
{
    if (umlaut)
        return grade; // Exact, Umlaut, UmlautBase
    return grade == 2 ? static_cast<int32_t>(MatchKind::Base) : static_cast<int32_t>(MatchKind::Exact);
}

// A little-endian word as one load where the host is little-endian, so that the loops over
// a bitmap's thousands of words become vector code.
inline uint32_t LoadWordLE(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t word;
        // The copy allows for an address that is not aligned to four bytes.
        std::memcpy(&word, p, sizeof word);
        return word;
    } else {
        return byteorder::ReadLE32(p);
    }
}

// A full set filters nothing, so callers leave out the work for it.
bool IsFull(const CharSet256& set)
{
    for (uint32_t w : set.words) {
        if (w != 0xFFFFFFFFu)
            return false;
    }
    return true;
}

} // namespace

// Reads the parameter record from word 1 on and derives the counts from it. On false some fields
// are already overwritten, so the parameters must not be used then.
bool NameIndexParameters::Decode(const uint32_t* w, uint32_t wordCount)
{
    if (wordCount < 14)
        return false;
    pageSize = w[1];
    superBlockStride = w[2];
    blocksPerFile = w[3];
    bucketSize = w[4];
    blockRecords = w[5];
    blockStride = w[6];
    blocksPerSuperBlock = w[7];
    blockSizeLimit = w[8];
    nameLimit = w[9];
    recordCount = w[10];
    bitmapCount = w[11];
    bitmapMode = w[12];
    specialLength = w[13];
    // Sizes of 0 would divide by zero or give no buffer.
    if (pageSize < kNameIndexHeaderBytes || pageSize % 4 != 0 || bucketSize == 0 || blockRecords == 0 ||
        blockRecords > kNameIndexMaxBlockRecords || blockSizeLimit == 0 || bitmapCount == 0 || bitmapCount > 0x10000)
        return false;
    // A last block that is partly filled counts too: 1000 records at 32 per block make 32 blocks.
    blockCount = CeilDiv(recordCount, blockRecords);
    // With no limit of blocks per file everything lies in one file, and an empty index still has
    // one. The end offsets of the files follow the fourteen fixed words, so the record must be
    // long enough for them.
    fileCount = blocksPerFile == 0 ? 1 : std::max(1u, CeilDiv(blockCount, blocksPerFile));
    if (fileCount > kNameIndexMaxFiles || wordCount < 14 + fileCount)
        return false;
    fileEnd.assign(w + 14, w + 14 + fileCount);
    // A block begins with its attribute area. In bitmap mode that is one 32-bit word per bitmap;
    // otherwise it is three bytes per record and a flag word, which makes 100 bytes for 32
    // records.
    attributeAreaSize = bitmapMode != 0 ? bitmapCount * 4 : blockRecords * 3 + 4;
    // A block stride of 0 means that blocks vary in length and their offsets are listed. With one
    // block per super-block the stride is not needed, so that case still counts as fixed.
    offsetTable = blockStride == 0 && blocksPerSuperBlock != 1;
    // Fixed-block mode divides by blocks per super-block and super-block stride.
    if (!offsetTable && (blocksPerSuperBlock == 0 || superBlockStride == 0))
        return false;
    if (attributeAreaSize > blockSizeLimit)
        return false;
    return true;
}

// LoadWith has already checked that no file end lies beyond its file, so the sums here stand for
// bytes that exist.
bool NameIndexParameters::FitsFiles(uint32_t stbBytes, const std::vector<uint32_t>& blockFileBytes) const
{
    // Every value that sizes a buffer or a loop is bounded by what the files can hold: a
    // damaged header must give an error, not gigabytes or minutes.
    if (pageSize > stbBytes || specialLength > stbBytes / 4 || blockFileBytes.size() != fileCount)
        return false;
    // The sum is kept in 64 bits so that several large files cannot wrap it and pass the
    // comparison below.
    uint64_t total = 0;
    uint32_t largest = 0;
    for (uint32_t f = 0; f < fileCount; ++f) {
        total += fileEnd[f];
        largest = std::max(largest, fileEnd[f]);
    }
    // A fixed block (read whole) never outgrows the largest file, a name neither that nor its
    // block; every record holds at least a length byte and its reference word.
    if ((!offsetTable && blockSizeLimit > largest) || nameLimit > std::min(blockSizeLimit, largest) ||
        uint64_t{recordCount} * 5 > total)
        return false;
    return true;
}

// Each bit of a bitmap stands for a bucket of records. With 10000 records and 4 per bucket there
// are 2500 buckets, which take 79 words.
uint32_t GroupBitmapWords(const NameIndexParameters& p, const NameIndexGroup& group)
{
    return CeilDiv(CeilDiv(group.Records(), p.bucketSize), 32);
}

// A bitmap longer than a page is cut into parts of a page each: 2500 words at 1024 per page make
// three parts. A group without records has none.
uint32_t GroupParts(const NameIndexParameters& p, const NameIndexGroup& group)
{
    return CeilDiv(GroupBitmapWords(p, group), p.PageWords());
}

bool IsLastBlockOfFile(const NameIndexParameters& p, uint32_t block)
{
    return block + 1 == p.blockCount || (p.blocksPerFile != 0 && (block + 1) % p.blocksPerFile == 0);
}

// Groups begin on block boundaries and may leave gaps between them, so this sum of group sizes can
// be smaller than the group's first record number.
uint32_t RecordsBefore(const NameIndexParameters& p, uint32_t group)
{
    uint32_t sum = 0;
    for (uint32_t g = 0; g < group && g < p.groups.size(); ++g)
        sum += p.groups[g].Records();
    return sum;
}

// Finds where one part of one bitmap lies. A full part takes a page for each bitmap, so the next
// part begins bitmapCount pages on, while a shorter last part packs several bitmaps into a page.
// With 1024 words per page, 1300 words and 500 bitmaps, part 1 is 276 words long and fits three
// times: bitmap 7 lies on page 502 of the group at word 276. A slice does not cross a page.
bool BitmapSliceAt(const NameIndexParameters& p, const NameIndexGroup& group, uint32_t number, uint32_t part,
                   uint32_t& page, uint32_t& word, uint32_t& length)
{
    const uint32_t words = GroupBitmapWords(p, group);
    const uint32_t parts = GroupParts(p, group);
    if (words == 0 || part >= parts)
        return false;
    const uint32_t pw = p.PageWords();
    // The test of part above makes this length at least 1, so the division below has no zero
    // divisor.
    length = std::min((part + 1) * pw, words) - part * pw;
    const uint32_t perPage = pw / length;
    page = group.firstPage + part * p.bitmapCount + number / perPage;
    word = (number % perPage) * length;
    return true;
}

// Gives file, offset and length of a block. In offset-table mode a block ends where the next
// begins, or at the file's end for the last one in it. In fixed mode the offset is computed: with
// 4 blocks per super-block, a super-block stride of 4096 and a block stride of 1000, block 6 of a
// file starts at 4096 + 2000 = 6096.
bool LocateBlock(const NameIndexParameters& p, uint32_t block, uint32_t& file, uint32_t& offset, uint32_t& length)
{
    if (block >= p.blockCount)
        return false;
    file = p.blocksPerFile == 0 ? 0 : block / p.blocksPerFile;
    const uint32_t j = p.blocksPerFile == 0 ? block : block % p.blocksPerFile;
    if (file >= p.fileCount)
        return false;
    if (p.offsetTable) {
        offset = p.blockOffsets[block];
        const uint32_t end = IsLastBlockOfFile(p, block) ? p.fileEnd[file] : p.blockOffsets[block + 1];
        if (end < offset)
            return false;
        length = std::min(end - offset, p.blockSizeLimit);
    } else {
        offset = (j / p.blocksPerSuperBlock) * p.superBlockStride + (j % p.blocksPerSuperBlock) * p.blockStride;
        length = p.blockSizeLimit;
    }
    return true;
}

void BigramTable::Reset()
{
    std::fill(std::begin(single), std::end(single), kNoBitmap);
    // 255 marks a character without a row. Load allows at most 255 rows, so 255 is not below the
    // row count and the lookups reject it with one comparison.
    std::fill(std::begin(row), std::end(row), 255);
    std::fill(std::begin(column), std::end(column), 255);
    rows = columns = 0;
    matrix.clear();
}

void NameIndexCodeTables::ResetMaps()
{
    for (auto& map : attributeMap)
        std::fill(std::begin(map), std::end(map), -1);
    for (BigramTable& t : tables)
        t.Reset();
    trigramBase = 0;
}

// Bitmap numbers are not stored but follow from counting: each set bit takes the next number in
// the order of these loops. If the first attribute set holds two characters they get 1 and 2, and
// the next set goes on with 3. Changing the order would shift every number after it. Number 0 is
// left out of the count, as it stands for the records' flag.
bool NameIndexCodeTables::Load(const uint32_t* w, uint32_t wordCount)
{
    ResetMaps();
    uint32_t at = 0;
    uint32_t number = 1;
    auto take = [&](const uint32_t*& set) {
        // A set is 256 bits, eight words. Running out of words ends the load instead of reading
        // past the table.
        if (at + 8 > wordCount)
            return false;
        set = w + at;
        at += 8;
        return true;
    };
    for (auto& map : attributeMap) {
        const uint32_t* set = nullptr;
        if (!take(set))
            return false;
        for (uint32_t c = 0; c < 256; ++c) {
            if (SetHas(set, c))
                map[c] = static_cast<int32_t>(number++);
        }
    }
    for (BigramTable& t : tables) {
        const uint32_t *singles = nullptr, *rowSet = nullptr, *columnSet = nullptr;
        if (!take(singles) || !take(rowSet) || !take(columnSet))
            return false;
        for (uint32_t c = 1; c < 256; ++c) {
            if (SetHas(singles, c))
                t.single[c] = static_cast<uint16_t>(number++);
        }
        // Rows and columns are numbered densely, so the matrix has places only for characters that
        // occur as first or second of a pair.
        for (uint32_t c = 0; c < 256; ++c) {
            if (SetHas(rowSet, c))
                t.row[c] = static_cast<uint8_t>(t.rows++);
            if (SetHas(columnSet, c))
                t.column[c] = static_cast<uint8_t>(t.columns++);
        }
        if (t.rows > 255 || t.columns > 255)
            return false;
        if (t.rows == 0 || t.columns == 0)
            continue;
        t.matrix.assign(t.rows * t.columns, kNoBitmap);
        for (uint32_t r = 0; r < t.rows; ++r) {
            const uint32_t* set = nullptr;
            if (!take(set))
                return false;
            uint32_t col = 0;
            for (uint32_t c = 0; c < 256; ++c) {
                // col counts the characters of the column set, whether or not this row has the
                // pair, so that it stays in step with the numbers in column.
                if (!SetHas(columnSet, c))
                    continue;
                if (SetHas(set, c))
                    t.matrix[r * t.columns + col] = static_cast<uint16_t>(number++);
                ++col;
            }
        }
        // Numbers are stored in 16 bits with kNoBitmap as the mark for none, so a table that
        // counts up to it is refused.
        if (number >= kNoBitmap)
            return false;
    }
    // The trigrams take the numbers directly after those of the last table.
    trigramBase = number;
    return true;
}

// Turns a counted number into the one the bitmap is stored under. The result can be kNoBitmap,
// which callers take as an n-gram without a bitmap.
uint16_t NameIndexCodeTables::Remap(uint32_t n) const
{
    if (remapInUse && n != kNoBitmap && n < remap.size())
        return remap[n];
    return static_cast<uint16_t>(n);
}

uint16_t NameIndexCodeTables::SingleNumber(uint8_t c, int32_t kind) const
{
    const uint16_t n = tables[kind].single[c];
    return n == kNoBitmap ? kNoBitmap : Remap(n);
}

uint16_t NameIndexCodeTables::PairNumber(uint8_t first, uint8_t second, int32_t kind) const
{
    const BigramTable& t = tables[kind];
    if (t.matrix.empty() || t.row[first] >= t.rows || t.column[second] >= t.columns)
        return kNoBitmap;
    const uint16_t n = t.matrix[t.row[first] * t.columns + t.column[second]];
    return n == kNoBitmap ? kNoBitmap : Remap(n);
}

// The number comes from the key's place in the list: with a base of 900, the key at place 4 has
// number 904 before remapping. The binary search relies on the keys being in ascending order.
uint16_t NameIndexCodeTables::TrigramNumber(uint8_t a, uint8_t b, uint8_t c) const
{
    if (trigramKeys.empty())
        return kNoBitmap;
    const uint32_t key = TrigramKey(a, b, c);
    auto it = std::lower_bound(trigramKeys.begin(), trigramKeys.end(), key);
    if (it == trigramKeys.end() || *it != key)
        return kNoBitmap;
    return Remap(trigramBase + static_cast<uint32_t>(it - trigramKeys.begin()));
}

// A name is a length byte and its text; a length byte of 0 means that a 32-bit length follows. The
// result is the position after the whole name even when the copy is cut to the limit, so callers
// can step from name to name. At position 100 with a length of 12 the text starts at 101 and the
// result is 113. The output needs limit + 1 bytes. On failure ok is false and the result is the
// block size.
uint32_t ReadBlockName(const uint8_t* block, uint32_t size, uint32_t position, char* out, uint32_t limit, bool& ok)
{
    ok = false;
    out[0] = 0;
    if (position >= size)
        return size;
    uint64_t length = block[position];
    // The sums are in 64 bits because a damaged 32-bit length could wrap a narrower one and pass
    // the test below.
    uint64_t start = position + 1ull;
    if (length == 0) {
        if (start + 4 > size)
            return size;
        length = byteorder::ReadLE32(block + start);
        start += 4;
    }
    // A stored length running past the block would read beyond the buffer.
    if (start + length > size)
        return size;
    const uint32_t copy = static_cast<uint32_t>(std::min<uint64_t>(length, limit));
    std::memcpy(out, block + start, copy);
    out[copy] = 0;
    ok = true;
    return static_cast<uint32_t>(start + length);
}

// Collects the character pairs of a name, with 0 for the text's start and a space before and after
// it. The name AB gives 0-A, space-A, A-B and B-space, besides the two pairs put in for every
// name. The pairs must be those AddNgrams makes for a typed text, or a search would rule out names
// it should find.
NameSignature NamePairSignature(const char* name, size_t length)
{
    // Folded as a typed text is (FoldQueryText), a character at a time.
    const auto at = [name](size_t k) { return FoldUpperTable[static_cast<uint8_t>(name[k])]; };
    NameSignature bits;
    bits.AddPair(0, ' ');
    bits.AddPair(' ', ' ');
    if (length >= 1)
        bits.AddPair(0, at(0));
    // The first two characters are added under a mark of their own, so that a text's beginning can
    // be asked for apart from the same pair further inside.
    if (length >= 2)
        bits.AddPair(at(0), at(1), true);
    uint8_t previous = ' ';
    for (size_t k = 0; k < length; ++k) {
        const uint8_t c = at(k);
        bits.AddPair(previous, c);
        previous = c;
    }
    bits.AddPair(previous, ' ');
    return bits;
}

// Mixes the bytes eight at a time in order, starting from a value that holds the length. The sums
// in the index were made by the same steps, so a change here would make the chunks fail their
// check in ReadSignatureChunk.
uint32_t SignatureChunkSum(const uint8_t* words, size_t bytes)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes;
    for (size_t at = 0; at + 8 <= bytes; at += 8) {
        h = (h ^ (uint64_t{byteorder::ReadLE32(words + at)} | uint64_t{byteorder::ReadLE32(words + at + 4)} << 32)) *
            0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

bool AttributeSetsDiffer(const CharSet256& a, const CharSet256& b)
{
    return !(a == b);
}

// With full sets and the flag accepted no attribute filters anything, and without a restriction
// the scan covers the whole group.
void NameIndexSettings::Reset()
{
    set1.Fill();
    set2.Fill();
    set3.Fill();
    acceptZero = 1;
    mask1 = 0;
    mask2 = 0x927;
    umlautOption = 1;
    restriction = nullptr;
}

bool NameIndexCursor::Next()
{
    // hit_ is passed in again, so NextHit may refill that same hit when nobody else holds it. A
    // caller that wants to keep a hit beyond the next call has to hold its own pointer.
    if (!index_ || !index_->NextHit(hit_)) {
        hit_ = NameIndexHitPtr();
        return false;
    }
    return true;
}

NameIndex::NameIndex() = default;

NameIndex::~NameIndex()
{
    // The tries read through the trie file: they go first.
    trie_ = PrefixTriePtr();
    trieReader_.Close();
}

std::vector<std::wstring> NameIndex::GetFileSuffixes()
{
    return {L".stb", L".stc_0"};
}

// The two load methods differ in the file class they read through; checks and tables are the same.
bool NameIndex::Load(const std::wstring& basePath)
{
    return LoadWith<CSfsFile>(basePath);
}
bool NameIndex::LoadPlain(const std::wstring& basePath)
{
    return LoadWith<Win32File>(basePath);
}

// Returns false so that a caller can report an error and leave in one statement.
bool NameIndex::Fail(int32_t code)
{
    RaiseAddressError(code);
    return false;
}

// Opens the files, decodes the header and checks it against the real sizes before LoadTables
// allocates anything from it. An index that is loaded refuses a second load.
template <class File> bool NameIndex::LoadWith(const std::wstring& basePath)
{
    if (loaded_)
        return Fail(kErrorAlreadyLoaded);
    stb_.reset(new (std::nothrow) File());
    if (!stb_)
        return Fail(kAddressErrorAllocation);
    if (!stb_->Open(basePath + L".stb", kFileAccessRead, 1, kFileOpenExisting, 2))
        return Fail(kAddressErrorFile);
    uint8_t raw[kNameIndexHeaderBytes];
    if (stb_->Seek(0, 0) != 0 || stb_->Read(raw, sizeof raw) != sizeof raw)
        return Fail(kAddressErrorFile);
    uint32_t header[kNameIndexHeaderBytes / 4];
    for (uint32_t i = 0; i < kNameIndexHeaderBytes / 4; ++i)
        header[i] = byteorder::ReadLE32(raw + 4 * i);
    // Word 1 of the header says where in the header the parameter record starts. The words left
    // after it limit what Decode may read.
    const uint32_t at = header[1];
    if (at >= kNameIndexHeaderBytes / 4 || !params_.Decode(header + at, kNameIndexHeaderBytes / 4 - at))
        return Fail(kAddressErrorAllocation);
    std::vector<uint32_t> blockBytes;
    for (uint32_t i = 0; i < params_.fileCount; ++i) {
        blockFiles_[i].reset(new (std::nothrow) File());
        if (!blockFiles_[i])
            return Fail(kAddressErrorAllocation);
        // Block files are told apart by one character after the suffix: .stc_0, .stc_1 and so on.
        const std::wstring name = basePath + L".stc_" + static_cast<wchar_t>(L'0' + i);
        if (!blockFiles_[i]->Open(name, kFileAccessRead, 1, kFileOpenExisting, 2))
            return Fail(kAddressErrorFile);
        blockBytes.push_back(blockFiles_[i]->GetSize());
    }
    // A block file shorter than the header says is cut.
    for (uint32_t i = 0; i < params_.fileCount; ++i) {
        if (params_.fileEnd[i] > blockBytes[i])
            return Fail(kAddressErrorFile);
    }
    const uint32_t stbBytes = stb_->GetSize();
    if (!params_.FitsFiles(stbBytes, blockBytes))
        return Fail(kAddressErrorAllocation);
    trieInUse_ = false;
    trieFile_.reset(new (std::nothrow) File());
    if (!trieFile_)
        return Fail(kAddressErrorAllocation);
    // Without a trie the next letters come from the records.
    if (trieFile_->Open(basePath + L".trie", kFileAccessRead, 1, kFileOpenExisting, 2)) {
        // A missing trie file is accepted, but one that opens and cannot be read makes the load
        // fail.
        if (!trieReader_.Open(trieFile_.get()))
            return Fail(kErrorTrie);
        trie_ = trieReader_.GetTrie(0);
        if (!trie_)
            return Fail(kErrorTrie);
        trieInUse_ = true;
    }
    // The header is bounded by the files' sizes; what is left to fail is the host.
    try {
        return LoadTables(header, stbBytes);
    } catch (const std::bad_alloc&) {
        loaded_ = false;
        return Fail(kAddressErrorAllocation);
    }
}

// page_ holds one page, so its contents last until another page is asked for. Callers finish with
// it, or copy from it, before the next read.
bool NameIndex::ReadPage(uint32_t page, bool force)
{
    if (!force && currentPage_ == page)
        return true;
    const uint64_t offset = uint64_t{page} * params_.pageSize;
    // The mark is cleared before reading, so a read that fails half-way does not leave a mixed
    // buffer passing for a page.
    currentPage_ = -1;
    if (offset > 0x7FFFFFFFu || stb_->Seek(static_cast<int32_t>(offset), 0) != offset ||
        stb_->Read(page_.data(), params_.pageSize) != params_.pageSize)
        return Fail(kAddressErrorFile);
    currentPage_ = page;
    return true;
}

// Words are counted from the start of the file and may run over several pages. With 1024 words per
// page, word 1030 is word 6 of page 1. On failure the output holds the words read so far.
bool NameIndex::ReadWords(uint32_t index, uint32_t count, std::vector<uint32_t>& out)
{
    out.clear();
    const uint32_t pw = params_.PageWords();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t w = index + i;
        if (!ReadPage(w / pw))
            return false;
        out.push_back(byteorder::ReadLE32(page_.data() + 4 * (w % pw)));
    }
    return true;
}

// The header gives word positions of the tables, and the order of reading matters: the trigram
// keys need the base that the code tables yield, and the remap table covers the numbers of both.
// State of an earlier search is cleared on the way.
bool NameIndex::LoadTables(const uint32_t* header, uint32_t stbBytes)
{
    NameIndexParameters& p = params_;
    const uint32_t pw = p.PageWords();
    page_.assign(p.pageSize, 0);
    currentPage_ = -1;
    grouped_ = header[4] != 0;
    hasSpecial_ = p.specialLength != 0;
    p.groups.clear();
    if (!grouped_) {
        // An index without a group table is handled as one group over all records, so the search
        // code needs no second path.
        p.groups.push_back({0, 0, p.recordCount, 0, p.specialLength, 0});
    } else {
        if (!ReadPage(header[4] / pw))
            return false;
        const uint32_t at = header[4] % pw;
        const uint32_t count = byteorder::ReadLE32(page_.data() + 4 * at);
        // The table lies in one page.
        if (count == 0 || uint64_t{at} + 1 + uint64_t{count} * 5 > pw)
            return Fail(kAddressErrorAllocation);
        for (uint32_t g = 0; g < count; ++g) {
            const uint8_t* r = page_.data() + 4 * (at + 1 + 5 * g);
            NameIndexGroup group{byteorder::ReadLE32(r),      byteorder::ReadLE32(r + 4),  byteorder::ReadLE32(r + 8),
                                 byteorder::ReadLE32(r + 12), byteorder::ReadLE32(r + 16), 0};
            // A group has to start on a block boundary, because ScanBlock adds block numbers
            // within the group to the group's first block. Groups must also follow one another
            // without overlap, and each special range must lie within the list.
            if (group.end < group.first || group.end > p.recordCount || group.first % p.blockRecords != 0 ||
                group.specialEnd < group.specialStart || group.specialEnd > p.specialLength ||
                (g > 0 && group.first < p.groups.back().end))
                return Fail(kAddressErrorAllocation);
            p.groups.push_back(group);
        }
    }
    // First bitmap pages: a group follows the last slice page of the one before.
    uint32_t next = 0;
    for (NameIndexGroup& group : p.groups) {
        group.firstPage = next;
        const uint32_t parts = GroupParts(p, group);
        uint32_t page = 0, word = 0, length = 0;
        // The last bitmap's slice of the last part lies on the group's highest page, so the next
        // group begins one page later. A group without records takes no page.
        if (parts > 0 && BitmapSliceAt(p, group, p.bitmapCount - 1, parts - 1, page, word, length))
            next = page + 1;
    }
    // Every bitmap page lies in the file: that bounds the buckets, and so the vectors below.
    if ((uint64_t{header[10] / pw} + next) * p.pageSize > stbBytes)
        return Fail(kAddressErrorAllocation);
    uint32_t largest = 0;
    for (const NameIndexGroup& group : p.groups)
        largest = std::max(largest, GroupBitmapWords(p, group));
    kept_.assign(p.blockCount, {});
    checked_.assign(p.blockCount, 0);
    nameStarts_.assign(p.blockCount, {});
    keptBytes_ = 0;
    block_ = nullptr;
    // One byte more than the longest name, for the 0 that ReadBlockName puts at the end.
    nameBuffer_.assign(p.nameLimit + 1, 0);
    attributeVector_.assign(largest, 0);
    workVector_.assign(largest, 0);
    for (auto& lists : ngramVectors_)
        for (auto& v : lists)
            v.assign(largest, 0);

    if (!ReadPage(header[5] / pw))
        return false;
    {
        std::vector<uint32_t> words;
        const uint32_t at = header[5] % pw;
        // The code tables are taken from the rest of this one page. Load reports failure if they
        // need more words than that.
        for (uint32_t i = at; i < pw; ++i)
            words.push_back(byteorder::ReadLE32(page_.data() + 4 * i));
        if (!codes_.Load(words.data(), static_cast<uint32_t>(words.size())))
            return Fail(kAddressErrorAllocation);
    }
    codes_.trigramKeys.clear();
    if (header[7] != 0) {
        if (!ReadPage(header[7] / pw))
            return false;
        const uint32_t at = header[7] % pw;
        const uint32_t count = byteorder::ReadLE32(page_.data() + 4 * at);
        // The count is checked before any key is read: the list has to end in this page, and the
        // trigram numbers must stay below kNoBitmap.
        if (count > kNameIndexMaxTrigrams || uint64_t{at} + 1 + count > pw ||
            uint64_t{codes_.trigramBase} + count > kNoBitmap)
            return Fail(kAddressErrorAllocation);
        for (uint32_t i = 0; i < count; ++i)
            codes_.trigramKeys.push_back(byteorder::ReadLE32(page_.data() + 4 * (at + 1 + i)));
    }
    std::vector<uint32_t> words;
    if (!ReadWords(header[8], codes_.Total(), words))
        return false;
    codes_.remap.assign(codes_.Total(), kNoBitmap);
    for (uint32_t i = 0; i < words.size(); ++i) {
        // The lower 16 bits of each word hold the number.
        const uint16_t physical = static_cast<uint16_t>(words[i] & 0xFFFF);
        // A physical number beyond the bitmap count would address another group's pages.
        if (physical != kNoBitmap && physical >= p.bitmapCount)
            return Fail(kAddressErrorAllocation);
        codes_.remap[i] = physical;
    }
    // Set once every entry has been checked, as Remap looks in the table from here on.
    codes_.remapInUse = true;
    if (p.offsetTable) {
        if (!ReadWords(header[9], p.blockCount, p.blockOffsets))
            return false;
    }
    special_.clear();
    if (hasSpecial_) {
        // The entries start one word after the position the header gives.
        if (!ReadWords(header[11] + 1, p.specialLength, special_))
            return false;
        reported_.assign(p.specialLength, 0);
        // Entries are group-relative and ascending; others would never be found, or found twice.
        for (const NameIndexGroup& group : p.groups) {
            for (uint32_t i = group.specialStart; i < group.specialEnd; ++i) {
                if (special_[i] >= group.Records() || (i > group.specialStart && special_[i] <= special_[i - 1]))
                    return Fail(kAddressErrorAllocation);
            }
        }
    }
    signatureAt_ = 0;
    signatureWords_.reset();
    signatureChunkRead_.clear();
    signatureSums_.clear();
    // -1 turns the signature filter off until PrepareSignatureNeeds finds pairs to ask for.
    needCount_ = -1;
    // A parameter record reaching into the header's last word leaves no room for the table's
    // offset there; a table the file cannot hold, or of another kind or version, is not used.
    const uint32_t signatures = header[kSignatureHeaderWord];
    const uint32_t chunks = CeilDiv(p.recordCount, kSignatureChunkRecords);
    const uint64_t sumsAt =
        uint64_t{signatures} + kSignatureTableWords + uint64_t{kSignatureRecordWords} * p.recordCount;
    if (uint64_t{header[1]} + 14 + p.fileCount <= kSignatureHeaderWord && signatures >= kNameIndexHeaderBytes / 4 &&
        (sumsAt + chunks) * 4 <= stbBytes) {
        std::vector<uint32_t> table;
        if (!ReadWords(signatures, kSignatureTableWords, table))
            return false;
        if (table[0] == kSignatureMagic && table[1] == kSignatureVersion && table[2] == p.recordCount &&
            table[3] == kSignatureRecordWords) {
            if (!ReadWords(static_cast<uint32_t>(sumsAt), chunks, signatureSums_))
                return false;
            signatureAt_ = (uint64_t{signatures} + kSignatureTableWords) * 4;
            // Not written before a chunk is read: the pages of chunks never read stay unused.
            signatureWords_.reset(new uint64_t[size_t{p.recordCount} * 2]);
            signatureChunkRead_.assign(chunks, 0);
        }
    }
    bitmapArea_ = header[10];
    currentBlock_ = -1;
    // Set before SelectGroup, which refuses to work on an index that is not loaded.
    loaded_ = true;
    if (!SelectGroup(0, true))
        loaded_ = false;
    return loaded_;
}

uint32_t NameIndex::GetGroupCount() const
{
    // An index without a group table reports 0 groups, although it holds one internally.
    return IsLoadedGrouped() ? static_cast<uint32_t>(params_.groups.size()) : 0;
}

uint32_t NameIndex::GetGroupKey(uint32_t i) const
{
    return i < GetGroupCount() ? params_.groups[i].key : 0xFFFFFFFFu;
}

uint32_t NameIndex::GetGroupFirstRecord(uint32_t i) const
{
    return i < GetGroupCount() ? params_.groups[i].first : 0xFFFFFFFFu;
}

// A single ungrouped index accepts group 0 only when allowSingle is set. The choice belongs before
// StartSearch: a running scan reads group_ directly and would go on in the other group.
bool NameIndex::SelectGroup(uint32_t i, bool allowSingle)
{
    if (IsLoadedGrouped()) {
        if (i >= params_.groups.size())
            return false;
    } else if (!(loaded_ && allowSingle && i == 0)) {
        return false;
    }
    group_ = i;
    groupRecordsBefore_ = RecordsBefore(params_, i);
    settings_.selectedGroup = i;
    return true;
}

uint32_t NameIndex::GetSelectedGroupSize() const
{
    return loaded_ ? params_.groups[group_].Records() : 0;
}

// The sets are only stored here. The next StartSearch compares them with those last used and
// rebuilds the attribute vector if they differ, while a running search keeps its own copy.
void NameIndex::SetAttributeFilters(const CharSet256& set1, const CharSet256& set2, const CharSet256& set3,
                                    bool acceptZero)
{
    settings_.set1 = set1;
    settings_.set2 = set2;
    settings_.set3 = set3;
    settings_.acceptZero = acceptZero ? 1 : 0;
}

void NameIndex::SetMatchOptions(uint32_t option1, uint32_t option2, uint32_t option3)
{
    // mask1 cannot hold a bit that mask2 lacks: 0x10F with 0x927 gives 0x107. It serves the first
    // pass over the special records, mask2 the main one.
    settings_.mask1 = option1 & option2;
    settings_.mask2 = option2;
    settings_.umlautOption = static_cast<uint8_t>(option3);
}

// Makes block_ point to the bytes of a block, from memory if they are kept there. The pointer
// holds until MakeRoom drops the block, which it does not do while the block is the current one.
bool NameIndex::ReadBlock(uint32_t block)
{
    if (currentBlock_ == block)
        return true;
    uint32_t file = 0, offset = 0, length = 0;
    if (!LocateBlock(params_, block, file, offset, length) || !blockFiles_[file]) {
        currentBlock_ = -1;
        return Fail(kAddressErrorFile);
    }
    const int64_t super = params_.superBlockStride ? offset / params_.superBlockStride : 0;
    // Counts jumps to another file or super-block as a measure of how scattered the reading was.
    // It does not affect the result.
    if (lastFileBlock_ != 0xFFFFFFFFu && (file != lastFileBlock_ || super != lastSuperBlock_))
        ++outOfSequence_;
    lastFileBlock_ = file;
    lastSuperBlock_ = super;
    // Reading ahead is tried first. If no run can be formed or read, the single block is read, and
    // only a failure of that is an error.
    if (kept_[block].empty() && !ReadBlockRun(block, file, offset, length)) {
        std::vector<uint8_t> bytes(length);
        MakeRoom(std::max<size_t>(length, params_.attributeAreaSize));
        if (offset > 0x7FFFFFFFu || blockFiles_[file]->Seek(static_cast<int32_t>(offset), 0) != offset ||
            blockFiles_[file]->Read(bytes.data(), length) != length) {
            currentBlock_ = -1;
            return Fail(kAddressErrorFile);
        }
        KeepBlock(block, bytes.data(), length);
    }
    block_ = kept_[block].data();
    blockLength_ = length;
    currentBlock_ = block;
    return true;
}

// When the new bytes would exceed the limit, every block but the current one is dropped. The
// current one stays because block_ may point into it.
void NameIndex::MakeRoom(size_t bytes)
{
    if (keptBytes_ + bytes <= kKeptBlockBytes)
        return;
    keptBytes_ = 0;
    for (size_t b = 0; b < kept_.size(); ++b) {
        if (static_cast<int64_t>(b) == currentBlock_) {
            keptBytes_ += kept_[b].size();
        } else {
            // Swapping with an empty vector gives the memory back, which clear alone would not do.
            std::vector<uint8_t>().swap(kept_[b]);
            // A dropped block loses its check mark and name positions with it, so it is checked
            // afresh once it has been read again.
            checked_[b] = 0;
            std::vector<uint32_t>().swap(nameStarts_[b]);
        }
    }
}

// The place must be empty when this is called, since the new size is added to keptBytes_ without
// taking an old one off.
void NameIndex::KeepBlock(uint32_t block, const uint8_t* bytes, uint32_t length)
{
    // Past its length a block reads as zeros up to the attribute area, as a short block
    // always has.
    kept_[block].assign(std::max<size_t>(length, params_.attributeAreaSize), 0);
    checked_[block] = 0;
    nameStarts_[block].clear();
    std::memcpy(kept_[block].data(), bytes, length);
    keptBytes_ += kept_[block].size();
}

// Reads the wanted block together with those behind it in one go. The run goes on while the next
// block is not kept yet, lies in the same file, starts exactly where the last one ended and stays
// within the read-ahead limit. False means that nothing was kept and the caller should read the
// block alone.
bool NameIndex::ReadBlockRun(uint32_t block, uint32_t file, uint32_t offset, uint32_t length)
{
    uint32_t last = block;
    uint64_t end = uint64_t{offset} + length;
    for (uint32_t b = block + 1; b < params_.blockCount; ++b) {
        uint32_t f = 0, o = 0, l = 0;
        // For a block at 8000 with 500 bytes the next one must start at 8500; a gap ends the run.
        if (!kept_[b].empty() || !LocateBlock(params_, b, f, o, l) || f != file || o != end ||
            end + l - offset > kReadAheadBytes)
            break;
        last = b;
        end += l;
    }
    if (last == block || offset > 0x7FFFFFFFu)
        return false;
    // Room is made before the blocks are stored, counting an attribute area for each, because a
    // short block is filled up to that size.
    MakeRoom(static_cast<size_t>(end - offset) + size_t{last - block + 1} * params_.attributeAreaSize);
    std::vector<uint8_t> run(static_cast<size_t>(end - offset));
    if (blockFiles_[file]->Seek(static_cast<int32_t>(offset), 0) != offset ||
        blockFiles_[file]->Read(run.data(), static_cast<uint32_t>(run.size())) != run.size())
        return false;
    for (uint32_t b = block, at = 0; b <= last; ++b) {
        uint32_t f = 0, o = 0, l = 0;
        LocateBlock(params_, b, f, o, l);
        KeepBlock(b, run.data() + at, l);
        at += l;
    }
    return true;
}

// Calls apply for each part of a bitmap with the index of its first word, its bytes and its
// length. The bytes belong to a kept page and may go when the next page is fetched, so apply must
// not hold on to them.
template <class Apply> bool NameIndex::ForBitmap(uint32_t number, Apply apply)
{
    const NameIndexGroup& group = params_.groups[group_];
    const uint32_t pw = params_.PageWords();
    for (uint32_t part = 0; part < GroupParts(params_, group); ++part) {
        uint32_t page = 0, word = 0, length = 0;
        BitmapSliceAt(params_, group, number, part, page, word, length);
        const uint8_t* data = BitmapPage(bitmapArea_ / pw + page);
        if (!data)
            return false;
        apply(size_t{part} * pw, data + 4 * word, length);
    }
    return true;
}

// Keeps copies of bitmap pages, as typing on asks for the same ones again. When the limit is
// reached all of them are dropped at once, so a pointer from an earlier call does not outlast a
// later one.
const uint8_t* NameIndex::BitmapPage(uint32_t page)
{
    const auto kept = keptPages_.find(page);
    if (kept != keptPages_.end())
        return kept->second.data();
    if (!ReadPage(page))
        return nullptr;
    if (keptPageBytes_ + page_.size() > kKeptPageBytes) {
        keptPages_.clear();
        keptPageBytes_ = 0;
    }
    keptPageBytes_ += page_.size();
    return keptPages_.emplace(page, page_).first->second.data();
}

// Marks the bits behind the last bucket as excluded, so that a scan does not find buckets that do
// not exist. With 2500 buckets the last word has 4 in use, the mask is 0xF and bits 4 to 31 are
// set.
void NameIndex::ExcludeTail(std::vector<uint32_t>& v) const
{
    if (!v.empty())
        v.back() |= ~lastWordMask_;
}

// The slices are read where the kept pages hold them: a keystroke applies a few bitmaps of
// thousands of words each.
bool NameIndex::Restrict(std::vector<uint32_t>& v, uint32_t number)
{
    const bool ok = ForBitmap(number, [&](size_t at, const uint8_t* data, uint32_t length) {
        uint32_t* out = v.data() + at;
        // In a bitmap a 1 means that the bucket has the n-gram; in the vector a 1 means that it is
        // ruled out. Each bucket without the n-gram is therefore added to the excluded ones.
        for (size_t i = 0; i < length; ++i)
            out[i] |= ~LoadWordLE(data + 4 * i);
    });
    if (!ok)
        return false;
    ExcludeTail(v);
    return true;
}

// Tells by address whether a vector is one of the lists that the first class reads. The levels are
// those of ComputeExclusion, so a bitmap goes to the kept exclusion exactly when a fresh
// computation would have included it.
bool NameIndex::CarriedClassReads(const std::vector<uint32_t>* v) const
{
    if (carryGrade_ < 0)
        return false;
    const auto& lists = ngramVectors_[carryGrade_];
    return v == &lists[kInner] || (carryLevel_ == 0 && v == &lists[kTextStart]) ||
           (carryLevel_ <= 1 && v == &lists[kWordEnd]) || (carryLevel_ <= 2 && v == &lists[kWordStart]);
}

// The counterpart of Restrict: starting from a vector with every bucket excluded, several calls
// open the buckets that have at least one of the numbers.
bool NameIndex::Admit(std::vector<uint32_t>& v, uint32_t number)
{
    // Buckets that have n are no longer excluded.
    const bool ok = ForBitmap(number, [&](size_t at, const uint8_t* data, uint32_t length) {
        uint32_t* out = v.data() + at;
        for (size_t i = 0; i < length; ++i)
            out[i] &= ~LoadWordLE(data + 4 * i);
    });
    if (!ok)
        return false;
    ExcludeTail(v);
    return true;
}

// For each attribute the buckets with any accepted value are opened, and a bucket that one
// attribute rules out stays out. The numbers used are noted in attributeLists_, with set3 in list
// 0, set1 in list 1 and set2 in list 2, so that RecordPasses can repeat the test for single
// records. A full set is skipped and leaves its list empty, which means no condition.
bool NameIndex::BuildAttributeVector()
{
    const uint32_t words = GroupBitmapWords(params_, params_.groups[group_]);
    attributeVector_.assign(words, 0);
    for (auto& list : attributeLists_)
        list.clear();
    auto listOnce = [](std::vector<uint16_t>& list, uint16_t n) {
        if (std::find(list.begin(), list.end(), n) == list.end())
            list.push_back(n);
    };
    if (!IsFull(settings_.set3)) {
        if (settings_.acceptZero) {
            // Everything starts excluded, so an attribute whose accepted values do not occur in
            // the index leaves no bucket open.
            std::fill(attributeVector_.begin(), attributeVector_.end(), 0xFFFFFFFFu);
            const uint16_t zero = codes_.Remap(0);
            if (!Admit(attributeVector_, zero))
                return false;
            listOnce(attributeLists_[0], zero);
        } else {
            std::fill(attributeVector_.begin(), attributeVector_.end(), 0xFFFFFFFFu);
        }
        for (uint32_t c = 0; c < 256; ++c) {
            if (settings_.set3.Test(c) && codes_.attributeMap[0][c] >= 0) {
                const uint16_t n = codes_.Remap(static_cast<uint32_t>(codes_.attributeMap[0][c]));
                if (!Admit(attributeVector_, n))
                    return false;
                listOnce(attributeLists_[0], n);
            }
        }
    }
    const CharSet256* sets[2] = {&settings_.set1, &settings_.set2};
    for (int32_t s = 0; s < 2; ++s) {
        if (IsFull(*sets[s]))
            continue;
        workVector_.assign(words, 0xFFFFFFFFu);
        for (uint32_t c = 0; c < 256; ++c) {
            if (sets[s]->Test(c) && codes_.attributeMap[s + 1][c] >= 0) {
                const uint16_t n = codes_.Remap(static_cast<uint32_t>(codes_.attributeMap[s + 1][c]));
                if (!Admit(workVector_, n))
                    return false;
                listOnce(attributeLists_[s + 1], n);
            }
        }
        for (size_t i = 0; i < words; ++i)
            attributeVector_[i] |= workVector_[i];
    }
    for (auto& list : attributeLists_)
        std::sort(list.begin(), list.end());
    ExcludeTail(attributeVector_);
    return true;
}

// Notes an n-gram for a grade and list and queues its bitmap for ApplyPending. The list stays
// sorted and without duplicates, so a pair that occurs twice in the text is applied once.
void NameIndex::AddNumber(int32_t grade, int32_t list, uint16_t number, bool missingFills)
{
    std::vector<uint32_t>& v = ngramVectors_[grade][list];
    if (number == kNoBitmap) {
        if (missingFills) {
            // An n-gram that every match needs but the index does not know rules out every bucket.
            // This fills the vector directly and bypasses pending_, so the kept exclusion would
            // miss it and can no longer be carried.
            std::fill(v.begin(), v.end(), 0xFFFFFFFFu);
            ngramFilled_[grade][list] = true;
            carryGrade_ = -1;
        }
        return;
    }
    std::vector<uint16_t>& numbers = ngramLists_[grade][list];
    auto it = std::lower_bound(numbers.begin(), numbers.end(), number);
    if (it != numbers.end() && *it == number)
        return;
    // Leaving a number out when the list or the queue is full merely leaves more buckets open. The
    // matcher still decides on each name.
    if (numbers.size() >= kListMax)
        return;
    numbers.insert(it, number);
    if (pending_.size() < kPendingMax)
        pending_.emplace_back(number, &v);
}

// Walks the text as leading spaces, then words, each with the spaces after it. AB C gives the pair
// 0-A at the text's start, space-A and space-C at word starts, A-B inside and B-space at a word's
// end. C is a word of one letter and adds its single character. With from set to 3, MAIN adds only
// I-N and the trigram A-I-N to what MAI had given.
void NameIndex::AddNgrams(const std::string& t, int32_t grade, int32_t kind, size_t from)
{
    // An n-gram's list follows from its own characters and where it starts, so a text typed
    // on has every n-gram of the text before: only those reaching a character from from on
    // are new.
    const size_t n = t.size();
    auto at = [&](size_t k) -> uint8_t { return k < n ? static_cast<uint8_t>(t[k]) : 0; };
    const auto asTyped = [&](uint8_t c) { return ComparesAsTyped(static_cast<MatchKind>(kind), c); };
    auto pair = [&](int32_t list, uint8_t a, uint8_t b, size_t second) {
        // second is the place of the pair's later character. A pair that ends before from was
        // added by the last search already.
        if (second < from)
            return;
        const uint16_t number = codes_.PairNumber(a, b, kind);
        AddNumber(grade, list, number, true);
        // The record signatures hold the exact pairs, every one of them, past a full list too;
        // a tolerant kind meets two letters inside a word it takes as typed just so in a name,
        // and a first letter it takes as typed at the name's start.
        const bool typed =
            (list == kInner && asTyped(a) && asTyped(b)) || (list == kTextStart && a == 0 && b != ' ' && asTyped(b));
        if (number != kNoBitmap && (kind == static_cast<int32_t>(MatchKind::Exact) || typed))
            pairBits_[grade][list].AddPair(a, b);
    };
    // A trigram running past the text is not one of the text's. The trigram bitmaps hold the
    // names' trigrams as stored, so a tolerant kind, which may meet a typed letter through
    // another one (UE for the name's Ü, E for É), keeps only those of letters it takes as typed.
    auto tri = [&](int32_t list, uint8_t a, uint8_t b, size_t third) {
        if (third < n && third >= from && asTyped(a) && asTyped(b) && asTyped(at(third)))
            AddNumber(grade, list, codes_.TrigramNumber(a, b, at(third)), false);
    };
    if (n == 0)
        return;
    pair(kTextStart, 0, at(0), 0);
    tri(kTextStart, 0, at(0), 1);
    // A name the text begins has the text's first two characters, unless spaces may differ.
    if (kind == static_cast<int32_t>(MatchKind::Exact) && n >= 2 && from <= 1 && t[0] != ' ' && t[1] != ' ')
        pairBits_[grade][kTextStart].AddPair(at(0), at(1), true);
    uint8_t p = 0;
    size_t i = 0;
    while (i < n && t[i] == ' ') {
        pair(kTextStart, p, ' ', i);
        tri(kTextStart, p, ' ', i + 1);
        p = ' ';
        ++i;
    }
    while (i < n) {
        size_t j = i;
        while (j < n && t[j] != ' ')
            ++j;
        const uint8_t c = at(i);
        pair(kWordStart, ' ', c, i);
        // A letter with a space on both sides is tied to the end of a word, so it goes to the list
        // that tolerant levels leave out.
        tri(at(i + 1) == ' ' ? kWordEnd : kWordStart, ' ', c, i + 1);
        // A word of one letter has no pair inside it, so the letter's own bitmap is used. If the
        // word grows later the entry stays right, as a name with the longer word has the letter
        // too.
        if (j - i == 1) {
            if (i >= from)
                AddNumber(grade, kInner, codes_.SingleNumber(c, kind), true);
            if (at(i + 1) == ' ')
                tri(kWordEnd, c, ' ', i + 2);
        }
        for (size_t k = i; k + 1 < j; ++k) {
            pair(kInner, at(k), at(k + 1), k + 1);
            // The trigram of the last two letters and the space behind them holds only where the
            // word ends there.
            tri(at(k + 2) == ' ' ? kWordEnd : kInner, at(k), at(k + 1), k + 2);
        }
        uint8_t a = at(j - 1);
        size_t k = j;
        while (k < n && t[k] == ' ') {
            pair(kWordEnd, a, ' ', k);
            tri(kWordEnd, a, ' ', k + 1);
            a = ' ';
            ++k;
        }
        // k stands at the next word or at the end of the text, so each round takes at least one
        // letter and the loop ends.
        i = k;
    }
}

bool NameIndex::ApplyPending()
{
    // Sorted by number, slices that share a page come one after another and the page is fetched
    // once for them.
    std::stable_sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [number, vector] : pending_) {
        // The kept exclusion takes the bitmaps of the lists its class reads; those lists take
        // them once an exclusion is made from them again.
        if (CarriedClassReads(vector)) {
            // The bitmap is queued twice: for the kept exclusion, which takes it as the scan
            // advances, and for its own list, which needs it when an exclusion is next computed.
            lazy_.push_back({number, 0});
            lazyFrom_ = 0;
            lazyReach_ = 0;
            deferred_.emplace_back(number, vector);
        } else if (!Restrict(*vector, number)) {
            return false;
        }
    }
    pending_.clear();
    return true;
}

// Brings the lists up to date with the bitmaps that have so far gone to the kept exclusion alone.
// ComputeExclusion calls it before it reads any list.
bool NameIndex::ApplyDeferred()
{
    for (const auto& [number, vector] : deferred_) {
        if (!Restrict(*vector, number))
            return false;
    }
    deferred_.clear();
    return true;
}

// Prepares a search; the hits themselves are found by NextHit. If next is given, it receives the
// characters that can follow the text. Vectors, exclusion and hits of the last search are each
// used again where text, group and settings allow it. False means that the index is not loaded or
// a read failed, and no search is active then.
bool NameIndex::StartSearch(const std::wstring& text, CharSet256* next)
{
    if (!loaded_)
        return false;
    // Has to come first, as it reads the scan position and the settings of the last search, which
    // are reset below.
    KeepPausedHitsForTypingOn();
    const bool reuse = everSearched_ && searchGroup_ == group_;
    // A search that fails half-way leaves vectors that the next one must not build on.
    everSearched_ = false;
    active_ = false;
    failed_ = false;
    pendingHits_ = 0;
    const NameIndexGroup& group = params_.groups[group_];
    const uint32_t words = GroupBitmapWords(params_, group);
    if (!reuse) {
        const uint32_t b = CeilDiv(group.Records(), params_.bucketSize) % 32;
        // A remainder of 0 means that the last word is full. It is handled apart, because the
        // shift would give an empty mask.
        lastWordMask_ = b == 0 ? 0xFFFFFFFFu : (1u << b) - 1;
    }
    const std::string folded = FoldQueryText(text);
    // The buckets the last search's first class excluded, when that is what it scanned last.
    const bool excludedKept = excludedSet_ == 1 && excludedClass_ == 0 && excluded_.size() == words;
    excludedClass_ = -1;
    bool attributesKept = reuse;
    if (!reuse || used_.acceptZero != settings_.acceptZero || AttributeSetsDiffer(used_.set1, settings_.set1) ||
        AttributeSetsDiffer(used_.set2, settings_.set2) || AttributeSetsDiffer(used_.set3, settings_.set3)) {
        attributesKept = false;
        if (!BuildAttributeVector())
            return false;
    }
    // The vectors can be extended when the new text begins with the last one. MAI followed by MAIN
    // keeps them; MAN starts them again, as bits once set for a missing n-gram cannot be taken
    // back.
    const bool rebuild = !reuse || used_.mask2 != settings_.mask2 || used_.umlautOption != settings_.umlautOption ||
                         folded.compare(0, lastText_.size(), lastText_) != 0 || folded.size() < lastText_.size();
    if (rebuild)
        deferred_.clear(); // the vectors they were for start again
    const bool umlaut = settings_.umlautOption != 0;
    // Typing on only adds bitmaps to the vectors: the kept exclusion of a first class that
    // reads the same vectors takes them too, and need not be made again from all of them.
    carryGrade_ = -1;
    if (excludedKept && attributesKept && !rebuild && sets_[1] && sets_[1]->ClassCount() > 0) {
        // sets_[1] is still the set of the last search here. Its first class has to be asked
        // before the new sets replace it.
        carryGrade_ = sets_[1]->ClassNeededGrade(0);
        carryLevel_ = sets_[1]->ClassLevel(0);
    }
    sets_[0].reset(new (std::nothrow) NameMatcherSet(folded, settings_.mask1, umlaut));
    sets_[1].reset(new (std::nothrow) NameMatcherSet(folded, settings_.mask2, umlaut));
    if (!sets_[0] || !sets_[1])
        return Fail(kAddressErrorAllocation);
    // The kept exclusion fits only if the new first class reads the same lists of the same grade.
    if (sets_[1]->ClassCount() == 0 || sets_[1]->ClassNeededGrade(0) != carryGrade_ ||
        sets_[1]->ClassLevel(0) != carryLevel_)
        carryGrade_ = -1;
    pending_.clear();
    bool handled[3] = {};
    for (int32_t c = 0; c < sets_[1]->ClassCount(); ++c) {
        const int32_t g = sets_[1]->ClassNeededGrade(c);
        // Classes with the same grade share their four lists, which are filled once.
        if (handled[g])
            continue;
        handled[g] = true;
        if (rebuild) {
            for (int32_t l = 0; l < 4; ++l) {
                ngramVectors_[g][l].assign(words, 0);
                ExcludeTail(ngramVectors_[g][l]);
                ngramLists_[g][l].clear();
                ngramFilled_[g][l] = false;
                pairBits_[g][l] = NameSignature();
            }
        }
        AddNgrams(folded, g, TableKindOfGrade(g, umlaut), rebuild ? 0 : lastText_.size());
    }
    if (!ApplyPending())
        return false;
    // AddNumber may have ended the carrying in the meantime. If not, the exclusion is marked as
    // that of the first class, and HitStep will not compute it again.
    if (carryGrade_ >= 0) {
        excludedSet_ = 1;
        excludedClass_ = 0;
    }
    // Typing on only takes names away: a name the longer text matches in any class the
    // shorter one matched in some class too. So the hits of the last search that ran to its
    // end, under the same settings and for a start of this text, hold all hits of this one.
    narrowing_ = narrowValid_ && !hasSpecial_ && !settings_.restriction && narrowGroup_ == group_ &&
                 folded.compare(0, narrowText_.size(), narrowText_) == 0 && narrowUsed_.mask1 == settings_.mask1 &&
                 narrowUsed_.mask2 == settings_.mask2 && narrowUsed_.umlautOption == settings_.umlautOption &&
                 narrowUsed_.acceptZero == settings_.acceptZero && narrowUsed_.set1 == settings_.set1 &&
                 narrowUsed_.set2 == settings_.set2 && narrowUsed_.set3 == settings_.set3 &&
                 (narrowEnd_ == kAllRecords || sets_[1]->ClassCount() == 1);
    found_.clear();
    foundNames_.clear();
    foundFromKept_ = 0;
    keptDone_ = false;
    // With special records or a restriction the hits do not come from a plain scan of the group,
    // so they are not kept for narrowing.
    keepFound_ = !hasSpecial_ && !settings_.restriction;
    lastText_ = folded;
    used_.CopyFrom(settings_);
    searchGroup_ = group_;
    everSearched_ = true;
    readPos_ = writePos_ = pendingHits_ = 0;
    wrapped_ = false;
    tested_ = blocks_ = outOfSequence_ = 0;
    lastFileBlock_ = 0xFFFFFFFFu;
    for (uint32_t i = group.specialStart; i < group.specialEnd && i < reported_.size(); ++i)
        reported_[i] = 0;
    active_ = true;

    trieGave_ = false;
    if (next && sets_[1]->ClassCount() > 0) {
        const int32_t lastClass = sets_[1]->ClassCount() - 1;
        const int32_t level = sets_[1]->ClassLevel(lastClass);
        // A trailing space begins an empty further word.
        std::string rest;
        std::vector<std::string> words;
        SplitQueryWords(folded, rest, words);
        // The trie serves texts of one word, or of several if the class keeps to the start of the
        // name or of a word at its level. Otherwise, and under a restriction, the records are
        // scanned for the next characters.
        if (trieInUse_ && !settings_.restriction && level <= 2 && (words.size() <= 1 || level < 2)) {
            // For a text of spaces alone the search for another character finds nothing; the size
            // then takes its place and the result is an empty text.
            const std::string text =
                level >= 1 ? folded.substr(std::min(folded.find_first_not_of(' '), folded.size())) : folded;
            const int32_t kind = TableKindOfGrade(sets_[1]->ClassNeededGrade(lastClass), umlaut);
            trieGave_ = SearchPrefixTrie(*trie_, text, settings_.set1, settings_.set2, settings_.set3,
                                         settings_.acceptZero != 0, kind, level >= 1, *next, &trieWalk_);
            if (trieGave_ && level == 2)
                next->Set(' ');
        }
    }
    if (next && sets_[1]->ClassCount() > 0 && !trieGave_) {
        next_ = next;
        // All classes are selected at once, since a character that follows a match in any of them
        // counts. With next_ set, ScanBlock passes it to the matcher and makes no hits.
        sets_[1]->SelectClasses(0, sets_[1]->ClassCount());
        std::vector<int32_t> all;
        for (int32_t c = 0; c < sets_[1]->ClassCount(); ++c)
            all.push_back(c);
        currentSet_ = 1;
        if (!ComputeExclusion(all)) {
            next_ = nullptr;
            active_ = false;
            return false;
        }
        PrepareSignatureNeeds(all);
        // This exclusion was made for all classes together, so HitStep must compute its own for
        // the first class.
        excludedClass_ = -1;
        scanRecord_ = 0;
        collected_ = 0;
        collectedBlock_ = -1;
        bool ok = true;
        for (uint32_t r = 0; r < group.Records() && ok; ++r) {
            const uint32_t bucket = r / params_.bucketSize;
            uint32_t open = 0;
            if (!NextOpenBucket(bucket, open)) {
                ok = false;
                break;
            }
            if (open != bucket) {
                // One less than the first record of the open bucket, as the loop adds 1. With 4
                // records per bucket and bucket 10 open, r becomes 39 and the loop goes on with
                // 40.
                r = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{open} * params_.bucketSize, group.Records())) - 1;
                continue;
            }
            const uint32_t blk = r / params_.blockRecords;
            if (collected_ && collectedBlock_ != blk) {
                // A block is scanned once the loop has left it, so that all its candidates are
                // tested with one read.
                ok = ScanBlock(static_cast<uint32_t>(collectedBlock_), collected_, all);
                collected_ = 0;
            }
            collectedBlock_ = blk;
            collected_ |= 1u << (r % params_.blockRecords);
        }
        if (ok && collected_)
            ok = ScanBlock(static_cast<uint32_t>(collectedBlock_), collected_, all);
        // Character 0 marks the end of a name and is not one that can be typed.
        next_->Reset(0);
        next_ = nullptr;
        if (!ok) {
            active_ = false;
            return false;
        }
        lastTested_ = tested_;
        lastBlocks_ = blocks_;
        lastOutOfSequence_ = outOfSequence_;
    }
    next_ = nullptr;
    // Special records come first with their own match classes, if there are any; the main set
    // follows when those are used up.
    currentSet_ = hasSpecial_ && sets_[0]->ClassCount() > 0 ? 0 : 1;
    classIndex_ = 0;
    sets_[0]->SelectClasses(0, 1);
    sets_[1]->SelectClasses(0, 1);
    // The scan for next characters used the same position and candidate fields, so they start
    // again for the hits.
    scanRecord_ = 0;
    collected_ = 0;
    collectedBlock_ = -1;
    return true;
}

// A bucket is excluded if the attributes rule it out or if every class does. For one class, each
// list it reads can exclude on its own; between classes all must agree, so a bucket closed for one
// class and open for another stays open. With no class the attributes alone decide.
bool NameIndex::ComputeExclusion(const std::vector<int32_t>& classes)
{
    // The lists take what the kept exclusion had yet to apply.
    lazy_.clear();
    lazyFrom_ = SIZE_MAX;
    if (!ApplyDeferred())
        return false;
    const size_t words = attributeVector_.size();
    const NameMatcherSet& set = *sets_[currentSet_];
    // Whole words, list by list, so that the loops run as vector code: a keystroke goes over
    // every bucket here, for each class.
    if (classes.size() == 1) {
        // One class, whose lists cover every bucket: one pass. A list read twice changes
        // nothing, so the unread places take the first one.
        const int32_t g = set.ClassNeededGrade(classes[0]), level = set.ClassLevel(classes[0]);
        const int32_t read[] = {kInner, level == 0 ? kTextStart : kInner, level <= 1 ? kWordEnd : kInner,
                                level <= 2 ? kWordStart : kInner};
        const uint32_t* in[4];
        bool whole = true;
        for (int i = 0; i < 4; ++i) {
            const std::vector<uint32_t>& v = ngramVectors_[g][read[i]];
            whole = whole && v.size() >= words;
            in[i] = v.data();
        }
        if (whole) {
            excluded_.resize(words);
            uint32_t* out = excluded_.data();
            const uint32_t* attributes = attributeVector_.data();
            for (size_t w = 0; w < words; ++w)
                out[w] = attributes[w] | (in[0][w] | in[1][w] | in[2][w] | in[3][w]);
            return true;
        }
    }
    excluded_.assign(attributeVector_.begin(), attributeVector_.end());
    if (classes.empty())
        return true;
    std::vector<uint32_t>& all = exclusionScratch_;
    std::vector<uint32_t>& any = exclusionClassScratch_;
    // Starting with every bit set, the first class brings in its own exclusion, and each further
    // class can only open more buckets.
    all.assign(words, 0xFFFFFFFFu);
    for (int32_t c : classes) {
        const int32_t g = set.ClassNeededGrade(c), level = set.ClassLevel(c);
        const struct {
            int32_t list;
            bool read;
        } lists[] = {{kInner, true}, {kTextStart, level == 0}, {kWordEnd, level <= 1}, {kWordStart, level <= 2}};
        any.assign(words, 0);
        for (const auto& l : lists) {
            const std::vector<uint32_t>& v = ngramVectors_[g][l.list];
            if (!l.read)
                continue;
            // A list shorter than the buckets excludes none of those behind its end.
            const size_t n = std::min(words, v.size());
            uint32_t* out = any.data();
            const uint32_t* in = v.data();
            for (size_t w = 0; w < n; ++w)
                out[w] |= in[w];
        }
        uint32_t* out = all.data();
        const uint32_t* in = any.data();
        for (size_t w = 0; w < words; ++w)
            out[w] &= in[w];
    }
    uint32_t* out = excluded_.data();
    const uint32_t* in = all.data();
    for (size_t w = 0; w < words; ++w)
        out[w] |= in[w];
    return true;
}

// Applies waiting bitmaps to the kept exclusion up to and beyond the word asked for. A search
// whose first hits are shown after a short scan thus does not pay for whole bitmaps.
bool NameIndex::ApplyLazy(size_t word)
{
    const size_t words = excluded_.size();
    const uint32_t pw = params_.PageWords();
    const NameIndexGroup& group = params_.groups[group_];
    // Twice as far as the last time at least: a scan that goes on over the whole group applies
    // each bitmap in a few runs.
    const size_t end = std::min(words, std::max((word / kLazyWords + 1) * kLazyWords, 2 * lazyReach_));
    lazyReach_ = end;
    for (LazyBitmap& lazy : lazy_) {
        // Part by part, each in its kept page.
        while (lazy.applied < end) {
            // applied counts the words done for this bitmap, from which follow the part to go on
            // with and the place in its slice.
            const uint32_t part = lazy.applied / pw;
            uint32_t page = 0, at = 0, length = 0;
            if (!BitmapSliceAt(params_, group, lazy.number, part, page, at, length))
                return Fail(kAddressErrorFile);
            const uint8_t* data = BitmapPage(bitmapArea_ / pw + page);
            if (!data)
                return false;
            const size_t partEnd = std::min<size_t>(end, size_t{part} * pw + length);
            uint32_t* out = excluded_.data() + lazy.applied;
            const uint8_t* in = data + 4 * (at + (lazy.applied - size_t{part} * pw));
            const size_t n = partEnd - lazy.applied;
            for (size_t i = 0; i < n; ++i)
                out[i] |= ~LoadWordLE(in + 4 * i);
            lazy.applied = static_cast<uint32_t>(partEnd);
        }
    }
    lazyFrom_ = end;
    // With the end reached nothing waits any more, and SIZE_MAX marks every word as complete.
    if (end >= words) {
        lazy_.clear();
        lazyFrom_ = SIZE_MAX;
    }
    return true;
}

// Finds the first bucket that is not excluded, at the given one or after it. Callers compare the
// result with what they asked for and jump ahead if it differs. If none is open the result lies
// behind the last bucket, so callers limit the record number they make from it.
bool NameIndex::NextOpenBucket(uint32_t bucket, uint32_t& found)
{
    size_t w = bucket / 32;
    if (w >= excluded_.size()) {
        found = bucket;
        return true;
    }
    if (!CompleteExclusion(w))
        return false;
    // Bits below the asked bucket are masked out. For bucket 37 that is word 1 from bit 5 on; if
    // buckets 32 to 39 are excluded, the answer is 40.
    uint32_t open = ~excluded_[w] & (0xFFFFFFFFu << (bucket % 32));
    while (open == 0) {
        if (++w == excluded_.size()) {
            found = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{w} * 32, 0xFFFFFFFFu));
            return true;
        }
        if (!CompleteExclusion(w))
            return false;
        open = ~excluded_[w];
    }
    found = static_cast<uint32_t>(w * 32 + static_cast<uint32_t>(__builtin_ctz(open)));
    return true;
}

// Record numbers here count from the start of the group, as the list's entries do. The result is
// an index into the whole list and so into reported_, or -1. The order that LoadTables checked
// makes the binary search possible.
int32_t NameIndex::SpecialIndex(uint32_t record) const
{
    const NameIndexGroup& group = params_.groups[group_];
    const auto first = special_.begin() + group.specialStart, last = special_.begin() + group.specialEnd;
    auto it = std::lower_bound(first, last, record);
    return it != last && *it == record ? static_cast<int32_t>(it - special_.begin()) : -1;
}

// Tests one record of the current block, r being its place in it. In bitmap mode each word of the
// attribute area has a bit per record: every attribute list with entries needs one hit, and the
// n-grams of the class must all be there. Otherwise the three attribute bytes are compared with
// the sets. A class below 0 asks for the attributes alone.
bool NameIndex::RecordPasses(uint32_t r, int32_t cls) const
{
    const uint8_t* b = block_;
    const uint32_t bit = 1u << r;
    if (params_.bitmapMode != 0) {
        auto has = [&](uint16_t n) { return n < params_.bitmapCount && (byteorder::ReadLE32(b + 4 * n) & bit); };
        for (const auto& list : attributeLists_) {
            if (list.empty())
                continue;
            if (std::none_of(list.begin(), list.end(), has))
                return false;
        }
        if (cls < 0)
            return true;
        const NameMatcherSet& set = *sets_[currentSet_];
        const int32_t g = set.ClassNeededGrade(cls), level = set.ClassLevel(cls);
        for (int32_t l = 0; l < 4; ++l) {
            if ((l == kTextStart && level != 0) || (l == kWordEnd && level > 1) || (l == kWordStart && level > 2))
                continue;
            if (!std::all_of(ngramLists_[g][l].begin(), ngramLists_[g][l].end(), has))
                return false;
        }
        return true;
    }
    const uint32_t flags = byteorder::ReadLE32(b + params_.blockRecords * 3);
    const uint8_t kind = b[3 * r], region = b[3 * r + 1], subregion = b[3 * r + 2];
    // used_ holds the settings as they were when the search began, so filters changed since then
    // do not mix into it.
    return (used_.set3.Test(kind) || (used_.acceptZero && (flags & bit))) && used_.set1.Test(region) &&
           used_.set2.Test(subregion);
}

bool NameIndex::AttributesKnown(uint32_t r, uint32_t inBlock) const
{
    if (params_.bitmapMode != 0)
        return true;
    // The code tables list every value the records' attribute bytes hold, and the flag word
    // has no bit for a record the block does not hold.
    const uint8_t* b = block_;
    if (codes_.attributeMap[0][b[3 * r]] < 0 || codes_.attributeMap[1][b[3 * r + 1]] < 0 ||
        codes_.attributeMap[2][b[3 * r + 2]] < 0)
        return false;
    const uint32_t flags = byteorder::ReadLE32(b + params_.blockRecords * 3);
    // The flag word is looked at once, with the last record. For 20 records the bits from 20 up
    // must be 0; a block of 32 has no spare bits, and shifting by 32 is not defined.
    return r + 1 != inBlock || inBlock >= 32 || (flags >> inBlock) == 0;
}

bool NameIndex::BigramsKnown(const uint8_t* name, uint32_t length) const
{
    // A text's bigram the index does not know finds no name, so the exact table knows every
    // bigram that a name's own text makes when it is typed (the pairs of AddNgrams): a letter
    // changed by damage mostly makes one it does not. An index without bigrams tells nothing.
    const BigramTable& t = codes_.tables[0];
    if (t.matrix.empty() || length == 0)
        return true;
    // The lookup is that of PairNumber without the remapping, since the question is whether the
    // pair is known at all, not where its bitmap lies.
    const auto known = [&t](uint8_t a, uint8_t b) {
        return t.row[a] < t.rows && t.column[b] < t.columns &&
               t.matrix[t.row[a] * t.columns + t.column[b]] != kNoBitmap;
    };
    // Folded as a typed text is (FoldQueryText), a character at a time.
    const auto at = [&](uint32_t k) -> uint8_t { return k < length ? FoldUpperTable[name[k]] : 0; };
    if (!known(0, at(0)))
        return false;
    uint8_t p = 0;
    uint32_t i = 0;
    while (i < length && at(i) == ' ') {
        if (!known(p, ' '))
            return false;
        p = ' ';
        ++i;
    }
    while (i < length) {
        uint32_t j = i;
        while (j < length && at(j) != ' ')
            ++j;
        if (!known(' ', at(i)))
            return false;
        for (uint32_t k = i; k + 1 < j; ++k)
            if (!known(at(k), at(k + 1)))
                return false;
        uint8_t a = at(j - 1);
        uint32_t k = j;
        while (k < length && at(k) == ' ') {
            if (!known(a, ' '))
                return false;
            a = ' ';
            ++k;
        }
        i = k;
    }
    return true;
}

// Tests the candidates of one block, given as a bit for each record, with the cheap tests first
// and the matcher last. The block number counts within the group. False means a read error or a
// damaged block, not the absence of hits.
bool NameIndex::ScanBlock(uint32_t block, uint32_t candidates, const std::vector<int32_t>& classes)
{
    const NameIndexGroup& group = params_.groups[group_];
    const uint32_t R = params_.blockRecords;
    if (hasSpecial_) {
        for (uint32_t r = 0; r < R; ++r) {
            if (!(candidates & (1u << r)))
                continue;
            const int32_t s = SpecialIndex(block * R + r);
            // A special record already reported is left out of the main pass, so it does not
            // appear twice. During the first pass ordinary records are left out, except when next
            // characters are collected.
            if ((s >= 0 && reported_[s]) || (s < 0 && currentSet_ == 0 && !next_))
                candidates &= ~(1u << r);
        }
    }
    // Signatures are tested before the block is read. If none of the candidates is left, the read
    // is saved.
    if (!SignatureFilter(block, candidates))
        return false;
    if (candidates == 0)
        return true;
    if (!ReadBlock(group.first / R + block))
        return false;
    ++blocks_;
    // The last block of a group may hold fewer records than the others.
    const uint32_t inBlock = std::min(R, group.Records() - block * R);
    // With every attribute let through, attribute bytes pass every record.
    const bool allPass = params_.bitmapMode == 0 && IsFull(used_.set1) && IsFull(used_.set2) && IsFull(used_.set3);
    // An open bucket of several records says only that one of them has the value, so each record
    // is tested for itself. With one record per bucket the vector has already answered this.
    if (params_.bucketSize >= 2 && !allPass) {
        for (uint32_t r = 0; r < inBlock; ++r) {
            if (!(candidates & (1u << r)))
                continue;
            bool pass = false;
            if (params_.bitmapMode == 0)
                pass = RecordPasses(r, -1);
            else
                for (int32_t c : classes)
                    pass = pass || RecordPasses(r, c);
            if (!pass)
                candidates &= ~(1u << r);
        }
    }
    // The block is used only once every record of it reads whole: a length damaged half-way
    // through would otherwise have made hits of cut names before the damage showed.
    // A kept block is checked once; its names need not be copied for that.
    const uint32_t fileBlock = group.first / R + block;
    uint32_t position = params_.attributeAreaSize;
    if (checked_[fileBlock] == 0) {
        std::vector<uint32_t>& starts = nameStarts_[fileBlock];
        starts.clear();
        for (uint32_t r = 0; r < inBlock; ++r) {
            bool ok = false;
            const uint32_t start = position;
            starts.push_back(position);
            // A limit of 0 copies no text; the call just checks the length and finds the next
            // name.
            position = ReadBlockName(block_, blockLength_, position, nameBuffer_.data(), 0, ok);
            // The name limit is the index's longest name: a longer one is damage, and would be
            // read cut to the limit. A name holds no character 0, which would cut it short.
            const uint32_t text = start + (block_[start] == 0 ? 5u : 1u);
            if (!ok || position - text > params_.nameLimit ||
                std::memchr(block_ + text, 0, position - text) != nullptr || !AttributesKnown(r, inBlock) ||
                !BigramsKnown(block_ + text, position - text)) {
                currentBlock_ = -1;
                return Fail(kAddressErrorFile);
            }
        }
        // In offset-table mode a block ends where the next one starts, so its reference words
        // end it exactly: a name cut short or grown moves them.
        const uint64_t end = uint64_t{position} + 4ull * inBlock;
        if (end > blockLength_ || (params_.offsetTable && end != blockLength_)) {
            currentBlock_ = -1;
            return Fail(kAddressErrorFile);
        }
        // The position after the last name is where the reference words begin. It is not 0, as the
        // attribute area comes before it, so it also serves as the mark of a checked block.
        checked_[fileBlock] = position;
    }
    const uint32_t references = checked_[fileBlock];
    const std::vector<uint32_t>& starts = nameStarts_[fileBlock];
    NameMatcherSet& set = *sets_[currentSet_];
    uint32_t hitSlots[kNameIndexMaxBlockRecords];
    uint32_t hitRecords[kNameIndexMaxBlockRecords];
    uint32_t hits = 0;
    // Candidate bits beyond the records of a short block are dropped, since starts has no entry
    // for them.
    if (inBlock < 32)
        candidates &= (1u << inBlock) - 1;
    // Only the candidates' names are read: the check above noted where each one begins.
    for (uint32_t left = candidates; left != 0; left &= left - 1) {
        const uint32_t r = static_cast<uint32_t>(__builtin_ctz(left));
        bool ok = false;
        ReadBlockName(block_, blockLength_, starts[r], nameBuffer_.data(), params_.nameLimit, ok);
        ++tested_;
        CharSet256 highlight;
        const int32_t taken = set.Match(nameBuffer_.data(), highlight, next_);
        // The matcher names the first selected class that takes the name. If that is an earlier
        // one, the name was a hit in that class's pass already and is left out here.
        if (next_ || taken != classIndex_) {
            candidates &= ~(1u << r);
            continue;
        }
        NameIndexHit& hit = ring_[writePos_];
        const char* name = nameBuffer_.data();
        const size_t length = std::strlen(name);
        // The slot may hold an older hit, as NextHit trades names with it, so every field has to
        // be written anew.
        hit.name.resize(length);
        // Each byte becomes one wide character. Going through uint8_t keeps byte 0xC9 at 0x00C9
        // where char is signed.
        for (size_t i = 0; i < length; ++i)
            hit.name[i] = static_cast<wchar_t>(static_cast<uint8_t>(name[i]));
        hit.highlight = highlight;
        hit.blocksRead = blocks_;
        const uint8_t* b = block_;
        const uint32_t bit = 1u << r;
        if (params_.bitmapMode != 0) {
            // Looks for the lowest attribute value whose bitmap has the record's bit; 0 is given
            // if there is none.
            auto first = [&](int32_t table) -> uint8_t {
                for (uint32_t c = 0; c < 256; ++c) {
                    const int32_t n = codes_.attributeMap[table][c];
                    if (n < 0)
                        continue;
                    const uint16_t ph = codes_.Remap(static_cast<uint32_t>(n));
                    if (ph < params_.bitmapCount && (byteorder::ReadLE32(b + 4 * ph) & bit))
                        return static_cast<uint8_t>(c);
                }
                return 0;
            };
            hit.kind = first(0);
            hit.region = first(1);
            hit.subregion = first(2);
            const uint16_t zero = codes_.Remap(0);
            hit.flag = zero < params_.bitmapCount && (byteorder::ReadLE32(b + 4 * zero) & bit) ? 1 : 0;
        } else {
            hit.kind = b[3 * r];
            hit.region = b[3 * r + 1];
            hit.subregion = b[3 * r + 2];
            hit.flag = (byteorder::ReadLE32(b + R * 3) & bit) ? 1 : 0;
        }
        const int32_t s = hasSpecial_ ? SpecialIndex(block * R + r) : -1;
        hit.special = s >= 0 ? 1 : 0;
        if (s >= 0)
            reported_[s] = 1;
        // Slots and record places are noted so that the references can be filled in after the
        // loop.
        hitSlots[hits] = writePos_;
        hitRecords[hits++] = r;
        PutHit(block * R + r, name, length);
    }
    for (uint32_t h = 0; h < hits; ++h) {
        NameIndexHit& hit = ring_[hitSlots[h]];
        hit.reference = byteorder::ReadLE32(block_ + references + 4 * hitRecords[h]);
        // The last entries of found_ are the hits of this block in the same order. With 50 entries
        // and 3 hits from here they are 47, 48 and 49.
        if (keepFound_ && !hasSpecial_)
            found_[found_.size() - hits + h].reference = hit.reference;
    }
    return true;
}

// Signatures are read in chunks when one of their records is first needed. A chunk is marked as
// read after all its words have passed the checks, so one that fails is not used. The error is
// raised by the caller.
bool NameIndex::ReadSignatureChunk(uint32_t chunk)
{
    const uint32_t first = chunk * kSignatureChunkRecords;
    // The last chunk may hold fewer records.
    const uint32_t count = std::min(kSignatureChunkRecords, params_.recordCount - first);
    std::vector<uint8_t> raw(size_t{count} * kSignatureRecordWords * 4);
    const uint64_t offset = signatureAt_ + uint64_t{first} * kSignatureRecordWords * 4;
    if (offset > 0x7FFFFFFFu || stb_->Seek(static_cast<int32_t>(offset), 0) != offset ||
        stb_->Read(raw.data(), static_cast<uint32_t>(raw.size())) != raw.size())
        return false;
    // A damaged word would hide its name from the searches for it.
    if (SignatureChunkSum(raw.data(), raw.size()) != signatureSums_[chunk])
        return false;
    const auto word64 = [](const uint8_t* p) { return LoadWordLE(p) | uint64_t{LoadWordLE(p + 4)} << 32; };
    // Every record's word holds the pairs every name has.
    static const NameSignature every = NamePairSignature("", 0);
    uint64_t* out = signatureWords_.get() + size_t{first} * 2;
    for (uint32_t i = 0; i < count; ++i) {
        NameSignature w;
        w.low = word64(raw.data() + 16 * i);
        w.high = word64(raw.data() + 16 * i + 8);
        if (!w.Holds(every))
            return false;
        out[2 * i] = w.low;
        out[2 * i + 1] = w.high;
    }
    signatureChunkRead_[chunk] = 1;
    return true;
}

// Takes a record number counted over the whole index, not within the group.
bool NameIndex::SignatureOf(uint32_t record, NameSignature& signature)
{
    const uint32_t chunk = record / kSignatureChunkRecords;
    if (chunk >= signatureChunkRead_.size() || (!signatureChunkRead_[chunk] && !ReadSignatureChunk(chunk)))
        return false;
    signature.low = signatureWords_[size_t{record} * 2];
    signature.high = signatureWords_[size_t{record} * 2 + 1];
    return true;
}

// Works out for each class which pairs a name must have, from the lists its level reads. It relies
// on currentSet_ and on the pairs AddNgrams collected, so it runs after both are set. With a class
// that needs no pair the filter could rule nothing out and stays off.
void NameIndex::PrepareSignatureNeeds(const std::vector<int32_t>& classes)
{
    // A class with no pair lets every record pass.
    needCount_ = -1;
    if (signatureAt_ == 0 || classes.size() > NameMatcherSet::kMaxClasses)
        return;
    const NameMatcherSet& set = *sets_[currentSet_];
    int32_t count = 0;
    for (int32_t c : classes) {
        const int32_t g = set.ClassNeededGrade(c), level = set.ClassLevel(c);
        const NameSignature* bits = pairBits_[g];
        NameSignature n = bits[kInner];
        if (level == 0)
            n |= bits[kTextStart];
        if (level <= 1)
            n |= bits[kWordEnd];
        if (level <= 2)
            n |= bits[kWordStart];
        if (n.Empty())
            return;
        needs_[count++] = n;
    }
    needCount_ = count;
}

// Clears the candidates whose signature lacks pairs for every one of the classes; meeting the
// needs of one class is enough to stay. Different pairs can share a bit, so a record that passes
// may still fail in the matcher.
bool NameIndex::SignatureFilter(uint32_t block, uint32_t& candidates)
{
    if (needCount_ < 0 || candidates == 0)
        return true;
    const uint32_t first = params_.groups[group_].first + block * params_.blockRecords;
    const NameSignature* const needs = needs_;
    const int32_t count = needCount_;
    for (uint32_t left = candidates; left != 0; left &= left - 1) {
        const uint32_t r = static_cast<uint32_t>(__builtin_ctz(left));
        const uint32_t record = first + r;
        NameSignature signature;
        if (!SignatureOf(record, signature))
            return Fail(kAddressErrorFile);
        if (std::none_of(needs, needs + count, [&signature](const NameSignature& n) { return signature.Holds(n); }))
            candidates &= ~(1u << r);
    }
    return true;
}

// Completes the hit in the current slot and moves the write position on. A copy goes to found_ for
// narrowing the next search. The position in the index counts the records of earlier groups
// without the gaps between them.
void NameIndex::PutHit(uint32_t record, const char* name, size_t length, uint32_t keptNameAt)
{
    NameIndexHit& hit = ring_[writePos_];
    hit.groupRecord = record;
    hit.indexRecord = groupRecordsBefore_ + record;
    hit.classIndex = static_cast<uint32_t>(classIndex_);
    hit.recordsTested = tested_;
    if (keepFound_ && !hasSpecial_ && keptNameAt != kNoKeptName) {
        // Narrowing: the name stays where the kept hits have it.
        found_.push_back({record, keptNameAt, hit.kind, hit.region, hit.subregion, hit.flag, hit.reference});
        ++foundFromKept_;
    } else if (keepFound_ && !hasSpecial_) {
        // Kept for the next keystroke, unless the hits grow past what is worth keeping.
        if (foundNames_.size() + length + 1 > kKeptHitBytes) {
            // From here on the hits are no longer complete, so KeepHitsForTypingOn will refuse
            // them as a base for the next search.
            keepFound_ = false;
        } else {
            found_.push_back({record, static_cast<uint32_t>(foundNames_.size()), hit.kind, hit.region, hit.subregion,
                              hit.flag, hit.reference});
            foundNames_.append(name, length);
            foundNames_.push_back('\0');
        }
    }
    // After the last slot writing goes on at kRingKept, so the slots before it are written once in
    // a search. Scanning stops while hits wait, which means that the ring has to hold those of one
    // step.
    writePos_ = writePos_ + 1 == kRingSize ? kRingKept : writePos_ + 1;
    if (writePos_ == kRingKept)
        wrapped_ = true;
    ++pendingHits_;
}

// Tests the hits of the last search against the longer text instead of reading blocks. scanRecord_
// is an index into narrowTo_ here and not a record number.
bool NameIndex::KeptHitStep(bool& exhausted)
{
    const uint32_t records = params_.groups[group_].Records();
    NameMatcherSet& set = *sets_[currentSet_];
    // At most a block's worth of hits at a time, as a block scan gives.
    uint32_t hits = 0;
    while (scanRecord_ < narrowTo_.size() && hits < kNameIndexMaxBlockRecords) {
        const KeptHit& kept = narrowTo_[scanRecord_++];
        const uint32_t bucket = kept.record / params_.bucketSize;
        uint32_t open = 0;
        if (kept.record >= records)
            continue;
        if (!NextOpenBucket(bucket, open))
            return false;
        // The kept record's bucket is closed by one of the new n-grams, so the name need not be
        // compared.
        if (open != bucket)
            continue;
        ++tested_;
        const char* name = narrowNames_.data() + kept.nameAt;
        CharSet256 highlight;
        if (set.Match(name, highlight, nullptr) != classIndex_)
            continue;
        NameIndexHit& hit = ring_[writePos_];
        const size_t length = std::strlen(name);
        hit.name.resize(length);
        for (size_t i = 0; i < length; ++i)
            hit.name[i] = static_cast<wchar_t>(static_cast<uint8_t>(name[i]));
        hit.highlight = highlight;
        hit.kind = kept.kind;
        hit.region = kept.region;
        hit.subregion = kept.subregion;
        hit.flag = kept.flag;
        // Narrowing is used only in an index without special records.
        hit.special = 0;
        hit.reference = kept.reference;
        hit.blocksRead = blocks_;
        PutHit(kept.record, name, length, kept.nameAt);
        ++hits;
    }
    exhausted = scanRecord_ >= narrowTo_.size();
    return true;
}

// Scans until at least one hit waits or nothing is left. It goes through the classes of the
// special set, then those of the main set, each from the first record. True with no hit waiting
// means that the search has ended; false means an error, with failed_ set.
bool NameIndex::HitStep()
{
    const NameIndexGroup& group = params_.groups[group_];
    const uint32_t records = group.Records();
    while (pendingHits_ == 0) {
        NameMatcherSet& set = *sets_[currentSet_];
        if (classIndex_ >= set.ClassCount()) {
            // The special pass is done. The main set starts with its first class at the first
            // record.
            if (currentSet_ == 0) {
                currentSet_ = 1;
                classIndex_ = 0;
                scanRecord_ = 0;
                sets_[1]->SelectClasses(0, 1);
                continue;
            }
            active_ = false;
            KeepHitsForTypingOn();
            return true;
        }
        // The classes before this one are selected too: a name an earlier class takes only
        // through a more tolerant comparison ("ÉCOLE" for "E") is that class's hit, not this one's.
        set.SelectClasses(0, classIndex_ + 1);
        const std::vector<int32_t> classes{classIndex_};
        // The exclusion is computed once for a set and class and serves all further steps of that
        // pass.
        if (excludedSet_ != currentSet_ || excludedClass_ != classIndex_) {
            if (!ComputeExclusion(classes)) {
                active_ = false;
                failed_ = true;
                return false;
            }
            excludedSet_ = currentSet_;
            excludedClass_ = classIndex_;
        }
        PrepareSignatureNeeds(classes);
        const std::vector<uint32_t>* list = settings_.restriction;
        if (list)
            keepFound_ = false; // a restricted scan's hits say nothing of the other records
        bool exhausted = true;
        if (!list && narrowing_ && !keptDone_) {
            if (!KeptHitStep(exhausted)) {
                active_ = false;
                failed_ = true;
                return false;
            }
            if (exhausted && narrowEnd_ < records) {
                // The records the kept hits' search did not reach are scanned as usual.
                keptDone_ = true;
                scanRecord_ = narrowEnd_;
                continue;
            }
        } else if (!list) {
            uint32_t openEnd = 0; // records before it lie in a bucket found open
            while (scanRecord_ < records) {
                const uint32_t r = scanRecord_;
                if (r >= openEnd) {
                    const uint32_t bucket = r / params_.bucketSize;
                    uint32_t open = 0;
                    if (!NextOpenBucket(bucket, open)) {
                        active_ = false;
                        failed_ = true;
                        return false;
                    }
                    // The bucket is closed, so the scan jumps to the first record of the next open
                    // one, or to the end of the group.
                    if (open != bucket) {
                        scanRecord_ =
                            static_cast<uint32_t>(std::min<uint64_t>(uint64_t{open} * params_.bucketSize, records));
                        continue;
                    }
                    openEnd =
                        static_cast<uint32_t>(std::min<uint64_t>((uint64_t{bucket} + 1) * params_.bucketSize, records));
                    // The block's signatures are tested once the scan has passed it: a list of
                    // many hits waits for each of them otherwise.
                    if (needCount_ >= 0)
                        __builtin_prefetch(signatureWords_.get() + size_t{group.first + r} * 2);
                }
                const uint32_t blk = r / params_.blockRecords;
                if (collected_ && collectedBlock_ != blk) {
                    const uint32_t mask = collected_;
                    collected_ = 0;
                    if (!ScanBlock(static_cast<uint32_t>(collectedBlock_), mask, classes)) {
                        active_ = false;
                        failed_ = true;
                        return false;
                    }
                    // Record r is not taken yet and scanRecord_ still points to it, so the next
                    // call goes on with it and with no candidates waiting.
                    if (pendingHits_ > 0) {
                        exhausted = false;
                        break;
                    }
                }
                collectedBlock_ = blk;
                collected_ |= 1u << (r % params_.blockRecords);
                ++scanRecord_;
            }
        } else {
            int64_t previous = -1;
            while (scanRecord_ < list->size()) {
                const uint32_t r = (*list)[scanRecord_];
                uint32_t open = 0;
                if (r < records && !NextOpenBucket(r / params_.bucketSize, open)) {
                    active_ = false;
                    failed_ = true;
                    return false;
                }
                if (r >= records || open != r / params_.bucketSize) {
                    ++scanRecord_;
                    continue;
                }
                const uint32_t blk = r / params_.blockRecords;
                // Besides a change of block, a record that does not come after the previous one
                // forces a scan. A list of 5, 3, 5 thus gives its hits in that order and as often
                // as listed, which one bit per record could not express.
                if (collected_ && (collectedBlock_ != blk || r <= previous)) {
                    const uint32_t mask = collected_;
                    collected_ = 0;
                    if (!ScanBlock(static_cast<uint32_t>(collectedBlock_), mask, classes)) {
                        active_ = false;
                        failed_ = true;
                        return false;
                    }
                    if (pendingHits_ > 0) {
                        exhausted = false;
                        break;
                    }
                }
                collectedBlock_ = blk;
                collected_ |= 1u << (r % params_.blockRecords);
                previous = r;
                ++scanRecord_;
            }
        }
        if (exhausted) {
            // The last block has no successor to trigger its scan, so its candidates are tested
            // here.
            if (collected_) {
                const uint32_t mask = collected_;
                collected_ = 0;
                if (!ScanBlock(static_cast<uint32_t>(collectedBlock_), mask, classes)) {
                    active_ = false;
                    failed_ = true;
                    return false;
                }
            }
            // Moved on only after the last block, as ScanBlock compares with classIndex_ and
            // PutHit stores it in the hit.
            ++classIndex_;
            scanRecord_ = 0;
            collectedBlock_ = -1;
            keptDone_ = false;
        }
    }
    return true;
}

// Called when a search has run to its end, to make its hits the base for a longer text.
void NameIndex::KeepHitsForTypingOn()
{
    if (!keepFound_) {
        // The search gave too many hits to keep: the next keystroke scans every record.
        narrowValid_ = false;
        return;
    }
    // Hits of a narrowing search point into the names kept already, unless it scanned
    // records beyond them too.
    if (narrowing_ && foundFromKept_ < found_.size()) {
        // Some names lie in narrowNames_ and some in foundNames_, so they are put together in a
        // new string before the old one is replaced. If all came from the kept names, the
        // positions stay valid and nothing is moved.
        std::string names = FoundNames();
        narrowNames_.swap(names);
    } else if (!narrowing_) {
        narrowNames_.swap(foundNames_);
    }
    // A scan in record order found them in order already; sorting them again cost as much as
    // narrowing a keystroke of few hits.
    const auto byRecord = [](const KeptHit& a, const KeptHit& b) { return a.record < b.record; };
    // With several classes the hits come class by class, so their record numbers can start again
    // from below.
    if (!std::is_sorted(found_.begin(), found_.end(), byRecord))
        std::sort(found_.begin(), found_.end(), byRecord);
    KeepFoundForNarrowing(kAllRecords);
}

// Stores the hits with the text, group and settings they belong to, which StartSearch compares
// before it narrows. Records from end on were not tested and must be scanned. The caller has to
// put the matching names into narrowNames_ first.
void NameIndex::KeepFoundForNarrowing(uint32_t end)
{
    narrowTo_.swap(found_);
    found_.clear();
    foundNames_.clear();
    foundFromKept_ = 0;
    narrowText_ = lastText_;
    narrowUsed_ = used_;
    narrowGroup_ = searchGroup_;
    narrowEnd_ = end;
    narrowValid_ = true;
}

// Joins the names of all hits in one string and points the hits to it. This relies on hits from
// kept names standing before scanned ones in found_. Afterwards the positions fit the returned
// string only, so the caller must put it in place at once.
std::string NameIndex::FoundNames()
{
    std::string names;
    for (size_t i = 0; i < found_.size(); ++i) {
        const std::string& from = i < foundFromKept_ ? narrowNames_ : foundNames_;
        const char* name = from.data() + found_[i].nameAt;
        found_[i].nameAt = static_cast<uint32_t>(names.size());
        names.append(name);
        names.push_back('\0');
    }
    return names;
}

// Saves the work of a search that was stopped by further typing. Hits still waiting in the ring
// are in found_ as well, so dropping the ring loses none.
void NameIndex::KeepPausedHitsForTypingOn()
{
    // Only a scan of one class in record order has tested every record before the one it
    // reached; a class of several would leave names that a later class takes.
    if (!active_ || failed_ || !keepFound_ || hasSpecial_ || used_.restriction || settings_.restriction ||
        currentSet_ != 1 || !sets_[1] || sets_[1]->ClassCount() != 1 || collected_ != 0)
        return;
    uint32_t end = scanRecord_;
    if (classIndex_ >= sets_[1]->ClassCount())
        end = kAllRecords; // the scan has ended, the search not yet
    else if (narrowing_ && !keptDone_)
        end = scanRecord_ < narrowTo_.size() ? std::min(narrowTo_[scanRecord_].record, narrowEnd_) : narrowEnd_;
    if (end == 0)
        return;
    std::string names = FoundNames();
    narrowNames_.swap(names);
    KeepFoundForNarrowing(end);
    active_ = false;
}

// Hands over the next waiting hit and scans on if there is none. On false the caller's hit is left
// as it was, and failed_ tells an error from the end of the search.
bool NameIndex::NextHit(NameIndexHitPtr& hit)
{
    if (pendingHits_ == 0) {
        if (!active_ || !HitStep() || pendingHits_ == 0)
            return false;
    }
    // A hit nobody else holds takes the next one in place: a search of many hits then makes
    // no hit and no name per hit. One held elsewhere stays as it was.
    // The ring's slot takes the old hit in exchange: the scan writes every field of a slot.
    if (hit && hit.UseCount() == 1) {
        // Field by field: the names trade buffers, the rest is copied (a whole swap of the
        // hits cost more than reading the name).
        NameIndexHit& slot = ring_[readPos_];
        NameIndexHit& out = *hit;
        out.name.swap(slot.name);
        out.highlight = slot.highlight;
        out.reference = slot.reference;
        out.region = slot.region;
        out.subregion = slot.subregion;
        out.kind = slot.kind;
        out.flag = slot.flag;
        out.special = slot.special;
        out.groupRecord = slot.groupRecord;
        out.indexRecord = slot.indexRecord;
        out.classIndex = slot.classIndex;
        out.recordsTested = slot.recordsTested;
        out.blocksRead = slot.blocksRead;
    } else {
        NameIndexHitPtr copy(new (std::nothrow) NameIndexHit);
        if (!copy) {
            // The hit stays in the ring, but the search is closed and marked as failed.
            active_ = false;
            failed_ = true;
            return Fail(kAddressErrorAllocation);
        }
        copy->CopyFrom(ring_[readPos_]);
        hit = copy;
    }
    readPos_ = readPos_ + 1 == kRingSize ? kRingKept : readPos_ + 1;
    --pendingHits_;
    return true;
}

// Fetches the first hit and wraps it in a cursor. A search without hits gives a cursor with a null
// hit, while no search or a failed one gives a null cursor. The cursor goes on through NextHit of
// this index, so a new StartSearch changes what an older cursor returns.
NameIndexCursorPtr NameIndex::TakeCursor()
{
    if (!active_ && pendingHits_ == 0)
        return NameIndexCursorPtr();
    NameIndexHitPtr hit;
    const bool found = NextHit(hit);
    if (failed_)
        return NameIndexCursorPtr();
    NameIndexCursorPtr cursor(new (std::nothrow) NameIndexCursor(this, found ? hit : NameIndexHitPtr()));
    if (!cursor)
        Fail(kAddressErrorAllocation);
    return cursor;
}
