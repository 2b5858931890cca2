/*
 * Switches to the destination dialogs and connects their controls: lists get search triggers,
 * sources and levels, and start buttons get a label and a command that fit the button the user
 * came from. The destination selection writes out its own steps and error handling, while the
 * other switches pass their set-up to RunSwitchTo as a callback. Wire is the shared step for the
 * lists; its variations are held in Wiring and, for five dialogs, in the kSpecs table. Fillers and
 * triggers are handed over as raw pointers, so the order of building, handing over and taking back
 * matters. The install function at the end registers the classes by name.
 */
#include "app/commands/destination_switch_commands.h"

#include <memory>
#include <string>

#include "app/commands/country_list_commands.h"
#include "app/commands/kept_object.h"
#include "app/commands/list_dialog_commands.h"
#include "app/commands/requester.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/search_dialog_commands.h"
#include "app/commands/search_triggers.h"
#include "app/commands/switch_dialog_command.h"
#include "app/config_reader.h"
#include "app/controls/complex_list.h"
#include "app/controls/demo_player.h"
#include "app/controls/generic_button.h"
#include "app/controls/keyboard.h"
#include "app/dialog_table.h"
#include "app/dialogs/search_dialog_ids.h"
#include "app/dialogs/search_dialogs.h"
#include "app/fillers/fast_access_fillers.h"
#include "app/fillers/status_fillers.h"
#include "app/fillers/target_selection_fillers.h"
#include "app/general_helper.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/hub_event.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "appcore/session_cmds.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/info/selection_state_formatters.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/destination_input_formatter.h"
#include "navmgmt/search/favorite_poi_categories.h"
#include "navmgmt/search/poi_search_dialog_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

constexpr int32_t kKeyboardLayouts[3] = {63, 64, 65};
// Every trigger asks for ten results at a time.
constexpr int32_t kResultLimit = 10;
// The list is fed by no keyboard.
constexpr int32_t kNoSource = -1;

// The buttons after which the address input wires its city list a second time.
constexpr int32_t kCityAgainTriggers[] = {20, 26, 76, 77, 112, 116, 221, 233, 381};

// Reports the text at once and returns the exception for the caller to throw, so whoever catches a
// CGUIException from here knows that its message is already out.
CGUIException Report(const std::string& text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text.c_str()));
}

using appcore::Post;

// Takes a command back from the handler. A null command or a missing handler makes this a no-op,
// so callers need no check of their own.
void Remove(CGUICommand* command)
{
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); handler && command)
        handler->RemoveCommand(command);
}

// The subscription is itself a posted command, so it takes effect when that command runs and not
// when this function returns.
void Subscribe(HubEvent kind, CGUICommand* filler, int32_t objectId)
{
    Post(new CSubscribeEventCmd(kind, filler, objectId));
}

// Gives null both when no root object has the id and when the object found is not a composite;
// callers treat the two cases alike.
CGUICompositeObject* FindComposite(int32_t id)
{
    return dynamic_cast<CGUICompositeObject*>(FindRootObject(id));
}

CGUIObject* LoadDialog(int32_t number, const CTextString& folder)
{
    return CGUIFactory::GetInstance()->LoadDialogFromFile(folder + GetDialogTable().GetDialogFilename(number));
}

// The keyboard popup as the address book and the stored routes load it themselves: the layouts
// only for a popup that has a size.
CGUIObject* LoadOwnKeyboardPopup(CGUICompositeObject& container)
{
    CGUIObject* popup = LoadDialog(ui::DLG_KEYBOARD, DialogFolder);
    if (auto* keyboard = dynamic_cast<CNavKeyboard*>(popup);
        keyboard && keyboard->GetWidth() != 0 && keyboard->GetHeight() != 0) {
        // Nothing else refers to the popup before AddObject below, so a failure while the layouts
        // are set must delete it here before the exception travels on.
        try {
            keyboard->SetKeyboardLayouts(kKeyboardLayouts[0], kKeyboardLayouts[1], kKeyboardLayouts[2]);
        } catch (...) {
            delete popup;
            throw;
        }
    }
    // Also reached by a popup that is no CNavKeyboard or has no size: it joins the container
    // without layouts, and the caller's own cast decides whether there is a keyboard to use.
    container.AddObject(popup);
    return popup;
}

// The pending filler of the triggers, or a list dialog's second filler: the builder takes the
// formatter over whenever it returns.
CGUICommand* BuildSearchDialogFiller(ui::ObjectId target, std::unique_ptr<CNavSearchItemRequester> formatter,
                                     const SearchDialogIds& ids)
{
    // The order get, build, release covers both outcomes. If the builder throws, the unique_ptr
    // still owns the formatter and deletes it; if it returns, the filler has the formatter and
    // release prevents a second delete.
    CNavSearchDialogFiller* filler = GetAppBuilders().searchDialogFillerCmd(target, formatter.get(), ids);
    formatter.release();
    return filler;
}

// How a list is wired: the list dialog's own filler, the triggers' pending filler (none: the
// trigger gets none), whether the list comes to the front and whether a list whose own
// minimum length is 0 passes it to its trigger.
struct Wiring {
    // Handed to the list itself through SetDialog, also when it is null.
    CNavSearchDialogFiller* dialogFiller = nullptr;
    // Handed to the trigger, not to the list. One filler is shared by the triggers of all lists
    // wired with the same Wiring.
    CGUICommand* pending = nullptr;
    bool toFront = true;
    bool adjustMinimum = true;
};

