#pragma once
// The map point target: the session keeps the map object at the map's centre, not a target;
// the route commands make a target over it when they need one.
#include "navilib/target.h"

namespace navmgmt {

// One object element at the object's place, named after it; empty without a centre object
// or a core.
TargetPtr MapPointTarget();

} // namespace navmgmt
