/*
 * Lays overmaps over a base map: the drawer forwards calls to the inner reader and mixes in the
 * readers and data sets kept by OvermapSet. Walks over the overmaps use a snapshot of shared
 * pointers, so one that is removed meanwhile lives until the walk is done. The tag bits of ids and
 * type codes pick the overmap and are stripped before its own reader or data set is asked. While
 * drawing, OvermapDrawProxy starts the overmap passes once the base map reports its end. The base
 * data set reaches the drawer through a link that is set on open, cleared on close and detached on
 * destruction.
 */
#include "mapdata/map_drawer_impl.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "base/component_error.h"
#include "mapdata/map_drawer_dataset.h"
#include "mapdata/map_draw_listener.h"
#include "mapdata/map_layer.h"
#include "mapdata/overmap_object.h"
#include "platform/text.h"

namespace MapDrawer {

namespace {

void RaiseOvermapError(int32_t code, int32_t severity)
{
    RaiseComponentError(kComponentMapDataAccess, code, severity, L"");
}

// Stands between the reader and the caller's listener while a map and its overmaps are
// drawn: makes sure it hears of every class, starts the overmap passes when the map is
// finished and tags the type codes of overmap objects.
class OvermapDrawProxy : public MapDrawListener {
public:
    // A null target is replaced by the proxy's own do-nothing listener, so the callbacks below
    // need no null test. The layer is kept by reference and must outlive the proxy, which holds
    // for the stack object in Draw.
    OvermapDrawProxy(MapDrawerImpl& drawer, const six::IntfPtr<MapLayer>& layer, float resolution,
                     MapDrawListener* target)
        : drawer_(drawer), layer_(layer), resolution_(resolution), target_(target ? target : &none_)
    {}

    uint32_t OnBegin(MapLayer* layer) override
    {
        // The target's own answer is kept apart from the returned one: the proxy needs the class
        // calls to see the end of the map, but OnClass passes them on only if the target asked for
        // them.
        mask_ = target_->OnBegin(layer);
        return mask_ | kBeginWantClasses;
    }

    uint32_t OnClass(MapLayer* layer, uint32_t classKey, int32_t& filter) override
    {
        // The low byte is the draw class: kClassKeyEnd, 196863, is 3 * 65536 + 255 and gives 255,
        // while kClassKeyRoads, 65542, gives 6.
        const uint32_t stage = classKey & 0xFF;
        // Of an overmap only its class 10 is drawn and told.
        if (current_ != kNoOvermap && stage != 10)
            return kClassSkip;
        // Taken before the overmap passes, so the answer to the base map's reader is not affected
        // by the callbacks those passes make.
        const uint32_t result = (mask_ & kBeginWantClasses) ? target_->OnClass(layer, classKey, filter) : 0;
        // Only the base map's end starts the passes. During a pass current_ names an overmap,
        // whose own end is skipped above, so the passes cannot nest.
        if (current_ == kNoOvermap && stage == 255) {
            const std::vector<OvermapPtr> overmaps = drawer_.SnapshotOvermaps();
            if (!overmaps.empty() && layer_) {
                layer_->PrepareOvermapPass(0);
                for (const OvermapPtr& overmap : overmaps) {
                    // Set just for this overmap's Draw: it makes the callbacks filter classes and
                    // tag type codes, and must be back at kNoOvermap afterwards.
                    current_ = overmap->index;
                    overmap->reader->Draw(layer_, resolution_, this);
                    current_ = kNoOvermap;
                }
            }
        }
        return result;
    }