// Does nothing for a list without a parent. Called list by list, so the list wired last ends up in
// front of those wired before it.
void BringToFront(CNavComplexList& list)
{
    if (CGUICompositeObject* parent = list.GetParent())
        parent->BringToFront(&list);
}

// The list takes the trigger over (its previous trigger is removed), then its source and level.
void Wire(CNavComplexList& list, CNavSearchTriggerCmd* trigger, int32_t level, const Wiring& wiring,
          CNavKeyboard* keyboard, int32_t sourceValue)
{
    // The trigger is completed before the list gets it: pending command and minimum length are set
    // first, SetSearchCommand follows. Source and level belong to the list and come last.
    if (wiring.toFront)
        BringToFront(list);
    list.SetDialog(wiring.dialogFiller);
    if (wiring.pending)
        trigger->SetPendingCommand(wiring.pending);
    // Only a list minimum of 0 is passed on. With a list minimum of 2, for example, the trigger
    // keeps the minimum its constructor gave it.
    if (wiring.adjustMinimum && list.GetMinLength() == 0)
        trigger->SetMinimumLength(0);
    list.SetSearchCommand(trigger);
    // With kNoSource a source set earlier stays in place. The address input relies on this for its
    // city list, whose source is set by a call of its own.
    if (sourceValue != kNoSource)
        GetGeneralHelper().SetListSource(&list, keyboard, sourceValue);
    list.SetLevel(level);
}

// The country list button's command posts the dialog's filler after each closing.
void GiveCountryButtonFiller(CGUIObject* countryButton, CGUICommand* filler)
{
    // The object may be missing, may be no button, or may carry no command or one of another
    // class. In each of these cases the button stays as it is.
    auto* button = dynamic_cast<CGUIButton*>(countryButton);
    if (auto* command = button ? dynamic_cast<CNavOpenCloseCountryListCommand*>(button->GetCommand()) : nullptr)
        command->SetFiller(filler);
}

// True until the destination selection has reached step 4 once. It belongs to the process, not to
// a command object, and a switch that fails before step 4 leaves it set, so the next one still
// counts as the first showing.
bool g_firstRun = true;

void ActivateRootHistoryEntry()
{
    // Posts nothing when the history has no entry at index 0 or when that entry is for another
    // dialog than the destination selection.
    DialogHistoryEntryPtr root;
    GetDialogHistoryEntry(root, 0);
    if (root && root->GetType() == ui::DLG_TARGET_SELECTION)
        Post(new CActivateHistoryEntryCmd(root));
}

} // namespace

CDestinationSwitchBuilders& GetDestinationSwitchBuilders()
{
    // One table for the whole process, created at the first call, so installing and switching work
    // on the same slots whichever comes first.
    static CDestinationSwitchBuilders builders;
    return builders;
}

// Destination selection ------------------------------------------------------------------

CGUICommand* MakeEnterDestinationButtonFiller()
{
    // Stream fields of the close command 17, 23, 16, 0 (new button, menu, old button, fade); of
    // the open command 383, 18, 17, 0 (menu, new button, old button, fade).
    auto* open = new CNavOpenRollMenuCommand(ui::OBJ_FAST_ACCESS_OPEN_BUTTON, ui::OBJ_ADDRESS_MENU_CLOSE_BUTTON,
                                             ui::OBJ_ADDRESS_MENU, ui::ObjectId{}, true);
    // The open command has to exist first, because the close command takes it as its last
    // argument.
    auto* close = new CNavCloseRollMenuCommand(ui::OBJ_FAST_ACCESS_CLOSE_BUTTON, ui::OBJ_FAST_ACCESS_MENU,
                                               ui::OBJ_FAST_ACCESS_OPEN_BUTTON, ui::ObjectId{}, open);
    constexpr ui::ObjectId button = CNavSwitchToTargetSelectionDialogCommand::kEnterDestinationButtonId;
    auto* toInput =
        new CNavSwitchDialogCommand(ui::DLG_TARGET_SELECTION, ui::DLG_ADDRESS_INPUT_CITY, button, nullptr, true);
    // Both stay the handler's when the filler cannot be built.
    return GetAppBuilders().enterDestinationButtonFillerCmd(button, close, toInput);
}

CNavSwitchToTargetSelectionDialogCommand::CNavSwitchToTargetSelectionDialogCommand(ui::DialogId sourceDialog,
                                                                                   ui::DialogId targetDialog,
                                                                                   ui::ObjectId parentId)
    : CNavBaseSwitchDialogCommand(sourceDialog, targetDialog, parentId)
{}

bool CNavSwitchToTargetSelectionDialogCommand::IsFirstRun()
{
    // Only reads the flag; it is cleared while Do runs.
    return g_firstRun;
}

void CNavSwitchToTargetSelectionDialogCommand::ResetFirstRunForTesting()
{
    g_firstRun = true;
}

