/*
 * Writes small street files, opens them through LStreetFile and compares what its lookups and
 * reads give with the ids written. The calls follow one order: Open, LoadKey to pick a section,
 * FindEntry or FindObject to pick a group, then ReadGroup or ReadGroupSplit to fetch its words.
 * The reads depend on the group found last, so a test that skips a step checks something else.
 * Sound files come from the writer, damaged ones are put together byte by byte, and the last test
 * reads a whole generated town.
 */
#include <gtest/gtest.h>

#include <map>

#include "addresssearch/lstreet_file.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "tools/address/lstreet_writer.h"
#include "tools/mapgen/address_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

using addresswriter::Bytes;
using addresswriter::LStreetEntry;

class LStreetFileTest : public RecordFileTest {
protected:
    std::wstring Write(const std::map<uint32_t, std::vector<LStreetEntry>>& sections,
                       const std::string& name = "L.stre")
    {
        // A failed build is reported with EXPECT, since ASSERT returns without a value and can't
        // be used in a function that returns the path.
        Bytes bytes;
        std::string error;
        EXPECT_TRUE(addresswriter::BuildLStreetFile(sections, bytes, &error)) << error;
        return Put(name, bytes);
    }
    // One section at offset 4 with the raw directory text and words, key 1.
    std::wstring Raw(const std::string& directory, const std::vector<uint32_t>& words, int32_t tShift = 0)
    {
        // Four bytes are held free for the key table's offset, which is known only once everything
        // before that table is written.
        Bytes b(4, 0);
        auto u32 = [&b](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // The word is the file offset of the group words: 4 header bytes, 4 for this word, then
        // the directory. For "|9@0" that is 8 + 4 = 12. The sum is signed so that a negative
        // tShift can move it back, as -12 does to 0.
        u32(static_cast<uint32_t>(static_cast<int32_t>(8 + directory.size()) + tShift));
        b.insert(b.end(), directory.begin(), directory.end());
        for (uint32_t w : words)
            u32(w);
        const uint32_t k = static_cast<uint32_t>(b.size());
        u32(1);
        u32(4);
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<uint8_t>(k >> (8 * i));
        return Put("Raw.stre", b);
    }
    LStreetFile file_;
};

TEST_F(LStreetFileTest, EntriesGiveCountAndFirstWord)
{
    // Shares its low 28 bits with 17, so a lookup that compared only those would land on the first
    // group.
    const uint32_t third = 17 + (1u << 28);
    ASSERT_TRUE(file_.Open(Write({{40,
                                   {addresswriter::WholeGroup(17, {1, 2}), addresswriter::WholeGroup(5, {3}),
                                    addresswriter::WholeGroup(third, {4, 5, 6})}}})));
    file_.LoadKey(40);
    EXPECT_EQ(file_.GetCurrentKey(), 40);
    ASSERT_TRUE(file_.FindEntry(L"5", false));
    // A group takes one word more than it has ids. Group 17 fills words 0 to 2, so 5 starts at
    // word 3 with count 2 and the third at word 5 with count 4.
    EXPECT_EQ(file_.GetCount(), 2u);
    EXPECT_EQ(file_.GetWordIndex(), 3u);
    // "1" and "7" are the start and the end of "17": part of a key must not match.
    EXPECT_FALSE(file_.FindEntry(L"1", false));
    EXPECT_FALSE(file_.FindEntry(L"7", false));
    ASSERT_TRUE(file_.FindObject(third));
    EXPECT_EQ(file_.GetCount(), 4u);
    EXPECT_EQ(file_.GetWordIndex(), 5u);
    std::vector<uint32_t> words;
    file_.ReadGroup(third, words);
    EXPECT_EQ(words, (std::vector<uint32_t>{4, 5, 6}));
    // A read for another key than the one found does nothing.
    words = {99};
    file_.ReadGroup(5, words);
    EXPECT_EQ(words, (std::vector<uint32_t>{99}));
}

TEST_F(LStreetFileTest, SplitGroupsAndTheGeoStreetsFlag)
{
    ASSERT_TRUE(file_.Open(Write(
        {{3, {addresswriter::SplitGroup("MAIN ST", 2, {10, 11, 12}), addresswriter::WholeGroup(10, {10, 11})}}})));
    file_.LoadKey(3);
    file_.SetGeoStreets(true);
    // With the flag set, the whole group 10 is hidden from FindObject although it is in the
    // section.
    EXPECT_FALSE(file_.FindObject(10));
    EXPECT_FALSE(file_.FindEntry(L"MAIN ST", false));
    ASSERT_TRUE(file_.FindEntry(L"MAIN ST", true));
    std::vector<uint32_t> first, objects;
    file_.ReadGroupSplit(L"MAIN ST", first, objects);
    EXPECT_EQ(first, (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(objects, (std::vector<uint32_t>{10, 11, 12}));
    ASSERT_TRUE(file_.FindEntry(L"10", true));
    std::vector<uint32_t> words;
    file_.ReadGroup(10, words);
    EXPECT_TRUE(words.empty());
    // Clearing the flag is enough: the entry found above stays current and now reads its ids
    // without another find.
    file_.SetGeoStreets(false);
    file_.ReadGroup(10, words);
    EXPECT_EQ(words, (std::vector<uint32_t>{10, 11}));
}

TEST_F(LStreetFileTest, MissingKeysLeaveAnEmptyDirectory)
{
    ASSERT_TRUE(
        file_.Open(Write({{3, {addresswriter::WholeGroup(1, {1})}}, {8, {addresswriter::WholeGroup(2, {2})}}})));
    // The keys lie behind, before and between the stored 3 and 8, so taking a neighbour's section
    // would show up as a hit on "1" or "2".
    for (uint32_t key : {9u, 0u, 5u}) {
        file_.LoadKey(key);
        EXPECT_FALSE(file_.FindEntry(L"1", false)) << key;
        EXPECT_FALSE(file_.FindEntry(L"2", false)) << key;
    }
    file_.LoadKey(8);
    EXPECT_TRUE(file_.FindObject(2));
    file_.Reset();
    EXPECT_EQ(file_.GetCurrentKey(), -1);
    EXPECT_FALSE(file_.FindObject(2));
}

// Damaged sections and groups are refused rather than read past or wrapped.
TEST_F(LStreetFileTest, DamagedGroupsReadNothing)
{
    struct Case {
        const char* what;
        std::string directory;
        std::vector<uint32_t> words;
        int32_t tShift;
        const wchar_t* text;
        std::vector<uint32_t> whole; // read whole, the group may still be sound
    };
    const std::vector<Case> cases = {
        {"count 0", "|9@0", {}, 0, L"9", {}},
        {"count 1, split", "|9@1", {0}, 0, L"9", {}},
        {"k beyond the objects", "|9@4", {3, 7, 8, 0}, 0, L"9", {3, 7, 8}},
        {"group past the end", "|9@9", {1, 2, 3}, 0, L"9", {}},
        {"group table before the text", "|9@2", {1, 0}, -12, L"9", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(file_.Open(Raw(c.directory, c.words, c.tShift))) << c.what;
        file_.LoadKey(1);
        // The result is ignored because a damaged entry may be refused here or only by the read.
        file_.FindEntry(c.text, true);
        // The 99 tells an untouched vector from a cleared one. ReadGroup has to clear it where
        // whole is empty, while the split read may do either.
        std::vector<uint32_t> words{99}, first{99}, objects{99};
        file_.ReadGroup(9, words);
        file_.ReadGroupSplit(c.text, first, objects);
        EXPECT_EQ(words, c.whole) << c.what;
        EXPECT_TRUE(first.empty() || first == std::vector<uint32_t>{99}) << c.what;
        EXPECT_TRUE(objects.empty() || objects == std::vector<uint32_t>{99}) << c.what;
    }
}

TEST_F(LStreetFileTest, ReopenForgetsTheOldDirectory)
{
    // Both files use key 1, so a directory kept by key across Open would still find 7.
    const std::wstring a = Write({{1, {addresswriter::WholeGroup(7, {70})}}}, "A.stre");
    const std::wstring b = Write({{1, {addresswriter::WholeGroup(8, {80})}}}, "B.stre");
    ASSERT_TRUE(file_.Open(a));
    file_.LoadKey(1);
    ASSERT_TRUE(file_.FindObject(7));
    ASSERT_TRUE(file_.Open(b));
    file_.LoadKey(1);
    EXPECT_FALSE(file_.FindObject(7));
    ASSERT_TRUE(file_.FindObject(8));
    std::vector<uint32_t> words;
    file_.ReadGroup(8, words);
    EXPECT_EQ(words, (std::vector<uint32_t>{80}));
}

TEST_F(LStreetFileTest, OpenAndVersionErrors)
{
    EXPECT_FALSE(file_.Open(L"\\Addr\\Missing.stre"));
    EXPECT_EQ(LastCode(), 12);
    ClearComponentError();
    EXPECT_FALSE(file_.Open(Put("Empty.stre", {})));
    EXPECT_EQ(LastCode(), 12);
    EXPECT_FALSE(file_.IsOpen());

    // A file that names no version passes, as does version 0 below; version 1 is refused with code
    // 13.
    EXPECT_TRUE(LStreetFile::CheckVersion(Put("None.txt", Bytes{'[', 'F', ']', '\n'}), false));
    const std::string zero = "[FileVersions]\nLStreetVersion=0\n", one = "[FileVersions]\nLStreetVersion=1\n";
    EXPECT_TRUE(LStreetFile::CheckVersion(Put("Zero.txt", Bytes(zero.begin(), zero.end())), true));
    ClearComponentError();
    EXPECT_FALSE(LStreetFile::CheckVersion(Put("One.txt", Bytes(one.begin(), one.end())), false));
    EXPECT_EQ(LastCode(), 13);
}

TEST_F(LStreetFileTest, TownStreetsHaveTheirRoads)
{
    const mapgen::RoadNetwork town = mapgen::MakeTown(4, 400);
    mapgen::MapFiles files;
    std::string error;
    ASSERT_TRUE(mapgen::WriteTownFolder(town, {}, root_ / "Town", files, &error)) << error;
    EXPECT_TRUE(LStreetFile::CheckVersion(L"\\Town\\MapInfo.txt", false));
    ASSERT_TRUE(file_.Open(L"\\Town\\LStreet.stre"));
    // Collects each street's road ids by city and street, in road order, which the comparisons
    // below rely on. Roads with a negative street belong to none and are skipped.
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> roads;
    for (size_t r = 0; r < town.roads.size(); ++r)
        if (town.roads[r].street >= 0)
            roads[{town.roads[r].city, town.roads[r].street}].push_back(static_cast<uint32_t>(files.roadIds[r]));
    // Without any street the loop below would check nothing and still pass.
    ASSERT_FALSE(roads.empty());
    for (const auto& [key, ids] : roads) {
        file_.LoadKey(static_cast<uint32_t>(files.cityAreaKeys[key.first]));
        const std::string& name = town.streets[key.second].name;
        const std::wstring text(name.begin(), name.end());
        ASSERT_TRUE(file_.FindEntry(text, false)) << name;
        std::vector<uint32_t> first, objects;
        file_.ReadGroupSplit(text, first, objects);
        EXPECT_EQ(objects, ids) << name;
        // Here k covers the whole list, so the first part equals all objects.
        EXPECT_EQ(first, ids) << name;
        // The last road's id alone must also lead to the street's full list.
        ASSERT_TRUE(file_.FindObject(ids.back()));
        std::vector<uint32_t> words;
        file_.ReadGroup(ids.back(), words);
        EXPECT_EQ(words, ids) << name;
    }
}

} // namespace
