/*
 * Fills the TMC detail popup from one sign post record, or closes it when the source no longer has
 * the message. Do checks the target and asks the source; a record goes to Fill, a false answer to
 * CloseGoneMessage. Fill first loads a layout into the popup and then looks the controls up by id,
 * so the loading has to come before the lookups in the popup. CloseGoneMessage chains three
 * commands, close, message box and reopen, and executes only the first.
 */
#include "app/fillers/tmc_detail_filler.h"

#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/sign_post_control.h"
#include "app/controls/text_field.h"
#include "app/controls/tmc_entry_control.h"
#include "app/dialog_table.h"
#include "app/fillers/status_fillers.h"
#include "app/fillers/tmc_dialog_fillers.h"
#include "app/general_helper.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_cmds.h"

namespace {

using tmcfill::Checked;
using tmcfill::CheckedAs;
using tmcfill::Report;

// A field without a label keeps what the layout gave it.
void SetFieldText(CGUIObject* popup, int32_t id, const char* name, const CTextString& text)
{
    // A control of another type is passed over without a report, unlike those fetched through
    // CheckedAs, which is handed a message for that case. The name only serves the lookup.
    auto* field = dynamic_cast<CGUITextField*>(Checked(popup, id, name));
    if (field && field->GetLabel())
        field->SetLabelText(text);
}

// Mirrors the object's place at y = 0 and keeps x and size. A button at -40 goes to 40, and a
// second call would take it back, so it must run once per loaded layout.
void NegateY(CGUIObject& object)
{
    object.Reposition(object.GetX(), -object.GetY(), object.GetWidth(), object.GetHeight(), nullptr);
}

// A builder's command that cannot be handed on goes back to the handler for deletion.
void Drop(CGUICommand* command)
{
    // Null is accepted because the callers may have no follow-up command to drop.
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

} // namespace

CTMCDetailFillerCmd::CTMCDetailFillerCmd(ui::ObjectId targetId,
                                         std::unique_ptr<IFillerDataSource<SignPostInfoData>> formatter)
    : CFillerCmdOf<SignPostInfoData>(targetId, std::move(formatter))
{}

// A null formatter becomes a null source and not a source wrapped around null, so that the test of
// Source() in Do catches it and the run ends without a change.
CTMCDetailFillerCmd::CTMCDetailFillerCmd(ui::ObjectId targetId, std::unique_ptr<CSignPostInfoFormatter> formatter)
    : CTMCDetailFillerCmd(
          targetId,
          formatter ? std::make_unique<CFormatterSource<CSignPostInfoFormatter, SignPostInfoData>>(std::move(formatter))
                    : std::unique_ptr<IFillerDataSource<SignPostInfoData>>())
{}

void CTMCDetailFillerCmd::Do()
{
    RunDo("CTMCDetailFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        // Tested apart from the cast below, which gives null both for no object and for one of the
        // wrong type; this way each has its own message.
        if (!GetTarget())
            throw Report("CTMCDetailFillerCmd::Do: The GUI object pointer is NULL.\n");
        auto* popup = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!popup)
            throw Report("CTMCDetailFillerCmd::Do: The GUI object is not a composite object.\n");
        if (!Source())
            return;
        SignPostInfoData record;
        // A false answer is not treated as an error here: it means the message is gone.
        if (Source()->GetData(record))
            Fill(*popup, record);
        else
            CloseGoneMessage();
    });
}

