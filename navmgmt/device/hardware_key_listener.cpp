#include "navmgmt/device/hardware_key_listener.h"

#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "appcore/app_core_services.h"
#include "appcore/dialog_history.h"
#include "appcore/dialog_history_back_cmd.h"
#include "appcore/message_box_style.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/xml_path.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/routing_impl.h"
#include "navmgmt/device/sound_device_cmds.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/frame/localised_text.h"
#include "speech/app_functionality_impl.h"

namespace {

// In the order of their values 0 to 21.
const wchar_t* const kKeyNames[] = {
    L"HK_UP",      L"HK_DOWN",    L"HK_RIGHT",         L"HK_LEFT",           L"HK_RETURN", L"HK_BACK",
    L"HK_ZOOMIN",  L"HK_ZOOMOUT", L"HK_SETTINGS",      L"HK_DESTINATION",    L"HK_LOUDER", L"HK_QUIETER",
    L"HK_MUTE",    L"HK_INFO",    L"HK_DARKER",        L"HK_BRIGHTER",       L"HK_HOME",   L"HK_EXIT",
    L"HK_SUSPEND", L"HK_ROUTE",   L"HK_SCREENLOCK_ON", L"HK_SCREENLOCK_OFF",
};

constexpr int32_t kDestinationFocus = 14;
constexpr int32_t kVolumeStep = 10;
constexpr int32_t kTextStopGuidance = ui::TXT_STOP_GUIDANCE;
constexpr int32_t kTextYes = ui::TXT_YES;
constexpr int32_t kTextNo = ui::TXT_NO;

// Registers the command with the handler, so only where there is one.
template <class Command, class... Args> void PostNew(Args... args)
{
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(new Command(args...));
}

using appcore::Post;

using navmgmt::Localised;

using navmgmt::IsGuidanceActive;

class HardwareKeyListenerFactory : public IHardwareKeyListenerFactory {
public:
    std::unique_ptr<plat::IHardwareKeyListener> MakeHardwareKeyListener() override
    {
        return std::make_unique<CHardwareKeyListener>();
    }
};

} // namespace

namespace navmgmt {

plat::eHardwareKey HardwareKeyFromName(const std::wstring& name)
{
    for (size_t i = 0; i < std::size(kKeyNames); ++i) {
        if (name == kKeyNames[i])
            return static_cast<plat::eHardwareKey>(i);
    }
    return plat::HK_NONE;
}

int32_t NavigationKeyToWindowKey(plat::eHardwareKey key)
{
    switch (key) {
    case plat::HK_UP:
        return 38;
    case plat::HK_DOWN:
        return 40;
    case plat::HK_RIGHT:
        return 39;
    case plat::HK_LEFT:
        return 37;
    case plat::HK_RETURN:
        return 13;
    default:
        return 0;
    }
}

void InstallHardwareKeyListenerFactory()
{
    ServiceSlot<IHardwareKeyListenerFactory>::InstallObject(std::make_shared<HardwareKeyListenerFactory>());
}

} // namespace navmgmt

CHardwareKeyListener::CHardwareKeyListener()
{
    LoadHardwareKeyMap();
}

void CHardwareKeyListener::LoadHardwareKeyMap()
{
    const six::RefCntPtr<CSettingsManager> store = navmgmt::Settings();
    std::vector<XmlStringMap> elements;
    if (!store || !store->GetMapList(kSettingsUser, L"/Settings/HWKeys/Key", elements))
        return;
    std::map<unsigned long, plat::eHardwareKey> map;
    for (const XmlStringMap& element : elements) {
        const auto function = element.find(L"Function");
        const plat::eHardwareKey key =
            navmgmt::HardwareKeyFromName(function != element.end() ? function->second : std::wstring());
        // Saturated: a long digit string never wraps onto -1 or onto another key's code.
        const auto code = element.find(L"Keycode");
        const int32_t keyCode = code != element.end() ? XmlPath::ParseInt(code->second) : 0;
        if (keyCode == -1 || key == plat::HK_NONE)
            continue;
        // The first element of a code wins.
        map.emplace(static_cast<unsigned long>(static_cast<uint32_t>(keyCode)), key);
    }
    if (!map.empty())
        plat::SetHardwareKeyMap(map);
}

void CHardwareKeyListener::OnHardwareKey(const plat::eHardwareKey& key)
{
    switch (key) {
    case plat::HK_UP:
    case plat::HK_DOWN:
    case plat::HK_RIGHT:
    case plat::HK_LEFT:
    case plat::HK_RETURN: {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(key);
        break;
    }
    case plat::HK_BACK:
        // The history belongs to the interface thread: the step waits in the command queue.
        CDialogHistoryBackCmd::Post();
        break;
    case plat::HK_ZOOMIN:
    case plat::HK_ZOOMOUT:
    case plat::HK_SETTINGS:
    case plat::HK_DESTINATION:
    case plat::HK_LOUDER:
    case plat::HK_QUIETER:
        // The current dialog and the volume are read when the command runs, not here.
        PostNew<CHardwareKeyCmd>(key);
        break;
    default:
        break;
    }
}

plat::eHardwareKey CHardwareKeyListener::PopNavigationKey()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_queue.empty())
        return plat::HK_NONE;
    const plat::eHardwareKey key = m_queue.front();
    m_queue.pop_front();
    return key;
}

void CHardwareKeyCmd::Execute()
{
    const int32_t dialog = CDialogHistory::Instance()->GetCurrentIndex();
    switch (m_key) {
    case plat::HK_ZOOMIN:
    case plat::HK_ZOOMOUT:
        if (dialog != ui::DLG_MAP)
            return;
        if (const auto zoom = ServiceSlot<IMapZoomCommands>::Get())
            Post(m_key == plat::HK_ZOOMIN ? zoom->MakeZoomInMapCommand() : zoom->MakeZoomOutMapCommand());
        return;
    case plat::HK_SETTINGS:
        if (dialog != ui::DLG_SETTINGS)
            Post(navmgmt::MakeSwitchDialogCommand(dialog, ui::DLG_SETTINGS, 0, nullptr, true));
        return;
    case plat::HK_DESTINATION: {
        if (dialog == ui::DLG_TARGET_SELECTION)
            return;
        CGUICommand* toDestination =
            navmgmt::MakeSwitchDialogCommand(dialog, ui::DLG_TARGET_SELECTION, kDestinationFocus, nullptr, true);
        if (dialog != ui::DLG_MAP || !IsGuidanceActive()) {
            Post(toDestination);
            return;
        }
        // The second button ends guidance first and then opens the destination selection.
        CGUICommand* stop = new CStopNavigationCmd(toDestination, 0);
        navmgmt::ShowQuestion(Localised(kTextStopGuidance), MessageBoxIcon::kWarning, Localised(kTextNo), nullptr,
                              Localised(kTextYes), stop, INavRequesters::Flags{{1, 0, 1}});
        return;
    }
    case plat::HK_LOUDER:
    case plat::HK_QUIETER:
        if (const std::shared_ptr<AppFunctionalityImpl> sound = navmgmt::AppFunctionality()) {
            // -1 while no voice is ready: no volume to step from.
            const int32_t volume = sound->GetVolume();
            const int32_t step = m_key == plat::HK_LOUDER ? kVolumeStep : -kVolumeStep;
            // The set-volume command ignores a value past 0 or 100.
            if (volume >= 0)
                PostNew<CSetVolumeCmd>(volume + step);
        }
        return;
    default:
        return;
    }
}
