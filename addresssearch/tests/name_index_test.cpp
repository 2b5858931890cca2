#include "addresssearch/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <set>

#include "addresssearch/name_matcher_set.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "base/byte_order.h"
#include "base/csfs_file.h"
#include "mapdata/char_tables.h"
#include "tools/address/name_index_writer.h"

namespace {

using addresswriter::Bytes;
using addresswriter::NameIndexGroupInput;
using addresswriter::NameIndexOptions;
using addresswriter::NameIndexRecord;

// Names with words, umlauts, accents, a long name and repeated prefixes.
std::vector<std::string> SampleNames()
{
    const char* first[] = {"Main",
                           "Mill",
                           "Market",
                           "M\xFCller",
                           "Ahorn",
                           "Am \xC4hrenfeld",
                           ("\xC9"
                            "cole"),
                           "Ecke",
                           "Bahnhof",
                           "Berg",
                           "Z",
                           "Mo",
                           ("S\xFC"
                            "d"),
                           "Nord"};
    const char* second[] = {"",
                            " Street",
                            ("stra\xDF"
                             "e"),
                            " Weg",
                            " am See",
                            "platz",
                            " M"};
    std::vector<std::string> names;
    for (const char* a : first)
        for (const char* b : second)
            names.push_back(std::string(a) + b);
    names.push_back(std::string(300, 'Q') + " LONG");
    return names;
}

NameIndexRecord RecordOf(const std::string& name, uint32_t i)
{
    NameIndexRecord r;
    r.name = name;
    r.kind = static_cast<uint8_t>(1 + i % 3);
    r.region = static_cast<uint8_t>(10 + i % 5);
    r.subregion = static_cast<uint8_t>(i % 2);
    r.flag = i % 7 == 0;
    r.reference = 1000 + i;
    return r;
}

// The names a damaged search still delivers in a dozen steps of its cursor (none without one).
std::vector<std::wstring> DeliveredNames(NameIndex& index)
{
    NameIndexCursorPtr cursor = index.TakeCursor();
    std::vector<std::wstring> hits;
    for (int asked = 0; cursor && asked < 12; ++asked) {
        if (cursor->IsValid())
            hits.push_back(cursor->Current()->name);
        cursor->Next();
    }
    return hits;
}

struct Filters {
    CharSet256 set1, set2, set3;
    bool acceptZero = true;
    Filters()
    {
        set1.Fill();
        set2.Fill();
        set3.Fill();
    }
    bool Pass(const NameIndexRecord& r) const
    {
        return (set3.Test(r.kind) || (acceptZero && r.flag)) && set1.Test(r.region) && set2.Test(r.subregion);
    }
};

struct Expected {
    uint32_t record;
    int32_t cls;
};

class NameIndexTest : public RecordFileTest {
protected:
    std::wstring Write(const std::vector<NameIndexGroupInput>& groups, const NameIndexOptions& options,
                       const std::string& base = "Names")
    {
        addresswriter::NameIndexFiles files;
        std::string error;
        EXPECT_TRUE(addresswriter::BuildNameIndex(groups, options, files, &error)) << error;
        Put(base + ".stb", files.stb);
        for (size_t i = 0; i < files.blockFiles.size(); ++i)
            Put(base + ".stc_" + std::to_string(i), files.blockFiles[i]);
        if (!files.trie.empty())
            Put(base + ".trie", files.trie);
        return L"\\Addr\\" + std::wstring(base.begin(), base.end());
    }

    static std::vector<NameIndexGroupInput> OneGroup(const std::vector<std::string>& names)
    {
        NameIndexGroupInput g;
        for (uint32_t i = 0; i < names.size(); ++i)
            g.records.push_back(RecordOf(names[i], i));
        return {g};
    }

    // Hits in the order the search gives them: class by class, records ascending.
    static std::vector<Expected> BruteForce(const NameIndexGroupInput& group, const std::wstring& text, uint32_t mask,
                                            bool umlaut, const Filters& f, CharSet256* next)
    {
        NameMatcherSet set(text, mask, umlaut);
        std::vector<std::vector<uint32_t>> byClass(set.ClassCount());
        for (uint32_t i = 0; i < group.records.size(); ++i) {
            if (!f.Pass(group.records[i]))
                continue;
            CharSet256 highlight;
            const int32_t c = set.Match(group.records[i].name.c_str(), highlight, next);
            if (c >= 0)
                byClass[c].push_back(i);
        }
        if (next)
            next->Reset(0);
        std::vector<Expected> out;
        for (int32_t c = 0; c < set.ClassCount(); ++c)
            for (uint32_t r : byClass[c])
                out.push_back({r, c});
        return out;
    }

    static std::vector<NameIndexHit> Drain(NameIndex& index)
    {
        std::vector<NameIndexHit> hits;
        NameIndexCursorPtr cursor = index.TakeCursor();
        EXPECT_TRUE(cursor);
        if (!cursor)
            return hits;
        while (cursor->IsValid()) {
            hits.push_back(*cursor->Current());
            cursor->Next();
        }
        return hits;
    }

    // The sample names, many blocks of one name and the umlaut's two-letter form, then extra.
    static std::vector<std::string> MuellerNames(const std::vector<std::string>& extra)
    {
        std::vector<std::string> names = SampleNames();
        for (int i = 0; i < 150; ++i)
            names.push_back("M\xFCller " + std::to_string(i));
        for (int i = 0; i < 40; ++i)
            names.push_back("Mueller " + std::to_string(i));
        names.insert(names.end(), extra.begin(), extra.end());
        return names;
    }

    // Small buckets and blocks: a search runs over many blocks.
    static NameIndexOptions SmallBlocks()
    {
        NameIndexOptions o;
        o.bucketSize = 2;
        o.blockRecords = 8;
        return o;
    }

    // A search over every record of full: a search for a text no later one begins with first.
    static std::vector<NameIndexHit> FullSearch(NameIndex& full, const std::wstring& text, uint32_t mask, bool umlaut)
    {
        full.SetMatchOptions(0, mask, umlaut ? 1 : 0);
        EXPECT_TRUE(full.StartSearch(L"QX", nullptr));
        Drain(full);
        EXPECT_TRUE(full.StartSearch(text, nullptr));
        return Drain(full);
    }

