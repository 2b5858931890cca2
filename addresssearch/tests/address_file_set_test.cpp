/*
 * Writes address files from a described database and reads them back through the separate readers,
 * so writer and readers are held to the same format. A street's index record supplies offsets into
 * the area, crossing and house number files, and the lists found there lead on to object and
 * crossing records. The tests check the numbering first, then a small town under several coding
 * options, then enough streets to fill several blocks inside an archive, and last the input that
 * the writer or the text parser must refuse. Expected values depend on two numberings: the record
 * number in the whole index, and the number within a region group, which serves as the crossing
 * key.
 */
#include <gtest/gtest.h>

#include "addresssearch/area_table.h"
#include "addresssearch/house_number_ranges.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/street_cross_files.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "base/tests/file_test_archive.h"
#include "tools/address/address_text.h"

namespace {

using namespace addresswriter;

// Each group starts at a multiple of 32, leaving unused records behind a group that does not fill
// its last block. Group 0x0001 holds 0 and 1, so 0x3101 starts at 32 and ends before 35, and
// 0x3102 starts at 64. The record count is 65, gaps included.
TEST(StreetNumbering, GroupsByRegionKeyStartOnWholeBlocks)
{
    const StreetNumbering numbering = NumberStreets({{0x3101, "Oak Street"},
                                                     {0x3101, "Elm Street"},
                                                     {0x3102, "Ash Road"},
                                                     {0x3101, "Birch Lane"},
                                                     {0x0001, "\xC4pfelweg"},
                                                     {0x0001, "Zeile"}});
    ASSERT_EQ(numbering.groups.size(), 3u);
    EXPECT_EQ(numbering.groups[0].key, 0x0001);
    EXPECT_EQ(numbering.groups[0].first, 0u);
    EXPECT_EQ(numbering.groups[0].end, 2u);
    EXPECT_EQ(numbering.groups[1].key, 0x3101);
    EXPECT_EQ(numbering.groups[1].first, 32u);
    EXPECT_EQ(numbering.groups[1].end, 35u);
    EXPECT_EQ(numbering.groups[2].first, 64u);
    EXPECT_EQ(numbering.recordCount, 65u);
    // Names in byte order within a group: 0xC4 sorts after 'Z'.
    EXPECT_EQ(numbering.inGroup, (std::vector<uint32_t>{2, 1, 0, 0, 1, 0}));
    EXPECT_EQ(numbering.number, (std::vector<uint32_t>{34, 33, 64, 32, 1, 0}));
}

// Reads a street's records through every reader, as the address queries do.
class AddressFileSet : public RecordFileTest {
protected:
    // The folder must end with a backslash, because file names are appended directly. The area
    // table is created first since three readers take its pointer, and it is loaded before those
    // readers open their files. The chain stops at the first file that fails.
    bool Open(const std::wstring& folder)
    {
        table_ = std::make_unique<AreaTable>();
        areas_ = std::make_unique<StreetAreaListReader>(table_.get());
        numbers_ = std::make_unique<HouseNumberRangeReader>(table_.get());
        // The null first argument means there is no map data set to fall back on, which decides
        // the result for crossings stored without areas.
        crossReps_ = std::make_unique<CrossRepsReader>(nullptr, table_.get());
        return index_.Open(folder + L"CStreets") && table_->Load(folder + L"AreaRecsFull.bin") &&
               areas_->Open(folder + L"CStreetAreas.lst") && reps_.Open(folder + L"CStreetAreaReps.bin") &&
               cross_.Open(folder + L"CStreetCross.lst") && crossReps_->Open(folder + L"CStreetCrossReps.bin") &&
               numbers_->Open(folder + L"CStreetHN.bin");
    }
    // An offset of 0 in the links means that the street has no list of that kind.
    StreetRecordLinks Links(uint32_t number)
    {
        StreetRecordLinks links;
        EXPECT_TRUE(index_.ReadRecord(number, links)) << number;
        return links;
    }
    // Two steps: the street's area list maps the area key to an offset, and the object record is
    // read at that offset. A key that is not in the list gives an empty vector, not a failure.
    std::vector<uint32_t> ObjectsIn(uint32_t number, uint32_t areaKey)
    {
        uint32_t offset = 0;
        bool found = false;
        std::vector<uint32_t> objects;
        EXPECT_TRUE(KeyedList::Find(*areas_, Links(number).areas, areaKey, offset, found));
        if (found) {
            EXPECT_TRUE(reps_.ReadObjects(offset, objects));
        }
        return objects;
    }
    // The crossing record of two streets, from the first street's list; 0 when none.
    uint32_t CrossingOf(uint32_t number, uint32_t otherKey)
    {
        uint32_t offset = 0;
        bool found = false;
        EXPECT_TRUE(KeyedList::Find(cross_, Links(number).crossings, otherKey, offset, found));
        return found ? offset : 0;
    }

