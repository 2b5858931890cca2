#include "mapdata/map_dataset_tables.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "base/ini_file.h"
#include "base/sfs.h"
#include "mapdata/map_data_error.h"
#include "platform/text.h"

namespace {

using byteorder::ReadLEFloat;
using byteorder::ReadLEInt32;

constexpr wchar_t kJunctionViewFolder[] = L"JunctionView";
constexpr wchar_t kRealityViewFolder[] = L"RealityView";
constexpr uint32_t kJunctionViewSlots = 4;
constexpr uint32_t kJunctionViewSize = 136;
constexpr uint32_t kPostalCodeWidth = 16;

struct Key32 {
    explicit Key32(int32_t v)
        : bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)}
    {}
    uint8_t bytes[4];
};

void AssignBit(MapTableFlags& flags, MapTableBit bit, bool set)
{
    flags = set ? (flags | bit) : (flags & ~static_cast<uint32_t>(bit));
}

bool OpenTable(TableFile& table, const std::wstring& path, bool archive)
{
    return archive ? table.Open(path) : table.OpenDirect(path);
}

bool OpenChecked(TableFile& table, const std::wstring& path, bool archive, std::initializer_list<uint32_t> fields)
{
    if (!OpenTable(table, path, archive))
        return false;
    if (table.CheckFields(fields))
        return true;
    table.Close();
    return false;
}

// Its field list is not prescribed, but every lookup needs a 4-byte integer key first and
// room for all 64 code slots: a table without them would fail every lookup in silence.
bool HasPostalCodeLayout(const TableFile& table)
{
    const TableFieldListPtr& list = table.GetFieldList();
    if (!list || list->fields.empty())
        return false;
    const uint32_t keyType = list->fields[0].type;
    return (keyType == kFieldInt32 || keyType == kFieldUInt32) &&
           table.GetRecordSize() >= MapDatasetTables::kPostalCodeRecordSize;
}

bool OpenFsx(FsxTable& table, const std::wstring& path, bool archive)
{
    return archive ? table.Open(path) : table.OpenDirect(path);
}

// The map name: the text after the path's last separator, before its last ".".
std::wstring MapNameOf(const std::wstring& mapPath)
{
    const size_t cut = mapPath.find_last_of(L"\\/");
    std::wstring name = cut == std::wstring::npos ? mapPath : mapPath.substr(cut + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name;
}

} // namespace

bool MapTablesReadArchives()
{
    if (!SFS_IsStarted())
        return false;
    if (MapArchiveMount::AnyMounted())
        return true;
    const six::RefCntPtr<SfsArchiveSet> shared = SfsArchiveSet::GetDefault();
    return shared && shared->Exists(L"");
}

MapDatasetTables::MapDatasetTables(const MapFileCachePtr& cache)
    : cache_(cache), houseNumberCache_(MapFileCache::Create(kHouseNumberCacheKB)), countries_(cache),
      federalStates_(cache), postalCodes_(cache), entryPoints_(cache), houseNumbers_(cache), signposts1_(cache),
      signposts2_(cache), adas_(cache), countryCookies_(cache), houseNumberFiles_(houseNumberCache_),
      poiDescriptions_(cache), areaIndex_(cache), elementTypes_(cache), laneConnectivity_(cache), junctionViews_(cache),
      timeZones_(cache)
{}

MapDatasetTables::~MapDatasetTables()
{
    Close();
}

void MapDatasetTables::Close()
{
    postalCodes_.Close();
    entryPoints_.Close();
    houseNumbers_.Close();
    countryCookies_.Close();
    signposts1_.Close();
    signposts2_.Close();
    adas_.Close();
    laneConnectivity_.Close();
    junctionViews_.Close();
    UnmountJunctionPictures();
    timeZones_.Close();
    houseNumberFiles_.Close();
    areaIndex_.Close();
    elementTypes_.Close();
    countries_.Close();
    federalStates_.Close();
    poiDescriptions_.Close();
}

bool MapDatasetTables::MountJunctionPictures(const std::wstring& viewFolder, const std::wstring& mapPath)
{
    const std::wstring folder = GetMapFolder(mapPath);
    return junctionPictures_.Mount(folder + L"\\" + viewFolder + L"\\" + MapNameOf(mapPath) + L".jct");
}