void CNavSwitchToTargetSelectionDialogCommand::Do()
{
    // A source of -1 means that no dialog is being left. This describes the single command, while
    // g_firstRun describes the process; the root history entry is activated only when both hold.
    const bool first = GetSourceDialog() == -1;
    // Tells the catch block whether a busy animation is still running. It is set after the start
    // has returned and cleared after the stop has returned.
    bool busy = false;
    try {
        // 1. The first switch follows the start animation and shows no busy animation.
        if (first) {
            EndStartAnimation();
        } else {
            StartBusyAnimation();
            busy = true;
        }
        // 2.
        CNavBaseSwitchDialogCommand::Do();

        // 3.
        CGUICompositeObject* container = FindComposite(kContainerId);
        if (!container)
            throw Report("CNavSwitchToTargetSelectionDialogCommand::Do: Cannot get object handle.\n");
        // A null status bar is left out, and the dialog appears without it.
        if (CGUIObject* bar = LoadDialog(ui::DLG_STATUS_BAR, DialogFolder))
            container->AddObject(bar);

        // 4. The first showing stays greyed until its filler finds a map.
        const bool firstShowing = g_firstRun;
        // The old value is already saved in firstShowing, because the end of this block still
        // needs it after the flag has been cleared here.
        if (g_firstRun)
            g_firstRun = false;
        else
            container->SetGrayedOutRecursively(false, false);

        // 5.
        CreateStatusFillers(kStatusAll);

        // 6.
        CDestinationSwitchBuilders& builders = GetDestinationSwitchBuilders();
        // Two separate fillers are needed: this one is posted for a run now, the next is given to
        // the hub, where a single object serves all three event kinds.
        Post(builders.targetSelectionFiller(kContainerId));
        CGUICommand* persistent = builders.targetSelectionFiller(kContainerId);
        for (HubEvent kind : {HubEvent::StatusIndicators, HubEvent::TmcStatus, HubEvent::Trip})
            Subscribe(kind, persistent, kContainerId);

        // 7. The exit button shows as off until its filler decides.
        if (CGUIObject* exit = FindRootObject(kExitButtonId)) {
            // The qualified name calls the CGUIImageButton version even on a derived button that
            // has its own SetImages. The images of a CNavGenericButton are then set separately
            // below.
            if (auto* images = dynamic_cast<CGUIImageButton*>(exit))
                images->CGUIImageButton::SetImages(833, 833, 833, 833, 833);
            if (auto* generic = dynamic_cast<CNavGenericButton*>(exit))
                generic->SetImages(866, 866, 866, 866, 866);
            exit->SetGrayedOut(true);
            exit->SetPassive(true);
        }

        // 8.
        CAppBuilders& app = GetAppBuilders();
        Post(app.exitApplicationButtonFillerCmd(kExitButtonId));

        // 9.
        Post(MakeEnterDestinationButtonFiller());

        // 10.
        Subscribe(HubEvent::StatusIndicators, builders.fastAccessFiller(kFastAccessId), kFastAccessId);

        // 11, 12.
        if (busy)
            StopBusyAnimation();
        // From here on a failure must not stop the animation a second time, so the flag goes down
        // before the remaining steps.
        busy = false;
        container->InvalidateArea();

        // The start's switch shows the history's root entry without going through the history,
        // so nothing else activates it: its activation runs the start flow and ends the
        // switch's input block.
        if (first && firstShowing)
            ActivateRootHistoryEntry();
    } catch (...) {
        // The rethrow sorts the exception by type without a second outer handler: a CGUIException
        // stays silent here, and anything else gets its one report.
        try {
            throw;
        } catch (const CGUIException&) {
            // reported where it was thrown
        } catch (...) {
            CGUITrace::ReportError("ERROR: ", "CNavSwitchToTargetSelectionDialogCommand::Do: Caught an exception.\n");
        }
        // The recovery has a try of its own, because an exception thrown inside a catch block
        // would otherwise leave Do.
        try {
            if (busy)
                StopBusyAnimation();
            // No dialog filler comes to release the switch's input block.
            GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
        } catch (...) {
            CGUITrace::ReportError("ERROR: ", "CNavSwitchToTargetSelectionDialogCommand::Do: Caught an exception.\n");
        }
        // The demo player needs the container of a completed switch, so a failed one ends here.
        return;
    }

    // 13. A demo that plays is left alone.
    try {
        // This step has its own try after the switch is complete, so a failure is reported and the
        // dialog remains usable without a demo player.
        if (!GetDemoPlayerState().shown) {
            CGUICompositeObject* parent = FindComposite(kContainerId);
            if (!parent || !CurrentGfxWrap)
                throw Report("CNavSwitchToTargetSelectionDialogCommand::Do: No demo player parent.\n");
            // The screen size is shifted into 16.16 fixed point: a width of 800 pixels is passed
            // as 800 * 65536 = 52428800.
            CNavDemoPlayer* player = GetModalOverlay(0, 0, CurrentGfxWrap->GetScreenWidth() << 16,
                                                     CurrentGfxWrap->GetScreenHeight() << 16, parent, kDemoPlayerId);
            if (!player)
                throw Report("CNavSwitchToTargetSelectionDialogCommand::Do: No demo player.\n");
            // The player is only made ready: it is not passive, yet it stays invisible until other
            // code shows it.
            player->SetPassive(false);
            player->SetInvisible(true);
        }
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavBaseSwitchDialogCommand::Do: Could not create demo player. "
                                          "Continueing without it!\n");
    }
}

// Address input ----------------------------------------------------------------------------

CNavSwitchToTargetInputDialogCommand::CNavSwitchToTargetInputDialogCommand(ui::DialogId sourceDialog,
                                                                           ui::DialogId targetDialog,
                                                                           ui::ObjectId parentId,
                                                                           ui::ObjectId triggerId)
    : CNavBaseSwitchDialogCommand(sourceDialog, targetDialog, parentId), m_triggerId(triggerId)
{}

void CNavSwitchToTargetInputDialogCommand::Do()
{
    // SetUp catches nothing itself; whatever it throws goes to RunSwitchTo, which calls it.
    RunSwitchTo("CNavSwitchToTargetInputDialogCommand", [&] { SetUp(); });
}

