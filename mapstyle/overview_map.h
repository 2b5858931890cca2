#pragma once
// Overview maps: pre-built files of filled polygons drawn as the background at small scales,
// one file per overview resolution, with their day and night colour tables ("Colors.ini"
// beside a file overrides its colours).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_file_cache.h"

class CMapRenderer;
class MapViewTransform;

class OverviewMap {
public:
    static constexpr uint32_t kMagic = 0x22112000;
    static constexpr uint32_t kPageSize = 8192;
    static constexpr uint32_t kRecordSize = 8;
    // Nodes nest no deeper than this; a deeper chain is taken for a damaged cell.
    static constexpr int32_t kMaxNodeDepth = 64;

    explicit OverviewMap(MapFileCachePtr cache);
    ~OverviewMap();
    OverviewMap(const OverviewMap&) = delete;
    OverviewMap& operator=(const OverviewMap&) = delete;

    // False when the file cannot be opened or its header is refused.
    bool Open(const std::wstring& path, bool fromArchive);
    void Close();
    bool IsOpen() const { return static_cast<bool>(file_); }
    // rect: the visible screen rectangle in pixels (top the smaller row). cancelled is asked
    // every tenth polygon; true cuts the picture short.
    void Draw(CMapRenderer& renderer, IntRect rect, MapViewTransform* view, bool night,
              const std::function<bool()>& cancelled = {});

    const IntRect& GetBounds() const { return bounds_; }
    const std::vector<uint32_t>& GetDayColors() const { return dayColors_; }
    const std::vector<uint32_t>& GetNightColors() const { return nightColors_; }
    static uint32_t Darken(uint32_t colour);

private:
    bool ReadHeader(const std::wstring& path);
    void ApplyColorsIni(const std::wstring& path, bool fromArchive);
    bool ReadRecord(uint32_t record, uint8_t (&out)[kRecordSize]) const;
    // False stops the cell.
    bool DrawNode(uint32_t& record, CMapRenderer& renderer, const std::vector<uint32_t>& colours, int32_t depth,
                  const std::function<bool()>& cancelled);

    MapFileCachePtr cache_;
    MapFilePtr file_;
    uint32_t recordCount_ = 0;
    IntRect bounds_;
    int32_t cellWidth_ = 0;
    int32_t cellHeight_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<uint32_t> dayColors_;
    std::vector<uint32_t> nightColors_;
    std::vector<IntPoint> vertices_;
    std::vector<uint32_t> cellOffsets_;
    uint32_t pollCount_ = 0;
};

using OverviewMapPtr = six::RefCntPtr<OverviewMap>;

class OverviewMapList {
public:
    explicit OverviewMapList(MapFileCachePtr cache = {}) : cache_(std::move(cache)) {}
    void SetCache(MapFileCachePtr cache) { cache_ = std::move(cache); }

    bool Add(const std::wstring& path, int32_t resolution, bool fromArchive);
    void Clear();
    size_t GetCount() const { return entries_.size(); }
    // Draws the overview map with the largest resolution below the requested one; its
    // position counted from 1, or 0 when none was drawn.
    size_t Draw(CMapRenderer& renderer, const IntRect& rect, float resolution, MapViewTransform* view, bool night,
                const std::function<bool()>& cancelled = {});

private:
    struct Entry {
        float resolution;
        OverviewMapPtr map;
    };
    std::vector<Entry> entries_;
    MapFileCachePtr cache_;
};