    uint32_t OnObjectType(MapLayer* layer, uint32_t typeCode) override
    {
        // Type 5 of overmap 2 is told as 5 | 2 << 12 | 0x800 = 0x2805; types of the base map pass
        // unchanged.
        return target_->OnObjectType(layer, current_ == kNoOvermap ? typeCode : TagTypeCode(typeCode, current_));
    }
    uint32_t OnObject(MapLayer* layer, const six::RefCntPtr<MapObject>& object) override
    {
        return target_->OnObject(layer, object);
    }
    void OnClassEnd(MapLayer* layer, uint32_t classKey) override { target_->OnClassEnd(layer, classKey); }
    void OnEnd(MapLayer* layer) override { target_->OnEnd(layer); }
    bool IsCancelled() override { return target_->IsCancelled(); }

private:
    MapDrawerImpl& drawer_;
    const six::IntfPtr<MapLayer>& layer_;
    float resolution_;
    MapDrawListener none_;
    MapDrawListener* target_;
    uint32_t mask_ = 0;
    uint32_t current_ = kNoOvermap;
};

} // namespace

// Raises the last error again with the overmap's index in front, as in "Overmap Id:3 " and the old
// text. Code, severity, component and place in the source stay the same. Without a last error
// nothing is raised.
void ReportOvermapFailure(uint32_t index)
{
    const ComponentError* error = GetLastComponentError();
    if (!error)
        return;
    std::wstring text = L"Overmap Id:" + std::to_wstring(index) + L" " + error->GetText();
    // Everything is copied out before raising, because error refers to the last error and the
    // raise may replace it.
    const int32_t component = error->GetComponent();
    const int32_t code = error->GetCode();
    const int32_t severity = error->GetSeverity();
    const std::wstring file = error->GetFile();
    const int32_t line = error->GetLine();
    RaiseComponentError(component, code, severity, text, file, line);
}

six::IntfPtr<IRetrievalEngine> QueryDataSetObject(IMapDrawerCore& reader)
{
    six::IntfPtr<IRetrievalEngine> engine;
    reader.GetRetrievalEngine(engine, 0.0f, nullptr);
    return engine;
}

// ---- OvermapSet ----

OvermapSet::OvermapSet()
{
    // Filled from 15 down to 0 because indices are taken from the back: the first overmap gets 0,
    // the next 1. A removed overmap's index goes to the back and is the next one used.
    for (int32_t index = kMaxOvermaps - 1; index >= 0; --index)
        free_.push_back(static_cast<uint8_t>(index));
}

// Opens an overmap and returns its index, or -1 on failure. A path already loaded, compared
// without case, gives a warning and the existing index. The index is only read at first and leaves
// free_ at the very end, so the failure returns have nothing to give back.
int32_t OvermapSet::Add(const MapDataReaderFactory& factory, const MapFileCachePtr& cache, const std::wstring& path,
                        int32_t openMode, bool checkStamp, uint32_t stamp)
{
    // changeLock_ admits one change at a time and is held throughout; listLock_ guards list_ and
    // free_ and is taken only briefly. Finds and snapshots therefore do not wait while a map
    // opens. Where both are needed, changeLock_ comes first.
    std::lock_guard<plat::CriticalSection> change(changeLock_);
    uint8_t index = 0;
    {
        std::lock_guard<plat::CriticalSection> guard(listLock_);
        if (free_.empty()) {
            RaiseOvermapError(kOvermapNoFreeIndex, kSeverityError);
            return -1;
        }
        for (const OvermapPtr& overmap : list_) {
            if (plat::CompareNoCase(overmap->path, path) == 0) {
                RaiseOvermapError(kOvermapAlreadyLoaded, kSeverityWarning);
                return overmap->index;
            }
        }
        index = free_.back();
    }

    auto overmap = std::make_shared<Overmap>();
    overmap->path = path;
    overmap->index = index;
    if (factory)
        overmap->reader = factory(cache);
    // Runs without listLock_, as opening a map can take long. An empty factory or a reader that
    // was not created ends here as well.
    if (!overmap->reader || !overmap->reader->Open(path, openMode)) {
        ReportOvermapFailure(index);
        return -1;
    }
    overmap->dataset = QueryDataSetObject(*overmap->reader);
    if (overmap->dataset) {
        overmap->addressTables = std::make_shared<TableFileSet>(DatasetAccess::GetFileCache(overmap->dataset.Get()));
        OpenAddressDatasets(*overmap->addressTables, path, overmap->addressFlags);
    }
    // The stamp can be read only after opening. An overmap whose stamp differs from the base
    // map's, or that has no open object index to read one from, is closed and refused.
    if (checkStamp) {
        uint32_t own = 0;
        if (!DatasetAccess::GetStamp(overmap->dataset.Get(), own) || own != stamp) {
            overmap->reader->Close();
            RaiseOvermapError(kOvermapNotFound, kSeverityWarning);
            return -1;
        }
    }

    std::lock_guard<plat::CriticalSection> guard(listLock_);
    list_.push_back(std::move(overmap));
    // Still removes the index chosen above: Remove and Clear also change free_, but they wait for
    // changeLock_.
    free_.pop_back();
    RaiseOvermapError(kOvermapAdded, kSeverityInformation);
    return index;
}

bool OvermapSet::Remove(const std::function<bool(const Overmap&)>& match)
{
    std::lock_guard<plat::CriticalSection> change(changeLock_);
    // Declared outside the inner block so that the overmap, if this is its last reference, is
    // destroyed after listLock_ is released.
    OvermapPtr removed;
    {
        std::lock_guard<plat::CriticalSection> guard(listLock_);
        for (auto it = list_.begin(); it != list_.end(); ++it) {
            if (match(**it)) {
                removed = *it;
                free_.push_back(removed->index);
                list_.erase(it);
                break;
            }
        }
    }
    if (!removed) {
        RaiseOvermapError(kOvermapNotFound, kSeverityWarning);
        return false;
    }
    return true; // the reader goes with the last walk that still uses it
}

bool OvermapSet::RemoveByIndex(int32_t index)
{
    // Only the low 16 bits are compared: -1, the failure answer of AddOvermap, becomes 65535 and
    // matches no overmap, as indices end at 15.
    const uint32_t wanted = static_cast<uint32_t>(index) & 0xFFFF;
    return Remove([wanted](const Overmap& overmap) { return overmap.index == wanted; });
}

bool OvermapSet::RemoveByPath(const std::wstring& path)
{
    return Remove([&path](const Overmap& overmap) { return plat::CompareNoCase(overmap.path, path) == 0; });
}

void OvermapSet::Clear()
{
    std::lock_guard<plat::CriticalSection> change(changeLock_);
    // Takes over the whole list, so the overmaps are destroyed after listLock_ is released but
    // before changeLock_ is, and no Add can run in between.
    std::list<OvermapPtr> removed;
    {
        std::lock_guard<plat::CriticalSection> guard(listLock_);
        removed.swap(list_);
        free_.clear();
        for (int32_t index = kMaxOvermaps - 1; index >= 0; --index)
            free_.push_back(static_cast<uint8_t>(index));
    }
}

OvermapPtr OvermapSet::Find(uint32_t index) const
{
    std::lock_guard<plat::CriticalSection> guard(listLock_);
    for (const OvermapPtr& overmap : list_) {
        if (overmap->index == index)
            return overmap;
    }
    return {};
}

// Copies the pointers in the order the overmaps were added. Callers walk the copy without a lock,
// and overmaps may be added or removed meanwhile without disturbing them.
std::vector<OvermapPtr> OvermapSet::Snapshot() const
{
    std::lock_guard<plat::CriticalSection> guard(listLock_);
    return std::vector<OvermapPtr>(list_.begin(), list_.end());
}

bool OvermapSet::IsEmpty() const
{
    std::lock_guard<plat::CriticalSection> guard(listLock_);
    return list_.empty();
}

// ---- MapDrawerImpl ----

MapDrawerImpl::MapDrawerImpl(six::RefCntPtr<IMapDrawerCore> inner, MapDataReaderFactory factory)
    : inner_(std::move(inner)), factory_(std::move(factory)), link_(new (std::nothrow) DrawerLink(this))
{}

MapDrawerImpl::~MapDrawerImpl()
{
    // Detached first, so that holders of the link no longer reach the drawer while its members are
    // taken down. The inner reader goes last, after the data set and the overmaps.
    if (link_)
        link_->Detach();
    if (dataset_)
        DatasetAccess::LinkDrawer(dataset_.Get(), {});
    dataset_.Reset();
    overmaps_.Clear();
    {
        std::lock_guard<plat::CriticalSection> guard(styleLock_);
        styleHolder_.Reset();
    }
    inner_.Reset();
}

const ComponentError* MapDrawerImpl::GetLastError()
{
    return GetLastComponentError();
}

bool MapDrawerImpl::Open(const std::wstring& mapPath, int32_t openMode)
{
    // Kept for AddOvermap, which opens overmaps in the same mode as the map.
    openMode_ = openMode;
    const bool result = inner_->Open(mapPath, openMode);
    // The data set of the previous map is unlinked whether or not the open succeeded; after a
    // failed open dataset_ stays empty.
    if (dataset_)
        DatasetAccess::LinkDrawer(dataset_.Get(), {});
    dataset_.Reset();
    if (result) {
        inner_->GetRetrievalEngine(dataset_, 0.0f, nullptr);
        if (dataset_)
            DatasetAccess::LinkDrawer(dataset_.Get(), link_);
    }
    return result;
}

void MapDrawerImpl::Close()
{
    // Unlinked before the reader closes, so the data set does not call back into a drawer whose
    // map is going away.
    if (dataset_)
        DatasetAccess::LinkDrawer(dataset_.Get(), {});
    dataset_.Reset();
    inner_->Close();
    std::lock_guard<plat::CriticalSection> guard(styleLock_);
    styleHolder_.Reset();
}

bool MapDrawerImpl::Draw(const six::IntfPtr<MapLayer>& layer, float resolution, MapDrawListener* listener)
{
    if (layer) {
        // The layer's style holder is remembered because ClearStyleCache has no layer to ask. A
        // null layer leaves the earlier holder in place.
        StyleHolderPtr holder = layer->GetStyleHolder();
        std::lock_guard<plat::CriticalSection> guard(styleLock_);
        styleHolder_ = std::move(holder);
    }
    OvermapDrawProxy proxy(*this, layer, resolution, listener);
    return inner_->Draw(layer, resolution, &proxy);
}

void MapDrawerImpl::FindObject(MapObjectPtr& out, const GeoRect& rect, float resolution, int32_t typeLimit)
{
    // Overmaps are asked in the order they were added and the first hit wins, even if the base map
    // has an object nearer the centre. The base map answers only when no overmap finds anything.
    for (const OvermapPtr& overmap : overmaps_.Snapshot()) {
        MapObjectPtr found;
        overmap->reader->FindObject(found, rect, resolution, typeLimit);
        if (found) {
            WrapOvermapObject(out, found, overmap->index);
            return;
        }
    }
    inner_->FindObject(out, rect, resolution, typeLimit);
}

six::IntfPtr<IRetrievalEngine>& MapDrawerImpl::GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out, float resolution,
                                                                  float* levelResolution)
{
    return inner_->GetRetrievalEngine(out, resolution, levelResolution);
}

