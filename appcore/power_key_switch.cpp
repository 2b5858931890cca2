/*
 * Forwards the key's state to the platform; making the single object already switches it off.
 */
#include "appcore/power_key_switch.h"

#include "platform/device_services.h"

CPowerKeySwitch& CPowerKeySwitch::Instance()
{
    static CPowerKeySwitch powerKey;
    return powerKey;
}

CPowerKeySwitch::CPowerKeySwitch()
{
    plat::ActivatePowerKey(false);
}

void CPowerKeySwitch::Activate(bool on)
{
    plat::ActivatePowerKey(on);
}
