/*
 * Checks single street elements, street groups and the iterators that yield them against an
 * in-memory FakeEngine. A test fills engine.map with objects, may list in engine.streets which
 * object numbers make up one street, and then compares keys, names and id lists. A key holds the
 * object number in its low bits and the position of the matched name in its top four. The engine
 * also records finder calls, which lets a test prove that an answer was reached without the
 * finder. Tests that need a groups file write an LStreet file first and read it back.
 */
#include <gtest/gtest.h>

#include <map>

#include "addresssearch/map_street_element.h"
#include "addresssearch/street_group.h"
#include "addresssearch/street_name_iterators.h"
#include "addresssearch/tests/fake_street_engine.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "tools/address/lstreet_writer.h"

namespace {

constexpr uint32_t kTwoClasses = 0x9;

// The rectangle reaches a million units each way from the origin, so text and mask decide what
// matches, not position. Tests that depend on radius or order set those on the returned query
// themselves.
StreetQuery Query(const std::wstring& text, int32_t kind = 1)
{
    StreetQuery q;
    q.kind = kind;
    q.rect = {-1000000, -1000000, 1000000, 1000000};
    q.text = text;
    q.filter.mask = kTwoClasses;
    return q;
}

TEST(MapStreetElementTest, NameMatchingAndTheRepresentative)
{
    FakeEngine engine;
    engine.map.Add(1, L"POSTWEG").names.push_back({L"Hauptstr", 3});
    // Objects that name no street take the unnamed key; their object list is themselves.
    MapStreetElement unnamed(&engine, 1, L"Bahnhofstr", 0, -1, 0);
    // Neither POSTWEG nor Hauptstr equals the wanted name, so name part 15 fills the top four
    // bits: 0xF0000000 | 1 = 0xF0000001.
    EXPECT_EQ(unnamed.GetKey(), 1u | 0xF0000000u);
    EXPECT_EQ(unnamed.GetObjectIds(), std::vector<uint32_t>{1});

    // Two equal names: the preferred kind picks the second.
    FakeObject& two = engine.map.Add(2, L"RING");
    // Add stores RING as name part 0 and this becomes part 1. Both equal "ring" because the
    // comparison ignores case, and choosing part 1 gives the key 0x10000002.
    two.names.push_back({L"Ring", 7});
    MapStreetElement preferred(&engine, 2, L"ring", 7, -1, 0);
    EXPECT_EQ(preferred.GetKey(), 2u | 1u << 28);
    EXPECT_EQ(preferred.GetNameKind(), 7);
    // Kind 5 does not belong to the second name, yet that name still wins: without a name of the
    // preferred kind, the last equal one is kept.
    MapStreetElement last(&engine, 2, L"ring", 5, -1, 0);
    EXPECT_EQ(last.GetKey(), 2u | 1u << 28);
    EXPECT_EQ(last.GetNameKind(), 7);

    // A street split into three touching objects; 12 represents it.
    for (uint32_t id : {10u, 11u, 12u}) {
        FakeObject& o = engine.map.Add(id, L"LANG", 1.0 + (id - 10) * 0.0001, 1.0);
        o.info.attributeWord = 0;
        // Only 12 carries the 0x4000 flag. It also shares name, area 4 and label L1 with 10 and
        // 11, so both of them take its number as their key.
        o.record.flags = id == 12 ? 0x4000u : 0u;
        o.areaAttribute = 4;
        o.label = L"L1";
    }
    // This one has the flag too and lies one step past 12, at 1.0003, so it is a tempting wrong
    // answer. It must stay refused even after 12 drops out below.
    engine.map.Add(13, L"LANG", 1.0003, 1.0).record.flags = 0x4000; // other label
    engine.map.objects[13].info.attributeWord = 0;
    for (uint32_t from : {10u, 11u})
        EXPECT_EQ(MapStreetElement(&engine, from, L"Lang", 0, -1, 0).GetKey(), 12u) << from;
    // Area 5 no longer equals the 4 of object 10, so 10 falls back to its own number. Its name is
    // the stored spelling LANG, not the Lang that was asked for.
    engine.map.objects[12].areaAttribute = 5; // no representative left
    MapStreetElement own(&engine, 10, L"Lang", 0, -1, 0);
    EXPECT_EQ(own.GetKey(), 10u);
    EXPECT_EQ(own.GetName(), L"LANG");
}

TEST(MapStreetElementTest, AreasCrossingsAndHouseNumbers)
{
    FakeEngine engine;
    FakeObject& o = engine.map.Add(1, L"WEG", 0, 0, 1004);
    o.areaAttribute = 6;
    MapStreetElement element(&engine, 1u, -1, -1, 0);
    std::vector<int32_t> areas;
    element.GetAreas(areas, -1);
    EXPECT_EQ(areas, std::vector<int32_t>{6});
    element.GetAreas(areas, 2);
    // The vector is refilled on each call, not appended to: the 6 from the call before is gone. An
    // object without an area leaves just the closing -1.
    EXPECT_EQ(areas, (std::vector<int32_t>{602, -1}));
    engine.map.objects[1].areaAttribute = -1;
    MapStreetElement noArea(&engine, 1u, -1, -1, 0);
    noArea.GetAreas(areas, 2);
    EXPECT_EQ(areas, std::vector<int32_t>{-1});

    std::vector<CrossingHitPtr> crossings;
    element.FindCrossings(crossings);
    EXPECT_TRUE(crossings.empty());
    EXPECT_TRUE(engine.finderCalls.empty()); // the map was not consulted for the street

    // The element was built before this assignment and still reports both objects below, so it
    // gathers its object list on demand and not in its constructor.
    engine.streets = {{1, 2}};
    engine.map.Add(2, L"WEG");
    for (uint32_t id : {1u, 2u}) {
        FakeObject& s = engine.map.objects[id];
        s.hasNumbers = true;
        s.numbers.leftScheme = id;
        s.numbers.rightScheme = 2;
    }
    // A number of 0 does not count towards the span. Object 1 gives 3 and object 2 gives 9, so
    // side 1 runs from 3 to 9, where counting the 0 would make the minimum 0.
    engine.map.objects[1].numbers.leftNumbers = {{0, 0}, {3, 0}};
    engine.map.objects[2].numbers.leftNumbers = {{9, 0}};
    StreetElement::HouseNumberSpan span;
    ASSERT_TRUE(element.GetHouseNumberSpan(span, 0));
    EXPECT_EQ(span.side1Min, 3u);
    EXPECT_EQ(span.side1Max, 9u);
    // No right-hand numbers were set, so this side's span is 0 to 0, while its scheme is still
    // reported.
    EXPECT_EQ(span.side2Min, 0u);
    EXPECT_EQ(span.side2Max, 0u);
    EXPECT_EQ(span.side1Scheme, 1u);
    EXPECT_EQ(span.side2Scheme, 2u);
    EXPECT_EQ(element.GetObjectIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(element.HasHouseNumberData(0));
}

class StreetGroupTest : public RecordFileTest {};

TEST_F(StreetGroupTest, ObjectIdsFromTheFinderTheFileAndTheLabel)
{
    FakeEngine engine;
    engine.streets = {{5, 9, 20}};
    StreetGroup group(&engine, L"WEG", {5, 9}, -1, 0);
    // Both 5 and 9 lie in the street {5, 9, 20}, so the group keeps only 5. A single finder call
    // serves this and the object list below.
    EXPECT_EQ(group.GetIds(), std::vector<uint32_t>{5});
    EXPECT_EQ(group.GetObjectIds(), (std::vector<uint32_t>{5, 9, 20}));
    ASSERT_EQ(engine.finderCalls.size(), 1u);
    EXPECT_EQ(engine.finderCalls[0].second, L"~WEG");

    engine.finderCalls.clear();
    // With one id there is nothing to merge, so the finder call is put off and the group stays
    // pending.
    StreetGroup single(&engine, L"WEG", {5}, -1, 0);
    EXPECT_EQ(single.GetIds(), std::vector<uint32_t>{5});
    EXPECT_TRUE(single.IsPending());
    EXPECT_TRUE(engine.finderCalls.empty());

    for (uint32_t id : {5u, 9u, 20u})
        engine.map.Add(id, L"WEG").label = id == 9 ? L"B1" : L"B2";
    StreetGroup labelled(&engine, L"WEG", {5}, L"B2", -1, 2);
    // Object 9 is labelled B1 and is left out, although engine.streets still places it in the same
    // street.
    EXPECT_EQ(labelled.GetObjectIds(), (std::vector<uint32_t>{5, 20}));

    addresswriter::Bytes bytes;
    ASSERT_TRUE(addresswriter::BuildLStreetFile({{77, {addresswriter::SplitGroup("WEG", 1, {30, 31, 32})}}}, bytes));
    LStreetFile file;
    ASSERT_TRUE(file.Open(Put("LStreet.stre", bytes)));
    file.LoadKey(77);
    engine.lstreet = &file;
    engine.finderCalls.clear();
    // The group is asked for with 31 and 32, but the file's group starts at 30. That number
    // becomes its id, and all three objects come from the file without a finder call.
    StreetGroup fromFile(&engine, L"WEG", {31, 32}, 77, 1);
    EXPECT_EQ(fromFile.GetObjectIds(), (std::vector<uint32_t>{30, 31, 32}));
    EXPECT_EQ(fromFile.GetIds(), std::vector<uint32_t>{30});
    EXPECT_TRUE(engine.finderCalls.empty());
}

TEST(StreetGroupNeighbourTest, ANeighbouringAreaGroupHasNoObjects)
{
    FakeEngine engine;
    // Linking 5 and 6 here would merge them if the finder were asked. Both ids survive below,
    // which shows that a neighbouring group leaves the local streets alone.
    engine.streets = {{5, 6}};
    StreetGroup group(&engine, true, 3, L"WEG", 5, 77, 1);
    group.AddId(6);
    group.AddId(6);
    // Area 3 goes into the top four bits and 0x08000000 marks a neighbour, so 5 becomes
    // 0x38000005. The second AddId(6) adds nothing.
    EXPECT_EQ(group.GetIds(), (std::vector<uint32_t>{5 | 3u << 28 | 0x08000000u, 6 | 3u << 28 | 0x08000000u}));
    EXPECT_TRUE(group.GetObjectIds().empty());
    EXPECT_FALSE(group.HasHouseNumberData(0));
    EXPECT_TRUE(group.FindCrossings().empty());
    EXPECT_TRUE(engine.finderCalls.empty());
    // This constructor gets no neighbour flag, so the marker bit inside the ids has to be enough
    // to recognise the group.
    StreetGroup fromIds(&engine, L"WEG", group.GetIds(), 77, 1);
    EXPECT_TRUE(fromIds.IsNeighbour());
}

// Runs the iterator to its end, so a caller needs a new iterator for a second pass.
std::vector<std::wstring> Names(StreetResultIterator<StreetElement>& it)
{
    std::vector<std::wstring> names;
    for (; it.IsValid(); it.Next())
        names.push_back(it.Current()->GetName());
    return names;
}

TEST(StreetNameIteratorTest, ClassByClassOrInDistanceOrder)
{
    FakeEngine engine;
    engine.map.Add(1, L"ALTE BAHN", 0.0001);
    engine.map.Add(2, L"BAHNWEG", 0.0020);
    engine.map.Add(3, L"XYZ", 0.0);
    engine.map.Add(4, L"BAUM", 0.0040);
    StreetQuery q = Query(L"BA", 2);
    q.radius = 1000;
    StreetNameIterator byClass(&engine, q, nullptr);
    // Names that begin with BA come before ALTE BAHN, where only the second word does, although
    // ALTE BAHN is nearer. Distance order below puts it first, at 0.0001 against 0.0020 and
    // 0.0040.
    EXPECT_EQ(Names(byClass), (std::vector<std::wstring>{L"BAHNWEG", L"BAUM", L"ALTE BAHN"}));
    q.filter.distanceOrder = 1;
    StreetNameIterator byDistance(&engine, q, nullptr);
    EXPECT_EQ(Names(byDistance), (std::vector<std::wstring>{L"ALTE BAHN", L"BAHNWEG", L"BAUM"}));

    CharSet256 next;
    StreetNameIterator withNext(&engine, Query(L"BA"), &next);
    // The set collects the characters that can follow BA: H from BAHNWEG and U from BAUM.
    EXPECT_TRUE(next.Test('H'));
    EXPECT_TRUE(next.Test('U'));
    EXPECT_TRUE(withNext.IsValid());

    StreetNameIterator none(&engine, Query(L"QQ"), nullptr);
    EXPECT_FALSE(none.IsValid());
    FakeEngine empty;
    StreetNameIterator nothing(&empty, Query(L""), nullptr);
    EXPECT_FALSE(nothing.IsValid());
    EXPECT_TRUE(nothing.Current().IsEmpty());
}

TEST(StreetNameIteratorTest, LinkedDuplicatesGiveOneStreet)
{
    FakeEngine engine;
    engine.map.Add(1, L"RING");
    engine.map.Add(2, L"RING");
    engine.map.Add(3, L"RING");
    engine.streets = {{1, 2}};
    StreetNameIterator it(&engine, Query(L"R"), nullptr);
    std::vector<uint32_t> keys;
    for (; it.IsValid(); it.Next())
        keys.push_back(it.Current()->GetKey());
    EXPECT_EQ(keys, (std::vector<uint32_t>{1, 3}));
    // The merged duplicate stays in the candidate list and is only flagged hidden, so entry
    // positions do not shift. The classifier has to reject such an entry with -1.
    const CandidateEntry& second = engine.list.Entries()[1];
    ASSERT_EQ(second.id, 2u);
    EXPECT_TRUE(second.flags & CandidateEntry::kHidden);
    CandidateClassifier classifier(&engine.list.Criteria(), nullptr);
    EXPECT_EQ(classifier.Classify(engine.list.Entries()[1], nullptr), -1);
}

// A suite of its own, because gtest does not let TEST and TEST_F share a suite name and this test
// needs the record file fixture.
class StreetNameMergeTest : public RecordFileTest {};

TEST_F(StreetNameMergeTest, GroupsOfTheGroupsFileMergeFirst)
{
    addresswriter::Bytes bytes;
    ASSERT_TRUE(addresswriter::BuildLStreetFile({{77, {addresswriter::WholeGroup(2, {2, 3})}}}, bytes));
    LStreetFile file;
    ASSERT_TRUE(file.Open(Put("LStreet.stre", bytes)));
    file.LoadKey(77);
    FakeEngine engine;
    engine.lstreet = &file;
    engine.mode = 1;
    for (uint32_t id : {1u, 2u, 3u})
        engine.map.Add(id, L"RING");
    StreetNameIterator it(&engine, Query(L"R"), nullptr);
    std::vector<uint32_t> keys;
    for (; it.IsValid(); it.Next())
        keys.push_back(it.Current()->GetKey());
    // The file joins 2 and 3, so 3 is hidden behind 2, while 1 remains a street of its own.
    EXPECT_EQ(keys, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(engine.list.Entries()[2].flags & CandidateEntry::kHidden);
    // The finder was asked only about the entry the file did not group.
    ASSERT_EQ(engine.finderCalls.size(), 1u);
    EXPECT_EQ(engine.finderCalls[0].first, 1u);
}

TEST(StreetNameIteratorTest, NeighbouringAreaEntriesComeFromTheirDataSet)
{
    FakeEngine engine;
    FakeMap other;
    other.Add(8, L"GRENZWEG");
    engine.map.neighbours = {{2, &other, nullptr}};
    StreetNameIterator it(&engine, Query(L"G"), nullptr);
    // Constructing the iterator already makes its first element. The neighbour's map is asked with
    // area 2 and the plain object number 8, without marker bits.
    ASSERT_EQ(engine.map.madeAreaElements.size(), 1u);
    EXPECT_EQ(engine.map.madeAreaElements[0], (std::pair<uint8_t, uint32_t>{2, 8}));
}

TEST(StreetGroupIteratorTest, OneGroupPerRunOfStreetNames)
{
    FakeEngine engine;
    for (uint32_t id : {1u, 2u, 3u})
        engine.map.Add(id, L"RING");
    engine.map.Add(4, L"RING", 0, 0, 900); // not a street type
    // Only the engine's own objects get the label here. Object 8 of the neighbour is left without
    // it and still forms a group.
    for (auto& [id, o] : engine.map.objects)
        o.label = L"B2";
    FakeMap other;
    other.Add(8, L"RING");
    engine.map.neighbours = {{2, &other, nullptr}};
    StreetQuery q = Query(L"RI");
    q.attributeText = L"B2";
    StreetGroupIterator it(&engine, q, nullptr);
    std::vector<std::vector<uint32_t>> groups;
    for (; it.IsValid(); it.Next()) {
        groups.push_back(it.Current()->GetIds());
        EXPECT_EQ(it.Current()->GetLabelFilter(), L"B2");
    }
    // Sorted by name, then type code: the plain object, the street run, the neighbour's.
    EXPECT_EQ(groups, (std::vector<std::vector<uint32_t>>{{4}, {1, 2, 3}, {8 | 2u << 28 | 0x08000000u}}));
}

TEST(RectStreetNameIteratorTest, EachNameOnceWithItsPartNumber)
{
    FakeEngine engine;
    FakeObject& a = engine.map.Add(1, L"HAUPTSTR");
    a.names.push_back({L"HAUPTSTR", 0});
    a.names.push_back({L"", 0});
    a.names.push_back({L"B 27", 0});
    engine.map.Add(2, L"NEBENWEG");
    engine.map.Add(3, L"NEBENWEG");
    engine.streets = {{2, 3}};
    RectStreetNameIterator it(&engine, Query(L""));
    std::vector<std::pair<uint32_t, std::wstring>> results;
    for (; it.IsValid(); it.Next())
        results.push_back({it.Current()->GetKey(), it.Current()->GetName()});
    // Parts 1 and 2 of object 1 give no result, but B 27 keeps its position 3, hence 0x30000001.
    // Objects 2 and 3 are linked, so NEBENWEG appears once, under 2.
    EXPECT_EQ(results, (std::vector<std::pair<uint32_t, std::wstring>>{
                           {1, L"HAUPTSTR"}, {1 | 3u << 28, L"B 27"}, {2, L"NEBENWEG"}}));
}

TEST(RectStreetNameIteratorTest, NamesBeyondFifteenPartsAreLeftOut)
{
    FakeEngine engine;
    FakeObject& a = engine.map.Add(1, L"N0");
    for (int i = 1; i < 20; ++i)
        a.names.push_back({L"N" + std::to_wstring(i), 0});
    RectStreetNameIterator it(&engine, Query(L""));
    uint32_t count = 0;
    for (; it.IsValid(); it.Next()) {
        // Name part 15 would make the unnamed key, and larger ones would not fit four bits.
        EXPECT_LT(it.Current()->GetKey() >> 28, 15u);
        EXPECT_EQ(it.Current()->GetKey() & 0x0FFFFFFFu, 1u);
        ++count;
    }
    // N0 to N14 take parts 0 to 14, and N15 to N19 are dropped.
    EXPECT_EQ(count, 15u);
}

} // namespace
