#include "app/dialogs/search_dialogs.h"

#include <memory>

#include "app/builders.h"
#include "app/controls/search_commands.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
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

// Options buttons and menu entries shared by the rows.
constexpr int32_t kOpenOptions = ui::OBJ_ROUTE_OPTIONS_OPEN;
constexpr int32_t kCloseOptions = ui::OBJ_ROUTE_OPTIONS_CLOSE;

const SearchDialogIds kAddressbookIds = {0,   0,   0,   143, 0,   0,   0, 512, kOpenOptions, kCloseOptions,
                                         330, 668, 139, 144, 141, 142, 0};
const SearchDialogIds kLoadRouteIds = {0,   0,   0,   143, 0, 0, 0, 481, kOpenOptions, kCloseOptions,
                                       480, 483, 482, 0,   0, 0, 0};
const SearchDialogIds kRecentIds = {0,   0,   0,   143, 0,   0,   0, 517, kOpenOptions, kCloseOptions,
                                    338, 669, 340, 141, 341, 339, 0};
const SearchDialogIds kStreetFirstIds = {123,           129, 54,  51,  52,  53, 134, 518, kOpenOptions,
                                         kCloseOptions, 329, 121, 524, 122, 0,  0,   0};
const SearchDialogIds kCityFirstIds = {123,           129, 54,  134, 51,  52, 53, 518, kOpenOptions,
                                       kCloseOptions, 329, 121, 524, 122, 0,  0,  0};
const SearchDialogIds kInACityIds = {123,           129, 54,  134, 125, 126, 127, 515, kOpenOptions,
                                     kCloseOptions, 120, 121, 521, 122, 0,   0,   0};
const SearchDialogIds kInACountryIds = {123,           129, 54,  125, 127, 0, 0, 516, kOpenOptions,
                                        kCloseOptions, 120, 121, 522, 122, 0, 0, 0};
const SearchDialogIds kNearbyIds = {123,           129, 54,  125, 126, 127, 0, 511, kOpenOptions,
                                    kCloseOptions, 120, 121, 523, 122, 0,   0, 0};

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// The list dialogs compare the version signed.
void ReadSignedVersion(const char* className)
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw Report(CTextString(className) +
                     "::ReadFromStream:             Incompatible class version! Current "
                     "version is 1, read version is " +
                     CTextString(version) + ".\n");
}

// The location dialogs compare it unsigned: a negative version is refused too.
void ReadUnsignedVersion(const char* className)
{
    const auto version = static_cast<uint32_t>(CurrentStreamReader->ReadInt("ClassVersion"));
    if (version > 1)
        throw Report(CTextString(className) +
                     "::ReadFromStream: Incompatible class version! Current version is 1"
                     ", read version is " +
                     CTextString(version) + "! \n");
}

// The builder takes the formatter over whenever it returns.
CNavSearchDialogFiller* BuildFiller(int32_t target, std::unique_ptr<CNavSearchItemRequester> formatter,
                                    const SearchDialogIds& ids)
{
    CNavSearchDialogFiller* filler = GetAppBuilders().searchDialogFillerCmd(target, formatter.get(), ids);
    formatter.release();
    return filler;
}

using appcore::Post;

void Remove(CNavSearchDialogFiller*& filler)
{
    if (filler)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(filler);
    filler = nullptr;
}

} // namespace

CNavListDialogBase::CNavListDialogBase(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                       CGUIBehaviour* behaviour, int32_t id)
    : CGUICompositeObject(x, y, width, height, parent, id)
{
    if (behaviour)
        SetBehaviour(behaviour);
}

// Address book ---------------------------------------------------------------------------

CNavAddressbookDialog::CNavAddressbookDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                             CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

CNavAddressbookDialog::~CNavAddressbookDialog()
{
    Remove(m_filler);
}

void CNavAddressbookDialog::CreateFiller()
{
    m_filler = BuildFiller(kTarget, std::make_unique<CListDialogItemRequester>(), kAddressbookIds);
    Post(m_filler);
}

