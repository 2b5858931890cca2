#pragma once
// How the layers below build the roll and enlarge menu commands, the country list command and
// the scroll commands: the dialog streams' command ids 1, 2, 3, 7, 8, 15, 48 and 52, the
// keyboard's layout switch (a close-open roll command) and the search dialog filler's country
// list command (the builder table of app/builders.h). The program calls
// InstallMenuScrollCommandBuilders at start; UninstallMenuScrollCommandBuilders takes them back.

void InstallMenuScrollCommandBuilders();
void UninstallMenuScrollCommandBuilders();
