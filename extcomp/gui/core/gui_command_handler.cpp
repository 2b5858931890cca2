/*
 * Runs posted commands in priority order on the thread that calls Process, and controls when they
 * are deleted. A command moves from the idle queue to waiting when it is posted, to working when
 * Process takes it up, and to completed when its Do has finished; from there it returns to idle or
 * is deleted. m_lock guards the queues and the commands' bookkeeping fields, and is released
 * around Do and around deletes. The instance must exist before ordinary commands are constructed,
 * because they register themselves with it.
 */
#include "extcomp/gui/core/gui_command_handler.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_trace.h"
#include "platform/sync.h"

namespace {

std::mutex g_instanceMutex;                  // guards g_owner
std::shared_ptr<CGUICommandHandler> g_owner; // shared with the service slot's holders
// A plain copy of the pointer in g_owner, so GetInstance needs no mutex; it does not keep the
// handler alive.
std::atomic<CGUICommandHandler*> g_instance{nullptr};

// A command posted through the interface by code below the framework.
class CInterfaceCommand : public CGUICommand {
public:
    // Skips registration, so the wrapper never enters the idle queue on construction. Priority 0
    // is the lowest unsigned value: only earlier posts of priority 0 run before it.
    explicit CInterfaceCommand(std::unique_ptr<IGuiCommand> command)
        : CGUICommand(0, Unregistered{}), m_command(std::move(command))
    {}
    void Do() override { m_command->Do(); }

private:
    std::unique_ptr<IGuiCommand> m_command;
};

} // namespace

void CGUICommandHandler::CreateInstance()
{
    std::shared_ptr<CGUICommandHandler> created;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (g_owner)
            return;
        g_owner = std::make_shared<CGUICommandHandler>();
        g_instance = g_owner.get();
        created = g_owner;
    }
    // Done after the mutex is released; the local reference keeps the handler alive even if
    // DeleteInstance runs in between.
    ServiceSlot<IGuiCommandHandler>::InstallObject(created);
}

void CGUICommandHandler::DeleteInstance()
{
    std::shared_ptr<CGUICommandHandler> owner;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        // Moving the owner out makes a second call find nothing and return.
        owner = std::move(g_owner);
        g_instance = nullptr;
    }
    if (!owner)
        return;
    ServiceSlot<IGuiCommandHandler>::Clear();
    owner->Lock();
    // A holder of the service slot's pointer may still post after this point. The flag makes
    // AddCommand delete such a command instead of queueing it in a handler that is being emptied.
    owner->m_closed = true;
    owner->Unlock();
    owner->DeleteAllCommands();
}

CGUICommandHandler* CGUICommandHandler::GetInstance()
{
    return g_instance;
}

// The creating thread counts as the interface thread until Process records its own caller.
CGUICommandHandler::CGUICommandHandler() : m_interfaceThread(std::this_thread::get_id())
{
    m_lock.Create("QueueSemaphore");
}

CGUICommandHandler::~CGUICommandHandler()
{
    // A command's destructor that throws as the queues go is reported, never thrown on.
    try {
        DeleteAllCommands();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CGUICommandHandler::~CGUICommandHandler: A command's destructor threw.\n");
    }
    m_lock.Close();
}

void CGUICommandHandler::Lock()
{
    m_lock.Wait(plat::kInfinite);
}

void CGUICommandHandler::Unlock()
{
    m_lock.Release();
}

// The caller must hold the lock.
bool CGUICommandHandler::IsQueued(CGUICommand* command) const
{
    return m_idle.Contains(command) || m_waiting.Contains(command) || m_working.Contains(command) ||
           m_completed.Contains(command);
}

