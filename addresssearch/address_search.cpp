/*
 * Runs one address list at a time and announces its results, in the caller's thread or on a
 * worker. StartSearch prepares the list for both ways. A synchronous search yields one result per
 * call, the first from StartSearch and the rest from ContinueSearch. An asynchronous one is cloned
 * into the worker's pending slot, moves to the active slot and is drained by Run until the results
 * end or the slot no longer holds it. lock_ guards the component's state, each slot has its own
 * lock, and listeners are called with none of them held here.
 */
#include "addresssearch/address_search.h"

#include <algorithm>

#include "addresssearch/street_index_engine.h"
#include "base/service_slot.h"

namespace {

bool IsSignalledNow(plat::Event& event)
{
    // A zero timeout makes this a poll; on an auto-reset event a successful poll also clears the
    // signal.
    return plat::WaitForObject(&event, 0) == plat::kWaitObject0;
}

} // namespace

// Fetches the engine anew on each call, so the answer is false while there is no context or street
// index. The index must lie inside the bytes array; the callers here pass 0 to 3 and 5.
bool AddressDatabaseInfo::CapabilityByte(int index)
{
    if (!context_)
        return false;
    six::RefCntPtr<StreetIndexEngine> index_engine;
    context_->GetStreetIndex(index_engine);
    if (!index_engine)
        return false;
    AddressCapabilities capabilities;
    index_engine->GetCapabilities(capabilities);
    return capabilities.bytes[index] != 0;
}

bool AddressDatabaseInfo::HasPostalCodes()
{
    return CapabilityByte(1);
}
bool AddressDatabaseInfo::HasGlobalPois()
{
    return CapabilityByte(0);
}
bool AddressDatabaseInfo::HasGeoStreets()
{
    return CapabilityByte(2);
}
bool AddressDatabaseInfo::HasFullPostalCodes()
{
    return CapabilityByte(3);
}
bool AddressDatabaseInfo::HasCrossingData()
{
    return CapabilityByte(5);
}

AddressResultIterator::AddressResultIterator(const AddressSearchListPtr& list) : list_(list)
{
    if (list_)
        list_->GetFirst(current_);
}

// Once the results have ended, current_ stays empty and further calls return false without asking
// the list again.
bool AddressResultIterator::Next()
{
    if (!IsValid())
        return false;
    list_->GetNext(current_);
    return static_cast<bool>(current_);
}

void AddressResultIterator::Current(AddressResultItem& out) const
{
    out = current_;
}

bool AddressResultIterator::IsValid() const
{
    return list_ && current_;
}

IAddressSearch::IAddressSearch()
{
    ListenerList::Create(searchStarted_);
    ListenerList::Create(resultFound_);
    ListenerList::Create(searchFinished_);
    ListenerList::Create(nextCharacterSet_);
}

IAddressSearch::~IAddressSearch()
{
    ListenerList::Delete(searchStarted_);
    ListenerList::Delete(resultFound_);
    ListenerList::Delete(searchFinished_);
    ListenerList::Delete(nextCharacterSet_);
}

AddressSearchWorker::AddressSearchWorker(AddressSearchImpl* owner)
    : requestEvent_(plat::Event::Create(false, false)), runEvent_(plat::Event::Create(true, true)),
      idleEvent_(plat::Event::Create(true, true)), stopEvent_(plat::Event::Create(false, false)), owner_(owner)
{
    // Started in the body, when the events and owner_ are already set; Run then sleeps on
    // requestEvent_ until the first request.
    Start(&AddressSearchWorker::ThreadBody, this);
}

AddressSearchWorker::~AddressSearchWorker()
{
    // The thread's own event is set before the two wakes, so whichever wait the thread leaves, it
    // finds the order to end. With runEvent_ reset, a paused or running search can leave its next
    // wait only through stopEvent_. The slots are emptied after Join, when the thread no longer
    // uses them.
    runEvent_->Reset();
    GetEvent()->Set();
    stopEvent_->Set();
    requestEvent_->Set();
    Join();
    MutexGuard pendingGuard(pendingLock_);
    pending_.Reset();
    MutexGuard activeGuard(activeLock_);
    active_.Reset();
}

