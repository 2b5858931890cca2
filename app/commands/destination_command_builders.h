#pragma once
// How the layers below build the destination-input commands: the abstract route's
// navigate-to-result command, the search dialogs' back and confirm buttons, the list dialogs'
// commands, the store-route, wait-for-search and fast access popup handlers (command ids 53,
// 59, 58, 47, 32, 21, 27, 61 and 31 of the dialog streams; the store-route and fast access
// handlers also for code), through the builder table of app/builders.h; the search dialogs'
// refill for the frame (RefillSearchDialog); the switch-to commands of the destination
// selection, address input and list dialogs with their fillers' builders
// (destination_switch_commands.h). The program calls
// InstallDestinationCommandBuilders at start; UninstallDestinationCommandBuilders takes them
// back.

void InstallDestinationCommandBuilders();
void UninstallDestinationCommandBuilders();
