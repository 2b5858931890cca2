/*
 * Collects the results of a search in a group of the shared handle table and passes them on to
 * listeners. AddResult checks, filters and stores an item, tells each formatter and then queues
 * its command. The active flag gates both AddResult and Finish, and a full batch clears it until
 * Resume or Reset. Public calls nest, as when AddResult uses GetResultCount and Stop, so the lock
 * must be re-enterable by its thread.
 */
#include "poi/search_result_model.h"

#include <algorithm>

#include "base/service_slot.h"

CSearchResultModel::CSearchResultModel(const std::wstring& name, uint32_t resultLimit)
    : name_(name), table_(GeoResultProxy::Instance()), resultLimit_(resultLimit)
{
    uint32_t group = 0;
    if (table_ && table_->CreateGroup(group))
        group_ = group;
}

CSearchResultModel::~CSearchResultModel()
{
    MutexGuard guard(lock_);
    if (table_ && group_ != 0)
        table_->ReleaseGroup(group_);
}

void CSearchResultModel::Post(ISearchResultCommand* command)
{
    if (const std::shared_ptr<ISearchCommandQueue> queue = ServiceSlot<ISearchCommandQueue>::Get())
        queue->AddCommand(command);
}

bool CSearchResultModel::AddListener(ISearchResultCommand* command)
{
    // Held through the replay, so no result can arrive between reading the handles and sending
    // them and be missed or told twice.
    MutexGuard guard(lock_);
    if (!command || std::find(listeners_.begin(), listeners_.end(), command) != listeners_.end())
        return false;
    listeners_.push_back(command);
    std::vector<uint32_t> handles;
    if (table_)
        table_->GetGroupHandles(group_, handles);
    IResultListener* formatter = command->GetFormatter();
    bool sent = false;
    if (formatter) {
        for (size_t i = 0; i < handles.size(); ++i) {
            formatter->OnResultHandle(i == 0, handles[i]);
            sent = true;
        }
        // The end comes after the stored handles: two results and a finished search give (true,
        // h1), (false, h2), (false, 0), and an empty one gives (true, 0).
        if (finished_) {
            formatter->OnResultHandle(handles.empty(), 0);
            sent = true;
        }
    }
    if (sent)
        Post(command);
    return true;
}

bool CSearchResultModel::HasListener(ISearchResultCommand* command)
{
    MutexGuard guard(lock_);
    if (!command)
        return !listeners_.empty();
    return std::find(listeners_.begin(), listeners_.end(), command) != listeners_.end();
}

bool CSearchResultModel::RemoveListener(ISearchResultCommand* command)
{
    MutexGuard guard(lock_);
    const auto found = std::find(listeners_.begin(), listeners_.end(), command);
    if (!command || found == listeners_.end())
        return false;
    listeners_.erase(found);
    return true;
}

bool CSearchResultModel::RemoveAllListeners()
{
    MutexGuard guard(lock_);
    bool ok = true;
    const std::shared_ptr<ISearchEventHub> hub = ServiceSlot<ISearchEventHub>::Get();
    for (ISearchResultCommand* command : listeners_) {
        // A failed unsubscription only changes the return value; the remaining listeners are still
        // handled.
        if (hub && !hub->Unsubscribe(ISearchEventHub::kSearchEventKind, command))
            ok = false;
    }
    listeners_.clear();
    return ok;
}

int CSearchResultModel::GetKind()
{
    return -1;
}

bool CSearchResultModel::Start()
{
    // Leaves the active flag alone; a new model takes no results until Resume or Reset sets it.
    return true;
}

bool CSearchResultModel::Stop()
{
    MutexGuard guard(lock_);
    active_ = false;
    return true;
}

bool CSearchResultModel::Resume()
{
    MutexGuard guard(lock_);
    active_ = true;
    return true;
}

bool CSearchResultModel::Cancel()
{
    return Stop();
}

bool CSearchResultModel::IsActive()
{
    MutexGuard guard(lock_);
    return active_;
}

int CSearchResultModel::GetResultCount()
{
    MutexGuard guard(lock_);
    uint32_t count = 0;
    if (table_ && table_->GetGroupCount(group_, count))
        return static_cast<int>(count);
    return 0;
}

int CSearchResultModel::GetGroup()
{
    // Needs no lock, because the group is set only in the constructor.
    return static_cast<int>(group_);
}

void CSearchResultModel::AddResult(ResultItemPtr item, const FormatterEntryData* data)
{
    MutexGuard guard(lock_);
    // The hook gets the item's address, so an override can replace the item before it is filtered
    // and stored.
    if (!active_ || !AcceptResult(&item))
        return;
    if (const std::shared_ptr<ISearchResultFilter> filter = ServiceSlot<ISearchResultFilter>::Get()) {
        if (filter->IsFiltered(item))
            return;
    }
    // Every 32-bit value is a valid handle (0xFFFFFFFF is group 15's last serial), so a
    // result that could not be stored is told apart by its own call, not by a handle value.
    uint32_t handle = 0;
    const bool stored = table_ && table_->Register(group_, std::move(item), handle);
    for (ISearchResultCommand* command : listeners_) {
        if (IResultListener* formatter = command->GetFormatter()) {
            // The item is already registered here, so a count of 1 marks the first result.
            if (stored)
                formatter->OnResultAdded(GetResultCount() == 1, data, handle);
            else
                formatter->OnResultNotStored(data);
        }
        Post(command);
    }
    // The counter starts at 1: with a limit of 3 it goes to 2, then 3, and the third result stops
    // the model. Filtered items do not count, but those that could not be stored do.
    if (resultLimit_ != 0) {
        if (batchCounter_ < resultLimit_) {
            ++batchCounter_;
        } else {
            Stop();
            batchCounter_ = 1;
        }
    }
}

void CSearchResultModel::Finish()
{
    MutexGuard guard(lock_);
    if (!active_)
        return;
    finished_ = true;
    for (ISearchResultCommand* command : listeners_) {
        if (IResultListener* formatter = command->GetFormatter())
            formatter->OnResultHandle(GetResultCount() == 0, 0);
        Post(command);
    }
}

void CSearchResultModel::Reset()
{
    MutexGuard guard(lock_);
    // Stored results, listeners and the batch counter are kept.
    active_ = true;
    finished_ = false;
}

bool CSearchResultModel::AcceptResult(ResultItemPtr* /*item*/)
{
    return true;
}