void MapDatasetTables::UnmountJunctionPictures()
{
    junctionPictures_.Release();
}

bool OpenMapDataset(MapDatasetTables& tables, const std::wstring& basePath, MapTableFlags& flags, MapInformation& info,
                    bool light, const std::wstring* mapPath)
{
    const std::wstring folder = GetMapFolder(basePath);
    const auto in = [&folder](const wchar_t* name) { return folder + L"\\" + name; };
    const std::wstring mapInfoPath = in(kMapInfoFileName);

    const bool archive = MapTablesReadArchives();
    // Junction views come from a view folder whose archive belongs to this map.
    std::wstring junctionPath = in(L"JunctionView.fsr");
    bool viewsFromViewFolder = false;
    if (mapPath) {
        const wchar_t* mounted = nullptr;
        if (tables.MountJunctionPictures(kJunctionViewFolder, *mapPath))
            mounted = kJunctionViewFolder;
        else if (tables.MountJunctionPictures(kRealityViewFolder, *mapPath))
            mounted = kRealityViewFolder;
        if (mounted) {
            const std::wstring viewFolder = GetMapFolder(*mapPath) + L"\\" + mounted;
            const MapInformation mapInfo = ReadMapInformation(mapInfoPath);
            if (JunctionViewInfoMatches(viewFolder, mapInfo.mapId)) {
                junctionPath = viewFolder + L"\\JunctionView.fsr";
                viewsFromViewFolder = true;
            }
        }
    }

    if (!light) {
        if (!tables.areaIndex_.Open(folder, archive, false))
            return false;
        if (!tables.elementTypes_.Open(folder, archive))
            return false;
    }
    if (OpenFsx(tables.poiDescriptions_, in(L"POIDescription.fsx"), archive))
        flags |= kTablePoiDescriptions;
    if (light)
        return true;

    if (!OpenTable(tables.postalCodes_, in(L"Cookie2Plz.fsr"), archive) || !HasPostalCodeLayout(tables.postalCodes_)) {
        tables.postalCodes_.Close();
        RaiseMapDataError(kMapErrorPostalCodes, kSeverityError, L"", __LINE__);
        return false;
    }
    if (!OpenChecked(tables.countryCookies_, in(L"Cookie2Country.fsr"), archive,
                     {kFieldInt32, kFieldUInt16, kFieldUInt16})) {
        RaiseMapDataError(kMapErrorCountryCookies, kSeverityError, L"", __LINE__);
        return false;
    }
    AssignBit(
        flags, kTableEntryPoints,
        OpenChecked(tables.entryPoints_, in(L"EntryPoints.fsr"), archive, {kFieldInt32, kFieldFloat, kFieldFloat}));
    const bool houseTable = OpenChecked(
        tables.houseNumbers_, in(L"HouseNumbers.fsr"), archive,
        {kFieldInt32, kFieldUInt16, kFieldUInt16, kFieldUInt16, kFieldUInt32, kFieldUInt32, kFieldInt8, kFieldInt8});
    const bool houseFiles = tables.houseNumberFiles_.Open(folder, archive);
    AssignBit(flags, kTableHouseNumbers, houseTable || houseFiles);

    const int32_t numSegm = IniGetIntEx(L"DB", L"SignpostNumSegm", mapInfoPath, 0, archive);
    tables.firstGeneration_ = numSegm == 0;
    AssignBit(
        flags, kTableSignposts,
        OpenFsx(tables.firstGeneration_ ? tables.signposts1_ : tables.signposts2_, in(L"SignpostInfo.fsx"), archive));

    AssignBit(flags, kTableAdas, OpenFsx(tables.adas_, in(L"ADAS.fsx"), archive));
    AssignBit(flags, kTableLaneConnectivity, OpenFsx(tables.laneConnectivity_, in(L"LaneConnectivity.fsx"), archive));
    bool junctions = false;
    if (archive)
        junctions = tables.junctionViews_.OpenDirect(junctionPath) || tables.junctionViews_.Open(junctionPath);
    else
        junctions = tables.junctionViews_.OpenDirect(junctionPath);
    AssignBit(flags, kTableJunctionViews, junctions);
    AssignBit(flags, kTableTimeZones, OpenFsx(tables.timeZones_, in(L"TimeZone.fsx"), archive));
    AssignBit(
        flags, kTableCountries,
        OpenChecked(tables.countries_, in(L"Countries.fsr"), archive, {kFieldUInt16, kFieldUInt16, kFieldText64}));
    AssignBit(flags, kTableFederalStates,
              OpenChecked(tables.federalStates_, in(L"FederalStates.fsr"), archive,
                          {kFieldUInt16, kFieldUInt16, kFieldText64}));

    tables.separators_ = ReadNameSeparators(mapInfoPath, archive);
    tables.CheckFileVersions(flags, mapInfoPath, viewsFromViewFolder);
    info = ReadMapInformation(mapInfoPath);
    tables.signTablesLoaded_ = tables.signTables_.Load(in(L"adas"), archive);
    return true;
}

