#include "poi/result_actions.h"

#include "addresssearch/street_index_engine.h"
#include "addresssearch/street_name_iterators.h"
#include "mapdata/object_retrieval.h"
#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"
#include "poi/result_list.h"

namespace {

constexpr int32_t kLineObject = 1;

template <class Kind> Kind* KindOf(const ResultItemPtr& item)
{
    return dynamic_cast<Kind*>(item.Get());
}

six::RefCntPtr<StreetIndexEngine> StreetIndex(const six::IntfPtr<IComponentContext>& context)
{
    six::RefCntPtr<StreetIndexEngine> index;
    if (IsNaviLibOpen(context))
        context->GetStreetIndex(index);
    return index;
}

std::vector<std::wstring> NamesOf(MapObject& object)
{
    std::vector<std::wstring> names;
    const std::wstring text = object.GetName();
    if (!text.empty())
        names.push_back(text);
    object.GetNameParts(names);
    object.GetRoadNumbers(names);
    return names;
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && CompareNames(a.c_str(), b.c_str()) == 0;
}

std::wstring AreaName(IRetrievalEngine* engine, int32_t area)
{
    std::wstring name;
    if (engine)
        engine->GetAreaName(name, area);
    return name;
}

} // namespace

bool IsNamedRoad(MapObject* object)
{
    if (!object || object->GetTypeGroup() != kLineObject)
        return false;
    const uint16_t type = object->GetTypeCode();
    return !(type >= 1010 && type <= 1030) && !object->GetName().empty();
}

bool ObjectHasName(MapObject* object, const std::wstring& name)
{
    if (!object)
        return false;
    for (const std::wstring& candidate : NamesOf(*object)) {
        if (SameName(candidate, name))
            return true;
    }
    return false;
}

int32_t FindAreaIdInList(const std::vector<int32_t>& areas, const std::wstring& name, IRetrievalEngine* engine)
{
    if (name.empty() || !engine)
        return -1;
    for (int32_t area : areas) {
        if (area == -1)
            continue;
        const std::wstring areaName = AreaName(engine, area);
        if (CompareNamesNoCase(areaName.c_str(), name.c_str()) == 0)
            return area;
    }
    return -1;
}

int32_t FindAreaIdByName(MapObject* object, const std::wstring& name, IRetrievalEngine* engine)
{
    if (!object || !engine)
        return -1;
    std::vector<int32_t> areas;
    for (int32_t level : {2, 1, 20}) {
        std::vector<int32_t> found;
        object->GetAreasOfType(found, level);
        for (int32_t area : found) {
            if (area != -1)
                areas.push_back(area);
        }
    }
    if (areas.empty())
        return -1;
    const int32_t named = FindAreaIdInList(areas, name, engine);
    return named != -1 ? named : areas.front();
}

six::IntfPtr<IRetrievalEngine> ResultAction::Engine() const
{
    six::IntfPtr<IRetrievalEngine> engine;
    if (SourceOpen())
        context_->GetRetrievalEngine(engine);
    return engine;
}

CallbackAdapter* ResultChainedAction::GetInner(const ResultItemPtr& chain)
{
    if (!inner_) {
        if (FindResultItemOfType(chain, kResultPlace))
            inner_ = MakePlaceCompleter(context_);
        else
            inner_ = MakeAreaCompleter(kResultArea1, context_);
    }
    return inner_.get();
}

// Place.

bool ResultKind5Action::FixCity(ResultItemPtr& chain)
{
    ResultItemImpl* top = AsResultItemImpl(chain);
    if (!top || top->GetType() <= kResultPlace)
        return true;
    six::RefCntPtr<MapObject> object = top->GetMapObject();
    if (!object)
        return true;
    ResultItemPtr found = FindResultItemOfType(chain, kResultPlace);
    auto* place = KindOf<PlaceResultItem>(found);
    if (!place)
        return false;
    std::vector<int32_t> areas;
    object->GetAreasOfType(areas, 1);
    if (areas.empty() || areas.front() == -1) {
        areas.clear();
        object->GetAreasOfType(areas, 2);
    }
    int32_t area = -1;
    if (areas.size() > 1)
        area = FindAreaIdInList(areas, place->Name(), Engine().Get());
    if (area == -1 && !areas.empty())
        area = areas.front();
    if (area != -1 && area != place->GetPlaceId()) {
        six::RefCntPtr<ResultItemImpl> copy = place->Clone();
        static_cast<PlaceResultItem*>(copy.Get())->SetPlaceId(area);
        AttachResultChain(chain, MakeResultItemPtr(copy));
    }
    return true;
}

