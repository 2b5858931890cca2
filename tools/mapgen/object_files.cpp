/*
 * Turns roads and points of interest into object records and a name file, then has the object
 * index built from them. Street names are stored first, so that a road can link to its name
 * through its street index. Roads go in before points of interest, and the returned ids are split
 * again by that order.
 */
#include "tools/mapgen/object_files.h"

#include <set>
#include <utility>

#include "platform/text.h"
#include "tools/objects/object_writer.h"

namespace mapgen {

namespace {
constexpr uint32_t kRepresentativeFlag = 0x4000;
}

bool BuildObjectFiles(const RoadNetwork& network, uint32_t kind, uint32_t flags, uint32_t region,
                      ObjectFilesResult& out, std::string* error, int32_t drawClass, bool representatives,
                      bool baseNames)
{
    objectwriter::NameFileWriter names;
    std::vector<int32_t> streetNames;
    const NameSeparators separators;
    for (const Street& street : network.streets) {
        // Road numbers 7 and 9 give: route separator, 7, route separator, 9, alternate separator,
        // then the base separator if asked for, then the name.
        std::wstring text;
        for (const std::string& number : street.roadNumbers)
            text += wchar_t(separators.routeName) + plat::CodePageToWide(number);
        if (!text.empty())
            text += wchar_t(separators.alternateName);
        if (baseNames)
            text += wchar_t(separators.baseName);
        streetNames.push_back(names.Add(text + plat::CodePageToWide(street.name)));
    }

    std::vector<objectwriter::ObjectSpec> objects;
    // Inserting a pair succeeds only once, so just the first road of a street in a city is marked;
    // a street through two cities gets one mark in each.
    std::set<std::pair<int32_t, int32_t>> represented; // street, city
    for (const Road& road : network.roads) {
        objectwriter::ObjectSpec spec;
        spec.points = road.points;
        spec.typeCode = static_cast<uint16_t>(road.type);
        // A draw class of 0 or more overrides the one-way rule, so 0 puts one-way roads in class 0
        // too.
        spec.attribute = static_cast<uint8_t>(drawClass >= 0 ? drawClass : road.oneWay ? 1 : 0);
        spec.typeLetter = 'l';
        spec.flags = flags | road.flags;
        // The street searches over map objects count a road as named only with this bit.
        if (representatives && road.street >= 0 && represented.insert({road.street, road.city}).second)
            spec.flags |= kRepresentativeFlag;
        spec.link = road.street >= 0 ? streetNames[road.street] : -1;
        objects.push_back(std::move(spec));
    }
    for (const Poi& poi : network.pois) {
        objectwriter::ObjectSpec spec;
        spec.points = {poi.at};
        spec.typeCode = static_cast<uint16_t>(poi.type);
        spec.typeLetter = 't';
        spec.attribute = static_cast<uint8_t>(drawClass >= 0 ? drawClass : 0);
        spec.flags = flags;
        spec.link = names.Add(plat::CodePageToWide(poi.name));
        objects.push_back(std::move(spec));
    }

    objectwriter::IndexOptions options;
    options.kind = kind;
    options.region = region;
    options.mapNumber = 1;
    objectwriter::IndexFiles files;
    if (!objectwriter::BuildObjectIndex(objects, options, files, error))
        return false;
    // The ids follow the order of the objects: with 200 roads, the first 200 belong to roads and
    // the rest to points of interest.
    out.roadIds.assign(files.ids.begin(), files.ids.begin() + network.roads.size());
    out.poiIds.assign(files.ids.begin() + network.roads.size(), files.ids.end());
    const std::wstring base = plat::CodePageToWide(network.name);
    out.files.push_back({base + L".rid", std::move(files.rid)});
    out.files.push_back({base + L".dat", std::move(files.dat)});
    out.files.push_back({base + L".nam", names.GetBytes()});
    return true;
}

} // namespace mapgen
