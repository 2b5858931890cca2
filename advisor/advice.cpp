/*
 * Wires a default-built advice base to a fresh signpost and the process-wide junction view.
 */
#include "advisor/advice.h"

#include <new>

SharedJunctionView& SharedJunctionView::Instance()
{
    static SharedJunctionView record;
    return record;
}

AdviceBase::AdviceBase() : signpostRef(new (std::nothrow) AdviceSignpost), junctionView(&SharedJunctionView::Instance())
{}
