/*
 * Carries out the one-shot commands: each Do fetches the service it needs, skips its work when
 * there is none, and in either case ends with Finish, which takes the command out of the handler.
 */
#include "appcore/application_cmds.h"

#include <memory>

#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"

namespace {

// Comes last in a Do, so no member is touched once the handler has let go of the command.
void Finish(CGUICommand* command)
{
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

} // namespace

void CApplyMapStyleCmd::Do()
{
    std::wstring style = m_style;
    if (style.empty()) {
        if (six::RefCntPtr<CSettingsManager> store = CSettingsManager::GetInstance())
            store->GetString(kSettingsUser, L"/Settings/MapStyles/CurrentMapStyle", style);
    }
    if (six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl()) {
        if (std::shared_ptr<MapControlImpl> map = core->GetWholeMapControl(true)) {
            map->SetMapStyle(style.empty() ? nullptr : style.c_str());
            // The drawing thread draws it; the interface thread does not wait for a frame.
            map->Redraw(false);
        }
    }
    Finish(this);
}

void CStartTmcRecalculationCmd::Do()
{
    if (std::shared_ptr<ITmcRecalculationStarter> starter = ServiceSlot<ITmcRecalculationStarter>::Get())
        starter->StartTmcRecalculation();
    Finish(this);
}

void CRemoveCommandCmd::Do()
{
    // m_command is only passed on as a pointer and not dereferenced here; it goes before this
    // command removes itself.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(m_command);
    Finish(this);
}
