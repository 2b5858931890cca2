#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "addresssearch/map_dataset_street_access.h"
#include "addresssearch/related_street_finder.h"
#include "addresssearch/street_index_engine.h"
#include "addresssearch/tests/fake_street_engine.h"
#include "base/component_error.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/town_folder.h"

namespace {

// A line object of 100 millionths of a degree from x (millionths) at latitude 0.
FakeObject& Line(FakeMap& map, uint32_t id, const std::wstring& name, int32_t x)
{
    FakeObject& o = map.Add(id, name);
    o.record.typeLetter = 'l';
    o.record.rect = {x, 0, x + 100, 0};
    return o;
}

std::vector<uint32_t> Group(FakeMap& map, uint32_t id, const std::wstring& text, int32_t mode, int32_t areaObject = -1)
{
    RelatedStreetFinder finder(&map, nullptr, areaObject);
    std::vector<uint32_t> ids;
    finder.FindRelated(id, text, ids, mode);
    return ids;
}

} // namespace

TEST(RelatedStreetFinder, PartIndexOfTextFindsWholeNameParts)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* text;
        int32_t part;
    };
    const Case cases[] = {
        {L"SCHILLERSTRASSE", L"SCHILLER", -1}, // inside a word
        {L"SCHILLER~STRASSE", L"SCHILLER", 0},
        {L"SCHILLER~STRASSE", L"STRASSE", 1},
        {L"SCHILLER~STRASSE", L"~STRASSE", 1}, // the base separator leads the text
        {L"SCHILLERSTRASSE", L"SCHILLERSTRASSE", 0},
        {L"BAD SCHILLERSTRASSE", L"SCHILLERSTRASSE", -1}, // a space is no separator
        {L"B27/SCHILLER", L"SCHILLER", 1},
        {L"/B27\\~SCHILLER", L"SCHILLER", 1}, // a base name behind an alternate name is no part
        {L"A~B", L"B", 0},                    // nor a base name at position 1
        {L"MAIN/MAIN", L"MAIN", 0},           // the first whole occurrence counts
        {L"MAINSTREET/MAIN", L"MAIN", 1},
    };
    for (const Case& c : cases) {
        FakeMap map;
        map.Add(1, c.name);
        RelatedStreetFinder finder(&map, nullptr, -1);
        EXPECT_EQ(finder.PartIndexOfText(1, c.text), c.part) << c.name << " / " << c.text;
    }
    FakeMap map;
    map.Add(2, L"");
    RelatedStreetFinder finder(&map, nullptr, -1);
    EXPECT_EQ(finder.PartIndexOfText(2, L"X"), -2);  // no name
    EXPECT_EQ(finder.PartIndexOfText(99, L"X"), -2); // no object
    EXPECT_TRUE(finder.IsNameSeparator(L'/') && finder.IsNameSeparator(L'\\') && finder.IsNameSeparator(L'~'));
    EXPECT_FALSE(finder.IsNameSeparator(L'|') || finder.IsNameSeparator(L' '));
}

TEST(RelatedStreetFinder, SeparatorsAreTheDataSets)
{
    FakeMap map;
    map.separators.baseName = L'#';
    map.Add(1, L"SCHILLER#STRASSE");
    map.Add(2, L"SCHILLER~STRASSE");
    RelatedStreetFinder finder(&map, nullptr, -1);
    EXPECT_EQ(finder.PartIndexOfText(1, L"STRASSE"), 1);
    EXPECT_EQ(finder.PartIndexOfText(2, L"STRASSE"), -1);
}

TEST(RelatedStreetFinder, BadInputGivesNoGroupAndRaisesNothing)
{
    FakeMap map;
    Line(map, 1, L"SCHILLERSTRASSE", 0);
    map.Add(2, L"");
    ClearComponentError();
    for (auto [id, text] : std::vector<std::pair<uint32_t, std::wstring>>{
             {1, L""}, {1, L"SCHILLER"}, {2, L"X"}, {99, L"SCHILLERSTRASSE"}}) {
        std::vector<uint32_t> ids{7};
        RelatedStreetFinder finder(&map, nullptr, -1);
        EXPECT_FALSE(finder.FindRelated(id, text, ids, 0)) << id;
        EXPECT_TRUE(ids.empty());
        std::vector<uint32_t> appended{7};
        finder.FindRelated(id, text, 0, appended);
        EXPECT_EQ(appended, std::vector<uint32_t>{7});
    }
    EXPECT_EQ(GetLastComponentError(), nullptr);
}

