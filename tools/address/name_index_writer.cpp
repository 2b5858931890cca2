/*
 * Builds a name index in memory: block files with names, attributes and references, an ".stb" word
 * table with the search bitmaps, and an optional prefix trie. Names are broken into n-grams, each
 * n-gram or attribute value gets a logical number, and remap leads from there to a physical
 * bitmap, which several logical numbers may share. The numbering must be finished before data
 * blocks and bitmaps are filled, and the header is filled in last, when the places of the tables
 * are known. Work on the tolerant comparisons is kept between builds in a cache guarded by a
 * mutex.
 */
#include "tools/address/name_index_writer.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "addresssearch/name_index.h"
#include "addresssearch/prefix_compare.h"
#include "base/byte_order.h"
#include "mapdata/char_tables.h"

namespace addresswriter {

namespace {

using Set256 = std::vector<bool>;

// Rounds up without forming a + b - 1, which could overflow. CeilDiv(33, 32) gives 1 + 1 = 2. The
// divisor must not be zero.
uint32_t CeilDiv(uint32_t a, uint32_t b)
{
    return a / b + (a % b != 0);
}

bool Refuse(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

void PutWord(Bytes& out, uint32_t w)
{
    byteorder::AppendLE(out, 4, w);
}

// Appends 256 flags as eight words; character c is bit c % 32 of word c / 32, so 'A' (65) is bit 1
// of the third word.
void PutSet(std::vector<uint32_t>& words, const Set256& set)
{
    for (uint32_t w = 0; w < 8; ++w) {
        uint32_t v = 0;
        for (uint32_t b = 0; b < 32; ++b)
            v |= set[w * 32 + b] ? 1u << b : 0u;
        words.push_back(v);
    }
}

// The n-grams a name offers to the exact comparison: bigrams over the name with a space on
// either side and behind the name start, single characters and trigrams of letters. The
// record signatures (NamePairSignature) hold the same bigrams.
struct NameGrams {
    std::set<std::pair<uint8_t, uint8_t>> pairs;
    std::set<uint8_t> singles;
    std::set<uint32_t> trigrams;
};

// Works on the folded name. One that folds to "AB" gives the pairs (0, ' '), (' ', ' '), (0, 'A'),
// (' ', 'A'), ('A', 'B') and ('B', ' '), the singles A and B, and no trigram. The first two pairs
// go to each name, even an empty one, and BuildNameIndex can therefore count on them.
NameGrams GramsOf(const std::string& name)
{
    const std::string f = FoldQueryText(name);
    NameGrams g;
    g.pairs.insert({0, ' '});
    g.pairs.insert({' ', ' '});
    if (!f.empty())
        g.pairs.insert({0, static_cast<uint8_t>(f[0])});
    const std::string s = " " + f + " ";
    for (size_t i = 0; i + 1 < s.size(); ++i)
        g.pairs.insert({static_cast<uint8_t>(s[i]), static_cast<uint8_t>(s[i + 1])});
    for (char c : f) {
        if (c != ' ')
            g.singles.insert(static_cast<uint8_t>(c));
    }
    // The bound is written as i + 2 < size because size - 2 would wrap around for a name shorter
    // than two characters.
    for (size_t i = 0; i + 2 < f.size(); ++i) {
        if (f[i] != ' ' && f[i + 1] != ' ' && f[i + 2] != ' ')
            g.trigrams.insert(
                TrigramKey(static_cast<uint8_t>(f[i]), static_cast<uint8_t>(f[i + 1]), static_cast<uint8_t>(f[i + 2])));
    }
    return g;
}

// The n-grams a name offers to a tolerant comparison, as keys: a pair (a, b) as a << 8 | b, a
// single character c as kSingleKey | c; ascending.
constexpr uint32_t kSingleKey = 0x10000;

// Finds them by running the comparison itself from every place of the name over short typed
// texts: a typed pair meets the name where some text holding it does, and the comparison
// decides a text's characters one place after the other, so a text cut behind the pair still
// matches there. A pair whose first character may be the second of a form the kind allows
// (UE for Ü, an E the kind skips) is also tried behind the characters that may begin that
// form. The places of a name share their texts with the other names and with the indexes
// written before, so each is worked out once.
class TolerantGrams {
public:
    explicit TolerantGrams(MatchKind kind) : kind_(kind) {}

    // Tries the name from each of its places and collects what can be typed there. Place 0 also
    // yields the pairs (0, c), and the start of a word the pairs (' ', c). The result is sorted
    // and free of repeats, so a record enters the list of a key only once.
    std::vector<uint32_t> Of(const std::string& name)
    {
        // The name's end counts as a space, as for the exact comparison.
        const std::string spaced = name + " ";
        std::vector<uint32_t> keys{uint32_t{' '}, uint32_t{' '} << 8 | ' '}; // (0, ' '), (' ', ' ')
        for (size_t i = 0; i < spaced.size(); ++i) {
            const Place place = At(spaced.substr(i, kPlaceChars));
            keys.insert(keys.end(), place.pairs.begin(), place.pairs.end());
            // The name is not folded here, so a word start is recognised by the character before
            // it folding to a space or being mapped to one as a separator.
            const bool wordStart = i == 0 || FoldUpperTable[static_cast<uint8_t>(spaced[i - 1])] == ' ' ||
                                   SeparatorTable[static_cast<uint8_t>(spaced[i - 1])] == ' ';
            for (uint8_t c : place.first) {
                if (c != ' ')
                    keys.push_back(kSingleKey | c);
                if (i == 0)
                    keys.push_back(c); // (0, c)
                if (wordStart)
                    keys.push_back(uint32_t{' '} << 8 | c);
            }
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return keys;
    }

private:
    // A typed text of kMaxTyped characters reads fewer name characters than this.
    static constexpr size_t kMaxTyped = 4;
    static constexpr size_t kPlaceChars = 16;
    // Limit for the cached places of one kind.
    static constexpr size_t kPlacesKept = 1u << 15;

    // What can be typed at one place of a name. The same pair may be listed more than once,
    // because Extend can reach it behind different leading characters; Of removes the repeats.
    struct Place {
        std::vector<uint8_t> first;  // typed characters that match here
        std::vector<uint32_t> pairs; // typed pairs that match here
    };

    // Any grade but GradeNone counts as a match. The number of consumed characters is required by
    // the call and not used.
    bool Matches(const char* place, const char* typed) const
    {
        int32_t consumed = 0;
        return ComparePrefix(kind_, place, typed, consumed, nullptr, false) != GradeNone;
    }

    // The typed characters (folds) a comparison may take at a place: each one it takes equals
    // a name character's fold or its umlaut partner, has the base letter of one, or is the E
    // or S of a two-letter form (an E also where the kind skips one).
    static std::vector<uint8_t> Candidates(const std::string& place)
    {
        bool base[256] = {}, typed[256] = {};
        base[uint8_t{'E'}] = base[uint8_t{'S'}] = true;
        typed[uint8_t{'E'}] = typed[uint8_t{'S'}] = true;
        for (char ch : place) {
            const uint8_t x = static_cast<uint8_t>(ch), f = FoldUpperTable[x];
            typed[f] = typed[UmlautPartnerTable[f]] = true;
            base[FoldBaseTable[x]] = base[FoldBaseTable[f]] = true;
        }
        // Typed texts are compared folded, so only characters that some character folds to are
        // worth trying. Zero is left out since it ends a typed text.
        bool folds[256] = {};
        for (uint32_t c = 1; c < 256; ++c)
            folds[FoldUpperTable[c]] = true;
        // This is only a first sieve that spares Extend from trying the whole character set at
        // each step. A candidate too many costs a comparison that fails; one too few would lose an
        // n-gram, and with it matches in the search.
        std::vector<uint8_t> out;
        for (uint32_t c = 1; c < 256; ++c) {
            if (folds[c] && (typed[c] || base[FoldBaseTable[c]]))
                out.push_back(static_cast<uint8_t>(c));
        }
        return out;
    }

    // Searches depth first: each candidate is put at the end of the typed text, and a text that
    // does not match ends its branch, since longer ones cannot match either. The first character
    // goes to first; later ones are recorded as a pair with the character before them. For a
    // matching "UEB" that is U, then (U, E), then (E, B), the last only if the form rule below
    // lets the search go on. All levels share the one buffer, which has room for kMaxTyped
    // characters and the closing zero.
    void Extend(const std::string& place, const std::vector<uint8_t>& candidates, char* typed, size_t length,
                Place& out) const
    {
        for (uint8_t c : candidates) {
            typed[length] = static_cast<char>(c);
            typed[length + 1] = 0;
            if (!Matches(place.c_str(), typed))
                continue;
            if (length == 0)
                out.first.push_back(c);
            else
                out.pairs.push_back(uint32_t{static_cast<uint8_t>(typed[length - 1])} << 8 | c);
            // Behind a character the kind takes as typed the next one begins afresh.
            const bool inForm = std::none_of(typed, typed + length + 1,
                                             [&](char x) { return ComparesAsTyped(kind_, static_cast<uint8_t>(x)); });
            // The second character is always tried, as pairs need it. Beyond that the search goes
            // on only while none of the typed characters is one the kind takes as typed, and it
            // stops at four characters.
            if (length + 1 < kMaxTyped && (length == 0 || inForm))
                Extend(place, candidates, typed, length + 1, out);
        }
        typed[length] = 0;
    }

    // The cache is shared by all instances, one map for each kind. The lock is not held while a
    // place is worked out, so two threads may do the same work; the second emplace then changes
    // nothing. The result is returned as a copy because another thread may clear the map at once.
    Place At(const std::string& place)
    {
        static std::mutex lock;
        static std::map<std::string, Place> kept[4];
        std::map<std::string, Place>& places = kept[static_cast<int32_t>(kind_)];
        {
            const std::lock_guard<std::mutex> hold(lock);
            const auto known = places.find(place);
            if (known != places.end())
                return known->second;
        }
        Place out;
        char typed[kMaxTyped + 1] = {};
        Extend(place, Candidates(place), typed, 0, out);
        const std::lock_guard<std::mutex> hold(lock);
        // Hundreds of thousands of names have millions of places: the common ones come back
        // soon enough, and the memory stays bounded.
        if (places.size() >= kPlacesKept)
            places.clear();
        places.emplace(place, out);
        return out;
    }

    MatchKind kind_;
};

// Words of ".stb" with tables that must not cross a page end.
struct StbWords {
    std::vector<uint32_t> words;
    uint32_t pageWords;
    // Fills up with zero words to the next page start; at a page start it adds nothing.
    void PadToPage()
    {
        while (words.size() % pageWords != 0)
            words.push_back(0);
    }
    // Start word of a block of count words, on one page when onePage.
    uint32_t Place(const std::vector<uint32_t>& block, bool onePage)
    {
        // With 128-word pages and 100 words used in the last one, a block of 40 that must stay on
        // one page is preceded by 28 zero words and starts at the next page. A block larger than a
        // page would still cross one, so callers must see to the size themselves.
        const uint32_t used = static_cast<uint32_t>(words.size() % pageWords);
        if (onePage && used != 0 && used + block.size() > pageWords)
            PadToPage();
        const uint32_t at = static_cast<uint32_t>(words.size());
        words.insert(words.end(), block.begin(), block.end());
        return at;
    }
};

} // namespace

// Goes through numbering, data blocks, block files and ".stb" in that order, each step relying on
// the results of the one before. Grams, key lists and number lists are indexed by a record's
// position among all given records, while blocks and signatures use record numbers, which have
// gaps between groups. A refusal can come after the block files are filled, so files must not be
// used when the result is false.
bool BuildNameIndex(const std::vector<NameIndexGroupInput>& groups, const NameIndexOptions& options,
                    NameIndexFiles& files, std::string* error)
{
    // Must come before the first name is folded or compared, as those steps read the character
    // tables.
    InitCharTables();
    const uint32_t R = options.blockRecords;
    const uint32_t B = options.bucketSize;
    const uint32_t alignment = options.groupAlignment ? options.groupAlignment : R;
    // R is tested for zero first, which keeps alignment % R from dividing by zero. The alignment
    // must be a multiple of R so that each group begins a new data block.
    if (R == 0 || R > kNameIndexMaxBlockRecords || B == 0 || alignment % R != 0)
        return Refuse(error, "bad block records, bucket size or group alignment");
    if (groups.empty() || (!options.grouped && groups.size() != 1))
        return Refuse(error, "an ungrouped index has exactly one group");

    // Record numbers of the groups.
    std::vector<uint32_t> firsts;
    uint32_t next = 0;
    for (const NameIndexGroupInput& g : groups) {
        // With an alignment of 32, groups of 40 and 10 records get the numbers 0 to 39 and 64 to
        // 73. The numbers 40 to 63 belong to no record, and the record count is 74.
        next = CeilDiv(next, alignment) * alignment;
        firsts.push_back(next);
        next += static_cast<uint32_t>(g.records.size());
    }
    const uint32_t recordCount = next;

    // Character sets of the code tables.
    std::vector<NameGrams> grams;
    Set256 attributes[3] = {Set256(256), Set256(256), Set256(256)};
    std::set<uint8_t> chars;
    std::set<std::pair<uint8_t, uint8_t>> allPairs;
    std::set<uint32_t> allTrigrams;
    for (const NameIndexGroupInput& g : groups) {
        for (const NameIndexRecord& r : g.records) {
            grams.push_back(GramsOf(r.name));
            attributes[0][r.kind] = attributes[1][r.region] = attributes[2][r.subregion] = true;
            for (const auto& p : grams.back().pairs) {
                allPairs.insert(p);
                chars.insert(p.first);
                chars.insert(p.second);
            }
            if (options.trigrams)
                allTrigrams.insert(grams.back().trigrams.begin(), grams.back().trigrams.end());
        }
    }
    // The n-grams of the tolerant comparisons, by kind (Umlaut, UmlautBase, Base) and key,
    // with the records (in the order of grams) that offer them.
    std::vector<std::vector<uint32_t>> tolerantKeys[3];
    std::map<uint32_t, std::vector<uint32_t>> tolerantRecords[3];
    for (int32_t kind = 1; kind < 4 && options.tolerantBitmaps; ++kind) {
        TolerantGrams offered(static_cast<MatchKind>(kind));
        // Counts on across groups without the gaps of the record numbers, in step with grams.
        uint32_t record = 0;
        for (const NameIndexGroupInput& g : groups) {
            for (const NameIndexRecord& r : g.records) {
                tolerantKeys[kind - 1].push_back(offered.Of(r.name));
                for (uint32_t key : tolerantKeys[kind - 1].back())
                    tolerantRecords[kind - 1][key].push_back(record);
                ++record;
            }
        }
    }
    // The tolerant comparisons may meet typed letters that no name holds as such (an accent
    // the names lack): their tables know every character a typed text can fold to.
    std::set<uint8_t> tolerant = chars;
    for (uint32_t c = 1; c < 256; ++c) {
        const std::string folded = FoldQueryText(std::string(1, static_cast<char>(c)));
        if (folded.size() == 1 && folded[0] != 0)
            tolerant.insert(static_cast<uint8_t>(folded[0]));
    }

    // Logical numbers in the reader's order, with their physical numbers.
    std::vector<uint32_t> remap{0}; // 0: flagged records
    // Physical number 0 is the bitmap of flagged records, so counting starts at 1.
    uint32_t physicalCount = 1;
    std::map<uint32_t, uint32_t> attributePhysical[3]; // value -> physical
    for (int32_t a = 0; a < 3; ++a) {
        for (uint32_t v = 0; v < 256; ++v) {
            if (attributes[a][v]) {
                attributePhysical[a][v] = physicalCount;
                remap.push_back(physicalCount++);
            }
        }
    }
    std::map<uint8_t, uint32_t> singlePhysical;
    std::map<std::pair<uint8_t, uint8_t>, uint32_t> pairPhysical;
    // The code tables do not store logical numbers: these follow from the order of the set bits.
    // Each entry appended to remap must therefore come in the same order as its bit here:
    // attribute values first, then for each kind its singles and its pairs row by row. If records
    // have only the kinds 2 and 5 and the region 1, these get the logical numbers 1, 2 and 3.
    std::vector<uint32_t> codeWords;
    for (int32_t a = 0; a < 3; ++a)
        PutSet(codeWords, attributes[a]);
    struct TolerantSlot {
        uint32_t slot; // in remap
        int32_t kind;
        uint32_t key;
    };
    std::vector<TolerantSlot> tolerantSlots; // physical numbers given once the exact ones are known
    // Without tolerant bitmaps each n-gram is taken as offered, because all of them then lead to a
    // bitmap of all records. With them, a key that no name offers gets no bit and no number.
    const auto offered = [&](int32_t kind, uint32_t key) {
        return !options.tolerantBitmaps || tolerantRecords[kind - 1].count(key) != 0;
    };
    // Kind 0 is the exact comparison, whose bitmaps are numbered at once. The tolerant kinds 1 to
    // 3 put a zero into remap and note the slot, to be filled when their record lists can be
    // compared with the exact ones.
    for (int32_t kind = 0; kind < 4; ++kind) {
        const std::set<uint8_t>& cs = kind == 0 ? chars : tolerant;
        Set256 singles(256), rows(256), columns(256);
        for (uint8_t c : cs) {
            // The name start and the space occur in pairs only and get no single bitmap.
            if (c != 0 && c != ' ' && (kind == 0 || offered(kind, kSingleKey | c)))
                singles[c] = true;
            rows[c] = true;
            if (c != 0)
                columns[c] = true;
        }
        // The row of the name start is present even for an index without records.
        rows[0] = true;
        PutSet(codeWords, singles);
        PutSet(codeWords, rows);
        PutSet(codeWords, columns);
        for (uint32_t c = 1; c < 256; ++c) {
            if (!singles[c])
                continue;
            if (kind == 0) {
                singlePhysical[static_cast<uint8_t>(c)] = physicalCount;
                remap.push_back(physicalCount++);
            } else {
                tolerantSlots.push_back({static_cast<uint32_t>(remap.size()), kind, kSingleKey | c});
                remap.push_back(0);
            }
        }
        // Only characters set in rows have an entry set of eight words, in ascending order. A kind
        // with n rows thus takes 24 + 8 * n words: three sets for singles, rows and columns, and
        // then the entry sets.
        for (uint32_t r = 0; r < 256; ++r) {
            if (!rows[r])
                continue;
            Set256 entries(256);
            for (uint32_t c = 0; c < 256; ++c) {
                if (!columns[c])
                    continue;
                const std::pair<uint8_t, uint8_t> p{static_cast<uint8_t>(r), static_cast<uint8_t>(c)};
                if (kind == 0) {
                    if (allPairs.count(p)) {
                        entries[c] = true;
                        pairPhysical[p] = physicalCount;
                        remap.push_back(physicalCount++);
                    }
                } else if (offered(kind, r << 8 | c)) {
                    entries[c] = true;
                    tolerantSlots.push_back({static_cast<uint32_t>(remap.size()), kind, r << 8 | c});
                    remap.push_back(0);
                }
            }
            PutSet(codeWords, entries);
        }
    }
    // The code tables must lie on one page, so the page size is doubled until they fit: 200 words
    // need 804 bytes and turn 512 into 1024. Rounding down to whole words afterwards cannot undo
    // this, as the size needed is itself a multiple of 4.
    uint32_t pageSize = std::max<uint32_t>(options.pageSize, 512);
    while ((codeWords.size() + 1) * 4 > pageSize)
        pageSize *= 2;
    pageSize = pageSize / 4 * 4;
    const uint32_t pageWords = pageSize / 4;
    std::vector<uint32_t> trigramKeys(allTrigrams.begin(), allTrigrams.end());
    // The key list lies in one page; leaving keys out only narrows the search less.
    if (trigramKeys.size() > pageWords - 1)
        trigramKeys.resize(pageWords - 1);
    // Physical numbers never outnumber logical ones, so this limit keeps both apart from the
    // kNoBitmap mark.
    if (remap.size() + trigramKeys.size() >= kNoBitmap)
        return Refuse(error, "too many bitmaps");
    // The trigrams' logical numbers follow those of the code tables, in the order of the key list.
    std::map<uint32_t, uint32_t> trigramPhysical;
    for (uint32_t key : trigramKeys) {
        trigramPhysical[key] = physicalCount;
        remap.push_back(physicalCount++);
    }
    // A tolerant n-gram offered by just the records of another bitmap shares it: mostly the
    // exact bitmap of the same letters.
    std::map<std::vector<uint32_t>, uint32_t> physicalOfRecords;
    {
        // The lists here and in tolerantRecords hold ascending positions into grams without
        // repeats, so two equal lists mean the same set of records. Where exact bitmaps are equal
        // among themselves, emplace keeps the lowest physical number.
        std::map<uint32_t, std::vector<uint32_t>> exactRecords; // by physical number
        for (uint32_t record = 0; record < grams.size(); ++record) {
            for (uint8_t c : grams[record].singles)
                exactRecords[singlePhysical[c]].push_back(record);
            for (const auto& p : grams[record].pairs)
                exactRecords[pairPhysical[p]].push_back(record);
        }
        for (auto& [physical, records] : exactRecords)
            physicalOfRecords.emplace(std::move(records), physical);
    }
    std::map<uint32_t, uint32_t> tolerantPhysical[3]; // by key
    // Returns the bitmap that already has exactly these records, or else gives out the next
    // physical number and remembers the list.
    const auto physicalOf = [&](std::vector<uint32_t>&& records) {
        const auto known = physicalOfRecords.find(records);
        if (known != physicalOfRecords.end())
            return known->second;
        physicalOfRecords.emplace(std::move(records), physicalCount);
        return physicalCount++;
    };
    uint32_t everyPhysical = kNoBitmap;
    // All tolerant n-grams then share one bitmap of all records, which rules nothing out. If there
    // are records, no new bitmap is made for it: GramsOf gives (0, ' ') to each name, so an exact
    // bitmap with this list already exists.
    if (!options.tolerantBitmaps && !tolerantSlots.empty()) {
        std::vector<uint32_t> everyRecord(grams.size());
        for (uint32_t record = 0; record < grams.size(); ++record)
            everyRecord[record] = record;
        everyPhysical = physicalOf(std::move(everyRecord));
    }
    // A kind and key have only one slot, as single keys lie above the range of the pair keys. The
    // record list can therefore be moved out instead of copied.
    for (const TolerantSlot& t : tolerantSlots) {
        const uint32_t physical =
            options.tolerantBitmaps ? physicalOf(std::move(tolerantRecords[t.kind - 1][t.key])) : everyPhysical;
        remap[t.slot] = physical;
        tolerantPhysical[t.kind - 1][t.key] = physical;
    }
    // Hundreds of thousands of names make lists of millions of records: they are done with.
    std::map<std::vector<uint32_t>, uint32_t>().swap(physicalOfRecords);
    for (auto& records : tolerantRecords)
        std::map<uint32_t, std::vector<uint32_t>>().swap(records);
    const uint32_t bitmapCount = physicalCount;

    // Physical numbers of every record.
    std::vector<std::vector<uint32_t>> numbers;
    size_t at = 0;
    for (const NameIndexGroupInput& g : groups) {
        for (const NameIndexRecord& r : g.records) {
            const size_t record = at++;
            const NameGrams& gr = grams[record];
            // A record's list may name a bitmap twice, since different n-grams can share one. That
            // does no harm, because the numbers are only used to set bits.
            std::vector<uint32_t> n{attributePhysical[0][r.kind], attributePhysical[1][r.region],
                                    attributePhysical[2][r.subregion]};
            if (everyPhysical != kNoBitmap)
                n.push_back(everyPhysical);
            for (int32_t kind = 1; kind < 4 && options.tolerantBitmaps; ++kind) {
                // The lookup with at() relies on each key from TolerantGrams having had a slot,
                // which means that its characters must be in the tolerant set.
                for (uint32_t key : tolerantKeys[kind - 1][record])
                    n.push_back(tolerantPhysical[kind - 1].at(key));
                std::vector<uint32_t>().swap(tolerantKeys[kind - 1][record]);
            }
            if (r.flag)
                n.push_back(0);
            for (uint8_t c : gr.singles)
                n.push_back(singlePhysical[c]);
            for (const auto& p : gr.pairs)
                n.push_back(pairPhysical[p]);
            for (uint32_t key : gr.trigrams) {
                // Trigrams cut from the key list have no bitmap and are passed over.
                auto it = trigramPhysical.find(key);
                if (it != trigramPhysical.end())
                    n.push_back(it->second);
            }
            numbers.push_back(std::move(n));
        }
    }

    // Data blocks.
    const uint32_t blockCount = CeilDiv(recordCount, R);
    // A block begins either with one 32-bit word per bitmap or with three attribute bytes per
    // record and four bytes of flag bits. For 32 records the second form takes 100 bytes.
    const uint32_t attributeArea = options.bitmapMode ? bitmapCount * 4 : R * 3 + 4;
    std::vector<Bytes> blocks(blockCount);
    uint32_t nameLimit = 1;
    {
        std::vector<const NameIndexRecord*> byRecord(recordCount, nullptr);
        std::vector<const std::vector<uint32_t>*> numbersOf(recordCount, nullptr);
        size_t k = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t i = 0; i < groups[g].records.size(); ++i) {
                byRecord[firsts[g] + i] = &groups[g].records[i];
                numbersOf[firsts[g] + i] = &numbers[k++];
            }
        }
        for (uint32_t b = 0; b < blockCount; ++b) {
            Bytes& out = blocks[b];
            out.assign(attributeArea, 0);
            std::vector<uint32_t> refs;
            for (uint32_t r = 0; r < R && b * R + r < recordCount; ++r) {
                const NameIndexRecord* rec = byRecord[b * R + r];
                // Numbers between groups have neither name nor reference. As each group starts a
                // block, such a gap can only be the tail of a block, and the names before it still
                // count up from the block's first record.
                if (!rec)
                    continue;
                if (options.bitmapMode) {
                    for (uint32_t n : *numbersOf[b * R + r]) {
                        // Record r of the block is bit r of the bitmap's word, stored low byte
                        // first. Record 9 sets 0x02 in the second byte.
                        for (int i = 0; i < 4; ++i)
                            out[4 * n + i] |= static_cast<uint8_t>((1u << r) >> (8 * i));
                    }
                } else {
                    out[3 * r] = rec->kind;
                    out[3 * r + 1] = rec->region;
                    out[3 * r + 2] = rec->subregion;
                    if (rec->flag)
                        out[R * 3 + r / 8] |= static_cast<uint8_t>(1u << (r % 8));
                }
                const uint32_t length = static_cast<uint32_t>(rec->name.size());
                nameLimit = std::max(nameLimit, length);
                // A length of 1 to 255 takes one byte. Zero there says that the length follows in
                // four bytes, so 300 is written as 0, 2C, 01, 00, 00 and an empty name as five
                // zero bytes.
                if (length > 0 && length < 256) {
                    out.push_back(static_cast<uint8_t>(length));
                } else {
                    out.push_back(0);
                    PutWord(out, length);
                }
                out.insert(out.end(), rec->name.begin(), rec->name.end());
                refs.push_back(rec->reference);
            }
            // The references follow all the names of the block, in the same record order.
            for (uint32_t ref : refs)
                PutWord(out, ref);
        }
    }
    uint32_t blockLimit = attributeArea;
    for (const Bytes& b : blocks)
        blockLimit = std::max(blockLimit, static_cast<uint32_t>(b.size()));
    // Rounded up to whole words; with fixed blocks this is the size to which each block is padded.
    blockLimit = CeilDiv(blockLimit, 4) * 4;

