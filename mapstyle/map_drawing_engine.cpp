/*
 * Opens a map's levels, draws them into a layer and finds the object near a place. Open reads a
 * level profile and adds its levels and overview files; Draw takes the level and painter for a
 * resolution, fills the visible set and walks its classes in two passes, with the listener asked
 * along the way. Opening and closing hold lock_ for writing, drawing and queries hold it for
 * reading, and passLock_ lets one frame run at a time. DrawPolyline and HighlightObjects add to
 * the frame in progress, so they do nothing outside one.
 */
#include "mapstyle/map_drawing_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "base/component_error.h"
#include "base/csfs_file.h"
#include "base/disk_file.h"
#include "base/memory_file.h"
#include "base/path_functions.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_draw_listener.h"
#include "mapdata/map_layer.h"
#include "mapdata/map_level_profile.h"
#include "mapdata/map_object.h"
#include "mapdata/name_file.h"
#include "mapstyle/debug_overlays.h"
#include "mapstyle/map_view_transform.h"
#include "mapstyle/map_style_painter.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

void RaiseEngineError(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentMapStyles, code, severity, L"");
}

} // namespace

// Looks for the object nearest the centre of a rectangle. Test is called for one record after
// another and returns true when that record becomes the best so far, so the caller keeps the last
// one that returned true.
ObjectProbe::ObjectProbe(const IntRect& rect, const VisibilityTable& visibility, float resolution, int32_t typeLimit)
    : rect_(rect), visibility_(visibility), resolution_(resolution), typeLimit_(typeLimit), probe_(RectCenter(rect))
{}

// Projects p on the segment: d is the squared length, e the dot product along it. For a (0, 0), b
// (10, 0) and p (5, 3), d is 100, e is 50, f is 0.5 and the result is (5, 0). A segment of no
// length has d 0 and returns a before the division.
IntPoint ObjectProbe::NearestOnSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b)
{
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const int64_t d = dx * dx + dy * dy;
    const int64_t e = (static_cast<int64_t>(p.x) - a.x) * dx + (static_cast<int64_t>(p.y) - a.y) * dy;
    if (d == 0 || e < 0)
        return a;
    if (e > d)
        return b;
    const float f = static_cast<float>(e) / static_cast<float>(d);
    return {static_cast<int32_t>(a.x + static_cast<int64_t>(static_cast<float>(dx) * f)),
            static_cast<int32_t>(a.y + static_cast<int64_t>(static_cast<float>(dy) * f))};
}

uint64_t ObjectProbe::SquaredDistance(const IntPoint& a, const IntPoint& b)
{
    const auto dx = static_cast<unsigned __int128>(std::llabs(static_cast<int64_t>(a.x) - b.x));
    const auto dy = static_cast<unsigned __int128>(std::llabs(static_cast<int64_t>(a.y) - b.y));
    // Two 32-bit coordinates can differ by nearly 2^32, so the sum of the squares may pass 64
    // bits. It is capped instead of wrapped, since a wrapped sum would make a far object look
    // near.
    const unsigned __int128 sum = dx * dx + dy * dy;
    return sum > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(sum);
}

