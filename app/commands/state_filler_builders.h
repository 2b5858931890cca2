#pragma once
// The builders of the fillers that the GUI commands make: the wait-for-GPS box's filler, the
// settings dialog's start state filler and the maker's picture filler of the settings. The
// program installs them at start.
void InstallStateFillerBuilders();