bool ResultKind5Action::Run(ResultItemPtr& chain, bool forRoute)
{
    if (!FixCity(chain))
        return false;
    return HandOn(inner_.get(), chain, forRoute);
}

// City.

bool ResultKind6Action::Run(ResultItemPtr& chain, bool forRoute)
{
    if (!SourceOpen())
        return false;
    ResultItemPtr found = FindResultItemOfType(chain, kResultCity);
    six::RefCntPtr<ResultItemImpl> made;
    ResultItemKind6* city = KindOf<ResultItemKind6>(found);
    if (!city) {
        made = six::RefCntPtr<ResultItemImpl>(new ResultItemKind6);
        city = static_cast<ResultItemKind6*>(made.Get());
    }
    if (!forRoute && !city->Name().empty())
        return HandOn(inner_.get(), chain, forRoute);
    if (forRoute && city->GetCityRecord())
        return HandOn(inner_.get(), chain, forRoute);
    city->SetFilter(context_);
    ResultItemImpl* top = AsResultItemImpl(chain);
    six::RefCntPtr<MapObject> object = top ? top->GetMapObject() : six::RefCntPtr<MapObject>();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndex(context_);
    if (!object || !index)
        return HandOn(inner_.get(), chain, forRoute);
    const uint16_t type = object->GetTypeCode();
    int32_t areaKey = -1;
    if ((type >= 1 && type <= 19) || type == 30) {
        areaKey = object->GetAreaKey();
    } else {
        areaKey = FindAreaIdByName(object.Get(), city->Name(), Engine().Get());
        if (areaKey == -1)
            return HandOn(inner_.get(), chain, forRoute);
    }
    AreaEntryPtr area = index->LookupArea(areaKey);
    if (!area)
        return HandOn(inner_.get(), chain, forRoute);
    city->SetCityRecord(area);
    if (made)
        AttachResultChain(chain, MakeResultItemPtr(made));
    return HandOn(inner_.get(), chain, forRoute);
}

// Streets.

namespace {

// Makes sure the chain holds a named element of type 8 or 9.
bool EnsureLevelElement(const six::IntfPtr<IComponentContext>& context, ResultItemPtr& chain, int32_t type)
{
    ResultItemImpl* top = AsResultItemImpl(chain);
    if (!top)
        return false;
    ResultItemPtr found = FindResultItemOfType(chain, type);
    ResultItemImpl* element = AsResultItemImpl(found);
    six::RefCntPtr<MapObject> object = element ? element->GetMapObject() : top->GetMapObject();
    ResultItemPtr made;
    if (!element) {
        if (!IsNamedRoad(object.Get()))
            return false;
        made = CreateResultItem(type, 0);
        element = AsResultItemImpl(made);
        if (!element)
            return false;
        element->SetFilter(context);
    }
    if (!element->Name().empty())
        return true;
    std::wstring name;
    if (object) {
        std::vector<std::wstring> parts;
        if (object->GetNameParts(parts) && !parts.empty())
            name = parts.front();
        else
            name = object->GetName();
    }
    if (name.empty())
        return false;
    element->SetName(name.c_str());
    // The object's text is its second text, the postcode; its name text holds the name parts
    // with their separators, which no line shows.
    element->SetText(object->GetPostalCode().c_str());
    if (made)
        AttachResultChain(chain, made);
    return true;
}

} // namespace

