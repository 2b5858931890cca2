#include "app/commands/store_route_popups.h"

#include <string>

#include "app/builders.h"
#include "app/controls/db_text_field.h"
#include "app/controls/image.h"
#include "app/controls/search_input_field.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/stored_route_cmds.h"

namespace {

constexpr ui::ObjectId kNameField = ui::OBJ_ROUTE_NAME_FIELD;
constexpr ui::ObjectId kStoreButton = ui::OBJ_STORE_ROUTE_STORE;
constexpr ui::ObjectId kCancelButton = ui::OBJ_STORE_ROUTE_CANCEL;
constexpr ui::ObjectId kWaitPopupParent = ui::OBJ_TARGET_SELECTION_ROOT;

void ReadVersion(const char* className)
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) +
                                                    "::ReadFromStream: Incompatible class version! Current version "
                                                    "is 1, read version is " +
                                                    CTextString(version) + ".\n");
}

[[noreturn]] void Fail(const char* text)
{
    throw CGUITrace::ReportError("ERROR: ", text);
}

// A command built for another that could not be built goes back to the handler.
template <class Build> CGUICommand* BuildWith(CGUICommand* followUp, const Build& build)
{
    try {
        return build();
    } catch (...) {
        if (followUp)
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->RemoveCommand(followUp);
        throw;
    }
}

// Runs the popup's closing once; the follow-up goes with it.
void ClosePopup(ui::DialogId dialog, ui::ObjectId fadeRectangle, bool destroyKeyboard, CGUICommand* followUp)
{
    CGeneralHelper helper;
    helper.ExecuteCommand(BuildWith(followUp, [&] {
        return GetAppBuilders().navDestroyPopupCmd(dialog, fadeRectangle, destroyKeyboard, followUp);
    }));
}

// The closing after a failure; a failure of the closing itself is reported and dropped too.
void ClosePopupAfterFailure(ui::DialogId dialog, ui::ObjectId fadeRectangle, bool destroyKeyboard)
{
    try {
        ClosePopup(dialog, fadeRectangle, destroyKeyboard, nullptr);
    } catch (...) {
    }
}

CTextString CaughtText(const char* className, int32_t value)
{
    return CTextString(className) + "::Do: Caught an exception while executingthis command with given ID " +
           CTextString(value) + " .\n";
}

} // namespace

CNavHandleStoreRoutePopupCmd::CNavHandleStoreRoutePopupCmd() : CGUICommand(0) {}

CNavHandleStoreRoutePopupCmd::CNavHandleStoreRoutePopupCmd(int32_t button, int32_t mode, ui::ObjectId fadeRectangle,
                                                           bool destroyKeyboard)
    : CGUICommand(0), m_button(button), m_mode(mode), m_fadeRectangle(fadeRectangle), m_destroyKeyboard(destroyKeyboard)
{}

void CNavHandleStoreRoutePopupCmd::ReadFromStream()
{
    ReadVersion("CNavHandleStoreRoutePopupCmd");
    m_button = CurrentStreamReader->ReadInt("Button");
    m_mode = CurrentStreamReader->ReadInt("Mode");
    m_fadeRectangle = ui::ReadObjectId("FadeRectangleID");
    m_destroyKeyboard = CurrentStreamReader->ReadBool("DestroyKeyboard") != 0;
}

void CNavHandleStoreRoutePopupCmd::Do()
{
    try {
        if (m_button == kSetUp)
            SetUp();
        else if (m_button == kStore)
            Store();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", CaughtText("CNavHandleStoreRoutePopupCmd", m_button));
        ClosePopupAfterFailure(kPopup, m_fadeRectangle, m_destroyKeyboard);
    }
}

void CNavHandleStoreRoutePopupCmd::SetUp()
{
    auto* cancel = dynamic_cast<CGUIButton*>(FindRootObject(kCancelButton));
    auto* store = dynamic_cast<CGUIButton*>(FindRootObject(kStoreButton));
    if (!cancel || !store)
        Fail("CNavHandleStoreRoutePopupCmd::Do: One of the pointers is NULL.\n");
    cancel->SetCommand(GetAppBuilders().navDestroyPopupCmd(kPopup, m_fadeRectangle, m_destroyKeyboard, nullptr));
    store->SetCommand(new CNavHandleStoreRoutePopupCmd(kStore, m_mode, m_fadeRectangle, m_destroyKeyboard));
    try {
        auto* field = dynamic_cast<CNavExtended2LineTextField*>(FindRootObject(kNameField));
        CNavDbTextField* content = field ? field->GetDoubleTextField() : nullptr;
        CNavSearchInputField* input = content ? content->GetLine(1) : nullptr;
        if (!input)
            Fail("CNavHandleStoreRoutePopupCmd::Do: The name field has no input line.\n");
        input->SetFocus();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavHandleStoreRoutePopupCmd::Do: Could not set focus to input field.\n");
    }
}

