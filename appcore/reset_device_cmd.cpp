/*
 * Do hands straight over to the platform and keeps no state.
 */
#include "appcore/reset_device_cmd.h"

#include "platform/device_services.h"

void CResetDeviceCmd::Do()
{
    plat::ResetDevice();
}
