#pragma once
// Queues a command with the interface's command handler, the one way the application's
// commands post their follow-ups.
class CGUICommand;

namespace appcore {

// Nothing for a null command or without a handler (before start-up, after shutdown).
void Post(CGUICommand* command);

} // namespace appcore
