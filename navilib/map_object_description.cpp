/*
 * Builds the description of the street a spoken advice leads onto and says when a held one has to
 * be replaced. The ids and texts come from the advice's junction sequence: its current item gives
 * the object id, the item after it the street id. Link ids are then looked up through the
 * retrieval engine to tell a major road from a minor one. An id of -1 stands for "none" throughout
 * and ends the work early.
 */
#include "navilib/road_attributes.h"

#include "advisor/advice_list.h"
#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"

// Kept apart from the road attributes: the advisor's headers cannot meet the route planner's.
namespace {

// Roads of this type make a street a major one for the description's kind.
constexpr int32_t kMajorRoadType = 1010;
constexpr int kKindItemsExamined = 7;

// Any id above 0x7FFFFFFF becomes -1, not just the all-ones value, so a result of 0 or more always
// fits the signed id.
int32_t LinkOf(const RouteItem& item)
{
    // The routing data's "none" is all bits set.
    return item.linkId > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(item.linkId);
}

std::wstring Cut(const std::wstring& text, size_t characters)
{
    return text.size() > characters ? text.substr(0, characters) : text;
}

MapObjectPtr ObjectOf(const six::IntfPtr<IRetrievalEngine>& engine, int32_t id)
{
    MapObjectPtr object;
    if (engine && id >= 0)
        engine->GetObject(object, id);
    return object;
}

bool IsMajor(const MapObjectPtr& object)
{
    return object && object->GetTypeCode() == kMajorRoadType;
}

} // namespace

int32_t AdviceObjectId(ISpokenAdvice& advice)
{
    RouteItemSequencePtr items;
    advice.GetJunctionIterator(items);
    return items && items->IsValid() ? LinkOf(items->Current()) : -1;
}

// A record whose id is still -1 means there is no street, and its texts are then left unread.
AdviceStreetRecord StreetRecordOf(ISpokenAdvice& advice)
{
    AdviceStreetRecord out;
    RouteItemSequencePtr items;
    advice.GetJunctionIterator(items);
    if (!items || !items->IsValid())
        return out;
    // Stepping a clone leaves the sequence obtained from the advice at its position.
    RouteItemSequencePtr next = items->Clone();
    if (!next || !next->Next())
        return out;
    out.id = LinkOf(next->Current());
    if (out.id == -1)
        return out;
    // The spoken name wins; the displayed one is used only when it is empty.
    std::wstring name = advice.GetToStreetVoiceName();
    if (name.empty())
        name = advice.GetToStreetName();
    out.longName = Cut(name, 63);
    out.firstShortText = Cut(advice.GetToStreetRouteNumber(), 15);
    out.secondShortText = Cut(advice.GetAreaName(), 15);
    return out;
}

void MapObjectDescription::Reset()
{
    primaryText.clear();
    secondaryText.clear();
    objectType = 17;
    objectId = -1;
    streetId = -1;
    kind = kNotEvaluated;
}

bool MapObjectDescription::operator==(const MapObjectDescription& other) const
{
    // Only the two ids count: descriptions that differ in texts, type or kind still compare equal.
    return objectId == other.objectId && streetId == other.streetId;
}

void MapObjectDescription::SetFromStreetRecord(const AdviceStreetRecord& record)
{
    Reset();
    if (record.id == -1)
        return;
    secondaryText = record.secondShortText;
    streetId = record.id;
    primaryText = record.firstShortText;
    SetNames(record.longName);
}

void MapObjectDescription::SetNames(const std::wstring& name)
{
    names.clear();
    names.push_back(name);
}

MapObjectDescription DescribeAdviceObject(ISpokenAdvice& advice, const six::IntfPtr<IRetrievalEngine>& engine)
{
    MapObjectDescription out;
    out.SetFromStreetRecord(StreetRecordOf(advice));
    if (out.streetId == -1)
        return out;
    out.objectId = AdviceObjectId(advice);
    if (out.objectId == -1 || !engine)
        return out;
    const MapObjectPtr object = ObjectOf(engine, out.objectId);
    if (object)
        out.objectType = object->GetTypeCode();
    if (IsMajor(object)) {
        out.kind = MapObjectDescription::kMajorRoad;
        return out;
    }
    // Minor holds unless the walk below meets a major road.
    out.kind = MapObjectDescription::kMinorRoad;
    RouteItemSequencePtr items;
    advice.GetJunctionIterator(items);
    RouteItemSequencePtr walk = items ? items->Clone() : RouteItemSequencePtr();
    if (!walk)
        return out;
    bool valid = walk->IsValid();
    // Skip forward to the street's own link; if it never turns up, the kind stays minor.
    while (valid && LinkOf(walk->Current()) != out.streetId)
        valid = walk->Next();
    // The street's own item is the first of the seven examined, so a major road six items after it
    // still counts and one seven after does not.
    for (int examined = 0; valid && examined < kKindItemsExamined; ++examined) {
        if (IsMajor(ObjectOf(engine, LinkOf(walk->Current())))) {
            out.kind = MapObjectDescription::kMajorRoad;
            break;
        }
        valid = walk->Next();
    }
    return out;
}

bool UpdateMapObject(MapObjectDescription& held, ISpokenAdvice& advice, const six::IntfPtr<IRetrievalEngine>& engine)
{
    // An unchanged object id avoids the engine lookups.
    if (AdviceObjectId(advice) == held.objectId)
        return false;
    MapObjectDescription fresh = DescribeAdviceObject(advice, engine);
    // The ids can still match here: with only one junction item the advice has an object id, but
    // the fresh description keeps both ids at -1, like a held one that is empty.
    if (fresh == held)
        return false;
    held = fresh;
    return true;
}
