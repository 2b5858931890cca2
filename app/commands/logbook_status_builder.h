#pragma once
// The logbook status filler behind the logbook opening's builder. The program installs it.
void InstallLogbookStatusFillerBuilder();
void UninstallLogbookStatusFillerBuilder();
