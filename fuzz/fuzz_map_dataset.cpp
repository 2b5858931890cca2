// The whole opening of a map data set and its lookups over a generated town with one file
// replaced: map information, level profile, element types, area trees, area index and link
// table, object index and data with shapes, names, house numbers, signposts, ADAS and sign
// tables, lanes, address tables and time zones. Input: a byte choosing the file (by its
// position in the town's file list, modulo its length), then the file's new bytes.
//
// Checked on every input: a house-number or postal-code lookup that raises an error answers
// nothing beside it. When the new bytes are the sound file cut short, the house-number files
// and the postal-code table answer every road as the sound town does or raise an error, and
// a cut area tree is never opened.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "fuzz/fuzz_support.h"
#include "mapdata/adas.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/signposts.h"
#include "mapdata/time_zone_info.h"
#include "tools/fuzzseeds/fuzz_seeds.h"
#include "tools/mapgen/map_writer.h"

namespace {

const std::wstring kFolder = L"\\Maps\\Town";

const mapgen::MapFiles& Town()
{
    static const mapgen::MapFiles files = [] {
        mapgen::MapFiles made;
        if (!fuzzseeds::BuildFuzzTown(made) || made.files.empty())
            std::abort();
        if (!mapgen::WriteMapFolder(made, fuzzsupport::Host(kFolder)))
            std::abort();
        return made;
    }();
    return files;
}

constexpr uint32_t kSpan = 1000;

// A lookup's answer, compared as a whole.
struct RoadAnswer {
    bool numbered = false;
    HouseNumberQuery numbers;
    bool coded = false;
    std::wstring postalCode;
    bool raised = false;

