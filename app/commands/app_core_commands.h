#pragma once
// The interface commands the application's main object posts (IAppCoreCommandFactory): the map
// view and map screen modes, the route calculations, the logbook popups, the border popup and
// the requesters, made here above navigation management, whose commands they are or post. The
// program installs them at start; without them the main object's jobs post nothing, so the map
// kept its mode when a simulation began and a calculation's failure showed no message.

void InstallAppCoreCommands();
void UninstallAppCoreCommands();
