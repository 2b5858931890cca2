#include "app/commands/kept_object.h"

#include <string>

#include "app/config_reader.h"
#include "app/controls/picture_animator.h"
#include "app/dialog_table.h"

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/clock.h"

CGUIObject* FindRootObject(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

CGUIObject* NeedRootObject(int32_t id, const char* missingText)
{
    CGUIObject* object = FindRootObject(id);
    if (!object)
        throw CGUITrace::ReportError("ERROR: ", CTextString(missingText));
    return object;
}

CGUIObject* NeedKeptObject(CKeptObject& kept, int32_t id, const char* className, const char* missingText)
{
    if (kept.IsGone())
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) + "::Do: The object with ID " + CTextString(id) +
                                                    " was deleted while the command ran.\n");
    if (!kept.Get())
        kept.Hold(FindRootObject(id));
    if (!kept.Get())
        throw CGUITrace::ReportError("ERROR: ", CTextString(missingText));
    return kept.Get();
}

void BringObjectToFront(CGUIObject* object)
{
    if (object && object->GetParent())
        object->GetParent()->BringToFront(object);
}

// The dialog after the start animation.
constexpr ui::DialogId kStartDialog = ui::DLG_BUSY_ANIMATION;

// The start animation's two animators end at the end of their sequence and go; an animator
// that never got its thread is not running, so the wait ends.
void EndStartAnimation()
{
    for (int32_t id : {CNavPictureAnimator::kFirstStartAnimation, CNavPictureAnimator::kSecondStartAnimation}) {
        auto* animator = dynamic_cast<CNavPictureAnimator*>(FindRootObject(id));
        if (!animator)
            continue;
        animator->StopAnimation(false);
        while (animator->IsRunning())
            plat::Sleep(10);
        delete animator;
    }
    // Dialog 74 from the start-up folder, by the last component of its table name.
    const std::string path = GetDialogTable().GetDialogFilename(kStartDialog).GetData();
    const std::string::size_type slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    CGUIObject* dialog = nullptr;
    try {
        dialog = CGUIFactory::GetInstance()->LoadDialogFromFile(StartDialogFolder +
                                                                CTextString(last.c_str(), 0, CTextString::kUtf8));
    } catch (const CGUIException&) {
        dialog = nullptr; // reported by the factory; the switch goes on without it
    }
    if (!dialog)
        return;
    if (CGUI* root = CGUI::GetInstance())
        dialog->SetParent(root);
    else
        delete dialog;
}
