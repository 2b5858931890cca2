/*
 * Gives each search dialog the command that fills it and ends that command with the dialog. The
 * full constructors and the stream reads lead to CreateFiller, which picks a formatter and a set
 * of object ids; Fill then has the builder make the filler, keeps a plain pointer in m_filler and
 * posts it. The target input dialog differs: its CreateFiller needs the input order, so neither
 * its constructor nor its stream read calls it. The load route and nearby dialogs also subscribe
 * commands to hub events, and their destructors must end those subscriptions before the base
 * destructor runs.
 */
#include "app/dialogs/search_dialogs.h"

#include <memory>

#include "app/builders.h"
#include "app/controls/search_commands.h"
#include "appcore/nav_event_hub.h"
#include "appcore/post_command.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/stored_destination_cmds.h"
#include "navmgmt/search/destination_input_dlg_formatter.h"
#include "navmgmt/search/poi_search_dialog_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// The stored list dialogs' objects: one list and the options of its entries.
constexpr SearchDialogIds StoredListIds(ui::ObjectId start, ui::ObjectId menu, std::array<ui::ObjectId, 6> entries)
{
    // A caller may give fewer than six entries; the slots left over are value-initialised to zero.
    // kLoadRouteIds names two, so its last four are zero, while the address book and recent sets
    // leave one.
    return {.lists = {ui::OBJ_STORED_LIST},
            .navigationButton = start,
            .openOptionsButton = ui::OBJ_ROUTE_OPTIONS_OPEN,
            .closeOptionsButton = ui::OBJ_ROUTE_OPTIONS_CLOSE,
            .optionsMenu = menu,
            .optionEntries = entries};
}
constexpr SearchDialogIds kAddressbookIds = StoredListIds(
    ui::OBJ_ADDRESS_BOOK_START_BUTTON, ui::OBJ_ADDRESS_BOOK_OPTIONS_MENU,
    {ui::OBJ_ADDRESS_BOOK_SHOW_ON_MAP_ENTRY, ui::OBJ_ADDRESS_BOOK_DELETE_ENTRY, ui::OBJ_ADDRESS_BOOK_VOICE_ENTRY,
     ui::OBJ_STORED_SAVE_FAVOURITE_ENTRY, ui::OBJ_ADDRESS_BOOK_ROUTE_ENTRY});
constexpr SearchDialogIds kLoadRouteIds =
    StoredListIds(ui::OBJ_LOAD_ROUTE_START_BUTTON, ui::OBJ_LOAD_ROUTE_OPTIONS_MENU,
                  {ui::OBJ_LOAD_ROUTE_DELETE_ENTRY, ui::OBJ_LOAD_ROUTE_RENAME_ENTRY});
constexpr SearchDialogIds kRecentIds =
    StoredListIds(ui::OBJ_RECENT_START_BUTTON, ui::OBJ_RECENT_OPTIONS_MENU,
                  {ui::OBJ_RECENT_SHOW_ON_MAP_ENTRY, ui::OBJ_RECENT_DELETE_ENTRY, ui::OBJ_STORED_SAVE_FAVOURITE_ENTRY,
                   ui::OBJ_RECENT_DELETE_ALL_ENTRY, ui::OBJ_RECENT_ROUTE_ENTRY});
// Hands the exception back instead of throwing it, so that the throw stands at the place that
// found the error.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

using appcore::Post;

} // namespace

CNavListDialogBase::CNavListDialogBase(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                       CGUIBehaviour* behaviour, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    // With a null behaviour SetBehaviour is not called, and the composite keeps what its own
    // constructor set up.
    if (behaviour)
        SetBehaviour(behaviour);
}

CNavListDialogBase::~CNavListDialogBase()
{
    // Runs after the derived destructor. One that has already given up the filler sets m_filler to
    // null, which keeps it from being removed twice. Without a command handler only the pointer is
    // dropped.
    if (m_filler)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_filler);
    m_filler = nullptr;
}

