#pragma once
// Everything the interface does in response to input or to events from the navigation side is
// a command whose Do runs on the interface thread. A command belongs to the command handler
// from its construction and is deleted only through it (RemoveCommand, the processing of a
// removed command, DeleteAllCommands).
#include <cstdint>

class CGUICommandHandler;

class CGUICommand {
public:
    // Registers the command in the handler's idle queue; the handler must exist (reported
    // and thrown when it does not).
    explicit CGUICommand(uint32_t priority);
    CGUICommand(const CGUICommand&) = delete;
    CGUICommand& operator=(const CGUICommand&) = delete;

    // Reads the command's record when it comes from a dialog stream; nothing here.
    virtual void ReadFromStream() {}
    // Does not unregister: only the handler deletes commands.
    virtual ~CGUICommand() = default;
    // Never called by the framework.
    virtual void Reserved() {}
    // One step. A Do that wants to run again on the next pass clears the finished flag and
    // sets it again when it is done.
    virtual void Do() = 0;

    uint32_t GetPriority() const { return m_priority; }
    bool IsFinished() const { return m_finished; }
    void SetFinished(bool finished) { m_finished = finished; }
    bool IsRemovePending() const { return m_removePending; }

protected:
    struct Unregistered {};
    // For the handler's own commands, which it queues itself under one lock.
    CGUICommand(uint32_t priority, Unregistered) : m_priority(priority) {}

private:
    friend class CGUICommandHandler;

    bool m_finished = true;
    uint32_t m_priority; // a lower value runs earlier (unsigned comparison)
    // Guarded by the handler's lock: set by RemoveCommand for a busy command, which the
    // handler deletes when it completes.
    bool m_removePending = false;
    // Guarded by the handler's lock: the number of the post that put it in the waiting queue.
    uint64_t m_postNumber = 0;
    // Guarded by the handler's lock: another thread posted it while it was working.
    bool m_postedAgain = false;
};
