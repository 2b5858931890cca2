/*
 * Implements the locked queue between the producers, which append result entries, and the filler,
 * which pops them. The mutex is recursive because a derived formatter may hold it through
 * LockQueue while it calls PopResult, which locks again.
 */
#include "navmgmt/frame/nav_formatter.h"

#include "extcomp/gui/core/gui_trace.h"

void CNavFormatter::OnResultHandle(bool first, uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_entries.push_back(Entry{handle, first, FormatterEntryData{}});
}

void CNavFormatter::OnResultAdded(bool first, const FormatterEntryData* data, uint32_t handle)
{
    // Copied before locking, so the caller's data need not outlive the call.
    Entry entry{handle, first, data ? *data : FormatterEntryData{}};
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_entries.push_back(entry);
}

void CNavFormatter::OnResultNotStored(const FormatterEntryData* /*data*/) {}

bool CNavFormatter::PopResult(uint32_t* handle, bool* first, FormatterEntryData* data)
{
    Entry entry;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_entries.empty())
            return false;
        entry = m_entries.front();
        m_entries.pop_front();
    }
    // The entry is a local copy by now, so the outputs are written outside this lock. Each may be
    // null if unwanted.
    if (handle)
        *handle = entry.handle;
    if (first)
        *first = entry.first;
    if (data)
        *data = entry.data;
    return true;
}

bool CNavFormatter::PopResult(uint32_t* handle, bool* first)
{
    return PopResult(handle, first, nullptr);
}

void CNavFormatter::Fail(const CTextString& text)
{
    throw CGUITrace::ReportError("ERROR: ", text);
}
