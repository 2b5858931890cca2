/*
 * Turns formatter records into controls for two views: the traffic message list and the filter
 * buttons. The list filler reads its record first, then sets the header, empties the list and,
 * message by message, loads an entry dialog, gives it to the list and fills it in place. Filling
 * an entry also wires its commands, one for the toggle and one that opens the message popup. The
 * filter filler uses a filter's number both as position in its button table and as key into the
 * counts. Errors raised here are exceptions made by Report and thrown inside the RunDo body.
 */
#include "app/fillers/tmc_dialog_fillers.h"

#include <string>

#include "app/behaviours.h"
#include "app/builders.h"
#include "app/config_reader.h"
#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/tmc_entry_control.h"
#include "app/dialog_table.h"
#include "app/fillers/status_fillers.h"
#include "app/general_helper.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

using tmcfill::Checked;
using tmcfill::CheckedAs;
using tmcfill::Report;
// The toggle's images (normal, pressed, highlighted, grayed out, focused) for an ignored and
// an avoided message.
constexpr int32_t kIgnoredToggle[5] = {545, 546, 545, 545, 545};
constexpr int32_t kAvoidedToggle[5] = {543, 544, 543, 543, 543};
constexpr int32_t kKindNoChoice = 1;
constexpr int32_t kKindIgnored = 2;
constexpr int32_t kKindAvoided = 3;
// Image ids from 1880 up are no pictures of the pack.
constexpr uint32_t kFirstNonImage = 1880;

// The filter buttons in filter order, with their names and texts.
struct FilterButton {
    // The id finds the control below the filler's target, the name goes into the error when it is
    // not found, and textId is looked up in the localisation handler.
    int32_t id;
    const char* name;
    int32_t textId;
};
// The position is the filter number: record.selected indexes this table and record.counts is
// searched by the same number. Reordering rows would therefore put counts and selection on the
// wrong buttons.
constexpr FilterButton kFilterButtons[] = {
    {620, "'all' filter button", 788},
    {447, "'on route' filter button", 251},
    {448, "'not on route: all' filter button", 252},
    {449, "'not on route: traffic jams' filter button", 253},
    {450, "'not on route: obstructions' filter button", 254},
    {451, "'not on route: weather warnings' filter button", 255},
};

// The number picks a file name from the dialog table, which is appended to DialogFolder. The
// caller owns the returned dialog, which is never null: each failure throws.
CGUICompositeObject* LoadEntryDialog(int32_t number)
{
    CGUIFactory* factory = CGUIFactory::GetInstance();
    if (!factory)
        throw Report("CTMCDialogFillerCmd::Do: There is no factory to load an entry dialog.\n");
    CGUIObject* loaded = factory->LoadDialogFromFile(DialogFolder + GetDialogTable().GetDialogFilename(number));
    // A null from the factory also gives a null cast, so a failed load and a dialog of another
    // class take the same path. Deleting null does nothing, so the delete below suits both.
    auto* entry = dynamic_cast<CGUICompositeObject*>(loaded);
    if (!entry) {
        delete loaded;
        throw Report("CTMCDialogFillerCmd::Do: The TMC entry dialog is not a composite object.\n");
    }
    return entry;
}

// A builder's command that cannot be handed on goes back to the handler for deletion.
void Drop(CGUICommand* command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

} // namespace

// Without a graphics wrapper the width counts as 0, which gives the full number of slots.
int32_t TmcEntryIconCount()
{
    const int32_t width = CurrentGfxWrap ? CurrentGfxWrap->GetScreenWidth() : 0;
    return width == 320 || width == 640 ? 2 : kSignPictureSlots;
}

// The limit counts slots looked at, not icons added. On a 320 pixel screen {0, 900, 901, 0} adds
// only 900: slot 0 is empty and slot 2 is never reached.
void AddTmcEntryIcons(CNavTMCEntryControl& control, const uint32_t (&icons)[kSignPictureSlots])
{
    const int32_t count = TmcEntryIconCount();
    for (int32_t i = 0; i < count; ++i)
        if (icons[i] > 0 && icons[i] < kFirstNonImage)
            control.AddIcon(static_cast<int32_t>(icons[i]));
}

CTMCDialogFillerCmd::CTMCDialogFillerCmd(ui::ObjectId targetId,
                                         std::unique_ptr<IFillerDataSource<TmcMessageListData>> formatter)
    : CFillerCmdOf<TmcMessageListData>(targetId, std::move(formatter))
{}

// Wraps the formatter in a source adapter and delegates. A null formatter becomes a null source,
// not an adapter around null, so that the Source() test in Do can notice it.
CTMCDialogFillerCmd::CTMCDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CTMCMessageFormatter> formatter)
    : CTMCDialogFillerCmd(
          targetId,
          formatter ? std::make_unique<CFormatterSource<CTMCMessageFormatter, TmcMessageListData>>(std::move(formatter))
                    : std::unique_ptr<IFillerDataSource<TmcMessageListData>>())
{}

