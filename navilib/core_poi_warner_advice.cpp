// In a unit of its own: the advisor's advice types and the routing network's do not meet in one
// unit.
#include "advisor/advisor.h"
#include "advisor/advice_list.h"

RouteItemSequencePtr AdviceRouteLinks(const AdviceIteratorPtr& advice)
{
    if (!advice || !advice->IsValid())
        return {};
    return advice->GetCurrent().base.junctionIterator;
}