    void ExpectSameAsBruteForce(NameIndex& index, const NameIndexGroupInput& group, const std::wstring& text,
                                uint32_t mask, bool umlaut, const Filters& f, uint32_t recordsBefore = 0)
    {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        index.SetAttributeFilters(f.set1, f.set2, f.set3, f.acceptZero);
        index.SetMatchOptions(0, mask, umlaut ? 1 : 0);
        CharSet256 next;
        ASSERT_TRUE(index.StartSearch(text, &next));
        CharSet256 expectedNext;
        const std::vector<Expected> expected = BruteForce(group, text, mask, umlaut, f, &expectedNext);
        EXPECT_EQ(next, expectedNext);
        const std::vector<NameIndexHit> hits = Drain(index);
        ASSERT_EQ(hits.size(), expected.size());
        for (size_t i = 0; i < hits.size(); ++i) {
            const NameIndexRecord& r = group.records[expected[i].record];
            EXPECT_EQ(hits[i].groupRecord, expected[i].record);
            EXPECT_EQ(hits[i].indexRecord, recordsBefore + expected[i].record);
            EXPECT_EQ(hits[i].classIndex, static_cast<uint32_t>(expected[i].cls));
            EXPECT_EQ(hits[i].reference, r.reference);
            EXPECT_EQ(hits[i].kind, r.kind);
            EXPECT_EQ(hits[i].region, r.region);
            EXPECT_EQ(hits[i].subregion, r.subregion);
            EXPECT_EQ(hits[i].flag, r.flag ? 1 : 0);
            EXPECT_EQ(hits[i].name.size(), r.name.size());
        }
    }
};

TEST(NameIndexArithmetic, GroupBitmapsAndSlices)
{
    NameIndexParameters p;
    p.pageSize = 128; // 32 words
    p.bucketSize = 1;
    p.bitmapCount = 40;
    NameIndexGroup group{0, 0, 70, 0, 0, 0};
    EXPECT_EQ(GroupBitmapWords(p, group), 3u);
    EXPECT_EQ(GroupParts(p, group), 1u);
    uint32_t page = 0, word = 0, length = 0;
    ASSERT_TRUE(BitmapSliceAt(p, group, 25, 0, page, word, length));
    EXPECT_EQ(page, 2u); // ten slices of three words share a page
    EXPECT_EQ(word, 15u);
    EXPECT_EQ(length, 3u);
    p.bucketSize = 3;
    EXPECT_EQ(GroupBitmapWords(p, group), 1u);
    // A group without records has no slices: nothing divides by its zero length.
    NameIndexGroup empty{0, 64, 64, 0, 0, 0};
    EXPECT_FALSE(BitmapSliceAt(p, empty, 0, 0, page, word, length));
    EXPECT_EQ(GroupParts(p, empty), 0u);
    // A bitmap longer than a page is split into parts of a page each.
    NameIndexGroup big{0, 0, 32 * 40, 0, 0, 0};
    p.bucketSize = 1;
    EXPECT_EQ(GroupParts(p, big), 2u);
    ASSERT_TRUE(BitmapSliceAt(p, big, 5, 1, page, word, length));
    EXPECT_EQ(page, 40u + 1u); // four slices of eight words a page
    EXPECT_EQ(length, 8u);
}

TEST(NameIndexArithmetic, BlockFilesAndPlaces)
{
    NameIndexParameters p;
    p.blockCount = 300;
    p.fileCount = 3;
    p.blocksPerFile = 100;
    p.blockSizeLimit = 2048;
    p.offsetTable = false;
    p.blocksPerSuperBlock = 4;
    p.blockStride = 2048;
    p.superBlockStride = 8192;
    EXPECT_TRUE(IsLastBlockOfFile(p, 99));
    EXPECT_TRUE(IsLastBlockOfFile(p, 199));
    EXPECT_FALSE(IsLastBlockOfFile(p, 100));
    uint32_t file = 0, offset = 0, length = 0;
    ASSERT_TRUE(LocateBlock(p, 250, file, offset, length));
    EXPECT_EQ(file, 2u);
    EXPECT_EQ(offset, 12u * 8192 + 2 * 2048); // block 50 of its file
    ASSERT_TRUE(LocateBlock(p, 6, file, offset, length));
    EXPECT_EQ(offset, 12288u);
    EXPECT_EQ(length, 2048u);
    EXPECT_FALSE(LocateBlock(p, 300, file, offset, length));
    p.blocksPerFile = 0;
    EXPECT_FALSE(IsLastBlockOfFile(p, 99));
    EXPECT_TRUE(IsLastBlockOfFile(p, 299));
    ASSERT_TRUE(LocateBlock(p, 250, file, offset, length));
    EXPECT_EQ(file, 0u);
}

TEST(NameIndexArithmetic, ParameterRecordsThatCannotBeRead)
{
    //                  -  page  sbs  bpf bkt rec str bps lim nam cnt bmp mode spec file end
    const uint32_t good[15] = {0, 4096, 0, 0, 1, 32, 0, 0, 512, 40, 100, 50, 0, 0, 1000};
    NameIndexParameters p;
    ASSERT_TRUE(p.Decode(good, 15));
    EXPECT_TRUE(p.offsetTable);
    EXPECT_EQ(p.blockCount, 4u);
    EXPECT_EQ(p.attributeAreaSize, 32u * 3 + 4);
    struct Case {
        const char* what;
        uint32_t word, value;
    } cases[] = {{"page size 0", 1, 0},      {"bucket size 0", 4, 0},
                 {"no block records", 5, 0}, {"33 block records", 5, 33},
                 {"no block buffer", 8, 0},  {"no bitmaps", 11, 0},
                 {"eleven files", 3, 1},     {"fixed blocks, 0 per super-block", 6, 64}};
    for (const Case& c : cases) {
        uint32_t words[15];
        std::memcpy(words, good, sizeof words);
        words[c.word] = c.value;
        if (c.word == 3)
            words[10] = 32 * 11; // 11 blocks, one per file
        EXPECT_FALSE(p.Decode(words, 15)) << c.what;
    }
    // Fixed blocks with one block per super-block and stride 0 are valid; a super-block
    // stride of 0 then divides nothing but places every block at 0, so it is refused.
    uint32_t words[15];
    std::memcpy(words, good, sizeof words);
    words[7] = 1;
    EXPECT_FALSE(p.Decode(words, 15));
    words[2] = 512;
    EXPECT_TRUE(p.Decode(words, 15));
    EXPECT_FALSE(p.offsetTable);
}

TEST(NameIndexArithmetic, ReadBlockName)
{
    std::vector<uint8_t> block(400, 'x');
    block[10] = 0;
    block[11] = 300 & 0xFF;
    block[12] = 300 >> 8;
    block[13] = block[14] = 0;
    char out[256];
    bool ok = false;
    EXPECT_EQ(ReadBlockName(block.data(), 400, 10, out, 255, ok), 10u + 305);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::strlen(out), 255u);
    // A stored length that runs past the block reads nothing beyond it.
    EXPECT_EQ(ReadBlockName(block.data(), 300, 10, out, 255, ok), 300u);
    EXPECT_FALSE(ok);
    block[20] = 200;
    EXPECT_EQ(ReadBlockName(block.data(), 150, 20, out, 255, ok), 150u);
    EXPECT_FALSE(ok);
    block[20] = 3;
    EXPECT_EQ(ReadBlockName(block.data(), 150, 20, out, 2, ok), 24u);
    EXPECT_TRUE(ok);
    EXPECT_STREQ(out, "xx");
}

TEST(NameIndexArithmetic, CodeTables)
{
    std::vector<uint32_t> words(3 * 8 + 4 * 3 * 8, 0);
    words[0] = 0x6; // kinds 1, 2
    // Exact table: singles {0, 'A'}, rows {'A'}, columns {'B'}, and the row's entries.
    uint32_t* exact = words.data() + 24;
    exact[0] = 1; // character 0 counts as no single character
    exact['A' / 32] |= 1u << ('A' % 32);
    exact[8 + 'A' / 32] |= 1u << ('A' % 32);
    exact[16 + 'B' / 32] |= 1u << ('B' % 32);
    words.insert(words.begin() + 48, 8, 0);
    words[48 + 'B' / 32] |= 1u << ('B' % 32);
    NameIndexCodeTables codes;
    ASSERT_TRUE(codes.Load(words.data(), static_cast<uint32_t>(words.size())));
    EXPECT_EQ(codes.attributeMap[0][1], 1);
    EXPECT_EQ(codes.attributeMap[0][2], 2);
    EXPECT_EQ(codes.attributeMap[0][3], -1);
    EXPECT_EQ(codes.SingleNumber(0, 0), kNoBitmap);
    EXPECT_EQ(codes.SingleNumber('A', 0), 3);
    EXPECT_EQ(codes.PairNumber('A', 'B', 0), 4);
    EXPECT_EQ(codes.PairNumber('A', 'C', 0), kNoBitmap); // the row exists, the column not
    EXPECT_EQ(codes.PairNumber('A', 'B', 3), kNoBitmap); // no matrix
    EXPECT_EQ(codes.trigramBase, 5u);
    codes.trigramKeys = {TrigramKey('A', 'B', 'C'), TrigramKey('X', 'Y', 'Z')};
    EXPECT_EQ(codes.TrigramNumber('X', 'Y', 'Z'), 6);
    EXPECT_EQ(codes.TrigramNumber('X', 'Y', 'A'), kNoBitmap);
    EXPECT_FALSE(codes.Load(words.data(), 40)); // tables running past their page
}

TEST_F(NameIndexTest, SearchesEqualBruteForceInEveryLayout)
{
    const std::vector<NameIndexGroupInput> groups = OneGroup(SampleNames());
    struct Layout {
        const char* what;
        NameIndexOptions options;
    };
    std::vector<Layout> layouts;
    layouts.push_back({"offset table, buckets of 1", {}});
    NameIndexOptions o;
    o.bucketSize = 3;
    o.blockRecords = 8;
    o.blocksPerFile = 4;
    layouts.push_back({"buckets of 3, four block files", o});
    o.bitmapMode = true;
    o.fixedBlocks = true;
    layouts.push_back({"bitmap mode, fixed blocks", o});
    o.blocksPerSuperBlock = 1;
    o.trigrams = false;
    o.bitmapMode = false;
    layouts.push_back({"one block per super-block, no trigrams", o});
    NameIndexOptions plain;
    plain.bucketSize = 2;
    plain.signatures = false;
    layouts.push_back({"no record signatures, buckets of 2", plain});
    plain.tolerantBitmaps = false;
    layouts.push_back({"tolerant bitmaps of every bucket, as earlier writers", plain});
    const wchar_t* texts[] = {L"",
                              L"M",
                              L"MA",
                              L"MAI",
                              L"MAIN S",
                              L"m\xFC",
                              L"MUE",
                              L"ECOLE",
                              L"S",
                              L"AM ",
                              L"ST",
                              L"Q",
                              L"XY",
                              L"  B",
                              (L"\xC8"
                               L"CKE"),
                              L"M\xDB"};
    const uint32_t masks[] = {0x001, 0x927, 0xFFF};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::wstring base = Write(groups, layout.options);
        NameIndex index;
        ASSERT_TRUE(index.Load(base));
        for (uint32_t mask : masks) {
            for (bool umlaut : {false, true}) {
                SCOPED_TRACE(mask + (umlaut ? 0x10000 : 0));
                for (const wchar_t* text : texts)
                    ExpectSameAsBruteForce(index, groups[0], text, mask, umlaut, Filters());
            }
        }
    }
}