bool MapDrawerImpl::SetNightStyle(float resolution, bool night)
{
    // The base map is switched only after every overmap has accepted; the first refusal is
    // reported with its overmap's index and ends the call.
    for (const OvermapPtr& overmap : overmaps_.Snapshot()) {
        if (!overmap->reader->SetNightStyle(resolution, night)) {
            ReportOvermapFailure(overmap->index);
            return false;
        }
    }
    return inner_->SetNightStyle(resolution, night);
}

bool MapDrawerImpl::HighlightObjects(const uint32_t* ids, int32_t count, int32_t mode, int32_t style)
{
    // The first id alone decides where the call goes. Id 0x38000005 has bit 27 set and 3 in its
    // top bits, so overmap 3 is asked to highlight its own object 5, and further ids are not
    // passed on. Null or empty lists go to the base map.
    if (ids && count > 0 && IsOvermapId(ids[0])) {
        const OvermapPtr overmap = overmaps_.Find(OvermapOfId(ids[0]));
        if (!overmap)
            return false;
        const uint32_t own = ids[0] & kOvermapIdMask;
        return overmap->reader->HighlightObjects(&own, 1, mode, style);
    }
    return inner_->HighlightObjects(ids, count, mode, style);
}

six::IntfPtr<IRetrievalEngine> MapDrawerImpl::BaseEngine()
{
    six::IntfPtr<IRetrievalEngine> engine;
    inner_->GetRetrievalEngine(engine, 0.0f, nullptr);
    return engine;
}

