#pragma once
// The map view and route plan commands as the layers that cannot name them ask for them: the
// hardware keys' zoom (IMapZoomCommands) and the map dialog's history entry
// (IMapEntryCommandMaker). Each answers a new command, registered with the handler and not
// yet posted.
namespace navmgmt {

// Installs ServiceSlot<IMapZoomCommands> and ServiceSlot<IMapEntryCommandMaker>, each only
// where none is installed yet.
void InstallMapCommandMakers();

} // namespace navmgmt
