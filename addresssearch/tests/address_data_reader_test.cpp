/*
 * Checks the address searches at three levels: the house number iterator alone, a small hand-made
 * Cities index for the filter rules, and a generated town read through its written files. Expected
 * answers for the town come from its roads and streets in memory, so the written files and the
 * reader are checked against an independent source. The last two tests change single bytes or cut
 * the files and expect error code 18 instead of wrong hits. Fixtures write their files in SetUp,
 * and each test sets a filter before it searches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "addresssearch/address_data_reader.h"
#include "addresssearch/block_file_reader.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/prefix_compare.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "tools/address/name_index_writer.h"
#include "tools/mapgen/address_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

// Uses the iterator up, so anything else to be checked on it has to be read before this call.
std::vector<uint32_t> Numbers(AddressHitIterator& it)
{
    std::vector<uint32_t> out;
    for (; it.IsValid(); it.Next())
        out.push_back(*it.Current()->GetReference());
    return out;
}

// Reports digits alone; other characters in the set go unnoticed.
std::string Digits(const CharSet256& set)
{
    std::string out;
    for (char c = '0'; c <= '9'; ++c)
        if (set.Test(static_cast<uint8_t>(c)))
            out += c;
    return out;
}

struct NumberCase {
    const char* what;
    std::vector<HouseNumberSpan> even, odd;
    std::wstring text;
    std::vector<uint32_t> hits;
    std::string next;
};

// Each case gives the typed digits, the hits in their expected order and the digits that may
// follow. Hits come by growing digit count: 1, then 10 and 12, then 100 to 120.
TEST(HouseNumberIterator, NumbersBeginWithTheTypedDigits)
{
    // Even numbers 2, 4, 6, 8 and 10, and odd numbers 1, 3, 5, 7 and 9: the parity comes from the
    // list a span stands in, not from the span.
    const std::vector<HouseNumberSpan> even{{2, 11}}, odd{{1, 10}};
    // With "1" typed against 10, 12 and 100 to 120, the next digits are 0 (10, 100), 1 (110) and 2
    // (12, 120). With "429496729" typed, one more digit still reaches 4294967290 to 4294967295,
    // while a further one would need more than 32 bits.
    const std::vector<NumberCase> cases = {
        {"one digit, longer numbers after", even, odd, L"1", {1, 10}, "0"},
        {"zero alone, no next digits", {{0, 5}}, odd, L"0", {0}, ""},
        {"empty text lists every number", {{0, 3}, {20, 23}}, {{5, 8}}, L"", {0, 2, 5, 7, 20, 22}, "0257"},
        {"empty text without zero", even, odd, L"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "123456789"},
        {"by digit count",
         {{10, 13}, {100, 121}},
         {{1, 2}},
         L"1",
         {1, 10, 12, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120},
         "012"},
        {"no range of the parity", {{2, 5}}, {}, L"3", {}, ""},
        // Growing by a digit passes 32 bits: nothing may wrap to small numbers.
        {"beyond 32 bits", {{0, 100}}, {{1, 100}}, L"429496729", {}, ""},
        {"top of 32 bits",
         {{4294967290u, 4294967295u}},
         {},
         L"429496729",
         {4294967290u, 4294967292u, 4294967294u},
         "024"},
    };
    for (const NumberCase& c : cases) {
        uint32_t value = 0;
        // Empty text is not parsed and leaves value at 0; the iterator tells it from a typed 0 by
        // the text, which is passed as well.
        ASSERT_TRUE(c.text.empty() || ParseHouseNumberText(c.text.c_str(), value)) << c.what;
        CharSet256 next;
        // Starting from a full set shows that Start clears what does not belong: the case of a
        // lone zero expects no digit to be left.
        next.Fill();
        HouseNumberIterator it(true, value, c.text, c.even, c.odd, &next);
        ASSERT_TRUE(it.Start());
        // The next digits are complete as soon as Start returns, before any hit is read.
        EXPECT_EQ(Digits(next), c.next) << c.what;
        EXPECT_EQ(Numbers(it), c.hits) << c.what;
    }
}

TEST(HouseNumberIterator, HitsCarryTextMaskAndKind)
{
    HouseNumberIterator it(true, 1, L"1", {{2, 11}}, {{1, 10}}, nullptr);
    ASSERT_TRUE(it.Start());
    // Steps from hit 1 to hit 10, the last one, so the next step below has to fail.
    it.Next();
    ASSERT_TRUE(it.IsValid());
    const AddressHitPtr hit = it.Current();
    EXPECT_EQ(hit->GetName(), L"10");
    EXPECT_EQ(hit->GetKind(), 0xFFFFFFFFu);
    EXPECT_EQ(hit->GetFlag(), 1);
    EXPECT_EQ(hit->GetSpecial(), 0);
    // Just bit 0 is expected for the single typed digit, though the name has two characters.
    CharSet256 mask;
    mask.Set(0);
    EXPECT_EQ(hit->GetHighlightMask(), mask);
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.IsValid());
}

TEST(HouseNumberIterator, WithoutRangesIsDoneAtOnce)
{
    CharSet256 next;
    next.Fill();
    // The first argument is false, so the spans go unused although they hold numbers. The set is
    // still emptied, which tells the caller that nothing can follow.
    HouseNumberIterator it(false, 0, L"12a", {{0, 100}}, {{1, 100}}, &next);
    ASSERT_TRUE(it.Start());
    EXPECT_FALSE(it.IsValid());
    EXPECT_TRUE(next.IsEmpty());
}

// A Cities index of records with several region and subregion bytes.
class CityFilters : public RecordFileTest {
protected:
    void SetUp() override
    {
        RecordFileTest::SetUp();
        addresswriter::NameIndexGroupInput group;
        // Each tuple holds name, region, subregion, kind and flag; the writer's record takes kind
        // before region, so the order changes below.
        const std::vector<std::tuple<const char*, uint8_t, uint8_t, uint8_t, bool>> records = {
            {"ALPHA", 2, 3, 0, true},
            {"ALBA", 2, 4, 0, true},
            {"ALTEN", 5, 1, 0, true},
            {"ALMA", 5, 3, 7, false},
            {"ALDA", 5, 3, 8, false}};
        // The size is read before the record is added, so the references run from 100 to 104.
        for (const auto& [name, region, subregion, kind, flag] : records)
            group.records.push_back(
                {name, kind, region, subregion, flag, static_cast<uint32_t>(group.records.size() + 100)});
        addresswriter::NameIndexFiles files;
        ASSERT_TRUE(addresswriter::BuildNameIndex({group}, {}, files));
        Put("Cities.stb", files.stb);
        Put("Cities.stc_0", files.blockFiles[0]);
    }
    std::set<std::wstring> Names(AddressFilter filter)
    {
        filter.option2 = 0x001;
        reader_.SetFilter(filter);
        CharSet256 next;
        AddressHitIteratorPtr it = reader_.FindCities(L"AL", &next);
        std::set<std::wstring> out;
        if (!it)
            return {L"<none>"};
        for (; it->IsValid(); it->Next())
            out.insert(it->Current()->GetName());
        return out;
    }
    // Constructed with the fixture, before SetUp writes the files, so the searches rely on the
    // reader opening them later.
    AddressDataReader reader_{L"\\Addr", nullptr};
};

// One filter object is changed step by step, so each expectation also depends on the fields set
// earlier.
TEST_F(CityFilters, RegionKeyAndRegionRestrictTheBytes)
{
    AddressFilter filter;
    filter.thirdMode = 2;
    EXPECT_EQ(Names(filter), (std::set<std::wstring>{L"ALPHA", L"ALBA", L"ALTEN", L"ALMA", L"ALDA"}));
    // The key holds region 2 in its high byte and subregion 3 in its low byte, which only ALPHA
    // has. Region 9 occurs in no record, so a hit proves that the key takes precedence over it.
    filter.regionKey = 0x0203;
    filter.region = 9;
    EXPECT_EQ(Names(filter), (std::set<std::wstring>{L"ALPHA"}));
    // With key 0 the region alone decides, and the three records of region 5 remain whatever their
    // subregion.
    filter.regionKey = 0;
    filter.region = 5;
    EXPECT_EQ(Names(filter), (std::set<std::wstring>{L"ALTEN", L"ALMA", L"ALDA"}));
    // Mode 0 keeps ALTEN, which has kind 0 and the flag set, and drops ALMA and ALDA with kinds 7
    // and 8.
    filter.thirdMode = 0;
    EXPECT_EQ(Names(filter), (std::set<std::wstring>{L"ALTEN"}));
    // Mode 1 with value 7 adds ALMA, of kind 7, to what mode 0 gave; ALDA, of kind 8, stays out.
    filter.thirdMode = 1;
    filter.thirdValue = 7;
    EXPECT_EQ(Names(filter), (std::set<std::wstring>{L"ALTEN", L"ALMA"}));
}

// The fixture writes no street files, so both searches return null. The count starts at 7 to show
// that a failed search leaves the caller's variable untouched.
TEST_F(CityFilters, MissingFilesGiveNoResult)
{
    AddressFilter filter;
    filter.region = 1;
    filter.regionKey = 0x0101;
    reader_.SetFilter(filter);
    EXPECT_FALSE(reader_.FindStreets(L"A", nullptr));
    EXPECT_NE(LastCode(), 0);
    uint32_t count = 7;
    EXPECT_FALSE(reader_.FindCitiesOfStreet(StreetRef{}, L"", count, nullptr));
    EXPECT_EQ(count, 7u);
}

// The generated town, searched by name as a user types.
class TownAddressReader : public RecordFileTest {
protected:
    void SetUp() override
    {
        RecordFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, {}, root_ / "Town", files_, &error)) << error;
        // The numbering is worked out again from the same town, so the tests know which group and
        // number each street got in the files.
        numbering_ = addresswriter::NumberStreets(mapgen::StreetIndexKeys(town_));
        AddressFilter filter;
        filter.region = town_.countryNumber;
        // All searches start in the first group of streets; Ref pairs a street's place in a group
        // with its number.
        filter.regionKey = numbering_.groups[0].key;
        filter.option2 = 0x001;
        reader_.SetFilter(filter);
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    // The first value is also the key in crossing lists, the second the street's record number in
    // CStreets.
    StreetRef Ref(int32_t s) const { return StreetRef{{numbering_.inGroup[s], numbering_.number[s]}}; }
    // The cities of the hits (Cities record c is city c, its reference the city's area key).
    std::set<int32_t> Cities(AddressHitIteratorPtr it) const
    {
        // A null iterator gives {-1}, which is no city, so a refused search cannot pass for an
        // empty answer.
        std::set<int32_t> out;
        if (!it)
            return {-1};
        for (; it->IsValid(); it->Next()) {
            const uint32_t key = *it->Current()->GetReference();
            for (size_t c = 0; c < files_.cityAreaKeys.size(); ++c)
                if (static_cast<uint32_t>(files_.cityAreaKeys[c]) == key)
                    out.insert(static_cast<int32_t>(c));
        }
        return out;
    }
    // The expected answer, taken from the roads: a street has a city if one of its roads lies
    // there. The set counts a city once however many roads share it.
    std::set<int32_t> CitiesOfStreet(int32_t s) const
    {
        std::set<int32_t> out;
        for (const mapgen::Road& road : town_.roads)
            if (road.street == s)
                out.insert(road.city);
        return out;
    }

    mapgen::RoadNetwork town_;
    mapgen::MapFiles files_;
    addresswriter::StreetNumbering numbering_;
    AddressDataReader reader_{L"\\Town", nullptr};
};

TEST_F(TownAddressReader, FindsEveryStreetAndItsCities)
{
    // The full name can also begin other streets' names, so the street is looked for among all
    // hits rather than expected first.
    for (size_t s = 0; s < town_.streets.size(); ++s) {
        const int32_t street = static_cast<int32_t>(s);
        AddressHitIteratorPtr it = reader_.FindStreets(Wide(town_.streets[s].name), nullptr);
        ASSERT_TRUE(it);
        bool found = false;
        for (; it->IsValid(); it->Next()) {
            const uint32_t* ref = it->Current()->GetReference();
            found = found || (StreetRef{{ref[0], ref[1]}} == Ref(street));
        }
        EXPECT_TRUE(found) << town_.streets[s].name;
        // The same question is asked twice because the reader lives on between calls: the second
        // answer and count must not depend on what the first left behind.
        uint32_t count = 0, again = 0;
        EXPECT_EQ(Cities(reader_.FindCitiesOfStreet(Ref(street), L"", count, nullptr)), CitiesOfStreet(street));
        EXPECT_EQ(count, CitiesOfStreet(street).size());
        EXPECT_EQ(Cities(reader_.FindCitiesOfStreet(Ref(street), L"", again, nullptr)), CitiesOfStreet(street));
        EXPECT_EQ(again, count);
    }
}

TEST_F(TownAddressReader, StreetQueryWithoutRegionFails)
{
    AddressFilter filter = *reader_.GetFilter();
    // No region, no key, and a key no group has. The list is built once before the loop, so
    // changing the filter inside does not alter the later pairs.
    for (const auto& [region, key] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0, filter.regionKey}, {filter.region, 0}, {filter.region, 0x7777}}) {
        filter.region = region;
        filter.regionKey = key;
        reader_.SetFilter(filter);
        // Cleared for each pair, so code 19 must come from this search and not from the one
        // before.
        ClearComponentError();
        EXPECT_FALSE(reader_.FindStreets(L"", nullptr));
        EXPECT_EQ(LastCode(), 19);
    }
}

TEST_F(TownAddressReader, HouseNumbersAndTheirCities)
{
    size_t checked = 0;
    for (const mapgen::Road& road : town_.roads) {
        if (road.street < 0 || road.left.scheme != 3 || checked >= 20)
            continue;
        const uint32_t number = road.left.first;
        const std::wstring text = std::to_wstring(number);
        CharSet256 next;
        // Only the first digit is typed: for number 17 the query is "1", the hits must include 17,
        // and 7 must be among the next characters.
        AddressHitIteratorPtr it = reader_.FindHouseNumbers(Ref(road.street), text.substr(0, 1), &next);
        ASSERT_TRUE(it);
        const std::vector<uint32_t> numbers = Numbers(*it);
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), number), numbers.end()) << text;
        for (uint32_t n : numbers)
            EXPECT_EQ(std::to_wstring(n)[0], text[0]);
        if (text.size() > 1) {
            EXPECT_TRUE(next.Test(text[1])) << text;
        }
        // Other roads of the street may have the same number in another city, so the road's city
        // has to be among the answers but need not be the only one.
        uint32_t count = 0;
        EXPECT_TRUE(
            Cities(reader_.FindCitiesOfHouseNumber(Ref(road.street), number, L"", count, nullptr)).count(road.city));
        EXPECT_GE(count, 1u);
        ++checked;
    }
    // Keeps the test from passing without having checked anything, should the town offer too few
    // suitable roads.
    EXPECT_EQ(checked, 20u);
    // Letters are no house number.
    CharSet256 next;
    AddressHitIteratorPtr it = reader_.FindHouseNumbers(Ref(town_.roads[0].street), L"A", &next);
    // Text that is no number gives an iterator without hits rather than null, so it counts as an
    // empty answer and not as a refusal.
    ASSERT_TRUE(it);
    EXPECT_FALSE(it->IsValid());
    EXPECT_TRUE(next.IsEmpty());
}

TEST_F(TownAddressReader, CrossingStreetsAndTheirCities)
{
    // Maps each point to the roads that pass through it; two roads with different streets at one
    // point are a crossing. Roads without a street are left out, so Ref never gets a negative
    // index.
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> at;
    for (size_t r = 0; r < town_.roads.size(); ++r)
        if (town_.roads[r].street >= 0)
            for (const IntPoint& p : town_.roads[r].points)
                at[{p.x, p.y}].push_back(r);
    size_t checked = 0;
    for (const auto& [point, list] : at) {
        for (size_t a : list)
            for (size_t b : list) {
                // The pairs run over the list in both directions, so a crossing is asked from
                // either street until 30 checks are reached. Equal streets are skipped, which also
                // covers a road paired with itself.
                const int32_t sa = town_.roads[a].street, sb = town_.roads[b].street;
                if (sa == sb || checked >= 30)
                    continue;
                AddressHitIteratorPtr it = reader_.FindCrossingStreets(Ref(sa), Wide(town_.streets[sb].name), nullptr);
                ASSERT_TRUE(it);
                bool found = false;
                for (; it->IsValid(); it->Next()) {
                    const uint32_t* ref = it->Current()->GetReference();
                    found = found || StreetRef{{ref[0], ref[1]}} == Ref(sb);
                }
                EXPECT_TRUE(found) << town_.streets[sa].name << " x " << town_.streets[sb].name;
                uint32_t count = 0;
                EXPECT_TRUE(Cities(reader_.FindCitiesOfCrossing(Ref(sa), Ref(sb), L"", count, nullptr))
                                .count(town_.roads[a].city));
                EXPECT_GE(count, 1u);
                ++checked;
            }
    }
    EXPECT_EQ(checked, 30u);
}

// The town's crossing files, written whole and then damaged one way at a time: each damaged
// read is refused with the file error, never answered with garbage; the undamaged files read.
TEST_F(TownAddressReader, DamagedCrossingFilesAreRefused)
{
    // A street and one that crosses it, and their links.
    int32_t sa = -1, sb = -1;
    std::map<std::pair<int32_t, int32_t>, int32_t> streetAt;
    for (const mapgen::Road& road : town_.roads)
        for (const IntPoint& p : road.points)
            if (road.street >= 0 && sb < 0) {
                // A failed insert returns the street already stored at that point, so a different
                // one there is a crossing. Setting sb ends the search, as the condition above
                // requires it to be negative.
                const auto [at, added] = streetAt.insert({{p.x, p.y}, road.street});
                if (!added && at->second != road.street) {
                    sa = at->second;
                    sb = road.street;
                }
            }
    ASSERT_GE(sb, 0);
    IndexTableReader table;
    StreetRecordLinks links;
    ASSERT_TRUE(table.Open(L"\\Town\\CStreets"));
    ASSERT_TRUE(table.ReadRecord(numbering_.number[sa], links));
    // The value is an offset into CStreetCross.lst, and 0 would mean there is no list to damage.
    ASSERT_NE(links.crossings, 0u);
    uint32_t record = 0;
    bool listed = false;
    {
        // The scope ends the reader's life before the cases overwrite this file.
        BlockFileReader crossReader;
        ASSERT_TRUE(crossReader.Open(L"\\Town\\CStreetCross.lst"));
        // Gives the byte position of the crossing record in CStreetCrossReps.bin, which the later
        // cases use to place their damage.
        ASSERT_TRUE(KeyedList::Find(crossReader, links.crossings, numbering_.inGroup[sb], record, listed));
    }
    ASSERT_TRUE(listed);

    const mapgen::MapFile* cross = files_.Find(L"CStreetCross.lst");
    const mapgen::MapFile* reps = files_.Find(L"CStreetCrossReps.bin");
    ASSERT_TRUE(cross && reps);
    // The key list's base (its header, count and base width from the header byte).
    const uint8_t header = cross->bytes[links.crossings];
    // Bits 4 and 5 give the count's width, bits 0 and 1 the base's width less one, and bits 2 and
    // 3 the delta's width less one. Header 0x55 means a one-byte count, a two-byte base at offset
    // 2 of the list and two-byte deltas from offset 4.
    const uint32_t baseAt = links.crossings + 1 + ((header >> 4) & 3u);
    const uint32_t baseWidth = (header & 3u) + 1;
    uint32_t largest = 0;
    for (const addresswriter::StreetNumbering::Group& group : numbering_.groups)
        largest = std::max(largest, group.end - group.first);
    // The base filled with 0xFF must be no smaller than the largest group, or it could still name
    // a street; one byte gives 255. The shift is done in 64 bits because a four-byte base shifts
    // by 32.
    ASSERT_GE((uint64_t{1} << (8 * baseWidth)) - 1, largest);
    // Centred keys with a lower delta: the first one set past the base makes a key below 0.
    ASSERT_EQ(header >> 6, 1);
    ASSERT_EQ((header >> 4) & 3u, 1u);
    // With the width above fixed at 1, this byte is the whole count; two keys are needed for a
    // delta to exist.
    ASSERT_GE(cross->bytes[links.crossings + 1], 2u);
    const uint32_t deltaAt = baseAt + baseWidth, deltaWidth = ((header >> 2) & 3u) + 1;

    using Damage = std::function<void(std::vector<uint8_t> & cross, std::vector<uint8_t> & reps)>;
    const struct {
        const char* what;
        Damage damage;
        bool streetsRefused, citiesRefused;
        bool otherListed = true;
    } cases[] = {
        {"undamaged", [](auto&, auto&) {}, false, false},
        // The lookup of the other street's key misses it, and the other's list names the first.
        {"a crossing street's key past every group of streets",
         [&](auto& c, auto&) { std::fill_n(c.begin() + baseAt, baseWidth, 0xFF); }, true, true},
        {"crossing streets' keys that do not ascend",
         [&](auto& c, auto&) { std::fill_n(c.begin() + deltaAt, deltaWidth, 0xFF); }, true, true},
        // The other street's list still names the first: crossing is mutual.
        {"the other street left out of the first's list",
         [&](auto& c, auto&) { ASSERT_TRUE(MoveKeyAside(c, links.crossings, numbering_.inGroup[sb])); }, false, true,
         false},
        {"the crossing record's count beyond its block", // the inline bit kept
         [&](auto&, auto& r) {
             // Sets the low fifteen bits of the little-endian word, a count of 32767, and leaves
             // its top bit alone.
             r[record] = 0xFF;
             r[record + 1] |= 0x7F;
         },
         false, true},
        {"the crossing file cut inside the record", [&](auto&, auto& r) { r.resize(record + 3); }, false, true},
        {"the crossing file ending before the record", [&](auto&, auto& r) { r.resize(record); }, false, true},
    };
    // Both files are rewritten from the undamaged bytes for every case, and a new reader opens
    // them, so no damage or cached data carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> crossBytes = cross->bytes, repsBytes = reps->bytes;
        c.damage(crossBytes, repsBytes);
        WriteHost("Town/CStreetCross.lst", std::string(crossBytes.begin(), crossBytes.end()));
        WriteHost("Town/CStreetCrossReps.bin", std::string(repsBytes.begin(), repsBytes.end()));
        AddressDataReader reader(L"\\Town", nullptr);
        reader.SetFilter(*reader_.GetFilter());

        ClearComponentError();
        // Empty text asks for all crossing streets, so the whole key list has to be read. Damage
        // to the crossing records alone goes unnoticed here and shows in the search for cities.
        AddressHitIteratorPtr streets = reader.FindCrossingStreets(Ref(sa), L"", nullptr);
        EXPECT_EQ(!streets, c.streetsRefused);
        EXPECT_EQ(LastCode(), c.streetsRefused ? 18 : 0);
        bool found = false;
        for (; streets && streets->IsValid(); streets->Next()) {
            const uint32_t* ref = streets->Current()->GetReference();
            found = found || StreetRef{{ref[0], ref[1]}} == Ref(sb);
        }
        // The second street is expected unless the search was refused or the case removed its key;
        // in that case the list still reads well but is one street short.
        EXPECT_EQ(found, !c.streetsRefused && c.otherListed);

        ClearComponentError();
        uint32_t count = 0;
        AddressHitIteratorPtr cities = reader.FindCitiesOfCrossing(Ref(sa), Ref(sb), L"", count, nullptr);
        EXPECT_EQ(!cities, c.citiesRefused);
        EXPECT_EQ(LastCode(), c.citiesRefused ? 18 : 0);
        if (!c.citiesRefused) {
            EXPECT_GE(count, 1u);
        }
    }
}

// The town's city names with one of their blocks damaged: a search that meets the damage
// raises it and gives only names read whole, here none, since every city shares the one block;
// no further hit comes after the search ended, however often it is asked.
TEST_F(TownAddressReader, DamagedCityNamesGiveNoCutName)
{
    const mapgen::MapFile* sound = files_.Find(L"Cities.stc_0");
    ASSERT_TRUE(sound);
    std::set<std::wstring> names;
    for (const mapgen::City& city : town_.cities)
        names.insert(Wide(city.name));
    ASSERT_EQ(town_.cities.size(), 4u);
    const std::string first = town_.cities[0].name;
    // Finds the first city's name in the raw file; the byte before it must hold the name's length,
    // which the check below confirms. The positions used for the damage are counted from that
    // length byte.
    const auto firstName = std::search(sound->bytes.begin(), sound->bytes.end(), first.begin(), first.end());
    ASSERT_NE(firstName, sound->bytes.end());
    const size_t firstLength = static_cast<size_t>(firstName - sound->bytes.begin()) - 1;
    ASSERT_EQ(sound->bytes[firstLength], first.size());

    // The block starts with the attribute bytes of its records and their flag word.
    NameIndex index;
    ASSERT_TRUE(index.Load(L"\\Town\\Cities"));
    // The first name directly follows the attribute area, so stepping back by the area's size
    // gives the start of the block.
    const uint32_t blockStart = static_cast<uint32_t>(firstLength) - index.Parameters().attributeAreaSize;
    uint32_t unknownRegion = 0;
    // Takes the lowest region byte that maps to a negative number, a region no record of the index
    // uses.
    while (index.CodeTables().attributeMap[1][unknownRegion] >= 0)
        ++unknownRegion;
    // A letter for the first name's second one that makes a bigram no name has.
    char odd = 'a';
    // Pairs are folded before the lookup, as the code tables hold folded characters. If no letter
    // fits, odd ends one past 'z' and the check below stops the test.
    for (; odd <= 'z'; ++odd) {
        const std::string folded = FoldQueryText(first.substr(0, 1) + odd);
        if (index.CodeTables().PairNumber(folded[0], folded[1], 0) == kNoBitmap)
            break;
    }
    ASSERT_LE(odd, 'z');
    // A separator for that letter ends a word after the first letter, which no name's word does.
    const std::string cut = FoldQueryText(first.substr(0, 1) + ",");
    ASSERT_EQ(cut[1], ' ');
    ASSERT_EQ(index.CodeTables().PairNumber(cut[0], ' ', 0), kNoBitmap);

    const struct {
        const char* what;
        // Offsets count from the length byte: +1 is the first letter and +2 the second, while -1
        // is the last byte of the flag word.
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"a name's length one short", [&](std::vector<uint8_t>& b) { --b[firstLength]; }},
        {"a region the code tables do not know",
         [&](std::vector<uint8_t>& b) { b[blockStart + 1] = static_cast<uint8_t>(unknownRegion); }},
        {"a flag for a record the block does not hold", [&](std::vector<uint8_t>& b) { b[firstLength - 1] |= 0x80; }},
        {"a name holding character 0", [&](std::vector<uint8_t>& b) { b[firstLength + 2] = 0; }},
        {"a letter that makes a bigram no name has", [&](std::vector<uint8_t>& b) { b[firstLength + 2] = odd; }},
        {"a separator that ends a word as no name's word ends",
         [&](std::vector<uint8_t>& b) { b[firstLength + 2] = ','; }},
        {"cut to half", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"second half flipped",
         [](std::vector<uint8_t>& b) {
             for (size_t i = b.size() / 2; i < b.size(); ++i)
                 b[i] = static_cast<uint8_t>(~b[i]);
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = sound->bytes;
        c.damage(bytes);
        WriteHost("Town/Cities.stc_0", std::string(bytes.begin(), bytes.end()));
        AddressDataReader reader(L"\\Town", nullptr);
        reader.SetFilter(*reader_.GetFilter());
        for (const mapgen::City& city : town_.cities) {
            // Two letters take the search through the name filter, and empty text lists every
            // city; neither way may return a damaged name.
            for (const std::wstring& text : {Wide(city.name.substr(0, 2)), std::wstring()}) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << testing::PrintToString(text));
                ClearComponentError();
                CharSet256 next;
                AddressHitIteratorPtr it = reader.FindCities(text, &next);
                std::vector<std::wstring> hits;
                // Asks eight times, twice the number of cities, and calls Next even when the
                // iterator is no longer valid, to show that an ended search stays ended. A null
                // iterator is accepted as well.
                for (int asked = 0; it && asked < 8; ++asked) {
                    if (it->IsValid())
                        hits.push_back(it->Current()->GetName());
                    it->Next();
                }
                EXPECT_EQ(hits, std::vector<std::wstring>());
                // Checked after the walk, because the damage may be met either in FindCities or in
                // a later step.
                EXPECT_EQ(LastComponent(), 12);
                EXPECT_EQ(LastCode(), 18);
            }
        }
    }
}

} // namespace