    bool SameAs(const RoadAnswer& other) const
    {
        return numbered == other.numbered && numbers.leftScheme == other.numbers.leftScheme &&
               numbers.rightScheme == other.numbers.rightScheme && numbers.leftNumbers == other.numbers.leftNumbers &&
               numbers.rightNumbers == other.numbers.rightNumbers && coded == other.coded &&
               postalCode == other.postalCode;
    }
};

RoadAnswer AskHouseNumbers(MapDataset& dataset, int32_t id)
{
    RoadAnswer answer;
    ClearComponentError();
    answer.numbered = dataset.FindHouseNumbers(id, answer.numbers, kSpan);
    answer.raised = GetLastComponentError() != nullptr;
    return answer;
}

RoadAnswer AskPostalCode(MapDataset& dataset, int32_t id)
{
    RoadAnswer answer;
    ClearComponentError();
    answer.coded = dataset.GetPostalCode(id, 0, answer.postalCode);
    answer.raised = GetLastComponentError() != nullptr;
    return answer;
}

// The answers of the town as written, read once before any file is replaced.
const std::vector<RoadAnswer>& SoundAnswers(const mapgen::MapFiles& files, bool house)
{
    static const std::array<std::vector<RoadAnswer>, 2> answers = [&files] {
        std::array<std::vector<RoadAnswer>, 2> made;
        MapDataset dataset(MapFileCache::Create(1024));
        if (!dataset.Open(kFolder + L"\\" + fuzzseeds::kFuzzTownProfile, 0))
            std::abort();
        for (int32_t id : files.roadIds) {
            made[0].push_back(AskPostalCode(dataset, id));
            made[1].push_back(AskHouseNumbers(dataset, id));
        }
        return made;
    }();
    return answers[house ? 1 : 0];
}

bool IsAnsweredByRoad(const std::wstring& name)
{
    return name == L"Hn1Byte.dcr" || name == L"Hn2Byte.dcr" || name == L"Hn3Byte.dcr" || name == L"Cookie2Plz.fsr";
}

void CheckRoadAnswers(MapDataset& dataset, const mapgen::MapFiles& files, bool cutShort)
{
    for (size_t r = 0; r < files.roadIds.size(); ++r) {
        for (bool house : {false, true}) {
            const RoadAnswer answer =
                house ? AskHouseNumbers(dataset, files.roadIds[r]) : AskPostalCode(dataset, files.roadIds[r]);
            const bool answered = answer.numbered || !answer.numbers.leftNumbers.empty() ||
                                  !answer.numbers.rightNumbers.empty() || answer.coded || !answer.postalCode.empty();
            if (answer.raised && answered)
                std::abort(); // an answer beside an error
            if (cutShort && !answer.raised && !answer.SameAs(SoundAnswers(files, house)[r]))
                std::abort(); // a cut file answered as a sound one
        }
    }
}

void LookUp(MapDataset& dataset, const mapgen::MapFiles& files)
{
    GeoRect rect;
    dataset.GetBoundingRect(rect);
    MapInformation info;
    dataset.GetMapInformation(info, nullptr);
    ObjectIteratorPtr it;
    dataset.QueryObjects(it, rect, -1, -1);
    int objects = 0;
    for (; it && it->IsValid() && objects < 2000; it->Next(), ++objects) {
        MapObjectPtr object;
        it->GetCurrent(object);
        if (!object)
            continue;
        object->GetName();
        std::vector<std::wstring> words;
        object->GetNameParts(words);
        object->GetRoadNumbers(words);
        object->GetAllNameWords(words);
        for (int32_t i = 0; i < object->GetPointCount() && i < 1000; ++i) {
            GeoPoint point;
            object->GetPoint(point, i);
        }
        object->GetPostalCode();
        std::vector<SignpostInfo> signposts;
        object->GetSignposts(signposts);
        std::vector<LaneConnectivityPtr> lanes;
        object->GetLaneConnectivity(lanes);
        std::vector<EntryPoint> entries;
        object->GetEntryPoints(entries);
        TimeZoneInfoPtr zone;
        object->GetTimeZone(zone);
        std::vector<int32_t> areas;
        object->GetAreasOfType(areas, 1);
    }
    ObjectCursorPtr cursor;
    dataset.QueryObjectCursor(cursor, rect, -1, -1);
    for (int steps = 0; cursor && cursor->IsValid() && steps < 2000; ++steps)
        cursor->MoveNext();
    for (int32_t id : files.roadIds) {
        HouseNumberQuery query;
        dataset.FindHouseNumbers(id, query, 1000);
        std::wstring postalCode;
        dataset.GetPostalCode(id, 0, postalCode);
        six::RefCntPtr<AdasRecord> adas;
        dataset.GetAdasRecord(adas, id);
        std::vector<SignpostInfo> signposts;
        dataset.GetSignposts(id, signposts);
        dataset.GetObjectAreaKey(id);
        dataset.GetObjectFederalState(id);
    }
    for (int32_t key : files.cityAreaKeys) {
        std::wstring name;
        dataset.GetAreaName(name, key);
        GeoRect area;
        dataset.GetAreaRect(area, key);
        ElementTypeNodeList types;
        dataset.GetElementTypes(types, key);
        std::vector<int32_t> related;
        dataset.CollectRelatedObjects(key, related);
        TimeZoneInfoPtr zone;
        dataset.GetTimeZone(key, zone);
    }
    TypeCodes codes;
    dataset.CollectTypesInRect(codes, rect);
    dataset.FindNearestObject(GeoPoint{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    const mapgen::MapFiles& files = Town();
    if (size < 1)
        return 0;
    SoundAnswers(files, true); // read while every file is still the town's own
    const mapgen::MapFile& replaced = files.files[data[0] % files.files.size()];
    std::wstring path = kFolder + L"\\" + replaced.name;
    if (!fuzzsupport::PutFile(path, data + 1, size - 1))
        return 0;
    const bool cutShort = size - 1 < replaced.bytes.size() && std::equal(data + 1, data + size, replaced.bytes.begin());
    {
        MapDataset dataset(MapFileCache::Create(1024));
        const bool opened = dataset.Open(kFolder + L"\\" + fuzzseeds::kFuzzTownProfile, 0);
        if (opened) {
            LookUp(dataset, files);
            CheckRoadAnswers(dataset, files, cutShort && IsAnsweredByRoad(replaced.name));
        }
        if (cutShort && ((replaced.name == L"EAreaI.tre" && opened) ||
                         (replaced.name == L"NAreaI.tre" && dataset.GetTables().GetAreaIndex().HasSecondTree())))
            std::abort(); // a tree cut short was opened
        dataset.Close();
    }
    fuzzsupport::PutFile(path, replaced.bytes);
    ClearComponentError();
    return 0;
}
