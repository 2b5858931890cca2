#pragma once
// The builders through which the TMC dialog's fillers and the commands that post them reach
// each other across the layers: the list filler for the switch to the TMC dialog and for a
// message's toggle, the toggle for the list's entries and the one-button message box for the
// popup of a message that has gone. The program installs them at start.
void InstallTmcFillerBuilders();
void UninstallTmcFillerBuilders();
