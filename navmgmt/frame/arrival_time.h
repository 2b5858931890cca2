#pragma once
// The arrival time text of a route: now (the device clock, UTC) plus the travel time, as the
// destination's local time when its map object knows its time zone, else as UTC, formatted
// with the user's short time format.
#include <cstdint>
#include <string>

#include "navilib/target.h"

// "/Settings/TimeFormat" of the user settings (0 when absent).
int32_t GetTimeFormatId();
// "/Settings/TimeFormatString@ID='<id>'/Short" of the application settings, else "%h:%M".
std::wstring GetShortTimeFormat(int32_t formatId);

// The whole text: nothing is put at its end that a caller would have to cut off. The clock
// (12 or 24 hours) is the process-wide setting of CNavTime. A null destination counts as one
// without a zone.
std::wstring FormatArrivalTime(int32_t travelSeconds, const TargetPtr& destination);
