#pragma once
// The dialog history's session commands' view of the map view manager and of the interface's
// picture animations (IHistoryMapViews): the route calculation picture's readiness, the traffic
// message to show, the route's rectangle, and the busy animation around the demo route's
// calculation. Without it those commands did none of this.

// Installs ServiceSlot<IHistoryMapViews> (part of InstallInterfaceFrame). Each call asks for
// the map view manager; the animations are the picture animators of the interface's tree.
void InstallHistoryMapViews();