// Boxes 1000 millionths apart touch, 1001 do not; a chain of touching segments links far ones.
TEST(RelatedStreetFinder, TouchingSegmentsGroupAndChainsLinkFartherOnes)
{
    FakeMap map;
    Line(map, 1, L"MAIN", 0);
    Line(map, 2, L"MAIN", 1100);  // 1000 after 1's end
    Line(map, 3, L"MAIN", 2201);  // 1001 after 2's end
    Line(map, 4, L"OTHER", 1150); // touches, other name
    Line(map, 5, L"MAIN", 5000);  // far away
    EXPECT_EQ(Group(map, 1, L"MAIN", 0), (std::vector<uint32_t>{1, 2}));
    Line(map, 6, L"MAIN", 1700); // links 2 and 3
    EXPECT_EQ(Group(map, 1, L"MAIN", 0), (std::vector<uint32_t>{1, 2, 3, 6}));
    EXPECT_EQ(Group(map, 3, L"MAIN", 0), (std::vector<uint32_t>{1, 2, 3, 6}));
    // A point is its own street.
    map.Add(8, L"MAIN", 0.0005);
    EXPECT_EQ(Group(map, 8, L"MAIN", 0), std::vector<uint32_t>{8});
}

TEST(RelatedStreetFinder, OtherRecordGroupsAndNonStreetTypesStayOut)
{
    FakeMap map;
    Line(map, 1, L"MAIN", 0);
    Line(map, 2, L"MAIN", 200).record.group = 3;
    Line(map, 3, L"MAIN", 400).record.typeCode = 1092;
    Line(map, 4, L"MAIN", 600).record.typeCode = 1091;
    EXPECT_EQ(Group(map, 1, L"MAIN", 0), (std::vector<uint32_t>{1, 4}));
}

// Each object's box is queried once, however many neighbours reach it.
TEST(RelatedStreetFinder, EachObjectsBoxIsQueriedOnce)
{
    FakeMap map;
    for (uint32_t i = 0; i < 30; ++i)
        Line(map, i + 1, L"LONG", static_cast<int32_t>(i) * 150); // each touches many others
    std::set<uint32_t> seen;
    RelatedStreetFinder finder(&map, &seen, -1);
    std::vector<uint32_t> ids;
    map.queries = 0;
    ASSERT_TRUE(finder.FindRelated(1, L"LONG", ids, 0));
    EXPECT_EQ(ids.size(), 30u);
    EXPECT_EQ(map.queries, 30);
    EXPECT_EQ(seen, std::set<uint32_t>(ids.begin(), ids.end()));
}

// Same-named streets of two cities that touch: the areas keep them apart (no shared -1 in
// the area sets), the labels (postal codes) likewise.
TEST(RelatedStreetFinder, SameNamedStreetsOfTwoCitiesByMode)
{
    struct Case {
        int32_t mode;
        bool sameLabel;
        std::vector<uint32_t> group;
    };
    const Case cases[] = {
        {0, false, {1, 2, 3}}, {1, false, {1, 2}}, {1, true, {1, 2}},  {2, false, {1, 2}},
        {2, true, {1, 2, 3}},  {3, true, {1, 2}},  {3, false, {1, 2}},
    };
    for (const Case& c : cases) {
        FakeMap map;
        Line(map, 1, L"MAIN", 0).areaAttribute = 10;
        Line(map, 2, L"MAIN", 200).areaAttribute = 10;
        Line(map, 3, L"MAIN", 400).areaAttribute = 20; // the next city
        map.objects[1].label = map.objects[2].label = L"10115";
        map.objects[3].label = c.sameLabel ? L"10115" : L"20095";
        EXPECT_EQ(Group(map, 1, L"MAIN", c.mode), c.group) << c.mode << " " << c.sameLabel;
    }
}

// With an area object, modes 1-3 keep to the objects whose area is related to it.
TEST(RelatedStreetFinder, AnAreaObjectKeepsTheGroupInside)
{
    FakeMap map;
    Line(map, 1, L"MAIN", 0).areaAttribute = 10;
    Line(map, 2, L"MAIN", 200).areaAttribute = 11;
    Line(map, 3, L"MAIN", 400).areaAttribute = 20;
    map.related[7] = {10, 11};
    EXPECT_EQ(Group(map, 1, L"MAIN", 1, 7), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Group(map, 1, L"MAIN", 0, 7), (std::vector<uint32_t>{1, 2, 3}));
    map.objects[1].label = map.objects[3].label = L"10115";
    map.related[7] = {10, 11, 20};
    EXPECT_EQ(Group(map, 1, L"MAIN", 3, 7), (std::vector<uint32_t>{1, 3}));
}

