#pragma once
// The process-wide command queue. Every command sits in one of four queues (idle, waiting,
// working, completed); the interface thread runs the waiting ones in priority order, at most
// the working limit at a time, and a command may run over several passes. Worker threads
// post and remove commands; the named semaphore "QueueSemaphore" is their only meeting point
// with the interface thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "base/semaphore.h"
#include "base/services/command_queue_interface.h"
#include "extcomp/gui/core/gui_list.h"
#include "platform/clock.h"
#include "platform/sync.h"

class CGUICommand;

class CGUICommandHandler : public IGuiCommandHandler {
public:
    // Creates the single handler once and installs it as the process's IGuiCommandHandler.
    static void CreateInstance();
    // Takes the handler out of the service slot, deletes every command and releases it; a
    // thread that still holds it from the slot keeps it alive but its posts are dropped.
    static void DeleteInstance();
    // Any thread; null when there is none. Threads that may outlive the handler post
    // through the service slot, whose holders keep it alive.
    static CGUICommandHandler* GetInstance();

    CGUICommandHandler();
    CGUICommandHandler(const CGUICommandHandler&) = delete;
    CGUICommandHandler& operator=(const CGUICommandHandler&) = delete;
    ~CGUICommandHandler() override;

    // False when the command is already in a queue; otherwise a command that is not null
    // goes to the idle queue. Any thread.
    bool RegisterCommand(CGUICommand* command);
    // Posts an idle or completed command behind the waiting ones of its priority or lower.
    // False for null, unregistered, busy (waiting or working) and removal-pending commands,
    // except that a working command posted by a thread other than the interface thread runs
    // once more after it finishes (true): its Do may have read the state before the news.
    // Any thread.
    bool AddCommand(CGUICommand* command);
    // Deletes an idle command at once and flags a busy one, which is deleted when it
    // completes; an unknown command is left alone. Any thread.
    void RemoveCommand(CGUICommand* command);
    // One pass of the interface thread's loop.
    void Process();
    // Interface thread, between two passes: whether a command was posted (by any thread, a
    // running command among them) since the last call.
    bool TakePosted() { return m_posted.exchange(false); }
    // Interface thread, between two passes: the pause, ended early by a command another
    // thread posts (a hardware key's, a finished route's), which then runs at once.
    void Pause(uint32_t milliseconds) { plat::SleepUnlessWoken(m_pause, milliseconds); }
    // Deletes every command of every queue, also those posted while it runs.
    void DeleteAllCommands();

    // IGuiCommandHandler: runs the command once on the interface thread, as a one-shot
    // command of the queue; dropped when the handler is being deleted.
    void AddCommand(std::unique_ptr<IGuiCommand> command) override;

    // Interface thread, before the loop runs.
    void SetWorkingLimit(uint32_t limit) { m_workingLimit = limit; }
    void SetCompletedLimit(uint32_t limit) { m_completedLimit = limit; }
    uint32_t GetWorkingLimit() const { return m_workingLimit; }
    uint32_t GetCompletedLimit() const { return m_completedLimit; }
    // Queue sizes, for diagnostics and tests.
    uint32_t GetIdleCount();
    uint32_t GetWaitingCount();
    uint32_t GetWorkingCount();
    uint32_t GetCompletedCount();
    // The waiting commands in the order they will run, copied under the lock; tests read
    // what a Do posted without touching the queue.
    std::vector<CGUICommand*> GetWaitingCommands();
    // Posts so far, counted from 1 (the number of the last post), and whether a command put
    // in the waiting queue by that post or an earlier one still waits there: a command posted
    // again since waits under its new post, so what waited at a moment can be told apart from
    // a persistent command's later posts.
    uint64_t GetPostCount();
    bool IsWaitingSince(uint64_t post);

private:
    using Queue = CGUIList<CGUICommand*>;

    void Lock();
    void Unlock();
    // With the lock held, except CountOf, which takes it.
    bool IsQueued(CGUICommand* command) const;
    void InsertWaiting(CGUICommand* command);
    uint32_t CountOf(Queue& queue);

    uint32_t m_completedLimit = 0;
    uint32_t m_workingLimit = 3;
    // The four queues, the commands' finished and remove-pending flags while they move
    // between queues and m_closed are guarded by m_lock.
    Queue m_idle;
    Queue m_waiting;
    Queue m_working;
    Queue m_completed;
    CSemaphore m_lock;     // "QueueSemaphore", count 1, not re-entrant
    bool m_closed = false; // set by DeleteInstance: posts through the interface are dropped
    uint64_t m_posts = 0;  // guarded by m_lock
    // Set by every post, the interface thread's own too (the pause's event is not).
    std::atomic<bool> m_posted{false};
    // Auto reset; set by a post from any thread but the interface thread (the one that made
    // the handler, or the last to run a pass): a command posting commands for ever on the
    // interface thread still leaves the pauses.
    plat::Event m_pause{false, false};
    std::atomic<std::thread::id> m_interfaceThread;
};