bool ObjectProbe::Test(const ShapeRecord& record)
{
    const ObjectAttributes& a = *record.attributes;
    const IntRect& box = record.rect;
    // Map y grows upwards, so top is the larger value here. Boxes that just touch still pass.
    if (box.right < rect_.left || box.left > rect_.right || box.top < rect_.bottom || box.bottom > rect_.top)
        return false;
    // An object whose scale limit equals the resolution is already hidden.
    if (typeLimit_ < static_cast<int32_t>(a.typeCode) || !(visibility_.Get(a.typeCode).scaleLimit > resolution_))
        return false;
    if (record.pointCount <= 0 || record.points == nullptr)
        return false;
    uint64_t squared = 0;
    if (a.typeLetter == 't') {
        squared = SquaredDistance(probe_, record.points[0]);
        // Once a point object has come this far, the lines and areas tested after it are turned
        // down, however near they are.
        pointSeen_ = true;
    } else {
        if (pointSeen_)
            return false;
        const IntPoint* pts = record.points;
        const int32_t n = record.pointCount;
        // Index i stands for the segment from point i - 1 to point i, hence the start at 1. The
        // search compares doubles; the winner is measured again in whole numbers, because large
        // squares lose digits in a double.
        size_t nearest = 1;
        double smallest = static_cast<double>(SquaredDistance(probe_, pts[0]));
        for (int32_t i = 1; i < n; ++i) {
            const double d = static_cast<double>(SquaredDistance(probe_, NearestOnSegment(probe_, pts[i - 1], pts[i])));
            if (d < smallest) {
                smallest = d;
                nearest = static_cast<size_t>(i);
            }
        }
        squared = n > 1 ? SquaredDistance(probe_, NearestOnSegment(probe_, pts[nearest - 1], pts[nearest]))
                        : SquaredDistance(probe_, pts[0]);
    }
    // Rounds to the nearest hundred: 249 becomes 2 and 250 becomes 3.
    const uint64_t distance = squared / 100 + (squared % 100 + 50) / 100; // (squared + 50) / 100 without overflow
    // A record nearer by more than the margin takes over and one farther by more than the margin
    // loses. In between the higher class wins, and equal classes keep the earlier record. A best
    // distance of 0 cannot be beaten by distance, so it is kept out of the first test.
    if (bestDistance_ != 0 && distance + kMargin < bestDistance_) {
        bestDistance_ = distance;
        bestClass_ = a.attribute;
        return true;
    }
    if (distance > bestDistance_ + kMargin)
        return false;
    if (a.attribute > bestClass_) {
        bestDistance_ = distance;
        bestClass_ = a.attribute;
        return true;
    }
    return false;
}

// The overviews take the cache from levels_, because the parameter has been moved from by then;
// levels_ must therefore stay declared before overviews_.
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
    // The error is not kept in the engine, and the call names no engine, so a failure raised by
    // another one may be what comes back.
    return GetLastComponentError();
}

// Tells whether a box's diagonal is longer than 3 pixels without projecting it. With a scale of
// 100, a box of 400 by 300 gives 250000 / 10000 = 25, which is above 9. A scale of 0, as for a
// tilted view, or an enormous box gives false, and the caller then projects the box.
bool MapDrawingEngine::SpansPixels(const IntRect& box, double flatScale)
{
    if (!(flatScale > 0.0))
        return false;
    const double w = static_cast<double>(box.right) - box.left;
    const double h = static_cast<double>(box.top) - box.bottom;
    const double squared = (w * w + h * h) / (flatScale * flatScale);
    return squared > 9.0 && squared < 1.0e12;
}

bool MapDrawingEngine::Open(const std::wstring& mapPath, int32_t openMode)
{
    // Set once the old map has been closed: a failed open still tells the closed listeners, and
    // opening the map that is already open tells nobody.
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
    // Reset keeps one closed level in the set, so a count of 1 does not prove an open map; with
    // that count the map is opened again.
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

    // One level that cannot be added gives up the whole map, so a map is never left open with some
    // of its levels.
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
    // The profile is asked for its count because the set may still hold the level kept by Reset.
    // LoadLandmarks later uses the first level's data set without a null test and relies on this
    // check.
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

// The caller holds lock_ for writing. The other two locks are taken after it, in the same order as
// in a frame; the reverse order could deadlock.
void MapDrawingEngine::CloseLocked()
{
    {
        std::lock_guard<std::mutex> sky(skyLock_);
        skyPicture_.Reset();
        // Neither day (1) nor night (0), so the next request loads the picture afresh.
        skyMode_ = -1;
    }
    overviews_.Clear();
    {
        std::lock_guard<std::mutex> pass(passLock_);
        // The visible set was filled from a level's data set, so it is emptied before the levels
        // close.
        visible_.Reset();
    }
    levels_.Reset();
    landmarks_.Clear();
}

void MapDrawingEngine::Close()
{
    {
        WriteLockGuard guard(lock_);
        CloseLocked();
    }
    // Told even when no map was open. The destructor comes this way too, so a listener can hear it
    // after Close and once more when the engine goes.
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
    // A frame calls this while it already holds the read lock, so lock_ has to allow nested reads
    // on one thread.
    ReadLockGuard guard(lock_);
    std::lock_guard<std::mutex> sky(skyLock_);
    const int32_t mode = day ? 1 : 0;
    if (mode == skyMode_)
        return skyPicture_;
    // The mode is noted before the load, so a missing or damaged picture is remembered as empty
    // and not looked for again in each frame. One picture is kept at a time: a change of mode
    // drops the other.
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
        // A read may deliver less than asked: a member of 5000 bytes can come as 2000 and then
        // 3000. One that ends early gives no picture instead of part of one.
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
        // Nothing else holds the bitmap yet, so it has to be released here.
        if (bitmap)
            bitmap->Release();
        return {};
    }
    picture->AttachBitmap(bitmap, true); // an undecodable picture leaves the context empty
    skyPicture_ = picture;
    return skyPicture_;
}

