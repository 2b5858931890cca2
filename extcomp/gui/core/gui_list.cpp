#include "extcomp/gui/core/gui_list.h"

#include "extcomp/gui/core/gui_trace.h"

namespace gui_list_detail {

void ReportInconsistency(const char* text)
{
    // Reported only: the list goes on with what it has.
    CGUITrace::ReportError("ERROR: ", text);
}

} // namespace gui_list_detail
