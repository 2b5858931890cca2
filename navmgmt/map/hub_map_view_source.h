#pragma once
// The event hub's view of the map view manager (IHubMapView): the zoom step scales and the
// view centre of the process-wide manager.
namespace navmgmt {

// Installs ServiceSlot<IHubMapView>. Each call asks for the manager; once it is released the
// hub gets no steps and (0, 0), and none is made again.
void InstallHubMapViewSource();

} // namespace navmgmt