void CTMCDetailFillerCmd::Fill(CGUICompositeObject& popup, const SignPostInfoData& record)
{
    CGUI* root = CGUI::GetInstance();
    // This runs before the layout is loaded, so the button must already be found under the root at
    // this point.
    if (!record.hasLocation)
        Checked(root, kShowOnMapButtonId, "button 'show in map'")->SetInvisible(true);

    // The record's order is not the popup's: slots 0, 1, 2 and 3 go to the fourth, first, third
    // and second field.
    const CTextString& fourth = record.locationTexts[0];
    const CTextString& first = record.locationTexts[1];
    const CTextString& third = record.locationTexts[2];
    const CTextString& second = record.locationTexts[3];
    // Only the first and fourth texts decide on the layout; an empty second or third still gets
    // the full one.
    const bool full = first.GetLength() > 0 && fourth.GetLength() > 0;
    CGUIFactory* factory = CGUIFactory::GetInstance();
    if (!factory)
        throw Report("CTMCDetailFillerCmd::Do: There is no factory to load the layout dialog.\n");
    popup.AddObject(factory->LoadDialogFromFile(DialogFolder +
                                                GetDialogTable().GetDialogFilename(full ? kFullLayout : kShortLayout)));
    // The result is not used: the call checks that the layout just loaded brought the button with
    // it.
    Checked(&popup, kShowOnMapButtonId, "Show in map button TMC");

    // The short layout is not searched for the arrow or the four fields, so a single location text
    // is not shown there.
    if (full) {
        auto* direction = CheckedAs<CGUIImage>(&popup, kDirectionImageId, "traffic direction image",
                                               "CTMCDetailFillerCmd::Do: The traffic direction image is no image.\n");
        // Flag 0 picks the image after the base one; any other value picks the base image itself.
        direction->SetImage(kDirectionImage + (record.flag == 0 ? 1 : 0), false);
        SetFieldText(&popup, kFirstFieldId, "1st text field of TMC detail pop-up", first);
        SetFieldText(&popup, kSecondFieldId, "2nd text field of TMC detail pop-up", second);
        SetFieldText(&popup, kThirdFieldId, "3rd text field of TMC detail pop-up", third);
        SetFieldText(&popup, kFourthFieldId, "4th text field of TMC detail pop-up", fourth);
    }

    CheckedAs<CNavTextFieldAutoFontSize>(
        &popup, kDetailFieldId, "detail text field of TMC detail pop-up",
        "CTMCDetailFillerCmd::Do: The detail text field is no text field that fits its font.\n")
        ->SetText(record.mainText);

    CGUIObject* sign = Checked(&popup, kRoadSignId, "route name text field");
    // An empty road number hides the control before its type is looked at. Otherwise either of two
    // control types will do, and in the text field the foreground colours the frame, not the text.
    if (record.roadNumber.GetLength() == 0) {
        sign->SetInvisible(true);
    } else if (auto* post = dynamic_cast<CNavSignPostControl*>(sign)) {
        post->SetText(record.roadNumber);
        post->SetBackgroundColour(record.background);
        post->SetTextColour(record.foreground, record.foreground, record.foreground, record.foreground);
    } else if (auto* field = dynamic_cast<CNavTextField*>(sign)) {
        field->SetLabelText(record.roadNumber);
        field->SetBackgroundColor(record.background);
        field->SetFrameColor(record.foreground);
    } else {
        throw Report("CTMCDetailFillerCmd::Do: The route name text field is no road sign.\n");
    }

    auto* entry = CheckedAs<CNavTMCEntryControl>(
        &popup, kEntryControlId, "entry control in TMC detail pop-up",
        "CTMCDetailFillerCmd::Do: The entry control in the TMC detail pop-up is no TMC entry control.\n");
    // Each of the three labels is optional, and a layout without one just does not show that text.
    if (entry->GetLabel())
        entry->SetLabelText(record.distanceValue);
    if (entry->GetSecondLabel())
        entry->SetSecondLabelText(record.distanceUnit);
    if (entry->GetThirdLabel())
        entry->SetThirdLabelText(record.countryCode);
    AddTmcEntryIcons(*entry, record.pictures);

    // All four buttons are fetched before the choice below, so a missing one is found before
    // cancel, avoid or ignore is hidden or moved.
    CGUIObject* cancel = Checked(&popup, kCancelButtonId, "cancel button in TMC detail pop-up");
    CGUIObject* avoid = Checked(&popup, kAvoidButtonId, "avoid button in TMC detail pop-up");
    CGUIObject* ignore = Checked(&popup, kIgnoreButtonId, "ignore button in TMC detail pop-up");
    CGUIObject* showOnMap = Checked(root, kShowOnMapButtonId, "button 'show in map'");
    // State 1 leaves cancel as the way out; any other state offers avoid and ignore instead.
    if (record.decisionState == 1) {
        avoid->SetInvisible(true);
        ignore->SetInvisible(true);
    } else {
        cancel->SetInvisible(true);
    }
    // The popup file keeps the buttons' places above the popup's top; each fill loads the
    // popup afresh, so this turns them the right way once.
    for (CGUIObject* button : {cancel, avoid, ignore, showOnMap})
        NegateY(*button);
    popup.BringToFront(showOnMap);
    popup.InvalidateArea();
}

void CTMCDetailFillerCmd::CloseGoneMessage()
{
    CGUI* root = CGUI::GetInstance();
    // With no root or an empty one the count is 0, and the test below keeps the unsigned dialogs -
    // 1 from wrapping. With three dialogs the top one is at index 2.
    const uint32_t dialogs = root ? root->GetNumberOfObjects() : 0;
    CGUIObject* top = dialogs > 0 ? root->GetObjectByIndex(dialogs - 1) : nullptr;
    // Stays null when there is no dialog at all, and the message box then gets no follow-up.
    CGUICommand* reopen = nullptr;
    if (top && top->GetID() == kMapDialogId)
        reopen = new CApplyTMCSelectionCmd();
    else if (top)
        reopen = NewTMCDialogFillerCmd(CTMCDialogFillerCmd::kTmcDialogObject);

    CAppBuilders& builders = GetAppBuilders();
    CGUICommand* box = nullptr;
    // The commands are built last to first, each handed to the one that precedes it. If the
    // builder throws, reopen has not been taken over and is dropped here.
    try {
        box = builders.messageBoxRequester(kGoneText, MessageBoxIcon::kInformation, kGoneButtonText, reopen, {});
    } catch (...) {
        Drop(reopen);
        throw;
    }
    CGUICommand* close = nullptr;
    // By now reopen has been handed to the box, so only the box is dropped on a failure.
    try {
        close = builders.navDestroyPopupCmd(kMessagePopup, ui::ObjectId{}, false, box);
    } catch (...) {
        Drop(box);
        throw;
    }
    GetGeneralHelper().ExecuteCommand(close);
}
