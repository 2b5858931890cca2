#include "navmgmt/map/view_size_cmds.h"

#include <cwchar>

#include "base/system.h"
#include "mapview/junction_picture_bank.h"
#include "navilib/core_view_drawers.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_manager.h"

namespace NavigationManagement {

void CSetMapSizeCmd::Execute()
{
    six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
    if (!manager)
        return;
    if (!manager->SetMapSize(m_left, m_top, m_right, m_bottom))
        DebugTrace("NavigationManagement::CSetMapSizeCmd failed, no change of mapsize occured.\n");
}

void CSetMainSchematicSizeCmd::Execute()
{
    six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
    if (!manager)
        return;
    if (!manager->SetMainSchematicSize(m_left, m_top, m_right, m_bottom))
        DebugTrace("NavigationManagement::CSetMainSchematicSizeCmd failed, no change of MainSchematicSize occured.\n");
}

void CSetSecondarySchematicSizeCmd::Execute()
{
    six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
    if (!manager)
        return;
    if (!manager->SetSecondarySchematicSize(m_left, m_top, m_right, m_bottom))
        DebugTrace("NavigationManagement::CSetSecondarySchematicSizeCmd failed, no change of SecondarySchematicSize "
                   "occured.\n");
}

void CSetJunctionViewSizeCmd::Execute()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    six::RefCntPtr<ICoreJunctionViewDrawer> holder =
        core ? core->GetJunctionViewDrawer() : six::RefCntPtr<ICoreJunctionViewDrawer>();
    JunctionViewDrawerImpl* drawer = holder ? holder->GetDrawer() : nullptr;
    bool ready = false;
    // Junction pictures fit landscape and square screens only.
    if (m_width >= m_height && drawer)
        ready = drawer->SetSize(m_width, m_height);
    if (std::shared_ptr<CNavSessionState> session = navmgmt::Session())
        session->SetJunctionViewReady(ready);
    if (!ready) {
        DebugTrace("NavigationManagement::CSetJunctionViewSizeCmd failed, no change of mapsize occured.\n");
        return;
    }
    JunctionViewLayout layout;
    if (six::RefCntPtr<CSettingsManager> store = navmgmt::Settings()) {
        const auto read = [&](const wchar_t* name, int32_t& value) {
            wchar_t key[256];
            std::swprintf(key, 256, L"/Settings/JunctionView/Screen@Res='%ix%i'/%ls", m_width, m_height, name);
            store->GetInt(kSettingsApplication, key, value);
        };
        read(L"XOffset", layout.XOffset);
        read(L"YOffset", layout.YOffset);
        read(L"XSignBoardOffset", layout.XSignBoardOffset);
        read(L"YSignBoardOffset", layout.YSignBoardOffset);
    }
    layout.reserved = 0;
    drawer->SetLayout(layout);
}

} // namespace NavigationManagement
