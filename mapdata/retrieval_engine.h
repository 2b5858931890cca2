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

class IElementTypeRetrieval {
public:
    virtual ~IElementTypeRetrieval() = default;
};

class IAreaRetrieval {
public:
    virtual ~IAreaRetrieval() = default;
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

    // The views of a junction; warning 41 without the junction view table.
    virtual bool GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out) = 0;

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