void CNavListDialogBase::Fill(ui::ObjectId target, std::unique_ptr<CNavSearchItemRequester> formatter,
                              const SearchDialogIds& ids)
{
    // Cleared first, so that a builder that throws leaves null here and not the pointer to an
    // earlier filler.
    m_filler = nullptr;
    // The builder takes the formatter over whenever it returns.
    m_filler = GetAppBuilders().searchDialogFillerCmd(target, formatter.get(), ids);
    // The unique_ptr owned the formatter during the call, so a throwing builder could not leak it.
    // After the return it must let go, or the formatter would be deleted a second time.
    formatter.release();
    Post(m_filler);
}

// Reads the version before the composite part, in the order of the stream, and throws before any
// child is read when the version is refused. className only serves the message.
void CNavListDialogBase::ReadDialog(const char* className, VersionCheck check)
{
    const int32_t read = CurrentStreamReader->ReadInt("ClassVersion");
    // Signed, 0 and 1 pass and so does a negative value: -1 > 1 is false.
    if (check == VersionCheck::kSigned && read > 1)
        throw Report(CTextString(className) +
                     "::ReadFromStream:             Incompatible class version! Current "
                     "version is 1, read version is " +
                     CTextString(read) + ".\n");
    // The same -1 becomes 4294967295 here, which is above 1, so the unsigned check refuses it.
    const auto version = static_cast<uint32_t>(read);
    if (check == VersionCheck::kUnsigned && version > 1)
        throw Report(CTextString(className) +
                     "::ReadFromStream: Incompatible class version! Current version is 1"
                     ", read version is " +
                     CTextString(version) + "! \n");
    CGUICompositeObject::ReadFromStream();
}

// Address book ---------------------------------------------------------------------------

CNavAddressbookDialog::CNavAddressbookDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                             CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

// Uses the same requester type as the recent destinations; the two dialogs differ in target and
// ids.
void CNavAddressbookDialog::CreateFiller()
{
    Fill(kTarget, std::make_unique<CListDialogItemRequester>(), kAddressbookIds);
}

// The children come out of the stream, so the filler that works on them is built after the read. A
// refused version throws out of ReadDialog and no filler is built or posted.
void CNavAddressbookDialog::ReadFromStream()
{
    ReadDialog("CNavAddressbookDialog", VersionCheck::kSigned);
    CreateFiller();
}

// Load route -----------------------------------------------------------------------------

CNavLoadRouteDialog::CNavLoadRouteDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                         CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

CNavLoadRouteDialog::~CNavLoadRouteDialog()
{
    // Ending the subscriptions of object 479 drops the filler from the hub, which removes it.
    if (CGUICommandHandler::GetInstance()) {
        // Destructors are noexcept by default: an exception that got out of this one would
        // terminate the process.
        try {
            Post(new CUnsubscribeEventsCmd(kTarget));
        } catch (...) {
            // Reported by the command's construction; the dialog goes all the same.
        }
    }
    // Keeps the base destructor from removing the filler as well, since the hub's side has taken
    // care of it.
    m_filler = nullptr;
}

void CNavLoadRouteDialog::CreateFiller()
{
    Fill(kTarget, std::make_unique<CRouteListItemRequester>(), kLoadRouteIds);
    // Subscribed under kTarget, the id the destructor passes to CUnsubscribeEventsCmd; the two
    // must stay the same or the filler would outlive the dialog in the hub. When the builder gave
    // no filler there is nothing to subscribe.
    if (m_filler)
        Post(new CSubscribeEventCmd(HubEvent::StoredRoutes, m_filler, kTarget));
}

void CNavLoadRouteDialog::ReadFromStream()
{
    ReadDialog("CNavLoadRouteDialog", VersionCheck::kSigned);
    CreateFiller();
}

// Recent destinations --------------------------------------------------------------------

CNavRecentDestinationsDialog::CNavRecentDestinationsDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                                           CGUICompositeObject* parent, CGUIBehaviour* behaviour,
                                                           int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

void CNavRecentDestinationsDialog::CreateFiller()
{
    Fill(kTarget, std::make_unique<CListDialogItemRequester>(), kRecentIds);
}

void CNavRecentDestinationsDialog::ReadFromStream()
{
    ReadDialog("CNavRecentDestinationsDialog", VersionCheck::kSigned);
    CreateFiller();
}

// Target input ---------------------------------------------------------------------------

CNavTargetInputDialog::CNavTargetInputDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                             CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{}

