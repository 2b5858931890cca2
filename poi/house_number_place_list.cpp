/*
 * Lists the places where a house number of a chosen street or object is found, one result element
 * per distinct place. The first call that needs results runs the search, which asks the address
 * files first and the map geometry only if they give nothing. The raw hits are then reduced so
 * that equal texts in the same place appear once, and are stored as an unchangeable list. GetFirst
 * and GetNext walk that list with a cursor and build each element on demand. When several places
 * remain, the elements also get area names to tell them apart.
 */
#include "poi/house_number_place_list.h"

#include <new>
#include <unordered_map>

#include "addresssearch/address_detail_reader.h"
#include "addresssearch/street_index_engine.h"
#include "mapdata/house_number.h"
#include "mapdata/retrieval_engine.h"
#include "platform/text.h"

namespace {

template <class Kind> Kind* KindOf(const ResultItemPtr& item)
{
    // Gives null when the element is of another class, so callers test the pointer instead of the
    // element's type.
    return dynamic_cast<Kind*>(AsResultItemImpl(item));
}

six::IntfPtr<IRetrievalEngine> RetrievalOf(const six::IntfPtr<IComponentContext>& context)
{
    // Stays empty while the navigation library is not open; callers treat that as "no areas known"
    // or do nothing.
    six::IntfPtr<IRetrievalEngine> engine;
    if (IsNaviLibOpen(context))
        context->GetRetrievalEngine(engine);
    return engine;
}

bool HasKey(const StreetRef& key)
{
    // A key counts as missing only if both words are all ones; one such word alone is still a
    // valid key.
    return !(key.words[0] == 0xFFFFFFFFu && key.words[1] == 0xFFFFFFFFu);
}

bool IsNoArea(int32_t key)
{
    return key == -1 || key == -2;
}

} // namespace

bool RetrievalPlaceLookup::LookUpPlace(int32_t placeId, HouseNumberPlace& out)
{
    // Reset first, so a failed look-up leaves found false. The duplicate removal ignores the
    // return value and relies on that flag.
    out = HouseNumberPlace();
    if (!engine_ || IsNoArea(placeId) || engine_->GetAreaType(placeId) == -1)
        return false;
    out.found = true;
    engine_->GetAreaName(out.name, placeId);
    engine_->GetAreasOfType(out.level1, placeId, 1);
    engine_->GetAreasOfType(out.level2, placeId, 2);
    return true;
}

bool SameHouseNumberPlace(int32_t a, const HouseNumberPlace& placeA, int32_t b, const HouseNumberPlace& placeB)
{
    // Equal ids are the same place even if neither can be looked up, so hits of equal text that
    // share the id -1 merge into one.
    if (a == b)
        return true;
    if (!placeA.found || !placeB.found)
        return false;
    // Names decide as soon as both are known, whatever their areas are. If either is missing, the
    // area lists are compared instead.
    if (!placeA.name.empty() && !placeB.name.empty())
        return plat::ToUpperWide(placeA.name) == plat::ToUpperWide(placeB.name);
    const std::vector<int32_t>* listA = &placeA.level1;
    const std::vector<int32_t>* listB = &placeB.level1;
    if (listA->empty() || listB->empty())
        return false;
    // Level 2 is used only when both places lack a level 1 area. With level 1 {-1} on both sides
    // and level 2 {40, 7} on both, the places are the same; with {-1} against {12} they differ.
    if (listA->front() == -1 && listB->front() == -1) {
        listA = &placeA.level2;
        listB = &placeB.level2;
        if (listA->empty() || listB->empty())
            return false;
    }
    if (listA->front() == -1 || listB->front() == -1)
        return false;
    // The whole lists must match, in order, not just their first areas.
    return *listA == *listB;
}

