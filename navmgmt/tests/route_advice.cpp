/*
 * Turns a spec into an advice list with a single entry and returns an iterator over it, so tests
 * can present a current advice with chosen distances, street and progress. Each pictogram kind
 * becomes an object of its own.
 */
#include "navmgmt/tests/route_advice.h"

#include "advisor/advice_list.h"

AdviceIteratorPtr MakeRouteAdvice(const RouteAdviceSpec& spec)
{
    Advice advice;
    advice.text = L"advice";
    advice.base.toStreet.Set(spec.toStreet);
    advice.base.distance = spec.manoeuvreDistance;
    advice.base.remainingLength = spec.remainingLength;
    advice.base.remainingDuration = static_cast<float>(spec.remainingSeconds);
    advice.base.approachProgress = spec.progress;
    for (const int32_t kind : spec.pictograms) {
        six::RefCntPtr<ManoeuvrePictogram> pictogram(new ManoeuvrePictogram);
        pictogram->kind = kind;
        advice.base.pictograms.push_back(pictogram);
    }
    AdviceList list;
    list.AddAdvice(advice);
    return AdviceIteratorPtr(new AdviceIterator(list, nullptr, 0, false));
}
