#pragma once
// How the layers below build the destination-input commands: the abstract route's
// navigate-to-result command and the search dialogs' back and confirm buttons (command ids 53
// and 59 of the dialog streams), through the builder table of app/builders.h. The program
// calls InstallDestinationCommandBuilders at start; UninstallDestinationCommandBuilders takes
// them back.

void InstallDestinationCommandBuilders();
void UninstallDestinationCommandBuilders();