TEST_F(NameIndexTest, AttributeFilters)
{
    const std::vector<NameIndexGroupInput> groups = OneGroup(SampleNames());
    for (bool bitmapMode : {false, true}) {
        NameIndexOptions o;
        o.bitmapMode = bitmapMode;
        o.bucketSize = 4;
        o.blockRecords = 16;
        NameIndex index;
        ASSERT_TRUE(index.Load(Write(groups, o)));
        Filters onlyFlagged;
        onlyFlagged.set3.Clear(); // no kind: flagged records only
        Filters regions;
        regions.set1.Clear();
        regions.set1.Set(11);
        regions.set1.Set(13);
        regions.set2.Clear();
        regions.set2.Set(1);
        regions.acceptZero = false;
        regions.set3.Clear();
        regions.set3.Set(2);
        regions.set3.Set(9); // a kind no record has
        for (const Filters& f : {onlyFlagged, regions}) {
            ExpectSameAsBruteForce(index, groups[0], L"", 0x927, true, f);
            ExpectSameAsBruteForce(index, groups[0], L"B", 0x927, true, f);
        }
        index.SetAttributeFilters(onlyFlagged.set1, onlyFlagged.set2, onlyFlagged.set3, true);
        index.SetMatchOptions(0, 0x001, 0);
        ASSERT_TRUE(index.StartSearch(L"", nullptr));
        for (const NameIndexHit& hit : Drain(index))
            EXPECT_EQ(hit.flag, 1);
    }
}

TEST_F(NameIndexTest, TypingOnReusesAndRebuildsTheVectors)
{
    const std::vector<NameIndexGroupInput> groups = OneGroup(SampleNames());
    NameIndex index;
    ASSERT_TRUE(index.Load(Write(groups, {})));
    // Extended, changed and shortened texts in one running index give what a fresh search gives.
    for (const wchar_t* text : {L"M", L"MA", L"MAR", L"MO", L"M", L"MILL", L"B", L""})
        ExpectSameAsBruteForce(index, groups[0], text, 0x927, true, Filters());
}

// Typing on scans only the hits of the last search that ran to its end; each keystroke gives
// what a search over every record gives, also where the settings, the group or the text
// change between keystrokes, or a search was left before its end.
TEST_F(NameIndexTest, TypingOnScansTheLastHitsAndEqualsAFullSearch)
{
    // "Mulde": "MUL" as stored, which "M\xFCller" has only without the accent.
    const std::vector<std::string> names = MuellerNames({"Mulde"});
    const std::vector<NameIndexGroupInput> groups = OneGroup(names);
    NameIndexOptions o = SmallBlocks();
    const std::wstring base = Write(groups, o);
    NameIndex index, full;
    ASSERT_TRUE(index.Load(base));
    ASSERT_TRUE(full.Load(base));
    const auto fullSearch = [&](const std::wstring& text, uint32_t mask, bool umlaut) {
        return FullSearch(full, text, mask, umlaut);
    };
    // "MUELLER", "Mul" and "Ecol" meet names through a two-letter form or without an accent.
    const char* typed[] = {"M\xFC"
                           "ller 1",
                           "MUELLER",
                           "Mul",
                           "Ecol",
                           "Mill",
                           "Am \xC4hren",
                           "Bahnhofstra\xDF"
                           "e",
                           "S\xFC"
                           "d M",
                           "  B"};
    const uint32_t masks[] = {0x001, 0x927, 0xFFF};
    for (uint32_t mask : masks) {
        for (bool umlaut : {false, true}) {
            SCOPED_TRACE(mask + (umlaut ? 0x10000 : 0));
            for (const char* word : typed) {
                std::wstring text;
                for (const char* c = word; *c; ++c) {
                    text += static_cast<wchar_t>(static_cast<uint8_t>(*c));
                    ExpectSameAsBruteForce(index, groups[0], text, mask, umlaut, Filters());
                    // The names as read and their highlights too.
                    ASSERT_TRUE(index.StartSearch(text, nullptr));
                    const std::vector<NameIndexHit> typedOn = Drain(index), scanned = fullSearch(text, mask, umlaut);
                    ASSERT_EQ(typedOn.size(), scanned.size());
                    for (size_t i = 0; i < typedOn.size(); ++i) {
                        EXPECT_EQ(typedOn[i].name, scanned[i].name);
                        EXPECT_EQ(typedOn[i].highlight, scanned[i].highlight);
                        EXPECT_EQ(typedOn[i].groupRecord, scanned[i].groupRecord);
                    }
                }
            }
        }
    }

    // The narrowed scan tests no more names than the last search found.
    index.SetMatchOptions(0, 0x001, 0);
    ASSERT_TRUE(index.StartSearch(L"M", nullptr));
    const size_t found = Drain(index).size();
    ASSERT_TRUE(index.StartSearch(L"MI", nullptr));
    const std::vector<NameIndexHit> narrowed = Drain(index);
    ASSERT_FALSE(narrowed.empty());
    EXPECT_LE(narrowed.back().recordsTested, found);

    Filters regions;
    regions.set1.Clear();
    regions.set1.Set(11);
    const auto step = [&](uint32_t mask, const Filters& f, const wchar_t* text, bool drain) {
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        if (drain)
            return ExpectSameAsBruteForce(index, groups[0], text, mask, true, f);
        index.SetAttributeFilters(f.set1, f.set2, f.set3, f.acceptZero);
        index.SetMatchOptions(0, mask, 1);
        ASSERT_TRUE(index.StartSearch(text, nullptr));
        NameIndexCursorPtr cursor = index.TakeCursor(); // one hit read, the rest left
        ASSERT_TRUE(cursor && cursor->IsValid());
    };
    step(0x001, Filters(), L"M", true);
    step(0x927, Filters(), L"MU", true); // more classes than the last search had
    step(0x927, regions, L"MUE", true);
    step(0x927, Filters(), L"MUEL", true); // fewer filters
    step(0x927, Filters(), L"M", false);   // left before its end
    step(0x927, Filters(), L"MI", true);
    step(0x927, Filters(), L"MILL", true);
    step(0x927, Filters(), L"M", true); // shortened
    // A restriction set while a search runs: its hits are not all of the text's.
    const std::vector<uint32_t> restriction{1, 2, 3};
    ASSERT_TRUE(index.StartSearch(L"M", nullptr));
    index.SetRestriction(&restriction);
    Drain(index);
    index.ClearRestriction();
    step(0x927, Filters(), L"MI", true);

    // Another group: the hits of the first say nothing of it.
    std::vector<NameIndexGroupInput> two(2);
    for (uint32_t i = 0; i < names.size(); ++i)
        two[i % 2].records.push_back(RecordOf(names[i], i));
    o.grouped = true;
    NameIndex grouped;
    ASSERT_TRUE(grouped.Load(Write(two, o, "Grouped")));
    ASSERT_TRUE(grouped.SelectGroup(0));
    ExpectSameAsBruteForce(grouped, two[0], L"MU", 0x001, false, Filters());
    ASSERT_TRUE(grouped.SelectGroup(1));
    ExpectSameAsBruteForce(grouped, two[1], L"MUE", 0x001, false, Filters(),
                           static_cast<uint32_t>(two[0].records.size()));
}

