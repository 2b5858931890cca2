#include "appcore/nav_app_core.h"

// The route jobs replace this: until they come a changed route option has no route to redo.
void CNavAppCore::StartRecalculation() {}
