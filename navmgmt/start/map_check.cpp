/*
 * Settles which map the program starts with and carries on with the follow-up command, or with the
 * quit command when there is none to use. An open map is taken as it is; otherwise the number of
 * maps found decides between a message, a direct selection and a list whose result command selects
 * the map or starts the check again. A map held back while its files are checked postpones all
 * this until that check ends. The follow-up and quit commands are handed from one command to the
 * next, so each step empties its own members before passing them on.
 */
#include "navmgmt/start/map_check.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appcore/app_core_services.h"
#include "appcore/message_box_style.h"
#include "appcore/nav_app_core.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/services/command_queue_interface.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/map_functionality_impl.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/map/view_size_cmds.h"
#include "navmgmt/start/start_services.h"
#include "navmgmt/start/start_up.h"
#include "navmgmt/frame/localised_text.h"

namespace {

constexpr ui::ObjectId kFastAccessObject = ui::OBJ_FAST_ACCESS_MENU;
constexpr int32_t kFavoritePoisMode = 3;
constexpr int32_t kTextOk = ui::TXT_OK;
constexpr int32_t kTextNoMap = ui::TXT_NO_MAP;
constexpr int32_t kTextMapFailed = ui::TXT_MAP_NOT_SELECTED;
constexpr int32_t kTextChooseMap = ui::TXT_OPTION_MAP;
constexpr int32_t kTextListButton = ui::TXT_SELECT;
const INavRequesters::Flags kMessageFlags{{1, 0, 1}};

using navmgmt::Localised;

using appcore::Post;

std::shared_ptr<MapFunctionality> Maps()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetMapFunctionalityImpl() : nullptr;
}

// Called only once a map is open or selected, so a map that fails to open does not become the
// stored one.
void StoreCurrentMap(const std::wstring& path)
{
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->SetString(kSettingsUser, L"/Settings/Map/CurrentMap", path);
}

CGUICommand* JunctionViewSize()
{
    // The root's size is 16.16; the command takes whole pixels.
    const CGUI* root = CGUI::GetInstance();
    // A width of 800 pixels is held as 52428800, and shifting it right by 16 gives 800 again.
    // Without a root the size is 0 by 0.
    return new NavigationManagement::CSetJunctionViewSizeCmd(root ? root->GetWidth() >> 16 : 0,
                                                             root ? root->GetHeight() >> 16 : 0);
}

CGUICommand* CheckMapFiller()
{
    const std::shared_ptr<IAppCoreFillerFactory> fillers = ServiceSlot<IAppCoreFillerFactory>::Get();
    return fillers ? fillers->MakeTargetSelectionCheckMapFiller(nullptr) : nullptr;
}

// After a map opened later than the destination selection was built: its map check (R2) and
// its Address button, which chose the city input for good while no map named address points.
void PostSelectionFillersForTheMap()
{
    Post(CheckMapFiller());
    if (const std::shared_ptr<IStartFlowCommands> commands = ServiceSlot<IStartFlowCommands>::Get())
        Post(commands->MakeEnterDestinationButtonFiller());
}

CGUICommand* FastAccessFiller()
{
    const std::shared_ptr<IAppCoreFillerFactory> fillers = ServiceSlot<IAppCoreFillerFactory>::Get();
    return fillers ? fillers->MakeFastAccessFiller(kFastAccessObject, kFavoritePoisMode) : nullptr;
}

// The message of a map that cannot be opened, with its folder name; the button posts the
// command.
void TellMapFailed(const std::wstring& path, CGUICommand* command)
{
    CTextString text = Localised(kTextMapFailed);
    text += CTextString(L"\n' ");
    text += CTextString(CMapViewManager::GetMapDisplayName(path).c_str());
    text += CTextString(L" '");
    navmgmt::ShowMessage(text, MessageBoxIcon::kInformation, Localised(kTextOk), command, kMessageFlags);
}

