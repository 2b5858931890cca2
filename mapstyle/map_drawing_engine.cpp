#include "mapstyle/map_drawing_engine.h"

#include <memory>
#include <new>
#include <vector>

#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/disk_file.h"
#include "base/memory_file.h"
#include "base/path_functions.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "mapdata/map_level_profile.h"
#include "mapstyle/map_style_painter.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

void RaiseEngineError(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentMapStyles, code, severity, L"");
}

} // namespace

MapDrawingEngine::MapDrawingEngine(MapFileCachePtr cache, LevelDatasetFactory datasets, LevelStyleFactory styles)
    : levels_(std::move(cache), std::move(datasets), std::move(styles)), overviews_(levels_.GetCache())
{
    if (!levels_.GetCache())
        RaiseEngineError(kMapStyleNoCache, kSeverityError);
    else
        RaiseEngineError(kMapStyleOk, kSeverityInformation);
}

MapDrawingEngine::~MapDrawingEngine()
{
    Close();
}

const ComponentError* MapDrawingEngine::GetLastError()
{
    return GetLastComponentError();
}

bool MapDrawingEngine::Open(const std::wstring& mapPath, int32_t openMode)
{
    bool changed = false;
    bool result = false;
    {
        WriteLockGuard guard(lock_);
        result = OpenLocked(mapPath, openMode, changed);
    }
    // Listeners are told outside the lock, so they may call back from any thread.
    if (changed)
        NotifyListeners(GetClosedListeners());
    if (result && changed)
        NotifyListeners(GetOpenedListeners());
    return result;
}

bool MapDrawingEngine::OpenLocked(const std::wstring& mapPath, int32_t profileNumber, bool& changed)
{
    if (levels_.GetLevelCount() > 1 && levels_.GetProfilePath() == mapPath)
        return true; // open already
    CloseLocked();
    changed = true;

    if (IsMapFile(mapPath, false) || IsOvmFile(mapPath, false)) {
        archives_ = SfsArchiveSet::GetDefault();
        if (!archives_ || !archives_->Mount(mapPath))
            return false;
    } else {
        archives_.Reset();
    }

    MapLevelProfile profile(mapPath, profileNumber, archives_.Get());
    levels_.SetProfilePath(profile.GetProfilePath());
    daySkyPath_ = profile.GetDayBitmap();
    nightSkyPath_ = profile.GetNightBitmap();

    while (profile.ReadNextLevel()) {
        if (!levels_.AddLevel(profile.GetDatasetPath(), profile.GetDayStyle(), profile.GetNightStyle(),
                              static_cast<float>(profile.GetResolution()), profile.GetIndexCacheSize(),
                              profile.GetDataCacheSize(), mapPath)) {
            RaiseEngineError(kMapStyleOpenFailed, kSeverityError);
            levels_.Reset();
            return false;
        }
    }
    const MapLevelPtr first = levels_.GetLevel(0);
    if (profile.GetLevelCount() == 0 || !first || !first->dataset || !first->dataset->IsOpen()) {
        RaiseEngineError(kMapStyleOpenFailed, kSeverityError);
        levels_.Reset();
        return false;
    }

    if (!profile.GetIsoArchive().empty()) {
        // A map opened by its profile file has no archive set to mount the archive into.
        if (!archives_ || !archives_->Mount(profile.GetIsoArchive()))
            RaiseEngineError(kMapStyleOverview, kSeverityWarning);
    }

    // Overview files lie in the overview archive when the profile names one; otherwise each
    // missing plain file sends this and the following ones to the archives.
    bool fromArchive = !profile.GetIsoArchive().empty();
    while (profile.ReadNextIsoLevel()) {
        const std::wstring& path = profile.GetIsoLevelPath();
        if (!fromArchive)
            fromArchive = !plat::FileExists(path);
        if (!overviews_.Add(path, profile.GetIsoResolution(), fromArchive))
            RaiseEngineError(kMapStyleOverview, kSeverityWarning);
    }

    RaiseEngineError(kMapStyleOk, kSeverityInformation);
    return true;
}

bool MapDrawingEngine::IsOpen()
{
    ReadLockGuard guard(lock_);
    return levels_.IsOpen();
}

void MapDrawingEngine::CloseLocked()
{
    {
        std::lock_guard<std::mutex> sky(skyLock_);
        skyPicture_.Reset();
        skyMode_ = -1;
    }
    overviews_.Clear();
    levels_.Reset();
    landmarks_.Clear();
}

void MapDrawingEngine::Close()
{
    {
        WriteLockGuard guard(lock_);
        CloseLocked();
    }
    NotifyListeners(GetClosedListeners());
}

bool MapDrawingEngine::LoadLandmarks(const std::wstring& mapPath)
{
    WriteLockGuard guard(lock_);
    if (!levels_.IsOpen())
        return false;
    const MapLevelPtr first = levels_.GetLevel(0);
    // Landmarks are placed in the European coordinate system only.
    if (first->dataset->GetCoordinateSystem() != 0)
        return false;
    return landmarks_.Load(mapPath, L"Landmarks.ini") > 0;
}

bool MapDrawingEngine::HasLandmarks()
{
    ReadLockGuard guard(lock_);
    return landmarks_.HasRecords();
}

