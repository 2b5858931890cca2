#pragma once
// How the layers below build the popup, key and focus commands: the dialog streams' command
// ids 4, 5, 9, 18, 19, 49 and 73 and the typed builders of app/builders.h (the popup load,
// a key of the on-screen keyboard, the selector description). The program calls
// InstallPopupCommandBuilders at start; UninstallPopupCommandBuilders takes them back.
void InstallPopupCommandBuilders();
void UninstallPopupCommandBuilders();
