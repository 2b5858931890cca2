#pragma once
// The advisor's view of a route item's street: the map object of the link, asked in the
// advisor's terms. Road class = the object's type code; names and route numbers = its name
// parts and road numbers in the order the map gives them; names with their map language
// codes = its name words; attributes = its attribute word (laid out like ItemFlags).
// A view over no object answers as a street without names, signposts, lanes or shape.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"

class AdvisorStreet {
public:
    AdvisorStreet() = default;
    explicit AdvisorStreet(MapObjectPtr object) : object_(std::move(object)) {}

    // The street of a link id; an empty view when the map does not know the id.
    static AdvisorStreet Find(IRetrievalEngine* map, int32_t itemId);

    bool IsValid() const { return static_cast<bool>(object_); }
    int32_t GetRoadClass() const;
    void GetNames(std::vector<std::wstring>& out) const;
    void GetRouteNumbers(std::vector<std::wstring>& out) const;
    // Each name with the 16-bit language code of its map text.
    void GetLanguageNames(std::vector<NameWord>& out) const;
    uint32_t GetAttributes() const;
    int32_t GetCountryNumber() const;
    // The map's direction signs: target link id, the second word, route numbers, exit
    // numbers and destinations.
    void GetSignposts(std::vector<SignpostInfo>& out) const;
    double GetLength() const;
    void GetLaneConnectivity(std::vector<LaneConnectivityPtr>& out) const;
    int32_t GetPointCount() const;
    GeoPoint GetPoint(int32_t index) const;
    void GetPoints(std::vector<GeoPoint>& out) const;
    GeoRect GetBounds() const;

    const MapObjectPtr& GetObject() const { return object_; }

private:
    MapObjectPtr object_;
};