// Posts the command on the interface thread, from the thread a check of the map ends on.
class CPostWhenChecked : public IGuiCommand {
public:
    explicit CPostWhenChecked(CGUICommand* command) : m_command(command) {}
    void Do() override { Post(m_command); }

private:
    CGUICommand* m_command;
};

// Opens the held-back map after its check. The position sources and the selection fillers follow
// only when this call opened it; otherwise nothing is posted.
class COpenHeldBackMap : public IGuiCommand {
public:
    void Do() override
    {
        if (const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core(); core && core->OpenHeldBackMap()) {
            navmgmt::StartPositionSources();
            PostSelectionFillersForTheMap();
        }
    }
};

// Runs the command on the interface thread once the held-back map's check has ended.
bool WhenChecked(NaviLibCoreImpl& core, std::function<std::unique_ptr<IGuiCommand>()> make)
{
    // The callback keeps the factory, not a command, so the command is made only when the callback
    // runs and a handler is installed. The result tells whether the callback was taken; false
    // means the check is already over and the caller must act itself.
    return core.WhenMapChecked([make = std::move(make)] {
        if (const std::shared_ptr<IGuiCommandHandler> handler = ServiceSlot<IGuiCommandHandler>::Get())
            handler->AddCommand(make());
    });
}

} // namespace

void OpenHeldBackMapOnceChecked()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    // The order of the conditions matters: the callback is registered only for a core whose map is
    // held back, and once it is registered COpenHeldBackMap does the opening.
    if (!core || !core->IsMapHeldBack() || WhenChecked(*core, [] { return std::make_unique<COpenHeldBackMap>(); }))
        return;
    // Checked while the core opened: the map opens now, before the rest of the start-up.
    core->OpenHeldBackMap();
}

void CCheckMapCmd::Execute()
{
    CGUICommand* followUp = m_followUp;
    CGUICommand* quit = m_quitCommand;
    // The handler owns both from here, whatever is posted.
    m_followUp = nullptr;
    m_quitCommand = nullptr;
    const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
    const std::shared_ptr<MapFunctionality> maps = Maps();
    if (!manager || !maps)
        return;
    // The map whose files are still checked beside the start is not used before they pass:
    // the check runs again once they are checked, and opens it then.
    bool heldBack = false;
    // If the map is no longer held back, this block is skipped and heldBack stays false, so the
    // selection fillers are not posted from here a second time.
    if (const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core(); core && core->IsMapHeldBack()) {
        // Made before the registration because the callback needs it. It carries both commands, so
        // after a successful registration this run must not use them any more.
        auto* again = new CCheckMapCmd(followUp, quit);
        if (WhenChecked(*core, [again] { return std::make_unique<CPostWhenChecked>(again); }))
            return;
        // The check was already over, so the second command is not needed. It is emptied before
        // its removal because this run goes on to use both commands below.
        again->m_followUp = nullptr;
        again->m_quitCommand = nullptr;
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(again);
        heldBack = core->OpenHeldBackMap();
        if (heldBack)
            navmgmt::StartPositionSources();
    }
    if (maps->IsMapOpen(nullptr)) {
        // The destination selection was filled while the map was held back.
        if (heldBack)
            PostSelectionFillersForTheMap();
        manager->ReloadMapSettings();
        const std::wstring path = maps->GetCurrentMapFolder();
        // The map was opened elsewhere and not through SelectMapByPath here, so its settings are
        // reloaded and the change is applied by hand.
        if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
            app->ApplyMapChange(&path);
        StoreCurrentMap(path);
        Post(FastAccessFiller());
        Post(JunctionViewSize());
        // The follow-up goes last in each successful branch, behind the fillers and the view size
        // it may build on.
        Post(followUp);
        return;
    }
    std::vector<std::wstring> list;
    manager->GetMapList(list, true);
    if (list.empty()) {
        navmgmt::ShowMessage(Localised(kTextNoMap), MessageBoxIcon::kInformation, Localised(kTextOk), quit,
                             kMessageFlags);
    } else if (list.size() == 1) {
        // A single map is selected without asking. The path is stored and the commands are posted
        // only if that succeeds.
        if (manager->SelectMapByPath(list.front())) {
            StoreCurrentMap(list.front());
            PostSelectionFillersForTheMap();
            Post(FastAccessFiller());
            Post(JunctionViewSize());
            Post(followUp);
        } else {
            // The only map is not excluded: the program ends after the message anyway.
            TellMapFailed(list.front(), quit);
        }
    } else {
        // The result command takes over both commands; nothing is posted here, since the choice
        // decides which of them runs.
        navmgmt::ShowList(Localised(kTextChooseMap), Localised(kTextListButton), CTextString(),
                          new CSelectMapResultCmd(followUp, quit), std::make_unique<CMapListFormatter>(),
                          std::make_unique<CMapListModel>());
    }
}

