#pragma once
// The base of the application's map drawing clients: objects on the map control's drawing
// client list, called on the drawing thread with the surface of each frame after its map and
// overlay.
#include <atomic>

#include "base/listener_list.h"
#include "mapview/map_overlay_interface.h"

class DrawingSurface;
class MapControlImpl;

class CMapDrawingClient : public ListenerTarget {
public:
    CMapDrawingClient() = default;
    // Derived clients call DisconnectAll() first in their own destructors: Draw runs on the
    // drawing thread.
    virtual ~CMapDrawingClient();

    // The list's notification: forwards the frame's surface to Draw.
    virtual void OnNotify(const MapDrawingClientEvent& event);
    // The result is only informative.
    virtual bool Draw(DrawingSurface& surface) = 0;
    // Loads the pictures Draw will need, so that a caller holding a lock the picture store's
    // decoding must not wait under can draw without loading.
    virtual void PreparePictures() {}

    bool IsConnected() const { return connected_.load(); }

private:
    friend bool ConnectMapDrawingClient(CMapDrawingClient& client, MapControlImpl& control);
    friend void DisconnectMapDrawingClient(CMapDrawingClient& client, MapControlImpl& control);
    std::atomic<bool> connected_{false};
};

// Through the navigation core's map control, made when needed; false without a core or
// control, or when the connector cannot be made.
bool ConnectMapDrawingClient(CMapDrawingClient& client);
bool ConnectMapDrawingClient(CMapDrawingClient& client, MapControlImpl& control);
// Removes every connector of the client from the map control's list.
void DisconnectMapDrawingClient(CMapDrawingClient& client);
void DisconnectMapDrawingClient(CMapDrawingClient& client, MapControlImpl& control);
