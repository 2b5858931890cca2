#pragma once
// The interfaces through which the navigation server's parts read a map data set. The
// element type, area and object queries join these bases as their parts are built; the
// order of the bases stays: element types, areas, objects, version.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/listener_list.h"
#include "base/version_info.h"
#include "mapdata/map_dataset_tables.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/map_info.h"
#include "mapdata/object_retrieval.h"

class IElementTypeRetrieval {
public:
    virtual ~IElementTypeRetrieval() = default;
    // The type tree of the types in the area; for key -1 every type, then the overmaps'.
    virtual void GetElementTypes(ElementTypeNodeList& out, int32_t areaKey) = 0;
    virtual void GetElementTypeName(std::wstring& out, int32_t typeId) = 0;
    // The codes of the typed objects of the area; empty for an area without a rectangle.
    virtual void CollectTypesInArea(TypeCodes& out, int32_t areaKey) = 0;
    // Adds the codes of the typed objects meeting the rectangle; false (nothing added) for an
    // all-zero rectangle.
    virtual bool CollectTypesInRect(TypeCodes& types, const GeoRect& rect) = 0;
    // As CollectTypesInRect, only objects with that postal code; false also without a text.
    virtual bool CollectTypesInRectWithPostalCode(TypeCodes& types, const GeoRect& rect, const wchar_t* postalCode) = 0;
};

// Area keys: -1 and -2 name no area.
class IAreaRetrieval {
public:
    virtual ~IAreaRetrieval() = default;
    // On a road map the areas of the type the area lies in; otherwise {-1}.
    virtual void GetAreasOfType(std::vector<int32_t>& out, int32_t areaKey, int32_t type) = 0;
    virtual void GetAreaName(std::wstring& out, int32_t areaKey) = 0;
    // All zero when unknown.
    virtual void GetAreaRect(GeoRect& out, int32_t areaKey) = 0;
    // False for no area.
    virtual bool CollectRelatedObjects(int32_t areaKey, std::vector<int32_t>& out) = 0;
    // -1 for no area.
    virtual int32_t GetAreaType(int32_t areaKey) = 0;
    // The number of the federal state the area lies in; 0 when none.
    virtual uint16_t GetFederalStateNumber(int32_t areaKey) = 0;
};

// Holds the lists of listeners told when the data set has opened and when it has closed.
class IObjectRetrieval {
public:
    IObjectRetrieval()
    {
        ListenerList::Create(opened_);
        ListenerList::Create(closed_);
    }
    virtual ~IObjectRetrieval()
    {
        ListenerList::Delete(opened_);
        ListenerList::Delete(closed_);
    }
    IObjectRetrieval(const IObjectRetrieval&) = delete;
    IObjectRetrieval& operator=(const IObjectRetrieval&) = delete;

    // The objects meeting the rectangle whose type code lies in [first, end) when first < end;
    // all of them otherwise. Empty while closed (unless overmaps answer).
    virtual void QueryObjects(ObjectIteratorPtr& out, const GeoRect& rect, int32_t first, int32_t end) = 0;
    virtual void QueryObjectCursor(ObjectCursorPtr& out, const GeoRect& rect, int32_t first, int32_t end) = 0;
    // The objects whose centre lies within radius metres of the polylines, each with its
    // nearest hit; side: PolylineSide.
    virtual bool SearchAlongPolylines(const Polylines& polylines, int32_t radius, int32_t side, const TypeCodes& types,
                                      std::vector<PolylineHit>& out) = 0;
    // The views of a junction; warning 41 without the junction view table.
    virtual bool GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out) = 0;
    virtual void GetObject(MapObjectPtr& out, int32_t id) = 0;

    ListenerSlot& GetOpenedListeners() { return opened_; }
    ListenerSlot& GetClosedListeners() { return closed_; }

protected:
    ListenerSlot opened_;
    ListenerSlot closed_;
};

class IRetrievalEngine : public IElementTypeRetrieval,
                         public IAreaRetrieval,
                         public IObjectRetrieval,
                         public IVersionInfo {
public:
    ~IRetrievalEngine() override = default;

    // Profile numbers: 0 "PDA_Profile", 1 "SP_Profile", 2 "WIN_Profile".
    virtual bool Open(const std::wstring& mapPath, int32_t profileNumber) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // Degrees; all zero while closed.
    virtual void GetBoundingRect(GeoRect& out) = 0;
    virtual void GetFileCache(MapFileCachePtr& out) = 0;
    virtual void GetTableFlags(MapTableFlags& out) = 0;
    // path null, or the data set open: the record of the open map. Otherwise the information
    // file beside the path (a map archive is mounted for the read).
    virtual void GetMapInformation(MapInformation& out, const std::wstring* path) = 0;
};