int32_t MapDrawerImpl::AddOvermap(const std::wstring& path)
{
    // The file cache and the stamp come from the open map.
    if (!inner_->IsOpen())
        return -1;
    const six::IntfPtr<IRetrievalEngine> base = BaseEngine();
    uint32_t stamp = 0;
    // False when the base map has no open object index to read a stamp from; the overmap is then
    // added without comparing stamps.
    const bool checkStamp = DatasetAccess::GetStamp(base.Get(), stamp);
    return overmaps_.Add(factory_, DatasetAccess::GetFileCache(base.Get()), path, openMode_, checkStamp, stamp);
}

void MapDrawerImpl::ClearStyleCache()
{
    StyleHolderPtr holder;
    {
        std::lock_guard<plat::CriticalSection> guard(styleLock_);
        // Only the copy is made under the lock. The cache is cleared outside it, so a Draw that
        // stores its holder does not have to wait.
        holder = styleHolder_;
    }
    if (holder)
        holder->ClearCache();
}

bool MapDrawerImpl::RemoveOvermap(int32_t index)
{
    const bool result = overmaps_.RemoveByIndex(index);
    // Runs even when nothing was removed.
    ClearStyleCache();
    return result;
}

bool MapDrawerImpl::RemoveOvermapByPath(const std::wstring& path)
{
    const bool result = overmaps_.RemoveByPath(path);
    ClearStyleCache();
    return result;
}