void CTMCDialogFillerCmd::Do()
{
    // RunDo is told that the body needs nothing beforehand, so the body checks for itself: a
    // missing target throws, while a missing source ends the run quietly.
    RunDo("CTMCDialogFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        if (!GetTarget())
            throw Report("CTMCDialogFillerCmd::Do: The GUI object pointer is NULL.\n");
        if (!Source())
            return;
        // The record is read before any control is touched, which is what lets a false answer
        // leave the old list standing.
        TmcMessageListData record;
        if (!Source()->GetData(record))
            return;

        CGUI* root = CGUI::GetInstance();
        auto* info = CheckedAs<CNavGenericButton>(root, kInfoButtonId, "TMC info button",
                                                  "CTMCDialogFillerCmd::Do: The TMC info button is no button.\n");
        CGUIObject* options = Checked(root, kOptionsButtonId, "Logbook options menu button");
        options->SetGrayedOut(record.live == 0);
        info->SetLabelText(record.title);
        info->SetSecondLabelText(record.groupText);
        info->InvalidateArea();

        auto* list = CheckedAs<CNavScrollableList>(
            root, kListId, "TMC entry list", "CTMCDialogFillerCmd::Do: The TMC entry list is no scrollable list.\n");
        // The old entries go only after the record has been read and the list found. From here on
        // the list holds just what the loop below adds.
        list->RemoveAllEntries();

        // Automatic recalculation decides for itself: the ignored messages' toggles go.
        const bool hideIgnoredToggle = record.automaticMode != 0;
        // Starts true and is only ever cleared, by FillEntry, when an entry's decision state has
        // no toggle picture.
        bool allToggles = true;
        int32_t lastDialog = 0;
        for (const TmcMessageListEntry& message : record.messages) {
            const int32_t entryDialog =
                message.decisionState == kKindNoChoice ? kMessageEntryDialog : kToggleEntryDialog;
            // The unique_ptr keeps the dialog until AddEntry has returned, so an exception from
            // AddEntry still frees it. After the release the list owns it, and FillEntry gets a
            // reference it must not delete.
            std::unique_ptr<CGUICompositeObject> loaded(LoadEntryDialog(entryDialog));
            list->AddEntry(loaded.get(), -1);
            CGUICompositeObject& entry = *loaded.release(); // the list's now
            lastDialog = entryDialog;
            FillEntry(message, entryDialog, hideIgnoredToggle, entry, allToggles);
        }

        // With no messages lastDialog stays 0 and the background keeps its present image.
        // Otherwise the last entry's dialog and allToggles decide together: states 2 then 3 give
        // 668, states 2 then 1 give 669, and a state of 0 in any row gives 669.
        if (lastDialog != 0) {
            auto* background = CheckedAs<CGUIImage>(root, kBackgroundId, "TMC background image",
                                                    "CTMCDialogFillerCmd::Do: The TMC background image is no image.\n");
            background->SetImage(lastDialog == kToggleEntryDialog && allToggles ? kAllTogglesBackground : kBackground,
                                 false);
        }
    });
}

// Relies on the layout of the entry dialogs: object 0 is the entry control in both, object 1 the
// toggle in the toggle dialog. The labels and icons are set first, then the toggle, then the
// command that opens the popup.
void CTMCDialogFillerCmd::FillEntry(const TmcMessageListEntry& message, int32_t entryDialog, bool hideIgnoredToggle,
                                    CGUICompositeObject& entry, bool& allToggles)
{
    auto* control = dynamic_cast<CNavTMCEntryControl*>(entry.GetObjectByIndex(0));
    if (!control)
        throw Report("CTMCDialogFillerCmd::Do: The pointer to the TMC entry control is NULL.\n");
    // Without an event text the row shows value, unit and country, such as "12", "km" and "D".
    // With one, the country code is not shown and value and unit share the third label as "12 km".
    if (message.eventText.GetLength() == 0) {
        control->SetLabelText(message.distanceValue);
        control->SetSecondLabelText(message.distanceUnit);
        control->SetThirdLabelText(message.countryCode);
    } else {
        // What happened and where lead the row; the distance follows when there is one (an
        // empty unit: the value is only the row's place in the list).
        control->SetLabelText(message.eventText);
        control->SetSecondLabelText(message.locationText);
        CTextString distance;
        if (message.distanceUnit.GetLength() != 0)
            distance = message.distanceValue + " " + message.distanceUnit;
        control->SetThirdLabelText(distance);
    }
    control->SetBoxText(message.roadNumber);
    control->m_boxColour = message.background;
    control->InvalidateArea();
    control->SetOutlineColour(message.foreground);

    // May be null for a message without a choice; only the toggle dialog insists on it further
    // down.
    CGUIObject* toggle = entry.GetObjectByIndex(1);
    // Has to come before the IsInvisible test below, which leaves a hidden toggle without command
    // and behaviour.
    if (hideIgnoredToggle && message.decisionState == kKindIgnored && toggle)
        toggle->SetInvisible(true);

    AddTmcEntryIcons(*control, message.pictures);

    CAppBuilders& builders = GetAppBuilders();
    if (entryDialog == kToggleEntryDialog) {
        auto* button = dynamic_cast<CNavGenericButtonExt*>(toggle);
        if (!button)
            throw Report("CTMCDialogFillerCmd::Do: The pointer to the TMC toggle is NULL.\n");
        // State 1 does not get here, since Do gives it the other dialog. Any state besides 2 and
        // 3, such as 0, has no images, so its toggle is hidden and the list falls back to the
        // plain background.
        if (message.decisionState == kKindIgnored || message.decisionState == kKindAvoided) {
            const int32_t* images = message.decisionState == kKindIgnored ? kIgnoredToggle : kAvoidedToggle;
            button->SetImages(images[0], images[1], images[2], images[3], images[4]);
        } else {
            button->SetInvisible(true);
            allToggles = false;
        }
        // Toggle and entry control each get a focus behaviour object of their own, and only when
        // the toggle can be seen. In other rows the control's behaviour is not changed here.
        if (!button->IsInvisible()) {
            button->SetCommand(builders.navToggleTMCMessageModeCmd(static_cast<int32_t>(message.messageId)));
            button->SetBehaviour(new CNavTMCFocusBehaviour());
            control->SetBehaviour(new CNavTMCFocusBehaviour());
        }
    }

    // Carries this message's id, so the popup opened from the row acts on the row's own message.
    CGUICommand* action = builders.navTmcPopupActionCmd(0, message.messageId);
    CGUICommand* load = nullptr;
    // The action is created before the load command that takes it along. If building the load
    // command throws, nothing else here holds the action, so it is dropped before the exception
    // goes on.
    try {
        load = builders.navLoadPopupCmd(kMessagePopup, kTmcDialogObject, ui::ObjectId{}, action, {});
    } catch (...) {
        Drop(action);
        throw;
    }
    control->SetCommand(load);
}

