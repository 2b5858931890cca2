/*
 * Turns a road network and the ids of its finished map into the address search's files.
 * AddressDatabaseOf collects the road ids and house-number spans of the streets and the crossings
 * between them; AddAddressFiles passes that to the address writer, then adds the street groups and
 * the name index. Crossings refer to streets by their position in the network, which is also the
 * order of the street keys. The road ids and city area keys in MapFiles must be filled beforehand.
 */
#include "tools/mapgen/address_files.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/address/lstreet_writer.h"
#include "tools/mapgen/name_index_files.h"

namespace mapgen {

namespace {

using addresswriter::NumberSpan;

// Numbers of one parity between two numbers of a side, as a span; false when none.
bool SpanOf(uint32_t a, uint32_t b, uint32_t parity, NumberSpan& out)
{
    // The ends may come in either order and are moved inwards to the wanted parity: 7 and 1 with
    // parity 0 become 2 and 6. With hi 0 and odd parity there is nothing below to move to.
    uint32_t lo = std::min(a, b), hi = std::max(a, b);
    if ((lo & 1u) != parity)
        ++lo;
    if ((hi & 1u) != parity) {
        if (hi == 0)
            return false;
        --hi;
    }
    if (lo > hi)
        return false;
    // The end is exclusive and one step of two past the last number, so 2 to 6 is stored as {2, 8}
    // and a span that goes on at 8 touches it.
    out = {lo, hi + 2};
    return true;
}

// Sorted, with overlapping and touching spans joined.
std::vector<NumberSpan> Joined(std::vector<NumberSpan> spans)
{
    std::sort(spans.begin(), spans.end(), [](const NumberSpan& x, const NumberSpan& y) { return x.first < y.first; });
    std::vector<NumberSpan> out;
    for (const NumberSpan& span : spans) {
        // {2, 8} and {8, 12} become {2, 12}; std::max keeps the longer end when a span lies inside
        // the one before.
        if (!out.empty() && span.first <= out.back().end)
            out.back().end = std::max(out.back().end, span.end);
        else
            out.push_back(span);
    }
    return out;
}

} // namespace

std::vector<addresswriter::StreetKey> StreetIndexKeys(const RoadNetwork& network)
{
    // Country 49 and state 9 give 0x3109; higher bits of either number are dropped.
    const uint16_t region = static_cast<uint16_t>((network.countryNumber & 0xFF) << 8 | (network.stateNumber & 0xFF));
    std::vector<addresswriter::StreetKey> keys;
    for (const Street& street : network.streets)
        keys.push_back({region, street.name});
    return keys;
}

addresswriter::AddressDatabase AddressDatabaseOf(const RoadNetwork& network, const MapFiles& files)
{
    addresswriter::AddressDatabase db;
    // The map writer stores offset * 2 as a city's key, so the shift brings back the record's
    // offset in the first area tree.
    const auto areaKey = [&files](int32_t city) { return static_cast<uint32_t>(files.cityAreaKeys[city]) >> 1; };
    for (size_t c = 0; c < network.cities.size() && c < files.cityAreaKeys.size(); ++c)
        db.areas.push_back({areaKey(static_cast<int32_t>(c)), {static_cast<uint32_t>(c)}});

    const std::vector<addresswriter::StreetKey> keys = StreetIndexKeys(network);
    // Per street: area key -> objects, and area key -> parity -> spans.
    std::vector<std::map<uint32_t, std::vector<uint32_t>>> objects(network.streets.size());
    std::vector<std::map<uint32_t, std::map<uint32_t, std::vector<NumberSpan>>>> numbers(network.streets.size());
    // Roads of named streets at each point, for the crossings.
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> roadsAt;
    for (size_t r = 0; r < network.roads.size() && r < files.roadIds.size(); ++r) {
        const Road& road = network.roads[r];
        // A negative city becomes a huge size_t and fails the same bounds test, so the key lookup
        // below stays in range.
        if (road.street < 0 || static_cast<size_t>(road.street) >= network.streets.size() ||
            static_cast<size_t>(road.city) >= files.cityAreaKeys.size())
            continue;
        const uint32_t key = areaKey(road.city);
        objects[road.street][key].push_back(static_cast<uint32_t>(files.roadIds[r]));
        for (const HouseNumberRange* side : {&road.left, &road.right}) {
            // Schemes: 2 even, 3 odd, 4 all numbers, the same ten higher placed along the
            // road; others carry no range.
            const uint8_t scheme = side->scheme >= 12 && side->scheme <= 14 ? side->scheme - 10 : side->scheme;
            // Scheme 4 yields two spans, one per parity: 1 to 6 gives {2, 8} and {1, 7}.
            for (uint32_t parity : {0u, 1u}) {
                const bool wanted = scheme == 4 || (scheme == 2 && parity == 0) || (scheme == 3 && parity == 1);
                NumberSpan span;
                if (wanted && SpanOf(side->first, side->last, parity, span))
                    numbers[road.street][key][parity].push_back(span);
            }
        }
        for (const IntPoint& p : road.points) {
            // A road that comes back to a point, such as a closed ring, is listed there once.
            std::vector<size_t>& list = roadsAt[{p.x, p.y}];
            if (std::find(list.begin(), list.end(), r) == list.end())
                list.push_back(r);
        }
    }
    for (size_t s = 0; s < network.streets.size(); ++s) {
        addresswriter::AddressStreet street;
        street.key = keys[s];
        for (const auto& [key, ids] : objects[s])
            street.areas.push_back({key, ids});
        for (const auto& [key, byParity] : numbers[s]) {
            addresswriter::NumberEntry entry{key, {}};
            for (const auto& [parity, spans] : byParity)
                entry.lists.push_back({parity, Joined(spans)});
            street.houseNumbers.push_back(entry);
        }
        db.streets.push_back(street);
    }

    // Two streets cross where roads of both share a point; every pair of their roads there meets.
    std::map<std::pair<int32_t, int32_t>, std::set<std::pair<size_t, size_t>>> meets;
    for (const auto& [point, roads] : roadsAt)
        for (size_t a : roads)
            for (size_t b : roads) {
                // sa < sb takes each pair of streets in one order and leaves out roads of the same
                // street. The set keeps a road pair once even when the two roads share several
                // points.
                const int32_t sa = network.roads[a].street, sb = network.roads[b].street;
                if (sa < sb)
                    meets[{sa, sb}].insert({a, b});
            }
    for (const auto& [streets, pairs] : meets) {
        addresswriter::AddressCrossing crossing{
            static_cast<uint32_t>(streets.first), static_cast<uint32_t>(streets.second), {}};
        for (const auto& [a, b] : pairs) {
            // The meeting is filed under the areas of both roads, or under one when they lie in
            // the same city.
            std::vector<uint32_t> areas = {areaKey(network.roads[a].city)};
            if (network.roads[b].city != network.roads[a].city)
                areas.push_back(areaKey(network.roads[b].city));
            crossing.meets.push_back(
                {static_cast<uint32_t>(files.roadIds[a]), static_cast<uint32_t>(files.roadIds[b]), areas});
        }
        db.crossings.push_back(crossing);
    }
    return db;
}

bool AddStreetGroupFile(const RoadNetwork& network, MapFiles& files, std::string* error)
{
    // Per city (its area key) and street: the street's roads there, under each road's id (name
    // index 0) read whole and under the street's name read split with every road in the first part.
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> roadsOf;
    for (size_t r = 0; r < network.roads.size() && r < files.roadIds.size(); ++r)
        if (network.roads[r].street >= 0)
            roadsOf[{network.roads[r].city, network.roads[r].street}].push_back(
                static_cast<uint32_t>(files.roadIds[r]));
    std::map<uint32_t, std::vector<addresswriter::LStreetEntry>> sections;
    for (const auto& [key, ids] : roadsOf) {
        const auto& [city, street] = key;
        if (city < 0 || static_cast<size_t>(city) >= files.cityAreaKeys.size())
            continue;
        std::vector<addresswriter::LStreetEntry>& entries = sections[static_cast<uint32_t>(files.cityAreaKeys[city])];
        // Roads 128 and 129 of one street give three entries: a whole group for each id, both
        // listing the two roads, and the split group under the name.
        for (uint32_t id : ids)
            entries.push_back(addresswriter::WholeGroup(id, ids));
        // A name the directory cannot hold is only found through its roads.
        const std::string& name = network.streets[street].name;
        if (!name.empty() && name.find_first_of("|@") == std::string::npos)
            entries.push_back(addresswriter::SplitGroup(name, static_cast<uint32_t>(ids.size()), ids));
    }
    addresswriter::Bytes bytes;
    std::string why;
    if (!addresswriter::BuildLStreetFile(sections, bytes, &why)) {
        if (error)
            *error = "LStreet.stre: " + why;
        return false;
    }
    files.Set(L"LStreet.stre", std::move(bytes));
    return true;
}

bool AddAddressFiles(const RoadNetwork& network, MapFiles& files, std::string* error)
{
    std::vector<addresswriter::AddressFile> written;
    std::string why;
    if (!addresswriter::BuildAddressFiles(AddressDatabaseOf(network, files), {}, written, nullptr, &why)) {
        if (error)
            *error = "address files: " + why;
        return false;
    }
    for (addresswriter::AddressFile& file : written)
        files.Set(file.name, std::move(file.bytes));
    // Each step runs only if the one before succeeded; files added by then stay in the map.
    return AddStreetGroupFile(network, files, error) && AddNameIndexFiles(network, files, error);
}

} // namespace mapgen
