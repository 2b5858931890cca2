#pragma once
// The interface's command queue: commands posted from any thread run later on the
// interface thread.
#include <memory>

class IGuiCommand {
public:
    virtual ~IGuiCommand() = default;
    virtual void Do() = 0;
};

class IGuiCommandHandler {
public:
    virtual ~IGuiCommandHandler() = default;
    virtual void AddCommand(std::unique_ptr<IGuiCommand> command) = 0;
};
