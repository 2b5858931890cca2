#include "navmgmt/search/complex_list_formatter.h"

void CListEntryData::Clear()
{
    *this = CListEntryData();
}

bool BaseComplexListFormatter::GetData(CListEntryData* /*entry*/)
{
    return false;
}