TEST_F(NameIndexTest, TypingOnAfterAPageGivesWhatAFullSearchGives)
{
    const std::vector<NameIndexGroupInput> groups = OneGroup(MuellerNames({}));
    const std::wstring base = Write(groups, SmallBlocks());
    NameIndex index, full;
    ASSERT_TRUE(index.Load(base));
    ASSERT_TRUE(full.Load(base));
    const auto fullSearch = [&](const std::wstring& text, uint32_t mask, bool umlaut) {
        return FullSearch(full, text, mask, umlaut);
    };
    // Up to limit hits of the running search: a page left before the search's end.
    const auto page = [&](size_t limit) {
        std::vector<NameIndexHit> hits;
        NameIndexCursorPtr cursor = index.TakeCursor();
        for (; cursor && cursor->IsValid() && hits.size() < limit; cursor->Next())
            hits.push_back(*cursor->Current());
        return hits;
    };
    const auto expectStartOf = [](const std::vector<NameIndexHit>& hits, const std::vector<NameIndexHit>& all) {
        ASSERT_LE(hits.size(), all.size());
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].groupRecord, all[i].groupRecord);
            EXPECT_EQ(hits[i].classIndex, all[i].classIndex);
            EXPECT_EQ(hits[i].name, all[i].name);
            EXPECT_EQ(hits[i].highlight, all[i].highlight);
            EXPECT_EQ(hits[i].reference, all[i].reference);
            EXPECT_EQ(hits[i].kind, all[i].kind);
        }
    };
    const char* typed[] = {"M\xFC"
                           "ller 1",
                           "Mueller 3", "Mo",
                           "S\xFC"
                           "d M",
                           "  B"};
    const size_t pages[] = {1, 3, 40, 0};
    for (uint32_t mask : {0x001u, 0x927u}) {
        for (bool umlaut : {false, true}) {
            SCOPED_TRACE(mask + (umlaut ? 0x10000 : 0));
            index.SetMatchOptions(0, mask, umlaut ? 1 : 0);
            size_t turn = 0;
            for (const char* word : typed) {
                std::wstring text;
                for (const char* c = word; *c; ++c) {
                    text += static_cast<wchar_t>(static_cast<uint8_t>(*c));
                    SCOPED_TRACE(std::string(text.begin(), text.end()));
                    ASSERT_TRUE(index.StartSearch(text, nullptr));
                    const size_t limit = pages[turn++ % std::size(pages)];
                    const std::vector<NameIndexHit> all = fullSearch(text, mask, umlaut);
                    const std::vector<NameIndexHit> hits = page(limit);
                    EXPECT_EQ(hits.size(), std::min(limit, all.size()));
                    expectStartOf(hits, all);
                }
                // The rest of the last keystroke's hits come too.
                ASSERT_TRUE(index.StartSearch(text, nullptr));
                const std::vector<NameIndexHit> all = fullSearch(text, mask, umlaut), drained = Drain(index);
                EXPECT_EQ(drained.size(), all.size());
                expectStartOf(drained, all);
            }
        }
    }

    // After a page the longer text reads only the blocks from where that page's scan stopped.
    index.SetMatchOptions(0, 0x001, 0);
    ASSERT_TRUE(index.StartSearch(L"M", nullptr));
    ASSERT_EQ(page(120).size(), 120u);
    ASSERT_TRUE(index.StartSearch(L"M\xDC", nullptr));
    const std::vector<NameIndexHit> narrowed = Drain(index), scanned = fullSearch(L"M\xDC", 0x001, false);
    ASSERT_EQ(narrowed.size(), scanned.size());
    ASSERT_FALSE(narrowed.empty());
    expectStartOf(narrowed, scanned);
    EXPECT_LT(narrowed.back().blocksRead, scanned.back().blocksRead);

    // A page read under a restriction or other filters says nothing of the records it left out.
    const std::vector<uint32_t> restriction{1, 2, 3};
    ASSERT_TRUE(index.StartSearch(L"M", nullptr));
    page(2);
    index.SetRestriction(&restriction);
    ASSERT_TRUE(index.StartSearch(L"MA", nullptr));
    page(1);
    index.ClearRestriction();
    ExpectSameAsBruteForce(index, groups[0], L"MAI", 0x001, false, Filters());
    Filters regions;
    regions.set1.Clear();
    regions.set1.Set(11);
    index.SetAttributeFilters(regions.set1, regions.set2, regions.set3, regions.acceptZero);
    ASSERT_TRUE(index.StartSearch(L"M", nullptr));
    page(2);
    ExpectSameAsBruteForce(index, groups[0], L"MI", 0x001, false, Filters());
}

// A keystroke that types on applies its bitmaps to the kept exclusion only as far as its scan
// goes: a page left early leaves the buckets behind it for later, and the keystrokes after it
// still exclude there what each of their texts excludes.
TEST_F(NameIndexTest, TypingOnAfterPagesExcludesTheBucketsLeftBehindToo)
{
    // "Moor" is shut out by the pairs of "MA" alone, over thousands of buckets.
    std::vector<std::string> names;
    for (int i = 0; i < 6000; ++i)
        names.push_back((i % 2 == 0 ? "Moor " : "Weg ") + std::to_string(i));
    names[10] = "Mainz";
    names[5001] = "Main";
    NameIndexOptions o;
    o.signatures = false;
    o.tolerantBitmaps = false;
    const std::vector<NameIndexGroupInput> groups = OneGroup(names);
    const std::wstring base = Write(groups, o);
    NameIndex index, full;
    ASSERT_TRUE(index.Load(base));
    ASSERT_TRUE(full.Load(base));
    for (uint32_t mask : {0x001u, 0x927u}) {
        SCOPED_TRACE(mask);
        index.SetMatchOptions(0, mask, 0);
        // A page of one hit each.
        const struct {
            const wchar_t* text;
            uint32_t first;
        } pages[] = {{L"M", 0}, {L"MA", 10}, {L"MAI", 10}};
        for (const auto& page : pages) {
            ASSERT_TRUE(index.StartSearch(page.text, nullptr));
            NameIndexCursorPtr cursor = index.TakeCursor();
            ASSERT_TRUE(cursor && cursor->IsValid());
            EXPECT_EQ(cursor->Current()->groupRecord, page.first);
        }
        ASSERT_TRUE(index.StartSearch(L"MAIN", nullptr));
        const std::vector<NameIndexHit> typedOn = Drain(index), fresh = FullSearch(full, L"MAIN", mask, false);
        ASSERT_EQ(typedOn.size(), 2u);
        ASSERT_EQ(fresh.size(), 2u);
        EXPECT_EQ(typedOn[0].groupRecord, 10u);
        EXPECT_EQ(typedOn[1].groupRecord, 5001u);
        // Behind the pages only the block of "Main" is read, as a fresh search reads it.
        EXPECT_LE(typedOn[1].blocksRead, fresh[1].blocksRead);
    }
}

TEST_F(NameIndexTest, GroupsAndSpecialRecords)
{
    std::vector<NameIndexGroupInput> groups(3);
    const std::vector<std::string> names = SampleNames();
    for (uint32_t i = 0; i < names.size(); ++i)
        groups[i % 3].records.push_back(RecordOf(names[i], i));
    groups[0].key = 0x3101;
    groups[1].key = 0x3102;
    groups[2].key = 0x3103;
    groups[1].records[5].special = true;
    groups[1].records[20].special = true;
    NameIndexOptions o;
    o.grouped = true;
    o.groupAlignment = 32;
    o.blockRecords = 8;
    NameIndex index;
    ASSERT_TRUE(index.Load(Write(groups, o)));
    ASSERT_EQ(index.GetGroupCount(), 3u);
    EXPECT_EQ(index.GetGroupKey(1), 0x3102u);
    EXPECT_EQ(index.GetGroupFirstRecord(1), 64u); // 33 records, then the next multiple of 32
    EXPECT_EQ(index.GetGroupKey(3), 0xFFFFFFFFu);
    EXPECT_FALSE(index.SelectGroup(3));
    ASSERT_TRUE(index.SelectGroup(2));
    EXPECT_EQ(index.GetSelectedGroupSize(), groups[2].records.size());
    ExpectSameAsBruteForce(index, groups[2], L"M", 0x927, true, Filters(), 66);

    ASSERT_TRUE(index.SelectGroup(1));
    index.SetMatchOptions(0xFFF, 0xFFF, 1);
    ASSERT_TRUE(index.StartSearch(L"", nullptr));
    const std::vector<NameIndexHit> hits = Drain(index);
    ASSERT_EQ(hits.size(), groups[1].records.size()); // specials are not reported twice
    EXPECT_EQ(hits[0].groupRecord, 5u);
    EXPECT_EQ(hits[0].special, 1);
    EXPECT_EQ(hits[1].groupRecord, 20u);
    EXPECT_EQ(hits[2].groupRecord, 0u);
    EXPECT_EQ(hits[2].special, 0);
    EXPECT_EQ(hits[2].indexRecord, 33u);

    // A restriction list: entries beyond the group are skipped.
    const std::vector<uint32_t> restriction{3, 4, 20, 30, 500};
    index.SetRestriction(&restriction);
    index.SetMatchOptions(0, 0x927, 1);
    ASSERT_TRUE(index.StartSearch(L"", nullptr));
    std::vector<uint32_t> found;
    for (const NameIndexHit& hit : Drain(index))
        found.push_back(hit.groupRecord);
    EXPECT_EQ(found, (std::vector<uint32_t>{3, 4, 20, 30}));
    index.ClearRestriction();

    NameIndex single;
    ASSERT_TRUE(single.Load(Write(OneGroup(names), {}, "Single")));
    EXPECT_EQ(single.GetGroupCount(), 0u);
    EXPECT_TRUE(single.SelectGroup(0, true));
    EXPECT_FALSE(single.SelectGroup(1, true));
    EXPECT_FALSE(single.SelectGroup(0));
}

