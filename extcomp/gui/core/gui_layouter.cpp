#include "extcomp/gui/core/gui_layouter.h"

#include "extcomp/gui/core/gui_object.h"

CGUILayouter::CGUILayouter(CGUIObject* object)
{
    if (object)
        SetObject(object);
}

void CGUILayouter::SetObject(CGUIObject* object)
{
    m_object = object;
    if (object)
        object->SetLayouter(this);
}