    const uint32_t perFile = options.blocksPerFile;
    const uint32_t fileCount = perFile == 0 ? 1 : std::max(1u, CeilDiv(blockCount, perFile));
    if (fileCount > kNameIndexMaxFiles)
        return Refuse(error, "more than ten block files");
    // With 4 blocks to a super block and a block limit of 100, block 6 of a file lies at 1 * 400 +
    // 2 * 100 = 600. With one block to a super block only the super stride counts. Without fixed
    // blocks both strides are zero and an offset list takes their place.
    const uint32_t perSuper = options.fixedBlocks ? std::max(1u, options.blocksPerSuperBlock) : 0;
    const uint32_t blockStride = options.fixedBlocks && perSuper > 1 ? blockLimit : 0;
    const uint32_t superStride = options.fixedBlocks ? (perSuper > 1 ? perSuper * blockLimit : blockLimit) : 0;
    files.blockFiles.assign(fileCount, Bytes());
    std::vector<uint32_t> offsets;
    for (uint32_t b = 0; b < blockCount; ++b) {
        const uint32_t f = perFile == 0 ? 0 : b / perFile;
        const uint32_t j = perFile == 0 ? b : b % perFile;
        Bytes& file = files.blockFiles[f];
        if (options.fixedBlocks) {
            const uint32_t offset = (j / perSuper) * superStride + (j % perSuper) * blockStride;
            file.resize(offset, 0);
            Bytes block = blocks[b];
            block.resize(blockLimit, 0);
            file.insert(file.end(), block.begin(), block.end());
        } else {
            // The offset counts from the start of the block's own file, not across files.
            offsets.push_back(static_cast<uint32_t>(file.size()));
            file.insert(file.end(), blocks[b].begin(), blocks[b].end());
        }
    }