bool MapDrawingEngine::Draw(const six::IntfPtr<MapLayer>& holder, float resolution, MapDrawListener* listener)
{
    static MapDrawListener quiet; // answers 0 to everything
    ReadLockGuard guard(lock_);
    MapLayer* layer = holder.Get();
    if (!levels_.IsOpen() || layer == nullptr)
        return false;
    // This mutex is not recursive: a listener must not call Draw on the same engine from inside a
    // frame. Open and Close are ruled out there as well, since they wait for the write lock while
    // the frame holds the read lock.
    std::lock_guard<std::mutex> pass(passLock_);
    // Set for the length of the pass, so that listener callbacks can draw into this layer through
    // DrawPolyline and HighlightObjects.
    currentLayer_ = layer;
    const bool result = DrawLocked(layer, resolution, listener ? *listener : quiet);
    currentLayer_ = nullptr;
    return result;
}

// Returns true for a finished frame and also when the listener declines it in OnBegin. Without a
// level or painter, or when cancelled among the objects, it returns false; OnEnd is not called in
// these cases, so a listener must not count on it.
bool MapDrawingEngine::DrawLocked(MapLayer* layer, float resolution, MapDrawListener& listener)
{
    // The frame holds its painter: a style switch on another thread replaces the level's
    // painter without freeing this one.
    bool night = false;
    const six::RefCntPtr<ILevelStyle> style = levels_.GetLevelStyle(resolution, &night);
    auto* painter = dynamic_cast<MapStylePainter*>(style.Get());
    // Done before the null test below, so that a layer does not go on with a painter from an
    // earlier frame when this one has none.
    if (layer->GetPainter() != painter)
        layer->SetPainter(painter);
    const MapLevelPtr level = levels_.SelectLevel(resolution);
    if (!level || !level->dataset || painter == nullptr)
        return false;
    MapDataset* dataset = level->dataset->GetMapDataset();
    layer->SetDayMode(!night);

    MapViewTransform* view = layer->GetView();
    const IntRect viewRect = layer->GetViewRect();
    if (CMapRenderer* renderer = layer->GetRenderer()) {
        if (overviews_.Draw(*renderer, viewRect, resolution, view, night, [&] { return listener.IsCancelled(); }) != 0)
            layer->SetBackground(false);
    }
    layer->BeginMap();

    // The screen rectangle, widened, cut at the horizon in the perspective view.
    IntRect screen{viewRect.left - 8, viewRect.bottom + 8, viewRect.right + 8, viewRect.top - 8};
    const int32_t horizon = view ? view->GetHorizonY() : 0;
    // Screen y grows downwards. Near the horizon a small step on the screen covers a huge stretch
    // of map, so the top stays 20 pixels below it: with the horizon at 150, the top moves from -8
    // to 170.
    if (horizon > 0 && screen.top < horizon + 20)
        screen.top = horizon + 20;
    if (horizon < 0 && screen.top < 0)
        screen.top = 0;
    // When the view ends above the new top, one row is left, so the rectangle does not turn upside
    // down and the sampling below still has rows to visit.
    if (horizon != 0)
        screen.bottom = viewRect.bottom > screen.top ? viewRect.bottom : screen.top + 1;
    IntRect mapRect{};
    if (view) {
        // Half the width and half the height are the steps of a grid of samples: from -8 to 808
        // the columns are -8, 400 and 808. The step is at least 1, since a step of 0 would never
        // end the loop.
        const int64_t s = std::max<int64_t>(1, (static_cast<int64_t>(screen.right) - screen.left) / 2);
        const int64_t t = std::max<int64_t>(1, (static_cast<int64_t>(screen.bottom) - screen.top) / 2);
        bool first = true;
        for (int64_t y = screen.top; y <= screen.bottom; y += t)
            for (int64_t x = screen.left; x <= screen.right; x += s) {
                // The view works in hundredths of a pixel, hence the factor 100.
                const IntPoint p = view->ScreenToWorld({static_cast<int32_t>(x * 100), static_cast<int32_t>(y * 100)});
                if (first) {
                    mapRect = {p.x, p.y, p.x, p.y};
                    first = false;
                }
                mapRect.left = std::min(mapRect.left, p.x);
                mapRect.right = std::max(mapRect.right, p.x);
                mapRect.bottom = std::min(mapRect.bottom, p.y);
                mapRect.top = std::max(mapRect.top, p.y);
            }
    }
    INameReader* names = dataset && dataset->IsOpen() ? &dataset->GetNameFile() : nullptr;
    layer->SetNameSource(names);

    const uint32_t begin = listener.OnBegin(layer);
    if ((begin & MapDrawListener::kBeginCancel) != 0)
        return true;
    const bool wantClasses = (begin & MapDrawListener::kBeginWantClasses) != 0;

    // This reader knows no data set of format code 2: arrows stay off.
    painter->SetArrowsEnabled(false);
    const VisibilityTable& visibility = painter->GetVisibilityTable();
    // When no type is visible at this resolution the query is spared. The rest of the frame still
    // runs, so the sky and the listener get their turn.
    if (!(visibility.maxScaleLimit > resolution))
        visible_.Clear();
    else
        visible_.Fill(dataset, mapRect, visibility, resolution);

    const StyleHolder::Options& options = layer->GetDrawOptions();
    auto cancelled = [&] { return !options.noCancel && listener.IsCancelled(); };
    bool roadsAnnounced = false;
    // Announces the roads class on its own, so that a listener waiting for that key hears it even
    // in a frame without roads. It comes before the first class above 6, or after the loop when
    // there was none.
    auto announceRoads = [&] {
        int32_t filter = 0;
        const uint32_t answer = listener.OnClass(layer, MapDrawListener::kClassKeyRoads, filter);
        if ((answer & MapDrawListener::kClassWantEnd) != 0)
            listener.OnClassEnd(layer, MapDrawListener::kClassKeyRoads);
        roadsAnnounced = true;
    };
    auto drawSky = [&] {
        layer->SetSkyPicture(GetSkyPicture(!night));
        layer->DrawSky();
    };

    const double flatScale = view && view->GetTilt() == 0 ? view->GetFlatScale() : 0.0;
    // The second pass decodes its objects again: copies of every street of a dense overview
    // took about 10 MB a frame.
    std::vector<const VisibleObjectSet::Entry*> deferred;
    for (const auto& [drawClass, entries] : visible_.GetClasses()) {
        deferred.clear();
        if (entries.empty())
            continue;
        const ShapeRecord* first = visible_.Get(entries.front());
        if (!first)
            continue;
        // The object group fills the upper half of the key and the draw class the lower: group 1
        // with class 7 gives 65543.
        const uint32_t classKey =
            static_cast<uint32_t>(VisibleObjectSet::ObjectTypeGroup(first->attributes->typeLetter)) * 65536u +
            drawClass;
        uint32_t classAnswer = 0;
        int32_t filter = 0;
        if (wantClasses) {
            if (drawClass > 6 && !roadsAnnounced)
                announceRoads();
            classAnswer = listener.OnClass(layer, classKey, filter);
            if (classKey == MapDrawListener::kClassKeyRoads)
                roadsAnnounced = true;
            // A skipped class gets no OnClassEnd either, whatever else the answer asked for.
            if ((classAnswer & MapDrawListener::kClassSkip) != 0)
                continue;
            if (drawClass == 10)
                drawSky();
        }
        painter->ResetWidthCache();
        for (const VisibleObjectSet::Entry& entry : entries) {
            const ShapeRecord* record = visible_.Get(entry);
            if (!record)
                continue;
            const ObjectAttributes& a = *record->attributes;
            // A line or area whose box shrinks to one screen point is not drawn; a box that
            // surely spans pixels is not projected to tell.
            if (a.typeLetter != 't' && view && !SpansPixels(record->rect, flatScale)) {
                IntPoint p0, p1;
                const IntPoint lo{record->rect.left, record->rect.bottom};
                const IntPoint hi{record->rect.right, record->rect.top};
                // Division by 100 gives whole pixels: (1234, 5678) and (1290, 5610) both lie in
                // pixel (12, 56), so the object is dropped. When the diagonal misses the screen
                // the object is kept, because its own line may still cross it.
                if (view->ClipSegment(lo, hi, p0, p1, 0) && p0.x / 100 == p1.x / 100 && p0.y / 100 == p1.y / 100)
                    continue;
            }
            const int32_t typeValue = static_cast<int32_t>(a.flags);
            if ((classAnswer & MapDrawListener::kClassWantTypes) != 0 &&
                (listener.OnObjectType(layer, a.typeCode) & MapDrawListener::kObjectSkip) != 0)
                continue;
            // The listener narrows this through the filter it set in OnClass: 0 lets each object
            // through, another value just those with equal flags. The test comes first, so that no
            // object is created for nothing.
            if ((classAnswer & MapDrawListener::kClassWantObjects) != 0 && (filter == 0 || filter == typeValue)) {
                MapObjectPtr object;
                if (dataset)
                    dataset->CreateObject(object, record->objectId);
                if ((listener.OnObject(layer, object) & MapDrawListener::kObjectSkip) != 0)
                    continue;
                record = visible_.Get(entry); // the listener may have read other records
                if (!record)
                    continue;
            }
            int32_t labelKind = 0;
            if (options.labels && IsSpecialLabelTypeId(a.typeCode)) {
                // Values 0 to 83 are the label kind itself, so 12 stays 12. Others, such as 5000,
                // are keys looked up in the base level's data set, whatever level is being drawn.
                if (typeValue >= 0 && typeValue < 84) {
                    labelKind = typeValue;
                } else {
                    const MapLevelPtr base = levels_.GetLevel(0);
                    MapDataset* baseSet = base && base->dataset ? base->dataset->GetMapDataset() : nullptr;
                    labelKind = baseSet ? baseSet->FindByKey(typeValue) : 0;
                }
                // Kind 0 means no label. It raises a warning when the kind could not be found, but
                // not when the painter hides the label; the object is drawn in both cases.
                if (labelKind == 0)
                    RaiseEngineError(kMapStyleNoLabel, kSeverityWarning);
                else if (!painter->IsLineLabelShown(a.typeCode, resolution, labelKind))
                    labelKind = 0;
            }
            ShapeObjectView object(*record);
            // A result other than 0 asks for a second pass. That pass runs after the whole class
            // has had its first, so what it draws comes later than the first pass of the
            // neighbours.
            if (DrawMapObject(layer, object, 0, labelKind) != 0)
                deferred.push_back(&entry);
            if (cancelled())
                return false;
        }
        layer->ClassPassDone(0, true);
        painter->ResetWidthCache();
        // The pointers lead into the visible set, which passLock_ keeps from being refilled or
        // reset during a frame.
        for (const VisibleObjectSet::Entry* entry : deferred) {
            const ShapeRecord* record = visible_.Get(*entry);
            if (!record)
                continue;
            ShapeObjectView object(*record);
            // Label kind 0, since the first pass has already dealt with the label.
            DrawMapObject(layer, object, 1, 0);
            if (cancelled())
                return false;
        }
        layer->ClassPassDone(1, true);
        if ((classAnswer & MapDrawListener::kClassWantEnd) != 0)
            listener.OnClassEnd(layer, classKey);
    }
    if (wantClasses && !roadsAnnounced)
        announceRoads();

    if (dataset)
        debug_overlays::Draw(layer, *dataset, mapRect);
    painter->DrawDeferredSymbols(layer);
    drawSky();
    if (wantClasses) {
        int32_t filter = 0;
        listener.OnClass(layer, MapDrawListener::kClassKeyEnd, filter);
        // Overmaps drawn from the listener leave their painter, names and mode on the layer;
        // the overmap's painter and data set may go once its pass is over.
        if (layer->GetPainter() != painter) {
            layer->SetPainter(painter);
            layer->SetNameSource(names);
            layer->SetDayMode(!night);
        }
    }
    layer->EndMap();
    if (CMapRenderer* renderer = layer->GetLandmarkRenderer()) {
        landmarks_.Prepare(*renderer);
        landmarks_.Draw(*renderer);
    }
    if ((begin & MapDrawListener::kBeginWantEnd) != 0)
        listener.OnEnd(layer);
    return true;
}

