/*
 * Answers the advisor's questions about one street by passing them to the map object it holds.
 * Find creates the view, and each getter checks for an object first, so callers need no check of
 * their own. Without an object, numbers are 0, and lists come back empty.
 */
#include "advisor/advisor_street.h"

// A null map leaves the pointer empty, which yields the same empty view as an unknown id.
AdvisorStreet AdvisorStreet::Find(IRetrievalEngine* map, int32_t itemId)
{
    MapObjectPtr object;
    if (map)
        map->GetObject(object, itemId);
    return AdvisorStreet(std::move(object));
}

int32_t AdvisorStreet::GetRoadClass() const
{
    return object_ ? object_->GetTypeCode() : 0;
}

void AdvisorStreet::GetNames(std::vector<std::wstring>& out) const
{
    // Cleared before the check, so a reused vector does not keep the names of the previous street.
    out.clear();
    if (object_)
        object_->GetNameParts(out);
}

void AdvisorStreet::GetRouteNumbers(std::vector<std::wstring>& out) const
{
    out.clear();
    if (object_)
        object_->GetRoadNumbers(out);
}

void AdvisorStreet::GetLanguageNames(std::vector<NameWord>& out) const
{
    out.clear();
    // All words, not only the base names.
    if (object_)
        object_->GetNameWords(out, false, false);
}

uint32_t AdvisorStreet::GetAttributes() const
{
    return object_ ? object_->GetAttributeWord() : 0;
}

int32_t AdvisorStreet::GetCountryNumber() const
{
    return object_ ? object_->GetCountryNumber() : 0;
}

void AdvisorStreet::GetSignposts(std::vector<SignpostInfo>& out) const
{
    out.clear();
    if (object_)
        object_->GetSignposts(out);
}

double AdvisorStreet::GetLength() const
{
    return object_ ? object_->GetLength() : 0.0;
}

void AdvisorStreet::GetLaneConnectivity(std::vector<LaneConnectivityPtr>& out) const
{
    out.clear();
    if (object_)
        object_->GetLaneConnectivity(out);
}

int32_t AdvisorStreet::GetPointCount() const
{
    return object_ ? object_->GetPointCount() : 0;
}

// Valid indexes run from 0 to the point count minus 1; any other index gives a default-constructed
// point, as does an empty view.
GeoPoint AdvisorStreet::GetPoint(int32_t index) const
{
    GeoPoint point;
    if (object_ && index >= 0 && index < object_->GetPointCount())
        object_->GetPoint(point, index);
    return point;
}

void AdvisorStreet::GetPoints(std::vector<GeoPoint>& out) const
{
    out.clear();
    if (object_)
        object_->GetPoints(out);
}

GeoRect AdvisorStreet::GetBounds() const
{
    GeoRect rect;
    if (object_)
        object_->GetBoundingRect(rect);
    return rect;
}
