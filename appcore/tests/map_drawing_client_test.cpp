/*
 * Connects clients to a map control built inside the test, sends drawing events through the
 * control's listener list and counts the Draw calls that arrive. The client disconnects in three
 * ways here: by an explicit call, by its own destructor, and by never having been connected.
 */
#include <gtest/gtest.h>

#include <memory>

#include "appcore/map_drawing_client.h"
#include "mapview/drawing_surface.h"
#include "navilib/map_control_impl.h"

namespace {

class CountingClient : public CMapDrawingClient {
public:
    // Disconnecting here, while the object is still a CountingClient, matters because its Draw
    // override is gone once a base destructor runs.
    ~CountingClient() override { DisconnectAll(); }
    bool Draw(DrawingSurface& surface) override
    {
        last = &surface;
        ++draws;
        return true;
    }
    int draws = 0;
    DrawingSurface* last = nullptr;
};

TEST(MapDrawingClient, ConnectedClientsDrawEachFrameUntilDisconnectedOrGone)
{
    // Declared before the clients, so it is destroyed after them and their destructors still find
    // its list.
    MapControlImpl control{six::IntfPtr<IComponentContext>()};
    DrawingSurface surface(16, 16, IntPoint{0, 0}, 1.0f);
    MapDrawingClientEvent event;
    event.surface = &surface;

    CountingClient kept;
    EXPECT_FALSE(kept.IsConnected());
    ASSERT_TRUE(ConnectMapDrawingClient(kept, control));
    EXPECT_TRUE(kept.IsConnected());
    auto gone = std::make_unique<CountingClient>();
    ASSERT_TRUE(ConnectMapDrawingClient(*gone, control));

    NotifyListeners(control.drawingClients, event);
    EXPECT_EQ(kept.draws, 1);
    EXPECT_EQ(kept.last, &surface);
    EXPECT_EQ(gone->draws, 1);

    gone.reset(); // its destructor takes it off the list
    MapDrawingClientEvent empty;
    NotifyListeners(control.drawingClients, empty);
    EXPECT_EQ(kept.draws, 1) << "an event without a surface draws nothing";
    NotifyListeners(control.drawingClients, event);
    EXPECT_EQ(kept.draws, 2);

    DisconnectMapDrawingClient(kept, control);
    EXPECT_FALSE(kept.IsConnected());
    // Zero also shows that the destroyed client left no connector behind.
    EXPECT_EQ(control.drawingClients.list->ConnectorCount(), 0u);
    NotifyListeners(control.drawingClients, event);
    EXPECT_EQ(kept.draws, 2);
}

TEST(MapDrawingClient, WithoutACoreNothingConnects)
{
    CountingClient client;
    EXPECT_FALSE(ConnectMapDrawingClient(client));
    EXPECT_FALSE(client.IsConnected());
    DisconnectMapDrawingClient(client); // harmless
}

} // namespace
