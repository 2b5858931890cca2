#pragma once
// The time zone of an area as the map's time zone table gives it: byte 4 the zone value,
// byte 5 the refine flag (finer area types may know better), from byte 6 the zone's name,
// 8-bit text up to its zero byte. Shared by reference between the map data, the clock and
// the time displays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ref_cnt_ptr.h"

class TimeZoneInfo {
public:
    // A record shorter than 6 bytes gives value 0, flag clear and an empty name; the name
    // never runs past the record's length.
    TimeZoneInfo(const uint8_t* record, size_t length);

    int32_t GetValue() const { return value_; }
    bool GetFlag() const { return flag_; }
    const std::string& GetName() const { return name_; }

private:
    int32_t value_ = 0;
    bool flag_ = false;
    std::string name_;
};

using TimeZoneInfoPtr = six::RefCntPtr<TimeZoneInfo>;

// Drops what the holder held and makes a new object from the record; false only when out of
// memory.
bool ReplaceTimeZoneInfo(TimeZoneInfoPtr& holder, const uint8_t* record, size_t length);
