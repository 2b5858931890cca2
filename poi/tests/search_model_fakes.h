/*
 * Records what a search model tells its listeners' formatters, the command queue and the event
 * hub, so a test can compare it afterwards. A FakeFiller goes to the model as a listener: its
 * formatter collects the result calls, and RecordingCommandQueue counts how often that same
 * pointer was posted. Formatter and queue each lock their own mutex, so a test may read while
 * other threads produce results. The event hub takes no lock, so it needs calls from one thread at
 * a time.
 */
#pragma once
// The interface side of the search models, faked: formatters that record what they are told,
// filler commands owning them, and a command queue that records what is posted.
#include <memory>
#include <mutex>
#include <vector>

#include "base/service_slot.h"
#include "poi/search_model_services.h"

struct FormatterCall {
    enum Kind { kHandle, kAdded, kNotStored } kind;
    // A kNotStored record keeps first false and handle 0, so only kind tells it apart from a
    // kHandle call with handle 0.
    bool first;
    uint32_t handle;
    bool hasData;
};

class RecordingFormatter : public IResultListener {
public:
    void OnResultHandle(bool first, uint32_t handle) override { Add({FormatterCall::kHandle, first, handle, false}); }
    void OnResultAdded(bool first, const FormatterEntryData* data, uint32_t handle) override
    {
        Add({FormatterCall::kAdded, first, handle, data != nullptr});
    }
    void OnResultNotStored(const FormatterEntryData* data) override
    {
        Add({FormatterCall::kNotStored, false, 0, data != nullptr});
    }
    // Returns a copy made under the lock, so the caller can walk it while calls still arrive.
    std::vector<FormatterCall> Calls()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }

private:
    void Add(const FormatterCall& call)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_.push_back(call);
    }
    std::mutex mutex_;
    std::vector<FormatterCall> calls_;
};

class FakeFiller : public ISearchResultCommand {
public:
    IResultListener* GetFormatter() override { return &formatter; }
    RecordingFormatter formatter;
};

class RecordingCommandQueue : public ISearchCommandQueue {
public:
    void AddCommand(ISearchResultCommand* command) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Repeated posts are kept, since PostedCount counts them; the pointer is compared but
        // never dereferenced.
        posted_.push_back(command);
    }
    size_t PostedCount(ISearchResultCommand* command)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        size_t n = 0;
        for (ISearchResultCommand* c : posted_)
            n += c == command;
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<ISearchResultCommand*> posted_;
};

class RecordingEventHub : public ISearchEventHub {
public:
    bool Unsubscribe(int32_t kind, ISearchResultCommand* command) override
    {
        unsubscribed.push_back({kind, command});
        return command != refused;
    }
    std::vector<std::pair<int32_t, ISearchResultCommand*>> unsubscribed;
    ISearchResultCommand* refused = nullptr;
};
