/*
 * Shared helpers for the interface code: checked lookups, one-shot posting of commands, building
 * of popups and access to the parts of a cyclic control's entry. The checked lookups end in Fail,
 * which throws, so a caller gets either a usable pointer or an exception. Popup commands are built
 * in two steps, the follow-up first and then the load command that carries it, and WrapFollowUp
 * takes the follow-up back out of the handler when the second step fails. The NHelper accessors go
 * through GetLayout before they look for a part, so a missing layout is reported first.
 */
#include "app/general_helper.h"

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/complex_list.h"
#include "app/controls/keyboard.h"
#include "app/dialog_table.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Never returns, so code after a failed check may use the pointer without testing it again. The
// line break is added here, and the messages are passed without one.
[[noreturn]] void Fail(const CTextString& text)
{
    throw CGUITrace::ReportError("ERROR: ", text + "\n");
}

// Builds the load command around a follow-up that is already the handler's: when the load
// command cannot be built, the follow-up goes again rather than idle for good.
template <class Build> CGUICommand* WrapFollowUp(CGUICommand* followUp, Build build)
{
    CGUICommand* command = nullptr;
    try {
        command = build(followUp);
    } catch (...) {
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(followUp);
        // Thrown on after the clean-up, so that the caller sees the builder's own error.
        throw;
    }
    // A builder that hands back null without throwing needs the same clean-up; the caller then
    // receives the null.
    if (!command) {
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(followUp);
    }
    return command;
}

} // namespace

CGeneralHelper& GetGeneralHelper()
{
    // Made on the first call and shared from then on, so the start text and the start flag set by
    // one caller are seen by the others.
    static CGeneralHelper helper;
    return helper;
}

CGUIObject* CGeneralHelper::GetAndCheckObjectByID(CGUIObject* parent, int32_t id)
{
    // A null parent ends in the same error as an id that is not found.
    CGUIObject* object = parent ? parent->GetObjectByID(id) : nullptr;
    if (!object)
        Fail("CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID " + CTextString(id) +
             " is NULL.");
    return object;
}

CGUIObject* CGeneralHelper::GetAndCheckObjectByID(CGUIObject* parent, int32_t id, const CTextString& context)
{
    CGUIObject* object = parent ? parent->GetObjectByID(id) : nullptr;
    // The context tells apart callers that look for the same id: id 12 with the context Title
    // reads "ID 12 (Title) is NULL".
    if (!object)
        Fail("CGeneralHelper::GetAndCheckObjectByID: The pointer of the object with ID " + CTextString(id) + " (" +
             context + ") is NULL.");
    return object;
}

CGUICompositeObject* CGeneralHelper::GetAndCheckParent(CGUIObject* object)
{
    CGUICompositeObject* parent = object ? object->GetParent() : nullptr;
    if (!parent)
        Fail("CGeneralHelper::GetAndCheckParent: The pointer of the parent of the object is NULL.");
    return parent;
}

void CGeneralHelper::ExecuteCommand(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // A null command stops here and never reaches the handler, so a builder's result can be passed
    // in without a check.
    if (!command || !handler)
        return;
    // The order matters: the removal is asked for a command the handler already holds. After that
    // the handler decides when it is deleted, so callers must not use the pointer again.
    handler->AddCommand(command);
    handler->RemoveCommand(command);
}

// Callers must store the result in place of the pointer they passed, because the old target may be
// deleted here or a new text made. With both null nothing happens and null comes back.
CGUIText* CGeneralHelper::AssignText(CGUIText* target, const CGUIText* source)
{
    if (!source) {
        delete target;
        return nullptr;
    }
    if (!target)
        return new CGUIText(*source);
    *target = *source;
    return target;
}

CGUICommand* CGeneralHelper::LoadPopup(ui::ObjectId parentObjectId, ui::ObjectId fadeRectangleId, int32_t origin)
{
    CAppBuilders& builders = GetAppBuilders();
    const int32_t sourceDialog = GetDialogTable().GetDialogIDByObjectHandle(parentObjectId);
    CGUICommand* followUp = builders.navHandleSaveTargetPopupCmd(0, sourceDialog, fadeRectangleId, true, origin);
    // The lambda captures by reference, which works because WrapFollowUp calls it before this
    // method returns; it must not be kept for later.
    return WrapFollowUp(followUp, [&](CGUICommand* next) {
        return builders.navLoadPopupCmd(ui::DLG_SAVE_TARGET_POPUP, parentObjectId, fadeRectangleId, next,
                                        {.loadKeyboard = true});
    });
}

