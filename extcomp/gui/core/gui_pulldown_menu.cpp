/*
 * Stacks children in a column and shows or hides those below the first by switching their
 * invisible and passive flags and resizing the menu. AddObject and RemoveObject keep the running
 * column height that Open applies; Close goes back to the height of the first child. Clicks and
 * lost focus both ask the event handler for the pressed object to decide whether the menu opens or
 * closes.
 */
#include "extcomp/gui/core/gui_pulldown_menu.h"

#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"

CGUIPulldownMenu::CGUIPulldownMenu()
{
    SetFocusBoundary(true);
}

CGUIPulldownMenu::CGUIPulldownMenu(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                   int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    SetFocusBoundary(true);
}

void CGUIPulldownMenu::AddObject(CGUIObject* object)
{
    // Attaching calls back here through the child's SetParent: a child is stacked only once.
    const bool known = object && GetIndexOfObject(object) >= 0;
    CGUICompositeObject::AddObject(object);
    if (known)
        return;
    // Children of heights 20, 15 and 15 land at 0, 20 and 35 and leave a column of 50.
    object->Reposition(0, m_columnHeight, object->GetWidth(), object->GetHeight(), nullptr);
    m_columnHeight += object->GetHeight();
}

bool CGUIPulldownMenu::RemoveObject(CGUIObject* object)
{
    // Taken before the removal, so the child is not needed after it has left.
    const int32_t height = object ? object->GetHeight() : 0;
    if (!CGUICompositeObject::RemoveObject(object))
        return false;
    m_columnHeight -= height;
    return true;
}

void CGUIPulldownMenu::Open()
{
    for (uint32_t n = 1; n < GetNumberOfObjects(); ++n) {
        CGUIObject* item = GetObjectByIndex(n);
        item->SetInvisible(false);
        item->SetPassive(false);
    }
    SetFocusContainer(true);
    m_open = true;
    SetHeight(m_columnHeight);
}

void CGUIPulldownMenu::Close()
{
    // A nested call made while items are being hidden stops here; the outer call finishes the
    // work.
    if (m_closing)
        return;
    m_closing = true;
    for (uint32_t n = 1; n < GetNumberOfObjects(); ++n) {
        CGUIObject* item = GetObjectByIndex(n);
        item->SetInvisible(true);
        item->SetPassive(true);
    }
    SetFocusContainer(false);
    m_open = false;
    if (CGUIObject* header = GetObjectByIndex(0))
        SetHeight(header->GetHeight());
    m_closing = false;
}

bool CGUIPulldownMenu::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CGUIObject* header = GetObjectByIndex(0);
    if (!header)
        return false;
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    // A click on another child is consumed without opening or closing the menu.
    if (handler && handler->GetPressedObject() == header) {
        if (m_open)
            Close();
        else
            Open();
    }
    return true;
}

bool CGUIPulldownMenu::ReleaseFocus()
{
    if (HasFocus())
        InvalidateArea();
    // Without a pressed object the keys moved the focus; the menu stays as it is.
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    // A press on one of the menu's own items must not hide that item before its click is handled.
    if (pressed && !pressed->IsDescendantOf(this))
        Close();
    return true;
}

void CGUIPulldownMenu::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIPulldownMenu");
    m_open = CurrentStreamReader->ReadBool("Open") != 0;
    CGUICompositeObject::ReadFromStream();
}
