#pragma once
// A target over a map object: the session keeps the object at the map's centre, not a
// target, and the hub, the route commands and the map screen make one over it.
#include "mapdata/map_object.h"
#include "navilib/target.h"

class NaviLibCoreImpl;

// One object element at the middle of the object's box, named after it; empty when it
// cannot be made.
TargetPtr MakeMapObjectTarget(NaviLibCoreImpl& core, const MapObjectPtr& object);