void MapDrawerImpl::RemoveAllOvermaps()
{
    overmaps_.Clear();
    ClearStyleCache();
}

// Base map objects are wrapped too: kNoOvermap gives a wrapper without an overmap entry. A null
// object, or a failed allocation, leaves out empty.
void MapDrawerImpl::WrapOvermapObject(MapObjectPtr& out, const MapObjectPtr& object, uint32_t overmap)
{
    out.Reset();
    if (!object)
        return;
    const OvermapPtr entry = overmap == kNoOvermap ? OvermapPtr() : overmaps_.Find(overmap);
    out = MapObjectPtr(new (std::nothrow) OvermapObject(object, link_, entry, overmap));
}

void MapDrawerImpl::GetObject(MapObjectPtr& out, uint32_t id)
{
    if (IsOvermapId(id)) {
        GetOvermapObject(out, id);
        return;
    }
    // The temporary engine pointer lives until the end of this statement and so keeps the data set
    // alive during the call. Id -1 also arrives here, as IsOvermapId excludes it.
    DatasetAccess::GetObject(BaseEngine().Get(), out, id);
}

void MapDrawerImpl::GetOvermapObject(MapObjectPtr& out, uint32_t id)
{
    out.Reset();
    const OvermapPtr overmap = overmaps_.Find(OvermapOfId(id));
    if (!overmap)
        return;
    MapObjectPtr inner;
    // An overmap without a data set leaves inner empty, and out then stays empty too.
    DatasetAccess::CreateObject(overmap->dataset.Get(), inner, id & kOvermapIdMask);
    if (inner)
        out = MapObjectPtr(new (std::nothrow) OvermapObject(inner, link_, overmap, overmap->index));
}

void MapDrawerImpl::GetWrappedObject(MapObjectPtr& out, uint32_t id)
{
    out.Reset();
    MapObjectPtr object;
    GetObject(object, id);
    if (!object)
        return;
    if (!IsOvermapId(id)) {
        WrapOvermapObject(out, object, kNoOvermap);
        return;
    }
    // An overmap's object comes wrapped already; the wrapper wraps its inner object.
    auto* wrapped = dynamic_cast<OvermapObject*>(object.Get());
    WrapOvermapObject(out, wrapped ? wrapped->GetInner() : object, OvermapOfId(id));
}