void CNavHandleStoreRoutePopupCmd::Store()
{
    auto* field = dynamic_cast<CNavExtended2LineTextField*>(FindRootObject(kNameField));
    if (!field)
        Fail("CNavHandleStoreRoutePopupCmd::Do: Did not find the name text field object.\n");
    CNavDbTextField* content = field->GetDoubleTextField();
    if (!content)
        Fail("CNavHandleStoreRoutePopupCmd::Do: Did not find the double text field object.\n");
    CGUIText* label = content->GetLabel(1);
    if (!label)
        Fail("CNavHandleStoreRoutePopupCmd::Do: Did not find the route name label object.\n");
    // An empty name is handed on: the route storage refuses it with its own message.
    const CTextString name = label->GetText();
    CGUICommand* storage = nullptr;
    if (m_mode == kStoreRoute)
        storage = new CStoreRouteCmd(name, false);
    else if (m_mode == kRename)
        storage = new CRenameStoredRouteCmd(name, false);
    ClosePopup(kPopup, m_fadeRectangle, m_destroyKeyboard, storage);
}

CNavHandleWaitForSearchPopupCmd::CNavHandleWaitForSearchPopupCmd() : CGUICommand(0) {}

CNavHandleWaitForSearchPopupCmd::CNavHandleWaitForSearchPopupCmd(int32_t action, int32_t textId,
                                                                 ui::ObjectId fadeRectangle)
    : CGUICommand(0), m_fadeRectangle(fadeRectangle), m_action(action), m_textId(textId)
{}

void CNavHandleWaitForSearchPopupCmd::ReadFromStream()
{
    ReadVersion("CNavHandleWaitForSearchPopupCmd");
    m_action = CurrentStreamReader->ReadInt("Action");
    m_fadeRectangle = ui::ReadObjectId("FadeRectangleID");
    m_textId = CurrentStreamReader->ReadInt("TextID");
}

void CNavHandleWaitForSearchPopupCmd::Do()
{
    try {
        switch (m_action) {
        case kOpen: {
            CGUICommand* fill = new CNavHandleWaitForSearchPopupCmd(kFill, m_textId, ui::ObjectId{});
            CGeneralHelper helper;
            helper.ExecuteCommand(BuildWith(fill, [&] {
                // The popup is modal: input reaches only it while the search runs. The plain
                // builder serves where the set-up one is not installed (the popup then not modal).
                CAppBuilders& builders = GetAppBuilders();
                if (builders.navLoadPopupCmdSetUp.IsInstalled())
                    return builders.navLoadPopupCmdSetUp(kPopup, kWaitPopupParent, m_fadeRectangle, fill, {}, true,
                                                         false);
                return builders.navLoadPopupCmd(kPopup, kWaitPopupParent, m_fadeRectangle, fill, {});
            }));
            break;
        }
        case kClose:
            if (auto* animation = dynamic_cast<CNavImageAnimator*>(FindRootObject(kAnimationId)))
                animation->Stop();
            ClosePopup(kPopup, m_fadeRectangle, false, nullptr);
            break;
        case kFill: {
            CGUIObject* field = FindRootObject(kTextId);
            CGUIText* label = nullptr;
            if (auto* textField = dynamic_cast<CGUITextField*>(field))
                label = textField->GetLabel();
            else if (auto* button = dynamic_cast<CGUIButton*>(field))
                label = button->GetLabel();
            if (!label)
                Fail("CNavHandleWaitForSearchPopupCmd::Do: One of the pointers is NULL.\n");
            CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
            label->SetText(texts ? texts->GetText(m_textId) : CTextString());
            field->InvalidateArea();
            if (auto* animation = dynamic_cast<CNavImageAnimator*>(FindRootObject(kAnimationId)))
                animation->Start();
            break;
        }
        default:
            break;
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CaughtText("CNavHandleWaitForSearchPopupCmd", m_action));
        ClosePopupAfterFailure(kPopup, m_fadeRectangle, false);
    }
}