void MapDatasetTables::CheckFileVersions(MapTableFlags& flags, const std::wstring& mapInfoPath,
                                         bool viewsFromViewFolder)
{
    namespace v = map_file_versions;
    const auto check = [&](bool open, const wchar_t* key, int32_t required, auto close, MapTableBit bit,
                           int32_t warning) {
        if (!open || ReadMapFileVersion(mapInfoPath, key) == required)
            return;
        close();
        flags &= ~static_cast<uint32_t>(bit);
        RaiseMapDataError(warning, kSeverityWarning, L"", __LINE__);
    };
    check(
        poiDescriptions_.IsOpen(), v::kPoiInfo, 1, [this] { poiDescriptions_.Close(); }, kTablePoiDescriptions,
        kMapErrorPoiDescriptionsVersion);
    check(
        entryPoints_.IsOpen(), v::kEntryPoints, 0, [this] { entryPoints_.Close(); }, kTableEntryPoints,
        kMapErrorEntryPointsVersion);
    check(
        houseNumbers_.IsOpen(), v::kFsrHousenumber, 0, [this] { houseNumbers_.Close(); }, kTableHouseNumbers,
        kMapErrorHouseNumbersVersion);
    check(
        !houseNumbers_.IsOpen() && houseNumberFiles_.IsOpen(), v::kDcrHousenumber, 0,
        [this] { houseNumberFiles_.Close(); }, kTableHouseNumbers, kMapErrorHouseNumbersVersion);
    check(
        signposts2_.IsOpen(), v::kSignPost, 1, [this] { signposts2_.Close(); }, kTableSignposts,
        kMapErrorSignpostsVersion);
    check(
        adas_.IsOpen(), v::kAdas, 0, [this] { adas_.Close(); }, kTableAdas, kMapErrorAdasVersion);
    check(
        laneConnectivity_.IsOpen(), v::kLaneInfo, 0, [this] { laneConnectivity_.Close(); }, kTableLaneConnectivity,
        kMapErrorLaneVersion);
    check(
        !viewsFromViewFolder && junctionViews_.IsOpen(), v::kJunctionView, 2, [this] { junctionViews_.Close(); },
        kTableJunctionViews, kMapErrorJunctionViewsVersion);
    check(
        timeZones_.IsOpen(), v::kTimezoneInfo, 0, [this] { timeZones_.Close(); }, kTableTimeZones,
        kMapErrorTimeZonesVersion);
    check(
        countries_.IsOpen(), v::kCountries, 0, [this] { countries_.Close(); }, kTableCountries,
        kMapErrorCountriesVersion);
    check(
        federalStates_.IsOpen(), v::kFederalStates, 0, [this] { federalStates_.Close(); }, kTableFederalStates,
        kMapErrorFederalStatesVersion);
}

bool MapDatasetTables::FindHouseNumbers(int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan) const
{
    if (houseNumbers_.IsOpen())
        return FindHouseNumbersInTable(houseNumbers_, objectId, query, maxSpan);
    // The compact lookup raises warning 19 when its files are not open either.
    return houseNumberFiles_.Find(objectId, query, maxSpan);
}

