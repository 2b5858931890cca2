#pragma once
// Installs the builders of the map screen's commands: the stream slots of the click commands
// (ids 12 and 13) and the controller key command (id 39), the scrolling mode's filler of the
// map control, and the switch to the map dialog for target 3. Called by the program at start;
// tests call it and the uninstall.
void InstallMapCommandBuilders();
void UninstallMapCommandBuilders();
