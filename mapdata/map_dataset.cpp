#include "mapdata/map_dataset.h"

#include <new>

#include "base/component_error.h"
#include "base/file_manifest.h"
#include "base/path_functions.h"
#include "mapdata/map_data_error.h"
#include "mapdata/map_level_profile.h"

namespace {

std::atomic<uint32_t> g_datasetStamp{0};
std::atomic<uint32_t> g_lastGeneration{0};

} // namespace

six::RefCntPtr<MapDataset> MapDataset::Create(const MapFileCachePtr& cache)
{
    return six::RefCntPtr<MapDataset>(new (std::nothrow) MapDataset(cache));
}

MapDataset::MapDataset(const MapFileCachePtr& cache)
    : cache_(cache), nameFile_(new (std::nothrow) NameFile(cache)), link_(new (std::nothrow) DatasetLink(this)),
      tables_(cache)
{
    ResetMapInformation();
}

MapDataset::~MapDataset()
{
    // Objects, iterators and cursors still held answer as unknown from now on.
    if (link_)
        link_->Detach();
    CloseFiles();
}

uint32_t MapDataset::GetDatasetStamp()
{
    return g_datasetStamp.load();
}

void MapDataset::RestoreDatasetStamp(uint32_t stamp)
{
    g_datasetStamp.store(stamp);
}

const ComponentError* MapDataset::GetLastError()
{
    return GetLastComponentError();
}

void MapDataset::ResetMapInformation()
{
    info_.name.clear();
    info_.mapId.clear();
    info_.produced.clear();
    info_.coordRegion = -1;
    info_.byteOrder = -1;
}

void MapDataset::Notify(ListenerSlot& slot)
{
    // The write lock is released already: listeners may call back into the data set.
    NotifyListeners(slot);
}

bool MapDataset::Open(const std::wstring& mapPath, int32_t profileNumber)
{
    bool result = false;
    {
        WriteLockGuard guard(lock_);
        MapArchiveMount mount;
        if ((HasExtension(mapPath, false, L"map") && IsMapFile(mapPath, true)) ||
            (HasExtension(mapPath, false, L"ovm") && IsOvmFile(mapPath, true))) {
            std::wstring damaged;
            if (CheckArchiveManifest(mapPath, &damaged) == ManifestCheck::kDamaged) {
                RaiseMapDataError(kMapErrorDamagedFile, kSeverityError, damaged, __LINE__);
                return false;
            }
            if (!mount.Mount(mapPath)) {
                RaiseMapDataError(kMapErrorArchiveMount, kSeverityError, L"", __LINE__);
                return false;
            }
        }
        MapLevelProfile profile(mapPath, profileNumber, mount.GetSet());
        if (!profile.ReadNextLevel()) {
            RaiseMapDataError(kMapErrorNoLevel, kSeverityError, L"", __LINE__);
        } else {
            result = OpenWith(profile.GetDatasetPath(), profile.GetIndexCacheSize(), profile.GetDataCacheSize(),
                              &mapPath, mount);
        }
    }
    if (result)
        Notify(opened_);
    return result;
}

bool MapDataset::OpenFiles(const std::wstring& basePath, int32_t indexCacheBlocks, int32_t dataCacheBlocks,
                           const std::wstring* mapPath)
{
    MapArchiveMount none;
    return OpenWith(basePath, indexCacheBlocks, dataCacheBlocks, mapPath, none);
}

