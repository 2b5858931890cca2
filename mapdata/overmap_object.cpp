#include "mapdata/overmap_object.h"

#include <algorithm>
#include <new>

#include "mapdata/map_drawer_impl.h"

namespace MapDrawer {

// ---- OvermapObject ----

OvermapObject::OvermapObject(MapObjectPtr inner, DrawerLinkPtr drawer, OvermapPtr overmap, uint32_t index)
    : MapObject(DatasetLinkPtr(), 0, ShapeRecord()), overmap_(std::move(overmap)), inner_(std::move(inner)),
      drawer_(std::move(drawer)), index_(index)
{
    ids_.push_back(static_cast<uint32_t>(GetObjectId()));
}

int32_t OvermapObject::GetObjectId() const
{
    const uint32_t id = static_cast<uint32_t>(inner_->GetObjectId());
    return static_cast<int32_t>(index_ == kNoOvermap ? id : TagObjectId(id, index_));
}

uint16_t OvermapObject::GetTypeCode() const
{
    const uint16_t code = inner_->GetTypeCode();
    return static_cast<uint16_t>(index_ == kNoOvermap ? code : TagTypeCode(code, index_));
}

GeoPoint OvermapObject::FirstPoint() const
{
    GeoPoint point;
    inner_->GetPoint(point, 0);
    return point;
}

void OvermapObject::LookUp()
{
    std::lock_guard<std::mutex> guard(lookupLock_);
    if (looked_)
        return;
    looked_ = true;
    const GeoPoint point = FirstPoint();
    // Without a drawer the defaults stand: the answers of no map.
    if (drawer_) {
        drawer_->With([&](MapDrawerImpl& drawer) {
            areaKey_ = drawer.GetAreaKeyAt(point);
            drawer.GetPostalCodeAt(point, postalCode_);
            country_ = drawer.GetCountryAt(point);
            federalState_ = static_cast<uint16_t>(drawer.GetFederalStateAt(point));
        });
    }
}

void OvermapObject::GetAreasOfType(std::vector<int32_t>& out, int32_t type)
{
    out.clear();
    const int32_t key = GetAreaKey();
    if (type == -1) {
        out.push_back(key);
        return;
    }
    if (key == -1)
        return;
    std::vector<int32_t> areas;
    if (drawer_)
        drawer_->With([&](MapDrawerImpl& drawer) { drawer.GetAreasOfType(areas, key, type); });
    out.insert(out.end(), areas.begin(), areas.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::wstring OvermapObject::GetPostalCode()
{
    LookUp();
    return postalCode_;
}

uint16_t OvermapObject::GetCountryNumber()
{
    LookUp();
    return country_;
}

uint16_t OvermapObject::GetFederalStateNumber()
{
    LookUp();
    return federalState_;
}

int32_t OvermapObject::GetAreaKey()
{
    LookUp();
    return areaKey_;
}

uint16_t OvermapObject::GetNameWordCode()
{
    std::vector<NameWord> words;
    inner_->GetNameWords(words, false, false);
    return words.empty() ? uint16_t(0) : words.front().code;
}

std::wstring OvermapObject::GetTypeName()
{
    std::lock_guard<std::mutex> guard(lookupLock_);
    if (!typeNamed_) {
        typeNamed_ = true;
        const int32_t code = inner_->GetTypeCode();
        if (drawer_)
            drawer_->With([&](MapDrawerImpl& drawer) { drawer.GetElementTypeName(typeName_, code); });
    }
    return typeName_;
}

void OvermapObject::GetResultEntries(std::vector<ObjectResultEntryPtr>& out)
{
    out.clear();
    ObjectResultEntryPtr entry(new (std::nothrow) ObjectResultEntry(
        inner_->GetName(), FirstPoint(), static_cast<uint32_t>(GetObjectId()), kOvermapResultKind));
    if (entry)
        out.push_back(std::move(entry));
}

// ---- MergedObjectIterator ----

MergedObjectIterator::MergedObjectIterator(ObjectIteratorPtr own, std::vector<Source> sources, DrawerLinkPtr drawer)
    : own_(std::move(own)), sources_(std::move(sources)), drawer_(std::move(drawer))
{
    Position();
}

void MergedObjectIterator::Position()
{
    current_.Reset();
    if (own_ && own_->IsValid()) {
        own_->GetCurrent(current_);
        return;
    }
    for (; source_ < sources_.size(); ++source_) {
        Source& source = sources_[source_];
        if (!source.iterator || !source.iterator->IsValid())
            continue;
        MapObjectPtr inner;
        source.iterator->GetCurrent(inner);
        if (!inner)
            continue;
        current_ = MapObjectPtr(new (std::nothrow) OvermapObject(inner, drawer_, source.overmap, source.index));
        return;
    }
}

bool MergedObjectIterator::Next()
{
    if (own_ && own_->IsValid())
        own_->Next();
    else if (source_ < sources_.size())
        sources_[source_].iterator->Next();
    Position();
    return IsValid();
}

// ---- MergedObjectCursor ----

MergedObjectCursor::MergedObjectCursor(ObjectCursorPtr own, std::vector<Source> sources)
    : own_(std::move(own)), sources_(std::move(sources))
{
    Position();
}

void MergedObjectCursor::Position()
{
    current_ = -1;
    if (own_ && own_->IsValid()) {
        supplier_ = -1;
        current_ = own_->GetId();
        return;
    }
    for (size_t i = supplier_ < 0 ? 0 : static_cast<size_t>(supplier_); i < sources_.size(); ++i) {
        const Source& source = sources_[i];
        if (!source.cursor || !source.cursor->IsValid())
            continue;
        supplier_ = static_cast<int32_t>(i);
        current_ = static_cast<int32_t>(TagObjectId(static_cast<uint32_t>(source.cursor->GetId()), source.index));
        return;
    }
    supplier_ = static_cast<int32_t>(sources_.size());
}

ObjectCursor* MergedObjectCursor::Supplier()
{
    if (supplier_ < 0)
        return own_.Get();
    if (static_cast<size_t>(supplier_) < sources_.size())
        return sources_[supplier_].cursor.Get();
    return nullptr;
}

bool MergedObjectCursor::MoveNext()
{
    if (current_ == -1)
        return false;
    if (ObjectCursor* cursor = Supplier())
        cursor->Next();
    Position();
    return IsValid();
}

void MergedObjectCursor::Next()
{
    if (current_ == -1)
        return;
    if (ObjectCursor* cursor = Supplier())
        cursor->Next();
}

} // namespace MapDrawer
