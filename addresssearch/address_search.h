#pragma once
// The address search component: runs one result list at a time, either on its own worker
// thread (results announced one by one, can be paused, resumed and stopped) or in the
// caller's thread one result per call, and announces the results on four listener lists.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "addresssearch/char_set256.h"
#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/worker_thread.h"
#include "platform/sync.h"

class IResultItem; // the result chains are made above this folder
using AddressResultItem = six::IntfPtr<IResultItem>;

class AddressDatabaseInfo;

// A result list as the address search runs it; the lists above implement it.
class IAddressSearchList {
public:
    virtual ~IAddressSearchList() = default;
    virtual uint32_t CountUpTo(uint32_t limit) = 0;
    virtual void SetContext(const six::IntfPtr<IComponentContext>& context) = 0;
    // Empty at the end of the results.
    virtual void GetFirst(AddressResultItem& out) = 0;
    virtual void GetNext(AddressResultItem& out) = 0;
    virtual bool CanSearch() = 0;
    // A fresh copy for the worker thread, with the prepared fields of this one.
    virtual six::RefCntPtr<IAddressSearchList> Clone() const = 0;

    virtual void SetAsynchronous(bool on) = 0;
    virtual bool IsAsynchronous() const = 0;
    virtual void SetDatabaseInfo(const six::IntfPtr<AddressDatabaseInfo>& info) = 0;
    virtual void SetNextCharacterFlag(bool on) = 0;
    virtual bool GetNextCharacterFlag() const = 0;
    // Match positions of the current result.
    virtual CharSet256 GetHighlightMask() const = 0;
    // Characters that may follow the typed text.
    virtual CharSet256 GetNextCharacterSet() const = 0;
    // Given by the worker before a run: true once the run has been stopped, so that a list
    // busy collecting can give up.
    virtual void SetCancelCheck(std::function<bool()> /*check*/) {}
};

using AddressSearchListPtr = six::RefCntPtr<IAddressSearchList>;

// The POI types of the open maps' category catalogue; installed by the map component
// (ServiceSlot<IPoiTypeSource>), absent until then.
class IPoiTypeSource {
public:
    virtual ~IPoiTypeSource() = default;
    virtual void GetAllTypes(std::set<uint32_t>& out) = 0;
};

// What the open map's address data offers; asks the street index each time.
class AddressDatabaseInfo {
public:
    explicit AddressDatabaseInfo(const six::IntfPtr<IComponentContext>& context) : context_(context) {}
    virtual ~AddressDatabaseInfo() = default;
    virtual bool HasPostalCodes();
    virtual bool HasGlobalPois();
    virtual bool HasGeoStreets();
    virtual bool HasFullPostalCodes();
    virtual bool HasCrossingData();

private:
    bool CapabilityByte(int index);
    six::IntfPtr<IComponentContext> context_;
};

// ResultFound: the holder is deleted after the pass; a listener that keeps the item clones it.
struct AddressResultEvent {
    six::IntfHolder<IResultItem>* item = nullptr;
    const CharSet256* highlight = nullptr;
};

// Option record of SetNextCharacterEvent: the flag is the low byte of the second word.
struct NextCharacterOptions {
    uint32_t words[2] = {};
};

// Iterator over a list's results in the caller's thread.
class AddressResultIterator {
public:
    // Positioned on the first result.
    explicit AddressResultIterator(const AddressSearchListPtr& list);
    virtual ~AddressResultIterator() = default;
    virtual bool Next();
    virtual void Current(AddressResultItem& out) const;
    virtual bool IsValid() const;

private:
    AddressSearchListPtr list_;
    AddressResultItem current_;
};

class IAddressSearch {
public:
    virtual ~IAddressSearch();
    virtual void CreateResultIterator(std::unique_ptr<AddressResultIterator>& out,
                                      const AddressSearchListPtr& list) = 0;
    virtual bool StartSearch(const AddressSearchListPtr& list, bool synchronous) = 0;
    virtual bool PauseSearch() = 0;
    virtual bool ContinueSearch() = 0;
    virtual bool StopSearch(bool wait) = 0;
    // -1 when the list is empty or cannot search; never more than limit (0: no limit).
    virtual int32_t CountResults(const AddressSearchListPtr& list, uint32_t limit) = 0;
    virtual void GetDatabaseInfo(six::IntfPtr<AddressDatabaseInfo>& out) = 0;
    virtual void SetNextCharacterEvent(const NextCharacterOptions& options) = 0;
    virtual void* GetBaseObject() = 0;