    // Special list and group table.
    std::vector<uint32_t> special;
    // A count, then five words for each group: its key, its first and end record number, and the
    // start and end of its part of the special list. That list holds positions within the group,
    // not record numbers. Both ends are exclusive.
    std::vector<uint32_t> groupTable{static_cast<uint32_t>(groups.size())};
    for (size_t g = 0; g < groups.size(); ++g) {
        const uint32_t start = static_cast<uint32_t>(special.size());
        for (uint32_t i = 0; i < groups[g].records.size(); ++i) {
            if (groups[g].records[i].special)
                special.push_back(i);
        }
        groupTable.insert(groupTable.end(),
                          {groups[g].key, firsts[g], firsts[g] + static_cast<uint32_t>(groups[g].records.size()), start,
                           static_cast<uint32_t>(special.size())});
    }

    // ".stb".
    StbWords stb{std::vector<uint32_t>(kNameIndexHeaderBytes / 4, 0), pageWords};
    stb.PadToPage();
    // Refers to the vector itself and not to its elements, so it stays valid while tables are
    // added.
    std::vector<uint32_t>& h = stb.words;
    const uint32_t paramAt = 20;
    // Places are counted in words. Zero can stand for an absent table because the header takes the
    // first page.
    const uint32_t groupAt = options.grouped ? stb.Place(groupTable, true) : 0;
    if (options.grouped && groupTable.size() > pageWords)
        return Refuse(error, "the group table does not fit in a page");
    const uint32_t codeAt = stb.Place(codeWords, true);
    std::vector<uint32_t> trigramWords{static_cast<uint32_t>(trigramKeys.size())};
    trigramWords.insert(trigramWords.end(), trigramKeys.begin(), trigramKeys.end());
    const uint32_t trigramAt = trigramKeys.empty() ? 0 : stb.Place(trigramWords, true);
    const uint32_t remapAt = stb.Place(remap, false);
    const uint32_t offsetAt = options.fixedBlocks ? 0 : stb.Place(offsets, false);
    // Position p of the special list lies at word specialAt + 1 + p, behind this leading zero.
    std::vector<uint32_t> specialWords{0};
    specialWords.insert(specialWords.end(), special.begin(), special.end());
    const uint32_t specialAt = special.empty() ? 0 : stb.Place(specialWords, false);
    uint32_t signatureAt = 0;
    if (options.signatures) {
        // Records between groups have no name: they take an empty name's word.
        std::vector<NameSignature> words(recordCount, NamePairSignature("", 0));
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t i = 0; i < groups[g].records.size(); ++i) {
                const std::string& name = groups[g].records[i].name;
                words[firsts[g] + i] = NamePairSignature(name.data(), name.size());
            }
        }
        // Four header words, then each signature as four words with the lower halves first. The
        // sums below find the records through kSignatureTableWords and kSignatureRecordWords, so
        // those constants must agree with what is appended here.
        std::vector<uint32_t> table{kSignatureMagic, kSignatureVersion, recordCount, kSignatureRecordWords};
        for (const NameSignature& w : words) {
            table.insert(table.end(), {static_cast<uint32_t>(w.low), static_cast<uint32_t>(w.low >> 32),
                                       static_cast<uint32_t>(w.high), static_cast<uint32_t>(w.high >> 32)});
        }
        // Each chunk's sum is taken over the words as the bytes they become in the file. The sums
        // are appended behind the last record, beyond the range that later chunks read, and the
        // header words are in none of them.
        for (uint32_t first = 0; first < recordCount; first += kSignatureChunkRecords) {
            Bytes chunk;
            const size_t from = kSignatureTableWords + size_t{first} * kSignatureRecordWords;
            const size_t to = kSignatureTableWords +
                              size_t{std::min(recordCount, first + kSignatureChunkRecords)} * kSignatureRecordWords;
            for (size_t i = from; i < to; ++i)
                PutWord(chunk, table[i]);
            table.push_back(SignatureChunkSum(chunk.data(), chunk.size()));
        }
        signatureAt = stb.Place(table, false);
    }
    // Bitmap pages are counted from bitmapAt, which must therefore be a page start.
    stb.PadToPage();
    const uint32_t bitmapAt = static_cast<uint32_t>(stb.words.size());

    NameIndexParameters p;
    p.pageSize = pageSize;
    p.bucketSize = B;
    p.bitmapCount = bitmapCount;
    uint32_t firstPage = 0;
    size_t k = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        NameIndexGroup group{
            groups[g].key, firsts[g], firsts[g] + static_cast<uint32_t>(groups[g].records.size()), 0, 0, firstPage};
        const uint32_t words = GroupBitmapWords(p, group);
        const uint32_t parts = GroupParts(p, group);
        std::vector<std::vector<uint32_t>> bitmaps(bitmapCount, std::vector<uint32_t>(words, 0));
        for (uint32_t i = 0; i < group.Records(); ++i) {
            // A bit stands for a bucket of B records counted from the group's start. With B = 4,
            // record 9 sets bit 2. A set bit says only that at least one record of the bucket has
            // the n-gram.
            const uint32_t bucket = i / B;
            for (uint32_t n : numbers[k + i])
                bitmaps[n][bucket / 32] |= 1u << (bucket % 32);
        }
        k += group.Records();
        for (uint32_t part = 0; part < parts; ++part) {
            for (uint32_t n = 0; n < bitmapCount; ++n) {
                uint32_t page = 0, word = 0, length = 0;
                // BitmapSliceAt alone decides where a slice lies; this loop copies up to a page of
                // words per part and lets the table grow with zeros as needed.
                BitmapSliceAt(p, group, n, part, page, word, length);
                const size_t base = bitmapAt + size_t{page} * pageWords + word;
                if (h.size() < base + length)
                    h.resize(base + length, 0);
                for (uint32_t i = 0; i < length; ++i)
                    h[base + i] = bitmaps[n][part * pageWords + i];
                // The next group starts on a fresh page. This takes the page of the slice written
                // last, so pages must not descend over the parts and bitmaps of a group.
                firstPage = page + 1;
            }
        }
    }
    stb.PadToPage();

    h[1] = paramAt;
    h[4] = groupAt;
    h[5] = codeAt;
    h[7] = trigramAt;
    h[8] = remapAt;
    h[9] = offsetAt;
    h[10] = bitmapAt;
    h[11] = specialAt;
    h[kSignatureHeaderWord] = signatureAt;
    const uint32_t params[14] = {0,
                                 pageSize,
                                 superStride,
                                 perFile,
                                 B,
                                 R,
                                 blockStride,
                                 perSuper,
                                 blockLimit,
                                 nameLimit,
                                 recordCount,
                                 bitmapCount,
                                 options.bitmapMode ? 1u : 0u,
                                 static_cast<uint32_t>(special.size())};
    for (uint32_t i = 0; i < 14; ++i)
        h[paramAt + i] = params[i];
    // The block file sizes come right behind the 14 parameters. The limit on the number of files
    // keeps them inside the header page.
    for (uint32_t f = 0; f < fileCount; ++f)
        h[paramAt + 14 + f] = static_cast<uint32_t>(files.blockFiles[f].size());
    files.stb.clear();
    for (uint32_t w : h)
        PutWord(files.stb, w);
    files.trie.clear();
    if (options.trie)
        files.trie = BuildPrefixTrie(TrieEntriesOf(groups), options.trieCutDepth);
    return true;
}

} // namespace addresswriter