void MapDrawerImpl::QueryOvermapObjects(ObjectIteratorPtr& out, const ObjectIteratorPtr& own, const GeoRect& rect,
                                        int32_t first, int32_t end)
{
    // A tagged first code limits the query to its overmap: 0x2805 asks only overmap 2, for its own
    // code 5. With an untagged one every overmap is asked. The layer is taken from first alone;
    // end is just masked.
    const int32_t only = LayerOfTypeCode(first);
    std::vector<MergedObjectIterator::Source> sources;
    for (const OvermapPtr& overmap : overmaps_.Snapshot()) {
        if (only != -1 && overmap->index != only)
            continue;
        ObjectIteratorPtr iterator;
        if (overmap->dataset)
            overmap->dataset->QueryObjects(iterator, rect, first & kOvermapTypeMask, end & kOvermapTypeMask);
        if (iterator)
            sources.push_back({overmap, iterator, overmap->index});
    }
    out = ObjectIteratorPtr(new (std::nothrow) MergedObjectIterator(own, std::move(sources), link_));
}

void MapDrawerImpl::QueryOvermapCursor(ObjectCursorPtr& out, const ObjectCursorPtr& own, const GeoRect& rect,
                                       int32_t first, int32_t end)
{
    // Picks the overmaps as QueryOvermapObjects does, but the merged cursor is not given the
    // drawer link.
    const int32_t only = LayerOfTypeCode(first);
    std::vector<MergedObjectCursor::Source> sources;
    for (const OvermapPtr& overmap : overmaps_.Snapshot()) {
        if (only != -1 && overmap->index != only)
            continue;
        ObjectCursorPtr cursor;
        if (overmap->dataset)
            overmap->dataset->QueryObjectCursor(cursor, rect, first & kOvermapTypeMask, end & kOvermapTypeMask);
        if (cursor)
            sources.push_back({overmap, cursor, overmap->index});
    }
    out = ObjectCursorPtr(new (std::nothrow) MergedObjectCursor(own, std::move(sources)));
}

template <class Keep>
void MapDrawerImpl::CollectTagged(TypeCodeSet& types, const Overmap& overmap, const GeoRect* rect, Keep keep)
{
    std::vector<DatasetAccess::ObjectSummary> objects;
    DatasetAccess::CollectObjects(overmap.dataset.Get(), rect, objects);
    for (const DatasetAccess::ObjectSummary& object : objects) {
        const uint32_t tagged = TagTypeCode(object.typeCode, overmap.index);
        // The set is tested before keep, since keep may search the base map for the nearest
        // object. For a code not yet taken, keep runs object by object until one is accepted.
        if (!types.count(tagged) && keep(object))
            types.insert(tagged);
    }
}

// With an area key, objects that are not area bound count if they meet the area's rectangle; the
// others must also lie, by their centre, in one of the areas related to the key. The false returns
// come before anything is inserted, so types is then unchanged.
bool MapDrawerImpl::CollectOvermapTypesInArea(TypeCodeSet& types, int32_t areaKey)
{
    const std::vector<OvermapPtr> overmaps = overmaps_.Snapshot();
    if (areaKey == -1) {
        for (const OvermapPtr& overmap : overmaps)
            CollectTagged(types, *overmap, nullptr, [](const DatasetAccess::ObjectSummary&) { return true; });
        return true;
    }
    const six::IntfPtr<IRetrievalEngine> base = BaseEngine();
    if (!base)
        return false;
    GeoRect rect;
    base->GetAreaRect(rect, areaKey);
    // A rectangle of four zeros is taken as an area the base map does not know.
    if (rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0)
        return false;
    std::vector<int32_t> related;
    base->CollectRelatedObjects(areaKey, related);
    // Sorted for the binary search below and freed of duplicates: 7, 3, 7 becomes 3, 7.
    std::sort(related.begin(), related.end());
    related.erase(std::unique(related.begin(), related.end()), related.end());
    if (related.empty())
        return false;
    int32_t last = -1; // the last area key found among the related ones
    for (const OvermapPtr& overmap : overmaps) {
        CollectTagged(types, *overmap, &rect, [&](const DatasetAccess::ObjectSummary& object) {
            if (!object.areaBound)
                return true;
            const int32_t key = GetAreaKeyAt(object.centre);
            // Neighbouring objects often share an area, so the last accepted key is tried before
            // the search. The test for -1 keeps an object without an area from matching the
            // initial value of last.
            if (key != -1 && key == last)
                return true;
            if (!std::binary_search(related.begin(), related.end(), key))
                return false;
            last = key;
            return true;
        });
    }
    return true;
}

