/*
 * Fills the PIN information popup with its texts and the reset code, and binds its OK button to a
 * closing command. The popup and the button are looked up from the GUI root, not from the target,
 * because the target is usually the PIN popup to return to. The mode decides what follows the
 * closing: a command for the PIN popup, or nothing. That follow-up command is built first and then
 * handed to the closing command, which goes to the button last.
 */
#include "app/fillers/pin_info_filler.h"

#include <string>

#include "app/builders.h"
#include "app/dialog_table.h"
#include "app/fillers/status_fillers.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr ui::ObjectId kFadeRectangle = ui::OBJ_FADE_RECTANGLE;
constexpr int32_t kButtonStartAgain = 10;
constexpr int32_t kButtonAttachInfo = 9;

// The three texts, each with its object in the popup; the reset code goes into 663.
struct TextSlot {
    int32_t objectId;
    int32_t textId;
};
constexpr TextSlot kTexts[] = {{660, 810}, {661, 811}, {662, 812}};
constexpr int32_t kResetCodeObject = 663;

// An object that is missing or is no text field is skipped, so the other texts still appear.
void SetLabel(CGUIObject& popup, int32_t objectId, const CTextString& text)
{
    if (auto* field = dynamic_cast<CGUITextField*>(popup.GetObjectByID(objectId)))
        field->SetLabelText(text);
}

} // namespace

// The mode arrives by reference but is copied, so the caller's variable need not outlive the
// command. The target's ID is kept as well, since Do needs it to find the PIN dialog.
CShowPinInfoFillerCmd::CShowPinInfoFillerCmd(ui::ObjectId targetId,
                                             std::unique_ptr<IFillerDataSource<PinResetCodeData>> formatter,
                                             const int32_t& mode)
    : CFillerCmdOf<PinResetCodeData>(targetId, std::move(formatter)), m_dialogObjectHandle(targetId), m_mode(mode)
{}

// A null formatter gives an empty source rather than an adapter around nothing.
CShowPinInfoFillerCmd::CShowPinInfoFillerCmd(ui::ObjectId targetId, std::unique_ptr<CPinResetCodeFormatter> formatter,
                                             const int32_t& mode)
    : CShowPinInfoFillerCmd(
          targetId,
          formatter ? std::make_unique<CFormatterSource<CPinResetCodeFormatter, PinResetCodeData>>(std::move(formatter))
                    : std::unique_ptr<IFillerDataSource<PinResetCodeData>>(),
          mode)
{}

void CShowPinInfoFillerCmd::Do()
{
    RunDo("CShowPinInfoFillerCmd", [&] {
        PinResetCodeData record;
        // An unreadable PIN leaves the code empty; the popup still shows and closes.
        (void)Source()->GetData(record);
        CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
        CGUI* root = CGUI::GetInstance();
        CGUIObject* popup = root ? root->GetObjectByID(kInfoPopupObject) : nullptr;
        if (!popup || !texts)
            throw CGUITrace::ReportError("ERROR: ", "CShowPinInfoFillerCmd::Do: One of the pointers is NULL.\n");
        for (const TextSlot& slot : kTexts)
            SetLabel(*popup, slot.objectId, texts->GetText(slot.textId));
        // The code's characters are Latin-1; the popup has room for its 13 characters only.
        std::wstring code;
        // Stops at the first zero character or at the full length, so a code that fills the whole
        // array needs no terminator. The step through unsigned char keeps the upper half of
        // Latin-1 right: byte 0xE9 becomes U+00E9, where a signed char would first turn negative.
        for (size_t i = 0; i < kPinResetCodeLength && record.code[i] != '\0'; ++i)
            code.push_back(static_cast<wchar_t>(static_cast<unsigned char>(record.code[i])));
        SetLabel(*popup, kResetCodeObject, CTextString(code.c_str()));
        auto* ok = dynamic_cast<CGUIButton*>(root->GetObjectByID(kOkButton));
        if (!ok)
            throw CGUITrace::ReportError("ERROR: ", "CShowPinInfoFillerCmd::Do: One of the pointers is NULL.\n");
        CAppBuilders& builders = GetAppBuilders();
        // Stays null after a new PIN, and the closing command then has no follow-up.
        CGUICommand* back = nullptr;
        if (m_mode != kAfterNewPin) {
            // The handler command wants a dialog ID, while this filler only knows the object's
            // handle; the dialog table translates.
            const ui::DialogId pinDialog = GetDialogTable().GetDialogIDByObjectHandle(m_dialogObjectHandle);
            back =
                builders.navHandlePinProtectionPopupCmd(pinDialog, m_mode == 1 ? kButtonStartAgain : kButtonAttachInfo);
        }
        CGUICommand* close = nullptr;
        try {
            close = builders.navDestroyPopupCmd(kInfoPopupDialog, kFadeRectangle, false, back);
        } catch (...) {
            // Until the builder has returned, the follow-up command has no other owner. It is
            // removed here before the exception goes on.
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); handler && back)
                handler->RemoveCommand(back);
            throw;
        }
        // Bound only when everything is built, so a failure before this point leaves the button's
        // former command in place.
        ok->SetCommand(close);
        GetTarget()->InvalidateArea();
    });
}