void CNavAddressbookDialog::ReadFromStream()
{
    ReadSignedVersion("CNavAddressbookDialog");
    CGUICompositeObject::ReadFromStream();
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
        try {
            Post(new CUnsubscribeEventsCmd(kTarget));
        } catch (...) {
            // Reported by the command's construction; the dialog goes all the same.
        }
    }
    m_filler = nullptr;
}

void CNavLoadRouteDialog::CreateFiller()
{
    m_filler = BuildFiller(kTarget, std::make_unique<CRouteListItemRequester>(), kLoadRouteIds);
    Post(m_filler);
    if (m_filler)
        Post(new CSubscribeEventCmd(kRefillEvent, m_filler, kTarget));
}

void CNavLoadRouteDialog::ReadFromStream()
{
    ReadSignedVersion("CNavLoadRouteDialog");
    CGUICompositeObject::ReadFromStream();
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

CNavRecentDestinationsDialog::~CNavRecentDestinationsDialog()
{
    Remove(m_filler);
}

void CNavRecentDestinationsDialog::CreateFiller()
{
    m_filler = BuildFiller(kTarget, std::make_unique<CListDialogItemRequester>(), kRecentIds);
    Post(m_filler);
}

void CNavRecentDestinationsDialog::ReadFromStream()
{
    ReadSignedVersion("CNavRecentDestinationsDialog");
    CGUICompositeObject::ReadFromStream();
    CreateFiller();
}

// Target input ---------------------------------------------------------------------------

CNavTargetInputDialog::CNavTargetInputDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                             CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{}

CNavTargetInputDialog::~CNavTargetInputDialog()
{
    Remove(m_filler);
}

void CNavTargetInputDialog::CreateFiller(bool streetFirst)
{
    if (streetFirst)
        m_filler = BuildFiller(GetID(), std::make_unique<CStreetFirstInputDlgFormatter>(true, true), kStreetFirstIds);
    else
        m_filler = BuildFiller(GetID(), std::make_unique<CDestinationInputDlgFormatter>(true, true), kCityFirstIds);
    Post(m_filler);
}

void CNavTargetInputDialog::ReadFromStream()
{
    ReadSignedVersion("CNavTargetInputDialog");
    CGUICompositeObject::ReadFromStream();
}

// Location dialogs -----------------------------------------------------------------------

CNavInACityDialog::CNavInACityDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                     CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

CNavInACityDialog::~CNavInACityDialog()
{
    Remove(m_filler);
}

void CNavInACityDialog::CreateFiller()
{
    m_filler = nullptr;
    m_filler = BuildFiller(kTarget, std::make_unique<CInACityDlgFormatter>(true, true), kInACityIds);
    Post(m_filler);
}

void CNavInACityDialog::ReadFromStream()
{
    ReadUnsignedVersion("CNavInACityDialog");
    CGUICompositeObject::ReadFromStream();
    CreateFiller();
}

CNavInACountryDialog::CNavInACountryDialog(int32_t x, int32_t y, int32_t width, int32_t height,
                                           CGUICompositeObject* parent, CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

CNavInACountryDialog::~CNavInACountryDialog()
{
    Remove(m_filler);
}

void CNavInACountryDialog::CreateFiller()
{
    m_filler = nullptr;
    m_filler = BuildFiller(kTarget, std::make_unique<CInACountryDlgFormatter>(true, true), kInACountryIds);
    Post(m_filler);
}

void CNavInACountryDialog::ReadFromStream()
{
    ReadUnsignedVersion("CNavInACountryDialog");
    CGUICompositeObject::ReadFromStream();
    CreateFiller();
}

CNavNearbyDialog::CNavNearbyDialog(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                   CGUIBehaviour* behaviour, int32_t id)
    : CNavListDialogBase(x, y, width, height, parent, behaviour, id)
{
    CreateFiller();
}

CNavNearbyDialog::~CNavNearbyDialog()
{
    Remove(m_filler);
}

void CNavNearbyDialog::CreateFiller()
{
    m_filler = nullptr;
    m_filler = BuildFiller(kTarget, std::make_unique<CNearbyDlgFormatter>(false, true), kNearbyIds);
    Post(m_filler);
}

void CNavNearbyDialog::ReadFromStream()
{
    ReadUnsignedVersion("CNavNearbyDialog");
    CGUICompositeObject::ReadFromStream();
    CreateFiller();
}
