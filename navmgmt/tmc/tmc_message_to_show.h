#pragma once
// The TMC message the map is to show next, handed to the map view manager.
#include <cstdint>

namespace navmgmt {
// Nothing once the manager is released.
void SetTmcMessageToShow(int32_t messageId);
} // namespace navmgmt
