#pragma once
// The front of the current map for the navigation library: opens and closes the map, hands
// out its retrieval engine, draws it, finds and highlights objects, loads styles and
// landmarks, and lays up to 16 overmaps (further map data sets) over it.
//
// Ids and type codes of overmap objects carry their overmap's index:
// - object id: bit 27 set (and not -1), index in bits 28-31, the overmap's own id in 0-26;
// - type code: bit 11 set (and not -1), index in bits 12-19, the overmap's own code in 0-10.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/version_info.h"
#include "mapdata/object_link.h"

class IRetrievalEngine;
class MapDrawListener;
class MapLayer;
class MapObject;
class ObjectCursor;
class ObjectIterator;

namespace MapDrawer {

constexpr uint32_t kOvermapIdFlag = 0x08000000;
constexpr uint32_t kOvermapIdMask = 0x07FFFFFF;
constexpr uint32_t kOvermapTypeFlag = 0x800;
constexpr uint32_t kOvermapTypeMask = 0x7FF;
constexpr uint32_t kNoOvermap = 255; // the base map
constexpr uint32_t kMaxOvermaps = 16;

inline bool IsOvermapId(uint32_t id)
{
    return id != 0xFFFFFFFFu && (id & kOvermapIdFlag) != 0;
}
inline uint32_t OvermapOfId(uint32_t id)
{
    return id >> 28;
}
inline uint32_t TagObjectId(uint32_t id, uint32_t overmap)
{
    return id | overmap << 28 | kOvermapIdFlag;
}
inline uint32_t TagTypeCode(uint32_t code, uint32_t overmap)
{
    return code | overmap << 12 | kOvermapTypeFlag;
}
// The overmap of a type code, -1 for one of the base map (or -1 itself).
inline int32_t LayerOfTypeCode(int32_t code)
{
    if (code == -1 || (code & static_cast<int32_t>(kOvermapTypeFlag)) == 0)
        return -1;
    return (code >> 12) & 0xFF;
}

using MapObjectPtr = six::RefCntPtr<MapObject>;
using ObjectIteratorPtr = six::RefCntPtr<ObjectIterator>;
using ObjectCursorPtr = six::RefCntPtr<ObjectCursor>;
using TypeCodeSet = std::set<uint32_t>;

class MapDrawerImpl;
// How the data set, the overmap objects and the merged queries reach their drawer: the drawer
// detaches the link when it goes, after which they answer as without a map.
using DrawerLink = ObjectLink<MapDrawerImpl>;
using DrawerLinkPtr = six::RefCntPtr<DrawerLink>;

// What the map's reader (the map drawing engine) and the map drawer share. The opened
// listeners are told at the end of a successful open, the closed ones at the end of a close.
class IMapDrawerCore : public IVersionInfo {
public:
    IMapDrawerCore();
    ~IMapDrawerCore() override;
    IMapDrawerCore(const IMapDrawerCore&) = delete;
    IMapDrawerCore& operator=(const IMapDrawerCore&) = delete;

    // openMode: the device profile (0 PDA, 1 smartphone, 2 Windows).
    virtual bool Open(const std::wstring& mapPath, int32_t openMode) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    virtual bool LoadLandmarks(const std::wstring& path) = 0;
    virtual bool HasLandmarks() = 0;
    virtual void UnloadLandmarks() = 0;
    // resolution: map units per pixel. A null listener stands for one that wants nothing.
    virtual bool Draw(const six::IntfPtr<MapLayer>& layer, float resolution, MapDrawListener* listener) = 0;
    // The object nearest the rectangle's centre on the level for the resolution.
    virtual void FindObject(MapObjectPtr& out, const GeoRect& rect, float resolution, int32_t typeLimit) = 0;
    // The data set of the level for the resolution, empty when the map is not open;
    // levelResolution (may be null) receives that level's resolution.
    virtual six::IntfPtr<IRetrievalEngine>& GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out, float resolution,
                                                               float* levelResolution) = 0;
    virtual std::wstring GetStyleFile(float resolution, bool night) = 0;
    virtual bool SetNightStyle(float resolution, bool night) = 0;
    // A style pack, or null for the map's own styles.
    virtual bool LoadStyleConfiguration(const wchar_t* path) = 0;
    virtual bool DrawPolyline(const std::vector<GeoPoint>& points, int32_t style) = 0;
    virtual bool HighlightObjects(const uint32_t* ids, int32_t count, int32_t mode, int32_t style) = 0;

    ListenerSlot& GetOpenedListeners() { return opened_; }
    ListenerSlot& GetClosedListeners() { return closed_; }

private:
    ListenerSlot opened_;
    ListenerSlot closed_;
};

class IMapDrawer : public IMapDrawerCore {
public:
    // The index of the overmap, or -1.
    virtual int32_t AddOvermap(const std::wstring& path) = 0;
    virtual bool RemoveOvermap(int32_t index) = 0;
    virtual bool RemoveOvermapByPath(const std::wstring& path) = 0;
    virtual void RemoveAllOvermaps() = 0;
    virtual const wchar_t* GetReaderVersion() = 0;
    virtual bool HasOvermaps() = 0;
    virtual bool IsOvermapObjectId(uint32_t id) = 0;
    virtual void WrapOvermapObject(MapObjectPtr& out, const MapObjectPtr& object, uint32_t overmap) = 0;
    // An object of the map or of an overmap (empty for an overmap that is not loaded).
    virtual void GetObject(MapObjectPtr& out, uint32_t id) = 0;
    // The own query of a data set followed by the overmaps' objects.
    virtual void QueryOvermapObjects(ObjectIteratorPtr& out, const ObjectIteratorPtr& own, const GeoRect& rect,
                                     int32_t first, int32_t end) = 0;
    virtual void QueryOvermapCursor(ObjectCursorPtr& out, const ObjectCursorPtr& own, const GeoRect& rect,
                                    int32_t first, int32_t end) = 0;
    virtual void GetOvermapObject(MapObjectPtr& out, uint32_t id) = 0;
    virtual void GetWrappedObject(MapObjectPtr& out, uint32_t id) = 0;
    // The overmaps' tagged type codes in an area (-1: everywhere), a rectangle, or of objects
    // with the postal code.
    virtual bool CollectOvermapTypesInArea(TypeCodeSet& types, int32_t areaKey) = 0;
    virtual bool CollectOvermapTypesInRect(TypeCodeSet& types, const GeoRect& rect) = 0;
    virtual bool CollectOvermapTypesWithPostalCode(TypeCodeSet& types, const GeoRect& rect,
                                                   const wchar_t* postalCode) = 0;
};

} // namespace MapDrawer