void RemoveDuplicateHouseNumberHits(std::vector<HouseNumberPlaceHit>& hits, IHouseNumberPlaceLookup& lookup)
{
    // A street's search gives up to 5000 hits in a few places: every place is looked up once and
    // every pair of places compared once, and a hit is compared only with the remaining hits of
    // its own text. A hit goes exactly when an earlier remaining hit is equal to it, which is
    // what walking the list pair by pair and removing the later of two equal hits leaves.
    std::unordered_map<int32_t, size_t> placeIndex;
    std::vector<int32_t> placeIds;
    std::vector<HouseNumberPlace> places;
    // Returns an index, not a reference, because the vector of places may move its contents when a
    // later place is added. placeIds and places grow together, so one index serves both.
    const auto indexOf = [&](int32_t id) {
        const auto [at, added] = placeIndex.try_emplace(id, places.size());
        if (added) {
            placeIds.push_back(id);
            places.emplace_back();
            lookup.LookUpPlace(id, places.back());
        }
        return at->second;
    };
    std::unordered_map<uint64_t, bool> samePlace;
    const auto same = [&](size_t p, size_t q) {
        if (p == q)
            return true;
        // The smaller index goes into the high half, so both orders of a pair share one entry: 2
        // with 5 and 5 with 2 both give 0x200000005.
        const uint64_t key = p < q ? (uint64_t(p) << 32 | q) : (uint64_t(q) << 32 | p);
        const auto [at, added] = samePlace.try_emplace(key, false);
        if (added)
            at->second = SameHouseNumberPlace(placeIds[p], places[p], placeIds[q], places[q]);
        return at->second;
    };
    // The places of the remaining hits, by their text in upper case.
    std::unordered_map<std::wstring, std::vector<size_t>> kept;
    std::vector<HouseNumberPlaceHit> remaining;
    remaining.reserve(hits.size());
    for (HouseNumberPlaceHit& hit : hits) {
        const size_t place = indexOf(hit.placeId);
        std::vector<size_t>& seen = kept[plat::ToUpperWide(hit.text)];
        bool duplicate = false;
        // Only places of hits that were kept are listed here. For text "12" in places A, A, B, the
        // second hit is dropped, and B stays if it differs from A.
        for (size_t other : seen) {
            if (same(other, place)) {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            continue;
        seen.push_back(place);
        // The place name is filled in here from the look-up already made, and GetNext later hands
        // it to the element.
        hit.placeName = places[place].name;
        remaining.push_back(std::move(hit));
    }
    hits = std::move(remaining);
}

void AttachPlaceElements(const ResultItemPtr& element, int32_t placeId, const six::IntfPtr<IComponentContext>& context)
{
    ResultItemImpl* top = AsResultItemImpl(element);
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(context);
    if (!top || !engine || placeId == -1)
        return;
    // Takes the first area of the level; an empty list and both "no area" keys come out as -1, so
    // one test is enough below.
    const auto firstArea = [&](int32_t level) {
        std::vector<int32_t> areas;
        engine->GetAreasOfType(areas, placeId, level);
        return areas.empty() || IsNoArea(areas[0]) ? -1 : areas[0];
    };
    const int32_t level1 = firstArea(1);
    const int32_t level20 = firstArea(20);
    if (level1 == -1 && level20 == -1)
        return;
    // The elements below are shared with other chains: the part that changes is copied.
    ResultItemPtr copy = CopyResultItem(top->GetNext(), level20 != -1 ? kResultArea20 : kResultArea1);
    // The element itself is changed only by the last statement, so every early return leaves its
    // chain as it was.
    if (!copy)
        return;
    const auto splice = [&](int32_t type, int32_t area) {
        std::wstring name;
        engine->GetAreaName(name, area);
        ResultItemPtr made = CreateResultItem(type, 0);
        ResultItemImpl* impl = AsResultItemImpl(made);
        // An element that cannot be made is left out; the other area is still added.
        if (!impl)
            return;
        impl->SetFilter(context);
        impl->SetName(name.c_str());
        AttachResultChain(copy, made);
    };
    if (level20 != -1)
        splice(kResultArea20, level20);
    if (level1 != -1)
        splice(kResultArea1, level1);
    // Both names are spliced into the copy before it is hung below the element, so the original
    // chain below is not touched.
    top->SetNext(copy);
}

HouseNumberPlaceList::HouseNumberPlaceList(const ResultItemPtr& parent) : ParentedResultList(parent, L"", 0)
{
    ResetCounters();
}

// The clone takes over the pointer to the hits, not the hits themselves. This works because the
// list is never changed after Search has stored it.
HouseNumberPlaceList::HouseNumberPlaceList(const HouseNumberPlaceList& other)
    : ParentedResultList(other), houseNumber_(other.houseNumber_), hits_(other.hits_)
{}

bool HouseNumberPlaceList::IsSearchable()
{
    // A house number alone is not enough: it needs a street or an object in the chain to be
    // searched in.
    const ResultItemPtr& parent = Parent();
    return parent && FindResultItemOfType(parent, kResultHouseNumber) &&
           (FindResultItemOfType(parent, kResultStreet) || FindResultItemOfType(parent, kResultObject));
}

void HouseNumberPlaceList::ResetCounters()
{
    ResultListImpl::ResetCounters();
    // Only the position is reset here; the stored hits stay and can be walked again.
    cursor_ = 0;
}

bool HouseNumberPlaceList::Search()
{
    // Only the first call searches. Later calls return true at once, even if that first search
    // returned false.
    if (TestAndSetPrepared())
        return true;
    std::vector<HouseNumberPlaceHit> hits;
    const bool searched = Collect(hits);
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(Context());
    RetrievalPlaceLookup lookup(engine.Get());
    RemoveDuplicateHouseNumberHits(hits, lookup);
    // Stored even when the search failed, so an empty list then stands for "searched, nothing
    // found" and a null pointer for "not searched yet".
    hits_ = std::make_shared<const std::vector<HouseNumberPlaceHit>>(std::move(hits));
    cursor_ = 0;
    return searched;
}

void HouseNumberPlaceList::AppendPlaces(std::vector<HouseNumberPlaceHit>& hits,
                                        const std::vector<MapPlaceResultPtr>& places, const std::wstring& text,
                                        IRetrievalEngine* engine)
{
    // Once the limit is reached the remaining places are skipped. The limit applies to hits before
    // duplicates are removed, so the final list can be shorter.
    for (const MapPlaceResultPtr& place : places) {
        if (!place || hits.size() >= kMaxHits)
            continue;
        HouseNumberPlaceHit hit;
        hit.text = text;
        hit.position = place->GetPoint();
        hit.point = place;
        if (engine) {
            // The place of a hit is the area its map object lies in.
            MapObjectPtr object;
            engine->GetObject(object, MapObjectNumber(place->GetObjectNumber()));
            // Without an engine or a map object the hit is still kept, with the place id it was
            // created with.
            if (object)
                hit.placeId = object->GetAreaKey();
        }
        hits.push_back(std::move(hit));
    }
}

bool HouseNumberPlaceList::Collect(std::vector<HouseNumberPlaceHit>& hits)
{
    const ResultItemPtr& parent = Parent();
    // Kept as a member because GetNext puts this element below every hit it hands out.
    houseNumber_ = FindResultItemOfType(parent, kResultHouseNumber);
    const wchar_t* name = houseNumber_ ? houseNumber_->GetName() : nullptr;
    if (!name)
        return false;
    const std::wstring text = name;
    six::IntfPtr<IRetrievalEngine> engine = RetrievalOf(Context());
    auto* street = KindOf<ResultItemKind9>(FindResultItemOfType(parent, kResultStreet));
    auto* number = KindOf<ResultItemKind16>(houseNumber_);
    // Without an entry id the address files cannot be asked, and the search goes straight to the
    // geometry.
    const int32_t entry = number ? number->GetEntryId() : -1;

    // The address files know the entry's places within the city: no geometry search needed.
    if (street && entry != -1 && IsNaviLibOpen(Context())) {
        six::RefCntPtr<StreetIndexEngine> index;
        Context()->GetStreetIndex(index);
        six::RefCntPtr<AddressDetailReader> reader =
            index ? index->CreateAddressDetailReader() : six::RefCntPtr<AddressDetailReader>();
        auto* city = KindOf<ResultItemKind6>(FindResultItemOfType(parent, kResultCity));
        six::RefCntPtr<CityHit> cityHit = city ? city->GetSearchRecord() : six::RefCntPtr<CityHit>();
        // The files need the street's key and the city's search record together; if either is
        // missing, the geometry search below takes over.
        if (reader && cityHit && HasKey(street->GetStreetKey())) {
            std::vector<MapPlaceResultPtr> places;
            uint8_t found = 0;
            if (reader->FindHouseNumberPositions(street->GetStreetKey(), street->Name(), *cityHit,
                                                 static_cast<uint32_t>(entry), places, found))
                AppendPlaces(hits, places, text, engine.Get());
        }
    }
    // An answer from the address files is final. No hits, for whatever reason, means going on with
    // the geometry.
    if (!hits.empty())
        return true;

    HouseNumber wanted;
    wanted.Parse(name);
    std::vector<MapPlaceResultPtr> places;
    if (street) {
        // A street whose objects cannot be found has no places; a type 8 element below it is
        // not asked instead.
        StreetGroupPtr group = street->ResolveMapObjects();
        if (!group)
            return false;
        places = group->FindHouseNumberPlaces(wanted, kMaxHits);
    } else {
        auto* object = KindOf<ResultItemKind8>(FindResultItemOfType(parent, kResultObject));
        StreetElementPtr element = object ? object->GetStreetElement() : StreetElementPtr();
        if (!element)
            return false;
        element->FindHouseNumberPlaces(places, wanted, kMaxHits);
    }
    AppendPlaces(hits, places, text, engine.Get());
    // True means the search could be carried out, not that it found something; the false returns
    // above are for a missing name, street geometry or object.
    return true;
}

uint32_t HouseNumberPlaceList::CountUpTo(uint32_t /*limit*/)
{
    // The limit is ignored, since the full list is needed to remove duplicates anyway; the count
    // is that of the remaining hits.
    Search();
    return hits_ ? static_cast<uint32_t>(hits_->size()) : 0;
}

void HouseNumberPlaceList::GetFirst(ResultItemPtr& out)
{
    // The reset is needed because Search leaves the cursor alone once the list has been prepared.
    // Without it a second GetFirst would continue where the last walk ended.
    ResetCounters();
    Search();
    GetNext(out);
}

void HouseNumberPlaceList::GetNext(ResultItemPtr& out)
{
    // An empty result is the sign for the end, and is also what a caller gets before the first
    // search.
    out.Reset();
    if (!hits_ || cursor_ >= hits_->size())
        return;
    const HouseNumberPlaceHit& hit = (*hits_)[cursor_];
    six::RefCntPtr<ResultItemKind17> point(new (std::nothrow) ResultItemKind17);
    if (!point)
        return;
    point->SetFilter(Context());
    point->SetHit(hit.text, hit.placeName, hit.position, hit.point);
    // All hits share this one house number element, which is why AttachPlaceElements copies the
    // chain before changing it.
    point->SetNext(houseNumber_);
    ResultItemPtr element = MakeResultItemPtr(point);
    // One place needs no telling apart: the chain stays house number over street.
    if (hits_->size() >= 2)
        AttachPlaceElements(element, hit.placeId, Context());
    // Advances only after the element is built, so a failed allocation leaves the cursor on the
    // same hit.
    ++cursor_;
    out = element;
}

six::RefCntPtr<IResultList> HouseNumberPlaceList::Clone() const
{
    return six::RefCntPtr<IResultList>(new (std::nothrow) HouseNumberPlaceList(*this));
}

void CreateHouseNumberResultList(six::RefCntPtr<IResultList>& out, const ResultItemPtr& chain)
{
    // Nothing is searched yet, and the chain is not checked here; IsSearchable answers whether it
    // fits. If memory runs out, the result is empty.
    out = six::RefCntPtr<IResultList>(new (std::nothrow) HouseNumberPlaceList(chain));
}
