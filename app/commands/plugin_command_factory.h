#pragma once
// The interface commands the plug-in host posts for the add-on module (IPluginCommandFactory):
// the map screen modes, the target on the map, the navigation stop and the route plan's
// calculation. The program installs them at start; without them a module's target and route
// reached the session but the map showed neither and no route was calculated.

void InstallPluginCommandFactory();
void UninstallPluginCommandFactory();