    IndexTableReader index_;
    // Declared before the readers that take its raw pointer, so it is destroyed after them.
    std::unique_ptr<AreaTable> table_;
    std::unique_ptr<StreetAreaListReader> areas_;
    StreetAreaRepsReader reps_;
    StreetCrossListReader cross_;
    std::unique_ptr<CrossRepsReader> crossReps_;
    std::unique_ptr<HouseNumberRangeReader> numbers_;
};

// The in and numbers lines belong to the street line above them. A cross line names two streets by
// their position in this text, counted from 0, then an object of each and the area: cross 0 3 100
// 400 5 joins Oak object 100 and Birch object 400 in area 5. Oak's objects 101 and 100 are out of
// order on purpose of the check below, which expects them ascending.
const char kTown[] = R"(# areas 5, 6, 7 cover the Cities records 0, 1, then 2 and 3
area 5 0
area 6 1
area 7 2 3
street 0x3101 Oak Street
in 5 101 100
in 6 102
numbers 5 odd 1-21
numbers 5 even 2-10
numbers 6 even 10-30
street 0x3101 Elm Street
in 5 200
street 0x3102 Ash Road
in 7 300
numbers 7 odd 1-5 9-11
street 0x3101 Birch Lane
cross 0 1 101 200 5
cross 0 3 100 400 5
cross 0 3 102 401 6
)";