// The town written with its streets' representatives.
class TownWithRepresentatives : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        std::string error;
        ASSERT_TRUE(
            mapgen::WriteTownFolder(town_, mapgen::WithStreetRepresentatives(), Host(L"\\Maps\\Town"), files_, &error))
            << error;
        dataset_ = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(dataset_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        engine_ = StreetIndexEngine::CreateStreetIndex(dataset_.Get());
    }
    void TearDown() override
    {
        engine_.Reset();
        dataset_.Reset();
        MapFileTest::TearDown();
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    mapgen::RoadNetwork town_;
    mapgen::MapFiles files_;
    MapDatasetPtr dataset_;
    StreetIndexEnginePtr engine_;
};

TEST_F(TownWithRepresentatives, AStreetOfACityFoundByItsPostalCode)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    const mapgen::Street& street = town_.streets[0];
    const mapgen::City& city = town_.cities[street.city];
    std::set<std::wstring> names;
    for (StreetIteratorPtr it = engine_->FindStreetsOfNamedArea(town_.countryNumber, Wide(city.postalCode), -1,
                                                                Wide(street.name), nullptr);
         it && it->IsValid(); it->Next()) {
        StreetElement& element = *it->Current();
        names.insert(element.GetName());
        for (uint32_t id : element.GetObjectIds()) {
            std::wstring label;
            MapDatasetStreetAccess access(dataset_.Get());
            ASSERT_TRUE(access.GetObjectLabel(id & 0x0FFFFFFFu, label));
            EXPECT_EQ(label, Wide(city.postalCode));
        }
    }
    EXPECT_TRUE(names.count(Wide(street.name)));
}

TEST_F(TownWithRepresentatives, PostalCodeNextCharactersOfTheTownsCodes)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    const std::wstring first = Wide(town_.cities[0].postalCode);
    ASSERT_GE(first.size(), 2u);
    NextCharacterContext context;
    context.code = town_.countryNumber;
    engine_->SetNextCharacterContext(context);
    for (size_t length = 1; length < first.size(); ++length) {
        const std::wstring text = first.substr(0, length);
        std::set<uint16_t> expected;
        for (const mapgen::City& city : town_.cities) {
            const std::wstring code = Wide(city.postalCode);
            if (code.size() > length && code.compare(0, length, text) == 0)
                expected.insert(code[length]);
        }
        std::set<uint16_t> chars;
        PostalCodeIteratorPtr it = engine_->CollectPostalCodeCharacters(text, chars);
        EXPECT_EQ(chars, expected) << length;
        ASSERT_TRUE(it && it->IsValid());
        EXPECT_EQ(it->GetRecord().code.substr(0, length), text);
    }
    std::set<uint16_t> chars{1};
    ClearComponentError();
    EXPECT_FALSE(engine_->CollectPostalCodeCharacters(L"", chars));
    EXPECT_TRUE(chars.empty());
    EXPECT_EQ(GetLastComponentError(), nullptr);
}

// A closed table raises its error and gives no iterator, and leaves no lock held: closing
// the map afterwards returns.
TEST_F(TownWithRepresentatives, AClosedPostalCodeTableRaisesAndHoldsNoLock)
{
    struct Case {
        bool full;
        int32_t code;
    };
    for (const Case c : {Case{false, 5}, Case{true, 9}}) {
        CharSet256 set;
        set.Set('X');
        ClearComponentError();
        const bool made = c.full ? !engine_->FindFullPostalCodes(L"1", 1, &set).IsEmpty()
                                 : !engine_->FindPostalCodes(L"1", 1, &set).IsEmpty();
        EXPECT_FALSE(made);
        EXPECT_TRUE(set.IsEmpty());
        const ComponentError* error = GetLastComponentError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->GetComponent(), 12);
        EXPECT_EQ(error->GetCode(), c.code);
        EXPECT_EQ(error->GetSeverity(), 1);
    }
    dataset_->Close();
    EXPECT_FALSE(dataset_->IsOpen());
}

