#pragma once
// The base of navigation management's formatters: the data objects a dialog filler owns and
// asks for dialog contents. Search models push result handles into it from their worker
// threads; the filler pops them on the interface thread. The queue is strictly first in,
// first out, unbounded, and never merges or drops an entry.
#include <cstdint>
#include <deque>
#include <mutex>

#include "base/text_string.h"
#include "poi/search_model_services.h"

class CNavFormatter : public IResultListener {
public:
    CNavFormatter() = default;
    // Entries never popped are discarded.
    ~CNavFormatter() override = default;
    CNavFormatter(const CNavFormatter&) = delete;
    CNavFormatter& operator=(const CNavFormatter&) = delete;

    // IResultListener. Handle 0 ends a result set: first is then true when the set was empty.
    // An entry of OnResultHandle carries eight zero data words; a null data pointer too.
    void OnResultHandle(bool first, uint32_t handle) override;
    void OnResultAdded(bool first, const FormatterEntryData* data, uint32_t handle) override;
    // Such a result has no handle a filler could show: nothing is queued.
    void OnResultNotStored(const FormatterEntryData* data) override;

    // The oldest entry, taken out of the queue; false and the outputs untouched when empty.
    bool PopResult(uint32_t* handle, bool* first, FormatterEntryData* data);
    bool PopResult(uint32_t* handle, bool* first);

protected:
    // The queue's lock for a list formatter's whole GetData, so that one call consumes exactly
    // one entry while the producers wait; PopResult may be called under it. Whoever holds it
    // takes no lock that a producer holds while pushing (the search session manager's, a
    // search's).
    std::unique_lock<std::recursive_mutex> LockQueue() { return std::unique_lock<std::recursive_mutex>(m_lock); }

    // A state a data operation cannot serve: reported to the interface's trace under
    // "ERROR: " and thrown as its exception, which the filler catches and reports. The text
    // begins with the class and operation ("CFooFormatter::GetData: ...").
    [[noreturn]] static void Fail(const CTextString& text);

private:
    struct Entry {
        uint32_t handle;
        bool first;
        FormatterEntryData data;
    };

    std::recursive_mutex m_lock; // guards m_entries; held for the queue's own work or by LockQueue
    std::deque<Entry> m_entries;
};
