// In a unit of its own: the advisor's advice types and the routing network's do not meet in one
// unit.
#include "advisor/advice_list.h"
#include "navilib/core_view_drawers.h"

const Advice* CurrentAdviceOf(const AdviceIteratorPtr& advice)
{
    if (!advice || !advice->IsValid())
        return nullptr;
    return &advice->GetCurrent();
}