TEST_F(NameIndexTest, ManyHitsPassThroughTheRing)
{
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i)
        names.push_back("Ring " + std::to_string(1000 + i));
    const std::vector<NameIndexGroupInput> groups = OneGroup(names);
    NameIndex index;
    ASSERT_TRUE(index.Load(Write(groups, {})));
    ExpectSameAsBruteForce(index, groups[0], L"RING", 0x001, false, Filters());
}

// The cursor reuses a hit nobody else holds for the next one; a hit a caller keeps is never
// changed, and both ways give the same hits.
TEST_F(NameIndexTest, HitsKeptByTheCallerStayAndEqualTheReusedOnes)
{
    std::vector<std::string> names = SampleNames();
    for (int i = 0; i < 120; ++i)
        names.push_back("Ring " + std::to_string(1000 + i)); // past the ring's size
    const std::vector<NameIndexGroupInput> groups = OneGroup(names);
    NameIndex index;
    ASSERT_TRUE(index.Load(Write(groups, {})));
    for (const wchar_t* text : {L"M", L"RING", L"S\xFC"}) {
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        ASSERT_TRUE(index.StartSearch(text, nullptr));
        const std::vector<NameIndexHit> reused = Drain(index);
        ASSERT_TRUE(index.StartSearch(text, nullptr));
        std::vector<NameIndexHitPtr> kept;
        std::vector<NameIndexHit> copies;
        for (NameIndexCursorPtr cursor = index.TakeCursor(); cursor && cursor->IsValid(); cursor->Next()) {
            kept.push_back(cursor->Current());
            copies.push_back(*kept.back());
        }
        ASSERT_FALSE(reused.empty());
        ASSERT_EQ(kept.size(), reused.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i]->name, copies[i].name) << i;
            EXPECT_EQ(kept[i]->groupRecord, copies[i].groupRecord) << i;
            EXPECT_EQ(kept[i]->name, reused[i].name) << i;
            EXPECT_EQ(kept[i]->highlight, reused[i].highlight) << i;
            EXPECT_EQ(kept[i]->reference, reused[i].reference) << i;
            EXPECT_EQ(kept[i]->groupRecord, reused[i].groupRecord) << i;
            EXPECT_EQ(kept[i]->classIndex, reused[i].classIndex) << i;
            EXPECT_EQ(kept[i]->kind, reused[i].kind) << i;
            EXPECT_EQ(kept[i]->region, reused[i].region) << i;
            EXPECT_EQ(kept[i]->flag, reused[i].flag) << i;
        }
    }
}

TEST_F(NameIndexTest, LoadErrors)
{
    const std::vector<NameIndexGroupInput> groups = OneGroup(SampleNames());
    addresswriter::NameIndexFiles files;
    ASSERT_TRUE(addresswriter::BuildNameIndex(groups, {}, files));
    EXPECT_EQ(NameIndex::GetFileSuffixes(), (std::vector<std::wstring>{L".stb", L".stc_0"}));

    NameIndex missing;
    EXPECT_FALSE(missing.Load(L"\\Addr\\Nothing"));
    EXPECT_EQ(LastCode(), 18);
    EXPECT_EQ(LastComponent(), 12);

    Put("NoBlocks.stb", files.stb);
    NameIndex noBlocks;
    EXPECT_FALSE(noBlocks.Load(L"\\Addr\\NoBlocks"));
    EXPECT_EQ(LastCode(), 18);

    Bytes badRecord = files.stb;
    badRecord[20 * 4 + 4 * 4] = 0; // bucket size 0
    Put("Bad.stb", badRecord);
    Put("Bad.stc_0", files.blockFiles[0]);
    NameIndex bad;
    EXPECT_FALSE(bad.Load(L"\\Addr\\Bad"));
    EXPECT_EQ(LastCode(), 17);

    Put("Short.stb", Bytes(files.stb.begin(), files.stb.begin() + 300));
    NameIndex shortHeader;
    EXPECT_FALSE(shortHeader.Load(L"\\Addr\\Short"));
    EXPECT_EQ(LastCode(), 18);

    // A special entry beyond its group is refused.
    std::vector<NameIndexGroupInput> special = groups;
    special[0].records[3].special = true;
    addresswriter::NameIndexFiles withSpecial;
    ASSERT_TRUE(addresswriter::BuildNameIndex(special, {}, withSpecial));
    const uint32_t at = 4 * (withSpecial.stb[44] | withSpecial.stb[45] << 8 | withSpecial.stb[46] << 16) + 4;
    ASSERT_EQ(withSpecial.stb[at], 3);
    withSpecial.stb[at] = 200;
    Put("Special.stb", withSpecial.stb);
    Put("Special.stc_0", withSpecial.blockFiles[0]);
    NameIndex outside;
    EXPECT_FALSE(outside.Load(L"\\Addr\\Special"));
    EXPECT_EQ(LastCode(), 17);

    const std::wstring base = Write(groups, {});
    NameIndex twice;
    ASSERT_TRUE(twice.Load(base));
    EXPECT_FALSE(twice.Load(base));
    EXPECT_EQ(LastCode(), 21);
}

// One changed header value of the parameter record beyond what the files can hold is refused
// at open, before anything is sized by it (it used to allocate gigabytes or make every
// search scan buckets that do not exist).
TEST_F(NameIndexTest, HeaderValuesBeyondTheFilesAreRefused)
{
    addresswriter::NameIndexFiles files;
    ASSERT_TRUE(addresswriter::BuildNameIndex(OneGroup(SampleNames()), {}, files));
    const uint32_t at = byteorder::ReadLE32(files.stb.data() + 4);
    const uint32_t blockBytes = static_cast<uint32_t>(files.blockFiles[0].size());
    const struct {
        const char* what;
        uint32_t word;
        uint32_t value;
        int32_t code = 17;
    } cases[] = {
        {"page size of 1 GB", 1, 0x40000000u},
        {"page size beyond the file", 1, static_cast<uint32_t>(files.stb.size()) + 4},
        {"name limit of 2 GB", 9, 0x7FFFFFFFu},
        {"name limit beyond the block file", 9, blockBytes + 1},
        {"record count of a billion", 10, 1000000000u},
        {"record count one bit high", 10, 0x01000000u | static_cast<uint32_t>(SampleNames().size())},
        {"special list longer than the file", 13, 0x10000000u},
        {"block file end beyond the file", 14, blockBytes + 1, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes stb = files.stb;
        byteorder::WriteLE32(stb.data(), 4 * (at + c.word), c.value);
        Put("Header.stb", stb);
        Put("Header.stc_0", files.blockFiles[0]);
        NameIndex index;
        ClearComponentError();
        EXPECT_FALSE(index.Load(L"\\Addr\\Header"));
        EXPECT_EQ(LastCode(), c.code);
    }
    // Fixed blocks are read whole at their limit: one beyond the block file is refused.
    NameIndexOptions fixed;
    fixed.fixedBlocks = true;
    addresswriter::NameIndexFiles fixedFiles;
    ASSERT_TRUE(addresswriter::BuildNameIndex(OneGroup(SampleNames()), fixed, fixedFiles));
    const uint32_t fixedAt = byteorder::ReadLE32(fixedFiles.stb.data() + 4);
    byteorder::WriteLE32(fixedFiles.stb.data(), 4 * (fixedAt + 8),
                         static_cast<uint32_t>(fixedFiles.blockFiles[0].size()) + 4);
    Put("Fixed.stb", fixedFiles.stb);
    Put("Fixed.stc_0", fixedFiles.blockFiles[0]);
    NameIndex fixedIndex;
    EXPECT_FALSE(fixedIndex.Load(L"\\Addr\\Fixed"));
    EXPECT_EQ(LastCode(), 17);

    // The last bitmap page cut off: refused at open rather than at the search that needs it.
    const uint32_t pageSize = byteorder::ReadLE32(files.stb.data() + 4 * (at + 1));
    Put("Pages.stb", Bytes(files.stb.begin(), files.stb.end() - pageSize));
    Put("Pages.stc_0", files.blockFiles[0]);
    NameIndex pages;
    EXPECT_FALSE(pages.Load(L"\\Addr\\Pages"));
    EXPECT_EQ(LastCode(), 17);
}

TEST_F(NameIndexTest, ACutBlockFileIsRefusedAtOpen)
{
    const std::vector<NameIndexGroupInput> groups = OneGroup(SampleNames());
    addresswriter::NameIndexFiles files;
    ASSERT_TRUE(addresswriter::BuildNameIndex(groups, {}, files));
    Put("Cut.stb", files.stb);
    Put("Cut.stc_0", Bytes(files.blockFiles[0].begin(), files.blockFiles[0].begin() + 200));
    NameIndex cut;
    EXPECT_FALSE(cut.Load(L"\\Addr\\Cut"));
    EXPECT_EQ(LastCode(), 18);
}

// Blocks of four names with damage in the second block: a name one byte short, which cuts it
// and sends the next length into the names, a last name three bytes long, which leaves its
// block too short for the reference words, or a last name one byte short, which leaves them a
// byte early in a block that ends where the next starts. The sound first block is delivered
// whole; of the damaged one nothing, also when the cursor is asked again after the search
// ended. A name limit below the stored names (nine bytes) damages every block: the names
// would be read cut to it.
TEST_F(NameIndexTest, DamagedBlockGivesNoneOfItsNames)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("Ring " + std::to_string(1000 + i));
    addresswriter::NameIndexFiles files;
    NameIndexOptions options;
    options.blockRecords = 4;
    ASSERT_TRUE(addresswriter::BuildNameIndex(OneGroup(names), options, files));
    const Bytes sound = files.blockFiles[0];
    auto lengthOf = [&](const std::string& name) {
        const std::string stored = static_cast<char>(name.size()) + name;
        const auto found = std::search(sound.begin(), sound.end(), stored.begin(), stored.end());
        return static_cast<size_t>(found - sound.begin());
    };
    const size_t second = lengthOf("Ring 1005"), last = lengthOf("Ring 1007");
    ASSERT_LT(second, last);
    ASSERT_LT(last, sound.size());

    const std::vector<std::wstring> firstBlock = {L"Ring 1000", L"Ring 1001", L"Ring 1002", L"Ring 1003"};
    const auto nameLimit = [](Bytes& stb) {
        const uint32_t at = byteorder::ReadLE32(stb.data() + 4);
        byteorder::WriteLE32(stb.data(), 4 * (at + 9), 5);
    };
    const struct {
        const char* what;
        std::string base;
        std::function<void(Bytes&)> damage;
        std::function<void(Bytes&)> damageStb;
        std::vector<std::wstring> delivered;
    } cases[] = {
        {"a name one byte short", "Short", [&](Bytes& b) { --b[second]; }, nullptr, firstBlock},
        {"the last name three bytes long", "Long", [&](Bytes& b) { b[last] += 3; }, nullptr, firstBlock},
        {"the last name one byte short", "LastShort", [&](Bytes& b) { --b[last]; }, nullptr, firstBlock},
        {"a name limit of five bytes", "Limit", [](Bytes&) {}, nameLimit, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = sound;
        c.damage(bytes);
        Bytes stb = files.stb;
        if (c.damageStb)
            c.damageStb(stb);
        Put(c.base + ".stb", stb);
        Put(c.base + ".stc_0", bytes);
        NameIndex index;
        ASSERT_TRUE(index.Load(L"\\Addr\\" + std::wstring(c.base.begin(), c.base.end())));
        index.SetMatchOptions(0, 0x001, 0);
        ASSERT_TRUE(index.StartSearch(L"RING", nullptr));
        ClearComponentError();
        // With the first block damaged there is no cursor at all.
        EXPECT_EQ(DeliveredNames(index), c.delivered);
        EXPECT_EQ(LastCode(), 18);
    }
}

} // namespace

