/*
 * Passes the screen areas reported by the widgets to the objects that draw in them. The three area
 * commands differ only in the manager's setter and the trace text they give to CSetViewAreaCmd,
 * whose Execute makes the call for all of them. The junction view command instead sizes its
 * drawer, records the outcome in the session and, on success, loads the picture offsets for that
 * resolution.
 */
#include "navmgmt/map/view_size_cmds.h"

#include <cwchar>

#include "base/system.h"
#include "mapview/junction_picture_bank.h"
#include "navilib/core_view_drawers.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_manager.h"

namespace NavigationManagement {

void CSetViewAreaCmd::Execute()
{
    six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
    if (!manager)
        return;
    // The smart pointer is dereferenced first because the member pointer needs the object itself.
    // A refusal is only traced, and a missing manager ends the command before this without a
    // trace.
    if (!((*manager).*m_setter)(m_left, m_top, m_right, m_bottom))
        DebugTrace(m_failureTrace);
}

// The base keeps the trace text as a bare pointer, so it has to be a string literal or something
// else that outlives the command.
CSetMapSizeCmd::CSetMapSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CSetViewAreaCmd(&CMapViewManager::SetMapSize,
                      "NavigationManagement::CSetMapSizeCmd failed, no change of mapsize occured.\n", left, top, right,
                      bottom)
{}

CSetMainSchematicSizeCmd::CSetMainSchematicSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CSetViewAreaCmd(&CMapViewManager::SetMainSchematicSize,
                      "NavigationManagement::CSetMainSchematicSizeCmd failed, no change of MainSchematicSize "
                      "occured.\n",
                      left, top, right, bottom)
{}

CSetSecondarySchematicSizeCmd::CSetSecondarySchematicSizeCmd(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CSetViewAreaCmd(&CMapViewManager::SetSecondarySchematicSize,
                      "NavigationManagement::CSetSecondarySchematicSizeCmd failed, no change of SecondarySchematicSize "
                      "occured.\n",
                      left, top, right, bottom)
{}

void CSetJunctionViewSizeCmd::Execute()
{
    six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    six::RefCntPtr<ICoreJunctionViewDrawer> holder =
        core ? core->GetJunctionViewDrawer() : six::RefCntPtr<ICoreJunctionViewDrawer>();
    JunctionViewDrawerImpl* drawer = holder ? holder->GetDrawer() : nullptr;
    // Stays false for a portrait size or a missing drawer: 800 by 480 reaches SetSize, 480 by 800
    // does not.
    bool ready = false;
    // Junction pictures fit landscape and square screens only.
    if (m_width >= m_height && drawer)
        ready = drawer->SetSize(m_width, m_height);
    // Stored before the failure return, so a refused size also replaces a true left by an earlier
    // one.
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
            // For 800 by 480 and XOffset the key is
            // /Settings/JunctionView/Screen@Res='800x480'/XOffset.
            std::swprintf(key, 256, L"/Settings/JunctionView/Screen@Res='%ix%i'/%ls", m_width, m_height, name);
            store->GetInt(kSettingsApplication, key, value);
        };
        read(L"XOffset", layout.XOffset);
        read(L"YOffset", layout.YOffset);
        read(L"XSignBoardOffset", layout.XSignBoardOffset);
        read(L"YSignBoardOffset", layout.YSignBoardOffset);
    }
    layout.reserved = 0;
    // The drawer cannot be null here, since ready becomes true only through a call on it.
    drawer->SetLayout(layout);
}

} // namespace NavigationManagement