bool MapDatasetTables::GetPostalCode(int32_t objectId, uint32_t attributeFlags, std::wstring& out) const
{
    out.clear();
    if (!postalCodes_.IsOpen())
        return false;
    const Key32 key(objectId);
    const TableIterator it = postalCodes_.FindFloor(key.bytes, sizeof key.bytes, false);
    const uint32_t slot = (attributeFlags >> 8) & 63;
    const uint32_t offset = 4 + kPostalCodeWidth * slot;
    if (!it.IsValid() || it.GetRecordSize() < offset + kPostalCodeWidth)
        return false;
    const char* text = reinterpret_cast<const char*>(it.GetRecord() + offset);
    out = plat::CodePageToWide(std::string_view(text, strnlen(text, kPostalCodeWidth)));
    return true;
}

bool MapDatasetTables::GetEntryPoints(int32_t objectId, std::vector<EntryPoint>& out) const
{
    if (!entryPoints_.IsOpen()) {
        RaiseMapDataError(kMapErrorEntryPointsMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    const Key32 key(objectId);
    for (FilteredTableIterator it = entryPoints_.Find(key.bytes, sizeof key.bytes, false); it.IsValid(); it.Next())
        out.push_back({ReadLEFloat(it.GetRecord() + 4), ReadLEFloat(it.GetRecord() + 8)});
    return !out.empty();
}

bool MapDatasetTables::GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out) const
{
    out.clear();
    if (!junctionViews_.IsOpen() || junctionViews_.GetRecordSize() < kJunctionRecordSize)
        return false;
    const Key32 search(key);
    const FilteredTableIterator it = junctionViews_.Find(search.bytes, sizeof search.bytes, false);
    if (!it.IsValid())
        return false;
    const uint8_t* r = it.GetRecord();
    for (uint32_t k = 0; k < kJunctionViewSlots; ++k) {
        const uint8_t* view = r + 20 + kJunctionViewSize * k;
        JunctionViewEntry entry;
        entry.viewId = ReadLEInt32(view);
        if (entry.viewId == -1)
            continue;
        std::memcpy(entry.name, view + 4, sizeof entry.name);
        entry.viewValue = ReadLEInt32(view + 132);
        entry.common1 = ReadLEInt32(r + 4);
        entry.common2 = ReadLEInt32(r + 8);
        entry.common3 = ReadLEInt32(r + 12);
        entry.flag = ReadLEInt32(r + 16) != 0 ? 1 : 0;
        out.push_back(entry);
    }
    return true;
}

bool MapDatasetTables::GetLaneConnectivity(int32_t elementId, std::vector<LaneConnectivityPtr>& out) const
{
    if (!laneConnectivity_.IsOpen())
        return false;
    const Key32 key(elementId);
    for (FsxIterator it = laneConnectivity_.Find(key.bytes, sizeof key.bytes, false); it.IsValid(); it.Next()) {
        LaneConnectivityPtr lanes(new (std::nothrow) LaneConnectivity(it.GetRecord(), it.GetRecordLength()));
        if (!lanes) {
            RaiseMapDataError(kMapErrorNoMemory, kSeverityError, L"", __LINE__);
            return false;
        }
        if (!lanes->IsValid()) {
            wchar_t text[64];
            std::swprintf(text, 64, L", fromId=%d, toId=%d", lanes->GetFromId(), lanes->GetToId());
            RaiseMapDataError(kMapErrorLaneRecord, kSeverityWarning, text, __LINE__);
            return false;
        }
        out.push_back(lanes);
    }
    return true;
}

bool MapDatasetTables::GetTimeZone(int32_t key, TimeZoneInfoPtr& out) const
{
    if (!timeZones_.IsOpen())
        return false;
    const Key32 search(key);
    const FsxIterator it = timeZones_.Find(search.bytes, sizeof search.bytes, false);
    if (!it.IsValid())
        return false;
    if (!ReplaceTimeZoneInfo(out, it.GetRecord(), it.GetRecordLength())) {
        RaiseMapDataError(kMapErrorNoMemory, kSeverityError, L"", __LINE__);
        return false;
    }
    return true;
}
