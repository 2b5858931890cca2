/*
 * Raises every code with one component and one fixed severity.
 */
#include "addresssearch/address_error.h"

#include "base/component_error.h"

void RaiseAddressError(int32_t code)
{
    RaiseComponentError(kComponentStreetIndex, code, kSeverityError, {}, {}, -1);
}
