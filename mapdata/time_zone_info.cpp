/*
 * Decodes a raw time zone record and puts the result into a shared holder.
 */
#include "mapdata/time_zone_info.h"

#include <cstring>
#include <new>

TimeZoneInfo::TimeZoneInfo(const uint8_t* record, size_t length)
{
    if (!record || length < 6)
        return;
    value_ = record[4];
    flag_ = record[5] != 0;
    const char* name = reinterpret_cast<const char*>(record + 6);
    // The bound keeps an unterminated name inside the record; with exactly 6 bytes it is 0.
    name_.assign(name, strnlen(name, length - 6));
}

bool ReplaceTimeZoneInfo(TimeZoneInfoPtr& holder, const uint8_t* record, size_t length)
{
    holder.Reset();
    holder = TimeZoneInfoPtr(new (std::nothrow) TimeZoneInfo(record, length));
    return !holder.IsEmpty();
}