TEST_F(AddressFileSet, EveryOptionReadsBack)
{
    AddressDatabase town;
    std::string error;
    ASSERT_TRUE(ParseAddressText(kTown, town, &error)) << error;
    AddressOptions plain;
    plain.keyCoding = Coding::kAscending;
    plain.valueCoding = ValueCoding::kSignedSteps;
    plain.objectCoding = Coding::kCentred;
    plain.stopBits = false;
    AddressOptions noAreas;
    noAreas.inlineCrossingAreas = false;
    int folder = 0;
    // The options change how values are stored, not what they mean, so one set of expectations
    // serves every round. Only the crossing areas differ, and they are checked by option further
    // down.
    for (const AddressOptions& options : {AddressOptions(), plain, noAreas}) {
        std::vector<AddressFile> files;
        StreetNumbering numbering;
        ASSERT_TRUE(BuildAddressFiles(town, options, files, &numbering, &error)) << error;
        ASSERT_EQ(files.size(), 7u);
        // A folder of its own for each round keeps a reader from finding the files of the round
        // before.
        const std::string name = "Set" + std::to_string(folder++);
        for (const AddressFile& file : files) {
            EXPECT_TRUE(file.bytes.size() == 1 || file.bytes.size() % 32768 == 0 || file.name == L"AreaRecsFull.bin");
            Put(name + "/" + std::string(file.name.begin(), file.name.end()), file.bytes);
        }
        ASSERT_TRUE(Open(L"\\Addr\\" + std::wstring(name.begin(), name.end()) + L"\\"));

        // Oak 2, Elm 1, Birch 0 in group 0x3101; Ash 32 in group 0x3102.
        EXPECT_EQ(numbering.number, (std::vector<uint32_t>{2, 1, 32, 0}));
        EXPECT_EQ(index_.GetRecordCount(), 33u);
        // Records 3 to 31 only fill up the first group's block. They must be readable and hold no
        // offsets.
        const StreetRecordLinks gap = Links(20);
        EXPECT_EQ(gap.areas + gap.crossings + gap.houseNumbers, 0u);
        const StreetRecordLinks birch = Links(0);
        EXPECT_EQ(birch.areas, 0u);
        EXPECT_EQ(birch.houseNumbers, 0u);
        EXPECT_NE(birch.crossings, 0u);

        std::vector<uint32_t> references;
        uint32_t count = 0;
        // The result holds the references behind the areas, not the area keys: Oak's areas 5 and 6
        // become 0 and 1, and Ash's single area 7 becomes 2 and 3.
        ASSERT_TRUE(areas_->ReadAreas(Links(2).areas, references, count));
        EXPECT_EQ(references, (std::vector<uint32_t>{0, 1}));
        EXPECT_EQ(count, 2u);
        ASSERT_TRUE(areas_->ReadAreas(Links(32).areas, references, count));
        EXPECT_EQ(references, (std::vector<uint32_t>{2, 3}));
        EXPECT_EQ(ObjectsIn(2, 5), (std::vector<uint32_t>{100, 101}));
        EXPECT_EQ(ObjectsIn(2, 6), (std::vector<uint32_t>{102}));
        EXPECT_EQ(ObjectsIn(2, 7), (std::vector<uint32_t>{}));
        EXPECT_EQ(ObjectsIn(32, 7), (std::vector<uint32_t>{300}));

        std::vector<HouseNumberSpan> even, odd;
        ASSERT_TRUE(numbers_->ReadRanges(Links(2).houseNumbers, even, odd));
        // Spans are combined over the street's areas: 2-10 in area 5 and 10-30 in area 6 meet at
        // 10 and come back as 2-30.
        EXPECT_EQ(even, (std::vector<HouseNumberSpan>{{2, 30}}));
        EXPECT_EQ(odd, (std::vector<HouseNumberSpan>{{1, 21}}));
        // Number 12 lies only in the span of area 6, so just that area's reference 1 is returned.
        ASSERT_TRUE(numbers_->FindAreas(Links(2).houseNumbers, 12, references, count));
        EXPECT_EQ(references, (std::vector<uint32_t>{1}));
        bool found = false;
        ASSERT_TRUE(numbers_->HasNumberInArea(Links(32).houseNumbers, 9, 7, found));
        EXPECT_TRUE(found);
        // Ash has the odd spans 1-5 and 9-11. The gap between them must survive, so 7 is not found
        // although it lies between the lowest and highest number.
        ASSERT_TRUE(numbers_->HasNumberInArea(Links(32).houseNumbers, 7, 7, found));
        EXPECT_FALSE(found);

        // Crossing keys are record numbers within the group.
        std::vector<uint32_t> keys;
        ASSERT_TRUE(ReadPackedList(cross_, Links(2).crossings, keys));
        EXPECT_EQ(keys, (std::vector<uint32_t>{0, 1}));
        const uint32_t oakElm = CrossingOf(2, 1);
        ASSERT_NE(oakElm, 0u);
        EXPECT_EQ(CrossingOf(1, 2), oakElm); // one record serves both streets
        EXPECT_EQ(CrossingOf(1, 0), 0u);
        std::vector<ObjectPair> pairs;
        ASSERT_TRUE(crossReps_->ReadCrossing(oakElm, 2, 1, pairs));
        EXPECT_EQ(pairs, (std::vector<ObjectPair>{{101, 200}}));
        // The order of the two street keys decides which object comes first in each pair. Swapping
        // them swaps the pair but reads the same record.
        ASSERT_TRUE(crossReps_->ReadCrossing(oakElm, 1, 2, pairs));
        EXPECT_EQ(pairs, (std::vector<ObjectPair>{{200, 101}}));
        const uint32_t oakBirch = CrossingOf(0, 2);
        ASSERT_TRUE(crossReps_->ReadCrossing(oakBirch, 0, 2, pairs));
        EXPECT_EQ(pairs, (std::vector<ObjectPair>{{400, 100}, {401, 102}}));
        // This overload returns the references of the areas where the streets meet. Areas 5 and 6
        // give 0 and 1, provided that the areas were stored with the crossing.
        ASSERT_TRUE(crossReps_->ReadCrossing(oakBirch, 2, 0, references, count));
        if (options.inlineCrossingAreas) {
            EXPECT_EQ(references, (std::vector<uint32_t>{0, 1}));
            EXPECT_EQ(count, 2u);
            // With an area key added, only the pairs in that area remain: 102 and 401 meet in area
            // 6, 100 and 400 in area 5.
            ASSERT_TRUE(crossReps_->ReadCrossing(oakBirch, 2, 0, 6, pairs));
            EXPECT_EQ(pairs, (std::vector<ObjectPair>{{102, 401}}));
        } else {
            EXPECT_TRUE(references.empty()); // no map data set to ask
        }
        EXPECT_EQ(LastCode(), 0);
    }
}

