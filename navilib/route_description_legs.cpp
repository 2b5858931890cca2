#include "navilib/route_description.h"

#include "advisor/advisor.h"
#include "mapdata/map_object.h"
#include "navilib/road_attributes.h"

// Kept apart from the route point list: the advisor's headers cannot meet the route planner's.
void AppendLegDescription(RouteDescriptionList& list, const RouteResult& route, const RouteDescriptionSources& sources)
{
    if (route.status != kRouteStatusUsable)
        return;
    const Onboard::AdvisorFactory create = sources.createAdvisor ? sources.createAdvisor : CreateAdvisor;
    AdvisorPtr advisor = create(sources.engine, route, sources.advisorArchive, sources.settings);
    AdviceIteratorPtr advices = advisor ? advisor->BuildAdvices() : AdviceIteratorPtr();
    if (!advices)
        return;
    std::vector<RouteDescriptionEntry> leg;
    for (bool valid = advices->IsValid(); valid; valid = advices->Next()) {
        SpokenAdvicePtr advice = advices->Get();
        if (!advice)
            continue;
        RouteDescriptionEntry entry;
        advice->GetJunctionIterator(entry.mapItem);
        // A list shows the plain text: the recorded voices' sentences are tokens in brackets.
        entry.text = CutAtLastDestinationSign(advice->GetPlainText(), entry.cut);
        entry.pictograms = advice->GetPictograms();
        entry.distance = advice->GetDistanceToJunction();
        MapObjectPtr object;
        const int32_t id = AdviceObjectId(*advice);
        if (sources.engine && id >= 0)
            sources.engine->GetObject(object, id);
        entry.attribute = object ? object->GetAttributeByte() : -1;
        if (!leg.empty())
            leg.back().sectionEndItem = id;
        leg.push_back(std::move(entry));
    }
    // The advisor's walk ends at the leg's destination junction: its last advice.
    if (!leg.empty())
        leg.back().destination = true;
    for (RouteDescriptionEntry& entry : leg)
        list.Append(std::move(entry));
}