CTMCInformationSelectionFillerCmd::CTMCInformationSelectionFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<TmcMessageCounts>> formatter)
    : CFillerCmdOf<TmcMessageCounts>(targetId, std::move(formatter))
{}

// Treats a null formatter as the list filler's constructor does: it becomes a null source.
CTMCInformationSelectionFillerCmd::CTMCInformationSelectionFillerCmd(
    ui::ObjectId targetId, std::unique_ptr<CTmcMessageCountFormatter> formatter)
    : CTMCInformationSelectionFillerCmd(
          targetId, formatter ? std::make_unique<CFormatterSource<CTmcMessageCountFormatter, TmcMessageCounts>>(
                                    std::move(formatter))
                              : std::unique_ptr<IFillerDataSource<TmcMessageCounts>>())
{}

void CTMCInformationSelectionFillerCmd::Do()
{
    RunDo("CTMCInformationSelectionFillerCmd", [&] {
        CGUI* root = CGUI::GetInstance();
        // When the filter list is not in the GUI there is nothing to fill. Leaving here avoids the
        // button lookups below, which would throw.
        if (!root || !root->GetObjectByID(kFilterListId))
            return;

        // All the buttons are found before the record is read, so a missing or wrong one throws
        // before any button has been changed.
        CNavSelectionControl* buttons[std::size(kFilterButtons)];
        for (size_t i = 0; i < std::size(kFilterButtons); ++i)
            buttons[i] = CheckedAs<CNavSelectionControl>(
                GetTarget(), kFilterButtons[i].id, kFilterButtons[i].name,
                "CTMCInformationSelectionFillerCmd::Do: A filter button is no selection control.\n");

        TmcMessageCounts record;
        if (!Source()->GetData(record))
            return;
        // The bounds test guards the array access. A selection of 2 selects and focuses button
        // 448; one of -1 or 6 selects nothing, yet the texts and counts are still written.
        if (record.selected >= 0 && record.selected < static_cast<int32_t>(std::size(kFilterButtons))) {
            buttons[record.selected]->SetSelected(true);
            buttons[record.selected]->SetFocus();
        }
        CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
        for (size_t i = 0; i < std::size(kFilterButtons); ++i) {
            // A filter without an entry in the map shows a count of 0.
            const auto found = record.counts.find(static_cast<int32_t>(i));
            const uint32_t count = found == record.counts.end() ? 0 : static_cast<uint32_t>(found->second);
            // Without a localisation handler the button gets an empty text but still its count.
            const CTextString text = texts ? texts->GetText(kFilterButtons[i].textId) : CTextString();
            buttons[i]->SetTexts(text, CTextString(std::to_string(count).c_str()));
            buttons[i]->InvalidateArea();
        }
    });
}

// Each call makes a new formatter, which the new command owns.
CGUICommand* NewTMCDialogFillerCmd(ui::ObjectId targetId)
{
    return new CTMCDialogFillerCmd(targetId, std::make_unique<CTMCMessageFormatter>());
}

namespace tmcfill {

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

CGUIObject* Checked(CGUIObject* parent, int32_t id, const char* name)
{
    return GetGeneralHelper().GetAndCheckObjectByID(parent, id, CTextString(name));
}

} // namespace tmcfill