namespace {

TEST_F(NameIndexTest, BitmapsNarrowTheBlocksRead)
{
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i)
        names.push_back(i == 41 ? "Quelle" : "Weg " + std::to_string(i));
    NameIndexOptions o;
    o.blockRecords = 8;
    NameIndex index;
    ASSERT_TRUE(index.Load(Write(OneGroup(names), o)));
    // Only the exact name-prefix class: tolerant comparisons keep every bucket.
    index.SetMatchOptions(0, 0x001, 1);
    CharSet256 next;
    ASSERT_TRUE(index.StartSearch(L"QU", &next));
    EXPECT_EQ(index.LastBlocksRead(), 1u);
    EXPECT_EQ(index.LastRecordsTested(), 1u);
    EXPECT_TRUE(next.Test('E'));
    ASSERT_TRUE(index.StartSearch(L"QX", &next));
    EXPECT_EQ(index.LastBlocksRead(), 0u); // a pair no name has
    ASSERT_TRUE(index.StartSearch(L"", &next));
    EXPECT_EQ(index.LastBlocksRead(), 8u);
}

// The tolerant comparisons' bitmaps hold the buckets of the names some typed text holding the
// n-gram meets: every spelling a comparison allows (two-letter forms both ways, an E more or
// less behind one, letters without accents) finds what a test of every name finds, also
// typed on and word by word, while a text of few names reads few blocks.
TEST_F(NameIndexTest, TolerantBitmapsMissNoNameAndNarrowTheBlocksRead)
{
    std::vector<std::string> names = {("M\xFC"
                                       "eller"),
                                      "Maenner",
                                      ("M\xE4"
                                       "e"),
                                      ("Stra\xDF"
                                       "e"),
                                      "Strasse",
                                      "Gro\xDF",
                                      ("\xC9"
                                       "cole"),
                                      "Ecole",
                                      ("S\xFC"
                                       "d"),
                                      "Sued",
                                      "\xD6l",
                                      "Oel",
                                      "\xC4rger",
                                      "Am Aerger",
                                      ("Ue\xDF"
                                       "lingen"),
                                      "Caf\xE9 Cr\xE8me",
                                      ("Pe\xF1"
                                       "a"),
                                      ("Fa\xE7"
                                       "ade"),
                                      "\xC5s",
                                      "Zee Eel",
                                      "E",
                                      "\xC4"};
    for (int i = 0; names.size() < 64; ++i)
        names.push_back("Weg " + std::to_string(i));
    // What is typed: every start of each name, of its words and of its inner pairs, as
    // stored, with its umlauts spelled out or taken for their plain letters, and without
    // accents.
    std::set<std::string> typed{"", " ", "A ", "AE ", "E E"};
    const auto spellings = [](const std::string& name) {
        std::string out[3];
        for (char ch : name) {
            const uint8_t c = static_cast<uint8_t>(ch), plain = UmlautPartnerTable[c];
            const bool umlaut = plain != c && plain < 0x80;
            out[0] += umlaut ? std::string{static_cast<char>(plain), static_cast<char>(UmlautSecondTable[plain])}
                             : std::string(1, ch);
            out[1] += static_cast<char>(umlaut ? plain : FoldBaseTable[c]);
            out[2] += ch;
        }
        return std::vector<std::string>(std::begin(out), std::end(out));
    };
    for (const std::string& name : names) {
        if (name.rfind("Weg ", 0) == 0)
            continue;
        for (const std::string& spelled : spellings(name)) {
            for (size_t from = 0; from < spelled.size(); ++from) {
                for (size_t length = 1; from + length <= spelled.size(); ++length)
                    typed.insert(spelled.substr(from, length));
            }
        }
    }
    NameIndexOptions o;
    o.blockRecords = 8;
    o.signatures = false;
    NameIndexOptions every = o;
    every.tolerantBitmaps = false;
    const std::vector<NameIndexGroupInput> groups = OneGroup(names);
    for (const NameIndexOptions& options : {o, every}) {
        SCOPED_TRACE(options.tolerantBitmaps ? "tolerant bitmaps" : "every bucket, as earlier writers");
        NameIndex index;
        ASSERT_TRUE(index.Load(Write(groups, options)));
        for (uint32_t mask : {0xFFFu, 0x007u}) {
            for (bool umlaut : {false, true}) {
                SCOPED_TRACE(mask + (umlaut ? 0x10000 : 0));
                for (const std::string& text : typed)
                    ExpectSameAsBruteForce(index, groups[0], std::wstring(text.begin(), text.end()), mask, umlaut,
                                           Filters());
            }
        }
        // "UE" and "OE" are met only through the names' two-letter forms, "RG" within a word.
        const struct {
            const wchar_t* text;
            uint32_t mask;
            uint32_t blocks;
        } narrow[] = {{L"UE", 0x007, 1}, {L"OE", 0x007, 1}, {L"RG", 0xFFF, 1}, {L"EE", 0x007, 0}};
        for (const auto& n : narrow) {
            SCOPED_TRACE(std::string(n.text, n.text + std::wcslen(n.text)));
            index.SetMatchOptions(0, n.mask, 1);
            CharSet256 next;
            ASSERT_TRUE(index.StartSearch(n.text, &next));
            EXPECT_EQ(index.LastBlocksRead(), options.tolerantBitmaps ? n.blocks : 8u);
        }
    }
}