void AddressSearchWorker::Request(const AddressSearchListPtr& list)
{
    Stop(true);
    AddressSearchListPtr clone = list ? list->Clone() : AddressSearchListPtr();
    MutexGuard guard(pendingLock_);
    pending_ = std::move(clone);
    // The stop just sent was for the search before; left set, a pause before this request
    // starts would end it before its first result.
    stopEvent_->Reset();
    // A new request also lifts a pause left from the search before; otherwise the worker would
    // take the wake but hold at its first wait.
    runEvent_->Set();
    requestEvent_->Set();
}

void AddressSearchWorker::Pause()
{
    runEvent_->Reset();
}

void AddressSearchWorker::Resume()
{
    runEvent_->Set();
}

// Emptying the active slot is what ends a running search, since Run compares the slot after each
// fetch. The event serves a worker held by a pause, which is not looking at the slot.
void AddressSearchWorker::Stop(bool wait)
{
    {
        // A request not yet taken is stopped too; it would otherwise start after the stop.
        MutexGuard pendingGuard(pendingLock_);
        MutexGuard activeGuard(activeLock_);
        pending_.Reset();
        active_.Reset();
    }
    stopEvent_->Set();
    // The wait is bounded by kStopWaitMs, so returning from it does not by itself prove that the
    // search has ended.
    if (wait)
        plat::WaitForObject(idleEvent_.get(), kStopWaitMs);
}

// Both locks are held during the move, so Stop finds the list in one slot or the other and cannot
// miss it in between.
bool AddressSearchWorker::TakePending()
{
    MutexGuard pendingGuard(pendingLock_);
    if (!pending_)
        return false;
    MutexGuard activeGuard(activeLock_);
    active_ = std::move(pending_);
    pending_.Reset();
    return true;
}

bool AddressSearchWorker::HasPending()
{
    MutexGuard guard(pendingLock_);
    return static_cast<bool>(pending_);
}

uint32_t AddressSearchWorker::ThreadBody(void* self)
{
    static_cast<AddressSearchWorker*>(self)->Run();
    return 0;
}

void AddressSearchWorker::Run()
{
    // The list is fetched outside the active lock, so Stop never waits out a fetch; a search
    // stays ours only while the active slot still holds the same list.
    const auto stillActive = [this](const AddressSearchListPtr& list) {
        MutexGuard guard(activeLock_);
        return active_.Get() == list.Get();
    };
    for (;;) {
        plat::WaitForObject(requestEvent_.get(), plat::kInfinite);
        if (IsSignalledNow(*GetEvent()))
            return;
        idleEvent_->Reset();
        AddressResultItem result;
        AddressSearchListPtr list;
        bool firstPass = true;
        bool started = false;
        for (;;) {
            // A pause holds the worker here, between two results; a fetch already under way is
            // still finished and announced.
            plat::WaitObject* const objects[2] = {runEvent_.get(), stopEvent_.get()};
            const uint32_t which = plat::WaitForObjects(objects, plat::kInfinite);
            stopEvent_->Reset();
            if (which != plat::kWaitObject0)
                break;
            if (IsSignalledNow(*GetEvent())) {
                // The poll above may have used up the signal. It is set again so that the check
                // after the loop sees it and ends the thread.
                GetEvent()->Set();
                break;
            }
            // A request is taken only as a search begins. One that comes in while a search
            // runs (its Stop came before this search was taken) ends this search first, so
            // every search keeps its start and its finish.
            const bool taken = firstPass ? TakePending() : false;
            if (!firstPass && HasPending())
                break;
            firstPass = false;
            {
                MutexGuard guard(activeLock_);
                list = active_;
            }
            if (!list)
                break;
            if (taken) {
                started = true;
                NotifyListeners(owner_->SearchStarted());
                if (!stillActive(list))
                    break;
                // A stop or a newer request takes the list out of the active slot.
                list->SetCancelCheck([this, raw = list.Get()] {
                    // The list is captured as a raw pointer, which is only compared, so its own
                    // callback does not hold a reference to it.
                    MutexGuard guard(activeLock_);
                    return active_.Get() != raw;
                });
                list->GetFirst(result);
                if (!stillActive(list))
                    break;
                // Announced ahead of the first result, and also when there is none, then with a
                // default set; the synchronous path announces nothing in that case.
                if (list->GetNextCharacterFlag()) {
                    CharSet256 next;
                    if (result)
                        next = list->GetNextCharacterSet();
                    NotifyListeners(owner_->NextCharacterSet(), next);
                    if (!stillActive(list))
                        break;
                }
            } else {
                list->GetNext(result);
                if (!stillActive(list))
                    break;
            }
            const CharSet256 mask = list->GetHighlightMask();
            // The end of the results leaves the loop normally, so SearchFinished follows just as
            // it does after a stop.
            if (!result)
                break;
            AddressResultEvent event{result.GetHolder(), &mask};
            NotifyListeners(owner_->ResultFound(), event);
        }
        // A wake that started nothing (its request was replaced or stopped before it was
        // taken) reports nothing: every finish closes a start.
        if (started)
            NotifyListeners(owner_->SearchFinished());
        idleEvent_->Set();
        if (IsSignalledNow(*GetEvent()))
            return;
        {
            MutexGuard guard(activeLock_);
            // A search ended by a newer request can still be in the slot; it is cleared here, and
            // the next pass takes the pending list.
            if (active_.Get() == list.Get())
                active_.Reset();
        }
        list.Reset();
        result.Reset();
    }
}