void CSelectMapResultCmd::Do()
{
    CGUICommand* followUp = m_followUp;
    CGUICommand* quit = m_quitCommand;
    m_followUp = nullptr;
    m_quitCommand = nullptr;
    // Closing the list without a choice leaves the program without a map, so the quit command is
    // posted.
    if (!IsChosen()) {
        Post(quit);
    } else if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance()) {
        std::vector<std::wstring> list;
        manager->GetMapList(list, false);
        const int32_t value = GetValue();
        // The value is the 1-based handle pushed by CMapListModel: with three maps, 2 takes
        // list[1], while 0 or 4 gives an empty path instead of reading outside the list.
        const std::wstring path =
            value >= 1 && static_cast<size_t>(value) <= list.size() ? list[static_cast<size_t>(value) - 1] : L"";
        if (manager->SelectMapByPath(path)) {
            StoreCurrentMap(path);
            Post(JunctionViewSize());
            PostSelectionFillersForTheMap();
            Post(FastAccessFiller());
            Post(followUp);
        } else {
            // The failed map is excluded before the new check is set up. The message's button
            // posts that check with the same two commands, so the selection starts over from the
            // map list.
            manager->ExcludeMap(path);
            TellMapFailed(path, new CCheckMapCmd(followUp, quit));
        }
    }
    // Kept as the last step: the members were copied and emptied at the top, and nothing may use
    // this object after its removal.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(this);
}

bool CMapListModel::Start()
{
    std::vector<std::wstring> list;
    if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
        manager->GetMapList(list, true);
    std::vector<uint32_t> handles;
    // Handles start at 1 because the formatter treats 0 as an entry without a map. Three maps give
    // 1, 2 and 3; no maps give an empty push, and the start still succeeds.
    for (size_t i = 1; i <= list.size(); ++i)
        handles.push_back(static_cast<uint32_t>(i));
    Push(handles);
    return true;
}

bool CMapListFormatter::GetData(CListEntryData* entry)
{
    if (!entry)
        return false;
    auto lock = LockQueue();
    std::vector<std::wstring> list;
    // Read afresh for each entry. The handles were numbered over the list Start read, so both
    // lists must have the same order for a name to fit its handle.
    if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
        manager->GetMapList(list, false);
    uint32_t handle = 0;
    bool first = false;
    FormatterEntryData data;
    // Nothing queued ends the call before any field of the entry is changed.
    if (!PopResult(&handle, &first, &data))
        return false;
    entry->handle = handle;
    entry->first = first;
    entry->data = data;
    entry->icon = 0;
    // Handle 0 names no map: the entry is delivered with its fields but without a text, and the
    // index below cannot fall under zero.
    if (handle == 0)
        return true;
    // The list may have become shorter since the handles were pushed; with two maps left, handle 3
    // is refused rather than read past the end.
    if (handle > list.size())
        return false;
    entry->upperText = CTextString(CMapViewManager::GetMapDisplayName(list[handle - 1]).c_str());
    return true;
}

bool CMapSelectedFormatter::GetData(uint8_t& selected)
{
    const std::shared_ptr<MapFunctionality> maps = Maps();
    // Without a core or map functionality the answer is 0, the same as for no open map, and the
    // call still reports success.
    selected = maps && maps->IsMapOpen(nullptr) ? 1 : 0;
    return true;
}
