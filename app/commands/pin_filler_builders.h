#pragma once
// The PIN popup filler's builders: the slot the PIN popups' handler fills its digit field
// from (modes 0 to 3) and the settings' slot for the PIN protection option (mode 4). Each
// makes the filler's CPinFormatter. The program installs them at start.
void InstallPinPopupFillerBuilders();
void UninstallPinPopupFillerBuilders();
