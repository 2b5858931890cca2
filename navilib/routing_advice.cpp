/*
 * Copies what the routing component needs from the current advice into plain values.
 * ReadAdviceFacts collects text, lanes and shape in one pass, and UpdateMapObjectFromAdvice hands
 * the spoken advice on to the description update. An empty or invalid iterator is accepted by
 * both: the first then answers with valid false, the second with false.
 */
#include "navilib/routing_advice.h"

#include <cstring>

#include "advisor/advice_list.h"
#include "advisor/advisor.h"
#include "navilib/road_attributes.h"

namespace {

uint64_t PackPoint(const GeoPoint& point)
{
    // The float bits are copied, not converted, so two points pack to equal entries exactly when
    // both floats match bit for bit. x takes the low 32 bits, y the high.
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &point.x, sizeof x);
    std::memcpy(&y, &point.y, sizeof y);
    return uint64_t(x) | (uint64_t(y) << 32);
}

} // namespace

AdviceFacts ReadAdviceFacts(const AdviceIteratorPtr& advice)
{
    AdviceFacts facts;
    if (!advice || !advice->IsValid())
        return facts;
    SpokenAdvicePtr spoken = advice->Get();
    if (!spoken)
        return facts;
    facts.valid = true;
    if (const wchar_t* text = spoken->GetSpeechText())
        facts.text = text;
    const AdviceBase& base = advice->GetCurrent().base;
    facts.shape.identifier = base.junctionItemId;
    facts.shape.second = base.nextItemId;
    for (const LaneEntry& lane : base.lanes.lanes)
        facts.lanes.emplace_back(lane.value, lane.recommended != 0);
    if (base.junctionIterator && base.junctionIterator->IsValid())
        for (const GeoPoint& point : base.junctionIterator->Current().geometry)
            facts.shape.entries.push_back(PackPoint(point));
    return facts;
}

bool UpdateMapObjectFromAdvice(MapObjectDescription& held, const AdviceIteratorPtr& advice,
                               const six::IntfPtr<IRetrievalEngine>& engine)
{
    if (!advice || !advice->IsValid())
        return false;
    SpokenAdvicePtr spoken = advice->Get();
    return spoken && UpdateMapObject(held, *spoken, engine);
}
