#pragma once
// Commands that the settings store posts to the interface's command handler.
#include <cstdint>
#include <memory>

#include "base/service_slot.h"
#include "base/services/command_queue_interface.h"

class ICommandFactory {
public:
    virtual ~ICommandFactory() = default;
    // Resets the device when it runs.
    virtual std::unique_ptr<IGuiCommand> MakeDeviceResetCommand() = 0;
    // Stores global property 2 with the flag in the properties file.
    virtual std::unique_ptr<IGuiCommand> MakeStoreGlobalPropertyCommand(bool flag) = 0;
    // Sets the interface's demo inactivity time in milliseconds.
    virtual std::unique_ptr<IGuiCommand> MakeDemoInactivityCommand(int32_t milliseconds) = 0;
    // Shows the text in a message box with an OK button: a save that failed tells the user.
    // Null where the interface shows none.
    virtual std::unique_ptr<IGuiCommand> MakeMessageCommand(int32_t /*textId*/) { return nullptr; }
};

// Posts the message command of the text to the interface's command handler; nothing without
// either service (tests, tools, a shutdown under way).
inline void PostUserMessage(int32_t textId)
{
    const std::shared_ptr<IGuiCommandHandler> handler = ServiceSlot<IGuiCommandHandler>::Get();
    const std::shared_ptr<ICommandFactory> commands = ServiceSlot<ICommandFactory>::Get();
    if (!handler || !commands)
        return;
    if (std::unique_ptr<IGuiCommand> message = commands->MakeMessageCommand(textId))
        handler->AddCommand(std::move(message));
}
