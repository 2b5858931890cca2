#pragma once
// The builders of every command a dialog stream names, for whatever opens the pack's dialogs
// outside the program (the root check, the dialog tests, the fuzz target); once per process.
void InstallDialogStreamBuilders();