// Connects the address input in three stages: find the keyboard and the lists, wire each list to
// its trigger, then give the start button the meaning that belongs to m_triggerId. An early return
// leaves the stages already done in place.
void CNavSwitchToTargetInputDialogCommand::SetUp()
{
    // 2.
    const ui::ObjectId handle = GetDialogTable().GetDialogObjectHandle(GetTargetDialog());
    // Kept as a plain object as well, because step 5 asks the same object for a different class.
    CGUIObject* root = FindRootObject(handle);
    auto* dialog = dynamic_cast<CGUICompositeObject*>(root);
    if (!dialog)
        return;

    // 3.
    auto* keyboard = dynamic_cast<CNavKeyboard*>(GetGeneralHelper().LoadKeyboardPopup(dialog));

    // 4.
    auto list = [&](int32_t id) { return dynamic_cast<CNavComplexList*>(dialog->GetObjectByID(id)); };
    // The four required lists are all looked up before any filler or trigger is built, so a
    // missing one throws while there is nothing to take back.
    CNavComplexList* crossings = list(kCrossingList);
    if (!crossings)
        throw Report("CNavSwitchToTargetInputDialogCommand::Do: Pointer to crossroad list is NULL.\n");
    CNavComplexList* houseNumbers = list(kHouseNumberList);
    if (!houseNumbers)
        throw Report("CNavSwitchToTargetInputDialogCommand::Do: Pointer to house number list is NULL.\n");
    CNavComplexList* streets = list(kStreetList);
    if (!streets)
        throw Report("CNavSwitchToTargetInputDialogCommand::Do: Pointer to street list is NULL.\n");
    CNavComplexList* cities = list(kCityList);
    if (!cities)
        throw Report("CNavSwitchToTargetInputDialogCommand::Do: Pointer to city list is NULL.\n");
    // May be null, unlike the lists above; it is looked at only when there is a country list.
    CGUIObject* countryButton = dialog->GetObjectByID(kCountryButton);

    // 5. The dialog's own filler for its input order, and the triggers' pending one.
    const bool streetFirst = GetTargetDialog() == ui::DLG_ADDRESS_INPUT_STREET;
    // Stays null when the root is no CNavTargetInputDialog. The lists and the country button are
    // then given a null dialog filler.
    CNavSearchDialogFiller* own = nullptr;
    if (auto* input = dynamic_cast<CNavTargetInputDialog*>(root)) {
        input->CreateFiller(streetFirst);
        own = input->GetFiller();
    }
    // Formatter and id table must follow the same input order as the dialog's own filler. For the
    // street dialog that means CStreetFirstInputFormatter together with kStreetFirstIds.
    std::unique_ptr<CNavSearchItemRequester> state;
    if (streetFirst)
        state = std::make_unique<CStreetFirstInputFormatter>(false, true);
    else
        state = std::make_unique<CDestinationInputFormatter>(false, true);
    CGUICommand* pending =
        BuildSearchDialogFiller(handle, std::move(state), streetFirst ? kStreetFirstIds : kCityFirstIds);

    // 6. Without the close button the lists stay unwired; no trigger holds the pending filler.
    auto* closeButton = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(kCloseMenuButton));
    if (!closeButton) {
        Remove(pending);
        return;
    }
    // Stream fields 22, 329, 41, 2: new button, menu, old button, fade rectangle.
    closeButton->SetCommand(new CNavCloseRollMenuCommand(ui::OBJ_ROUTE_OPTIONS_CLOSE, ui::OBJ_ADDRESS_OPTIONS_MENU,
                                                         ui::OBJ_ROUTE_OPTIONS_OPEN, ui::OBJ_FADE_RECTANGLE, nullptr));

    // 7.
    const Wiring wiring{own, pending, true, true};
    // Only the street-first input wires its city list here; the city-first input gives it just a
    // source, unless the trigger is one of kCityAgainTriggers. The levels are 0 country, 1 city, 2
    // street, 3 house number and 4 crossing, whatever the order of the calls.
    if (streetFirst)
        Wire(*cities, new CNavCitySearchTriggerCmd(kResultLimit), 1, wiring, keyboard, kNoSource);
    GetGeneralHelper().SetListSource(cities, keyboard, 1);
    Wire(*crossings, new CNavCrossingSearchTriggerCmd(kResultLimit), 4, wiring, keyboard, 1);
    Wire(*houseNumbers, new CNavHouseNumberSearchTriggerCmd(kResultLimit), 3, wiring, keyboard, 2);
    Wire(*streets, new CNavStreetSearchTriggerCmd(kResultLimit), 2, wiring, keyboard, 1);
    // Trigger 76 is in the table and wires the city list here, 101 is not and skips it. In the
    // street-first input a match replaces the trigger set above, while the source stays because
    // kNoSource is passed.
    for (int32_t trigger : kCityAgainTriggers)
        if (trigger == m_triggerId) {
            Wire(*cities, new CNavCitySearchTriggerCmd(kResultLimit), 1, wiring, keyboard, kNoSource);
            break;
        }
    // Optional, unlike the four lists above. Without it the country button is not given a filler
    // either. Being wired last, it comes to lie in front of the other lists.
    if (CNavComplexList* countries = list(kCountryList)) {
        BringToFront(*countries);
        if (countryButton)
            GiveCountryButtonFiller(countryButton, own);
        Wire(*countries, new CNavCountrySearchTriggerCmd(kResultLimit), 0, wiring, keyboard, 1);
    }

    // 8.
    auto* start = dynamic_cast<CGUIButton*>(FindRootObject(kStartButton));
    if (!start)
        throw Report("CNavSwitchToTargetInputDialogCommand::Do: The 'start navigation' button has not been found.\n");
    // A button without a label keeps its command too, since text and command are only changed
    // together.
    if (!start->GetLabel())
        return;
    struct Row {
        int32_t triggers[4];
        int32_t label;
        ui::DialogId target;
    };
    // Buttons that lead to the same outcome share a row. A row with one button repeats it, so that
    // no place holds a 0 that could match a trigger id of 0. Trigger 101, for example, gives text
    // 110 and route planning, and 233 gives text 238 and the map.
    static constexpr Row kRows[] = {{{20, 20, 20, 20}, 144, ui::DLG_MAP},
                                    {{76, 101, 115, 116}, 110, ui::DLG_ROUTE_PLANNING},
                                    {{77, 97, 111, 112}, 111, ui::DLG_ROUTE_PLANNING},
                                    {{221, 226, 232, 233}, 238, ui::DLG_MAP}};
    // A trigger found in no row leaves the button as it was loaded. Trigger 26 is such a case: it
    // wires the city list again but changes nothing here.
    for (const Row& row : kRows)
        for (int32_t trigger : row.triggers)
            if (trigger == m_triggerId) {
                start->GetLabel()->SetTextID(row.label);
                // The switch names dialog 7 as its source in both forms: they share their root.
                auto* valid =
                    new CNavSwitchDialogCommand(ui::DLG_ADDRESS_INPUT_CITY, row.target, kStartButton, nullptr, true);
                // Kept by its owner and shown on every invalid confirmation, so not one-shot.
                auto* refill = new CNavExecSearchDiaFillerCmd(kAddressInputRoot, false);
                auto* invalid =
                    new CMessageBoxRequester(ui::TXT_ADDRESS_INVALID, MessageBoxIcon::kInformation, ui::TXT_OK, refill,
                                             {.fade = true, .scrollable = false, .oneShot = false});
                // The button no longer switches by itself: the validation gets both outcomes, the
                // switch to the row's target and the message box with its refill, and picks one
                // when it runs.
                start->SetCommand(new CNavValidateIntermediateSearchResultStreamableCmd(valid, invalid));
                return;
            }
}