void MapDrawingEngine::UnloadLandmarks()
{
    WriteLockGuard guard(lock_);
    landmarks_.Clear();
}

bool MapDrawingEngine::DrawLandmarks(CMapRenderer& renderer)
{
    ReadLockGuard guard(lock_);
    landmarks_.Prepare(renderer);
    return landmarks_.Draw(renderer);
}

IBitmapContextFPtr MapDrawingEngine::GetSkyPicture(bool day)
{
    ReadLockGuard guard(lock_);
    std::lock_guard<std::mutex> sky(skyLock_);
    const int32_t mode = day ? 1 : 0;
    if (mode == skyMode_)
        return skyPicture_;
    skyMode_ = mode;
    skyPicture_.Reset();
    const std::wstring& path = day ? daySkyPath_ : nightSkyPath_;
    if (path.empty())
        return {};

    std::unique_ptr<CFileBase> file;
    std::vector<uint8_t> buffer;
    if (plat::FileExists(path)) {
        const std::string narrow = plat::WideToCodePage(path);
        file = std::make_unique<CDiskFile>(narrow.c_str(), CFileBase::kModeRead);
    } else {
        CSfsFile member;
        // Read, share read, open existing, no flags.
        if (!member.Open(path, 0, 1, 2, 0))
            return {};
        const uint32_t size = member.GetSize();
        // A size the archive cannot deliver or a picture of absurd size is a damaged file.
        if (size == 0 || size == UINT32_MAX || size > kMaxSkyFileSize)
            return {};
        buffer.resize(size);
        uint32_t done = 0;
        while (done < size) {
            const uint32_t got = member.Read(buffer.data() + done, size - done);
            if (got == 0 || got == UINT32_MAX)
                return {};
            done += got;
        }
        file = std::make_unique<CMemoryFile>(buffer.data(), size, CFileBase::kModeRead);
    }
    if (!file->IsOpen())
        return {};

    MapStylePainter::SharedContextHolder style;
    eRGL_Screen* screen = style.context ? style.context->GetSurface() : nullptr;
    eRGL_Bitmap* bitmap = eRImg_LoadImage(file.get(), screen, eRGL_FORMAT_RGB565_DEVICE, 0, 0, 0);
    IBitmapContextFPtr picture = CreateIBitmapContext();
    if (!picture) {
        if (bitmap)
            bitmap->Release();
        return {};
    }
    picture->AttachBitmap(bitmap, true); // an undecodable picture leaves the context empty
    skyPicture_ = picture;
    return skyPicture_;
}

bool MapDrawingEngine::Draw(const six::IntfPtr<MapLayer>&, float, MapDrawListener*)
{
    ReadLockGuard guard(lock_);
    return false;
}

void MapDrawingEngine::FindObject(MapDrawer::MapObjectPtr& out, const GeoRect&, float, int32_t)
{
    ReadLockGuard guard(lock_);
    out.Reset();
}

six::IntfPtr<IRetrievalEngine>& MapDrawingEngine::GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out,
                                                                     float resolution, float* levelResolution)
{
    ReadLockGuard guard(lock_);
    out.Reset();
    if (!levels_.IsOpen()) {
        RaiseEngineError(kMapStyleNotOpen, kSeverityWarning);
        return out;
    }
    const MapLevelPtr level = levels_.SelectLevel(resolution);
    if (levelResolution)
        *levelResolution = level->resolution;
    out = level->dataset->GetRetrievalEngine();
    return out;
}

std::wstring MapDrawingEngine::GetStyleFile(float resolution, bool night)
{
    ReadLockGuard guard(lock_);
    if (!levels_.IsOpen()) {
        RaiseEngineError(kMapStyleNotOpen, kSeverityWarning);
        return {};
    }
    return levels_.GetStyleFile(resolution, night);
}

bool MapDrawingEngine::SetNightStyle(float resolution, bool night)
{
    ReadLockGuard guard(lock_);
    if (!levels_.IsOpen()) {
        RaiseEngineError(kMapStyleNotOpen, kSeverityWarning);
        return false;
    }
    return levels_.SetNight(resolution, night);
}

bool MapDrawingEngine::LoadStyleConfiguration(const wchar_t* path)
{
    ReadLockGuard guard(lock_);
    return levels_.ApplyStylePack(path);
}

bool MapDrawingEngine::DrawPolyline(const std::vector<GeoPoint>&, int32_t)
{
    ReadLockGuard guard(lock_);
    return false; // only inside a drawing pass
}

bool MapDrawingEngine::HighlightObjects(const uint32_t*, int32_t, int32_t, int32_t)
{
    ReadLockGuard guard(lock_);
    return false; // only inside a drawing pass
}

six::RefCntPtr<MapDrawingEngine> CreateMapDrawingEngine(const MapFileCachePtr& cache, LevelDatasetFactory datasets,
                                                        LevelStyleFactory styles)
{
    return six::RefCntPtr<MapDrawingEngine>(
        new (std::nothrow) MapDrawingEngine(cache, std::move(datasets), std::move(styles)));
}

six::RefCntPtr<MapDrawingEngine> CreateMapDrawingEngine(uint32_t cacheKB, LevelDatasetFactory datasets,
                                                        LevelStyleFactory styles)
{
    return CreateMapDrawingEngine(MapFileCache::Create(cacheKB), std::move(datasets), std::move(styles));
}
