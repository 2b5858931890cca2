#pragma once
// The interface commands the settings pages post (ISettingsCommandFactory): the map style, the
// navigation stop before a map switch, the junction view's size and the pages' questions. The
// program installs them at start; without them a map switch during guidance asked nothing and
// switched nothing, the map style of the pages was never applied, and the POI warner's first
// question never came.

void InstallSettingsCommandFactory();
void UninstallSettingsCommandFactory();