TEST_F(AddressFileSet, ManyStreetsSpanBlocksInsideAnArchive)
{
    AddressDatabase db;
    for (uint32_t a = 1; a <= 40; ++a)
        db.areas.push_back({a, {a * 2, a * 2 + 1}});
    const uint32_t streets = 1500;
    for (uint32_t s = 0; s < streets; ++s) {
        AddressStreet street;
        // Three groups of 500 streets. The number in the name keeps six digits, so byte order
        // equals the order of s, and street s has number s / 3 within its group. The groups start
        // at 0, 512 and 1024, as 500 is rounded up to whole blocks of 32.
        street.key = {static_cast<uint16_t>(0x0100 + s % 3), "Street " + std::to_string(100000 + s)};
        for (uint32_t a = 0; a < 3; ++a) {
            // Steps of 7 modulo 40 give each street three different areas, for example 1, 8 and 15
            // for s = 0. A repeated area would be refused by the writer.
            StreetArea area{1 + (s + a * 7) % 40, {}};
            for (uint32_t o = 0; o < 5; ++o)
                area.objects.push_back(128 + s * 20 + a * 5 + o);
            street.areas.push_back(area);
            // The three areas get the same spans, so the combined ranges of the street equal those
            // of one area. The odd end 2 * s + 3 differs per street and would reveal a read from
            // the wrong record.
            street.houseNumbers.push_back({area.key, {{1, {{1, 2 * s + 3}}}, {0, {{2, 40}, {50, 60}}}}});
        }
        db.streets.push_back(street);
        if (s >= 3) // with the street before it in its group
            db.crossings.push_back({s - 3, s, {{128 + (s - 3) * 20, 128 + s * 20, {1 + s % 40}}}});
    }
    std::vector<AddressFile> files;
    StreetNumbering numbering;
    std::string error;
    ASSERT_TRUE(BuildAddressFiles(db, {}, files, &numbering, &error)) << error;
    std::vector<TestMember> members;
    for (const AddressFile& file : files) {
        if (file.name != L"AreaRecsFull.bin") {
            EXPECT_GE(file.bytes.size(), 32768u) << std::string(file.name.begin(), file.name.end());
        }
        // The member path starts at Town, and the archive lies in Maps, so after mounting the
        // files are reached under \Maps\Town\.
        members.push_back({L"Town\\" + file.name, std::string(file.bytes.begin(), file.bytes.end())});
    }
    ASSERT_TRUE(PutTestArchive(root_ / "Maps" / "address.sfs", members));
    ASSERT_TRUE(archives_.Mount(L"\\Maps\\address.sfs"));
    ASSERT_TRUE(Open(L"\\Maps\\Town\\"));
    // Steps of 7 still visit the three groups in turn, because 0, 7 and 14 leave the remainders 0,
    // 1 and 2 when divided by 3.
    for (uint32_t s = 0; s < streets; s += 7) {
        const uint32_t number = numbering.number[s];
        for (const StreetArea& area : db.streets[s].areas)
            EXPECT_EQ(ObjectsIn(number, area.key), area.objects) << s;
        std::vector<HouseNumberSpan> even, odd;
        ASSERT_TRUE(numbers_->ReadRanges(Links(number).houseNumbers, even, odd));
        EXPECT_EQ(odd, (std::vector<HouseNumberSpan>{{1, 2 * s + 3}})) << s;
        EXPECT_EQ(even, (std::vector<HouseNumberSpan>{{2, 40}, {50, 60}})) << s;
        // The first street of each group has no earlier neighbour to cross.
        if (s < 3)
            continue;
        const uint32_t offset = CrossingOf(number, numbering.inGroup[s - 3]);
        ASSERT_NE(offset, 0u) << s;
        std::vector<ObjectPair> pairs;
        // The crossing was written with street s - 3 first and is asked for with s first, so the
        // expected pair is reversed.
        ASSERT_TRUE(crossReps_->ReadCrossing(offset, numbering.inGroup[s], numbering.inGroup[s - 3], pairs));
        EXPECT_EQ(pairs, (std::vector<ObjectPair>{{128 + s * 20, 128 + (s - 3) * 20}})) << s;
    }
    archives_.UnmountAll();
}

TEST_F(AddressFileSet, WriterRefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* what;
        const char* text;
        AddressOptions options;
    } cases[] = {
        {"two objects in a single-object file", "street 1 A\nin 5 1 2\n", {.singleObjectReps = true}},
        {"same key within the groups", "street 1 A\nstreet 2 B\ncross 0 1 5 6\n", {}},
        {"a street crossing itself", "street 1 A\ncross 0 0 5 6\n", {}},
        {"an area twice in a street", "street 1 A\nin 5 1\nin 5 2\n", {}},
        {"too many references",
         "area 5 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
         "30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 "
         "58 59 60 61 62 63 64\n",
         {}},
    };
    for (const Case& c : cases) {
        AddressDatabase db;
        std::string error;
        // Parsing must succeed, which shows that the refusal comes from building the files and not
        // from the text.
        ASSERT_TRUE(ParseAddressText(c.text, db, &error)) << c.what << error;
        std::vector<AddressFile> files;
        EXPECT_FALSE(BuildAddressFiles(db, c.options, files, nullptr, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    AddressDatabase db;
    std::string error;
    // The region key has 16 bits, so 70000 is above the largest value, 65535, and the parser must
    // reject it.
    EXPECT_FALSE(ParseAddressText("street 70000 A\n", db, &error));
    EXPECT_FALSE(ParseAddressText("numbers 5 odd 1-3\n", db, &error)); // before any street
}

} // namespace
