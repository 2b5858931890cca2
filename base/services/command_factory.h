#pragma once
// Commands that the settings store posts to the interface's command handler.
#include <cstdint>
#include <memory>

#include "base/services/gui_command_handler.h"

class ICommandFactory {
public:
    virtual ~ICommandFactory() = default;
    // Resets the device when it runs.
    virtual std::unique_ptr<IGuiCommand> MakeDeviceResetCommand() = 0;
    // Stores global property 2 with the flag in the properties file.
    virtual std::unique_ptr<IGuiCommand> MakeStoreGlobalPropertyCommand(bool flag) = 0;
    // Sets the interface's demo inactivity time in milliseconds.
    virtual std::unique_ptr<IGuiCommand> MakeDemoInactivityCommand(int32_t milliseconds) = 0;
};
