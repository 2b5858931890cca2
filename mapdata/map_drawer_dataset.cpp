/*
 * Answers the drawer's questions about a data set that it knows only as an engine interface.
 * AsDataset narrows the engine to a MapDataset, and a failed cast leads to the empty answer. The
 * point lookups share AtNearest, which finds the object nearest a point under the read lock and
 * passes its id to a lambda that reads one property. CollectObjects walks the object index under
 * the same lock and copies out what it needs, so its results outlive the lock.
 */
#include "mapdata/map_drawer_dataset.h"

#include "mapdata/map_dataset.h"
#include "mapdata/result_set.h"

namespace MapDrawer::DatasetAccess {

namespace {

MapDataset* AsDataset(IRetrievalEngine* engine)
{
    return engine ? dynamic_cast<MapDataset*>(engine) : nullptr;
}

// Runs use(data set, id of its object nearest the point) under the read lock when there is one.
template <class Use> void AtNearest(IRetrievalEngine* engine, const GeoPoint& point, Use use)
{
    MapDataset* dataset = AsDataset(engine);
    if (!dataset)
        return;
    // The lock stays held while use runs, and IsOpen is tested under it, so the index cannot be
    // closed between the test and the lookup.
    ReadLockGuard guard(dataset->GetLock());
    if (!dataset->GetObjectIndex().IsOpen())
        return;
    // Id 0 stands for no object: use is then not called and the result the caller preset stays as
    // the answer.
    const int32_t id = dataset->FindNearestObject(point);
    if (id != 0)
        use(*dataset, id);
}

} // namespace

void LinkDrawer(IRetrievalEngine* engine, const DrawerLinkPtr& drawer)
{
    if (MapDataset* dataset = AsDataset(engine))
        dataset->SetDrawer(drawer);
}

MapFileCachePtr GetFileCache(IRetrievalEngine* engine)
{
    MapFileCachePtr cache;
    if (engine)
        engine->GetFileCache(cache);
    return cache;
}

// On false the stamp is left untouched, so the caller must look at the result first.
bool GetStamp(IRetrievalEngine* engine, uint32_t& stamp)
{
    MapDataset* dataset = AsDataset(engine);
    if (!dataset)
        return false;
    ReadLockGuard guard(dataset->GetLock());
    if (!dataset->GetObjectIndex().IsOpen())
        return false;
    stamp = dataset->GetStamp();
    return true;
}

void CreateObject(IRetrievalEngine* engine, MapObjectPtr& out, uint32_t id)
{
    out.Reset();
    if (MapDataset* dataset = AsDataset(engine)) {
        ReadLockGuard guard(dataset->GetLock());
        dataset->CreateObject(out, static_cast<int32_t>(id));
    }
}

// Goes through the engine interface, so unlike CreateObject it also serves an engine that is no
// MapDataset, and it takes no lock itself.
void GetObject(IRetrievalEngine* engine, MapObjectPtr& out, uint32_t id)
{
    out.Reset();
    if (engine)
        engine->GetObject(out, static_cast<int32_t>(id));
}

int32_t GetAreaKeyAt(IRetrievalEngine* engine, const GeoPoint& point)
{
    int32_t key = -1;
    AtNearest(engine, point, [&](MapDataset& dataset, int32_t id) { key = dataset.GetObjectAreaKey(id); });
    return key;
}

bool GetPostalCodeAt(IRetrievalEngine* engine, const GeoPoint& point, std::wstring& code)
{
    code.clear();
    bool found = false;
    AtNearest(engine, point, [&](MapDataset& dataset, int32_t id) { found = dataset.GetObjectPostalCode(id, code); });
    // The buffer of the format holds 16 characters with the terminator.
    if (code.size() > 15)
        code.resize(15);
    return found;
}

uint16_t GetCountryAt(IRetrievalEngine* engine, const GeoPoint& point)
{
    uint16_t country = 0;
    AtNearest(engine, point, [&](MapDataset& dataset, int32_t id) { country = dataset.FindByKey(id); });
    return country;
}

int32_t GetFederalStateAt(IRetrievalEngine* engine, const GeoPoint& point)
{
    int32_t state = 0;
    AtNearest(engine, point, [&](MapDataset& dataset, int32_t id) { state = dataset.GetObjectFederalState(id); });
    return state;
}

void GetAreasOfType(IRetrievalEngine* engine, std::vector<int32_t>& keys, int32_t areaKey, int32_t areaType)
{
    keys.clear();
    if (AsDataset(engine))
        engine->GetAreasOfType(keys, areaKey, areaType);
}

void CollectObjects(IRetrievalEngine* engine, const GeoRect* rect, std::vector<ObjectSummary>& out)
{
    out.clear();
    MapDataset* dataset = AsDataset(engine);
    if (!dataset)
        return;
    ReadLockGuard guard(dataset->GetLock());
    ObjectIndex& index = dataset->GetObjectIndex();
    if (!index.IsOpen())
        return;
    // Without a rectangle the index's whole extent is the query area, so the overlap test below
    // serves both cases.
    const IntRect area = rect ? DegreesToMicroDegrees(*rect) : index.GetExtent();
    ResultSetPtr set = index.Query(area);
    const uint32_t count = set ? set->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ShapeRecord* record = set->GetAt(i);
        if (!record || !record->attributes || !RectOverlaps(record->rect, area))
            continue;
        const ObjectAttributes& a = *record->attributes;
        ObjectSummary summary;
        summary.typeCode = a.typeCode;
        // A record with flags 0, letter 't' and link 12 is area bound; with link -1 it is not.
        summary.areaBound = (a.flags & 0x4000u) != 0 || (a.typeLetter == 't' && a.link != -1);
        summary.centre = GetCenter(GeoRect::FromMicroDegrees(record->rect));
        out.push_back(summary);
    }
}

} // namespace MapDrawer::DatasetAccess