bool MapDataset::OpenWith(const std::wstring& basePath, int32_t indexCacheBlocks, int32_t dataCacheBlocks,
                          const std::wstring* mapPath, MapArchiveMount& mount)
{
    CloseFiles();
    // The new map's archive is taken over only now, after the old one was released.
    if (mount.IsMounted())
        mount_ = std::move(mount);

    path_ = basePath;
    const size_t slash = path_.find_last_of(L"\\/");
    const size_t dot = path_.find_last_of(L'.');
    if (slash != std::wstring::npos && dot != std::wstring::npos && dot > slash)
        path_.resize(dot);

    // A folder data set with the writers' file list is opened only when every file is as
    // listed: a changed bit would otherwise answer wrongly with no word.
    // An archive was checked before it was mounted.
    if (!mount_.IsMounted() && slash != std::wstring::npos) {
        std::wstring damaged;
        if (CheckDataSetManifest(path_.substr(0, slash), &damaged, false) == ManifestCheck::kDamaged) {
            RaiseMapDataError(kMapErrorDamagedFile, kSeverityError, damaged, __LINE__);
            CloseFiles();
            return false;
        }
    }
    if (!nameFile_ || !CheckMapImport(basePath, GetVersion(), kSecondMajorVersion, L"")) {
        CloseFiles();
        return false;
    }
    if (!nameFile_->Open(path_) ||
        !index_.Open(path_, static_cast<uint32_t>(indexCacheBlocks), static_cast<uint32_t>(dataCacheBlocks))) {
        CloseFiles();
        return false;
    }
    const uint32_t kind = index_.GetIndexKind();
    roadMap_ = kind == 2;
    bool tablesOpened = true;
    if (kind == 2 || kind == 3) {
        MapTableFlags flags = flags_.load();
        MapInformation info = info_;
        tablesOpened = OpenMapDataset(tables_, path_, flags, info, kind == 3, mapPath);
        flags_ = flags;
        info_ = info;
        if (tablesOpened && kind == 2) {
            nameFile_->SetSeparators(tables_.GetNameSeparators());
            if (!overmap_)
                SetBaseMapNameSeparators(tables_.GetNameSeparators());
        }
    }
    mapNumber_ = index_.GetMapNumber();
    stamp_ = index_.GetCoordinateRegion();
    // An overmap made for another map must not change what the open map's users read.
    if (!overmap_)
        g_datasetStamp = stamp_.load();
    bounds_ = index_.GetExtent();
    // A data set whose tables failed is not left half open.
    if (!tablesOpened) {
        CloseFiles();
        return false;
    }
    if (index_.IsOpen())
        generation_ = ++g_lastGeneration;
    return index_.IsOpen();
}

void MapDataset::CloseFiles()
{
    generation_ = 0;
    stamp_ = 0;
    if (index_.IsOpen()) {
        if (nameFile_)
            nameFile_->Close();
        tables_.Close();
        index_.Close();
        ResetMapInformation();
    } else {
        // A failed open may have opened some parts before the index.
        if (nameFile_)
            nameFile_->Close();
        tables_.Close();
    }
    // Only this data set's use of its archive ends; others that mounted it keep it.
    mount_.Release();
}

void MapDataset::Close()
{
    {
        WriteLockGuard guard(lock_);
        CloseFiles();
    }
    Notify(closed_);
}

bool MapDataset::IsOpen()
{
    ReadLockGuard guard(lock_);
    return index_.IsOpen();
}

void MapDataset::GetBoundingRect(GeoRect& out)
{
    ReadLockGuard guard(lock_);
    out = index_.IsOpen() ? GeoRect::FromMicroDegrees(bounds_) : GeoRect{};
}

void MapDataset::GetFileCache(MapFileCachePtr& out)
{
    ReadLockGuard guard(lock_);
    out = cache_;
}

void MapDataset::GetMapInformation(MapInformation& out, const std::wstring* path)
{
    if (!path || IsOpen()) {
        ReadLockGuard guard(lock_);
        out = info_;
        return;
    }
    // Mounted for this read only; the mounts of open data sets are not touched.
    MapArchiveMount mount;
    mount.Mount(*path);
    out = ReadMapInformation(GetMapInfoPath(StripExtension(*path)));
}

void MapDataset::SetDrawer(const MapDrawer::DrawerLinkPtr& drawer)
{
    WriteLockGuard guard(lock_);
    drawer_ = drawer;
}

MapDrawer::DrawerLinkPtr MapDataset::GetDrawer()
{
    ReadLockGuard guard(lock_);
    return drawer_;
}

bool MapDataset::GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out)
{
    if (!(flags_.load() & kTableJunctionViews)) {
        RaiseMapDataError(kMapErrorJunctionViewsMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    return tables_.GetJunctionViews(key, out);
}

bool MapDataset::FindHouseNumbers(int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan)
{
    ReadLockGuard guard(lock_);
    return tables_.FindHouseNumbers(objectId, query, maxSpan);
}

bool MapDataset::GetLaneConnectivity(int32_t elementId, std::vector<LaneConnectivityPtr>& out)
{
    out.clear();
    if (!(flags_.load() & kTableLaneConnectivity)) {
        RaiseMapDataError(kMapErrorLaneTableMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    return tables_.GetLaneConnectivity(elementId, out);
}

bool MapDataset::GetTimeZone(int32_t key, TimeZoneInfoPtr& out)
{
    if (!(flags_.load() & kTableTimeZones)) {
        RaiseMapDataError(kMapErrorTimeZonesMissing, kSeverityWarning, L"", __LINE__);
        return false;
    }
    return tables_.GetTimeZone(key, out);
}

bool MapDataset::GetEntryPoints(int32_t objectId, std::vector<EntryPoint>& out)
{
    return tables_.GetEntryPoints(objectId, out);
}

bool MapDataset::GetPostalCode(int32_t objectId, uint32_t attributeFlags, std::wstring& out)
{
    return tables_.GetPostalCode(objectId, attributeFlags, out);
}
