#pragma once
// How the route list fillers build the enlarge menu commands of their entries and the route
// planning points' menu command, over the entries' objects (the code forms of app/builders.h). The program calls
// InstallRouteListCommandBuilders at start; UninstallRouteListCommandBuilders takes them back.

void InstallRouteListCommandBuilders();
void UninstallRouteListCommandBuilders();