AddressSearchImpl::AddressSearchImpl() : worker_(this) {}

AddressSearchImpl::~AddressSearchImpl()
{
    MutexGuard guard(lock_);
    databaseInfo_.Reset();
    context_.Reset();
    current_.Reset();
}

void AddressSearchImpl::SetContext(const six::IntfPtr<IComponentContext>& context)
{
    MutexGuard guard(lock_);
    context_ = context;
}

six::IntfPtr<IComponentContext> AddressSearchImpl::ContextClone()
{
    MutexGuard guard(lock_);
    return context_;
}

// The shared fields are copied under the lock and the list is called without it. CanSearch comes
// last, when everything the list may base its answer on has been set.
bool AddressSearchImpl::Prepare(IAddressSearchList& list, bool asynchronous)
{
    bool nextCharacters = false;
    six::IntfPtr<IComponentContext> context;
    {
        MutexGuard guard(lock_);
        nextCharacters = nextCharacterFlag_;
        context = context_;
    }
    list.SetContext(context);
    list.SetAsynchronous(asynchronous);
    six::IntfPtr<AddressDatabaseInfo> info;
    GetDatabaseInfo(info);
    list.SetDatabaseInfo(info);
    list.SetNextCharacterFlag(nextCharacters);
    return list.CanSearch();
}

void AddressSearchImpl::CreateResultIterator(std::unique_ptr<AddressResultIterator>& out,
                                             const AddressSearchListPtr& list)
{
    out.reset();
    if (!list || !Prepare(*list, false))
        return;
    out = std::make_unique<AddressResultIterator>(list);
}

bool AddressSearchImpl::StartSearch(const AddressSearchListPtr& list, bool synchronous)
{
    StopCurrentSearch(false);
    // Prepared before it becomes current: another thread's ContinueSearch must never see it
    // half prepared (an asynchronous list taken for a synchronous one runs in that thread).
    const bool searchable = list && Prepare(*list, !synchronous);
    AddressSearchListPtr current = list;
    {
        MutexGuard guard(lock_);
        current_ = list;
        currentRefused_ = !searchable;
    }
    if (!searchable)
        return false;
    if (!synchronous) {
        worker_.Request(current);
        return true;
    }
    // With two results, this call announces the first, one ContinueSearch announces the second and
    // returns true, and the next announces the finish and returns false. A search without results
    // finishes here and still returns true.
    NotifyListeners(SearchStarted());
    AddressResultItem result;
    bool nextCharacters = false;
    CharSet256 mask;
    CharSet256 next;
    {
        MutexGuard guard(lock_);
        current->GetFirst(result);
        nextCharacters = nextCharacterFlag_;
        mask = current->GetHighlightMask();
        next = current->GetNextCharacterSet();
    }
    if (!result) {
        NotifyListeners(SearchFinished());
        return true;
    }
    if (nextCharacters)
        NotifyListeners(NextCharacterSet(), next);
    // The event points at the local mask, so a listener must copy the mask if it needs it after
    // the call.
    AddressResultEvent event{result.GetHolder(), &mask};
    NotifyListeners(ResultFound(), event);
    return true;
}