// The signature table's word offset and a record's first word in ".stb".
uint32_t SignatureTableAt(const Bytes& stb)
{
    return byteorder::ReadLE32(stb.data() + 4 * kSignatureHeaderWord);
}
size_t SignatureWordOf(const Bytes& stb, uint32_t record)
{
    return 4 * (size_t{SignatureTableAt(stb)} + kSignatureTableWords + size_t{kSignatureRecordWords} * record);
}

// A bucket may hold every pair of a text in two names, or in one name away from its start:
// the bitmaps let it through, the record signatures do not, and the block is not read. An
// index without the table, or with one the reader does not know, searches as before.
TEST_F(NameIndexTest, SignaturesSkipRecordsThatCannotMatch)
{
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i)
        names.push_back("Weg " + std::to_string(i));
    names[17] = "Grosse Goethe"; // "GO" only later in the name
    names[41] = "Main";          // "MAIN S" spread over the bucket of 40 to 43
    names[42] = "Sued";
    names[50] = "M\xFCller"; // the two-letter form's "MUELLER": only its "LL" stands as typed
    NameIndexOptions o;
    o.bucketSize = 4;
    o.blockRecords = 8;
    o.tolerantBitmaps = false; // the tolerant classes narrow through the signatures alone
    NameIndexOptions without = o;
    without.signatures = false;
    const auto word = [](uint32_t index, uint32_t delta) {
        return [index, delta](Bytes& stb) {
            const size_t at = 4 * (size_t{SignatureTableAt(stb)} + index);
            byteorder::WriteLE32(stb.data(), at, byteorder::ReadLE32(stb.data() + at) + delta);
        };
    };
    const struct {
        const char* what;
        NameIndexOptions options;
        std::function<void(Bytes&)> change;
        uint32_t blocks = 0; // for each text no name begins with
    } cases[] = {
        {"with signatures", o, nullptr},
        {"without", without, nullptr, 1},
        {"a table of a later version", o, word(1, 1), 1},
        {"a table of another record count", o, word(2, 1), 1},
        {"another magic", o, word(0, 1), 1},
        {"an offset into the header", o,
         [](Bytes& stb) { byteorder::WriteLE32(stb.data(), 4 * kSignatureHeaderWord, 20); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addresswriter::NameIndexFiles files;
        ASSERT_TRUE(addresswriter::BuildNameIndex(OneGroup(names), c.options, files));
        if (c.change)
            c.change(files.stb);
        Put("Sig.stb", files.stb);
        Put("Sig.stc_0", files.blockFiles[0]);
        NameIndex index;
        ASSERT_TRUE(index.Load(L"\\Addr\\Sig"));
        index.SetMatchOptions(0, 0x001, 0);
        // "MAIN S" types on from "MAI"; "MAIN" starts again.
        const struct {
            const wchar_t* text;
            bool found;
        } steps[] = {{L"GO", false}, {L"MAI", true}, {L"MAIN S", false}, {L"MAIN", true}};
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.text, step.text + std::wcslen(step.text)));
            CharSet256 next;
            ASSERT_TRUE(index.StartSearch(step.text, &next));
            EXPECT_EQ(index.LastBlocksRead(), step.found ? 1u : c.blocks);
            const std::vector<NameIndexHit> hits = Drain(index);
            ASSERT_EQ(hits.size(), step.found ? 1u : 0u);
            if (step.found)
                EXPECT_EQ(hits[0].groupRecord, 41u);
            else
                EXPECT_EQ(next, CharSet256());
        }
        // The tolerant kinds' bitmaps hold every bucket here: without signatures every block is
        // read. "MU" has only its first letter as typed: the blocks of "Main" and "M\xFCller".
        index.SetMatchOptions(0, 0x002, 1);
        for (const wchar_t* text : {L"MUELLER", L"MU"}) {
            CharSet256 next;
            ASSERT_TRUE(index.StartSearch(text, &next));
            EXPECT_EQ(index.LastBlocksRead(), c.blocks == 0 ? std::wcslen(text) == 2 ? 2u : 1u : 8u);
            const std::vector<NameIndexHit> hits = Drain(index);
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].groupRecord, 50u);
        }
    }
}

// A record's signature that lacks what its name has would hide the name: a chunk of words
// that does not give its check word, or with a word without the pairs every name has, is
// refused when it is read, and the search ends with error 18 instead of leaving the name out.
TEST_F(NameIndexTest, ADamagedSignatureIsAnError)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("Ring " + std::to_string(1000 + i));
    NameIndexOptions options;
    options.blockRecords = 4;
    addresswriter::NameIndexFiles files;
    ASSERT_TRUE(addresswriter::BuildNameIndex(OneGroup(names), options, files));
    // The bits of the pair "RI" that no pair every name has shares.
    NameSignature ri, every = NamePairSignature("", 0);
    ri.AddPair('R', 'I');
    ri.low &= ~every.low;
    ri.high &= ~every.high;
    ASSERT_FALSE(ri.Empty());
    const auto clearBits = [](Bytes& stb, uint32_t record, const NameSignature& bits) {
        const size_t at = SignatureWordOf(stb, record);
        for (int w = 0; w < 4; ++w) {
            const uint64_t half = w < 2 ? bits.low : bits.high;
            const size_t word = at + 4 * w;
            byteorder::WriteLE32(stb.data(), word,
                                 byteorder::ReadLE32(stb.data() + word) &
                                     ~static_cast<uint32_t>(half >> (32 * (w % 2))));
        }
    };
    // The one chunk's check word follows the twelve records' words.
    const auto sumAt = [&](const Bytes& stb) { return SignatureWordOf(stb, static_cast<uint32_t>(names.size())); };
    const auto sumAgain = [&](Bytes& stb) {
        const size_t from = SignatureWordOf(stb, 0);
        byteorder::WriteLE32(stb.data(), sumAt(stb), SignatureChunkSum(stb.data() + from, sumAt(stb) - from));
    };
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::vector<std::wstring> delivered;
        int32_t code = 18;
    } cases[] = {
        {"sound", [](Bytes&) {}, {L"Ring 1005"}, 0},
        {"a word short of a pair of its name", [&](Bytes& stb) { clearBits(stb, 5, ri); }, {}},
        {"a zeroed word", [](Bytes& stb) { std::fill_n(stb.data() + SignatureWordOf(stb, 5), 16, 0); }, {}},
        {"a changed check word",
         [&](Bytes& stb) {
             byteorder::WriteLE32(stb.data(), sumAt(stb), byteorder::ReadLE32(stb.data() + sumAt(stb)) ^ 1);
         },
         {}},
        {"a word without the pairs of every name, its check word made again",
         [&](Bytes& stb) {
             std::fill_n(stb.data() + SignatureWordOf(stb, 5), 16, 0);
             sumAgain(stb);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes stb = files.stb;
        c.damage(stb);
        Put("Sig.stb", stb);
        Put("Sig.stc_0", files.blockFiles[0]);
        NameIndex index;
        ASSERT_TRUE(index.Load(L"\\Addr\\Sig"));
        index.SetMatchOptions(0, 0x001, 0);
        ASSERT_TRUE(index.StartSearch(L"RING 1005", nullptr));
        ClearComponentError();
        EXPECT_EQ(DeliveredNames(index), c.delivered);
        EXPECT_EQ(LastCode(), c.code);
    }
}

} // namespace

namespace {

class PrefixTrieTest : public NameIndexTest {
protected:
    // Every prefix of every name, typed letter by letter.
    static std::vector<std::wstring> TypedPrefixes(const std::vector<std::string>& names)
    {
        std::set<std::wstring> texts;
        for (const std::string& name : names) {
            std::wstring typed;
            for (char c : name) {
                typed += static_cast<wchar_t>(static_cast<uint8_t>(c));
                texts.insert(typed);
                if (typed.size() > 12)
                    break;
            }
        }
        texts.insert(L"");
        return {texts.begin(), texts.end()};
    }

