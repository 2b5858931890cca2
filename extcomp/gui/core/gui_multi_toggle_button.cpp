#include "extcomp/gui/core/gui_multi_toggle_button.h"

#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_trace.h"

CGUIMultiToggleButton::CGUIMultiToggleButton() = default;

CGUIMultiToggleButton::CGUIMultiToggleButton(int32_t x, int32_t y, int32_t width, int32_t height,
                                             CGUICompositeObject* parent, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{}

void CGUIMultiToggleButton::AddObject(CGUIObject* object)
{
    // Adding runs through here again when the child takes its parent; it is counted once.
    if (object && !m_children.Contains(object))
        object->SetInvisible(GetNumberOfObjects() != 0);
    CGUICompositeObject::AddObject(object);
}

int32_t CGUIMultiToggleButton::FindVisibleChild()
{
    int32_t index = 0;
    for (auto it = m_children.GetFirst(); it.IsValid(); ++it, ++index)
        if (!(*it)->IsInvisible())
            return index;
    return -1;
}

int32_t CGUIMultiToggleButton::GetIndexOfVisibleChild()
{
    const int32_t index = FindVisibleChild();
    if (index < 0)
        throw CGUITrace::ReportError(
            "ERROR: ", "CGUIMultiToggleButton::GetIndexOfVisibleChild: Error, all childs are invisible\n");
    return index;
}

CGUIObject* CGUIMultiToggleButton::GetVisibleChild()
{
    return GetObjectByIndex(static_cast<uint32_t>(GetIndexOfVisibleChild()));
}

bool CGUIMultiToggleButton::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    const uint32_t count = GetNumberOfObjects();
    if (!pressed || pressed == this || count < 2)
        return false;
    const int32_t shown = FindVisibleChild();
    // With every face hidden there is nothing to step from: the first face comes back.
    if (shown < 0) {
        GetObjectByIndex(0)->SetInvisible(false);
        return false;
    }
    const uint32_t next = static_cast<uint32_t>(shown) + 1 == count ? 0 : static_cast<uint32_t>(shown) + 1;
    GetObjectByIndex(next)->SetInvisible(false);
    // The shown face, not the clicked descendant of a composite face, steps aside.
    GetObjectByIndex(static_cast<uint32_t>(shown))->SetInvisible(true);
    return false;
}

void CGUIMultiToggleButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIMultiToggleButton");
    CGUICompositeObject::ReadFromStream();
}