// Search and list dialogs ------------------------------------------------------------------

namespace {

enum class TriggerKind { kStoredTarget, kPoi, kPoiSubcategory, kPoiCategory, kCity, kCountry, kNearbyFilter };

struct ListRow {
    int32_t listId;
    TriggerKind kind;
    int32_t level;
};

// What the start button becomes when the dialog was reached through the button named by trigger:
// its text and the dialog it leads to.
struct StartRow {
    int32_t trigger;
    int32_t label;
    ui::DialogId target;
};

// Selects the formatters of two fillers, the triggers' pending one and the country button's. kNone
// also marks the dialogs with stored destinations, which get no pending filler and are wired
// without changing order or minimum length.
enum class DialogFormatter { kNone, kInACity, kInACountry, kNearby };

// One of the five dialogs that react to the trigger.
struct ListDialogSpec {
    ui::DialogId dialog;
    ui::ObjectId container;
    bool ownKeyboardLoad; // the popup loaded here, not through the general helper
    DialogFormatter formatter;
    // Null exactly in the rows with kNone. SetUp dereferences it only for the pending filler and
    // for the country list, and the rows with kNone have neither.
    const SearchDialogIds* ids;
    // Reaches only the three POI triggers; the other trigger kinds do not take it.
    int32_t poiContext;
    // The arrays have fixed sizes, so the counts say how many entries are real. The rest are
    // zero-filled, and a count set too high would have them treated as a list or a trigger with id
    // 0.
    ListRow lists[5];
    int listCount;
    ui::ObjectId startButton;
    StartRow starts[4];
    int startCount;
};

// Levels rise from the outermost choice to the result. In the city dialog they are 0 country, 1
// city, 2 category, 3 subcategory, 4 POI; the country dialog has neither city nor subcategory, so
// its POI list has level 2. The rows list the innermost level first, which makes the country list
// the last to be wired and brought to the front.
constexpr ListDialogSpec kSpecs[] = {
    {ui::DLG_ADDRESS_BOOK,
     ui::OBJ_ADDRESS_BOOK_ROOT,
     true,
     DialogFormatter::kNone,
     nullptr,
     0,
     {{143, TriggerKind::kStoredTarget, 1}},
     1,
     ui::OBJ_ADDRESS_BOOK_START_BUTTON,
     {{20, 144, ui::DLG_MAP},
      {96, 111, ui::DLG_ROUTE_PLANNING},
      {100, 110, ui::DLG_ROUTE_PLANNING},
      {225, 238, ui::DLG_MAP}},
     4},
    {ui::DLG_POI_IN_CITY,
     ui::OBJ_POI_IN_CITY_ROOT,
     false,
     DialogFormatter::kInACity,
     &kInACityIds,
     2,
     {{127, TriggerKind::kPoi, 4},
      {126, TriggerKind::kPoiSubcategory, 3},
      {125, TriggerKind::kPoiCategory, 2},
      {134, TriggerKind::kCity, 1},
      {54, TriggerKind::kCountry, 0}},
     5,
     ui::OBJ_IN_CITY_START_BUTTON,
     {{88, 111, ui::DLG_ROUTE_PLANNING}, {94, 110, ui::DLG_ROUTE_PLANNING}, {223, 238, ui::DLG_MAP}},
     3},
    {ui::DLG_POI_IN_COUNTRY,
     ui::OBJ_POI_IN_COUNTRY_ROOT,
     false,
     DialogFormatter::kInACountry,
     &kInACountryIds,
     0,
     {{127, TriggerKind::kPoi, 2}, {125, TriggerKind::kPoiCategory, 1}, {54, TriggerKind::kCountry, 0}},
     3,
     ui::OBJ_IN_COUNTRY_START_BUTTON,
     {{89, 111, ui::DLG_ROUTE_PLANNING}, {95, 110, ui::DLG_ROUTE_PLANNING}, {224, 238, ui::DLG_MAP}},
     3},
    {ui::DLG_NEARBY,
     ui::OBJ_NEARBY_ROOT,
     false,
     DialogFormatter::kNearby,
     &kNearbyIds,
     1,
     {{127, TriggerKind::kPoi, 3},
      {126, TriggerKind::kPoiSubcategory, 2},
      {125, TriggerKind::kPoiCategory, 1},
      {54, TriggerKind::kCountry, 0}},
     4,
     ui::OBJ_NEARBY_START_BUTTON,
     {{87, 111, ui::DLG_ROUTE_PLANNING}, {93, 110, ui::DLG_ROUTE_PLANNING}, {222, 238, ui::DLG_MAP}},
     3},
    {ui::DLG_RECENT_TARGETS,
     ui::OBJ_RECENT_TARGETS_ROOT,
     false,
     DialogFormatter::kNone,
     nullptr,
     0,
     {{143, TriggerKind::kStoredTarget, 1}},
     1,
     ui::OBJ_RECENT_START_BUTTON,
     {{98, 111, ui::DLG_ROUTE_PLANNING}, {102, 110, ui::DLG_ROUTE_PLANNING}, {227, 238, ui::DLG_MAP}},
     3},
};

// Throws for a dialog without a row, so the caller can use the result unchecked. The reference
// points into the constant table and stays valid.
const ListDialogSpec& SpecOf(int32_t dialog)
{
    for (const ListDialogSpec& spec : kSpecs)
        if (spec.dialog == dialog)
            return spec;
    throw Report("CNavSwitchToListDialogCommand: no such list dialog.\n");
}

// Each call creates a new trigger, which passes to the list through Wire. The context is used by
// the POI kinds alone.
CNavSearchTriggerCmd* MakeTrigger(TriggerKind kind, int32_t context)
{
    switch (kind) {
    case TriggerKind::kStoredTarget:
        return new CNavStoredTargetSearchTriggerCmd(kResultLimit);
    case TriggerKind::kPoi:
        return new CNavPoiSearchTriggerCmd(context, kResultLimit);
    case TriggerKind::kPoiSubcategory:
        return new CNavPoiSubcategorySearchTriggerCmd(context, kResultLimit);
    case TriggerKind::kPoiCategory:
        return new CNavPoiCategorySearchTriggerCmd(context, kResultLimit);
    case TriggerKind::kCity:
        return new CNavCitySearchTriggerCmd(kResultLimit);
    case TriggerKind::kCountry:
        return new CNavCountrySearchTriggerCmd(kResultLimit);
    // Leaves the switch instead of returning, so the statement after it also gives any unlisted
    // value a trigger and the result is never null.
    case TriggerKind::kNearbyFilter:
        break;
    }
    return new CNavNearbyResultFilterTriggerCmd(kResultLimit);
}

// The formatter of the triggers' pending filler: the dialog while a search runs.
std::unique_ptr<CNavSearchItemRequester> SearchStateFormatter(DialogFormatter formatter)
{
    switch (formatter) {
    case DialogFormatter::kInACity:
        return std::make_unique<CInACitySearchStateFormatter>(false, true);
    case DialogFormatter::kInACountry:
        return std::make_unique<CInACountrySearchStateFormatter>(false, true);
    case DialogFormatter::kNearby:
        return std::make_unique<CNearbySearchStateFormatter>(false, true);
    case DialogFormatter::kNone:
        break;
    }
    // Null stands for kNone. SetUp tests for that before it calls, so no filler is built around a
    // missing formatter.
    return nullptr;
}

// The formatter of the country list button's filler: the whole dialog.
std::unique_ptr<CNavSearchItemRequester> DialogFormatterOf(DialogFormatter formatter)
{
    switch (formatter) {
    case DialogFormatter::kInACity:
        return std::make_unique<CInACityDlgFormatter>(true, true);
    case DialogFormatter::kInACountry:
        return std::make_unique<CInACountryDlgFormatter>(true, true);
    case DialogFormatter::kNearby:
        return std::make_unique<CNearbyDlgFormatter>(false, true);
    case DialogFormatter::kNone:
        break;
    }
    // Not reached from SetUp: this is asked for only at a country list, and the kNone rows of
    // kSpecs have none.
    return nullptr;
}

// Only the tail of the message. SetUp puts the class name before it, because five classes share
// that code.
const char* const kStartButtonMissing = "::Do: The 'start navigation' button has not been found.\n";

} // namespace

