#pragma once
// The route jobs' view of the map view manager (IAppCoreMapViews): its route-calculation
// drawer and route rectangle.
namespace navmgmt {

// Installs ServiceSlot<IAppCoreMapViews>. Each call asks for the manager; once it is released
// the jobs get no drawer and no rectangle, and none is made again.
void InstallAppCoreMapViews();

} // namespace navmgmt
