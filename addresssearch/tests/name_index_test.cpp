#include "addresssearch/name_index.h"

#include <gtest/gtest.h>

#include <cstring>

#include "addresssearch/name_matcher_set.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "tools/address/name_index_writer.h"

namespace {

using addresswriter::Bytes;
using addresswriter::NameIndexGroupInput;
using addresswriter::NameIndexOptions;
using addresswriter::NameIndexRecord;

// Names with words, umlauts, accents, a long name and repeated prefixes.
std::vector<std::string> SampleNames()
{
    const char* first[] = {"Main", "Mill", "Market", "M\xFCller", "Ahorn", "Am \xC4hrenfeld", "\xC9" "cole",
                           "Ecke", "Bahnhof", "Berg", "Z", "Mo", "S\xFC" "d", "Nord"};
    const char* second[] = {"", " Street", "stra\xDF" "e", " Weg", " am See", "platz", " M"};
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
    static std::vector<Expected> BruteForce(const NameIndexGroupInput& group, const std::wstring& text,
                                            uint32_t mask, bool umlaut, const Filters& f, CharSet256* next)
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
    } cases[] = {{"page size 0", 1, 0},           {"bucket size 0", 4, 0},
                 {"no block records", 5, 0},      {"33 block records", 5, 33},
                 {"no block buffer", 8, 0},       {"no bitmaps", 11, 0},
                 {"eleven files", 3, 1},          {"fixed blocks, 0 per super-block", 6, 64}};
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
    exact[0] = 1;                       // character 0 counts as no single character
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
    const wchar_t* texts[] = {L"", L"M", L"MA", L"MAI", L"MAIN S", L"m\xFC", L"MUE", L"ECOLE", L"S", L"AM ", L"ST",
                              L"Q", L"XY", L"  B"};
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

    const std::wstring base = Write(groups, {});
    NameIndex twice;
    ASSERT_TRUE(twice.Load(base));
    EXPECT_FALSE(twice.Load(base));
    EXPECT_EQ(LastCode(), 21);
}

TEST_F(NameIndexTest, DamagedBlocksEndTheSearch)
{
    const std::vector<NameIndexGroupInput> groups = OneGroup(SampleNames());
    addresswriter::NameIndexFiles files;
    ASSERT_TRUE(addresswriter::BuildNameIndex(groups, {}, files));
    Put("Cut.stb", files.stb);
    Put("Cut.stc_0", Bytes(files.blockFiles[0].begin(), files.blockFiles[0].begin() + 200));
    NameIndex index;
    ASSERT_TRUE(index.Load(L"\\Addr\\Cut"));
    index.SetMatchOptions(0, 0x001, 0);
    ASSERT_TRUE(index.StartSearch(L"B", nullptr));
    ClearComponentError();
    EXPECT_FALSE(index.TakeCursor());
    EXPECT_EQ(LastCode(), 18);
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

} // namespace