// The formatter and the id set must be chosen as a pair, because both depend on which list comes
// first. The target is the object's own id, as this class has no fixed kTarget.
void CNavTargetInputDialog::CreateFiller(bool streetFirst)
{
    if (streetFirst)
        Fill(ui::IdOf(*this), std::make_unique<CStreetFirstInputDlgFormatter>(true, true), kStreetFirstIds);
    else
        Fill(ui::IdOf(*this), std::make_unique<CDestinationInputDlgFormatter>(true, true), kCityFirstIds);
}

// Leaves m_filler alone: the input order is not in the stream, so the filler waits for a call of
// CreateFiller with the order.
void CNavTargetInputDialog::ReadFromStream()
{
    ReadDialog("CNavTargetInputDialog", VersionCheck::kSigned);
}

// Location dialogs -----------------------------------------------------------------------

CNavInACityDialog::CNavInACityDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                     CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

void CNavInACityDialog::CreateFiller()
{
    Fill(kTarget, std::make_unique<CInACityDlgFormatter>(true, true), kInACityIds);
}

// Checks unsigned, like the other two location dialogs, so a negative version throws before the
// filler is built.
void CNavInACityDialog::ReadFromStream()
{
    ReadDialog("CNavInACityDialog", VersionCheck::kUnsigned);
    CreateFiller();
}

CNavInACountryDialog::CNavInACountryDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                           CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

void CNavInACountryDialog::CreateFiller()
{
    Fill(kTarget, std::make_unique<CInACountryDlgFormatter>(true, true), kInACountryIds);
}

void CNavInACountryDialog::ReadFromStream()
{
    ReadDialog("CNavInACountryDialog", VersionCheck::kUnsigned);
    CreateFiller();
}

CNavNearbyDialog::CNavNearbyDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                   CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

// m_watch is null when no subscription succeeded. The watch is taken out by its pointer, as it was
// subscribed under id 0 and not under the dialog's id. The base destructor removes the filler
// afterwards.
CNavNearbyDialog::~CNavNearbyDialog()
{
    // Removed by the hub, which hands it to the command handler.
    if (m_watch)
        if (const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
            hub->UnsubscribeCommand(HubEvent::StatusIndicators, m_watch);
    m_watch = nullptr;
}

void CNavNearbyDialog::CreateFiller()
{
    Fill(kTarget, std::make_unique<CNearbyDlgFormatter>(false, true), kNearbyIds);
    // The watch exists only to post the filler again, so without a filler it would have no work.
    if (!m_filler)
        return;
    // Under no object: the info popup ends every subscription of the dialog's object.
    const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    // CreateFiller can run more than once for a dialog, for example from the constructor and again
    // from the stream read; the m_watch test keeps it to one watch.
    if (!m_watch && hub) {
        auto* watch = new CNavNearbyPositionWatchCmd;
        // Only an accepted watch is remembered. A refused one goes to the command handler for
        // removal, and m_watch stays null, so a later CreateFiller tries again.
        if (hub->Subscribe(HubEvent::StatusIndicators, watch, 0))
            m_watch = watch;
        else if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(watch);
    }
}

void CNavNearbyDialog::RefillWhenPositionReturned()
{
    // The builder takes the formatter over and may keep none: ask the filler for what it owns.
    auto* formatter = m_filler ? dynamic_cast<CNearbyDlgFormatter*>(m_filler->GetDataSource()) : nullptr;
    // Posts the existing filler again instead of building one, so m_filler and the watch stay as
    // they are. A missing filler or a data source of another type ends here without effect.
    if (formatter && formatter->PositionReturned())
        Post(m_filler);
}

// Looks the dialog up by id on each run and holds no pointer to it, so a run without the dialog in
// the object tree, or without a root, does nothing.
void CNavNearbyPositionWatchCmd::Do()
{
    CGUI* root = CGUI::GetInstance();
    if (auto* dialog = dynamic_cast<CNavNearbyDialog*>(root ? root->GetObjectByID(CNavNearbyDialog::kTarget) : nullptr))
        dialog->RefillWhenPositionReturned();
}

void CNavNearbyDialog::ReadFromStream()
{
    ReadDialog("CNavNearbyDialog", VersionCheck::kUnsigned);
    CreateFiller();
}