void MapDrawingEngine::FindObject(MapDrawer::MapObjectPtr& out, const GeoRect& geoRect, float resolution,
                                  int32_t typeLimit)
{
    ReadLockGuard guard(lock_);
    out.Reset();
    // The level for the resolution has to exist, but the objects come from the base level's data
    // set; the resolution decides which painter's visibility table hides them.
    const MapLevelPtr level = levels_.IsOpen() ? levels_.SelectLevel(resolution) : nullptr;
    const MapLevelPtr base = levels_.GetLevel(0);
    MapDataset* dataset = base && base->dataset ? base->dataset->GetMapDataset() : nullptr;
    if (!level || !dataset)
        return;
    // The painter is held while the probe reads its table: a reload on the drawing thread
    // then replaces the level's painter without freeing this one.
    const six::RefCntPtr<ILevelStyle> style = levels_.PeekLevelStyle(resolution);
    const auto* painter = dynamic_cast<const MapStylePainter*>(style.Get());
    if (painter == nullptr)
        return;
    ObjectProbe probe(DegreesToMicroDegrees(geoRect), painter->GetVisibilityTable(), resolution, typeLimit);
    const ResultSetPtr results = dataset->GetObjectIndex().Query(probe.GetRect());
    if (!results || !results->IsValid())
        return;
    int32_t found = 0;
    // A flag of its own, because an id of 0 in found would not tell a hit from no hit.
    bool any = false;
    for (uint32_t i = 0; i < results->GetCount(); ++i) {
        const ShapeRecord* record = results->GetAt(i);
        if (record && record->attributes && probe.Test(*record)) {
            // Each later success replaces the id, so the loop must run to the end before the
            // object is created.
            found = record->objectId;
            any = true;
        }
    }
    if (any)
        dataset->CreateObject(out, found);
}

