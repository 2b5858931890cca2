/*
 * Forwards advisor errors to RaiseComponentError with the advisor's fixed component and severity.
 */
#include "advisor/advisor_errors.h"

#include "base/component_error.h"

void RaiseAdvisorError(int32_t code, std::wstring_view text, int32_t line)
{
    RaiseComponentError(kComponentGuidanceAdvisor, code, kSeverityError, text, std::wstring_view(), line);
}
