#pragma once
// The builders behind the map screen's popups: the fillers the map click commands and the map
// options menu post (the single-click dialog, the target action popup, the block dialog, the
// send-position popup, the GPS check, the enter-destination button, the option menus' add-on
// entries, the add-ons popup), each with its own formatter, and the map popup steps as code
// builds them (CNavOpenMapPopupAdditionalCommand, CNavCloseMapPopupAdditionalCommand). The
// program installs them at start; tests call the uninstall.
void InstallMapPopupFillerBuilders();
void UninstallMapPopupFillerBuilders();