six::IntfPtr<IRetrievalEngine>& MapDrawingEngine::GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out,
                                                                     float resolution, float* levelResolution)
{
    ReadLockGuard guard(lock_);
    // Emptied first, so that a caller who passes in an old engine does not keep it when no map is
    // open; levelResolution is then left untouched.
    out.Reset();
    if (!levels_.IsOpen()) {
        RaiseEngineError(kMapStyleNotOpen, kSeverityWarning);
        return out;
    }
    const MapLevelPtr level = levels_.SelectLevel(resolution);
    // Reports the level's limit, not the resolution asked: with levels of 10 and 50, both 20 and
    // 80 give 50.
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
    // The read lock is enough: the level set guards its styles with a lock of its own, and a frame
    // under way holds on to its painter. A write lock would have to wait for that frame to end.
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
    // Works without an open map too, unlike SetNightStyle, and leaves a null path to the level
    // set, which then returns to the map's own styles.
    return levels_.ApplyStylePack(path);
}

bool MapDrawingEngine::DrawPolyline(const std::vector<GeoPoint>& points, int32_t style)
{
    ReadLockGuard guard(lock_);
    MapLayer* layer = currentLayer_; // only inside a drawing pass, on its thread
    MapStylePainter* painter = layer ? layer->GetPainter() : nullptr;
    if (!painter || points.empty())
        return false;
    std::vector<IntPoint> mapPoints;
    mapPoints.reserve(points.size());
    // Starts inside out, so that the first point sets all four sides.
    IntRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const GeoPoint& g : points) {
        // Degrees become whole millionths, rounded: 13.404954 gives 13404954.
        const IntPoint p{static_cast<int32_t>(std::lround(g.x * 1e6)), static_cast<int32_t>(std::lround(g.y * 1e6))};
        mapPoints.push_back(p);
        box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
    }
    ObjectAttributes attributes;
    attributes.flags = 0;
    attributes.typeCode = static_cast<uint16_t>(style);
    attributes.attribute = 6;
    attributes.typeLetter = 'p';
    // A line of the view's own (the route) names no street: name 0 is the map's first street.
    attributes.link = NameFile::kNoName;
    ShapeRecord record;
    record.attributes = &attributes;
    record.points = mapPoints.data();
    // The record counts its points in 16 bits, so the line is drawn up to its first 32767 points;
    // a plain cast could turn a longer count negative.
    record.pointCount = static_cast<int16_t>(std::min<size_t>(mapPoints.size(), INT16_MAX));
    record.rect = box;
    ShapeObjectView object(record);
    const bool second = DrawMapObject(layer, object, 0, 0) != 0;
    // Unlike in DrawLocked, the object is not sent again for pass 1; the last argument is false
    // when that pass is still to follow.
    layer->ClassPassDone(0, !second);
    if (second) {
        painter->ResetWidthCache();
        layer->ClassPassDone(1, true);
    }
    painter->ResetWidthCache();
    record.attributes = nullptr; // the record borrows, it owns nothing
    record.points = nullptr;
    return true;
}