// The caller must hold the lock and have taken the command out of its old queue.
void CGUICommandHandler::InsertWaiting(CGUICommand* command)
{
    command->m_postNumber = ++m_posts;
    m_posted = true;
    // A post from the interface thread needs no wake-up: that thread is already running.
    if (std::this_thread::get_id() != m_interfaceThread.load())
        m_pause.Set();
    // Behind every command of the same priority: equal priorities run in posting order.
    for (Queue::Iterator it = m_waiting.GetFirst(); it.IsValid(); ++it) {
        // Strictly greater: with priorities 1, 3, 3, 5 waiting, a new 3 goes in front of the 5.
        if ((*it)->m_priority > command->m_priority) {
            m_waiting.InsertBefore(command, it);
            return;
        }
    }
    m_waiting.PushBack(command);
}

bool CGUICommandHandler::RegisterCommand(CGUICommand* command)
{
    Lock();
    const bool known = IsQueued(command);
    if (!known && command)
        m_idle.PushBack(command);
    Unlock();
    return !known;
}

bool CGUICommandHandler::AddCommand(CGUICommand* command)
{
    if (!command)
        return false;
    Lock();
    // Membership first: a command that is in no queue may be deleted already.
    Queue* from = m_idle.Contains(command) ? &m_idle : m_completed.Contains(command) ? &m_completed : nullptr;
    if (!from && m_working.Contains(command) && !command->m_removePending &&
        std::this_thread::get_id() != m_interfaceThread.load()) {
        // Another thread's news may come after the Do read what it tells of: the command
        // runs once more when it finishes.
        command->m_postedAgain = true;
        Unlock();
        return true;
    }
    // Refuses a command that is in no queue, already waiting or marked for removal, and one posted
    // from the interface thread while it is working. A Do that wants another run clears its
    // finished flag instead.
    if (!from || command->m_removePending) {
        Unlock();
        return false;
    }
    from->Remove(command);
    InsertWaiting(command);
    Unlock();
    return true;
}

void CGUICommandHandler::AddCommand(std::unique_ptr<IGuiCommand> command)
{
    if (!command)
        return;
    auto* wrapper = new CInterfaceCommand(std::move(command));
    Lock();
    if (m_closed) {
        Unlock();
        delete wrapper;
        return;
    }
    // Posted and removed in one step, so no other thread sees it between the two.
    wrapper->m_removePending = true;
    InsertWaiting(wrapper);
    Unlock();
}

void CGUICommandHandler::RemoveCommand(CGUICommand* command)
{
    if (!command)
        return;
    Lock();
    // Idle means that no pass is using the command, so it can go at once. The lock is released
    // first because the destructor may call the handler again.
    if (m_idle.Remove(command)) {
        Unlock();
        delete command;
        return;
    }
    // A busy command is only marked, as its Do may be running; Process deletes it when it leaves
    // the completed queue. A pointer found in no queue is not dereferenced.
    if (m_waiting.Contains(command) || m_working.Contains(command) || m_completed.Contains(command))
        command->m_removePending = true;
    Unlock();
}

