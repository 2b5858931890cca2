#pragma once
// The TMC message the map is to show next, handed to the map view manager. The manager's own
// call takes this one's place once it exists; until then the map views the session commands
// reach receive it.
#include <cstdint>

namespace navmgmt {
// Nothing without the map views.
void SetTmcMessageToShow(int32_t messageId);
} // namespace navmgmt
