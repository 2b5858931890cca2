/*
 * Puts drawing clients on the map control's list, takes them off again and passes each frame's
 * surface to their Draw. The overloads without a control look up the core's and do nothing when
 * there is none.
 */
#include "appcore/map_drawing_client.h"

#include <memory>

#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"

namespace {

std::shared_ptr<MapControlImpl> CoreMapControl()
{
    if (!IsNaviLibCoreCreated())
        return nullptr;
    six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    return core ? core->GetWholeMapControl(true) : nullptr;
}

} // namespace

CMapDrawingClient::~CMapDrawingClient()
{
    DisconnectAll();
}

void CMapDrawingClient::OnNotify(const MapDrawingClientEvent& event)
{
    // An event without a surface is dropped, since Draw takes a reference.
    if (event.surface)
        Draw(*event.surface);
}

bool ConnectMapDrawingClient(CMapDrawingClient& client)
{
    std::shared_ptr<MapControlImpl> control = CoreMapControl();
    return control && ConnectMapDrawingClient(client, *control);
}

bool ConnectMapDrawingClient(CMapDrawingClient& client, MapControlImpl& control)
{
    if (!ConnectListener(control.drawingClients, &client, &CMapDrawingClient::OnNotify))
        return false;
    // Set only once the listener is on the list, so a failed connect leaves the flag as it was.
    client.connected_ = true;
    return true;
}

void DisconnectMapDrawingClient(CMapDrawingClient& client)
{
    if (std::shared_ptr<MapControlImpl> control = CoreMapControl())
        DisconnectMapDrawingClient(client, *control);
}

void DisconnectMapDrawingClient(CMapDrawingClient& client, MapControlImpl& control)
{
    DisconnectListener(control.drawingClients, &client);
    client.connected_ = false;
}
