#pragma once
// What a search result model calls in the interface above it. The interface implements these
// and installs them (ServiceSlot); until then a model posts nothing, unsubscribes nothing and
// filters nothing.
#include <cstdint>

#include "poi/result_item.h"
#include "poi/result_list.h"

// The formatter of a model's listener: queues what the model tells it, under its own lock.
class IResultListener {
public:
    virtual ~IResultListener() = default;
    // Handle 0: no further results; first is then true when the search found nothing.
    virtual void OnResultHandle(bool first, uint32_t handle) = 0;
    // A new result; first is true for the model's first result.
    virtual void OnResultAdded(bool first, const FormatterEntryData* data, uint32_t handle) = 0;
    // A result the model could not store (no group, or the table is gone): it has no handle.
    virtual void OnResultNotStored(const FormatterEntryData* data) = 0;
};

// A listener of a model: an interface command (a filler) owning its formatter.
class ISearchResultCommand {
public:
    virtual ~ISearchResultCommand() = default;
    virtual IResultListener* GetFormatter() = 0;
};

// The interface's command queue: the command's Do later runs on the interface thread.
class ISearchCommandQueue {
public:
    virtual ~ISearchCommandQueue() = default;
    virtual void AddCommand(ISearchResultCommand* command) = 0;
};

// The event hub, as far as models use it.
class ISearchEventHub {
public:
    virtual ~ISearchEventHub() = default;
    // Event kind of the search models' listeners.
    static constexpr int32_t kSearchEventKind = 30;
    virtual bool Unsubscribe(int32_t kind, ISearchResultCommand* command) = 0;
};

// The search session manager's result filter.
class ISearchResultFilter {
public:
    virtual ~ISearchResultFilter() = default;
    // True: the item is dropped.
    virtual bool IsFiltered(const ResultItemPtr& item) = 0;
};
