#pragma once
// The builders of the GPS-state fillers that the GUI commands make: the wait-for-GPS box's
// filler and the settings dialog's start state filler. The program installs them at start.
void InstallStateFillerBuilders();
