#pragma once
// The device key source's queue over the application core's key listener: the arrows and the
// return key the listener queued on the device layer's thread.

// Installs it (ServiceSlot<IHardwareKeyQueue>); it answers 24 while there is no core or the
// core holds no listener of the key map.
void InstallHardwareKeyQueue();