namespace addresswriter {

namespace {

// Children are indexes into the node vector, since pointers would not survive its growth. A node's
// categories include those of all the nodes below it, which lets a child's record leave out the
// categories its parent lacks.
struct TrieBuildNode {
    uint8_t character = 0;
    std::map<int8_t, uint32_t> children; // ascending signed character
    std::set<uint32_t> categories;
    uint32_t depth = 0;
};

// Fills each byte from its highest bit down, so the bits 1, 0, 1 give 0xA0. Unused bits of the
// last byte stay zero.
struct BitWriter {
    Bytes bytes;
    uint64_t bits = 0;
    void Put(bool bit)
    {
        if (bits % 8 == 0)
            bytes.push_back(0);
        if (bit)
            bytes.back() |= static_cast<uint8_t>(0x80 >> (bits % 8));
        ++bits;
    }
};

} // namespace

// Makes a name findable by its later words too: "Old Mill Road" gives the whole name and, with the
// flag set to 1, "Mill Road" and "Road". Only a space starts a word, and a run of spaces gives one
// entry. The text is taken as it is, without folding.
std::vector<TrieEntry> TrieEntriesOf(const std::vector<NameIndexGroupInput>& groups)
{
    std::vector<TrieEntry> entries;
    for (const NameIndexGroupInput& g : groups) {
        for (const NameIndexRecord& r : g.records) {
            TrieEntry e;
            e.text = r.name;
            e.attribute[0] = r.region;
            e.attribute[1] = r.subregion;
            e.attribute[2] = r.kind;
            entries.push_back(e);
            e.flag = 1;
            for (size_t i = 1; i < r.name.size(); ++i) {
                if (r.name[i] != ' ' && r.name[i - 1] == ' ') {
                    e.text = r.name.substr(i);
                    entries.push_back(e);
                }
            }
        }
    }
    return entries;
}

// Collects the entries in a tree, fixes the place of each block of child records and only then
// writes, as a record contains the offset of its children's block. Entries of the same flag and
// attributes share a category. A cutDepth of 0 writes the tree whole; otherwise nodes at that
// depth are written without their children. All copies in the directory point to the same data.
Bytes BuildPrefixTrie(const std::vector<TrieEntry>& entries, uint32_t cutDepth, uint32_t copies)
{
    std::map<std::array<uint8_t, 4>, uint32_t> categoryIds;
    for (const TrieEntry& e : entries)
        categoryIds[{e.flag, e.attribute[0], e.attribute[1], e.attribute[2]}] = 0;
    uint32_t id = 0;
    // The numbers are given in key order, so a category's number is also its position in the
    // category table.
    for (auto& [key, value] : categoryIds)
        value = id++;
    std::vector<TrieBuildNode> nodes(1);
    std::set<int8_t> letterSet;
    std::map<uint8_t, std::set<int8_t>> followers;
    for (const TrieEntry& e : entries) {
        const uint32_t category = categoryIds[{e.flag, e.attribute[0], e.attribute[1], e.attribute[2]}];
        uint32_t at = 0;
        nodes[0].categories.insert(category);
        // The category is added to each node on the path. With "AB" in category 0 and "AC" in
        // category 1, the root and A have both, B only 0 and C only 1. Nodes are reached by index
        // each time because push_back may move them.
        for (size_t i = 0; i < e.text.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(e.text[i]);
            letterSet.insert(static_cast<int8_t>(c));
            // Followers are gathered per character over all texts, not per node. A node's children
            // are therefore always among the followers of its character.
            if (i + 1 < e.text.size())
                followers[c].insert(static_cast<int8_t>(e.text[i + 1]));
            auto it = nodes[at].children.find(static_cast<int8_t>(c));
            if (it == nodes[at].children.end()) {
                const uint32_t child = static_cast<uint32_t>(nodes.size());
                nodes[at].children[static_cast<int8_t>(c)] = child;
                TrieBuildNode n;
                n.character = c;
                n.depth = nodes[at].depth + 1;
                nodes.push_back(n);
                at = child;
            } else {
                at = it->second;
            }
            nodes[at].categories.insert(category);
        }
    }
    const std::vector<int8_t> letters(letterSet.begin(), letterSet.end());
    const uint32_t a = static_cast<uint32_t>(letters.size());
    const uint32_t followerBytes = (a + 7) / 8;
    // The letter must be in the list. The order is that of signed characters, so bytes from 0x80
    // up come before the ASCII letters, here as in the follower lists and child maps.
    auto letterIndex = [&](int8_t c) {
        return static_cast<uint32_t>(std::lower_bound(letters.begin(), letters.end(), c) - letters.begin());
    };
    // Follower lists of a node's character: its followers, or every letter for the root.
    auto followerList = [&](const TrieBuildNode& n, bool root) {
        if (root)
            return letters;
        const std::set<int8_t>& f = followers[n.character];
        return std::vector<int8_t>(f.begin(), f.end());
    };
    auto written = [&](const TrieBuildNode& n) { return !n.children.empty() && (cutDepth == 0 || n.depth < cutDepth); };
    // Must count exactly the bits that writeRecord puts. With two parent categories, a leaf takes
    // 4 bits and a node with five possible followers 2 + 2 + 32 + 5 = 41.
    auto recordBits = [&](const TrieBuildNode& n, uint32_t parentCategories, bool root) {
        uint64_t bits = 2 + parentCategories;
        if (written(n))
            bits += 32 + followerList(n, root).size();
        return bits;
    };

    Bytes alphabet;
    PutWord(alphabet, a);
    for (int8_t c : letters) {
        alphabet.push_back(static_cast<uint8_t>(c));
        Bytes set(followerBytes, 0);
        for (int8_t f : followers[static_cast<uint8_t>(c)]) {
            const uint32_t k = letterIndex(f);
            set[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
        }
        alphabet.insert(alphabet.end(), set.begin(), set.end());
    }
    Bytes table;
    PutWord(table, static_cast<uint32_t>(categoryIds.size()));
    for (const auto& [key, value] : categoryIds)
        table.insert(table.end(), key.begin(), key.end());

    // Six signature and version bytes and two words make 14, and each copy adds six words. With
    // one copy the alphabet begins at 38.
    const uint32_t directoryEnd = 14 + 24 * copies;
    const uint32_t tableAt = directoryEnd + static_cast<uint32_t>(alphabet.size());
    const uint32_t rootAt = tableAt + static_cast<uint32_t>(table.size());
    const uint32_t t = static_cast<uint32_t>(categoryIds.size());
    // Children blocks in breadth-first order, each byte-aligned.
    std::vector<uint32_t> order{0};
    std::map<uint32_t, uint32_t> childrenAt;
    uint64_t offset = rootAt + (recordBits(nodes[0], t, true) + 7) / 8;
    // The list grows while it is walked, which gives the breadth-first order; the loop uses an
    // index because push_back would invalidate iterators.
    for (size_t i = 0; i < order.size(); ++i) {
        const TrieBuildNode& n = nodes[order[i]];
        if (!written(n))
            continue;
        uint64_t bits = 0;
        for (const auto& [c, child] : n.children) {
            bits += recordBits(nodes[child], static_cast<uint32_t>(n.categories.size()), false);
            order.push_back(child);
        }
        childrenAt[order[i]] = static_cast<uint32_t>(offset);
        offset += (bits + 7) / 8;
    }
    auto writeRecord = [&](BitWriter& w, uint32_t index, const std::set<uint32_t>* parent) {
        const TrieBuildNode& n = nodes[index];
        const bool children = written(n);
        // The first bit says that no children follow, the second that there are some but the depth
        // limit cut them off. A leaf thus starts with 10, a cut node with 11 and a node with
        // children with 00.
        w.Put(!children);
        w.Put(!n.children.empty() && !children);
        for (uint32_t k = 0; k < t; ++k) {
            if (!parent || parent->count(k))
                w.Put(n.categories.count(k) != 0);
        }
        if (!children)
            return;
        uint32_t at = childrenAt[index];
        // The offset goes out low byte first, each byte from its highest bit, so 300 gives 2C, 01,
        // 00, 00 even when the record does not start at a byte boundary.
        for (int i = 0; i < 32; ++i)
            w.Put((at >> (8 * (i / 8) + 7 - i % 8)) & 1u);
        for (int8_t f : followerList(n, parent == nullptr))
            w.Put(n.children.count(f) != 0);
    };

    Bytes out{'P', 'T', 'R', 'I', 'E', 1};
    PutWord(out, copies);
    PutWord(out, 0);
    for (uint32_t i = 0; i < copies; ++i) {
        for (uint32_t w :
             {tableAt, static_cast<uint32_t>(table.size()), rootAt, 0u, 0u, static_cast<uint32_t>(alphabet.size())})
            PutWord(out, w);
    }
    out.insert(out.end(), alphabet.begin(), alphabet.end());
    out.insert(out.end(), table.begin(), table.end());
    BitWriter root;
    writeRecord(root, 0, nullptr);
    out.insert(out.end(), root.bytes.begin(), root.bytes.end());
    // Writes the blocks in the order in which their offsets were given. As long as recordBits and
    // writeRecord agree, the output has already reached each offset and the resize changes
    // nothing.
    for (uint32_t index : order) {
        const TrieBuildNode& n = nodes[index];
        if (!written(n))
            continue;
        BitWriter block;
        for (const auto& [c, child] : n.children)
            writeRecord(block, child, &n.categories);
        out.resize(childrenAt[index], 0);
        out.insert(out.end(), block.bytes.begin(), block.bytes.end());
    }
    return out;
}

} // namespace addresswriter
