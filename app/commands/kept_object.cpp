#include "app/commands/kept_object.h"

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_trace.h"

CGUIObject* FindRootObject(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

CGUIObject* NeedRootObject(int32_t id, const char* missingText)
{
    CGUIObject* object = FindRootObject(id);
    if (!object) throw CGUITrace::ReportError("ERROR: ", CTextString(missingText));
    return object;
}

CGUIObject* NeedKeptObject(CKeptObject& kept, int32_t id, const char* className, const char* missingText)
{
    if (kept.IsGone())
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) + "::Do: The object with ID " + CTextString(id) +
                                                    " was deleted while the command ran.\n");
    if (!kept.Get()) kept.Hold(FindRootObject(id));
    if (!kept.Get()) throw CGUITrace::ReportError("ERROR: ", CTextString(missingText));
    return kept.Get();
}

void BringObjectToFront(CGUIObject* object)
{
    if (object && object->GetParent()) object->GetParent()->BringToFront(object);
}