    // Events: SearchStarted and SearchFinished carry nothing, ResultFound an
    // AddressResultEvent, NextCharacterSet a CharSet256.
    ListenerSlot& SearchStarted() { return searchStarted_; }
    ListenerSlot& ResultFound() { return resultFound_; }
    ListenerSlot& SearchFinished() { return searchFinished_; }
    ListenerSlot& NextCharacterSet() { return nextCharacterSet_; }

protected:
    IAddressSearch();

private:
    ListenerSlot searchStarted_;
    ListenerSlot resultFound_;
    ListenerSlot searchFinished_;
    ListenerSlot nextCharacterSet_;
};

class AddressSearchImpl;

// The thread of asynchronous searches and its request slots. Its base's event is the
// thread's own stop event.
class AddressSearchWorker : public CNavWorkerThread {
public:
    explicit AddressSearchWorker(AddressSearchImpl* owner);
    ~AddressSearchWorker() override;

    // Ends the running search (waiting for it), then queues a clone of the list; a newer
    // request replaces one not yet taken.
    void Request(const AddressSearchListPtr& list);
    void Pause();
    void Resume();
    void Stop(bool wait);
    bool TakePending();
    // Threads inside a wait now on the run event (the worker held by a pause) and on the idle
    // event (callers of Stop(true)), so that a test can wait for either instead of sleeping.
    uint32_t RunWaiters() const { return runEvent_->WaiterCount(); }
    uint32_t IdleWaiters() const { return idleEvent_->WaiterCount(); }

    // How long Stop(true) waits for the running search to end.
    static constexpr uint32_t kStopWaitMs = 30000;

private:
    bool HasPending();
    static uint32_t ThreadBody(void* self);
    void Run();

    AddressSearchListPtr active_; // guarded by activeLock_
    CountedMutex activeLock_;
    AddressSearchListPtr pending_; // guarded by pendingLock_, taken before activeLock_
    CountedMutex pendingLock_;
    std::shared_ptr<plat::Event> requestEvent_; // auto-reset
    std::shared_ptr<plat::Event> runEvent_;     // manual-reset: set = results may be fetched
    std::shared_ptr<plat::Event> idleEvent_;    // manual-reset: set when no search runs
    std::shared_ptr<plat::Event> stopEvent_;    // auto-reset: ends the running search
    AddressSearchImpl* owner_;
};

class AddressSearchImpl : public IAddressSearch {
public:
    AddressSearchImpl();
    ~AddressSearchImpl() override;

    void CreateResultIterator(std::unique_ptr<AddressResultIterator>& out, const AddressSearchListPtr& list) override;
    bool StartSearch(const AddressSearchListPtr& list, bool synchronous) override;
    bool PauseSearch() override;
    bool ContinueSearch() override;
    bool StopSearch(bool wait) override;
    int32_t CountResults(const AddressSearchListPtr& list, uint32_t limit) override;
    void GetDatabaseInfo(six::IntfPtr<AddressDatabaseInfo>& out) override;
    void SetNextCharacterEvent(const NextCharacterOptions& options) override;
    void* GetBaseObject() override { return &baseObject_; }
    virtual bool StopCurrentSearch(bool wait);

    // The worker thread's waits, for tests.
    const AddressSearchWorker& Worker() const { return worker_; }

    // Kept as a clone; called once by the core right after construction.
    void SetContext(const six::IntfPtr<IComponentContext>& context);
    // The POI types of the category catalogue plus 1001..1091; false without an open core
    // or when the set stays empty.
    bool CollectPoiCategoryIds(std::set<uint32_t>& out);
    // The POI types a street search takes: the catalogue's (when one is installed) and 1001 to
    // 1091.
    static void GetSearchablePoiTypes(std::set<uint32_t>& out);

private:
    friend class AddressSearchWorker;
    // False when the list cannot search.
    bool Prepare(IAddressSearchList& list, bool asynchronous);
    six::IntfPtr<IComponentContext> ContextClone();

    class BaseObject {
    public:
        virtual ~BaseObject() = default;
    };

    AddressSearchWorker worker_;
    AddressSearchListPtr current_; // guarded by lock_
    CountedMutex lock_;
    six::IntfPtr<IComponentContext> context_;          // guarded by lock_
    six::RefCntPtr<AddressDatabaseInfo> databaseInfo_; // guarded by lock_
    BaseObject baseObject_;
    bool nextCharacterFlag_ = false; // guarded by lock_
    bool currentRefused_ = false;    // guarded by lock_: the current search failed CanSearch
};