    struct OpenTrie {
        CSfsFile file;
        PrefixTrieFile reader;
        ~OpenTrie() { reader.Close(); }
    };
    bool OpenTrieFile(OpenTrie& t, const std::string& name, const Bytes& bytes)
    {
        return t.file.Open(Put(name, bytes), 0, 1, 2, 2) && t.reader.Open(&t.file);
    }
};

TEST_F(PrefixTrieTest, NextLettersEqualBruteForce)
{
    std::vector<std::string> names = SampleNames();
    names.pop_back(); // the long name makes the typed list long without a new case
    const std::vector<NameIndexGroupInput> groups = OneGroup(names);
    NameIndexOptions o;
    o.trie = true;
    NameIndex index;
    ASSERT_TRUE(index.Load(Write(groups, o)));
    ASSERT_TRUE(index.HasTrie());
    struct Case {
        uint32_t mask;
        bool umlaut;
    } cases[] = {{0x001, false}, {0x001, true}, {0x007, true}, {0x03F, false}, {0x1FF, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        index.SetMatchOptions(0, c.mask, c.umlaut ? 1 : 0);
        for (const std::wstring& text : TypedPrefixes(names)) {
            SCOPED_TRACE(std::string(text.begin(), text.end()));
            CharSet256 next, expected;
            ASSERT_TRUE(index.StartSearch(text, &next));
            // Several words at the word-starts level are left to the records.
            const bool severalWords = text.find(L' ') != std::wstring::npos; // no name begins with one
            EXPECT_EQ(index.TrieGaveNextChars(), !(c.mask > 0x3F && severalWords));
            BruteForce(groups[0], text, c.mask, c.umlaut, Filters(), &expected);
            EXPECT_EQ(next, expected);
        }
    }
}

TEST_F(PrefixTrieTest, CutNodesFallBackToTheRecords)
{
    std::vector<std::string> names = SampleNames();
    names.pop_back();
    const std::vector<NameIndexGroupInput> groups = OneGroup(names);
    NameIndexOptions o;
    o.trie = true;
    o.trieCutDepth = 2;
    NameIndex index;
    ASSERT_TRUE(index.Load(Write(groups, o)));
    index.SetMatchOptions(0, 0x001, 0);
    struct Case {
        const wchar_t* text;
        bool fromTrie;
    } cases[] = {{L"", true}, {L"M", true}, {L"MA", false}, {L"MAI", false}, {L"Z", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        CharSet256 next, expected;
        ASSERT_TRUE(index.StartSearch(c.text, &next));
        EXPECT_EQ(index.TrieGaveNextChars(), c.fromTrie);
        BruteForce(groups[0], c.text, 0x001, false, Filters(), &expected);
        EXPECT_EQ(next, expected);
    }
}

TEST_F(PrefixTrieTest, WalkReadsOnlyWhatItNeeds)
{
    std::vector<addresswriter::TrieEntry> entries(3);
    entries[0].text = "MAIN";
    entries[1].text = "MILL";
    entries[2].text = "BERG";
    entries[2].attribute[0] = 5; // another region
    OpenTrie t;
    ASSERT_TRUE(OpenTrieFile(t, "walk.trie", addresswriter::BuildPrefixTrie(entries)));
    CharSet256 all;
    all.Fill();
    CharSet256 region0;
    region0.Set(0);
    struct Case {
        const char* text;
        const CharSet256* set1;
        int32_t kind;
        const char* letters;
        uint32_t reads;
    } cases[] = {
        {"", &all, 0, "BM", 2},    // the first letters only: root and its children
        {"", &region0, 0, "M", 2}, // BERG's category is not selected
        {"M", &all, 0, "AI", 3},   // M's children are read
        {"MAIN", &all, 0, "", 5},  // the name ends with the text
        {"X", &all, 0, "", 2},     // no name
        {"M", &all, 7, "", 2},     // a kind no matcher has accepts nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PrefixTriePtr trie = t.reader.GetTrie(0);
        ASSERT_TRUE(trie);
        CharSet256 next, expected;
        for (const char* l = c.letters; *l; ++l)
            expected.Set(static_cast<uint8_t>(*l));
        EXPECT_TRUE(SearchPrefixTrie(*trie, c.text, *c.set1, all, all, true, c.kind, false, next));
        EXPECT_EQ(next, expected);
        EXPECT_EQ(trie->NodeReads(), c.reads);
    }
    CharSet256 none;
    PrefixTriePtr trie = t.reader.GetTrie(0);
    CharSet256 next;
    EXPECT_TRUE(SearchPrefixTrie(*trie, "", none, none, none, false, 0, false, next));
    EXPECT_TRUE(next.IsEmpty());
    EXPECT_EQ(trie->NodeReads(), 2u);

    // A trie walked before reads only the nodes no earlier walk reached, and gives the
    // letters a trie read anew gives.
    PrefixTriePtr walked = t.reader.GetTrie(0);
    ASSERT_TRUE(walked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PrefixTriePtr fresh = t.reader.GetTrie(0);
        ASSERT_TRUE(fresh);
        CharSet256 kept, anew;
        EXPECT_TRUE(SearchPrefixTrie(*walked, c.text, *c.set1, all, all, true, c.kind, false, kept));
        EXPECT_TRUE(SearchPrefixTrie(*fresh, c.text, *c.set1, all, all, true, c.kind, false, anew));
        EXPECT_EQ(kept, anew);
    }
    EXPECT_EQ(walked->NodeReads(), 5u); // the root and the children of it, M, MA and MAI, each once
}

TEST_F(PrefixTrieTest, FileHeadersAndDirectories)
{
    std::vector<addresswriter::TrieEntry> entries(1);
    entries[0].text = "AB";
    const Bytes good = addresswriter::BuildPrefixTrie(entries, 0, 2);
    {
        OpenTrie t;
        ASSERT_TRUE(OpenTrieFile(t, "two.trie", good));
        EXPECT_EQ(t.reader.TrieCount(), 2u);
        EXPECT_EQ(t.reader.AlphabetBlockCount(), 1u); // both tries use one block
        PrefixTriePtr a = t.reader.GetTrie(0), b = t.reader.GetTrie(1);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(&a->GetAlphabet(), &b->GetAlphabet());
        EXPECT_FALSE(t.reader.GetTrie(2));
        EXPECT_EQ(t.reader.ErrorCode(), PrefixTrieFile::kNoTrie);
        EXPECT_FALSE(t.reader.Open(&t.file));
        EXPECT_EQ(t.reader.ErrorCode(), PrefixTrieFile::kAlreadyOpen);
    }
    Bytes version = good;
    version[5] = 2;
    Bytes noTries = good;
    noTries[6] = 0;
    Bytes emptyTable = good;
    emptyTable[14 + 4] = 4; // category table length 4: no records
    Bytes magic = good;
    magic[0] = 'Q';

    struct Case {
        const char* what;
        const Bytes* bytes;
        bool opens;
        uint32_t error;
    } cases[] = {{"version 2", &version, false, PrefixTrieFile::kBadVersion},
                 {"bad magic", &magic, false, PrefixTrieFile::kBadHeader},
                 {"no tries", &noTries, true, PrefixTrieFile::kNoTrie},
                 {"table of length 4", &emptyTable, true, PrefixTrieFile::kTrieNotMade}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTrie t;
        EXPECT_EQ(OpenTrieFile(t, "case.trie", *c.bytes), c.opens);
        if (c.opens) {
            EXPECT_FALSE(t.reader.GetTrie(0));
        }
        EXPECT_EQ(t.reader.ErrorCode(), c.error);
    }

    {
        // Found by fuzzing: an alphabet length of 3.5 GB in the directory was allocated and
        // read before anything compared it with the file.
        Bytes huge = good;
        for (size_t entry : {size_t{0}, size_t{1}})
            for (size_t i = 0; i < 4; ++i)
                huge[14 + 24 * entry + 20 + i] = i == 3 ? 0xD6 : 0x00;
        struct LargestRead : CSfsFile {
            uint32_t largest = 0;
            uint32_t Read(void* buffer, uint32_t count) override
            {
                largest = std::max(largest, count);
                return CSfsFile::Read(buffer, count);
            }
        } file;
        PrefixTrieFile reader;
        ASSERT_TRUE(file.Open(Put("huge.trie", huge), 0, 1, 2, 2));
        ASSERT_TRUE(reader.Open(&file));
        EXPECT_FALSE(reader.GetTrie(0));
        EXPECT_EQ(reader.ErrorCode(), PrefixTrieFile::kNoTrie);
        EXPECT_LE(file.largest, huge.size());
        reader.Close();
    }

    // A name index whose trie file is bad does not load; one without a trie file does.
    addresswriter::NameIndexFiles files;
    ASSERT_TRUE(addresswriter::BuildNameIndex(OneGroup(SampleNames()), {}, files));
    Put("Bad.stb", files.stb);
    Put("Bad.stc_0", files.blockFiles[0]);
    Put("Bad.trie", version);
    NameIndex bad;
    EXPECT_FALSE(bad.Load(L"\\Addr\\Bad"));
    EXPECT_EQ(LastCode(), 20);
    EXPECT_EQ(bad.TrieFile().ErrorCode(), PrefixTrieFile::kBadVersion);
    NameIndex plain;
    ASSERT_TRUE(plain.Load(Write(OneGroup(SampleNames()), {}, "Plain")));
    EXPECT_FALSE(plain.HasTrie());
}

} // namespace