bool AddressSearchImpl::PauseSearch()
{
    worker_.Pause();
    return true;
}

bool AddressSearchImpl::ContinueSearch()
{
    AddressResultItem result;
    CharSet256 mask;
    {
        MutexGuard guard(lock_);
        // A list that cannot search stays current but is never run.
        if (!current_ || currentRefused_)
            return false;
        if (current_->IsAsynchronous()) {
            worker_.Resume();
            return true;
        }
        // The result and its mask are read under one lock, so they belong together even if another
        // thread continues or replaces the search.
        current_->GetNext(result);
        mask = current_->GetHighlightMask();
    }
    if (!result) {
        NotifyListeners(SearchFinished());
        return false;
    }
    AddressResultEvent event{result.GetHolder(), &mask};
    NotifyListeners(ResultFound(), event);
    return true;
}

bool AddressSearchImpl::StopSearch(bool wait)
{
    return StopCurrentSearch(wait);
}

// False means only that there was no current search. A synchronous list is simply dropped, without
// SearchFinished; an asynchronous one stays current, and its finish comes from the worker.
bool AddressSearchImpl::StopCurrentSearch(bool wait)
{
    {
        MutexGuard guard(lock_);
        if (!current_)
            return false;
        if (!current_->IsAsynchronous()) {
            current_.Reset();
            return true;
        }
    }
    // Waited for outside the component's lock: a listener on the worker may call us.
    worker_.Stop(wait);
    return true;
}

int32_t AddressSearchImpl::CountResults(const AddressSearchListPtr& list, uint32_t limit)
{
    if (!list || !Prepare(*list, false))
        return -1;
    if (limit == 0)
        limit = 0xFFFFFFFFu;
    // Cut again here, so a list that counts past the limit does no harm: 12 counted with a limit
    // of 10 gives 10.
    const uint32_t count = std::min(list->CountUpTo(limit), limit);
    // Capped at the largest int32_t, because a bigger count would turn negative and could look
    // like the -1 of a refused list.
    return static_cast<int32_t>(std::min<uint32_t>(count, 0x7FFFFFFFu));
}

void AddressSearchImpl::GetDatabaseInfo(six::IntfPtr<AddressDatabaseInfo>& out)
{
    MutexGuard guard(lock_);
    // Created only once a street index exists and kept from then on; until that, out is empty and
    // each call tries again.
    if (!databaseInfo_ && context_) {
        six::RefCntPtr<StreetIndexEngine> index;
        context_->GetStreetIndex(index);
        if (index)
            databaseInfo_ = six::RefCntPtr<AddressDatabaseInfo>(new AddressDatabaseInfo(context_));
    }
    out = six::IntfPtr<AddressDatabaseInfo>(databaseInfo_);
}

void AddressSearchImpl::SetNextCharacterEvent(const NextCharacterOptions& options)
{
    MutexGuard guard(lock_);
    // Only the low byte counts: 0x100 leaves the flag off, 0x101 turns it on. A list already
    // handed to the worker keeps the flag it was prepared with.
    nextCharacterFlag_ = (options.words[1] & 0xFFu) != 0;
}

bool AddressSearchImpl::CollectPoiCategoryIds(std::set<uint32_t>& out)
{
    const six::IntfPtr<IComponentContext> context = ContextClone();
    if (!IsNaviLibOpen(context))
        return false;
    GetSearchablePoiTypes(out);
    return !out.empty();
}

void AddressSearchImpl::GetSearchablePoiTypes(std::set<uint32_t>& out)
{
    if (const std::shared_ptr<IPoiTypeSource> types = ServiceSlot<IPoiTypeSource>::Get())
        types->GetAllTypes(out);
    // Both ends are included, which makes 91 types. They are added to what out already holds, and
    // the set merges those the catalogue also lists.
    for (uint32_t type = 1001; type <= 1091; ++type)
        out.insert(type);
}
