#include "extcomp/gui/core/gui_input_source.h"

namespace {

CGUIInputSource* g_current = nullptr;

} // namespace

CGUIInputSource* CGUIInputSource::GetCurrent()
{
    return g_current;
}

void CGUIInputSource::SetCurrent(CGUIInputSource* source)
{
    g_current = source;
}

void CGUIInputSource::DeleteInstance()
{
    CGUIInputSource* source = g_current;
    g_current = nullptr;
    delete source;
}