void CGUICommandHandler::Process()
{
    m_interfaceThread = std::this_thread::get_id();
    Lock();
    if (m_waiting.IsEmpty() && m_working.IsEmpty()) {
        Unlock();
        return;
    }
    // Unfinished commands from earlier passes count against the limit: with a limit of 2 and one
    // still working, a single waiting command moves up.
    while (m_working.GetCount() < m_workingLimit && !m_waiting.IsEmpty()) {
        CGUICommand* command = *m_waiting.GetFirst();
        m_waiting.Erase(m_waiting.GetFirst());
        m_working.PushBack(command);
    }
    {
        // The lock is never held while command code runs: Do may post, remove and construct
        // commands. Only this thread changes the working queue.
        Queue::SafeIterator it(m_working);
        while (it.IsValid()) {
            if (CGUICommand* command = it.GetNode() ? *it : nullptr) {
                Unlock();
                try {
                    command->Do();
                } catch (...) {
                    // Ends a command whose Do threw, even if it had cleared the flag; otherwise it
                    // would stay in the working queue and run again on the next pass.
                    command->m_finished = true;
                    CGUITrace::ReportError(
                        "ERROR: ", "CGUICommandHandler::Process: An exception happened when calling the command #" +
                                       CTextString(std::to_string(reinterpret_cast<intptr_t>(command)).c_str()) +
                                       " ()::Do().\n");
                }
                Lock();
            }
            ++it;
        }
    }
    // A separate round under the lock, after each command of this pass has had its step.
    for (Queue::SafeIterator it(m_working); it.IsValid(); ++it) {
        if (!it.GetNode())
            continue;
        CGUICommand* command = *it;
        if (!command->m_finished)
            continue; // runs again next pass, keeping its place
        // A pending removal wins over a repeated post, so a command given up by its owner is not
        // run again.
        const bool again = command->m_postedAgain && !command->m_removePending;
        command->m_postedAgain = false;
        if (again) {
            m_working.EraseAt(it);
            // Counts as a new post: it gets a new number and goes behind waiting commands of equal
            // priority.
            InsertWaiting(command);
            continue;
        }
        m_completed.PushBack(command);
        m_working.EraseAt(it);
    }
    // The oldest leave first: with a limit of 3 and five completed, two go. The count is read anew
    // each turn because the queue may change while the lock is released for a delete.
    while (m_completed.GetCount() > m_completedLimit) {
        CGUICommand* command = *m_completed.GetFirst();
        m_completed.Erase(m_completed.GetFirst());
        if (command->m_removePending) {
            Unlock();
            delete command;
            Lock();
        } else {
            m_idle.PushBack(command);
        }
    }
    Unlock();
}

void CGUICommandHandler::DeleteAllCommands()
{
    Lock();
    for (;;) {
        // Chosen again on each turn, since a destructor may have moved or removed other commands
        // while the lock was open.
        Queue* queue = !m_idle.IsEmpty()        ? &m_idle
                       : !m_waiting.IsEmpty()   ? &m_waiting
                       : !m_working.IsEmpty()   ? &m_working
                       : !m_completed.IsEmpty() ? &m_completed
                                                : nullptr;
        if (!queue)
            break;
        // Out of its queue before it is deleted: a destructor that removes a command deleted
        // earlier, or another thread posting one, must not find it.
        CGUICommand* command = *queue->GetFirst();
        queue->Erase(queue->GetFirst());
        Unlock();
        delete command;
        Lock();
    }
    Unlock();
}

uint32_t CGUICommandHandler::CountOf(Queue& queue)
{
    Lock();
    const uint32_t count = queue.GetCount();
    Unlock();
    return count;
}

uint32_t CGUICommandHandler::GetIdleCount()
{
    return CountOf(m_idle);
}
uint32_t CGUICommandHandler::GetWaitingCount()
{
    return CountOf(m_waiting);
}
uint32_t CGUICommandHandler::GetWorkingCount()
{
    return CountOf(m_working);
}
uint32_t CGUICommandHandler::GetCompletedCount()
{
    return CountOf(m_completed);
}

uint64_t CGUICommandHandler::GetPostCount()
{
    Lock();
    const uint64_t posts = m_posts;
    Unlock();
    return posts;
}

// Tells whether a command posted up to the given number still waits. With GetPostCount taken as 7,
// a later post numbered 8 does not count.
bool CGUICommandHandler::IsWaitingSince(uint64_t post)
{
    bool waiting = false;
    Lock();
    // The queue is sorted by priority, not by post number, so the search cannot stop at the first
    // higher number.
    for (Queue::Iterator it = m_waiting.GetFirst(); it.IsValid() && !waiting; ++it)
        waiting = (*it)->m_postNumber <= post;
    Unlock();
    return waiting;
}

std::vector<CGUICommand*> CGUICommandHandler::GetWaitingCommands()
{
    // A copy in running order. The lock is released on return, so the commands may since have run
    // or been deleted.
    std::vector<CGUICommand*> commands;
    Lock();
    for (Queue::Iterator it = m_waiting.GetFirst(); it.IsValid(); ++it)
        commands.push_back(*it);
    Unlock();
    return commands;
}