CGUICommand* CGeneralHelper::LoadStoreRoutePopup(ui::ObjectId parentObjectId, ui::ObjectId fadeRectangleId)
{
    CAppBuilders& builders = GetAppBuilders();
    // The follow-up gets the fixed fade rectangle, while the fadeRectangleId argument goes to the
    // load command.
    CGUICommand* followUp = builders.navHandleStoreRoutePopupCmd(0, 0, ui::OBJ_FADE_RECTANGLE, true);
    return WrapFollowUp(followUp, [&](CGUICommand* next) {
        return builders.navLoadPopupCmd(ui::DLG_STORE_ROUTE_POPUP, parentObjectId, fadeRectangleId, next,
                                        {.loadKeyboard = true});
    });
}

namespace NHelper {

namespace {

// Finds a part by its place among the layout's children and not by its id, so the order of the
// children in the dialog must not change. GetLayout throws rather than return null, which is why
// its result is used directly. The message is the accessor's own, so the report names the call
// that failed.
CGUIObject* Part(CGUICompositeObject* control, uint32_t index, uint32_t part, const char* message)
{
    CGUIObject* object = GetLayout(control, index)->GetObjectByIndex(part);
    if (!object)
        Fail(message);
    return object;
}

} // namespace

CGUICompositeObject* GetLayout(CGUICompositeObject* control, uint32_t index)
{
    // A null control, a missing child and a child that is not a composite all end in the same
    // error.
    auto* layout = control ? dynamic_cast<CGUICompositeObject*>(control->GetObjectByIndex(index)) : nullptr;
    if (!layout)
        Fail("NHelper::GetLayout: Pointer to layout of horizontal cyclic control is NULL.");
    return layout;
}

CGUIObject* GetPOIImage(CGUICompositeObject* control, uint32_t index)
{
    return Part(control, index, 0, "NHelper::GetPOIImage: Pointer to image of horizontal cyclic control is NULL.");
}

CGUIObject* GetTextField1(CGUICompositeObject* control, uint32_t index)
{
    return Part(control, index, 1,
                "NHelper::GetTextField1: Pointer to text field #1 of horizontal cyclic control is NULL.");
}

CGUIObject* GetTextField2(CGUICompositeObject* control, uint32_t index)
{
    return Part(control, index, 2,
                "NHelper::GetTextField2: Pointer to text field #2 of horizontal cyclic control is NULL.");
}

CGUIObject* GetButtonLeft(CGUICompositeObject* control, uint32_t index)
{
    return Part(control, index, 3,
                "NHelper::GetButtonLeft: Pointer to left button of horizontal cyclic control is NULL.");
}

CGUIObject* GetButtonRight(CGUICompositeObject* control, uint32_t index)
{
    return Part(control, index, 4,
                "NHelper::GetButtonRight: Pointer to right button of horizontal cyclic control is NULL.");
}

} // namespace NHelper

void CGeneralHelper::SetListSource(CNavComplexList* list, CNavKeyboard* keyboard, int32_t layout)
{
    if (list)
        list->SetListSource(keyboard, layout);
}

CGUIObject* CGeneralHelper::LoadKeyboardPopup(CGUICompositeObject* target)
{
    constexpr ui::DialogId kKeyboardPopupDialog = ui::DLG_KEYBOARD;
    constexpr int32_t kLayoutDialogs[3] = {63, 64, 65};
    const CTextString name = DialogFolder + GetDialogTable().GetDialogFilename(kKeyboardPopupDialog);
    CGUIObject* popup = CGUIFactory::GetInstance()->LoadDialogFromFile(name);
    // The cast gives null both for a popup that did not load and for one that is no keyboard, so
    // neither is given layouts. A keyboard in mode 0 is left without them too.
    if (auto* keyboard = dynamic_cast<CNavKeyboard*>(popup); keyboard && keyboard->GetMode() != 0) {
        try {
            keyboard->SetKeyboardLayouts(kLayoutDialogs[0], kLayoutDialogs[1], kLayoutDialogs[2]);
        } catch (...) {
            // The popup has no parent until AddObject below, so nobody else would delete it when
            // the layouts cannot be set.
            delete popup;
            throw;
        }
    }
    // A popup that did not load is still offered: the target reports it.
    target->AddObject(popup);
    return popup;
}