bool MapDrawingEngine::HighlightObjects(const uint32_t* ids, int32_t count, int32_t mode, int32_t style)
{
    ReadLockGuard guard(lock_);
    MapLayer* layer = currentLayer_; // only inside a drawing pass, on its thread
    MapStylePainter* painter = layer ? layer->GetPainter() : nullptr;
    if (!painter || !ids || count <= 0)
        return false;
    const MapLevelPtr base = levels_.GetLevel(0);
    MapDataset* dataset = base && base->dataset ? base->dataset->GetMapDataset() : nullptr;
    if (!dataset)
        return false;
    // The mode is the highlight's colour, the style code its border width or dot radius.
    const uint32_t colour = static_cast<uint32_t>(mode);
    bool drawn = false;
    for (int32_t i = 0; i < count; ++i) {
        MapObjectPtr object;
        dataset->CreateObject(object, static_cast<int32_t>(ids[i]));
        if (!object)
            continue;
        // Borrowed from the object, which has to stay alive until the drawing below is done.
        const ShapeRecord& record = object->GetShapeRecord();
        if (!record.attributes)
            continue;
        const int32_t group = VisibleObjectSet::ObjectTypeGroup(record.attributes->typeLetter);
        if (group == 1 || group == 2) {
            ShapeObjectView view(record);
            // The custom style is added before the object is drawn, and an object whose style is
            // refused is left out.
            if (painter->AddCustomStyle(0, view, colour, static_cast<int16_t>(style))) {
                const bool further = DrawMapObject(layer, view, 1, 0) != 0;
                layer->ClassPassDone(1, true);
                if (!further)
                    drawn = true;
            }
        } else if (group == 0 && record.points && record.pointCount > 0) {
            // DrawDot stands to the left of the or, so each dot is drawn even after an earlier
            // success; the other way round the drawing would stop at the first dot.
            drawn = painter->DrawDot(layer, record.points[0], style, colour) || drawn;
        }
    }
    painter->ResetWidthCache();
    return drawn;
}

six::RefCntPtr<MapDrawingEngine> CreateMapDrawingEngine(const MapFileCachePtr& cache, LevelDatasetFactory datasets,
                                                        LevelStyleFactory styles)
{
    // Empty when out of memory. An engine without a cache is still made and reports the lack as an
    // error, so callers such as CreateMapDrawer test the cache beforehand.
    return six::RefCntPtr<MapDrawingEngine>(new (std::nothrow)
                                                MapDrawingEngine(cache, std::move(datasets), std::move(styles)));
}

six::RefCntPtr<MapDrawingEngine> CreateMapDrawingEngine(uint32_t cacheKB, LevelDatasetFactory datasets,
                                                        LevelStyleFactory styles)
{
    return CreateMapDrawingEngine(MapFileCache::Create(cacheKB), std::move(datasets), std::move(styles));
}
