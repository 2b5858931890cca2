/*
 * Answers link queries by fetching the map object from the engine anew on each call, so no object
 * is kept between calls. Without an engine or an object the answer is false and the attribute
 * outputs stay untouched.
 */
#include "mapdata/kwa_engine_links.h"

#include "mapdata/map_object.h"

bool KwaEngineLinks::GetLinkGeometry(uint32_t mapLinkId, std::vector<GeoPoint>& points)
{
    if (!engine_)
        return false;
    MapObjectPtr object;
    engine_->GetObject(object, int32_t(mapLinkId));
    return object && object->GetPoints(points);
}

bool KwaEngineLinks::GetLinkAttributes(uint32_t mapLinkId, uint32_t& attributeWord, uint32_t& typeCode)
{
    if (!engine_)
        return false;
    MapObjectPtr object;
    engine_->GetObject(object, int32_t(mapLinkId));
    if (!object)
        return false;
    attributeWord = object->GetAttributeWord();
    typeCode = object->GetTypeCode();
    return true;
}

six::RefCntPtr<KwaDataset> OpenKwaDataset(const std::wstring& path, const six::IntfPtr<IRetrievalEngine>& engine)
{
    std::shared_ptr<KwaMapLinks> links;
    if (engine)
        links = std::make_shared<KwaEngineLinks>(engine);
    // The shared_ptr argument selects the other overload, so this is no recursion; links is still
    // empty here when no engine was given.
    return OpenKwaDataset(path, std::move(links));
}