bool ResultKind8Action::Run(ResultItemPtr& chain, bool forRoute)
{
    if (!forRoute) {
        EnsureLevelElement(context_, chain, kResultObject);
        return HandOn(GetInner(chain), chain, false);
    }
    if (!SourceOpen())
        return false;
    if (!EnsureLevelElement(context_, chain, kResultObject))
        return HandOn(GetInner(chain), chain, true);
    auto* street = KindOf<ResultItemKind8>(FindResultItemOfType(chain, kResultObject));
    if (!street || street->Name().empty())
        return false;
    if (street->GetStreetElement())
        return HandOn(GetInner(chain), chain, true);
    ResultItemImpl* top = AsResultItemImpl(chain);
    six::RefCntPtr<MapObject> object = top ? top->GetMapObject() : six::RefCntPtr<MapObject>();
    six::RefCntPtr<StreetIndexEngine> index = StreetIndex(context_);
    if (!object || !index)
        return false;
    const std::wstring name = street->Name();
    StreetElementPtr found = index->GetStreetOfObject(static_cast<uint32_t>(object->GetObjectId()), name, -1, -1);
    if (!found) {
        // A neighbouring piece of the same road may be the one the index knows.
        six::IntfPtr<IRetrievalEngine> engine = Engine();
        const GeoPoint at = street->GetPosition();
        ObjectIteratorPtr objects;
        if (engine) {
            GeoRect rect{at.x, at.y, at.x, at.y};
            InflateRect(rect, GeoPoint{0.0001f, 0.0001f});
            engine->QueryObjects(objects, rect, 1000, 1100);
        }
        for (; objects && objects->IsValid() && !found; objects->Next()) {
            MapObjectPtr other;
            objects->GetCurrent(other);
            if (other && other->GetObjectId() != object->GetObjectId() && ObjectHasName(other.Get(), name))
                found = index->GetStreetOfObject(static_cast<uint32_t>(other->GetObjectId()), name, -1, -1);
        }
    }
    if (found)
        street->SetStreetElement(found);
    return HandOn(GetInner(chain), chain, true);
}

bool ResultKind9Action::Run(ResultItemPtr& chain, bool forRoute)
{
    if (!forRoute) {
        EnsureLevelElement(context_, chain, kResultStreet);
        return HandOn(GetInner(chain), chain, false);
    }
    six::RefCntPtr<StreetIndexEngine> index = StreetIndex(context_);
    if (!index || !index->IsOpen())
        return false;
    if (!EnsureLevelElement(context_, chain, kResultStreet))
        return HandOn(GetInner(chain), chain, true);
    auto* street = KindOf<ResultItemKind9>(FindResultItemOfType(chain, kResultStreet));
    if (!street || street->Name().empty())
        return false;
    if (!HandOn(GetInner(chain), chain, true))
        return false;
    // The chain may have been completed with copies: look the street up again.
    street = KindOf<ResultItemKind9>(FindResultItemOfType(chain, kResultStreet));
    if (!street)
        return false;
    if (!street->GetObjectIds().empty())
        return true;
    auto* city = KindOf<ResultItemKind6>(FindResultItemOfType(chain, kResultCity));
    AreaEntryPtr area = city ? city->GetCityRecord() : AreaEntryPtr();
    if (!area)
        return false; // a street found only through a postal area is not resolved here
    const std::wstring name = street->Name();
    StreetIteratorPtr streets = index->FindStreetsOfArea(area->GetAreaKey(), name, nullptr);
    for (; streets && streets->IsValid(); streets->Next()) {
        StreetElementPtr candidate = streets->Current();
        if (candidate && CompareNamesNoCase(candidate->GetName().c_str(), name.c_str()) == 0) {
            street->SetObjectIds(candidate->GetObjectIds());
            return true;
        }
    }
    return false;
}

// Positions, crossings, house numbers.

bool ResultLevelAction::Run(ResultItemPtr& chain, bool forRoute)
{
    if (!SourceOpen())
        return false;
    std::unique_ptr<ResultAction> level;
    if (FindResultItemOfType(chain, kResultStreet))
        level = std::make_unique<ResultKind9Action>(context_);
    else
        level = std::make_unique<ResultKind8Action>(context_);
    if (!level->Run(chain, forRoute))
        return false;
    return FinishLevel(chain, forRoute);
}

bool ResultLevelAction::FinishLevel(ResultItemPtr& chain, bool forRoute)
{
    if (!crossing_ || !forRoute)
        return true;
    auto* crossing = KindOf<ResultItemKind11>(chain);
    if (!crossing)
        return false;
    if (crossing->GetCrossingRecord() && crossing->GetMapObject())
        return true;
    std::vector<uint32_t> candidates;
    if (auto* street = KindOf<ResultItemKind9>(FindResultItemOfType(chain, kResultStreet)))
        candidates = street->GetObjectIds();
    else if (auto* object = KindOf<ResultItemKind8>(FindResultItemOfType(chain, kResultObject)))
        if (StreetElementPtr element = object->GetStreetElement())
            candidates = element->GetObjectIds();
    six::IntfPtr<IRetrievalEngine> engine = Engine();
    for (uint32_t id : candidates) {
        MapObjectPtr object;
        if (engine)
            engine->GetObject(object, MapObjectNumber(id));
        if (object && SameName(object->GetName(), crossing->Name())) {
            crossing->SetMapObject(object);
            return true;
        }
    }
    return false;
}