bool MapDrawerImpl::CollectOvermapTypesInRect(TypeCodeSet& types, const GeoRect& rect)
{
    for (const OvermapPtr& overmap : overmaps_.Snapshot()) {
        if (!overmap->dataset)
            continue;
        TypeCodes own;
        // The overmap's data set answers with its own untagged codes; they are tagged here so that
        // equal codes of different overmaps stay apart in the set.
        overmap->dataset->CollectTypesInRect(own, rect);
        for (uint32_t code : own)
            types.insert(TagTypeCode(code, overmap->index));
    }
    return true;
}

bool MapDrawerImpl::CollectOvermapTypesWithPostalCode(TypeCodeSet& types, const GeoRect& rect,
                                                      const wchar_t* postalCode)
{
    // A null postal code is compared as an empty one. GetPostalCodeAt cuts codes to 15 characters,
    // so a longer wanted code matches nothing.
    const std::wstring wanted = postalCode ? postalCode : L"";
    for (const OvermapPtr& overmap : overmaps_.Snapshot()) {
        // A code taken already is not looked up again. (Checked tagged: a base map's type of
        // the same number must not hide the overmap's.)
        CollectTagged(types, *overmap, &rect, [&](const DatasetAccess::ObjectSummary& object) {
            std::wstring code;
            return object.areaBound && GetPostalCodeAt(object.centre, code) && code == wanted;
        });
    }
    return true;
}

// This and the next three lookups ask the base map, so an overmap object gets its area, postal
// code, country and state from the map underneath it.
int32_t MapDrawerImpl::GetAreaKeyAt(const GeoPoint& point)
{
    return DatasetAccess::GetAreaKeyAt(BaseEngine().Get(), point);
}

bool MapDrawerImpl::GetPostalCodeAt(const GeoPoint& point, std::wstring& code)
{
    return DatasetAccess::GetPostalCodeAt(BaseEngine().Get(), point, code);
}

uint16_t MapDrawerImpl::GetCountryAt(const GeoPoint& point)
{
    return DatasetAccess::GetCountryAt(BaseEngine().Get(), point);
}

int32_t MapDrawerImpl::GetFederalStateAt(const GeoPoint& point)
{
    return DatasetAccess::GetFederalStateAt(BaseEngine().Get(), point);
}

void MapDrawerImpl::GetAreasOfType(std::vector<int32_t>& keys, int32_t areaKey, int32_t areaType)
{
    DatasetAccess::GetAreasOfType(BaseEngine().Get(), keys, areaKey, areaType);
}

void MapDrawerImpl::GetElementTypeName(std::wstring& out, int32_t typeCode)
{
    out.clear();
    const six::IntfPtr<IRetrievalEngine> base = BaseEngine();
    if (base)
        base->GetElementTypeName(out, typeCode);
}

// The tables are shared, so they stay usable after the overmap is removed. They can be null even
// on true, when the overmap has no data set. On false the tables are reset and the flags
// untouched.
bool MapDrawerImpl::GetOvermapAddressTables(uint32_t index, std::shared_ptr<TableFileSet>& tables, bool (&flags)[4])
{
    tables.reset();
    const OvermapPtr overmap = overmaps_.Find(index);
    if (!overmap)
        return false;
    tables = overmap->addressTables;
    std::copy(std::begin(overmap->addressFlags), std::end(overmap->addressFlags), std::begin(flags));
    return true;
}

six::RefCntPtr<IMapDrawer> CreateMapDrawer(const MapFileCachePtr& cache, MapDataReaderFactory factory)
{
    if (!factory)
        return {};
    // The factory is called here before it is moved into the drawer, which needs it later for the
    // overmaps' readers.
    six::RefCntPtr<IMapDrawerCore> inner = factory(cache);
    if (!inner)
        return {};
    auto* drawer = new (std::nothrow) MapDrawerImpl(std::move(inner), std::move(factory));
    // A drawer without its link is not handed out. No counted pointer holds it yet, so it is
    // deleted directly, which also releases the inner reader.
    if (drawer && !drawer->GetLink()) {
        delete drawer;
        return {};
    }
    return six::RefCntPtr<IMapDrawer>(drawer);
}

} // namespace MapDrawer