CNavSwitchToListDialogCommand::CNavSwitchToListDialogCommand(const char* className, ui::DialogId sourceDialog,
                                                             ui::DialogId targetDialog, ui::ObjectId parentId,
                                                             ui::ObjectId triggerId)
    : CNavBaseSwitchDialogCommand(sourceDialog, targetDialog, parentId), m_className(className), m_triggerId(triggerId)
{}

void CNavSwitchToListDialogCommand::Do()
{
    RunSwitchTo(m_className, [&] { SetUp(); });
}

// Does for five dialogs what the address input spells out in code, with the differences read from
// the row of the target dialog. The order matters: the keyboard is loaded before the lists that
// take it as their source, and the pending filler is built before the triggers that carry it.
void CNavSwitchToListDialogCommand::SetUp()
{
    const ListDialogSpec& spec = SpecOf(GetTargetDialog());

    // 2.
    CGUICompositeObject* container = FindComposite(spec.container);
    // A missing container ends the set-up quietly; nothing has been loaded, posted or built by
    // then.
    if (!container)
        return;

    // 3.
    CGUIObject* popup =
        spec.ownKeyboardLoad ? LoadOwnKeyboardPopup(*container) : GetGeneralHelper().LoadKeyboardPopup(container);
    auto* keyboard = dynamic_cast<CNavKeyboard*>(popup);

    // 4.
    auto* dialog = dynamic_cast<CNavListDialogBase*>(container);
    CNavSearchDialogFiller* own = dialog ? dialog->GetFiller() : nullptr;
    // Three of the five dialogs post a search mode before their lists are wired; the two others
    // post none.
    if (spec.dialog == 0) {
        Post(new CSetSearchModeCmd(1));
    } else if (spec.dialog == 4) {
        // Exactly one trigger gives 1; any other button that leads here gives 0.
        Post(new CSetNearbySearchModeCmd(m_triggerId == CNavSwitchToNearbyCommand::kAroundCentreTrigger ? 1 : 0));
    } else if (spec.dialog == 5) {
        Post(new CSetSearchModeCmd(0));
        // Posted after the mode command, so a handler that works in posting order has the mode set
        // before this filler runs.
        Post(own);
    }
    // Stays null for the stored destination dialogs. Wire then leaves the trigger's pending
    // command alone, and the check after the loop has nothing to take back.
    CGUICommand* pending = nullptr;
    if (spec.formatter != DialogFormatter::kNone)
        pending = BuildSearchDialogFiller(spec.container, SearchStateFormatter(spec.formatter), *spec.ids);

    // 5. The stored destination lists are wired as they are.
    const bool stored = spec.formatter == DialogFormatter::kNone;
    const Wiring wiring{own, pending, !stored, !stored};
    // Set by the first list that exists and kept when later ones are missing: all triggers share
    // one filler, so a single holder is enough.
    bool pendingHeld = false;
    for (int i = 0; i < spec.listCount; ++i) {
        const ListRow& row = spec.lists[i];
        auto* list = dynamic_cast<CNavComplexList*>(container->GetObjectByID(row.listId));
        // Unlike the required lists of the address input, a missing list is passed over and the
        // others are still wired.
        if (!list)
            continue;
        // The button gets a filler of its own, with the formatter for the whole dialog, where the
        // address input gives it the dialog's own filler. It is built only when the button exists.
        if (row.listId == CNavComplexList::kCountryList) {
            BringToFront(*list);
            constexpr int32_t kCountryButton = CNavSwitchToTargetInputDialogCommand::kCountryButton;
            if (CGUIObject* countryButton = container->GetObjectByID(kCountryButton))
                GiveCountryButtonFiller(
                    countryButton,
                    BuildSearchDialogFiller(spec.container, DialogFormatterOf(spec.formatter), *spec.ids));
        }
        Wire(*list, MakeTrigger(row.kind, spec.poiContext), row.level, wiring, keyboard, 1);
        pendingHeld = pendingHeld || pending != nullptr;
    }
    // No list took it: nothing would ever remove it.
    if (pending && !pendingHeld)
        Remove(pending);

    // 6.
    auto* start = dynamic_cast<CGUIButton*>(FindRootObject(spec.startButton));
    // Thrown after the wiring, so the lists keep their triggers even though the switch reports an
    // error.
    if (!start)
        throw Report(std::string(m_className) + kStartButtonMissing);
    if (!start->GetLabel())
        return;
    // For the nearby dialog, trigger 93 passes over 87 and stops at the second row: text 110 and
    // route planning. A trigger in no row leaves the button as it was loaded.
    for (int i = 0; i < spec.startCount; ++i) {
        const StartRow& row = spec.starts[i];
        if (row.trigger != m_triggerId)
            continue;
        start->GetLabel()->SetTextID(row.label);
        // Leads straight to the row's target, without the validation that the address input puts
        // in front of its switch.
        start->SetCommand(new CNavSwitchDialogCommand(spec.dialog, row.target, spec.startButton, nullptr, true));
        return;
    }
}

