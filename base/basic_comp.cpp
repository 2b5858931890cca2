/*
 * Tests that the library is open before passing the error on.
 */
#include "base/basic_comp.h"

#include "base/component_error.h"

bool BasicComp::CheckError(const ComponentError* error) const
{
    if (!IsNaviLibOpen(context_))
        return false;
    return ReportComponentError(error);
}
