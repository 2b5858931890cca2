#pragma once
// The reader behind the map drawer: opens a map from its level profile (beside the map or
// inside its ".map" archive), holds its levels with their data sets and styles, and hands
// out a level's data set as the navigation server's retrieval engine. All of its state is
// guarded by one reader-writer lock: the drawing thread reads while the interface and the
// navigation server open, close and query the map.
#include <cstdint>
#include <mutex>
#include <string>

#include "base/read_write_lock.h"
#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_file_cache.h"
#include "mapstyle/bitmap_context.h"
#include "mapstyle/landmarks/landmark_list.h"
#include "mapstyle/level_set.h"
#include "mapstyle/overview_map.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/visible_object_set.h"

// Error codes of the engine (component 8).
enum MapStyleErrorCode : int32_t {
    kMapStyleOk = 0,
    kMapStyleNoCache = 2,
    kMapStyleNotOpen = 3,
    kMapStyleOpenFailed = 6,
    kMapStyleOverview = 11,
    kMapStyleNoLabel = 13,
    kMapStyleMissingRecord = 14,
};

// The search state of finding the object nearest to the centre of a rectangle: points before
// lines and areas, the higher draw class within a distance margin of 1.
class ObjectProbe {
public:
    static constexpr uint64_t kMargin = 1;
    ObjectProbe(const IntRect& rect, const VisibilityTable& visibility, float resolution, int32_t typeLimit);
    // True when the record becomes the best candidate so far.
    bool Test(const ShapeRecord& record);
    const IntRect& GetRect() const { return rect_; }
    static IntPoint NearestOnSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b);
    // In 64 bits: squared map distances overflow 32.
    static uint64_t SquaredDistance(const IntPoint& a, const IntPoint& b);

private:
    IntRect rect_;
    const VisibilityTable& visibility_;
    float resolution_;
    int32_t typeLimit_;
    uint8_t bestClass_ = 0;
    uint64_t bestDistance_ = UINT64_MAX; // none yet
    IntPoint probe_;
    bool pointSeen_ = false;
};

class MapDrawingEngine : public MapDrawer::IMapDrawerCore {
public:
    MapDrawingEngine(MapFileCachePtr cache, LevelDatasetFactory datasets, LevelStyleFactory styles);
    ~MapDrawingEngine() override;

    const wchar_t* GetVersion() override { return L"6.1.3"; }
    const ComponentError* GetLastError() override;
    // openMode: the device profile, 0 "PDA_Profile", 1 "SP_Profile", 2 "WIN_Profile".
    bool Open(const std::wstring& mapPath, int32_t openMode) override;
    bool IsOpen() override;
    void Close() override;
    bool LoadLandmarks(const std::wstring& mapPath) override;
    bool HasLandmarks() override;
    // The engine's ClearLandmarks under the map drawer's name.
    void UnloadLandmarks() override;
    bool Draw(const six::IntfPtr<MapLayer>& layer, float resolution, MapDrawListener* listener) override;
    void FindObject(MapDrawer::MapObjectPtr& out, const GeoRect& rect, float resolution, int32_t typeLimit) override;
    six::IntfPtr<IRetrievalEngine>& GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out, float resolution,
                                                       float* levelResolution) override;
    std::wstring GetStyleFile(float resolution, bool night) override;
    bool SetNightStyle(float resolution, bool night) override;
    bool LoadStyleConfiguration(const wchar_t* path) override;
    bool DrawPolyline(const std::vector<GeoPoint>& points, int32_t style) override;
    bool HighlightObjects(const uint32_t* ids, int32_t count, int32_t mode, int32_t style) override;

    // The landmark step at the end of a drawing pass: prepares the landmarks in view and draws
    // them with the layer's landmark renderer. The pass calls it while it holds the read lock.
    bool DrawLandmarks(CMapRenderer& renderer);
    const LandmarkList& GetLandmarks() const { return landmarks_; }

    // True when a box of map points surely projects to two screen points at least a pixel
    // apart in the flat view of that many map units per pixel: its diagonal spans more than
    // three pixels (the rounding towards zero makes the cell about 0 two pixels wide), and
    // less than a million, where the projection does not clamp. False says nothing.
    static bool SpansPixels(const IntRect& box, double flatScale);

    // The overview maps of the open map; the drawing pass draws them under the read lock.
    OverviewMapList& GetOverviewMaps() { return overviews_; }
    const std::wstring& GetDaySkyPath() const { return daySkyPath_; }
    const std::wstring& GetNightSkyPath() const { return nightSkyPath_; }
    // The day or night sky picture, loaded when the mode changes and held until the next
    // change or close; null when the profile names none or it does not open.
    IBitmapContextFPtr GetSkyPicture(bool day);
    // Largest sky file read; a bigger one is taken for damaged.
    static constexpr uint32_t kMaxSkyFileSize = 16u << 20;

private:
    bool OpenLocked(const std::wstring& mapPath, int32_t profile, bool& changed);
    bool DrawLocked(MapLayer* layer, float resolution, MapDrawListener& listener);
    void CloseLocked();

    MapLevelSet levels_;
    LandmarkList landmarks_;
    six::RefCntPtr<SfsArchiveSet> archives_; // the map's and the overview archive, or none
    OverviewMapList overviews_;
    VisibleObjectSet visible_;
    MapLayer* currentLayer_ = nullptr; // the layer of the pass in progress
    std::mutex passLock_;              // one pass at a time uses the visible object set
    IBitmapContextFPtr skyPicture_;
    int32_t skyMode_ = -1; // -1 none, 1 day picture, 0 night picture
    std::mutex skyLock_;   // the sky picture is loaded under the read lock
    std::wstring daySkyPath_;
    std::wstring nightSkyPath_;
    ReadWriteLock lock_;
};

// An engine over the cache (component error 8, 2 when there is none, else 8, 0).
six::RefCntPtr<MapDrawingEngine> CreateMapDrawingEngine(const MapFileCachePtr& cache, LevelDatasetFactory datasets,
                                                        LevelStyleFactory styles = {});
// An engine over a cache of its own of that many KB.
six::RefCntPtr<MapDrawingEngine> CreateMapDrawingEngine(uint32_t cacheKB, LevelDatasetFactory datasets,
                                                        LevelStyleFactory styles = {});