// Each of the five classes fixes its target dialog here. As the target also selects the row of
// kSpecs, callers supply only source, parent and trigger.
CNavSwitchToAddressbookCommand::CNavSwitchToAddressbookCommand(ui::DialogId sourceDialog, ui::ObjectId parentId,
                                                               ui::ObjectId triggerId)
    : CNavSwitchToListDialogCommand("CNavSwitchToAddressbookCommand", sourceDialog, ui::DLG_ADDRESS_BOOK, parentId,
                                    triggerId)
{}

CNavSwitchToInACityCommand::CNavSwitchToInACityCommand(ui::DialogId sourceDialog, ui::ObjectId parentId,
                                                       ui::ObjectId triggerId)
    : CNavSwitchToListDialogCommand("CNavSwitchToInACityCommand", sourceDialog, ui::DLG_POI_IN_CITY, parentId,
                                    triggerId)
{}

CNavSwitchToInACountryCommand::CNavSwitchToInACountryCommand(ui::DialogId sourceDialog, ui::ObjectId parentId,
                                                             ui::ObjectId triggerId)
    : CNavSwitchToListDialogCommand("CNavSwitchToInACountryCommand", sourceDialog, ui::DLG_POI_IN_COUNTRY, parentId,
                                    triggerId)
{}

CNavSwitchToNearbyCommand::CNavSwitchToNearbyCommand(ui::DialogId sourceDialog, ui::ObjectId parentId,
                                                     ui::ObjectId triggerId)
    : CNavSwitchToListDialogCommand("CNavSwitchToNearbyCommand", sourceDialog, ui::DLG_NEARBY, parentId, triggerId)
{}