// A city's area lists each of its streets once, with all of the street's roads in that city.
// Every street with a road inside the city's rectangle is listed; the ring road around the
// town lies outside every city's rectangle and a street along a city's border lies on its edge,
// so the area may leave them out.
TEST_F(TownWithRepresentatives, ACitysAreaListsEachStreetOnceWithAllItsObjects)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    size_t listed = 0;
    for (size_t c = 0; c < town_.cities.size(); ++c) {
        const IntRect& rect = town_.cities[c].rect;
        auto inside = [&rect](const IntPoint& p) {
            return p.x > rect.left && p.x < rect.right && p.y > rect.bottom && p.y < rect.top;
        };
        std::map<std::wstring, std::set<uint32_t>> roads;
        std::set<std::wstring> within;
        for (size_t r = 0; r < town_.roads.size(); ++r) {
            const mapgen::Road& road = town_.roads[r];
            if (road.street < 0 || road.city != static_cast<int32_t>(c))
                continue;
            const std::wstring name = Wide(town_.streets[road.street].name);
            roads[name].insert(static_cast<uint32_t>(files_.roadIds[r]));
            if (std::any_of(road.points.begin(), road.points.end(), inside))
                within.insert(name);
        }
        std::map<std::wstring, std::set<uint32_t>> found;
        for (const auto& [name, ids] : roads) {
            for (StreetIteratorPtr it = engine_->FindStreetsOfArea(files_.cityAreaKeys[c], name, nullptr);
                 it && it->IsValid(); it->Next()) {
                StreetElementPtr street = it->Current();
                ASSERT_TRUE(street);
                if (street->GetName() != name && street->GetPrimaryName() != name)
                    continue;
                const std::vector<uint32_t>& objects = street->GetObjectIds();
                EXPECT_TRUE(found.emplace(name, std::set<uint32_t>(objects.begin(), objects.end())).second)
                    << "listed twice: " << std::string(name.begin(), name.end());
                EXPECT_EQ(found[name], ids) << std::string(name.begin(), name.end());
            }
        }
        for (const std::wstring& name : within)
            EXPECT_TRUE(found.count(name)) << std::string(name.begin(), name.end()) << " in " << town_.cities[c].name;
        ASSERT_FALSE(within.empty());
        listed += found.size();
    }
    EXPECT_GT(listed, 3u * town_.cities.size());
}

// A street that runs on from one city into the next: its roads touch at the border. The town's
// cities lie in no areas of levels 2 and 20, so only the postal codes (the labels) tell the two
// cities' streets apart; comparing the empty area sets keeps each city's street whole.
TEST_F(TownWithRepresentatives, SameNamedStreetsOfTwoCitiesByMode)
{
    std::map<int32_t, std::vector<uint32_t>> byCity; // the first street's roads
    for (size_t r = 0; r < town_.roads.size(); ++r)
        if (town_.roads[r].street == 0)
            byCity[town_.roads[r].city].push_back(static_cast<uint32_t>(files_.roadIds[r]));
    ASSERT_EQ(byCity.size(), 2u);
    const std::vector<uint32_t>& first = byCity.begin()->second;
    const std::vector<uint32_t>& second = std::next(byCity.begin())->second;
    std::vector<uint32_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    std::sort(both.begin(), both.end());

    MapDatasetStreetAccess access(dataset_.Get());
    std::vector<int32_t> areas;
    for (int32_t level : {2, 20}) {
        access.GetAreasOfLevel(areas, access.GetObjectAttribute(first[0]), level);
        EXPECT_EQ(areas, std::vector<int32_t>{-1}) << level;
    }
    struct Case {
        int32_t mode;
        bool fromSecond;
        const std::vector<uint32_t>& group;
    };
    const Case cases[] = {
        {0, false, both},  {0, true, both},   {1, false, both},  {1, true, both},
        {2, false, first}, {2, true, second}, {3, false, first}, {3, true, second},
    };
    const std::wstring name = Wide(town_.streets[0].name);
    for (const Case& c : cases) {
        RelatedStreetFinder finder(&access, nullptr, -1);
        std::vector<uint32_t> ids;
        ASSERT_TRUE(finder.FindRelated(c.fromSecond ? second.back() : first.front(), name, ids, c.mode));
        std::vector<uint32_t> expected = c.group;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected) << "mode " << c.mode << (c.fromSecond ? " from the second city" : "");
    }
}
