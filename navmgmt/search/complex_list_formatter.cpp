/*
 * Clears a list entry and fills it from the next queued result; PopEntry returns no value only for
 * a non-zero handle, so a derived GetData can return at once on any value.
 */
#include "navmgmt/search/complex_list_formatter.h"

void CListEntryData::Clear()
{
    *this = CListEntryData();
}

std::optional<bool> BaseComplexListFormatter::PopEntry(CListEntryData* entry)
{
    if (!entry)
        return false;
    entry->Clear();
    uint32_t handle = 0;
    bool first = false;
    FormatterEntryData data;
    if (!PopResult(&handle, &first, &data))
        return false;
    entry->handle = handle;
    entry->first = first;
    entry->data = data;
    if (handle == 0)
        return true;
    return std::nullopt;
}

bool BaseComplexListFormatter::GetData(CListEntryData* /*entry*/)
{
    return false;
}