CNavSwitchToRecentTargetsCommand::CNavSwitchToRecentTargetsCommand(ui::DialogId sourceDialog, ui::ObjectId parentId,
                                                                   ui::ObjectId triggerId)
    : CNavSwitchToListDialogCommand("CNavSwitchToRecentTargetsCommand", sourceDialog, ui::DLG_RECENT_TARGETS, parentId,
                                    triggerId)
{}

// Stored routes ----------------------------------------------------------------------------

CNavSwitchToLoadRouteCommand::CNavSwitchToLoadRouteCommand(ui::DialogId sourceDialog, ui::ObjectId parentId)
    : CNavBaseSwitchDialogCommand(sourceDialog, ui::DLG_LOAD_ROUTE, parentId)
{}

void CNavSwitchToLoadRouteCommand::Do()
{
    // The only switch here that passes a second callback, the one for failures. Its single list is
    // wired by hand instead of through kSpecs.
    RunSwitchTo(
        "CNavSwitchToLoadRouteCommand",
        [&] {
            CGUICompositeObject* container = FindComposite(kContainerId);
            // Returning is not throwing, so a missing container does not send the user back.
            if (!container)
                return;
            auto* keyboard = dynamic_cast<CNavKeyboard*>(LoadOwnKeyboardPopup(*container));
            auto* dialog = dynamic_cast<CNavListDialogBase*>(container);
            if (auto* list = dynamic_cast<CNavComplexList*>(container->GetObjectByID(CNavComplexList::kStoredList))) {
                // A mix of the two other forms: the list stays where it lies in the drawing order,
                // as with stored destinations, but a minimum length of 0 is passed on, as in the
                // search dialogs. There is no pending filler.
                const Wiring wiring{dialog ? dialog->GetFiller() : nullptr, nullptr, false, true};
                Wire(*list, new CNavNearbyResultFilterTriggerCmd(kResultLimit), 0, wiring, keyboard, 1);
            }
        },
        [&] {
            // Whatever failed, the user goes back to where he came from.
            CGUITrace::ReportError("ERROR: ", "CNavSwitchToLoadRouteCommand::Do: Caught an exception.\n");
            // The way back is an ordinary switch whose target is this command's source dialog and
            // whose own source is kNoDialog.
            GetGeneralHelper().ExecuteCommand(
                new CNavSwitchDialogCommand(ui::kNoDialog, GetSourceDialog(), ui::ObjectId{}, nullptr, true));
        });
}

// Registration -----------------------------------------------------------------------------

void InstallDestinationSwitchCommands()
{
    // Every builder has the same four parameters. A class that fixes its target dialog or takes no
    // trigger leaves that parameter unnamed and drops the value. The name strings are the keys
    // under which the classes are taken back later.
    RegisterSwitchToClass("CNavSwitchToTargetSelectionDialogCommand",
                          [](ui::DialogId source, ui::DialogId target, ui::ObjectId parent, ui::ObjectId) {
                              return new CNavSwitchToTargetSelectionDialogCommand(source, target, parent);
                          });
    RegisterSwitchToClass("CNavSwitchToTargetInputDialogCommand",
                          [](ui::DialogId source, ui::DialogId target, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToTargetInputDialogCommand(source, target, parent, trigger);
                          });
    RegisterSwitchToClass("CNavSwitchToAddressbookCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToAddressbookCommand(source, parent, trigger);
                          });
    RegisterSwitchToClass("CNavSwitchToInACityCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToInACityCommand(source, parent, trigger);
                          });
    RegisterSwitchToClass("CNavSwitchToInACountryCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToInACountryCommand(source, parent, trigger);
                          });
    RegisterSwitchToClass("CNavSwitchToNearbyCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToNearbyCommand(source, parent, trigger);
                          });
    RegisterSwitchToClass("CNavSwitchToRecentTargetsCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToRecentTargetsCommand(source, parent, trigger);
                          });
    RegisterSwitchToClass("CNavSwitchToLoadRouteCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId) {
                              return new CNavSwitchToLoadRouteCommand(source, parent);
                          });

    CDestinationSwitchBuilders& builders = GetDestinationSwitchBuilders();
    // Each call must create a new filler with its own formatter, because the destination selection
    // asks for two at once, one to post and one to subscribe.
    builders.targetSelectionFiller.Install([](ui::ObjectId id) -> CGUICommand* {
        return new CTargetSelectionFillerCmd(id, std::make_unique<CTargetSelectionFormatter>());
    });
    builders.fastAccessFiller.Install([](ui::ObjectId id) -> CGUICommand* {
        return new CFastAccessFillerCmd(id, std::make_unique<CFavoritePOIsFormatter>(3));
    });
}

void UninstallDestinationSwitchCommands()
{
    // An empty builder under the same name takes a class back. The list has to match the names
    // registered above; a class added there needs its name here.
    for (const char* name :
         {"CNavSwitchToTargetSelectionDialogCommand", "CNavSwitchToTargetInputDialogCommand",
          "CNavSwitchToAddressbookCommand", "CNavSwitchToInACityCommand", "CNavSwitchToInACountryCommand",
          "CNavSwitchToNearbyCommand", "CNavSwitchToRecentTargetsCommand", "CNavSwitchToLoadRouteCommand"})
        RegisterSwitchToClass(name, {});
    GetDestinationSwitchBuilders().targetSelectionFiller.Install({});
    GetDestinationSwitchBuilders().fastAccessFiller.Install({});
}