// POI categories.

bool ResultPoiAction::Run(ResultItemPtr& chain, bool forRoute)
{
    ResultItemPtr categoryItem = FindResultItemOfType(chain, kResultPoiCategory);
    ResultItemPtr subcategoryItem = FindResultItemOfType(chain, kResultPoiSubcategory);
    if (categoryItem && subcategoryItem)
        return HandOn(GetInner(chain), chain, forRoute);
    if (!SourceOpen())
        return false;
    six::RefCntPtr<IPoiCategoryTable> holder;
    POICategoryTable* catalogue = CatalogueOf(context_, holder);
    if (!catalogue)
        return false;
    const ResultItemPtr poiItem = FindResultItemOfType(chain, kResultPoi);
    const auto* poi = KindOf<ResultItemKind15>(poiItem);
    const int32_t poiType = poi ? poi->GetPoiType() : -1;
    MapObjectKey category;
    if (auto* existing = KindOf<ResultItemKind13>(categoryItem)) {
        category = existing->GetObjectKey();
    } else {
        bool found = false;
        if (poiType != -1) {
            found = catalogue->FindCategoryOfType(poiType, category);
        } else if (auto* subcategory = KindOf<ResultItemKind13>(subcategoryItem)) {
            // A subcategory's id holds its category's number in the high half.
            const CategoryKey ids = subcategory->GetObjectKey().GetIds();
            found = catalogue->GetEntry(
                CategoryKey{-1, static_cast<int32_t>(static_cast<uint32_t>(ids.id) >> 16), ids.mapKey}, category);
        }
        if (found) {
            ResultItemPtr made = CreateResultItem(kResultPoiCategory, 0);
            if (auto* element = KindOf<ResultItemKind13>(made)) {
                element->SetFilter(context_);
                element->SetObjectKey(category);
                AttachResultChain(chain, made);
            }
        } else {
            category = MapObjectKey();
        }
    }
    MapObjectKey subcategory;
    if (!subcategoryItem && category.GetIds().id != 0 && poiType != -1 &&
        catalogue->FindSubcategoryOfType(category.GetIds(), poiType, subcategory)) {
        ResultItemPtr made = CreateResultItem(kResultPoiSubcategory, 0);
        if (auto* element = KindOf<ResultItemKind13>(made)) {
            element->SetFilter(context_);
            element->SetObjectKey(subcategory);
            AttachResultChain(chain, made);
        }
    }
    ResultItemImpl* top = AsResultItemImpl(chain);
    if (top && top->GetMapObject())
        return HandOn(GetInner(chain), chain, forRoute);
    return true;
}

std::unique_ptr<CallbackAdapter> MakePlaceCompleter(const six::IntfPtr<IComponentContext>& context)
{
    return std::make_unique<ResultKind5Action>(context, MakeAreaCompleter(kResultArea3, context));
}

std::unique_ptr<CallbackAdapter> MakeCityCompleter(const six::IntfPtr<IComponentContext>& context)
{
    return std::make_unique<ResultKind6Action>(context, MakeAreaCompleter(kResultArea3, context));
}

std::unique_ptr<CallbackAdapter> MakeResultAction(int32_t type, const six::IntfPtr<IComponentContext>& context)
{
    switch (type) {
    case kResultPlace:
        return MakePlaceCompleter(context);
    case kResultCity:
        return MakeCityCompleter(context);
    case kResultObject:
        return std::make_unique<ResultKind8Action>(context);
    case kResultStreet:
        return std::make_unique<ResultKind9Action>(context);
    case kResultPosition:
    case kResultHouseNumber:
    case kResultAddressPoint:
        return std::make_unique<ResultLevelAction>(context, false);
    case kResultCrossing:
        return std::make_unique<ResultLevelAction>(context, true);
    case kResultFullPostcode:
        return std::make_unique<ResultKind12Action>(context);
    case kResultPoiCategory:
    case kResultPoiSubcategory:
    case kResultPoi:
        return std::make_unique<ResultPoiAction>(context);
    default:
        return nullptr;
    }
}
