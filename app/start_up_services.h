#pragma once
// What the start-up command needs of the application frame: the POI picture store, made with
// the library screen and the process's dynamic image table.

// Installs it (ServiceSlot<IStartUpServices>).
void InstallStartUpServices();
