/*
 * Lets the base factory load a text or a control and then scales its geometry, horizontal values
 * by m_scaleX and vertical ones by m_scaleY. With a factor of 0x18000, which is 1.5, a width of
 * 200 becomes 300. What the base does not load comes back as null.
 */
#include "app/gui_scaled_factory.h"

#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_scrollable_list.h"
#include "extcomp/gui/core/gui_text.h"

CGUIText* CGUIScaledFactory::LoadText()
{
    CGUIText* text = CGUIFactory::LoadText();
    if (!text)
        return nullptr;
    text->SetOffset(ScaleFixed(text->GetOffsetX(), m_scaleX), ScaleFixed(text->GetOffsetY(), m_scaleY));
    text->SetWidth(ScaleFixed(text->GetWidth(), m_scaleX));
    text->SetHeight(ScaleFixed(text->GetHeight(), m_scaleY));
    return text;
}

CGUIObject* CGUIScaledFactory::LoadControl(int32_t classId)
{
    CGUIObject* object = CGUIFactory::LoadControl(classId);
    if (!object)
        return nullptr;
    // The base's form only stores the geometry; no control lays itself out for it.
    object->CGUIObject::Reposition(ScaleFixed(object->GetX(), m_scaleX), ScaleFixed(object->GetY(), m_scaleY),
                                   ScaleFixed(object->GetWidth(), m_scaleX), ScaleFixed(object->GetHeight(), m_scaleY),
                                   nullptr);
    // The label keeps an offset of its own, which the button's Reposition above leaves alone, so
    // it is scaled separately.
    if (classId == kImageButton) {
        if (CGUIText* label = static_cast<CGUIButton*>(object)->GetLabel())
            label->SetOffset(ScaleFixed(label->GetOffsetX(), m_scaleX), ScaleFixed(label->GetOffsetY(), m_scaleY));
    } else if (classId == kScrollableList) {
        auto* list = static_cast<CGUIScrollableList*>(object);
        try {
            // The row height first: the spacing setter checks the pitch against it.
            list->SetRowHeight(ScaleFixed(list->GetRowHeight(), m_scaleY));
            list->SetSpacing(ScaleFixed(list->GetSpacing(), m_scaleY));
            list->SetMaxHeight(ScaleFixed(list->GetMaxHeight(), m_scaleY));
        } catch (...) {
            // The setters may throw while only this function holds the object, so it is deleted
            // before the error goes on.
            delete object;
            throw;
        }
    }
    return object;
}
